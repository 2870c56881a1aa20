/*
 * Keeps a planner in step with the purchase-order dataset in both directions. Dataset signals
 * arrive through m_source: opening or rereading rebuilds the whole item list, while a change of
 * record or field updates one item. In the other direction, selecting an item moves the dataset's
 * cursor, and dropping it on another day writes the new date through MoveOrdem or the callback
 * that replaces it. m_syncing is raised while the code itself changes items or selection, so that
 * those changes do not come back as user selections.
 */
#include "purchase_orders/CalendarioOrdemCompra.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QDateTime>
#include <cmath>

namespace {

const QString FieldNumero = QStringLiteral("Número Ordem Compra");
const QString FieldDataAbate = QStringLiteral("Data Abate");
const QString FieldResource = QStringLiteral("CAMPO_RESOURCE");
const QString FieldTexto = QStringLiteral("NUMERO_DESCRICAO_OC");
const QString FieldSituacao = QStringLiteral("Situação");
const QString FieldEscala = QStringLiteral("SITUACAO_ESCALA_OC");

// Keys compare as whole numbers, whatever numeric type the driver returned.
QVariant chave(const QVariant& value)
{
    // Null stays null instead of turning into order 0. Item keys and the values they are compared
    // with must both pass through here.
    return value.isNull() ? QVariant() : QVariant(qint64(qRound64(value.toDouble())));
}

// Reduces a date value to its day. A count of days is taken from 30/12/1899 and floor drops the
// time: 45292.75 becomes 45292, which is 01/01/2024. Null gives an invalid date, and rows with
// such a date get no item.
QDate dia(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // A date read as the database's count of days.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong)
        return QDate(1899, 12, 30).addDays(qint64(std::floor(value.toDouble())));
    return value.toDateTime().date();
}

// Gives -1 for a column the dataset lacks; itemFromRow then reads that value as null, so the
// calendar still works without it.
int indice(const db::Query& q, const QString& name)
{
    const db::Field* f = q.FindField(name);
    return f ? f->Index() : -1;
}

} // namespace

// The comparison is exact, with no trimming and no change of case.
QColor CorSituacaoOrdemCompra(const QString& situacao)
{
    if (situacao == QLatin1String("PE"))
        return ui::PlannerColor(QStringLiteral("clBlack"));
    if (situacao == QLatin1String("FE"))
        return ui::PlannerColor(QStringLiteral("clRed"));
    if (situacao == QLatin1String("RE"))
        return ui::PlannerColor(QStringLiteral("clGreen"));
    if (situacao == QLatin1String("AP"))
        return ui::PlannerColor(QStringLiteral("clBlue"));
    if (situacao == QLatin1String("AC"))
        return ui::PlannerColor(QStringLiteral("clPurple"));
    if (situacao == QLatin1String("CA"))
        return ui::PlannerColor(QStringLiteral("clFuchsia"));
    return {};
}

QColor CorPrevisaoFechada()
{
    return ui::PlannerColor(QStringLiteral("clBtnFace"));
}

