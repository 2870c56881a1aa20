// Stand-in for the suite's host application: opens the database session and, for now, runs
// Oracle statements against the embedded database.
#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Script.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QLibrary>
#include <QWidget>
#include <QStringEncoder>
#include <QTextStream>
#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>
#include <exception>

namespace {

// Turns one value into the text shown in a result set. A null value becomes an empty string, so it
// prints the same as empty text. RowWriter::cell falls back on this for the types and dates it
// doesn't format itself, so the two must agree on every format.
QString cellText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3, not
        // 0.30000000000000004.
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        // Binary data prints as lower-case hex, two digits a byte: the bytes 10 and 255 give 0aff.
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return value.toString();
    }
}

void report(QTextStream& out, const QString& message)
{
    // Standard output is flushed before the message goes to standard error, so that on a shared
    // terminal the error appears after the text already written.
    out.flush();
    std::fprintf(stderr, "ERROR: %s\n", message.toUtf8().constData());
}

// The session of the statement running now, for Ctrl+C.
std::atomic<db::Session*> g_executando{nullptr};
// A lock here could be held by the very code the signal interrupted, and the handler would then
// wait for ever.
static_assert(std::atomic<db::Session*>::is_always_lock_free, "read from a signal handler");

// Ctrl+C stops the statement running, and the console goes on with the next one; with none
// running it ends the program, as it always did.
extern "C" void interrompe(int sinal)
{
    // The pointer is set only while an Executando lives, so a null here means that no statement is
    // running.
    if (db::Session* sessao = g_executando.load()) {
        sessao->Interrupt();
        return;
    }
    // The default action has to be back before the signal is raised again, or this handler would
    // just be entered once more. The raised signal is held until the handler returns, and then
    // ends the program with the status of a real interrupt.
    std::signal(sinal, SIG_DFL);
    std::raise(sinal);
}

// Publishes the session to the signal handler for the length of a scope. The destructor also runs
// when the statement throws, so the pointer is cleared before the error is reported. It resets to
// null rather than to an earlier value, so these scopes must not be nested.
struct Executando
{
    explicit Executando(db::Session& session) { g_executando.store(&session); }
    ~Executando() { g_executando.store(nullptr); }
};

// Standard output in large blocks, each value written straight into the block as UTF-8: a
// million rows print at about the speed SQLite reads them.
class RowWriter
{
public:
    RowWriter() : m_block(kBlock) {}
    // Writes out what is left in the block, also while an exception unwinds the stack.
    ~RowWriter() { flush(); }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    void text(QStringView text)
    {
        // The encoder needs the largest size the text could take, not its real size. m_used then
        // follows the end it returns, so the unused part of that space is given back.
        char* end = m_utf8.appendToBuffer(room(m_utf8.requiredSpace(text.size())), text);
        m_used = end - m_block.data();
    }
    // The room is taken before the count moves, since a full block is flushed there and m_used
    // goes back to 0.
    void byte(char c) { *room(1) = c, ++m_used; }
    // A cell as cellText shows it, numbers formatted without a QString in between.
    void cell(const QVariant& value)
    {
        constexpr qsizetype kDigits = 32;
        switch (value.isNull() ? QMetaType::UnknownType : value.metaType().id()) {
        case QMetaType::UnknownType:
            return;
        case QMetaType::Double: {
            // The pointer from room holds only until the next call of room, so each number is
            // formatted at once and m_used set from its end.
            char* at = room(kDigits);
            m_used = writeDouble(at, at + kDigits, value.toDouble()) - m_block.data();
            return;
        }
        case QMetaType::LongLong:
        case QMetaType::Int: {
            char* at = room(kDigits);
            m_used = std::to_chars(at, at + kDigits, value.toLongLong()).ptr - m_block.data();
            return;
        }
        case QMetaType::QString:
            text(*static_cast<const QString*>(value.constData()));
            return;
        case QMetaType::QDateTime: {
            // yyyy-MM-dd HH:mm:ss, without going through a format string
            const QDateTime& moment = *static_cast<const QDateTime*>(value.constData());
            int year = 0, month = 0, day = 0;
            moment.date().getDate(&year, &month, &day);
            // The fixed layout has four digits for the year; other years break out to cellText
            // below.
            if (year < 1 || year > 9999)
                break;
            const QTime time = moment.time();
            char* at = room(19);
            // The year is split in two so that every part has two digits: 2024-03-05 07:08:09
            // becomes 20, 24, 3, 5, 7, 8, 9. The first two separators are 0, which writes nothing
            // and joins the year again. Seven pairs and five separators make the 19 bytes
            // reserved.
            const int parts[] = {year / 100, year % 100, month, day, time.hour(), time.minute(), time.second()};
            const char separators[] = {0, 0, '-', '-', ' ', ':', ':'};
            for (int i = 0; i < 7; ++i) {
                if (separators[i])
                    *at++ = separators[i];
                *at++ = char('0' + parts[i] / 10);
                *at++ = char('0' + parts[i] % 10);
            }
            m_used = at - m_block.data();
            return;
        }
        default:
            break;
        }
        text(cellText(value));
    }
    void endLine()
    {
        byte('\n');
        // Flushing at a line's end once the block is half full, at 65536 bytes, means that room
        // seldom has to cut a line in the middle.
        if (m_used >= kBlock / 2)
            flush();
    }
    void flush()
    {
        if (m_used > 0)
            std::fwrite(m_block.data(), 1, size_t(m_used), stdout);
        std::fflush(stdout);
        m_used = 0;
    }

private:
    // The text of QString::number(d, 'g', 15). Where the shortest text that reads back as d has
    // at most 15 digits and %g would not use an exponent, it is that same text, and much
    // faster to find.
    static char* writeDouble(char* at, char* end, double d)
    {
        const double magnitude = std::fabs(d);
        // Inside this range %g with 15 digits uses no exponent. Zero, infinities and NaN fall
        // outside it and take the general form below.
        if (magnitude >= 1e-4 && magnitude < 1e15) {
            const auto shortest = std::to_chars(at, end, d, std::chars_format::fixed);
            int digits = 0;
            // Counts significant digits: the sign, the point and leading zeros don't count, so
            // 0.050 would give 2 and 100 gives 3. The sum 0.1 + 0.2 has 17, which is over the
            // limit, and is formatted again below as 0.3.
            for (const char* p = at; p < shortest.ptr; ++p)
                if (*p >= '0' && *p <= '9' && (digits > 0 || *p != '0'))
                    ++digits;
            if (shortest.ec == std::errc() && digits <= 15)
                return shortest.ptr;
        }
        return std::to_chars(at, end, d, std::chars_format::general, 15).ptr;
    }

