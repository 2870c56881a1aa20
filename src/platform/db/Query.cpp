/*
 * Runs an SQL query as an editable, scrollable set of records held in memory. Rows read from the
 * cursor go into one flat array of cells, where each has a fixed physical number; a separate list
 * of those numbers gives the visible order, and the cursor position is an index into that list.
 * Reads pass through a context that names a row, the edit buffer or the current record, so
 * filters, searches and grids can look at a row without moving. Editing fills a buffer that
 * reaches the row on posting, after the update object or the cached change list has taken it. Rows
 * are read in steps as they are needed, and operations that change or count the set first read it
 * to the end.
 */
#include "platform/db/Query.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Filter.h"
#include "platform/db/QueryPrivate.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/Values.h"
#include "platform/db/sqlite/Lexer.h"

#include <QThreadPool>
#include <algorithm>
#include <limits>
#include <numeric>

namespace db {

namespace {

using platform::DatabaseError;

FieldType fieldTypeOf(ColumnType type)
{
    switch (type) {
    case ColumnType::Number:
        return FieldType::Float;
    case ColumnType::Text:
        return FieldType::String;
    case ColumnType::Date:
        return FieldType::DateTime;
    case ColumnType::Blob:
        return FieldType::Blob;
    // An undeclared column type is settled in load, from the first batch of values.
    case ColumnType::Unknown:
        break;
    }
    return FieldType::Unknown;
}

// The values of a closed list: a long list's are released on a worker thread, so that closing
// it before a search shows the search's rows without waiting for some hundred thousand values
// to be freed. Its values are plain data (texts, numbers, dates, bytes) shared by atomic counts.
void releaseValues(QVector<QVariant>& values)
{
    // The limit counts values, not rows: 5000 rows of 10 columns make 50000 and already go to the
    // worker thread.
    constexpr qsizetype kLongList = 50000;
    if (values.size() < kLongList) {
        values.clear();
        return;
    }
    // The lambda is mutable because clear changes the captured list. The assignment after it
    // leaves the member empty and ready for the next load, whatever state the move left it in.
    QThreadPool::globalInstance()->start([released = std::move(values)]() mutable { released.clear(); });
    values = {};
}

void fire(const Query::Event& event, Query& q)
{
    if (event)
        event(q);
}

// "A; B;" gives A and B: the empty part after the last semicolon is dropped and the blank before B
// is trimmed.
QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.append(part.trimmed());
    return out;
}

QVariantList valuesFor(const QVariant& values, int count)
{
    // A single key takes the value as it is, without unpacking it. For several keys a value that
    // is not a list becomes an empty one, so the callers see that the counts differ.
    if (count == 1)
        return {values};
    return values.toList();
}

bool matches(const Field& field, const QVariant& have, const QVariant& want, LocateOptions options)
{
    // Null is settled before any conversion, since a converted null could equal 0 or an empty
    // text. A null key finds only null values.
    if (IsNullValue(want))
        return IsNullValue(have);
    if (IsNullValue(have))
        return false;
    switch (field.DataType()) {
    case FieldType::Float:
    case FieldType::Integer:
        return ValueAsFloat(have) == ValueAsFloat(want);
    case FieldType::DateTime:
        return ValueAsDateTime(have) == ValueAsDateTime(want);
    default: {
        const QString a = ValueAsString(have), b = ValueAsString(want);
        const Qt::CaseSensitivity cs =
            options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // Both options concern text alone; numbers and dates above are compared whole. With
        // PartialKey "Mar" finds "Maria", but "mar" needs CaseInsensitive as well.
        if (options.testFlag(LocateOption::PartialKey))
            return a.startsWith(b, cs);
        return a.compare(b, cs) == 0;
    }
    }
}

} // namespace

// A message that names the dataset when it has a name.
QString failure(const QString& dataset, const QString& text)
{
    if (!dataset.isEmpty())
        return dataset + QLatin1String(": ") + text;
    // The messages are written in lower case to follow the dataset name; without one the text
    // starts the sentence and gets a capital.
    return text.left(1).toUpper() + text.mid(1);
}

// ---------------------------------------------------------------------------------------------
// Impl: values

QVariant Query::Impl::valueOf(const Field& field) const
{
    // The source of a value is chosen by priority: the values being applied to the database, the
    // row named by a context, the edit buffer, then the current record. A changed order would make
    // a filter or a search read the record being edited instead of the row it asked for.
    const int col = field.m_column;
    if (col < 0)
        return QVariant();
    if (field.m_kind == FieldKind::Data) {
        if (ctxNew)
            return NormalizeValue(field.m_type, ctxNew[col]);
        // With no new values to give, the answer is null; falling through would return the current
        // record's values instead.
        if (ctxApply)
            return QVariant();
        if (ctxPhys >= 0)
            return NormalizeValue(field.m_type, cells[ctxPhys * width + col]);
        if (editing())
            return NormalizeValue(field.m_type, edit[col]);
        const int phys = currentPhys();
        return phys < 0 ? QVariant() : NormalizeValue(field.m_type, cells[phys * width + col]);
    }
    // Calculated values have their own array, calcWidth per row, and take no part in the apply
    // context. In the edit buffer they follow the data columns: with 5 columns, calculated column
    // 1 is at index 6.
    if (ctxPhys >= 0)
        return calc[ctxPhys * calcWidth + col];
    if (editing())
        return edit[width + col];
    const int phys = currentPhys();
    return phys < 0 ? QVariant() : calc[phys * calcWidth + col];
}

// Gives the value as the database last had it. The edit buffer is not consulted, because the
// stored cells stay unchanged until Post; a row changed under cached updates is read from its
// saved copy.
QVariant Query::Impl::oldValueOf(const Field& field) const
{
    const int col = field.m_column;
    if (col < 0 || field.m_kind != FieldKind::Data)
        return QVariant();
    if (ctxApply)
        return ctxOld ? NormalizeValue(field.m_type, ctxOld[col]) : QVariant();
    int phys = ctxPhys >= 0 ? ctxPhys : currentPhys();
    // A record being inserted has no former values. A context on another row still gets that row's
    // own.
    if (state == DataSetState::Insert && ctxPhys < 0)
        return QVariant();
    if (phys < 0)
        return QVariant();
    const auto change = changes.constFind(phys);
    if (change != changes.constEnd()) {
        if (change->status == db::UpdateStatus::Inserted)
            return QVariant();
        // The change holds the offset at which the saved row begins in oldCells. With 4 columns
        // the second saved row begins at 4, so its column 2 is at 6.
        if (change->old >= 0)
            return NormalizeValue(field.m_type, oldCells[change->old + col]);
    }
    return NormalizeValue(field.m_type, cells[phys * width + col]);
}

