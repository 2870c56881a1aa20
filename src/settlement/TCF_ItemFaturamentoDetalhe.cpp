/*
 * Builds the window for one settlement in code, from the producer header down through totals,
 * invoices, finance pages and the ICMS block to the lots. The constructor creates and places the
 * controls and sets which start hidden or disabled; it connects no signals and gives the data
 * controls no source or column. Inside the fixed-height "Faturamento" group the blocks stand at
 * hand-computed positions, so a change in one height has to be carried through to the blocks below
 * it. The grid pages share one helper that returns the grid and hands back the panel for its
 * buttons, and that panel pointer is reused from page to page.
 */
#include "settlement/TCF_ItemFaturamentoDetalhe.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <QKeySequence>
#include <QPalette>
#include <algorithm>
#include <tuple>

namespace {

// Width of the group "Faturamento" and of what it holds.
constexpr int kLargura = 1016;

// The width comes from the caption in the font the label has at this moment, with a floor of 20
// pixels. A caller that sets a wider font afterwards has to measure again, as the titles of the
// totals do.
ui::Label* rotulo(QWidget* parent, const char* name, const QString& caption, int x, int y)
{
    auto* l = new ui::Label(parent, QLatin1String(name), caption);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

// The caption is passed twice, as text and as hint. Buttons are 24 high and callers stack them 28
// apart, at 4, 32 and 60, which leaves 4 pixels between them; the default width of 150 fits the
// side panels, which are 160 wide.
ui::SpeedButton* botao(QWidget* parent, const char* name, const QString& caption, int x, int y, int w = 150)
{
    auto* b = new ui::SpeedButton(parent, QLatin1String(name), caption, caption);
    b->SetBounds(x, y, w, 24);
    return b;
}

// A page with its grid filling the left and its buttons in a column on the right.
ui::DbGrid* paginaComGrade(ui::TabSheet* pagina, const char* nomeGrade, ui::Panel** botoes)
{
    // The panel's object name is derived from the grid's, so "DBGrid2" gives "DBGrid2Botoes" and
    // the names stay distinct from page to page.
    auto* lateral = new ui::Panel(pagina, QLatin1String(nomeGrade) + QStringLiteral("Botoes"));
    lateral->SetAlign(ui::Align::alRight);
    lateral->setFixedWidth(160);
    auto* grade = new ui::DbGrid(pagina, QLatin1String(nomeGrade));
    grade->SetAlign(ui::Align::alClient);
    grade->SetReadOnly(true);
    *botoes = lateral;
    // The panel pointer is written without a check, so the caller must pass the address of a real
    // variable. The page is the parent of both the grid and the panel.
    return grade;
}

// A total's caption on the left and its value right-aligned under the column.
ui::DBText* total(QWidget* parent, const char* name, const QString& caption, int x, int y)
{
    // The caption label is not returned or kept in a member; it can be reached only as a child of
    // the panel, by a name such as "lbltxtFunrural". The joined name is a temporary that lives
    // until the call to rotulo has finished.
    rotulo(parent, (QByteArray("lbl") + name).constData(), caption, x, y);
    auto* t = new ui::DBText(parent, QLatin1String(name));
    // The value box starts 150 pixels right of the caption and is 150 wide, so a total at x 344
    // has its value from 494 to 644, clear of the next column at 680.
    t->SetBounds(x + 150, y, 150, 13);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return t;
}

} // namespace

// The base constructor has already made the tool bar buttons, PopupMenu1, PopupMenu2 and the
// standard menu entries used below. SpeedButton and DBGrid numbers here do not match those of
// TCF_FaturamentoDetalhe: SpeedButton4 adds a lot here and a new settlement there.
TCF_ItemFaturamentoDetalhe::TCF_ItemFaturamentoDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    SetCaption(QStringLiteral("Detalhe do Acerto"));
    resize(1040, 790);
    B_Novo->SetVisible(false);
    B_Grava->SetVisible(false);

