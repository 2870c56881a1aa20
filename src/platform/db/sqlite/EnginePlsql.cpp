// The PL/SQL interpreter of the embedded engine: anonymous blocks run statement by statement.
#include "platform/db/sqlite/EngineState.h"

#include <exception>

namespace db::sqlite {

using namespace engine;

namespace {

// Runs a parsed PL/SQL block by walking its statement tree: run opens a scope and picks handlers,
// runList steps through statements, and runOne carries out each one, calling back into run and
// runLoop for nested blocks and loops. Expressions and SQL go to the engine, which reads variables
// through value, as this class is their ValueSource. The scope stack, the last row count and the
// error being handled are shared by all nesting levels. EXIT, RETURN and errors travel as C++
// exceptions. EngineState::runBlock at the end wraps the walk in a transaction or a savepoint, so
// that a failed block leaves nothing half done.
class BlockRunner : public ValueSource
{
public:
    BlockRunner(EngineState& engine, Binds& binds) : m_engine(engine), m_binds(binds) {}

    QVariant value(const Param& p) override
    {
        switch (p.source) {
        case Param::Source::Bind:
            return m_binds.value(p.name);
        case Param::Source::Package:
            return m_engine.packageVariables.value(m_engine.packageKey(p.name));
        case Param::Source::Special:
            if (p.name == QLatin1String("SQLCODE"))
                return QVariant(qlonglong(m_errorCode));
            // Tested before the fallback below, which answers every other special name with the
            // message of the error being handled.
            if (p.name.startsWith(QLatin1String("SQL%")))
                return cursorAttribute(p.name);
            return m_errorMessage;
        case Param::Source::Local:
            // Searched from the innermost scope outwards, so a variable declared in a nested block
            // or loop hides an outer one of the same name.
            for (int i = int(m_scopes.size()) - 1; i >= 0; --i) {
                auto it = m_scopes[i].constFind(p.name);
                if (it != m_scopes[i].constEnd())
                    return it.value();
            }
            return QVariant();
        }
        return QVariant();
    }

    void assign(const Param& p, const QVariant& v) override
    {
        switch (p.source) {
        case Param::Source::Bind:
            m_binds.set(p.name, v);
            return;
        case Param::Source::Package:
            m_engine.packageVariables.insert(m_engine.packageKey(p.name), v);
            return;
        // SQLCODE, the SQL% attributes and the error text are read-only: a write to them is
        // dropped.
        case Param::Source::Special:
            return;
        case Param::Source::Local:
            // Writes to the nearest scope that already holds the name, the same one value would
            // read. Scopes gain names only in run and runLoop, so an assignment does not create a
            // variable.
            for (int i = int(m_scopes.size()) - 1; i >= 0; --i) {
                auto it = m_scopes[i].find(p.name);
                if (it != m_scopes[i].end()) {
                    it.value() = v;
                    return;
                }
            }
        }
    }

    // A literal or a lone variable is answered directly, without a trip to SQLite; anything else
    // runs as a query with this object supplying its variables, and its first cell is the result.
    // No row gives NULL.
    QVariant evaluate(const SqlText& e)
    {
        if (e.direct)
            return e.directIsParam ? value(e.params.first()) : e.literal;
        const Result r = m_engine.run(e, *this);
        return r.rowCount() > 0 ? r.at(0, 0) : QVariant();
    }

    // Three-valued logic ends here: a NULL condition counts as not true, so IF goes on to its next
    // branch, WHILE stops and EXIT WHEN stays in the loop.
    bool condition(const SqlText& e)
    {
        const QVariant v = evaluate(e);
        return v.isValid() && !v.isNull() && v.toDouble() != 0;
    }