// Data fields go through checks, handlers and notifications into the edit buffer. Calculated and
// lookup fields are stored directly and need no edit mode, since OnCalcFields must fill them for
// rows that are merely being shown.
void Query::Impl::setValueOf(Field& field, const QVariant& value)
{
    const QVariant v = CoerceValue(field.m_type, value);
    if (field.m_kind != FieldKind::Data) {
        if (field.m_column < 0)
            return;
        // The row named by a context comes first, so a handler called from calcRow fills the row
        // being calculated and not the current one.
        if (ctxPhys >= 0)
            calc[ctxPhys * calcWidth + field.m_column] = v;
        else if (editing())
            edit[width + field.m_column] = v;
        else if (currentPhys() >= 0)
            calc[currentPhys() * calcWidth + field.m_column] = v;
        return;
    }
    if (!editing())
        throw DatabaseError(failure(
            q->objectName(), QStringLiteral("o conjunto de dados não está em modo de edição ou inserção.")));
    if (field.ReadOnly)
        throw DatabaseError(QStringLiteral("O campo '%1' não pode ser modificado.").arg(field.DisplayLabel));
    // A new record's defaults (a price of 0 that must be typed) are judged when it is posted.
    if (!newRecordDefaults)
        if (const QString refusal = field.RangeRefusal(v); !refusal.isEmpty())
            throw platform::Exception(refusal);
    QVariant& slot = edit[field.m_column];
    // The value is stored before OnValidate so that the handler reads the new one through the
    // field. A handler refuses it by throwing, and the former value is put back.
    const QVariant previous = slot;
    slot = v;
    if (field.OnValidate) {
        try {
            field.OnValidate(field);
        } catch (...) {
            // The buffer is indexed again instead of using slot, a reference that would dangle if
            // the handler had made the buffer reallocate.
            edit[field.m_column] = previous;
            throw;
        }
    }
    modified = true;
    field.m_modified = true;
    anyFieldModified = true;
    // Calculated fields are renewed before OnChange, so the handler and then the controls see
    // values that agree with the new one.
    calcEdit();
    if (field.OnChange)
        field.OnChange(field);
    notifyField(&field);
}

// ---------------------------------------------------------------------------------------------
// Impl: notifications

void Query::Impl::notify(int level)
{
    // While controls are muted only the strongest level is kept: after 1, 3 and 2 a single 3 is
    // sent, as a change of the active state covers a change of rows or record.
    if (disabled > 0) {
        pendingLevel = std::max(pendingLevel, level);
        return;
    }
    if (sources.isEmpty())
        return;
    // The loop runs over a copy, because a notified window may link or unlink a source and so
    // alter the list.
    const auto targets = sources;
    for (const auto& source : targets) {
        if (!source)
            continue;
        if (level >= 3)
            source->NotifyActiveChanged();
        else if (level == 2)
            source->NotifyRowsChanged();
        else
            source->NotifyRecordChanged();
    }
}

void Query::Impl::notifyState()
{
    // The state has its own flag, since no notification level stands for it.
    if (disabled > 0) {
        pendingState = true;
        return;
    }
    const auto targets = sources;
    for (const auto& source : targets)
        if (source)
            source->NotifyStateChanged();
}

void Query::Impl::updateRecord()
{
    // Controls hand over what is still being typed, even while they are muted.
    const auto targets = sources;
    for (const auto& source : targets)
        if (source)
            source->NotifyUpdateRecord();
}

void Query::Impl::notifyField(Field* field)
{
    // A muted field change is remembered as a change of the whole record, level 1; which field it
    // was is not kept.
    if (disabled > 0) {
        pendingLevel = std::max(pendingLevel, 1);
        return;
    }
    const auto targets = sources;
    for (const auto& source : targets)
        if (source)
            source->NotifyFieldChanged(field);
}

// ---------------------------------------------------------------------------------------------
// Impl: rows

bool Query::Impl::hasCalc() const
{
    return calcWidth > 0;
}

// Fills the calculated part of one stored row. The context makes field reads and writes inside the
// handler refer to that row, wherever the cursor is.
void Query::Impl::calcRow(int phys)
{
    if (calcWidth == 0)
        return;
    RowContext context(this, phys);
    // Cleared first, so a field that the handler leaves alone shows null and not the result of an
    // earlier calculation.
    for (int i = 0; i < calcWidth; ++i)
        calc[phys * calcWidth + i] = QVariant();
    // Lookup fields are filled before OnCalcFields runs, so the handler can use them.
    for (const auto& f : fields) {
        if (f->m_kind != FieldKind::Lookup || !f->LookupDataSet || f->m_column < 0)
            continue;
        const QStringList keys = splitNames(f->KeyFields);
        QVariantList values;
        for (const QString& key : keys)
            values.append(q->FieldByName(key)->Value());
        // One key is passed as a plain value and several as a list, the form in which valuesFor
        // expects them.
        calc[phys * calcWidth + f->m_column] = f->LookupDataSet->Lookup(
            f->LookupKeyFields, keys.size() == 1 ? values.first() : QVariant(values), f->LookupResultField);
    }
    if (q->OnCalcFields)
        q->OnCalcFields(*q);
}

// The counterpart of calcRow for the edit buffer. It must be called while editing, as only then do
// field reads and writes without a row context go to the buffer.
void Query::Impl::calcEdit()
{
    if (calcWidth == 0)
        return;
    const int saved = ctxPhys;
    // A context may be in force when a field is set, and its row would hide the buffer. It is put
    // aside here and put back by the destructor, even when a handler throws.
    ctxPhys = -1;
    struct Restore
    {
        Query::Impl* d;
        int phys;
        ~Restore() { d->ctxPhys = phys; }
    } restore{this, saved};
    for (int i = 0; i < calcWidth; ++i)
        edit[width + i] = QVariant();
    for (const auto& f : fields) {
        if (f->m_kind != FieldKind::Lookup || !f->LookupDataSet || f->m_column < 0)
            continue;
        const QStringList keys = splitNames(f->KeyFields);
        QVariantList values;
        for (const QString& key : keys)
            values.append(q->FieldByName(key)->Value());
        edit[width + f->m_column] = f->LookupDataSet->Lookup(
            f->LookupKeyFields, keys.size() == 1 ? values.first() : QVariant(values), f->LookupResultField);
    }
    if (q->OnCalcFields)
        q->OnCalcFields(*q);
}

// A dead row keeps its cells and its number. Taking it out would shift the numbers of later rows,
// which order, changes and bookmarks hold.
void Query::Impl::setDead(int phys)
{
    if (dead.size() < physRows)
        dead.resize(physRows);
    dead[phys] = true;
}