    // Header.
    PanelCabecalho = new ui::Panel(this, QStringLiteral("PanelCabecalho"));
    PanelCabecalho->SetAlign(ui::Align::alTop);
    PanelCabecalho->setFixedHeight(46);
    QWidget* c = PanelCabecalho;
    rotulo(c, "LabelData", QStringLiteral("Data"), 8, 2);
    DBDateEditData = new ui::DBDateEdit(c, QStringLiteral("DBDateEditData"));
    DBDateEditData->SetBounds(8, 18, 90, 21);
    rotulo(c, "LabelPecuarista", QStringLiteral("Pecuarista"), 108, 2);
    // Unlike the header fields of the settlement window, this edit is made without a data source
    // and is not set read-only, so binding it and limiting input are left to the code that uses
    // the window.
    DBEdit1 = new ui::DBEdit(c, QStringLiteral("DBEdit1"));
    DBEdit1->SetBounds(108, 18, 70, 21);
    SpeedButton12 = new ui::SpeedButton(c, QStringLiteral("SpeedButton12"), QStringLiteral("..."),
                                        QStringLiteral("Pesquisa Pecuarista"));
    SpeedButton12->SetBounds(179, 17, 23, 22);
    DBTextProprietario = new ui::DBText(c, QStringLiteral("DBTextProprietario"));
    DBTextProprietario->SetBounds(206, 21, 310, 16);
    // Font and palette are changed on copies and set back, so only the weight and the text colour
    // of the producer's name differ from its neighbours.
    QFont negrito = DBTextProprietario->font();
    negrito.setBold(true);
    DBTextProprietario->setFont(negrito);
    QPalette azul = DBTextProprietario->palette();
    azul.setColor(QPalette::WindowText, QColor(0, 0, 128));
    DBTextProprietario->setPalette(azul);
    rotulo(c, "LabelPropriedade", QStringLiteral("Propriedade Rural"), 524, 2);
    DBEdit2 = new ui::DBEdit(c, QStringLiteral("DBEdit2"));
    DBEdit2->SetBounds(524, 18, 70, 21);
    SpeedButton9 = new ui::SpeedButton(c, QStringLiteral("SpeedButton9"), QStringLiteral("..."),
                                       QStringLiteral("Pesquisa Propriedade Rural"));
    SpeedButton9->SetBounds(595, 17, 23, 22);
    DBTextPropriedade = new ui::DBText(c, QStringLiteral("DBTextPropriedade"));
    DBTextPropriedade->SetBounds(622, 21, 390, 16);

    // "Faturamento": totals, invoices, finance pages, the no-finance panel and the demonstrative.
    GroupBoxFaturamento =
        new ui::GroupBox(this, QStringLiteral("GroupBoxFaturamento"), QStringLiteral("Faturamento"));
    GroupBoxFaturamento->SetAlign(ui::Align::alTop);
    // The height follows from the blocks inside: the last one starts at 378 and is 96 high, so it
    // ends at 474, and 4 pixels remain as a margin.
    GroupBoxFaturamento->setFixedHeight(478);
    QWidget* f = GroupBoxFaturamento;

