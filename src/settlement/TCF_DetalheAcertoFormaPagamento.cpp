/*
 * Builds the entry fields for one payment line over two data sources: one for the line being
 * edited, left without a dataset here, and one for the list of title species, whose query is
 * created without SQL. Whoever uses the dialog has to attach the lines and fill in and open the
 * list query before the controls have anything to show.
 */
#include "settlement/TCF_DetalheAcertoFormaPagamento.h"

#include "settlement/ControlesDialogo.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

using namespace controles_dialogo;

namespace {

// The small "..." button beside a code box. It starts 2 pixels after the box, since 12 + 70 = 82
// and x is 84.
ui::SpeedButton* pesquisa(QWidget* pai, const char* nome, int x, int y)
{
    auto* b = new ui::SpeedButton(pai, QLatin1String(nome), QStringLiteral("..."),
                                  QStringLiteral("Pesquisa Forma Pagamento"));
    b->SetBounds(x, y, 23, 22);
    return b;
}

} // namespace

TCF_DetalheAcertoFormaPagamento::TCF_DetalheAcertoFormaPagamento(QWidget* owner) : TF_DetailGrid5(owner)
{
    resize(470, 244);
    DS_FormaPagamento = new db::DataSource(this);
    DS_FormaPagamento->setObjectName(QStringLiteral("DS_FormaPagamento"));
    Q_EspecieTitulo = new db::Query(this);
    Q_EspecieTitulo->setObjectName(QStringLiteral("Q_EspecieTitulo"));
    AddComponent(Q_EspecieTitulo, ui::ComponentKind::Query);
    DS_EspecieTitulo = new db::DataSource(this);
    DS_EspecieTitulo->setObjectName(QStringLiteral("DS_EspecieTitulo"));
    // The list is joined to its source now, so the combo fills as soon as the query gets its SQL
    // and is opened.
    DS_EspecieTitulo->SetDataSet(Q_EspecieTitulo);

    const QString forma = QStringLiteral("CODIGO_FORMA_PAGAMENTO");
    Label1 = rotulo(this, "Label1", QStringLiteral("Forma Pagamento"), 12, 52);
    DBEdit1 = campo(this, "DBEdit1", DS_FormaPagamento, forma, 12, 68, 70);
    SpeedButton12 = pesquisa(this, "SpeedButton12", 84, 67);
    // Shows the column named Forma Pagamento, so the attached dataset must supply that alias next
    // to the code; the same goes for Empenho below.
    DBText1 = descricao(this, "DBText1", DS_FormaPagamento, QStringLiteral("Forma Pagamento"), 114, 71);

    Label2 = rotulo(this, "Label2", QStringLiteral("Vencimento"), 12, 96);
    DezoveDBDateTimeEdit1 =
        new ui::DBDateEdit(this, QStringLiteral("DezoveDBDateTimeEdit1"), DS_FormaPagamento, QStringLiteral("DATA"));
    DezoveDBDateTimeEdit1->SetBounds(12, 112, 100, 21);
    Label3 = rotulo(this, "Label3", QStringLiteral("Espécie Título"), 124, 96);
    DBLookupComboBox1 = new ui::DBLookupComboBox(this, QStringLiteral("DBLookupComboBox1"));
    // Key and display column come from the species list. No field of the payment line is bound
    // here, unlike the neighbouring controls.
    DBLookupComboBox1->SetListSource(DS_EspecieTitulo);
    DBLookupComboBox1->SetKeyField(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"));
    DBLookupComboBox1->SetListField(QStringLiteral("CODIGO_ESPECIE"));
    DBLookupComboBox1->SetBounds(124, 112, 120, 21);

    Label4 = rotulo(this, "Label4", QStringLiteral("Porcentagem"), 12, 140);
    DBEdit3 = campo(this, "DBEdit3", DS_FormaPagamento, QStringLiteral("PERCENTAGEM"), 12, 156, 80);
    Label7 = rotulo(this, "Label7", QStringLiteral("%"), 96, 159);
    Label5 = rotulo(this, "Label5", QStringLiteral("Valor"), 124, 140);
    DBEdit4 = campo(this, "DBEdit4", DS_FormaPagamento, QStringLiteral("VALOR"), 124, 156, 120);

    // Given a fixed width and right alignment because its caption can be replaced by a longer one.
    Label6 = new ui::Label(this, QStringLiteral("Label6"), QStringLiteral("Empenho"));
    Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label6->SetBounds(12, 184, 70, 15);
    DBEdit2 = campo(this, "DBEdit2", DS_FormaPagamento, QStringLiteral("CODIGO_EMPENHO"), 12, 200, 70);
    SpeedButton1 = pesquisa(this, "SpeedButton1", 84, 199);
    DBText2 = descricao(this, "DBText2", DS_FormaPagamento, QStringLiteral("Empenho"), 114, 203);

    // Can be set once DBEdit1 exists; it names the payment form code as the first field.
    FirstTabField = DBEdit1;
}