bool Query::Impl::accepts(int phys)
{
    if (!filtered || (!filter && !q->OnFilterRecord))
        return true;
    // A row must pass both tests. The filter text comes first, so OnFilterRecord is called only
    // for rows that it lets through.
    RowContext context(this, phys);
    if (filter && !filter->evaluate(*q))
        return false;
    if (q->OnFilterRecord) {
        // Starts as true: a handler that does not touch the argument keeps the row.
        bool accept = true;
        q->OnFilterRecord(*q, accept);
        return accept;
    }
    return true;
}

// Builds the visible order anew from the physical rows, leaving out dead, deleted and filtered
// ones. A record inserted in the middle moves to the place of its physical number, after the rows
// that were read before it.
void Query::Impl::rebuildOrder(int keepPhys)
{
    order.clear();
    order.reserve(physRows);
    for (int phys = 0; phys < physRows; ++phys) {
        if (isDead(phys))
            continue;
        const auto change = changes.constFind(phys);
        if (change != changes.constEnd() && change->status == db::UpdateStatus::Deleted)
            continue;
        if (accepts(phys))
            order.append(phys);
    }
    // The cursor follows keepPhys if that row is still visible. Otherwise it keeps its position
    // within the new bounds: at 7 with 5 rows left it goes to 4. The empty case is separate
    // because clamp needs a lower bound not above the upper one.
    const int keep = keepPhys >= 0 ? int(order.indexOf(keepPhys)) : -1;
    if (keep >= 0)
        cur = keep;
    else
        cur = order.isEmpty() ? -1 : std::clamp(cur, 0, int(order.size()) - 1);
    bof = cur <= 0;
    eof = order.isEmpty();
}

// Returns the number of the new row, which is the count before it: with 12 rows the new one is 12.
// The arrays may be reallocated, so pointers into them do not outlive this call.
int Query::Impl::appendPhysRow()
{
    cells.resize(cells.size() + width);
    if (calcWidth > 0)
        calc.resize(calc.size() + calcWidth);
    return physRows++;
}

void Query::Impl::dropPhysRow(int phys)
{
    // Only the last row can be cut off without renumbering others. Its dead flag goes too, so that
    // the next row given this number does not start out dead.
    if (phys == physRows - 1) {
        --physRows;
        cells.resize(physRows * width);
        if (calcWidth > 0)
            calc.resize(physRows * calcWidth);
        if (dead.size() > physRows)
            dead.resize(physRows);
    } else {
        setDead(phys);
    }
}

void Query::Impl::recordLoaded()
{
    // The flag spares a walk over the fields at every move when nothing was set.
    if (!anyFieldModified)
        return;
    for (const auto& f : fields)
        f->m_modified = false;
    anyFieldModified = false;
}

void Query::Impl::writeEditToRow(int phys)
{
    // The buffer holds the data columns first and the calculated ones after them; each part goes
    // to its own array.
    std::copy(edit.cbegin(), edit.cbegin() + width, cells.begin() + phys * width);
    if (calcWidth > 0)
        std::copy(edit.cbegin() + width, edit.cend(), calc.begin() + phys * calcWidth);
}

// ---------------------------------------------------------------------------------------------
// Impl: statements

void Query::Impl::ensureParams()
{
    // The SQL is scanned for parameters on the first use after a change, so building a text line
    // by line does not scan it for each line.
    if (!paramsDirty)
        return;
    params.Rebuild(sqlite::ParameterNames(q->SQL.Text()));
    paramsDirty = false;
}

Binds Query::Impl::binds()
{
    ensureParams();
    Binds b;
    for (const auto& p : params)
        b.set(p->Name(), p->BindValue());
    return b;
}

void Query::Impl::readBack(const Binds& b)
{
    for (const auto& p : params) {
        if (!b.contains(p->Name()))
            continue;
        const QVariant v = b.value(p->Name());
        // Only values that the statement changed are written back. A null carries no type, so the
        // declared type is put back for the next execution.
        if (v != p->BindValue()) {
            const FieldType type = p->DataType;
            p->Value = v;
            if (IsNullValue(v))
                p->DataType = type;
        }
    }
}

// A parameter takes the value of the master's field of the same name. Those without such a field,
// and all of them when the master is closed, keep what the code gave them.
void Query::Impl::takeMasterParams()
{
    if (!master || !master->DataSet() || !master->DataSet()->Active())
        return;
    ensureParams();
    Query* m = master->DataSet();
    for (const auto& p : params)
        if (Field* f = m->FindField(p->Name()))
            p->AssignField(*f);
}

void Query::Impl::checkActive() const
{
    if (!active)
        throw DatabaseError(failure(q->objectName(),
                                    QStringLiteral("operação não permitida num conjunto de dados fechado.")));
}

void Query::Impl::checkCanModify() const
{
    if (q->ReadOnly)
        throw DatabaseError(
            failure(q->objectName(),
                    QStringLiteral("não é possível modificar um conjunto de dados somente leitura.")));
}

void Query::Impl::checkRequired()
{
    for (const auto& f : fields)
        if (f->Required && f->m_kind == FieldKind::Data && f->IsNull())
            throw DatabaseError(QStringLiteral("O campo '%1' deve ter um valor.").arg(f->DisplayLabel));
}

void Query::Impl::checkRanges()
{
    // Values set in code, calculated or read from the database pass here too.
    for (const auto& f : fields)
        if (f->m_kind == FieldKind::Data && f->HasRange())
            if (const QString refusal = f->RangeRefusal(valueOf(*f)); !refusal.isEmpty())
                throw platform::Exception(refusal);
}

// Hands one row to the update object. The context set here makes the fields answer with the new
// and old values of that row, and it is cleared on every way out, exceptions included.
void Query::Impl::applyRow(UpdateKind kind, const QVariant* newValues, const QVariant* oldValues)
{
    struct Restore
    {
        Query::Impl* d;
        ~Restore()
        {
            d->ctxApply = false;
            d->ctxNew = nullptr;
            d->ctxOld = nullptr;
        }
    } restore{this};
    ctxApply = true;
    ctxNew = newValues;
    ctxOld = oldValues;
    for (;;) {
        try {
            q->UpdateObject->Apply(*q, kind);
            return;
        } catch (const DatabaseError& error) {
            // Each attempt starts again from Fail, so without a handler, or with one that decides
            // nothing, the database error goes on to the caller.
            UpdateAction action = UpdateAction::Fail;
            if (q->OnUpdateError)
                q->OnUpdateError(*q, error, kind, action);
            switch (action) {
            case UpdateAction::Fail:
                throw;
            case UpdateAction::Abort:
                throw platform::Abort();
            case UpdateAction::Retry:
                continue;
            case UpdateAction::Skip:
            // Both return normally, and the caller then carries on as after a success: Post stores
            // the row and Delete removes it from the set.
            case UpdateAction::Applied:
                return;
            }
        }
    }
}