    // Where the next `size` bytes go, the block written out first (or grown) to make room.
    char* room(qsizetype size)
    {
        // Flushing comes first because it empties the block; growing is needed only when a single
        // piece is larger than the whole block. Either step can make earlier pointers into the
        // block useless.
        if (m_used + size > qsizetype(m_block.size())) {
            flush();
            if (size > qsizetype(m_block.size()))
                m_block.resize(size_t(size));
        }
        return m_block.data() + m_used;
    }

    static constexpr qsizetype kBlock = 1 << 17;
    std::vector<char> m_block;
    qsizetype m_used = 0;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
};

// Prints a statement's rows tab-separated as they are read, a chunk at a time, so that memory
// stays flat however many rows come; a statement without rows prints nothing.
void printRows(db::Session& session, const QString& statement)
{
    constexpr int kChunk = 1000;
    db::Binds binds;
    const std::unique_ptr<db::sqlite::Cursor> cursor = session.Open(statement, binds);
    RowWriter out; // what was read is printed also when a later row fails
    QVector<QVariant> cells;
    bool header = false;
    for (;;) {
        cells.clear();
        const int rows = cursor->fetch(kChunk, cells);
        const QVector<db::Column>& columns = cursor->columns();
        const int width = int(columns.size());
        if (width == 0)
            return;
        // The header is written before the row count is tested, so a query that finds nothing
        // still prints its column names.
        if (!header) {
            for (int column = 0; column < width; ++column) {
                if (column)
                    out.byte('\t');
                out.text(columns[column].name);
            }
            out.endLine();
            header = true;
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < width; ++column) {
                if (column)
                    out.byte('\t');
                // The cells of a chunk lie row after row in one flat list: with 3 columns, row 2,
                // column 1 is cell 7. Clearing the list before each fetch keeps row 0 at index 0.
                out.cell(cells[row * width + column]);
            }
            out.endLine();
        }
        if (rows == 0 || cursor->atEnd())
            return;
    }
}