    PanelTotais = new ui::Panel(f, QStringLiteral("PanelTotais"));
    PanelTotais->SetBounds(4, 14, kLargura, 90);
    QFont pequena = PanelTotais->font();
    // One point smaller than the inherited font, but never below 7: 9 becomes 8, while 7 stays 7.
    // A font sized in pixels reports a point size of -1 in Qt and so ends up at 7 as well.
    pequena.setPointSize(std::max(7, pequena.pointSize() - 1));
    // Set before the panel gets its children, which inherit the font, so that rotulo measures
    // their captions in the smaller size.
    PanelTotais->setFont(pequena);
    QWidget* t = PanelTotais;
    QFont titulo = pequena;
    titulo.setBold(true);
    // The captions are plain char literals with accents, which is why they go through fromUtf8.
    // All tuples must have the same three types, or the braced list no longer compiles.
    for (auto [nome, texto, x] :
         {std::tuple{"lblTituloNegociado", "Valor Negociado", 8},
          std::tuple{"lblTituloRetencoes", "Retenções", 344}, std::tuple{"lblTituloAcerto", "Acerto", 680}}) {
        ui::Label* l = rotulo(t, nome, QString::fromUtf8(texto), x, 0);
        l->setFont(titulo);
        // rotulo measured the caption before it became bold, so the width is taken again. The
        // height of 13 makes the title end exactly where the first row of totals begins.
        l->resize(l->sizeHint().width(), 13);
    }
    // Rows step by 13, the height of a value text, and the three columns start at 8, 344 and 680
    // like their titles. A new row has to keep that step, and the one under Fundesa is already
    // taken by the hidden labels.
    txtValorNegociado = total(t, "txtValorNegociado", QStringLiteral("Valor Negociado (+)"), 8, 13);
    txtICMSOrigem = total(t, "txtICMSOrigem", QStringLiteral("ICMS Origem (+)"), 8, 26);
    txtBonusQualidade = total(t, "txtBonusQualidade", QStringLiteral("Bônus Qualidade (+)"), 8, 39);
    txtBonusFidelidade = total(t, "txtBonusFidelidade", QStringLiteral("Bônus Fidelidade (+)"), 8, 52);
    txtIncentivoPrecoce = total(t, "txtIncentivoPrecoce", QStringLiteral("Incentivo Precoce (+)"), 8, 65);
    txtCustoTotal = total(t, "txtCustoTotal", QStringLiteral("Custo Total"), 8, 78);
    txtFunrural = total(t, "txtFunrural", QStringLiteral("Funrural (-)"), 344, 13);
    // The rate shares the row of its amount but is a separate text without a caption of its own,
    // so hiding the amount does not hide the rate.
    txtAliquotaFunrural = new ui::DBText(t, QStringLiteral("txtAliquotaFunrural"));
    txtAliquotaFunrural->SetBounds(440, 13, 60, 13);
    txtFundeinfra = total(t, "txtFundeinfra", QStringLiteral("Fundeinfra (-)"), 344, 26);
    txtAliquotaFundeinfra = new ui::DBText(t, QStringLiteral("txtAliquotaFundeinfra"));
    txtAliquotaFundeinfra->SetBounds(440, 26, 60, 13);
    txtFundesa = total(t, "txtFundesa", QStringLiteral("Fundesa (-)"), 344, 39);
    txtTotalLiquido = total(t, "txtTotalLiquido", QStringLiteral("Total Líquido"), 680, 13);
    txtAdiantamento = total(t, "txtAdiantamento", QStringLiteral("Adiantamento (-)"), 680, 26);
    txtTotalPagar = total(t, "txtTotalPagar", QStringLiteral("Total Pagar"), 680, 39);
    Label4 = rotulo(t, "Label4", QStringLiteral("2.3"), 344, 56);
    Label5 = rotulo(t, "Label5", QStringLiteral("%"), 380, 56);
    Label4->SetVisible(false);
    Label5->SetVisible(false);
    B_CalcularTFSA = botao(t, "B_CalcularTFSA", QStringLiteral("Calcular &TFSA"), 680, 56, 120);
    // Visible but disabled at first, whereas btnFundepec is both hidden and disabled. Code that
    // offers the latter has to undo both settings, since showing it alone leaves a button that
    // cannot be pressed.
    B_CalcularTFSA->SetEnabled(false);
    btnFundepec = botao(t, "btnFundepec", QStringLiteral("Calc. FUNDEPEC"), 810, 56, 120);
    btnFundepec->SetVisible(false);
    btnFundepec->SetEnabled(false);