void Query::Impl::load(Result&& result)
{
    // Fields: those of earlier openings and those the code added keep their settings.
    std::vector<std::unique_ptr<Field>> previous = std::move(fields);
    fields.clear();
    byName.clear();
    // Fields are matched by name and reused as objects, so pointers that windows hold stay good
    // over a reopening that returns the same columns.
    auto takeField = [&](const QString& name) -> std::unique_ptr<Field> {
        for (auto& f : previous)
            if (f && f->m_kind == FieldKind::Data && f->m_name.compare(name, Qt::CaseInsensitive) == 0)
                return std::move(f);
        return nullptr;
    };
    width = result.columns.size();
    physRows = result.rowCount();
    for (int c = 0; c < width; ++c) {
        QString name = result.columns[c].name;
        // Repeated names get a number: three columns called ID become ID, ID_1 and ID_2. The loop
        // also steps over a suffixed name that is already taken.
        if (byName.contains(name.toUpper())) {
            int n = 1;
            while (byName.contains(QStringLiteral("%1_%2").arg(name).arg(n).toUpper()))
                ++n;
            name = QStringLiteral("%1_%2").arg(name).arg(n);
        }
        std::unique_ptr<Field> field = takeField(name);
        // A field added by code keeps the type it was given; one made by an earlier opening takes
        // the type of the present column.
        if (!field || !field->m_persistent) {
            FieldType type = fieldTypeOf(result.columns[c].type);
            if (type == FieldType::Unknown) {
                // The first value that has a type decides, looking only at the rows in this first
                // batch. If all of them are null the column is treated as text.
                for (int r = 0; r < physRows && type == FieldType::Unknown; ++r)
                    type = TypeOfValue(result.cells[r * width + c]);
                if (type == FieldType::Unknown)
                    type = FieldType::String;
            }
            if (field)
                field->m_type = type; // the same column name may hold another type now
            else
                field = std::make_unique<Field>(q, name, type, FieldKind::Data);
        }
        if (!field->m_persistent || field->Size == 0)
            field->Size = result.columns[c].size;
        field->m_column = c;
        byName.insert(name.toUpper(), field.get());
        fields.push_back(std::move(field));
    }
    calcWidth = 0;
    for (auto& f : previous) {
        if (!f || !f->m_persistent)
            continue;
        // A data field that the code declared must have its column in the result. Calculated and
        // lookup fields have none and get places of their own, numbered from 0, after all data
        // fields.
        if (f->m_kind == FieldKind::Data)
            throw DatabaseError(
                failure(q->objectName(), QStringLiteral("campo '%1' não encontrado.").arg(f->m_name)));
        f->m_column = calcWidth++;
        byName.insert(f->m_name.toUpper(), f.get());
        fields.push_back(std::move(f));
    }
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i]->m_index = int(i);

    cells = std::move(result.cells);
    calc.clear();
    if (calcWidth > 0)
        calc.resize(physRows * calcWidth);
    dead.clear();
    changes.clear();
    oldCells.clear();
    edit.resize(width + calcWidth);
    // Every row is visible for now; Open and Refresh apply the filter afterwards through
    // rebuildOrder.
    order.resize(physRows);
    std::iota(order.begin(), order.end(), 0);
}

namespace {
// Enough for a window's first screen of rows; later reads come in larger steps.
constexpr qint64 kFirstRows = 100;
constexpr qint64 kMoreRows = 1000;
} // namespace

void Query::Impl::run(Database& database)
{
    Binds b = binds();
    cursor = database.session().Open(q->SQL.Text(), b);
    Result first;
    cursor->fetch(kFirstRows, first.cells);
    first.columns = cursor->columns();
    // A null cursor means that all rows are in memory; the fetch methods and CanFetchMore rely on
    // it.
    if (cursor->atEnd())
        cursor.reset();
    rowsAffected = first.rowCount();
    // Marks rowsAffected as the number of rows read so far, which RowsAffected must complete
    // before it answers.
    countRows = true;
    // The fields and the calculated array must exist before any row can be calculated.
    load(std::move(first));
    for (int phys = 0; phys < physRows && hasCalc(); ++phys)
        calcRow(phys);
}

void Query::Impl::fetch(qint64 rows)
{
    if (!cursor)
        return;
    const int before = physRows;
    int got = 0;
    try {
        got = cursor->fetch(rows, cells);
    } catch (...) {
        // After a failed read the cursor is given up, so later calls do not try it again. The
        // error goes to the caller.
        cursor.reset();
        throw;
    }
    if (cursor->atEnd())
        cursor.reset();
    physRows += got;
    rowsAffected += got;
    // The calculated array grows before calcRow writes to it, and each row is calculated before
    // accepts sees it, so a filter can use calculated fields.
    if (calcWidth > 0)
        calc.resize(physRows * calcWidth);
    for (int phys = before; phys < physRows; ++phys) {
        if (hasCalc())
            calcRow(phys);
        if (accepts(phys))
            order.append(phys);
    }
}

// Counts visible rows, not read ones, so a strict filter may take several reads. With 100 visible,
// asking for 101 reads 1000 rows and asking for 5000 reads 4900.
void Query::Impl::fetchUpTo(qint64 visible)
{
    while (cursor && order.size() < visible)
        fetch(std::max(kMoreRows, visible - qint64(order.size())));
}

void Query::Impl::fetchAll()
{
    // The largest request whose number of cells still fits an int: with 10 columns, 214748364
    // rows. The max avoids a division by zero when there are no columns.
    while (cursor)
        fetch(std::numeric_limits<int>::max() / std::max(width, 1));
}

// ---------------------------------------------------------------------------------------------
// Query

Query::Query(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this))
{
    // A new text makes the open rows meaningless, so the dataset closes, and its parameters are
    // read again when next needed.
    SQL.OnChange = [this] {
        Close();
        d->paramsDirty = true;
    };
}

// The master, the database and the linked sources hold pointers to this query, so each link is
// undone before it goes.
Query::~Query()
{
    if (d->master)
        d->master->RemoveDetail(this);
    if (d->database)
        d->database->UnregisterDataset(this);
    const auto sources = d->sources; // unlinking edits the list
    for (const auto& source : sources)
        if (source && source->DataSet() == this)
            source->SetDataSet(nullptr);
}

int Query::ParamCount() const
{
    d->ensureParams();
    return d->params.Count();
}

