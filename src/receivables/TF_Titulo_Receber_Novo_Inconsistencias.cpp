// The list's side of the slip inconsistencies: storing and removing a title's messages, and the
// "Gerado" cell's button that shows them.
#include "receivables/TF_Titulo_Receber_Novo.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Form.h"
#include "receivables/TF_Titulo_Receber_Inconsistencias.h"

// Adds one row per call, with its own key from the sequence, so repeated messages for a title pile
// up until ExcluiInconsistencias removes them. The message travels as a parameter, so quotes in it
// cannot break the statement.
void TF_Titulo_Receber_Novo::InsereInconsistencia(const QVariant& sequencial_titulo_receber,
                                                  const QString& msg)
{
    db::Query q;
    q.DatabaseName = QStringLiteral("Data_Base");
    q.SQL = QStringLiteral(
        " insert into tarvo_fin.titulo_receb_inconsistencia "
        "(id_titulo_receb_inconsistencia, sequencial_titulo_receber, mensagem) "
        "values (tarvo_fin.sq_titulo_receb_inconsistencia.nextval, :sequencial_titulo_receber, :mensagem)");
    q.ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = sequencial_titulo_receber;
    q.ParamByName(QStringLiteral("mensagem"))->Value = msg;
    q.ExecSQL();
}

// Removes the title's messages in one statement, however many there are. A title without messages
// is no error, and a null sequencial_titulo_receber matches no row, since SQL equality with null
// is never true.
void TF_Titulo_Receber_Novo::ExcluiInconsistencias(const QVariant& sequencial_titulo_receber)
{
    db::Query q;
    q.DatabaseName = QStringLiteral("Data_Base");
    q.SQL = QStringLiteral(" delete from tarvo_fin.titulo_receb_inconsistencia "
                           "where sequencial_titulo_receber = :sequencial_titulo_receber");
    q.ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = sequencial_titulo_receber;
    q.ExecSQL();
}

// Answers whether the row earns a button: GERADO must read "Não" and the count must be above zero.
// "Não" with 3 gives true, "Não" with 0 or "Sim" with 3 gives false. A count that is empty or no
// whole number counts as zero.
bool TF_Titulo_Receber_Novo::view_TituloReceberGeradoGetProperties(const ui::GridRow& row)
{
    if (ui::Column* gerado = view_TituloReceber->ColumnByField(QStringLiteral("GERADO")))
        gerado->SetTitle(QStringLiteral("Gerado"));
    bool numero = false;
    int quantidade = row.Value(QStringLiteral("QTDE_INCONSISTENCIAS")).toString().toInt(&numero);
    if (!numero)
        quantidade = 0;
    return row.Text(QStringLiteral("GERADO")) == QStringLiteral("Não") && quantidade > 0;
}

void TF_Titulo_Receber_Novo::LigaBotaoGerado()
{
    // The grid draws a cell button in the current row only: the column carries it while that row
    // asks for it.
    auto segue = [this] {
        ui::Column* gerado = view_TituloReceber->ColumnByField(QStringLiteral("GERADO"));
        db::Query* q = Q_Titulo_Receber;
        // The order of the tests matters: a GridRow is built from the current row only once the
        // query is known to be open and to have rows.
        gerado->Button = q->Active() && !q->IsEmpty() &&
                         view_TituloReceberGeradoGetProperties(ui::GridRow(q, q->CurrentRow()));
        view_TituloReceber->viewport()->update();
    };
    connect(DS_Titulo_Receber, &db::DataSource::ActiveChanged, this, segue);
    connect(DS_Titulo_Receber, &db::DataSource::RowsChanged, this, segue);
    connect(DS_Titulo_Receber, &db::DataSource::RecordChanged, this, segue);
    // The grid has one click handler for its button columns, so the field name decides; clicks
    // from other columns are ignored.
    view_TituloReceber->OnButtonClick = [this](ui::Column& column) {
        if (column.FieldName == QLatin1String("GERADO"))
            cxEditRepository1ButtonItem1PropertiesButtonClick();
    };
}

void TF_Titulo_Receber_Novo::cxEditRepository1ButtonItem1PropertiesButtonClick()
{
    // Owned by the list and released however the showing ends.
    auto* janela = ui::CreateForm<TF_Titulo_Receber_Inconsistencias>(this);
    try {
        janela->ShowModal();
    } catch (...) {
        // Freed here as well, before the exception goes on to the caller; otherwise each failed
        // showing would leave a window hanging on the list until the list itself goes.
        janela->Free();
        throw;
    }
    janela->Free();
}