    Panel5 = new ui::GroupBox(f, QStringLiteral("Panel5"),
                              QStringLiteral("NF de Terceiros (NFe, NF Modelo 1, NFPe) / NFe Própria"));
    Panel5->SetBounds(4, 104, kLargura, 114);
    auto* botoesNF = new ui::Panel(Panel5, QStringLiteral("PanelBotoesNF"));
    botoesNF->SetAlign(ui::Align::alRight);
    botoesNF->setFixedWidth(160);
    btnIncluiNFPJ = botao(botoesNF, "btnIncluiNFPJ", QStringLiteral("Inclui NF PJ / NFe"), 4, 4);
    btnExcluiNFPJ = botao(botoesNF, "btnExcluiNFPJ", QStringLiteral("Exclui NF PJ / NFe"), 4, 32);
    DBGrid6 = new ui::DbGrid(Panel5, QStringLiteral("DBGrid6"));
    DBGrid6->SetAlign(ui::Align::alClient);
    DBGrid6->SetReadOnly(true);
    DBGrid6->SetRowSelect(true);
    // The older edits stay as components: HabilitaNotaPJ still fills them.
    CheckBox2 = new ui::CheckBox(Panel5, QStringLiteral("CheckBox2"), QStringLiteral("Complemento"));
    // These two helpers place every older edit at 0, 0, because they are kept for their values and
    // not for their place in the layout. The constructor itself does not hide them.
    auto numero = [](QWidget* p, const char* nome) {
        auto* e = new ui::NumericEdit(p, QLatin1String(nome));
        e->SetBounds(0, 0, 80, 21);
        return e;
    };
    auto texto = [](QWidget* p, const char* nome) {
        auto* e = new ui::Edit(p, QLatin1String(nome));
        e->SetBounds(0, 0, 50, 21);
        return e;
    };
    lblNotaPJ = rotulo(Panel5, "lblNotaPJ", QStringLiteral("Nota Fiscal"), 0, 0);
    edtNotaPJ = numero(Panel5, "edtNotaPJ");
    // A document number is shown as a whole number; the value edits beside it keep the control's
    // own default format.
    edtNotaPJ->DisplayFormat = QStringLiteral("0");
    lblEspeciePJ = rotulo(Panel5, "lblEspeciePJ", QStringLiteral("Espécie"), 0, 0);
    edtEspeciePJ = texto(Panel5, "edtEspeciePJ");
    lblSeriePJ = rotulo(Panel5, "lblSeriePJ", QStringLiteral("Série"), 0, 0);
    edtSeriePJ = texto(Panel5, "edtSeriePJ");
    lblValorNotaPJ = rotulo(Panel5, "lblValorNotaPJ", QStringLiteral("Valor"), 0, 0);
    edtValorNotaPJ = numero(Panel5, "edtValorNotaPJ");
    lblNotaComplemento = rotulo(Panel5, "lblNotaComplemento", QStringLiteral("NF Complemento"), 0, 0);
    edtNotaComplemento = numero(Panel5, "edtNotaComplemento");
    edtNotaComplemento->DisplayFormat = QStringLiteral("0");
    lblEspecieComplemento = rotulo(Panel5, "lblEspecieComplemento", QStringLiteral("Espécie"), 0, 0);
    edtEspecieComplemento = texto(Panel5, "edtEspecieComplemento");
    lblSerieComplemento = rotulo(Panel5, "lblSerieComplemento", QStringLiteral("Série"), 0, 0);
    edtSerieComplemento = texto(Panel5, "edtSerieComplemento");
    lblValorComplemento = rotulo(Panel5, "lblValorComplemento", QStringLiteral("Valor Complemento"), 0, 0);
    edtValorComplemento = numero(Panel5, "edtValorComplemento");

