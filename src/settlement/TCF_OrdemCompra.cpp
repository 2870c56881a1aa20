/*
 * Builds the controls of a purchase order list in the constructor and ties just the grid to data,
 * through DS_MainTable; the company combo and the four totals get no source here. Placement is by
 * alignment: panels and toolbar take the edges and the grid fills what remains. The buttons have
 * no click handlers here, so a user of this layout has to supply the sources, the handlers and the
 * rules that enable them.
 */
#include "settlement/TCF_OrdemCompra.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

TCF_OrdemCompra::TCF_OrdemCompra(QWidget* owner) : TF_EntryGrid5(owner)
{
    SetCaption(QStringLiteral("Ordens de Compra de Gado"));
    resize(1000, 600);
    B_Localiza->SetVisible(false);
    B_Pesquisa_Principal->SetVisible(true);

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel1->resize(width(), 32);
    Panel1->SetAlign(ui::Align::alTop);
    Label1 = new ui::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Empresa"));
    Label1->SetBounds(8, 8, 60, 16);
    DBLookupComboBox1 = new ui::LookupComboBox(Panel1, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(70, 4, 360, 22);

    ToolBar2 = new ui::ToolBar(this, QStringLiteral("ToolBar2"));
    ToolBar2->resize(width(), 30);
    ToolBar2->SetAlign(ui::Align::alBottom);
    // The ampersands give the keys F, C, A and P; they have to stay distinct within this bar.
    auto estado = [this](const char* nome, const char* caption) {
        auto* b = new ui::SpeedButton(ToolBar2, QString::fromLatin1(nome), QString::fromUtf8(caption));
        b->SetFlat(true);
        b->SetEnabled(false);
        return b;
    };
    SpeedButton1 = estado("SpeedButton1", "&Fechar");
    SpeedButton2 = estado("SpeedButton2", "&Cancelar");
    SpeedButton3 = estado("SpeedButton3", "C&alcular");
    SpeedButton4 = estado("SpeedButton4", "A&provar");

    Panel2 = new ui::Panel(this, QStringLiteral("Panel2"));
    Panel2->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel2->resize(width(), 44);
    Panel2->SetAlign(ui::Align::alBottom);
    Panel3 = new ui::Panel(Panel2, QStringLiteral("Panel3"));
    Panel3->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel3->resize(800, 44);
    Panel3->SetAlign(ui::Align::alRight);
    DBText1 = Total(Label2, "Label2", QStringLiteral("Total Ordem de Compra"), "DBText1", 0);
    DBText2 = Total(Label3, "Label3", QStringLiteral("Bois"), "DBText2", 1);
    DBText3 = Total(Label4, "Label4", QStringLiteral("Vacas"), "DBText3", 2);
    DBText4 = Total(Label5, "Label5", QStringLiteral("Valor Total"), "DBText4", 3);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MainTable);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
}

// One call yields two controls: the value is returned and the label comes back through rotulo.
// Panel3 must exist before the first call, since both are created inside it.
ui::DBText* TCF_OrdemCompra::Total(ui::Label*& rotulo, const char* nomeRotulo, const QString& texto,
                                   const char* nomeValor, int coluna)
{
    // Columns are 156 apart and 150 wide, so 6 pixels separate them. Column 0 starts at 8; column
    // 3 starts at 476 and ends at 626, within the 800 of Panel3.
    const int left = 8 + coluna * 156;
    rotulo = new ui::Label(Panel3, QString::fromLatin1(nomeRotulo), texto);
    rotulo->SetBounds(left, 4, 150, 16);
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* valor = new ui::DBText(Panel3, QString::fromLatin1(nomeValor));
    valor->SetBounds(left, 20, 150, 18);
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = valor->font();
    f.setBold(true);
    valor->setFont(f);
    QPalette p = valor->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    valor->setPalette(p);
    return valor;
}