// Runs every statement of standard input; prints result sets tab-separated. A statement that
// fails, for whatever reason, is reported and the next one runs.
int runSql(db::Session& session)
{
    QTextStream in(stdin);
    QTextStream out(stdout);
    // The handler is in place before the input is read. While reading, no statement is published,
    // so Ctrl+C ends the program.
    struct sigaction acao = {};
    acao.sa_handler = interrompe;
    sigemptyset(&acao.sa_mask);
    sigaction(SIGINT, &acao, nullptr);
    int status = 0;
    // The whole input is read and split before the first statement runs.
    for (const QString& statement : db::SplitScript(in.readAll())) {
        try {
            // Ctrl+C stops it while it opens and while its rows are read.
            Executando executando(session);
            // The writer inside is destroyed before a catch block is entered, so the rows already
            // read come out ahead of the error message.
            printRows(session, statement);
        } catch (const platform::Exception& e) {
            report(out, e.message());
            status = 1;
        } catch (const std::bad_alloc&) {
            // This case has to stand before std::exception, its base class, which would otherwise
            // take it.
            report(out, QStringLiteral("ORA-04030: out of process memory"));
            status = 1;
        } catch (const std::exception& e) {
            report(out, QString::fromLocal8Bit(e.what()));
            status = 1;
        }
    }
    // One failed statement is enough for exit status 1, even when later ones succeed.
    return status;
}

// The session rows the suite's host writes for a module: "*BDE*" names in parameter order.
void escreveSessao(db::Session& session, const QList<QPair<QString, QString>>& parametros)
{
    // Rows left by an earlier run go first, so that no old parameter, such as a password not given
    // this time, stays behind. In LIKE only the % is a wildcard; the asterisks are plain
    // characters.
    session.Execute(QStringLiteral("DELETE TARVO.TARVO_SESSION WHERE NAME LIKE '*BDE*%'"));
    int ordem = 0;
    for (const auto& [nome, valor] : parametros) {
        db::Binds binds;
        binds.set(QStringLiteral("NAME"), QStringLiteral("*BDE*") + nome);
        binds.set(QStringLiteral("C_VALUE"), valor);
        // Numbering starts at 1, as the counter is raised before use: the first parameter gets 1,
        // the second 2.
        binds.set(QStringLiteral("N_VALUE"), ++ordem);
        session.Execute(QStringLiteral("INSERT INTO TARVO.TARVO_SESSION (NAME, C_VALUE, N_VALUE) "
                                       "VALUES (:NAME, :C_VALUE, :N_VALUE)"),
                        binds);
    }
}

// Finds the window by its visible title, so a change of that caption must be made here too. Gives
// null when no such window is showing.
QWidget* janelaPrincipal()
{
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela->isVisible() && janela->windowTitle() == QStringLiteral("Faturamento de Entrada"))
            return janela;
    return nullptr;
}

// The module's entry points. The casts that fill these pointers check nothing, so the signatures
// must match the exported functions exactly. The pointers hold only while the library stays
// loaded.
struct Modulo
{
    using DBSync = void (*)(void*, void*);
    using ExFFaturamento = void (*)(void*, unsigned char);
    using LibExit = void (*)();
    DBSync dbSync = nullptr;
    ExFFaturamento exFFaturamento = nullptr;
    LibExit libExit = nullptr;
};

// Loads the module beside this program, as the suite loads a module.
Modulo carregaModulo(QLibrary& biblioteca)
{
    // QLibrary adds the platform's own prefix and suffix to this name.
    biblioteca.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/faturamento_entrada"));
    if (!biblioteca.load())
        throw platform::Exception(biblioteca.errorString());
    Modulo modulo;
    modulo.dbSync = reinterpret_cast<Modulo::DBSync>(biblioteca.resolve("DBSync"));
    modulo.exFFaturamento = reinterpret_cast<Modulo::ExFFaturamento>(biblioteca.resolve("Ex_F_Faturamento"));
    modulo.libExit = reinterpret_cast<Modulo::LibExit>(biblioteca.resolve("LibExit"));
    // All three are required here, so main can call them without testing for null.
    if (!modulo.dbSync || !modulo.exFFaturamento || !modulo.libExit)
        throw platform::Exception(QStringLiteral("O módulo não exporta DBSync, Ex_F_Faturamento e LibExit."));
    return modulo;
}

} // namespace