    PageControl1 = new ui::PageControl(f, QStringLiteral("PageControl1"));
    // The pages start at 104, the same top as Panel5, and reach 351, just above the notice at 354.
    // As laid out here the two blocks share the strip from 104 to 218, so moving or resizing one
    // has to take the other into account.
    PageControl1->SetBounds(4, 104, kLargura, 247);
    // Each call of paginaComGrade overwrites this pointer with the panel of the new page. Buttons
    // must therefore be created directly after their own page; placed after the next call, they
    // would appear on the wrong one. The lots pages further down reuse it too.
    ui::Panel* lateral = nullptr;
    TabSheetPagamento =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheetPagamento"), QStringLiteral("Pagamento"));
    DBGrid2 = paginaComGrade(TabSheetPagamento, "DBGrid2", &lateral);
    SpeedButton1 = botao(lateral, "SpeedButton1", QStringLiteral("Inclui Pagamento"), 4, 4);
    SpeedButton2 = botao(lateral, "SpeedButton2", QStringLiteral("Altera Pagamento"), 4, 32);
    SpeedButton5 = botao(lateral, "SpeedButton5", QStringLiteral("Exclui Pagamento"), 4, 60);
    btnDisponibilidadeCaixa =
        botao(lateral, "btnDisponibilidadeCaixa", QStringLiteral("Disponibilidade Caixa"), 4, 96);
    // Hidden, and last in its column, so it leaves no hole between the visible buttons. The hidden
    // buttons of the two pages with a third entry are placed last for the same effect.
    btnDisponibilidadeCaixa->SetVisible(false);
    TabSheetAdiantamentos = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetAdiantamentos"),
                                             QStringLiteral("Adiantamentos"));
    DBGrid3 = paginaComGrade(TabSheetAdiantamentos, "DBGrid3", &lateral);
    SpeedButton3 = botao(lateral, "SpeedButton3", QStringLiteral("Inclui Adiantamento"), 4, 4);
    SpeedButton8 = botao(lateral, "SpeedButton8", QStringLiteral("Exclui Adiantamentos"), 4, 32);
    TabSheetOcorrencias =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheetOcorrencias"), QStringLiteral("Ocorrências"));
    DBGrid4 = paginaComGrade(TabSheetOcorrencias, "DBGrid4", &lateral);
    SpeedButton7 = botao(lateral, "SpeedButton7", QStringLiteral("Inclui Ocorrência"), 4, 4);
    SpeedButton10 = botao(lateral, "SpeedButton10", QStringLiteral("Exclui Ocorrência"), 4, 32);
    SpeedButton11 = botao(lateral, "SpeedButton11", QStringLiteral("Altera Ocorrência"), 4, 60);
    SpeedButton11->SetVisible(false);
    TabSheetDevolucoes =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheetDevolucoes"), QStringLiteral("Devoluções"));
    pnlDevolucaoFinanceira = new ui::Panel(TabSheetDevolucoes, QStringLiteral("pnlDevolucaoFinanceira"));
    // This strip belongs to the page and not to the grid, so the grid gets only the height below
    // it.
    pnlDevolucaoFinanceira->SetAlign(ui::Align::alTop);
    pnlDevolucaoFinanceira->setFixedHeight(30);
    rotulo(pnlDevolucaoFinanceira, "LabelFinanceiro", QStringLiteral("Financeiro"), 8, 8);
    cbDevolucaoFinanceira =
        new ui::DBLookupComboBox(pnlDevolucaoFinanceira, QStringLiteral("cbDevolucaoFinanceira"));
    cbDevolucaoFinanceira->SetBounds(80, 4, 260, 21);
    DBGrid5 = paginaComGrade(TabSheetDevolucoes, "DBGrid5", &lateral);
    SpeedButton13 = botao(lateral, "SpeedButton13", QStringLiteral("Inclui Devolução"), 4, 4);
    SpeedButton14 = botao(lateral, "SpeedButton14", QStringLiteral("Exclui Devolução"), 4, 32);
    SpeedButton15 = botao(lateral, "SpeedButton15", QStringLiteral("Altera Devolução"), 4, 60);
    SpeedButton15->SetVisible(false);

    pnlDesabilitaFinanceiro = new ui::Panel(f, QStringLiteral("pnlDesabilitaFinanceiro"),
                                            QStringLiteral("Operação configurada para não gerar Financeiro"));
    pnlDesabilitaFinanceiro->SetBounds(4, 354, kLargura, 22);
    pnlDesabilitaFinanceiro->SetColor(QColor(192, 192, 192));

    GroupBoxDemonstrativo =
        new ui::GroupBox(f, QStringLiteral("GroupBoxDemonstrativo"), QStringLiteral("Demonstrativo de ICMS"));
    GroupBoxDemonstrativo->SetBounds(4, 378, kLargura, 96);
    QWidget* d = GroupBoxDemonstrativo;
    rotulo(d, "LabelDataICMS", QStringLiteral("Data"), 8, 16);
    DezoveDBDateTimeEdit2 = new ui::DBDateEdit(d, QStringLiteral("DezoveDBDateTimeEdit2"));
    DezoveDBDateTimeEdit2->SetBounds(8, 32, 90, 21);
    rotulo(d, "LabelCidadeICMS", QStringLiteral("Cidade"), 106, 16);
    DBEditCidadeICMS = new ui::DBEdit(d, QStringLiteral("DBEditCidadeICMS"));
    DBEditCidadeICMS->SetBounds(106, 32, 200, 21);
    rotulo(d, "LabelEspecieICMS", QStringLiteral("Espécie"), 314, 16);
    DBEditEspecieICMS = new ui::DBEdit(d, QStringLiteral("DBEditEspecieICMS"));
    DBEditEspecieICMS->SetBounds(314, 32, 70, 21);
    rotulo(d, "LabelSerieICMS", QStringLiteral("Série"), 392, 16);
    DBEditSerieICMS = new ui::DBEdit(d, QStringLiteral("DBEditSerieICMS"));
    DBEditSerieICMS->SetBounds(392, 32, 50, 21);
    // Only the three short fields are forced to upper case; the documents memo keeps the text as
    // typed.
    for (ui::DBEdit* e : {DBEditCidadeICMS, DBEditEspecieICMS, DBEditSerieICMS})
        e->SetCharCase(ui::CharCase::ecUpperCase);
    rotulo(d, "LabelDocumentosICMS", QStringLiteral("Documentos"), 450, 16);
    DBMemoDocumentoICMS = new ui::DBMemo(d, QStringLiteral("DBMemoDocumentoICMS"));
    // The width depends on kLargura so that the memo follows the group: 1016 - 460 gives 556, and
    // from x 450 it ends at 1006, 10 pixels inside the edge.
    DBMemoDocumentoICMS->SetBounds(450, 32, kLargura - 460, 58);

    // Lots and the producer invoices they were billed on.
    PageControl2 = new ui::PageControl(this, QStringLiteral("PageControl2"));
    // Takes the height left under the two fixed bands: 790 - 46 - 478 gives 266 at the opening
    // size, before the tool bar is counted.
    PageControl2->SetAlign(ui::Align::alClient);
    TabSheetLotes =
        new ui::TabSheet(PageControl2, QStringLiteral("TabSheetLotes"), QStringLiteral("Lotes Abatidos"));
    DBGrid1 = paginaComGrade(TabSheetLotes, "DBGrid1", &lateral);
    SpeedButton4 = botao(lateral, "SpeedButton4", QStringLiteral("Inclui Item na Oferta"), 4, 4);
    SpeedButton6 = botao(lateral, "SpeedButton6", QStringLiteral("Exclui Item da Oferta"), 4, 32);
    TabSheetDocumentos = new ui::TabSheet(PageControl2, QStringLiteral("TabSheetDocumentos"),
                                          QStringLiteral("Documentos Referenciados"));
    DBGrid7 = paginaComGrade(TabSheetDocumentos, "DBGrid7", &lateral);
    btnVinculaNFP = botao(lateral, "btnVinculaNFP", QStringLiteral("Vincula NF Produtor"), 4, 4);
    btnDesvinculaNFP = botao(lateral, "btnDesvinculaNFP", QStringLiteral("Desvincula NF Produtor"), 4, 32);

    // Menus. D2: "Atalhos" is an ordinary entry, enabled only for staff who may release settlements.
    Atalhos1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Atalhos1"), QStringLiteral("Atalhos"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    // The entries are hidden separately because hiding B_Novo and B_Grava above affects only the
    // buttons.
    Novo1->SetVisible(false);
    Grava1->SetVisible(false);
    N1->SetVisible(false);
    DBGrid2->SetPopupMenu(PopupMenu2);
    PopupLotes = new ui::PopupMenu(this, QStringLiteral("PopupLotes"));
    // The lots get their own menu so that adding and deleting here is kept apart from the payment
    // entries in PopupMenu2. Adding takes a single key, while deleting needs Ctrl as well.
    AdicionaLote1 = new ui::MenuItem(PopupLotes, QStringLiteral("AdicionaLote1"), QStringLiteral("&Adiciona"),
                                     Qt::Key_Insert);
    ExcluiLote1 = new ui::MenuItem(PopupLotes, QStringLiteral("ExcluiLote1"), QStringLiteral("&Exclui"),
                                   QKeySequence(Qt::CTRL | Qt::Key_Delete));
    DBGrid1->SetPopupMenu(PopupLotes);
    PopupVazio = new ui::PopupMenu(this, QStringLiteral("PopupVazio"));
    auto* nenhum = new ui::MenuItem(PopupVazio, QStringLiteral("Nenhum1"), QStringLiteral("-"));
    nenhum->SetEnabled(false);
    nenhum->SetVisible(false);
    // One menu object serves all five grids, so an entry made visible in it would turn up on each
    // of them. A grid that needs commands should get a menu of its own, as the lots grid does.
    for (ui::DbGrid* g : {DBGrid3, DBGrid4, DBGrid5, DBGrid6, DBGrid7})
        g->SetPopupMenu(PopupVazio);
}

// Overrides the base handler without calling it, and the unnamed argument shows that the close
// action is left exactly as it came in. Work that must happen on closing would have to be added
// here.
void TCF_ItemFaturamentoDetalhe::FormClose(ui::CloseAction&)
{
    // Nothing: the item window's rows are written as each action completes.
}