    // Runs one block, outermost or nested, in a scope of its own. There is no savepoint here: when
    // a handler takes an error, what the body wrote before it stays, and only an error that leaves
    // the outermost block makes runBlock undo the work.
    void run(const plsql::Block& block)
    {
        m_scopes.push_back({});
        // Drops the scope on every way out, exceptions included; otherwise an outer handler would
        // run with the names of the failed block still in view.
        struct Pop
        {
            QVector<QHash<QString, QVariant>>& s;
            ~Pop() { s.pop_back(); }
        } pop{m_scopes};
        // Declared in order, so an initial value may use the variables before it. This happens
        // outside the try below: an error in a declaration goes to the enclosing block, not to
        // this block's own handlers.
        for (const plsql::Variable& v : block.variables)
            m_scopes.last().insert(v.name, v.hasInitial ? evaluate(v.initial) : QVariant());
        if (block.handlers.isEmpty()) {
            runList(block.body);
            return;
        }
        try {
            runList(block.body);
        } catch (const platform::DatabaseError& e) {
            const int code = e.code();
            // a stop asked by the user is not the block's to handle, or a loop could never end
            if (code == 1013)
                throw;
            // The first handler that matches wins, in written order; with none, the error goes on
            // unchanged to the enclosing block.
            for (const plsql::Handler& h : block.handlers) {
                if (!handles(h, code))
                    continue;
                // The outer error is kept aside, so that a block nested in a handler can deal with
                // an error of its own and then give SQLCODE, SQLERRM and a bare RAISE of the outer
                // handler their former meaning.
                const QString savedMessage = m_errorMessage;
                const int savedCode = m_errorCode;
                const std::exception_ptr savedCurrent = m_current;
                m_errorMessage = e.message();
                // SQLCODE is the negated error number: a division by zero, 1476, reads as -1476.
                // No data found is the exception, with 100 instead of -1403.
                m_errorCode = code ? -code : -1;
                if (code == 100 || code == 1403)
                    m_errorCode = 100;
                m_current = std::current_exception();
                runList(h.body);
                m_errorMessage = savedMessage;
                m_errorCode = savedCode;
                m_current = savedCurrent;
                return;
            }
            throw;
        }
    }

private:
    // The implicit cursor of the last SQL statement; NULL before the first one.
    QVariant cursorAttribute(const QString& name) const
    {
        if (name == QLatin1String("SQL%ISOPEN"))
            return QVariant(qlonglong(0));
        // The count is -1 until a statement has run, which makes the attributes below NULL;
        // SQL%ISOPEN is answered before this, as it is 0 even then.
        if (m_rowCount < 0)
            return QVariant();
        if (name == QLatin1String("SQL%ROWCOUNT"))
            return QVariant(qlonglong(m_rowCount));
        const bool found = m_rowCount > 0;
        return QVariant(qlonglong(name == QLatin1String("SQL%FOUND") ? found : !found));
    }

    // Maps the predefined exception names to ORA numbers without their sign, the form in which
    // DatabaseError carries them. A name not listed here matches nothing.
    static bool handles(const plsql::Handler& h, int code)
    {
        for (const QString& n : h.names) {
            if (n == QLatin1String("OTHERS"))
                return true;
            if (n == QLatin1String("NO_DATA_FOUND") && code == 1403)
                return true;
            if (n == QLatin1String("TOO_MANY_ROWS") && code == 1422)
                return true;
            if (n == QLatin1String("DUP_VAL_ON_INDEX") && code == 1)
                return true;
            if (n == QLatin1String("ZERO_DIVIDE") && code == 1476)
                return true;
            if (n == QLatin1String("VALUE_ERROR") && code == 6502)
                return true;
            if (n == QLatin1String("INVALID_NUMBER") && code == 1722)
                return true;
        }
        return false;
    }