// Chooses the kind of application, opens the session and attaches the links. Then it either runs
// the script or writes the session rows, loads the module and opens its window.
int main(int argc, char** argv)
{
    // Statements from standard input need no screen; a screenshot needs no display.
    bool sqlOnly = false;
    bool screenshot = false;
    // The parser needs an application object to work on, and these two options decide how that
    // object is made, so the raw arguments are searched first.
    for (int i = 1; i < argc; ++i) {
        sqlOnly = sqlOnly || QByteArray(argv[i]) == "--sql";
        screenshot = screenshot || QByteArray(argv[i]) == "--screenshot";
    }
    // Qt picks its platform plugin while QApplication is constructed; set later, this would have
    // no effect.
    if (screenshot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application(sqlOnly ? new QCoreApplication(argc, argv)
                                                         : new QApplication(argc, argv));
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("faturamento-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Faturamento de Entrada"));
    parser.addHelpOption();
    QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Embedded database file (created with demo rows)."),
                                QStringLiteral("FILE"), QStringLiteral("faturamento-demo.db"));
    QCommandLineOption sqlOption(QStringLiteral("sql"), QStringLiteral("Run Oracle statements from standard input."));
    QCommandLineOption driverOption(QStringLiteral("driver"), QStringLiteral("Qt SQL driver of a real Oracle (QOCI, QODBC); "
                                    "user and password from TARVO_USER_NAME and TARVO_PASSWORD."),
                                    QStringLiteral("DRIVER"));
    QCommandLineOption dsnOption(QStringLiteral("dsn"), QStringLiteral("Data source of the real Oracle."),
                                 QStringLiteral("DSN"));
    QCommandLineOption modelessOption(QStringLiteral("modeless"), QStringLiteral("Open the main window modeless."));
    QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                      QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption companyOption(QStringLiteral("company"), QStringLiteral("Default company."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Render the main window offscreen to a PNG file and exit."),
                                        QStringLiteral("FILE"));
    QCommandLineOption linkOption(
        QStringLiteral("link"),
        QStringLiteral("Database link of the embedded database: NAME=FILE (repeatable)."),
        QStringLiteral("NAME=FILE"));
    parser.addOptions({dbOption, sqlOption, driverOption, dsnOption, modelessOption, languageOption,
                       companyOption, screenshotOption, linkOption});
    parser.process(app);

    try {
        std::shared_ptr<db::Session> session;
        QString servidor;
        const QString usuario = QString::fromLocal8Bit(qgetenv("TARVO_USER_NAME"));
        const QString senha = QString::fromLocal8Bit(qgetenv("TARVO_PASSWORD"));
        if (parser.isSet(driverOption)) {
            servidor = parser.value(dsnOption);
            session = db::Session::Driver(parser.value(driverOption), servidor, usuario, senha);
        } else {
            servidor = parser.value(dbOption);
            session = database::OpenEmbedded(servidor, !parser.isSet(sqlOption));
        }
        for (const QString& ligacao : parser.values(linkOption)) {
            const qsizetype igual = ligacao.indexOf(QLatin1Char('='));
            // Refuses a missing sign (-1), an empty name (0) and an empty file. FILIAL=dados.db
            // has the sign at 6, giving FILIAL and dados.db. Only the first sign splits, so a file
            // name may contain others.
            if (igual <= 0 || igual == ligacao.size() - 1) {
                std::fprintf(stderr, "ERROR: --link espera NOME=ARQUIVO\n");
                return 1;
            }
            session->AttachLink(ligacao.left(igual), ligacao.mid(igual + 1));
        }
        // Leaves before the session rows are written and the module is loaded; links are already
        // attached, so statements can use them.
        if (parser.isSet(sqlOption))
            return runSql(*session);

        QList<QPair<QString, QString>> parametros = {
            {QStringLiteral("SERVER NAME"), servidor},
            {QStringLiteral("USER NAME"), usuario},
            {QStringLiteral("LANGUAGE"), parser.value(languageOption)},
            {QStringLiteral("DEFAULT COMPANY"), parser.value(companyOption)},
        };
        if (!senha.isEmpty())
            parametros.append({QStringLiteral("PASSWORD"), senha});
        escreveSessao(*session, parametros);

        QLibrary biblioteca;
        const Modulo modulo = carregaModulo(biblioteca);
        // What is passed is the address of the shared pointer itself, not of the session. The
        // variable outlives the unload below.
        modulo.dbSync(nullptr, &session);
        int status = 0;
        if (parser.isSet(screenshotOption)) {
            modulo.exFFaturamento(nullptr, 0);
            QCoreApplication::processEvents();  // let the window lay itself out first
            QWidget* janela = janelaPrincipal();
            if (!janela || !janela->grab().save(parser.value(screenshotOption), "PNG")) {
                std::fprintf(stderr, "ERROR: a janela principal não pôde ser salva.\n");
                status = 1;
            }
            if (janela)
                janela->close();
        } else if (parser.isSet(modelessOption)) {
            modulo.exFFaturamento(nullptr, 0);
            status = app.exec();
        } else {
            // No event loop is started after this call, unlike the modeless case, so the call
            // itself has to last as long as the window.
            modulo.exFFaturamento(nullptr, 1);
        }
        // The module's exit routine must run while its code is still loaded.
        modulo.libExit();
        biblioteca.unload();
        return status;
    } catch (const platform::Exception& e) {
        std::fprintf(stderr, "ERROR: %s\n", e.message().toUtf8().constData());
        return 1;
    }
}
