/*
 * Builds the bank detail window in two parts: the bank's own fields at the top, and below them a
 * tabbed area with the slip layout rows and the model buttons. The top fields read and write
 * through banco::RegistroBanco(), while the grid uses DS_Config_Boleto, a second source owned by
 * this form. The file-local helpers create and place the repeated controls, so the constructor
 * reads as a list of positions.
 */
#include "bank_slips/TCF_BancoDetalhe.h"

#include "bank_slips/ApoioBanco.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

namespace {

ui::Label* Rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y)
{
    auto* l = new ui::Label(pai, QLatin1String(nome), texto);
    l->SetBounds(x, y, 160, 16);
    return l;
}

// Binds the edit to the bank record. It suits only columns of that record; the layout rows live in
// DS_Config_Boleto and need a control built on that source.
ui::DBEdit* Campo(QWidget* pai, const char* nome, const char* campo, int x, int y, int largura)
{
    auto* e = new ui::DBEdit(pai, QLatin1String(nome), banco::RegistroBanco(), QLatin1String(campo));
    e->SetBounds(x, y, largura, 22);
    return e;
}

ui::SpeedButton* Botao(QWidget* pai, const char* nome, const QString& texto, int x, int y, int largura)
{
    // The text is passed twice, as the caption and in the place where the "..." button of this
    // form receives its longer description.
    auto* b = new ui::SpeedButton(pai, QLatin1String(nome), texto, texto);
    b->SetBounds(x, y, largura, 26);
    return b;
}

} // namespace

TCF_BancoDetalhe::TCF_BancoDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    SetCaption(QStringLiteral("Banco Detalhe"));
    resize(880, 500);
    // Created before the grid, whose constructor takes the pointer. The layout row editor also
    // binds its fields to this source, so it must outlive that editor.
    DS_Config_Boleto = new db::DataSource(this);
    DS_Config_Boleto->setObjectName(QStringLiteral("DS_Config_Boleto"));
    // Registers the source with the form as a component, in addition to the Qt ownership set by
    // the constructor.
    AddComponent(DS_Config_Boleto, ui::ComponentKind::DataSource);

    Label1 = Rotulo(this, "Label1", QStringLiteral("Banco"), 12, 54);
    DBEdit1 = Campo(this, "DBEdit1", "CODIGO_BANCO", 12, 71, 70);
    Label2 = Rotulo(this, "Label2", QStringLiteral("Nome"), 94, 54);
    DBEdit2 = Campo(this, "DBEdit2", "NOME", 94, 71, 380);
    DBEdit2->SetCharCase(ui::CharCase::ecUpperCase);
    Label3 = Rotulo(this, "Label3", QStringLiteral("Página Web"), 12, 98);
    DBEdit3 = Campo(this, "DBEdit3", "HOME_PAGE", 12, 115, 462);
    Label4 = Rotulo(this, "Label4", QStringLiteral("Conta Corrente Default"), 12, 142);
    DBEdit4 = Campo(this, "DBEdit4", "NUMERO_CONTA", 12, 159, 120);
    b_conta = new ui::SpeedButton(this, QStringLiteral("b_conta"), QStringLiteral("..."),
                                  QStringLiteral("Pesquisa Número das Contas"));
    b_conta->SetBounds(134, 159, 23, 22);
    DBText1 = new ui::DBText(this, QStringLiteral("DBText1"), banco::RegistroBanco(),
                             QStringLiteral("NOME_CONTA_CORRENTE"));
    DBText1->SetBounds(164, 162, 320, 16);
    // The font is copied, changed and set back, because altering the copy alone would leave the
    // control as it was.
    QFont negrito = DBText1->font();
    negrito.setBold(true);
    DBText1->setFont(negrito);

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetBounds(8, 192, 864, 300);
    TabSheet1 =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Pagamento Eletrônico"));
    DBGrid1 = new ui::DbGrid(TabSheet1, QStringLiteral("DBGrid1"), DS_Config_Boleto);
    // The grid ends at 6 + 650 = 656 and the button column starts at 662; with a width of 190 the
    // buttons end at 852, inside the 864 of the page control.
    DBGrid1->SetBounds(6, 6, 650, 258);
    DBGrid1->SetReadOnly(true);
    DBGrid1->AddColumn(QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 44);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 140);
    DBGrid1->AddColumn(QStringLiteral("NOME_CAMPO"), QStringLiteral("Campo"), 206);
    DBGrid1->AddColumn(QStringLiteral("POSICAO"), QStringLiteral("Posição"), 54);
    DBGrid1->AddColumn(QStringLiteral("TAMANHO"), QStringLiteral("Tamanho"), 62);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), 100);
    // PopupMenu2 is inherited, so it must already have been created by the base constructor.
    DBGrid1->SetPopupMenu(PopupMenu2);
    SpeedButton1 =
        Botao(TabSheet1, "SpeedButton1", QStringLiteral("Adiciona Pagamento Eletrônico"), 662, 6, 190);
    SpeedButton2 =
        Botao(TabSheet1, "SpeedButton2", QStringLiteral("Modifica Pagamento Eletrônico"), 662, 38, 190);
    SpeedButton3 =
        Botao(TabSheet1, "SpeedButton3", QStringLiteral("Exclui Pagamento Eletrônico"), 662, 70, 190);
    SpeedButton4 = Botao(TabSheet1, "SpeedButton4", QStringLiteral("Cópia"), 662, 102, 190);
    TabSheet2 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Modelos"));
    // The ampersand marks the shortcut letter: h here and B on the next button.
    B_Cheque = Botao(TabSheet2, "B_Cheque", QStringLiteral("C&heque"), 16, 16, 120);
    B_Boleto = Botao(TabSheet2, "B_Boleto", QStringLiteral("&Boleto"), 148, 16, 120);
    FirstTabField = DBEdit1;
}