CalendarioOrdemCompra::CalendarioOrdemCompra(QWidget* parent, const QString& name)
    : ui::Planner(parent, name), m_source(new db::DataSource(this))
{
    SetPositions(100);
    SetPositionSize(90);
    DateFormat = QStringLiteral("dd/MM/yyyy");
    HeaderFont = QFont(QStringLiteral("Tahoma"));
    HeaderFont.setBold(true);
    QFont itemFont(QStringLiteral("Tahoma"));
    itemFont.setPixelSize(9);
    DefaultItem.Font = itemFont;
    // Used for items whose own colour is invalid, which itemFromRow leaves so unless the forecast
    // is closed.
    DefaultItem.Color = QColor(0xFF, 0xFF, 0x80);
    DefaultItem.SelectColor = ui::PlannerColor(QStringLiteral("clNavy"));
    DefaultItem.SelectFontColor = ui::PlannerColor(QStringLiteral("clWhite"));
    GridLineColor = ui::PlannerColor(QStringLiteral("clSilver"));
    ItemsMovable = true;
    HintPause = 2500;

    // Opening and rereading can change any row, so they rebuild everything; the record and field
    // signals concern the current row and touch a single item.
    QObject::connect(m_source, &db::DataSource::ActiveChanged, this, [this] { rebuild(); });
    QObject::connect(m_source, &db::DataSource::RowsChanged, this, [this] { rebuild(); });
    QObject::connect(m_source, &db::DataSource::RecordChanged, this, [this] { refreshCurrent(); });
    QObject::connect(m_source, &db::DataSource::FieldChanged, this, [this](db::Field*) { refreshCurrent(); });

    // Choosing an item makes its order the list's current row, as the list's own cursor.
    OnItemSelect = [this](ui::Planner&, int item) {
        // Ignored while the code itself is selecting, and outside Browse, so that a click cannot
        // move the cursor away from a row being edited.
        db::Query* q = DataSet();
        if (m_syncing || !q || !q->Active() || q->State() != db::DataSetState::Browse)
            return;
        q->Locate(FieldNumero, Items().value(item).Key);
    };
    OnItemDblClick = [this](ui::Planner&, int) {
        if (OnAbreOrdem)
            OnAbreOrdem();
        else if (BotaoAltera && BotaoAltera->Enabled())
            BotaoAltera->Click();
    };
    // Only the target column counts. The row of the drop is not used, so dragging an item up or
    // down within its day changes nothing in the order.
    OnItemMove = [this](ui::Planner&, int item, int column, int) {
        const QDate novaData = CellToDate(column);
        db::Query* q = DataSet();
        if (!novaData.isValid() || !q || !q->Active())
            return;
        // The dataset follows the selection only while browsing; a row left in editing by a
        // refused move is the only one that may move again.
        if (chave(q->FieldByName(FieldNumero)->Value) != Items().value(item).Key)
            return;
        if (novaData == Items().value(item).Day)
            return;
        if (OnMoveOrdem)
            OnMoveOrdem(novaData);
        else
            MoveOrdem(novaData);
    };
}

CalendarioOrdemCompra::~CalendarioOrdemCompra()
{
    // Detaches the dataset while this object is still whole; m_source is a child object and is
    // deleted only later, by the QObject base destructor.
    m_source->SetDataSet(nullptr);
}

// For 15/03/2024 the period is 01/03 to 29/03, 29 days, and column 14, counted from 0, is 15/03
// itself. Only the axis changes here; the items follow when the list is reread or Carrega is
// called.
void CalendarioOrdemCompra::SetPeriodo(const QDate& dataBase)
{
    m_dataBase = dataBase;
    SetModeMonth(dataBase.month(), dataBase.year());
    SetPeriod(dataBase.addDays(-DiasAntes), dataBase.addDays(DiasDepois));
    SetLeftCol(DiasAntes);
}

void CalendarioOrdemCompra::SetDataSet(db::Query* mainTable)
{
    m_source->SetDataSet(mainTable);
    // Needed for a null dataset too: the rebuild then leaves the calendar empty.
    rebuild();
}

db::Query* CalendarioOrdemCompra::DataSet() const
{
    return m_source->DataSet();
}

void CalendarioOrdemCompra::Carrega()
{
    rebuild();
}

// Dereferences the dataset, so callers must first check that there is one, as rebuild and
// refreshCurrent do.
CalendarioOrdemCompra::Campos CalendarioOrdemCompra::campos() const
{
    const db::Query& q = *DataSet();
    Campos c;
    c.numero = indice(q, FieldNumero);
    c.abate = indice(q, FieldDataAbate);
    c.resource = indice(q, FieldResource);
    c.texto = indice(q, FieldTexto);
    c.situacao = indice(q, FieldSituacao);
    c.escala = indice(q, FieldEscala);
    // Asked once here, so a rebuild uses one answer for all its rows instead of asking for each.
    c.previsao = UtilizaFechamentoPrevisao && UtilizaFechamentoPrevisao();
    return c;
}