    // An EXIT thrown anywhere in the body is caught at the end of this method, so it leaves only
    // the innermost loop. One scope serves all passes, and each pass overwrites the loop variable
    // in it.
    void runLoop(const plsql::Stmt& s)
    {
        using LoopKind = plsql::Stmt::LoopKind;
        m_scopes.push_back({});
        struct Pop
        {
            QVector<QHash<QString, QVariant>>& s;
            ~Pop() { s.pop_back(); }
        } pop{m_scopes};
        const plsql::StmtList& body = s.branches.first();
        try {
            switch (s.loop) {
            case LoopKind::Plain:
                // Has no end of its own: only an exception, such as EXIT, RETURN, an error or an
                // interrupt, leaves it.
                for (;;)
                    runList(body);
            case LoopKind::While:
                while (condition(s.conditions[0]))
                    runList(body);
                return;
            case LoopKind::Range: {
                // Both bounds are evaluated once, before the first pass, and rounded to whole
                // numbers: 1 .. 2.5 runs for 1, 2 and 3. REVERSE keeps the low bound first and
                // counts 3, 2, 1. A low bound above the high one gives no pass.
                const QVariant low = evaluate(s.value);
                const QVariant high = evaluate(s.code);
                if (low.isNull() || high.isNull())
                    raise(QStringLiteral("ORA-06502: PL/SQL: numeric or value error"));
                const qint64 from = qint64(std::llround(low.toDouble()));
                const qint64 to = qint64(std::llround(high.toDouble()));
                for (qint64 i = s.reverse ? to : from; s.reverse ? i >= from : i <= to;
                     i += s.reverse ? -1 : 1) {
                    // The counter is i itself; the variable is only a copy set anew for each pass,
                    // so a body that assigned to it would not change the number of passes.
                    m_scopes.last().insert(s.loopVariable, QVariant(qlonglong(i)));
                    runList(body);
                }
                return;
            }
            case LoopKind::Cursor: {
                // the rows are read before the body runs, as a cursor's snapshot
                const Result rows = m_engine.run(s.value, *this);
                for (int r = 0; r < rows.rowCount(); ++r) {
                    // Fields are paired with columns by position and stored under the dotted name,
                    // as in REC.FIELD, which is how value later looks them up. The query leaves
                    // SQL%ROWCOUNT as it was.
                    for (int c = 0; c < s.recordFields.size() && c < rows.columnCount(); ++c)
                        m_scopes.last().insert(s.loopVariable + u'.' + s.recordFields[c], rows.at(r, c));
                    runList(body);
                }
                return;
            }
            }
        } catch (const ExitSignal&) {
        }
    }

    void runList(const plsql::StmtList& list)
    {
        for (const plsql::Stmt& s : list) {
            // a loop of statements that never reach SQLite stops here
            m_engine.checkInterrupt();
            runOne(s);
        }
    }

