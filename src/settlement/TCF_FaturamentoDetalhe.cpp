/*
 * Builds the whole settlement window in code: the constructor creates the controls, places them
 * and hands out start states, and no signal is connected here. The small helpers above it fix the
 * look of labels, read-only fields and buttons, so the constructor is mostly a list of names,
 * captions, field names and positions. Data reaches the header fields through one shared data
 * source, DS_Cabecalho, which has to exist before the first field that is bound to it. Top and
 * bottom bands have fixed heights, and the settlements group takes the height they leave.
 */
#include "settlement/TCF_FaturamentoDetalhe.h"

#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Planner.h"

#include <QKeySequence>
#include <QPalette>
#include <algorithm>

namespace {

// Makes a caption as wide as its text needs, but at least 20 pixels, so an empty caption still
// gives a label with some width. The width is measured once, so a longer text set later needs a
// new width from the caller.
ui::Label* rotulo(QWidget* parent, const char* name, const QString& caption, int x, int y)
{
    auto* l = new ui::Label(parent, QLatin1String(name), caption);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

// Makes a field that only displays: it is bound to the data source and column, refuses typing and
// is skipped by the Tab key. A field the user must fill in cannot come from here without undoing
// both settings.
ui::DBEdit* campo(QWidget* parent, const char* name, db::DataSource* ds, const QString& field, int x, int y, int w)
{
    auto* e = new ui::DBEdit(parent, QLatin1String(name), ds, field);
    e->SetBounds(x, y, w, 21);
    e->SetReadOnly(true);
    e->SetTabStop(false);
    return e;
}

// Makes a lookup button that starts disabled. Callers put it one pixel right of its code field and
// one above: the field at x 96 is 60 wide and ends at 156, so its button goes to x 157, y 19
// beside a field at y 20.
ui::SpeedButton* consulta(QWidget* parent, const char* name, int x, int y)
{
    auto* b = new ui::SpeedButton(parent, QLatin1String(name), QStringLiteral("..."));
    b->SetBounds(x, y, 23, 22);
    b->SetEnabled(false);
    return b;
}

// Makes a button for the side column, with the caption passed a second time as the hint. Changing
// the caption afterwards therefore leaves the full text in the hint.
ui::SpeedButton* lateral(QWidget* parent, const char* name, const QString& caption, int y)
{
    auto* b = new ui::SpeedButton(parent, QLatin1String(name), caption, caption);
    b->SetBounds(4, y, 150, 26);
    return b;
}

// Colours only the text of a label: the palette is copied, one role is replaced and the copy is
// set back, so the other colours stay as the label had them.
ui::Label* legenda(QWidget* parent, const char* name, const QString& caption, const QColor& cor, int x, int y)
{
    ui::Label* l = rotulo(parent, name, caption, x, y);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

} // namespace

// The base constructor runs first and supplies the tool bar, B_Novo, B_Grava, the popup menus and
// their standard entries, which the body then adjusts. The member pointers hold nothing usable
// until their own line has run, so a control must be created before a later one takes it as
// parent.
TCF_FaturamentoDetalhe::TCF_FaturamentoDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    SetCaption(QStringLiteral("Detalhes do Faturamento de Entrada"));
    resize(1100, 700);

    B_Novo->SetVisible(false);
    // The base's save button is reused here as the details button; only its caption and hint
    // change, so the member keeps its name.
    B_Grava->SetCaption(QStringLiteral("&Detalhes"));
    B_Grava->SetHint(QStringLiteral("Detalhes da Ordem de Compra"));
    B_Encerrar = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Encerrar"), QStringLiteral("&Encerrar"),
                                     QStringLiteral("Encerra Acerto"));
    SpeedButton15 = new ui::SpeedButton(ToolBar1, QStringLiteral("SpeedButton15"), QStringLiteral("e&Doc"),
                                        QStringLiteral("Abrir gerenciador eDoc"));
    B_Bonus = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Bonus"), QStringLiteral("&Bônus"),
                                  QStringLiteral("Bônus do Pecuarista"));
    // Having ToolBar1 as parent is not all these buttons get: each is also added to the bar
    // explicitly, in the order they should appear.
    for (ui::SpeedButton* b : {B_Encerrar, SpeedButton15, B_Bonus})
        ToolBar1->AddControl(b);

    // Header.
    DS_Cabecalho = new db::DataSource(this);
    DS_Cabecalho->setObjectName(QStringLiteral("DS_Cabecalho"));
    // With AutoEdit off, typing in a bound control does not by itself switch the dataset into edit
    // mode. No dataset is attached here; the controls know only the source and their column names.
    DS_Cabecalho->AutoEdit = false;
    PanelCabecalho = new ui::Panel(this, QStringLiteral("PanelCabecalho"));
    PanelCabecalho->SetAlign(ui::Align::alTop);
    PanelCabecalho->setFixedHeight(112);
    QWidget* c = PanelCabecalho;
    rotulo(c, "LabelNumero", QStringLiteral("Número"), 8, 4);
    DBEditNumero = campo(c, "DBEditNumero", DS_Cabecalho, QStringLiteral("Número Ordem Compra"), 8, 20, 80);
    rotulo(c, "LabelAssessor", QStringLiteral("Assessor Pecuário"), 96, 4);
    DBEditCodigoAssessor = campo(c, "DBEditCodigoAssessor", DS_Cabecalho, QStringLiteral("Código Assessor"), 96, 20, 60);
    SpeedButtonAssessor = consulta(c, "SpeedButtonAssessor", 157, 19);
    DBEditAssessor = campo(c, "DBEditAssessor", DS_Cabecalho, QStringLiteral("Assessor Pecuário"), 182, 20, 250);
    rotulo(c, "LabelPecuarista", QStringLiteral("Pecuarista"), 440, 4);
    DBEditCodigoPecuarista =
        campo(c, "DBEditCodigoPecuarista", DS_Cabecalho, QStringLiteral("Código Pecuarista"), 440, 20, 60);
    SpeedButtonPecuarista = consulta(c, "SpeedButtonPecuarista", 501, 19);
    DBEditPecuarista = campo(c, "DBEditPecuarista", DS_Cabecalho, QStringLiteral("Pecuarista"), 526, 20, 300);
    rotulo(c, "LabelPropriedade", QStringLiteral("Propriedade Rural"), 8, 46);
    DBEditCodigoPropriedade =
        campo(c, "DBEditCodigoPropriedade", DS_Cabecalho, QStringLiteral("ID_PROPRIEDADE_RURAL"), 8, 62, 60);
    SpeedButtonPropriedade = consulta(c, "SpeedButtonPropriedade", 69, 61);
    DBEditPropriedade =
        campo(c, "DBEditPropriedade", DS_Cabecalho, QStringLiteral("Propriedade Rural"), 94, 62, 250);
    rotulo(c, "LabelCidade", QStringLiteral("Cidade"), 352, 46);
    DBEditCidade = campo(c, "DBEditCidade", DS_Cabecalho, QStringLiteral("Cidade"), 352, 62, 170);
    rotulo(c, "LabelUF", QStringLiteral("UF"), 528, 46);
    DBEditUF = campo(c, "DBEditUF", DS_Cabecalho, QStringLiteral("UF"), 528, 62, 32);
    rotulo(c, "LabelKmAsfalto", QStringLiteral("KM Asfalto"), 566, 46);
    DBEditKmAsfalto = campo(c, "DBEditKmAsfalto", DS_Cabecalho, QStringLiteral("Distância Asfalto"), 566, 62, 80);
    rotulo(c, "LabelKmTerra", QStringLiteral("KM Terra"), 652, 46);
    DBEditKmTerra = campo(c, "DBEditKmTerra", DS_Cabecalho, QStringLiteral("Distância Terra"), 652, 62, 80);
    rotulo(c, "LabelKmTotal", QStringLiteral("KM Total"), 738, 46);
    // The width of 88 lines this field up with the producer's name above it: 738 + 88 and 526 +
    // 300 both end at 826. The date column begins at 850, so widening either field eats into that
    // gap.
    DBEditKmTotal = campo(c, "DBEditKmTotal", DS_Cabecalho, QStringLiteral("Distância Total"), 738, 62, 88);
    rotulo(c, "LabelAbertura", QStringLiteral("Abertura"), 850, 4);
    DBEditAbertura = campo(c, "DBEditAbertura", DS_Cabecalho, QStringLiteral("Data"), 850, 20, 100);
    rotulo(c, "LabelFechamento", QStringLiteral("Fechamento"), 960, 4);
    DBEditFechamento = campo(c, "DBEditFechamento", DS_Cabecalho, QStringLiteral("DATA_FECHAMENTO"), 960, 20, 100);
    rotulo(c, "LabelAbate", QStringLiteral("Abate"), 850, 46);
    DBEditAbate = campo(c, "DBEditAbate", DS_Cabecalho, QStringLiteral("Data Abate"), 850, 62, 100);
    rotulo(c, "LabelComprador", QStringLiteral("Comprador"), 960, 46);
    DBEditComprador = campo(c, "DBEditComprador", DS_Cabecalho, QStringLiteral("Comprador"), 960, 62, 100);

    // Entry data of a new settlement.
    PanelEntrada = new ui::Panel(this, QStringLiteral("PanelEntrada"));
    PanelEntrada->SetAlign(ui::Align::alTop);
    PanelEntrada->setFixedHeight(74);
    QWidget* e = PanelEntrada;
    rotulo(e, "LabelCategoria", QStringLiteral("Categoria Entrada"), 8, 4);
    // The entry controls are built directly and not through campo, because they must accept input.
    // The category is a code, so it shows and takes no decimals.
    edtCategoriaEntrada = new ui::NumericEdit(e, QStringLiteral("edtCategoriaEntrada"));
    edtCategoriaEntrada->DisplayFormat = QStringLiteral("0");
    edtCategoriaEntrada->DecimalPlaces = 0;
    edtCategoriaEntrada->SetBounds(8, 20, 60, 21);
    spbCategoriaEntrada = new ui::SpeedButton(e, QStringLiteral("spbCategoriaEntrada"), QStringLiteral("..."),
                                              QStringLiteral("Consulta Categoria Entrada"));
    spbCategoriaEntrada->SetBounds(69, 19, 23, 22);
    lblDescricaoCategoria = rotulo(e, "lblDescricaoCategoria", QString(), 96, 24);
    // The label starts without text, so rotulo could only give it a minimal width. Fixing it at
    // 200 makes room for a description set later and ends it at 296, before the next column at
    // 300.
    lblDescricaoCategoria->setFixedWidth(200);
    rotulo(e, "LabelPgtoSEFAZ", QStringLiteral("Meio Pagamento SEFAZ"), 300, 4);
    DBLKPgtoSEFAZ = new ui::DBLookupComboBox(e, QStringLiteral("DBLKPgtoSEFAZ"));
    DBLKPgtoSEFAZ->SetBounds(300, 20, 200, 21);
    rotulo(e, "LabelDescricaoMeio", QStringLiteral("Descrição Meio Pagamento"), 506, 4);
    dbeDescricaoMeioPagamento = new ui::DBEdit(e, QStringLiteral("dbeDescricaoMeioPagamento"));
    dbeDescricaoMeioPagamento->SetCharCase(ui::CharCase::ecUpperCase);
    dbeDescricaoMeioPagamento->SetBounds(506, 20, 160, 21);
    rotulo(e, "LabelEmissao", QStringLiteral("Data Emissão"), 672, 4);
    cxDateEdit1 = new ui::DateEdit(e, QStringLiteral("cxDateEdit1"));
    cxDateEdit1->SetBounds(672, 20, 90, 21);
    rotulo(e, "LabelEntrada", QStringLiteral("Data Entrada"), 768, 4);
    cxDateEdit2 = new ui::DateEdit(e, QStringLiteral("cxDateEdit2"));
    cxDateEdit2->SetBounds(768, 20, 90, 21);
    CheckBox1 = new ui::CheckBox(e, QStringLiteral("CheckBox1"), QStringLiteral("NF de Terceiros (NFe, NF Modelo 1, NFPe)"));
    CheckBox1->SetBounds(8, 48, 280, 18);
    rotulo(e, "LabelPrevidencia", QStringLiteral("Previdência"), 300, 50);
    // The exception on this panel: it comes from campo, so it is read-only and shows a column of
    // the header's data source.
    DBEditPrevidencia = campo(e, "DBEditPrevidencia", DS_Cabecalho, QStringLiteral("PREVIDENCIA"), 370, 48, 160);

    // Fiscal documents of the current settlement, at the bottom.
    GroupBoxNotas = new ui::GroupBox(this, QStringLiteral("GroupBoxNotas"), QStringLiteral("Notas Fiscais"));
    GroupBoxNotas->SetAlign(ui::Align::alBottom);
    GroupBoxNotas->setFixedHeight(190);
    auto* legendaNotas = new ui::Panel(GroupBoxNotas, QStringLiteral("PanelLegendaNotas"));
    legendaNotas->SetAlign(ui::Align::alBottom);
    legendaNotas->setFixedHeight(20);
    lblNaoEmitidas = legenda(legendaNotas, "lblNaoEmitidas", QStringLiteral("* Não Emitidas"), Qt::black, 8, 2);
    lblEmitidas = legenda(legendaNotas, "lblEmitidas", QStringLiteral("* Emitidas"), Qt::black, 140, 2);
    lblCanceladas = legenda(legendaNotas, "lblCanceladas", QStringLiteral("* Canceladas"), Qt::black, 272, 2);
    lblDenegadas = legenda(legendaNotas, "lblDenegadas", QStringLiteral("* Denegadas"), Qt::black, 404, 2);
    // Replaces the widths measured from the captions with an equal one. The labels start 132
    // pixels apart, so 128 leaves a gap of 4, and a caption changed later keeps the same room.
    for (ui::Label* l : {lblNaoEmitidas, lblEmitidas, lblCanceladas, lblDenegadas})
        l->setFixedWidth(128);
    DBGridDevolucoes = new ui::DbGrid(GroupBoxNotas, QStringLiteral("DBGridDevolucoes"));
    DBGridDevolucoes->SetAlign(ui::Align::alClient);
    DBGridDevolucoes->SetReadOnly(true);

    // Settlements of the order.
    GroupBoxFaturamentos =
        new ui::GroupBox(this, QStringLiteral("GroupBoxFaturamentos"), QStringLiteral("Faturamentos"));
    // Takes what the fixed bands leave: of 700 pixels at the opening size, 112, 74 and 190 are
    // gone, which leaves 324 before the tool bar is counted. Raising a band's height shrinks this
    // grid.
    GroupBoxFaturamentos->SetAlign(ui::Align::alClient);
    PanelBotoesAcerto = new ui::Panel(GroupBoxFaturamentos, QStringLiteral("PanelBotoesAcerto"));
    PanelBotoesAcerto->SetAlign(ui::Align::alRight);
    PanelBotoesAcerto->setFixedWidth(160);
    QWidget* s = PanelBotoesAcerto;
    SpeedButton4 = lateral(s, "SpeedButton4", QStringLiteral("Novo Acerto"), 4);
    SpeedButton5 = lateral(s, "SpeedButton5", QStringLiteral("Altera Acerto"), 34);
    SpeedButton6 = lateral(s, "SpeedButton6", QStringLiteral("Exclui Acerto"), 64);
    SpeedButton8 = lateral(s, "SpeedButton8", QStringLiteral("Documentos Financeiros"), 100);
    btnEnviaEmailPecuarista =
        lateral(s, "btnEnviaEmailPecuarista", QStringLiteral("Enviar Acerto Pecuarista por e-mail"), 130);
    // The long text would not suit a button of 150 pixels, so only the visible caption is
    // shortened; the hint given by lateral keeps the full wording.
    btnEnviaEmailPecuarista->SetCaption(QStringLiteral("Enviar por e-mail"));
    LabelLegenda = legenda(s, "LabelLegenda", QStringLiteral("Legenda"), Qt::black, 8, 170);
    LabelEncerrados = legenda(s, "LabelEncerrados", QStringLiteral("Encerrados"), QColor(0, 128, 0), 8, 188);
    LabelNaoEncerrados = legenda(s, "LabelNaoEncerrados", QStringLiteral("Não Encerados"), Qt::black, 8, 206);
    LabelCancelados = legenda(s, "LabelCancelados", QStringLiteral("Cancelados"), CorDaTela(QStringLiteral("277905")),
                              8, 224);
    DBGrid1 = new ui::DbGrid(GroupBoxFaturamentos, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);

    // Menus.
    Novo1->SetEnabled(false);
    Grava1->SetEnabled(false);
    Atalhos1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Atalhos1"), QStringLiteral("Atalhos"));
    Adiciona1->SetEnabled(false);
    // The documents report and the deduction dialog are ordinary entries, shown with their keys.
    Imprime1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                QKeySequence(Qt::CTRL | Qt::Key_I));
    Parametros1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Parametros1"), QStringLiteral("&Parâmetros"),
                                   QKeySequence(Qt::CTRL | Qt::Key_P));
    DBGrid1->SetPopupMenu(PopupMenu2);
}
