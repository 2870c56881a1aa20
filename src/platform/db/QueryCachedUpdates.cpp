// Cached updates of a query: applying, committing and cancelling the rows edited in memory,
// and the data sources linked to it.
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/QueryPrivate.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/Values.h"

#include <algorithm>

namespace db {

using platform::DatabaseError;

// --- cached updates ----------------------------------------------------------------------------

bool Query::UpdatesPending() const
{
    // A record still being edited counts only with CachedUpdates on; changes already posted to the
    // cache count whatever that flag says now.
    return !d->changes.isEmpty() || (CachedUpdates && Modified());
}

void Query::ApplyUpdates()
{
    if (!d->active)
        return;
    // Posts the open record first, so an edit in progress joins the cache before the empty check
    // below.
    CheckBrowseMode();
    if (d->changes.isEmpty())
        return;
    if (!UpdateObject)
        throw DatabaseError(
            failure(objectName(), QStringLiteral("sem objeto de atualização para gravar as alterações.")));
    // A hash has no order, so the rows are sorted by seq to run the statements in the sequence the
    // changes carry.
    QVector<int> rows = d->changes.keys().toVector();
    std::sort(rows.begin(), rows.end(),
              [this](int a, int b) { return d->changes.value(a).seq < d->changes.value(b).seq; });
    Session& session = Database::Get(DatabaseName).session();
    // A transaction the caller already opened is left for the caller to commit or roll back; only
    // one started here is ended here.
    const bool own = !session.InTransaction();
    if (own)
        session.StartTransaction();
    try {
        for (int phys : rows) {
            const Impl::Change change = d->changes.value(phys);
            // Row phys starts at phys * width: with 5 columns, row 3 is cells 15 to 19. An old
            // offset of -1 means the row still holds its original values, so old and current are
            // then the same cells.
            const QVariant* current = d->cells.constData() + phys * d->width;
            const QVariant* old = change.old >= 0 ? d->oldCells.constData() + change.old : current;
            switch (change.status) {
            case db::UpdateStatus::Inserted:
                d->applyRow(UpdateKind::Insert, current, nullptr);
                break;
            case db::UpdateStatus::Modified:
                d->applyRow(UpdateKind::Modify, current, old);
                break;
            case db::UpdateStatus::Deleted:
                // The original values serve as both sets, so a row edited before it was deleted is
                // still matched by what it held before the edit.
                d->applyRow(UpdateKind::Delete, old, old);
                break;
            case db::UpdateStatus::Unmodified:
                break;
            }
        }
    } catch (...) {
        if (own && session.InTransaction())
            session.Rollback();
        throw;
    }
    if (own)
        session.Commit();
}

// Runs no statement and does not check that ApplyUpdates ran: called first, it forgets the changes
// unwritten. Deleted rows are marked dead before the cache is cleared, because their entry there
// is what tells them apart.
void Query::CommitUpdates()
{
    for (auto it = d->changes.cbegin(); it != d->changes.cend(); ++it)
        if (it->status == db::UpdateStatus::Deleted)
            d->setDead(it.key());
    const bool had = !d->changes.isEmpty();
    d->changes.clear();
    d->oldCells.clear();
    if (had)
        d->notify(2);
}

void Query::CancelUpdates()
{
    if (!d->active)
        return;
    Cancel();
    if (d->changes.isEmpty())
        return;
    // Kept as a physical row, since positions in order shift once inserted rows go and deleted
    // ones return.
    const int keep = d->currentPhys();
    for (auto it = d->changes.cbegin(); it != d->changes.cend(); ++it) {
        const int phys = it.key();
        if (it->status == db::UpdateStatus::Inserted) {
            d->setDead(phys);
            continue;
        }
        // Puts the saved cells back over the row; with -1 the cells were never changed and there
        // is nothing to copy.
        if (it->old >= 0)
            std::copy(d->oldCells.cbegin() + it->old, d->oldCells.cbegin() + it->old + d->width,
                      d->cells.begin() + phys * d->width);
        if (d->hasCalc())
            d->calcRow(phys);
    }
    d->changes.clear();
    d->oldCells.clear();
    d->recordLoaded();
    d->rebuildOrder(keep);
    d->notify(2);
}

void Query::RevertRecord()
{
    if (!d->active)
        return;
    Cancel();
    const int phys = d->currentPhys();
    const auto change = d->changes.constFind(phys);
    if (phys < 0 || change == d->changes.constEnd())
        return;
    if (change->status == db::UpdateStatus::Inserted) {
        d->setDead(phys);
    } else if (change->old >= 0) {
        std::copy(d->oldCells.cbegin() + change->old, d->oldCells.cbegin() + change->old + d->width,
                  d->cells.begin() + phys * d->width);
        if (d->hasCalc())
            d->calcRow(phys);
    }
    // Only the entry goes; the row's slot in oldCells stays until the whole cache is cleared,
    // since other entries hold offsets into that buffer.
    d->changes.remove(phys);
    d->recordLoaded();
    d->rebuildOrder(phys);
    d->notify(2);
}

bool Query::RefreshRecord(const Query& stored)
{
    d->checkActive();
    const int phys = d->editing() ? d->editPhys : d->currentPhys();
    if (phys < 0 || !stored.Active() || stored.IsEmpty())
        return false;
    const auto change = d->changes.find(phys);
    QVariant* old =
        change != d->changes.end() && change->old >= 0 ? d->oldCells.data() + change->old : nullptr;
    for (int i = 0; i < stored.FieldCount(); ++i) {
        const Field* origem = stored.Fields(i);
        Field* campo = origem->Kind() == FieldKind::Data ? FindField(origem->FieldName()) : nullptr;
        if (!campo || campo->m_kind != FieldKind::Data || campo->m_column < 0)
            continue;
        // Coerced to this field's type, as the same name may have another type in the other query.
        const QVariant valor = CoerceValue(campo->m_type, origem->Value());
        d->cells[phys * d->width + campo->m_column] = valor;
        // The edit buffer is a separate copy of the record; left alone, it would bring the earlier
        // value back on post.
        if (d->editing())
            d->edit[campo->m_column] = valor;
        // With old 'A', cached 'B' and stored 'B', both sides become 'B', and if every other
        // column matches too the change is dropped below.
        if (old)
            old[campo->m_column] = valor;
        campo->m_modified = false;
    }
    // A change the stored values undo has nothing left to write.
    if (old && change->status == db::UpdateStatus::Modified &&
        std::equal(old, old + d->width, d->cells.cbegin() + phys * d->width))
        d->changes.erase(change);
    d->anyFieldModified =
        std::any_of(d->fields.cbegin(), d->fields.cend(), [](const auto& f) { return f->m_modified; });
    // Fields keep their mark after a post until the record is left; a refresh never makes a
    // record edited again after it was posted a change of its own.
    d->modified = d->editing() && d->modified && d->anyFieldModified;
    if (d->editing())
        d->calcEdit();
    else if (d->hasCalc())
        d->calcRow(phys);
    d->notify(1);
    return true;
}

db::UpdateStatus Query::UpdateStatus() const
{
    if (d->state == DataSetState::Insert)
        return db::UpdateStatus::Inserted;
    // With no current record the lookup uses -1, finds no entry and gives Unmodified.
    const auto change = d->changes.constFind(d->currentPhys());
    return change == d->changes.constEnd() ? db::UpdateStatus::Unmodified : change->status;
}

// --- linked sources ----------------------------------------------------------------------------

void Query::AttachSource(DataSource* source)
{
    // Keeps a source listed once, however often it is attached.
    if (!d->sources.contains(source))
        d->sources.append(source);
}

void Query::DetachSource(DataSource* source)
{
    d->sources.removeAll(source);
}

} // namespace db