Param* Query::Params(int index) const
{
    d->ensureParams();
    return d->params[index];
}

Param* Query::ParamByName(const QString& name) const
{
    d->ensureParams();
    if (Param* p = d->params.FindParam(name))
        return p;
    throw DatabaseError(failure(objectName(), QStringLiteral("parâmetro '%1' não encontrado.").arg(name)));
}

Param* Query::FindParam(const QString& name) const
{
    d->ensureParams();
    return d->params.FindParam(name);
}

db::Params& Query::ParamList()
{
    d->ensureParams();
    return d->params;
}

// Reads the first rows and places the cursor on the first visible one. An error in run leaves the
// dataset inactive, since the state is set only afterwards.
void Query::Open()
{
    if (d->active)
        return;
    fire(BeforeOpen, *this);
    // Comes after BeforeOpen, so a matching master field overrides what that handler put into the
    // same parameter.
    d->takeMasterParams();
    Database& database = Database::Get(DatabaseName);
    d->run(database);
    d->active = true;
    d->state = DataSetState::Browse;
    d->database = &database;
    database.RegisterDataset(this);
    d->cur = d->physRows > 0 ? 0 : -1;
    d->rebuildOrder(-1);
    // The filter may have refused the whole first batch; reading goes on until one row is visible
    // or none are left.
    d->fetchUpTo(1);
    d->cur = d->order.isEmpty() ? -1 : 0;
    d->bof = true;
    d->eof = d->order.isEmpty();
    d->recordLoaded();
    d->notify(3);
    fire(AfterOpen, *this);
    fire(AfterScroll, *this);
}

// Drops rows, cached changes and any edit in progress without posting. The fields stay, so that
// load can reuse them at the next opening.
void Query::Close()
{
    if (!d->active)
        return;
    fire(BeforeClose, *this);
    d->active = false;
    d->state = DataSetState::Inactive;
    d->cursor.reset();
    releaseValues(d->cells);
    d->calc.clear();
    d->order.clear();
    d->dead.clear();
    d->changes.clear();
    d->oldCells.clear();
    d->physRows = 0;
    d->cur = -1;
    d->bof = d->eof = true;
    d->modified = false;
    d->editPhys = -1;
    if (d->database) {
        d->database->UnregisterDataset(this);
        d->database = nullptr;
    }
    d->notify(3);
    fire(AfterClose, *this);
}

// Runs the statement without opening the dataset. Its affected count is final, so countRows is
// turned off and RowsAffected does not read any rows for it.
void Query::ExecSQL()
{
    Database& database = Database::Get(DatabaseName);
    Binds b = d->binds();
    const Result result = database.session().Execute(SQL.Text(), b);
    d->rowsAffected = result.rowsAffected;
    d->countRows = false;
    d->readBack(b);
}

// Runs the query again and returns to the same position, not to the same record. Cached changes
// are dropped by load, and parameters keep their values without asking the master.
void Query::Refresh()
{
    if (!d->active)
        return;
    CheckBrowseMode();
    const int row = d->cur;
    d->run(Database::Get(DatabaseName));
    d->cur = row;
    d->rebuildOrder(-1);
    // run reads only the first batch, so the old position may not be there yet: for row 250
    // reading goes on until 251 rows are visible. The saved row is then used, because rebuildOrder
    // has already limited cur to the first batch.
    d->fetchUpTo(qint64(row) + 1);
    d->cur = d->order.isEmpty() ? -1 : std::clamp(row, 0, int(d->order.size()) - 1);
    d->bof = d->cur <= 0;
    d->eof = d->order.isEmpty();
    d->notify(2);
}

bool Query::Active() const
{
    return d->active;
}

void Query::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

qint64 Query::RowsAffected() const
{
    // For an opened query the count is known only at the end, so asking for it reads all remaining
    // rows.
    if (d->countRows)
        d->fetchAll();
    return d->rowsAffected;
}

int Query::FieldCount() const
{
    return int(d->fields.size());
}

Field* Query::Fields(int index) const
{
    // An index out of range throws; a negative one becomes a huge size_t and throws as well.
    return d->fields.at(size_t(index)).get();
}