// Must assign every field it handles on each call, because rebuild passes the same item object for
// row after row.
void CalendarioOrdemCompra::itemFromRow(const Campos& c, int row, ui::PlannerItem& item) const
{
    const db::Query& q = *DataSet();
    auto value = [&](int field) { return field < 0 ? QVariant() : q.ValueAt(row, field); };
    item.Key = chave(value(c.numero));
    item.Day = dia(value(c.abate));
    item.Position = value(c.resource).toInt();
    item.Text = value(c.texto).toString();
    item.TextColor = CorSituacaoOrdemCompra(value(c.situacao).toString());
    // Without this reset, the row after one with a closed forecast would inherit its background.
    item.Color = QColor();
    if (c.previsao && value(c.escala).toString() == QLatin1String("F"))
        item.Color = CorPrevisaoFechada();
}

void CalendarioOrdemCompra::rebuild()
{
    QVector<ui::PlannerItem> items;
    db::Query* q = DataSet();
    if (q && q->Active()) {
        const Campos c = campos();
        // Rows are read by number, so the dataset's cursor stays on the user's current order.
        const int rows = q->RecordCount();
        items.reserve(rows);
        ui::PlannerItem item;
        for (int row = 0; row < rows; ++row) {
            itemFromRow(c, row, item);
            if (item.Day.isValid())
                items.append(item);
        }
    }
    // Replacing the items may change the selection, which must not move the dataset. The flag is
    // lowered again before selectCurrent, which raises it for itself.
    m_syncing = true;
    SetItems(std::move(items));
    m_syncing = false;
    selectCurrent();
}

// Updates the current row's item without reading the other rows, and falls back to a full rebuild
// when the dataset is closed or the counts show that rows have gone.
void CalendarioOrdemCompra::refreshCurrent()
{
    db::Query* q = DataSet();
    if (!q || !q->Active())
        return rebuild();
    // Fewer rows than items: some were removed.
    if (q->IsEmpty() || ItemCount() > q->RecordCount())
        return rebuild();
    ui::PlannerItem item;
    itemFromRow(campos(), q->CurrentRow(), item);
    int index = FindItem(item.Key);
    // The row being typed keeps its item while its key is still being filled in.
    if (index < 0 && q->State() != db::DataSetState::Browse)
        index = SelectedItem();
    // An order whose slaughter date was cleared loses its item; once it has a date again it is no
    // longer found by key and is added below.
    if (!item.Day.isValid()) {
        if (index >= 0)
            RemoveItem(index);
        return;
    }
    if (index >= 0)
        SetItem(index, item);
    else
        AddItem(item);
    selectCurrent();
}

// Marks the item of the dataset's current order. m_syncing is a plain flag, not a counter, so
// calling this inside another guarded stretch would lower the flag too early.
void CalendarioOrdemCompra::selectCurrent()
{
    db::Query* q = DataSet();
    if (!q || !q->Active() || q->IsEmpty())
        return;
    const db::Field* numero = q->FindField(FieldNumero);
    if (!numero)
        return;
    m_syncing = true;
    SelectItem(FindItem(chave(numero->Value)));
    m_syncing = false;
}

// Works on the dataset's current row, so the order to move must already be selected there;
// OnItemMove checks that by key before calling.
void CalendarioOrdemCompra::MoveOrdem(const QDate& novaData)
{
    db::Query* q = DataSet();
    if (!q || !q->Active() || q->IsEmpty() || !novaData.isValid())
        return;
    // A row already in editing is not reopened, so its other pending changes are posted together
    // with the new date.
    if (q->State() == db::DataSetState::Browse)
        q->Edit();
    q->FieldByName(FieldDataAbate)->AsDateTime = QDateTime(novaData, QTime(0, 0));
    // Outside the try below: an exception from here leaves the row unreverted, in editing, so the
    // user can correct it or move it again.
    q->Post();
    // Without cached updates there is nothing more to apply after the post.
    if (!q->CachedUpdates)
        return;
    try {
        q->ApplyUpdates();
    } catch (...) {
        // The calendar keeps showing what the database holds.
        q->RevertRecord();
        // Passed on after the revert, so the caller still learns that the move failed.
        throw;
    }
    // Reached only when ApplyUpdates succeeded, so changes that failed are never marked as
    // committed.
    q->CommitUpdates();
}