    void runOne(const plsql::Stmt& s)
    {
        using Kind = plsql::Stmt::Kind;
        switch (s.kind) {
        case Kind::Null:
            return;
        case Kind::Assign:
            assign(s.target, evaluate(s.value));
            return;
        case Kind::If:
            for (int i = 0; i < s.conditions.size(); ++i) {
                if (condition(s.conditions[i])) {
                    runList(s.branches[i]);
                    return;
                }
            }
            // One branch more than there are conditions is the ELSE; without it, an IF with no
            // true condition does nothing.
            if (s.branches.size() > s.conditions.size())
                runList(s.branches.last());
            return;
        case Kind::Block:
            run(*s.block);
            return;
        case Kind::Commit:
            m_engine.commit();
            // the rest of the block is again one unit of its own
            m_engine.beginWrite();
            // From here runBlock must end the transaction itself, even if the block started under
            // a savepoint of the caller's transaction, since that savepoint went with the
            // transaction just ended.
            m_ownTransaction = true;
            return;
        case Kind::Rollback:
            m_engine.rollback();
            m_engine.beginWrite();
            m_ownTransaction = true;
            return;
        case Kind::Raise:
            // A bare RAISE passes on the error being handled with its own code and message;
            // outside a handler there is none, and a general error is raised.
            if (s.exception.isEmpty()) {
                if (m_current)
                    std::rethrow_exception(m_current);
                raise(QStringLiteral("ORA-06510: PL/SQL: unhandled user-defined exception"));
            }
            if (s.exception == QLatin1String("NO_DATA_FOUND"))
                raise(QStringLiteral("ORA-01403: no data found"));
            if (s.exception == QLatin1String("CASE_NOT_FOUND"))
                raise(QStringLiteral("ORA-06592: CASE not found while executing CASE statement"));
            if (s.exception == QLatin1String("TOO_MANY_ROWS"))
                raise(QStringLiteral("ORA-01422: exact fetch returns more than requested number of rows"));
            raise(
                QStringLiteral("ORA-06510: PL/SQL: unhandled user-defined exception (%1)").arg(s.exception));
        case Kind::RaiseApplicationError: {
            const qint64 code = evaluate(s.code).toLongLong();
            const QString message = evaluate(s.value).toString();
            // Only -20999 to -20000 is allowed, both ends included. A code of -20001 becomes the
            // text "ORA-20001: ..." and the error number 20001, which a handler then sees as
            // SQLCODE -20001.
            if (code > -20000 || code < -20999)
                raise(QStringLiteral(
                          "ORA-21000: error number argument to raise_application_error of %1 is out of range")
                          .arg(code));
            throw platform::DatabaseError(QStringLiteral("ORA-%1: %2").arg(-code).arg(message), int(-code));
        }
        case Kind::Return:
            // Unwinds through every nested block and loop to runBlock, which takes it as a normal
            // end and keeps the work.
            throw ReturnSignal{};
        case Kind::Exit:
            if (s.conditions.isEmpty() || condition(s.conditions[0]))
                throw ExitSignal{};
            return;
        case Kind::Loop:
            runLoop(s);
            return;
        case Kind::Execute: {
            // dynamic SQL: USING values go to the statement's binds in order of first use
            const QString sql = evaluate(s.value).toString();
            Binds binds;
            // With "A = :X AND B = :Y AND C = :X", two USING values go to X and Y, and X serves
            // both places. The binds are the statement's own, apart from those of the block.
            const QStringList names = ParameterNames(sql);
            for (int i = 0; i < s.args.size() && i < names.size(); ++i)
                binds.set(names[i], evaluate(s.args[i].value));
            const Result r = m_engine.self->execute(sql, binds);
            // Set before the checks below raise, so that a handler reads the count of this
            // statement and not of the one before.
            m_rowCount = s.value.into.isEmpty() ? r.rowsAffected : std::min(r.rowCount(), 1);
            if (s.value.into.isEmpty())
                return;
            if (r.rowCount() == 0)
                raise(QStringLiteral("ORA-01403: no data found"));
            if (r.rowCount() > 1)
                raise(QStringLiteral("ORA-01422: exact fetch returns more than requested number of rows"));
            for (int i = 0; i < s.value.into.size() && i < r.columnCount(); ++i)
                assign(s.value.into[i], r.at(0, i));
            return;
        }
        case Kind::Sql: {
            // A statement marked addsRowCount continues the count of the one before: 3 rows and
            // then 2 give SQL%ROWCOUNT 5. The lower limit of 0 keeps the initial -1 out of the
            // sum.
            const qint64 before = s.addsRowCount ? std::max<qint64>(m_rowCount, 0) : 0;
            const Result r = m_engine.run(s.value, *this); // may read the count of the statement before
            const bool isQuery = s.value.sql.startsWith(QLatin1String("SELECT")) ||
                                 s.value.sql.startsWith(QLatin1String("WITH"));
            // SELECT INTO counts the row it fetched: 0 with NO_DATA_FOUND, 1 with TOO_MANY_ROWS
            m_rowCount = before + (isQuery ? std::min(r.rowCount(), 1) : r.rowsAffected);
            if (s.value.into.isEmpty())
                return;
            if (r.rowCount() == 0) {
                // Only a query must find a row. Another statement with INTO targets that returns
                // none leaves them unchanged and raises nothing.
                if (isQuery)
                    raise(QStringLiteral("ORA-01403: no data found"));
                return;
            }
            if (r.rowCount() > 1)
                raise(QStringLiteral("ORA-01422: exact fetch returns more than requested number of rows"));
            if (r.columnCount() < s.value.into.size())
                raise(QStringLiteral("ORA-00947: not enough values"));
            for (int i = 0; i < s.value.into.size(); ++i)
                assign(s.value.into[i], r.at(0, i));
            return;
        }
        case Kind::Call: {
            const Routine* r = PackageRegistry::global().find(s.routine);
            if (!r || !r->procedure)
                raise(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(s.routine));
            QVector<QVariant> args;
            args.reserve(s.args.size());
            for (int i = 0; i < s.args.size(); ++i) {
                // Arguments past the declared modes count as IN. An OUT argument starts as NULL
                // and its expression is not evaluated, so the package cannot see the caller's old
                // value.
                const ParamMode mode = i < r->modes.size() ? r->modes[i] : ParamMode::In;
                args.push_back(mode == ParamMode::Out ? QVariant() : evaluate(s.args[i].value));
            }
            // Copied so that neither the call nor the copying back of arguments depends on the
            // registry's entry while the package runs.
            const Procedure body = r->procedure;
            const QVector<ParamMode> modes = r->modes;
            {
                // called through a link, the package works on the link's side: its tables,
                // sequences and package variables
                struct Side
                {
                    EngineState& engine;
                    QString saved;
                    // Restores the caller's side also when the package throws; otherwise the rest
                    // of the block would go on working on the link's side.
                    ~Side() { engine.currentLink = saved; }
                } side{m_engine, m_engine.currentLink};
                // A call without a link keeps the current side, so a package reached through a
                // link calls others on that same side.
                if (!s.link.isEmpty())
                    m_engine.currentLink = s.link;
                body(*m_engine.self, args);
            }
            // OUT and IN OUT values go back only once the package has ended well and the caller's
            // side is restored; if it throws, the targets keep their values.
            for (int i = 0; i < s.args.size() && i < modes.size(); ++i) {
                if (modes[i] != ParamMode::In)
                    assign(s.args[i].target, args.value(i));
            }
            return;
        }
        }
    }

public:
    // True while the open transaction is the block's own to commit or roll back; public because
    // runBlock sets and reads it.
    bool m_ownTransaction = false;

private:
    EngineState& m_engine;
    Binds& m_binds;
    // Innermost scope last; run and runLoop push and pop in strict pairs.
    QVector<QHash<QString, QVariant>> m_scopes;
    qint64 m_rowCount = -1;
    QString m_errorMessage;
    int m_errorCode = 0;
    // The error whose handler is running, for a bare RAISE; null outside handlers.
    std::exception_ptr m_current;
};

} // namespace

void EngineState::runBlock(const plsql::Block& block, Binds& binds)
{
    // A block is one statement: when it fails, its own work is undone.
    BlockRunner runner(*this, binds);
    // SQLite reports autocommit exactly when no transaction is open. Then the block gets a
    // transaction of its own; otherwise a savepoint inside the caller's, which is left for the
    // caller to end.
    const bool autocommit = sqlite3_get_autocommit(db) != 0;
    QString savepoint;
    if (autocommit) {
        beginWrite();
        runner.m_ownTransaction = true;
    } else {
        // The running number keeps names apart when a block starts another one through dynamic SQL
        // or a package.
        savepoint = QStringLiteral("ORA_BLOCK_%1").arg(++savepoints);
        exec(QStringLiteral("SAVEPOINT ") + savepoint);
    }
    try {
        try {
            runner.run(block);
        } catch (const ReturnSignal&) {
        }
    } catch (...) {
        if (runner.m_ownTransaction) {
            // A failure of the roll-back is only logged, so that the caller gets the error that
            // stopped the block.
            try {
                rollbackWrite();
            } catch (const platform::Exception& e) {
                qWarning("undoing a failed block: %s", qPrintable(e.message()));
            }
            inTransaction = false;
        } else if (!savepoint.isEmpty()) {
            // Undoes the block alone; what the caller wrote earlier in its transaction stays.
            rollbackTo(savepoint);
        }
        throw;
    }
    if (runner.m_ownTransaction) {
        // begun here, or begun again after a COMMIT inside the block
        if (!sqlite3_get_autocommit(db))
            exec("COMMIT");
        drawnInTransaction.clear();
        inTransaction = false;
    } else if (!savepoint.isEmpty()) {
        exec(QStringLiteral("RELEASE ") + savepoint);
    }
}

} // namespace db::sqlite