Field* Query::FindField(const QString& name) const
{
    // The keys are in upper case, so a name written that way is found at once. Other spellings
    // take the loop.
    if (Field* f = d->byName.value(name))
        return f;
    for (const auto& f : d->fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field* Query::FieldByName(const QString& name) const
{
    if (Field* f = FindField(name))
        return f;
    throw DatabaseError(failure(objectName(), QStringLiteral("campo '%1' não encontrado.").arg(name)));
}

QStringList Query::FieldNames() const
{
    QStringList names;
    for (const auto& f : d->fields)
        names.append(f->m_name);
    return names;
}

Field* Query::AddField(const QString& name, FieldType type, FieldKind kind, int size)
{
    if (d->active)
        throw DatabaseError(
            failure(objectName(), QStringLiteral("campos só podem ser definidos com a consulta fechada.")));
    if (Field* existing = FindField(name)) {
        // The same kind and type returns the existing object, with its Size as it was. A different
        // one replaces the field, and pointers to the old object are no longer valid.
        if (existing->m_kind == kind && existing->m_type == type) {
            existing->m_persistent = true;
            return existing;
        }
        auto it = std::find_if(d->fields.begin(), d->fields.end(),
                               [&](const auto& f) { return f.get() == existing; });
        d->fields.erase(it);
        d->byName.remove(name.toUpper());
    }
    auto field = std::make_unique<Field>(this, name, type, kind);
    field->Size = size;
    field->m_persistent = true;
    field->m_index = int(d->fields.size());
    Field* raw = field.get();
    d->byName.insert(name.toUpper(), raw);
    d->fields.push_back(std::move(field));
    return raw;
}

// --- navigation --------------------------------------------------------------------------------

void Query::First()
{
    d->checkActive();
    CheckBrowseMode();
    fire(BeforeScroll, *this);
    d->cur = d->order.isEmpty() ? -1 : 0;
    d->bof = true;
    d->eof = d->order.isEmpty();
    d->recordLoaded();
    d->notify(1);
    fire(AfterScroll, *this);
}

void Query::Last()
{
    d->checkActive();
    CheckBrowseMode();
    d->fetchAll();
    fire(BeforeScroll, *this);
    // An empty set gives -1, the mark for no current record.
    d->cur = int(d->order.size()) - 1;
    d->eof = true;
    d->bof = d->order.isEmpty();
    d->recordLoaded();
    d->notify(1);
    fire(AfterScroll, *this);
}

void Query::Next()
{
    MoveBy(1);
}

void Query::Prior()
{
    MoveBy(-1);
}

int Query::MoveBy(int distance)
{
    d->checkActive();
    CheckBrowseMode();
    d->bof = d->eof = false;
    fire(BeforeScroll, *this);
    // The target and everything before it must be read first, or the end of a batch would pass for
    // the end of the set. From row 99 one step asks for 101 visible rows and brings in the next
    // batch.
    if (distance > 0)
        d->fetchUpTo(qint64(d->cur) + distance + 1);
    const int count = int(d->order.size());
    if (count == 0) {
        d->bof = d->eof = true;
        return 0;
    }
    const int from = d->cur;
    int to = from + distance;
    // Eof is set by trying to go past the last row, not by reaching it. With 3 rows and the cursor
    // on 2, Next stays on 2, sets eof and returns 0, which is what ends a loop over the records.
    if (to >= count) {
        to = count - 1;
        d->eof = true;
    } else if (to < 0) {
        to = 0;
        d->bof = true;
    }
    d->cur = to;
    const int moved = to - from;
    // A blocked step sends no notification and no AfterScroll. A shortened one does: 5 back from
    // row 2 goes to 0 and returns -2.
    if (moved != 0) {
        d->recordLoaded();
        d->notify(1);
        fire(AfterScroll, *this);
    }
    return moved;
}

int Query::RecNo() const
{
    if (!d->active || d->cur < 0)
        return 0;
    return d->cur + 1;
}

void Query::SetRecNo(int recNo)
{
    d->checkActive();
    // Rows up to the target are read before the range is judged; a number beyond the last record
    // is then ignored.
    d->fetchUpTo(recNo);
    if (recNo < 1 || recNo > d->order.size() || recNo == RecNo())
        return;
    MoveBy(recNo - RecNo());
}

int Query::RecordCount() const
{
    // Reads the whole set to count it, and counts visible rows only. FetchedCount gives the number
    // so far without reading.
    d->fetchAll();
    return d->active ? int(d->order.size()) : 0;
}

bool Query::Eof() const
{
    // A closed dataset is at both ends, so a loop that tests for the end does not start.
    return !d->active || d->eof;
}

bool Query::Bof() const
{
    return !d->active || d->bof;
}

bool Query::IsEmpty() const
{
    return !d->active || (d->order.isEmpty() && d->state != DataSetState::Insert);
}

// Searches from the first row whatever the current position. Pending changes are posted first, and
// the cursor moves only when a row is found.
bool Query::Locate(const QString& fields, const QVariant& values, LocateOptions options)
{
    d->checkActive();
    CheckBrowseMode();
    const QStringList names = splitNames(fields);
    QVector<Field*> keys;
    for (const QString& name : names)
        keys.append(FieldByName(name));
    const QVariantList wanted = valuesFor(values, int(keys.size()));
    if (wanted.size() != keys.size())
        throw DatabaseError(
            failure(objectName(), QStringLiteral("número de valores diferente do número de campos.")));
    int found = -1;
    for (int row = 0; found < 0; ++row) {
        if (row >= d->order.size())
            d->fetchUpTo(qint64(row) + 1); // the rows not read yet are searched as they come
        if (row >= d->order.size())
            break;
        // The row is read through a context, so the search causes no scroll events and no
        // redrawing.
        Impl::RowContext context(d.get(), d->order[row]);
        bool all = true;
        for (int k = 0; k < keys.size() && all; ++k)
            all = matches(*keys[k], keys[k]->Value(), wanted[k], options);
        if (all)
            found = row;
    }
    if (found < 0)
        return false;
    fire(BeforeScroll, *this);
    d->cur = found;
    d->bof = d->eof = false;
    d->recordLoaded();
    d->notify(1);
    fire(AfterScroll, *this);
    return true;
}

// Returns values of the first matching row without moving the cursor or posting an edit. Lookup
// fields of other datasets come here while being calculated, so a closed dataset or a wrong number
// of keys gives null and no error.
QVariant Query::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    if (!d->active)
        return QVariant();
    const QStringList names = splitNames(keyFields);
    QVector<Field*> keys;
    for (const QString& name : names)
        keys.append(FieldByName(name));
    const QVariantList wanted = valuesFor(keyValues, int(keys.size()));
    if (wanted.size() != keys.size())
        return QVariant();
    const QStringList results = splitNames(resultFields);
    for (int row = 0;; ++row) {
        if (row >= d->order.size())
            d->fetchUpTo(qint64(row) + 1);
        if (row >= d->order.size())
            break;
        const int phys = d->order[row];
        // The row being edited is read with -1, that is, from the edit buffer, so what was just
        // entered can be found before it is posted.
        Impl::RowContext context(d.get(), row == d->cur && d->editing() ? -1 : phys);
        bool all = true;
        for (int k = 0; k < keys.size() && all; ++k)
            all = matches(*keys[k], keys[k]->Value(), wanted[k], {});
        if (!all)
            continue;
        if (results.size() == 1)
            return FieldByName(results.first())->Value();
        QVariantList out;
        for (const QString& name : results)
            out.append(FieldByName(name)->Value());
        return out;
    }
    return QVariant();
}

Bookmark Query::GetBookmark() const
{
    // The bookmark is the physical number, so it still means the same record after a filter change
    // or the deletion of others. Reading the set again numbers the rows anew.
    return d->currentPhys();
}

bool Query::BookmarkValid(Bookmark bookmark) const
{
    return d->active && bookmark >= 0 && d->order.contains(int(bookmark));
}

void Query::GotoBookmark(Bookmark bookmark)
{
    d->checkActive();
    // Only visible rows are searched: a record hidden by a filter counts as not found, although it
    // is still in memory.
    const int row = bookmark >= 0 ? int(d->order.indexOf(int(bookmark))) : -1;
    if (row < 0)
        throw DatabaseError(failure(objectName(), QStringLiteral("registro não encontrado.")));
    CheckBrowseMode();
    fire(BeforeScroll, *this);
    d->cur = row;
    d->bof = d->eof = false;
    d->recordLoaded();
    d->notify(1);
    fire(AfterScroll, *this);
}

void Query::DisableControls()
{
    ++d->disabled;
}

void Query::EnableControls()
{
    // Calls nest: after two DisableControls the first EnableControls only lowers the count. One
    // call too many does nothing.
    if (d->disabled == 0 || --d->disabled > 0)
        return;
    // What is pending is taken and cleared before sending, so a listener that mutes the controls
    // again starts from nothing.
    const int level = std::exchange(d->pendingLevel, 0);
    const bool state = std::exchange(d->pendingState, false);
    if (level > 0)
        d->notify(level);
    if (state)
        d->notifyState();
}

bool Query::ControlsDisabled() const
{
    return d->disabled > 0;
}

// --- grid access ---------------------------------------------------------------------------------

QVariant Query::ValueAt(int row, int field) const
{
    // Rows are read as the grid reaches them. A negative row reads nothing and is refused by the
    // next test.
    if (d->active && row >= d->order.size())
        d->fetchUpTo(qint64(row) + 1);
    if (!d->active || row < 0 || row >= d->order.size() || field < 0 || field >= FieldCount())
        return QVariant();
    // The row being edited shows the buffer; for the others a context lends the field that row for
    // the length of the call.
    if (row == d->cur && d->editing())
        return d->valueOf(*d->fields[size_t(field)]);
    Impl::RowContext context(d.get(), d->order[row]);
    return d->valueOf(*d->fields[size_t(field)]);
}

QString Query::DisplayTextAt(int row, int field) const
{
    if (d->active && row >= d->order.size())
        d->fetchUpTo(qint64(row) + 1);
    if (!d->active || row < 0 || row >= d->order.size() || field < 0 || field >= FieldCount())
        return QString();
    if (row == d->cur && d->editing())
        return d->fields[size_t(field)]->DisplayText();
    Impl::RowContext context(d.get(), d->order[row]);
    return d->fields[size_t(field)]->DisplayText();
}

int Query::FetchedCount() const
{
    return d->active ? int(d->order.size()) : 0;
}

bool Query::CanFetchMore() const
{
    return d->active && d->cursor;
}

int Query::FetchMore()
{
    if (!CanFetchMore())
        return 0;
    const qint64 before = d->order.size();
    // With a filter this reads until 1000 more rows are visible or the result ends, so the
    // returned number counts visible rows.
    d->fetchUpTo(before + kMoreRows);
    return int(d->order.size() - before);
}

db::UpdateStatus Query::UpdateStatusAt(int row) const
{
    if (d->active && row >= d->order.size())
        d->fetchUpTo(qint64(row) + 1);
    if (!d->active || row < 0 || row >= d->order.size())
        return db::UpdateStatus::Unmodified;
    // Changes are recorded only under cached updates; without them each row reports as unmodified.
    const auto change = d->changes.constFind(d->order[row]);
    return change == d->changes.constEnd() ? db::UpdateStatus::Unmodified : change->status;
}

// --- editing -------------------------------------------------------------------------------------

DataSetState Query::State() const
{
    return d->state;
}

bool Query::Modified() const
{
    return d->editing() && d->modified;
}

bool Query::CanModify() const
{
    return d->active && !ReadOnly;
}

void Query::Edit()
{
    d->checkActive();
    if (d->editing())
        return;
    d->fetchAll(); // changes work on the whole set
    // Editing an empty set starts a new record.
    if (d->order.isEmpty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    d->checkCanModify();
    fire(BeforeEdit, *this);
    const int phys = d->currentPhys();
    // The row is copied to the buffer and stays as it was until Post, so Cancel has nothing to
    // restore and the update object can be given the old values.
    std::copy(d->cells.cbegin() + phys * d->width, d->cells.cbegin() + (phys + 1) * d->width,
              d->edit.begin());
    if (d->calcWidth > 0)
        std::copy(d->calc.cbegin() + phys * d->calcWidth, d->calc.cbegin() + (phys + 1) * d->calcWidth,
                  d->edit.begin() + d->width);
    d->editPhys = phys;
    d->modified = false;
    d->state = DataSetState::Edit;
    d->notifyState();
    fire(AfterEdit, *this);
}

// Adds an empty row at the physical end and shows it at the current position or at the end. With
// 10 rows and the cursor on 3, Insert creates row 10 at position 3 and the former record moves to
// 4.
void Query::Impl::beginInsert(bool atEnd)
{
    Query& q = *this->q;
    Impl& d = *this;
    d.checkActive();
    // All rows are read first, because fetch appends to the same arrays and the new row must come
    // after what it adds.
    d.fetchAll();
    q.CheckBrowseMode();
    d.checkCanModify();
    fire(q.BeforeInsert, q);
    fire(q.BeforeScroll, q);
    // Remembered so that a cancelled or failed insertion returns to the record it started from.
    d.insertReturnPhys = d.currentPhys();
    const int phys = d.appendPhysRow();
    const int at = (atEnd || d.cur < 0) ? int(d.order.size()) : d.cur;
    d.order.insert(at, phys);
    d.cur = at;
    d.bof = d.eof = false;
    std::fill(d.edit.begin(), d.edit.end(), QVariant());
    d.editPhys = phys;
    d.state = DataSetState::Insert;
    d.recordLoaded();
    struct Defaults
    {
        // While the flag is on, setValueOf skips the range test. The destructor turns it off even
        // if a handler throws.
        bool& on;
        explicit Defaults(bool& flag) : on(flag) { on = true; }
        ~Defaults() { on = false; }
    };
    try {
        Defaults defaults(d.newRecordDefaults);
        fire(q.OnNewRecord, q);
    } catch (...) {
        // The new row is taken out of the visible order before its number is given up, so that
        // order holds no number without cells.
        d.order.removeAt(at);
        d.dropPhysRow(phys);
        d.state = DataSetState::Browse;
        d.editPhys = -1;
        d.rebuildOrder(d.insertReturnPhys);
        throw;
    }
    d.calcEdit();
    // Defaults from OnNewRecord do not count as input: leaving an untouched new record cancels it.
    // Values set in AfterInsert come later and do count, so such a record is posted.
    d.modified = false;
    d.notifyState();
    d.notify(2);
    {
        Defaults defaults(d.newRecordDefaults);
        fire(q.AfterInsert, q);
    }
    fire(q.AfterScroll, q);
}

void Query::Insert()
{
    d->beginInsert(false);
}

void Query::Append()
{
    d->beginInsert(true);
}

// An error in the checks, in a handler before them or in the update leaves the record in edit mode
// with its buffer, since the row is written only after all of these.
void Query::Post()
{
    if (!d->editing())
        return;
    d->updateRecord();
    // Runs before the checks, so a handler can still fill in required fields.
    fire(BeforePost, *this);
    d->checkRequired();
    d->checkRanges();
    const int phys = d->editPhys;
    const bool inserting = d->state == DataSetState::Insert;
    if (CachedUpdates) {
        if (inserting) {
            // An inserted record has no old values to save, hence the -1.
            d->changes.insert(phys, {db::UpdateStatus::Inserted, -1, d->seq++});
        } else if (!d->changes.contains(phys)) {
            const int old = int(d->oldCells.size());
            d->oldCells.append(QVector<QVariant>(d->cells.cbegin() + phys * d->width,
                                                 d->cells.cbegin() + (phys + 1) * d->width));
            d->changes.insert(phys, {db::UpdateStatus::Modified, old, d->seq++});
        }
    } else if (UpdateObject) {
        d->applyRow(inserting ? UpdateKind::Insert : UpdateKind::Modify, d->edit.constData(),
                    inserting ? nullptr : d->cells.constData() + phys * d->width);
    }
    // The update above needed the old cells, so they are overwritten only now. The row is not
    // tested against the filter again; it stays visible until the order is next rebuilt.
    d->writeEditToRow(phys);
    d->state = DataSetState::Browse;
    d->editPhys = -1;
    d->modified = false;
    d->notifyState();
    d->notify(1);
    fire(AfterPost, *this);
}

void Query::Cancel()
{
    if (!d->editing())
        return;
    fire(BeforeCancel, *this);
    const bool inserting = d->state == DataSetState::Insert;
    const int phys = d->editPhys;
    d->state = DataSetState::Browse;
    d->editPhys = -1;
    d->modified = false;
    d->recordLoaded();
    if (inserting) {
        // Taken out of the order first, as above. The row is the last physical one, so its storage
        // is simply cut off.
        d->order.removeAll(phys);
        d->dropPhysRow(phys);
        const int back = d->insertReturnPhys >= 0 ? int(d->order.indexOf(d->insertReturnPhys)) : -1;
        // Without a record to return to the cursor stays within what is left, which gives -1 for
        // an empty set.
        d->cur = back >= 0 ? back : std::min(d->cur, int(d->order.size()) - 1);
        d->bof = d->cur <= 0;
        d->eof = d->order.isEmpty();
    }
    d->notifyState();
    d->notify(inserting ? 2 : 1);
    fire(AfterCancel, *this);
}

void Query::Delete()
{
    d->checkActive();
    d->fetchAll();
    // A record that was not posted yet is discarded by cancelling; none of the delete events fire.
    if (d->state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (d->order.isEmpty())
        throw DatabaseError(
            failure(objectName(), QStringLiteral("operação não permitida num conjunto de dados vazio.")));
    CheckBrowseMode();
    d->checkCanModify();
    fire(BeforeDelete, *this);
    fire(BeforeScroll, *this);
    const int phys = d->currentPhys();
    if (CachedUpdates) {
        auto change = d->changes.find(phys);
        if (change == d->changes.end()) {
            d->changes.insert(phys, {db::UpdateStatus::Deleted, -1, d->seq++});
        } else if (change->status == db::UpdateStatus::Inserted) {
            // The database does not know this record, so the insertion and the deletion cancel out
            // and nothing is left to apply.
            d->changes.erase(change);
            d->setDead(phys);
        } else {
            // The offset of the saved old values is kept, while the new sequence number places the
            // deletion after the changes made so far.
            change->status = db::UpdateStatus::Deleted;
            change->seq = d->seq++;
        }
    } else {
        if (UpdateObject) {
            const QVariant* row = d->cells.constData() + phys * d->width;
            // The row serves as both new and old values, so Value answers during the deletion too.
            d->applyRow(UpdateKind::Delete, row, row);
        }
        d->setDead(phys);
    }
    d->order.removeAt(d->cur);
    // The cursor position now holds the following record. After deleting the last of 5 it moves
    // from 4 to 3, and after the only one to -1.
    if (d->cur >= d->order.size())
        d->cur = int(d->order.size()) - 1;
    d->bof = d->cur <= 0;
    d->eof = d->order.isEmpty();
    d->notify(2);
    fire(AfterDelete, *this);
    fire(AfterScroll, *this);
}

// Called before leaving a record: a changed one is posted, an unchanged one cancelled. An
// exception from Post goes through, so the caller's move does not take place.
void Query::CheckBrowseMode()
{
    if (!d->editing())
        return;
    // Text still being typed may be the only change, so it is handed over before modified is
    // tested.
    d->updateRecord();
    if (d->modified)
        Post();
    else
        Cancel();
}

// --- filter ----------------------------------------------------------------------------------------

QString Query::Filter() const
{
    return d->filterText;
}

void Query::SetFilter(const QString& filter)
{
    if (d->active)
        d->fetchAll();
    // Parsed before the text is stored, so an expression that throws leaves the former filter and
    // its text in place.
    d->filter = FilterExpression::Parse(filter);
    d->filterText = filter;
    // While filtering is off the expression is only kept, and SetFiltered applies it later.
    // Otherwise all rows are judged anew and the cursor goes to the first visible one.
    if (d->active && d->filtered) {
        CheckBrowseMode();
        d->rebuildOrder(-1);
        First();
        d->notify(2);
    }
}

bool Query::Filtered() const
{
    return d->filtered;
}

void Query::SetFiltered(bool filtered)
{
    // Setting the same value again neither posts an edit nor moves the cursor.
    if (d->filtered == filtered)
        return;
    if (d->active)
        d->fetchAll();
    d->filtered = filtered;
    if (d->active) {
        CheckBrowseMode();
        d->rebuildOrder(-1);
        First();
        d->notify(2);
    }
}

// --- master-detail -----------------------------------------------------------------------------

void Query::SetDataSource(DataSource* master)
{
    if (d->master == master)
        return;
    if (d->master)
        d->master->RemoveDetail(this);
    // Linking does not read anything; the master's values are taken at the next Open.
    d->master = master;
    if (master)
        master->AddDetail(this);
}

// Reopens the detail when the master shows other key values. It does nothing while closed, so a
// detail must have been opened once to follow its master.
void Query::RefreshFromMaster(bool masterReopened)
{
    if (d->refreshingFromMaster || !d->active || !d->master || !d->master->DataSet() ||
        !d->master->DataSet()->Active())
        return;
    if (!masterReopened) {
        const Query* m = d->master->DataSet();
        bool same = true;
        for (const auto& p : d->params) {
            if (const Field* f = m->FindField(p->Name())) {
                const QVariant now = f->Value();
                // Null equals only null here. If the master moves between two records with the
                // same key value, the detail keeps its rows and its position.
                same = same && (IsNullValue(now) ? p->IsNull() : !p->IsNull() && now == p->Value());
            }
        }
        if (same)
            return;
    }
    d->refreshingFromMaster = true;
    // Closing and opening would make the controls redraw twice; muted, they get one notification
    // at the end.
    DisableControls();
    try {
        Close();
        Open();
    } catch (...) {
        EnableControls();
        d->refreshingFromMaster = false;
        throw;
    }
    // The pending notification goes out while the flag is still set, so a listener that leads back
    // here does not start a second reopening.
    EnableControls();
    d->refreshingFromMaster = false;
}

DataSource* Query::MasterSource() const
{
    return d->master;
}

} // namespace db
