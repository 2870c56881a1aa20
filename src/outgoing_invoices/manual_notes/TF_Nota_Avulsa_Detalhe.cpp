// The header window of a manual note: its controls, pages and queries, and what the list's record
// rules switch on it (all, the transfer case, the carrier fields).
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"

#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Container.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Documentos_Referenciados.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Desconto.h"
#include "outgoing_invoices/items/ItemNotaServico.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Tributacao.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <QKeySequence>

#include <algorithm>
#include <tuple>

// QPointer turns null by itself when the window is destroyed, so code that reaches the window
// through this global can test it first instead of keeping a plain pointer that would dangle.
QPointer<TF_Nota_Avulsa_Detalhe> F_Nota_Avulsa_Detalhe;

namespace {

// One labelled, data-aware edit of the layout.
struct Campo
{
    // Address of the window's own member: CriaCampos creates the control and stores it through
    // this pointer, so the member holds nothing usable until that call has run.
    ui::DBEdit** edit;
    const char* nome;
    const char* rotulo; // empty: no label (a description beside its code)
    // Column of the note's dataset. It is not bound at creation: CriaCampos keeps it as the
    // dynamic property "campo", and LigaCampos reads it once the data source is known.
    const char* campo;
    // Top left corner of the label, not of the edit. The edit sits 16 pixels lower and is 24 high,
    // so a field at y 4 covers 4 to 44 and the next row can start at 48.
    int x, y, largura;
};

// Builds one row or block of edits from a table and returns nothing: the edits come back through
// the members named in the table, the labels are found later by name. Coordinates are relative to
// pai, so a field inside a panel is placed from that panel's corner.
void CriaCampos(QWidget* pai, std::initializer_list<Campo> campos)
{
    for (const Campo& c : campos) {
        // Tests the first character, not the pointer, so a field without a label must pass "" and
        // never a null pointer.
        if (*c.rotulo) {
            // The name is "lbl_" plus the edit's name, for example lbl_edtPedido. CriaCabecalho
            // and CriaCorpo look labels up by exactly this name, so changing the prefix would
            // leave their members null.
            auto* l = new ui::Label(pai, QStringLiteral("lbl_") + QLatin1String(c.nome), QString::fromUtf8(c.rotulo));
            // The label may be wider than its edit: a 60 pixel edit gets a 100 pixel label. The
            // resize below widens it further when the text needs more, so that a long title over a
            // short code field is not cut.
            l->SetBounds(c.x, c.y, c.largura + 40, 16);
            l->resize(std::max(l->width(), l->sizeHint().width()), 16);
        }
        *c.edit = new ui::DBEdit(pai, QString::fromLatin1(c.nome));
        (*c.edit)->SetBounds(c.x, c.y + 16, c.largura, 24);
        (*c.edit)->setProperty("campo", QString::fromLatin1(c.campo));
    }
}

// Puts a "..." button right after an edit. The place is read from the edit's current geometry, so
// the edit must already exist and be positioned, and pai must be the edit's own parent because
// geometry is relative to it.
ui::SpeedButton* Busca(QWidget* pai, const char* nome, ui::DBEdit* campo)
{
    auto* b = new ui::SpeedButton(pai, QString::fromLatin1(nome), QStringLiteral("..."),
                                  QStringLiteral("Pesquisa (F3)"));
    const QRect r = campo->geometry();
    // QRect::right() is left + width - 1, so adding 2 leaves a one pixel gap. edtCliente at x 8
    // and 80 wide has right() 87; its button spans 89 to 112, clear of the description that starts
    // at 118.
    b->SetBounds(r.right() + 2, r.top(), 24, r.height());
    return b;
}

// One grid column: the field it shows, its heading, its width in pixels and optionally a display
// format. Left out, the format is the empty string, as for most of the item columns.
struct Coluna
{
    const char* campo;
    const char* titulo;
    int largura;
    const char* formato = "";
};

const char* const kValor = "##,###,##0.00";
const char* const kQuantidade = "##,###,##0.000";

// Creates a list grid that fills what the page has left under its button bar. It is read-only and
// selects whole rows: records are not typed into the grid but changed through the buttons and
// their dialogs.
ui::DbGrid* Grade(QWidget* pai, const char* nome, db::DataSource* fonte, std::initializer_list<Coluna> colunas)
{
    auto* g = new ui::DbGrid(pai, QString::fromLatin1(nome), fonte);
    g->SetAlign(ui::Align::alClient);
    // AddColumn returns the new column, so its format is set in the same statement. Headings go
    // through fromUtf8 because they carry accents; field names are plain ASCII.
    for (const Coluna& c : colunas)
        g->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura)->DisplayFormat =
            QLatin1String(c.formato);
    g->SetReadOnly(true);
    g->SetRowSelect(true);
    return g;
}

// The bar of buttons above a list's grid.
void Barra(QWidget* pagina, const char* nome,
           std::initializer_list<std::tuple<ui::SpeedButton**, const char*, const char*>> botoes)
{
    auto* barra = new ui::Panel(pagina, QString::fromLatin1(nome));
    barra->SetBevelOuter(ui::Panel::Bevel::bvNone);
    // The width is just a starting value, since alTop stretches the bar over the page; the height
    // of 30 is what counts, holding 24 pixel buttons placed 3 from the top.
    barra->resize(pagina->width(), 30);
    barra->SetAlign(ui::Align::alTop);
    int x = 4;
    for (const auto& [botao, objeto, titulo] : botoes) {
        *botao = new ui::SpeedButton(barra, QString::fromLatin1(objeto), QString::fromUtf8(titulo));
        (*botao)->SetBounds(x, 3, 100, 24);
        // 100 pixels of button plus a gap of 4: the four buttons of the tax page land at x 4, 108,
        // 212 and 316. A wider button in SetBounds needs this step raised with it.
        x += 104;
    }
}

// The grid's popup menu: one entry per button, each acting through its button and enabled as
// the button is when the menu opens.
void MenuDosBotoes(QWidget* dono, ui::DbGrid* grade, const char* nome, std::initializer_list<ui::SpeedButton*> botoes)
{
    auto* menu = new ui::PopupMenu(dono, QString::fromLatin1(nome));
    QList<std::pair<ui::MenuItem*, ui::SpeedButton*>> itens;
    for (ui::SpeedButton* b : botoes) {
        // The caption is copied once, here, so a later change to the button's caption does not
        // reach the menu. The name is the button's with a "1" added, b_add_item1 for b_add_item.
        auto* item = new ui::MenuItem(menu, b->objectName() + QStringLiteral("1"), b->Caption());
        // The state is tested again at the click, so an entry does nothing if its button has been
        // disabled or hidden meanwhile. The lambda keeps a bare pointer, which relies on the
        // buttons living as long as the menu.
        item->OnClick = [b] {
            if (b->Enabled() && b->isVisibleTo(b->window()))
                b->Click();
        };
        itens.append({item, b});
    }
    // itens is captured by value because the local list is gone when the menu opens. Recomputing
    // on each popup means that code which locks or hides a button need not know about the menu.
    menu->OnPopup = [itens] {
        // Visible first: a hidden entry cannot be enabled.
        for (const auto& [item, b] : itens) {
            // isVisibleTo asks whether the button would show if its window were shown, so the
            // answer does not depend on the window itself being on screen, and a button inside a
            // hidden bar counts as hidden too.
            item->SetVisible(b->isVisibleTo(b->window()));
            item->SetEnabled(b->Enabled());
        }
    };
    grade->SetPopupMenu(menu);
}

// A query component of the window, its statement as written here.
db::Query* Consulta(QObject* dono, const char* nome, const char* sql)
{
    return CriaConsulta(dono, QString::fromLatin1(nome), QString::fromUtf8(sql));
}

// Wraps a query for the grids and data-aware controls. The name is built by dropping the first two
// characters, so Q_Tributacao gives DS_Tributacao; a query whose name lacks the "Q_" prefix would
// lose real letters.
db::DataSource* Fonte(QObject* dono, db::Query* q)
{
    auto* ds = new db::DataSource(dono);
    ds->setObjectName(QStringLiteral("DS_") + q->objectName().mid(2));
    ds->SetDataSet(q);
    return ds;
}

} // namespace

// Busca is local to this source file; this member gives code outside it the same button, with the
// same placing rules.
ui::SpeedButton* TF_Nota_Avulsa_Detalhe::BotaoBusca(QWidget* pai, const char* nome, ui::DBEdit* campo)
{
    return Busca(pai, nome, campo);
}

// The steps below depend on each other. PageControl1 must exist before CriaCorpo,
// CriaTransportador and CriaListas, which hang their pages on it, and CriaConsultas must precede
// CriaListas, whose grids take the DS_ sources when they are built. The edits stay unbound until
// LigaCampos is called with the list's data source.
TF_Nota_Avulsa_Detalhe::TF_Nota_Avulsa_Detalhe(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe"));
    SetCaption(QStringLiteral("Detalhes da Nota Fiscal de Saída Manual"));
    resize(980, 660);

    b_fecha = new ui::SpeedButton(ToolBar1, QStringLiteral("b_fecha"), QStringLiteral("Fec&har"),
                                  QStringLiteral("Efetua o Fechamento da Nota Fiscal"));
    b_cancela = new ui::SpeedButton(ToolBar1, QStringLiteral("b_cancela"), QStringLiteral("Cance&la"),
                                    QStringLiteral("Efetua o Cancelamento da Nota Fiscal"));
    // Both buttons join the bar inherited from the base window in this order, b_fecha before
    // b_cancela.
    for (ui::SpeedButton* b : {b_fecha, b_cancela}) {
        b->SetFlat(true);
        ToolBar1->AddControl(b);
    }
    Fecha1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Fecha1"), QStringLiteral("Fecha&r"),
                              QKeySequence(Qt::CTRL | Qt::Key_R));
    Fecha1->OnClick = [this] { Fechar1Click(); };

    CriaCabecalho();
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    CriaCorpo();
    CriaTransportador();
    CriaConsultas();
    CriaListas();
    LigaEventos();
    CriaReferencias();
    // Tax generation is offered as a callable member as well as a method, so it can be passed on
    // or replaced. The lambda holds this, so a copy of it must not outlive the window.
    GerarTributacaoNota = [this](int reprocesso) { GeraTributacaoNota(reprocesso); };
}

TF_Nota_Avulsa_Detalhe::~TF_Nota_Avulsa_Detalhe() = default;

// Runs after the constructor, which matters: DS_Tributacao, Q_UF and DS_Container are handed to
// the dialogs here and must already have been created by CriaConsultas.
void TF_Nota_Avulsa_Detalhe::FormCreate()
{
    TF_DetailGrid2::FormCreate();
    // The dialogs of the note live as long as the window.
    ui::CreateForm(F_Nota_Avulsa_Detalhe_Item, this);
    ui::CreateForm(F_Nota_Avulsa_Detalhe_Tributacao, this);
    F_Nota_Avulsa_Detalhe_Tributacao->Vincula(DS_Tributacao, this, Q_UF);
    ui::CreateForm(F_Nota_Avulsa_Detalhe_Desconto, this);
    ui::CreateForm(F_Nota_Avulsa_Detalhe_Container, this);
    F_Nota_Avulsa_Detalhe_Container->Vincula(DS_Container);
    b_add_documento->OnClick = [this] {
        // A note being inserted or edited is saved before the dialog opens, then put back into
        // edit so the user can go on. The dialog thus works on a posted note and not on pending
        // changes; if Grava throws, it is not opened.
        if (EmEdicao(*MainTable)) {
            Grava();
            Altera();
        }
        // Unlike the four dialogs above, this one is created on each click and freed when it
        // closes, which is why FormDestroy does not list it.
        ui::CreateForm(F_Nota_Avulsa_Detalhe_Documentos_Referenciados, this);
        F_Nota_Avulsa_Detalhe_Documentos_Referenciados->vSeqeuncialNotaSaida = Nota().toDouble();
        F_Nota_Avulsa_Detalhe_Documentos_Referenciados->vCodigoCliente =
            MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
        try {
            F_Nota_Avulsa_Detalhe_Documentos_Referenciados->ShowModal();
        } catch (...) {
            // Frees the dialog on the failure path as well and rethrows, so the error still
            // reaches whoever reports it and no dialog is left behind.
            F_Nota_Avulsa_Detalhe_Documentos_Referenciados->Free();
            throw;
        }
        F_Nota_Avulsa_Detalhe_Documentos_Referenciados->Free();
        // Reopens the list for this note so that documents attached in the dialog appear; it is
        // done however the dialog was closed.
        AbreNaNota(*Q_NotaSaidaDocumentos, Nota());
    };
    // Adding needs no current row, so it lacks the guards that changing and deleting have below.
    b_add_container->OnClick = [this] { F_Nota_Avulsa_Detalhe_Container->NovoRegistro(*Q_Container); };
    b_altera_container->OnClick = [this] {
        // Active is tested before IsEmpty, and both before the dialog is called, because without
        // an open, non-empty query there is no current container to edit. The Enabled test keeps a
        // locked note unchanged even when the handler is called other than by a mouse click.
        if (b_altera_container->Enabled() && Q_Container->Active() && !Q_Container->IsEmpty())
            F_Nota_Avulsa_Detalhe_Container->AlteraRegistro(*Q_Container);
    };
    b_exclui_container->OnClick = [this] {
        if (b_exclui_container->Enabled() && Q_Container->Active() && !Q_Container->IsEmpty())
            F_Nota_Avulsa_Detalhe_Container->ExcluiRegistro(*Q_Container);
    };
}

// Frees the four dialogs made in FormCreate, after the base class has finished its own closing
// work. The globals are QPointers, so a dialog that was never created or is already gone reads as
// null and is skipped.
void TF_Nota_Avulsa_Detalhe::FormDestroy()
{
    TF_DetailGrid2::FormDestroy();
    // The element type is spelled out because the four globals are pointers to different classes,
    // from which the compiler could not deduce a common list type.
    for (ui::Form* f : std::initializer_list<ui::Form*>{F_Nota_Avulsa_Detalhe_Item, F_Nota_Avulsa_Detalhe_Tributacao,
                                                        F_Nota_Avulsa_Detalhe_Desconto, F_Nota_Avulsa_Detalhe_Container})
        if (f)
            f->Free();
}

void TF_Nota_Avulsa_Detalhe::CriaCabecalho()
{
    Panel_Cabecalho = new ui::Panel(this, QStringLiteral("Panel_Cabecalho"));
    Panel_Cabecalho->SetBevelOuter(ui::Panel::Bevel::bvNone);
    // 142 pixels hold three rows of fields: the last edits end at 132 and the activity panel at
    // 136. Another row needs a greater height here.
    Panel_Cabecalho->resize(width(), 142);
    Panel_Cabecalho->SetAlign(ui::Align::alTop);
    QWidget* p = Panel_Cabecalho;
    CriaCampos(p, {
                      {&edtCliente, "edtCliente", "Cliente", "CODIGO_CLIENTE", 8, 4, 80},
                      {&edtRazaoSocial, "edtRazaoSocial", "", "RAZAO_SOCIAL_CLIENTE", 118, 4, 330},
                      {&edtNumero, "edtNumero", "Número", "NOTA_SAIDA", 460, 4, 90},
                      {&edtEspecie, "edtEspecie", "Espécie", "ESPECIE", 560, 4, 60},
                      {&edtSerie, "edtSerie", "Série", "SERIE", 630, 4, 50},
                      {&edtChaveAcesso, "edtChaveAcesso", "Chave de Acesso NF-e", "CHAVE_ACESSO_NFE", 690, 4, 280},
                      {&edtPropriedade, "edtPropriedade", "Propriedade Rural", "ID_PROPRIEDADE_RURAL", 8, 48, 80},
                      {&edtDescricaoPropriedade, "edtDescricaoPropriedade", "", "DESCRICAO", 118, 48, 230},
                      {&edtPedido, "edtPedido", "Pedido", "NUMERO_PEDIDO", 360, 48, 80},
                      {&edtEmissaoPedido, "edtEmissaoPedido", "", "EMISSAO_PEDIDO", 470, 48, 90},
                      {&edtCategoria, "edtCategoria", "Categoria", "SEQUENCIAL_CATEGORIA_PEDIDO", 570, 48, 60},
                      {&edtDescricaoCategoria, "edtDescricaoCategoria", "", "DESCRICAO_CATEGORIA", 660, 48, 310},
                      {&edtComplemento, "edtComplemento", "Complemento", "NUMERO_COMPLEMENTO", 8, 92, 80},
                  });
    // These fields show the text that belongs to the code on their left. They are locked because
    // the user changes the code, not its description.
    edtRazaoSocial->SetReadOnly(true);
    edtDescricaoPropriedade->SetReadOnly(true);
    edtEmissaoPedido->SetReadOnly(true);
    edtDescricaoCategoria->SetReadOnly(true);
    // CriaCampos does not hand its labels back, so those needed later are found by name. findChild
    // returns null for an unknown name, so renaming an edit in the table above means renaming it
    // here too.
    lblPropriedade = p->findChild<ui::Label*>(QStringLiteral("lbl_edtPropriedade"));
    lblPedido = p->findChild<ui::Label*>(QStringLiteral("lbl_edtPedido"));
    lblComplemento = p->findChild<ui::Label*>(QStringLiteral("lbl_edtComplemento"));
    b_cliente = Busca(p, "b_cliente", edtCliente);
    b_propriedade = Busca(p, "b_propriedade", edtPropriedade);
    b_pedido = Busca(p, "b_pedido", edtPedido);
    b_categoria = Busca(p, "b_categoria", edtCategoria);
    chkNotaManual = new ui::DBCheckBox(p, QStringLiteral("chkNotaManual"), QStringLiteral("Nota Impressa Manualmente"));
    chkNotaManual->SetBounds(100, 112, 200, 22);
    // Shares the third row with the complement number and the manual-print box, starting at x 360
    // to stay clear of both. It begins hidden, but its edits exist and are bound by LigaCampos
    // like the others.
    pnlAtividadeServico = new ui::Panel(p, QStringLiteral("pnlAtividadeServico"));
    pnlAtividadeServico->SetBounds(360, 88, 610, 48);
    pnlAtividadeServico->SetBevelOuter(ui::Panel::Bevel::bvNone);
    pnlAtividadeServico->SetVisible(false);
    CriaCampos(pnlAtividadeServico,
               {
                   {&edtAtividade, "edtAtividade", "Atividade de Serviço", "CODIGO_ATIVIDADE_SERVICO", 0, 2, 80},
                   {&edtDescricaoAtividade, "edtDescricaoAtividade", "", "DESCRICAO_COD_ATIVIDADE", 110, 2, 490},
               });
    edtDescricaoAtividade->SetReadOnly(true);
    // The parent must be the panel, not p: edtAtividade's geometry is relative to the panel, and
    // with p as parent the button would land at x 81, y 18 of the header, on top of the customer
    // field.
    b_atividade = Busca(pnlAtividadeServico, "b_atividade", edtAtividade);
}

// Builds the first page: currency, dates, totals, payment terms, the two memos and, below them,
// the two panels for a referenced document. Memos and the radio group are made by hand because the
// Campo table creates DBEdits alone.
void TF_Nota_Avulsa_Detalhe::CriaCorpo()
{
    TabSheetCorpo = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetCorpo"), QStringLiteral("Corpo da Nota"));
    Panel_Corpo = new ui::Panel(TabSheetCorpo, QStringLiteral("Panel_Corpo"));
    Panel_Corpo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel_Corpo->SetAlign(ui::Align::alClient);
    QWidget* p = Panel_Corpo;
    CriaCampos(p, {
                      {&edtMoeda, "edtMoeda", "Moeda", "CODIGO_INDICE", 8, 4, 60},
                      {&edtDescricaoMoeda, "edtDescricaoMoeda", "", "DESCRICAO_INDICE", 98, 4, 170},
                      {&edtDataEmissao, "edtDataEmissao", "Emissão", "DATA_EMISSAO", 280, 4, 90},
                      {&edtDataSaida, "edtDataSaida", "Saída", "DATA_SAIDA", 380, 4, 90},
                      {&edtTotalProdutos, "edtTotalProdutos", "Total Produtos", "TOTAL_PRODUTOS", 480, 4, 110},
                      {&edtValorTotal, "edtValorTotal", "Valor Total", "VALOR_TOTAL", 600, 4, 110},
                      {&edtDespesas, "edtDespesas", "Desp. Acessórias", "DESPESAS_ACESSORIAS", 720, 4, 110},
                      {&edtIcmsSt, "edtIcmsSt", "ICMS ST", "VALOR_ICMS_ST", 840, 4, 110},
                      {&edtCondicao, "edtCondicao", "Condição Pagamento", "CODIGO_CONDICAO_PAGAMENTO", 8, 48, 60},
                      {&edtDescricaoCondicao, "edtDescricaoCondicao", "", "DESCRICAO_CONDICAO_PAGAMENTO", 98, 48,
                       170},
                      {&edtEspecieCobranca, "edtEspecieCobranca", "Espécie Cobrança", "ID_ESPECIE_COBRANCA", 280, 48,
                       60},
                      {&edtDescricaoEspecieCobranca, "edtDescricaoEspecieCobranca", "", "DESCRICAO_ESPECIE_COBRANCA",
                       370, 48, 220},
                      {&edtSelo, "edtSelo", "Selo Fiscal", "SELO_FISCAL", 600, 48, 110},
                      {&edtDescontoValor, "edtDescontoValor", "Desconto", "DESCONTO_VALOR", 720, 48, 110},
                  });
    for (ui::DBEdit* e : {edtDescricaoMoeda, edtDescricaoCondicao, edtDescricaoEspecieCobranca})
        e->SetReadOnly(true);
    lblSelo = p->findChild<ui::Label*>(QStringLiteral("lbl_edtSelo"));
    lblDescontoValor = p->findChild<ui::Label*>(QStringLiteral("lbl_edtDescontoValor"));
    b_moeda = Busca(p, "b_moeda", edtMoeda);
    b_condicao = Busca(p, "b_condicao", edtCondicao);
    b_especie_cobranca = Busca(p, "b_especie_cobranca", edtEspecieCobranca);
    auto* lCorpo = new ui::Label(p, QStringLiteral("lbl_memCorpo"), QStringLiteral("Observações do Corpo"));
    lCorpo->SetBounds(8, 92, 200, 16);
    memCorpo = new ui::DBMemo(p, QStringLiteral("memCorpo"));
    memCorpo->SetBounds(8, 108, 470, 110);
    auto* lAdic = new ui::Label(p, QStringLiteral("lbl_memAdicionais"), QStringLiteral("Informações Adicionais"));
    lAdic->SetBounds(490, 92, 200, 16);
    memAdicionais = new ui::DBMemo(p, QStringLiteral("memAdicionais"));
    memAdicionais->SetBounds(490, 108, 470, 110);

    // One of the two referenced-document panels shows, by category, in the same place.
    pnlCupomFiscal = new ui::Panel(p, QStringLiteral("pnlCupomFiscal"), QStringLiteral("Cupom Fiscal Referenciado"));
    pnlCupomFiscal->SetBounds(8, 226, 952, 70);
    pnlCupomFiscal->SetVisible(false);
    // Positions are relative to the panel. Starting at y 20 leaves room for the panel's caption
    // above the labels, and the edits end at 60 of its 70 pixels.
    CriaCampos(pnlCupomFiscal, {
                                   {&edtCodigoEcf, "edtCodigoEcf", "Equipamento ECF", "CODIGO_PDV", 8, 20, 80},
                                   {&edtNumeroCupom, "edtNumeroCupom", "Número Cupom", "NUMERO_CUPOM_FISCAL", 130, 20,
                                    100},
                                   {&edtDataCupom, "edtDataCupom", "Data Emissão", "DATA_EMISSAO_CUPOM_FISCAL", 250,
                                    20, 100},
                               });
    pnlNotaReferenciada = new ui::Panel(p, QStringLiteral("pnlNotaReferenciada"), QStringLiteral("Nota Referenciada"));
    pnlNotaReferenciada->SetBounds(8, 226, 952, 70);
    pnlNotaReferenciada->SetVisible(false);
    CriaCampos(pnlNotaReferenciada,
               {
                   {&edtNumeroReferenciada, "edtNumeroReferenciada", "Número", "NUMERO_NOTA_REFERENCIADA", 8, 20, 100},
                   {&edtEspecieReferenciada, "edtEspecieReferenciada", "Espécie", "ESPECIE_REFERENCIADA", 120, 20, 60},
                   {&edtSerieReferenciada, "edtSerieReferenciada", "Série", "SERIE_REFERENCIADA", 200, 20, 50},
               });
    rgFinalidade = new ui::DBRadioGroup(pnlNotaReferenciada, QStringLiteral("rgFinalidade"),
                                        QStringLiteral("Finalidade Emissão"));
    rgFinalidade->SetItems({QStringLiteral("Complemento"), QStringLiteral("Ajuste")});
    // Matched to the items by position: "Complemento" stands for "2" and "Ajuste" for "3". These
    // strings are what FINALIDADE_EMISSAO holds, so both lists must be kept in the same order and
    // length.
    rgFinalidade->SetValues({QStringLiteral("2"), QStringLiteral("3")});
    rgFinalidade->SetColumns(2);
    rgFinalidade->SetBounds(300, 16, 260, 48);
}

void TF_Nota_Avulsa_Detalhe::CriaTransportador()
{
    TabSheetTransportador = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetTransportador"),
                                             QStringLiteral("Transportador/Volumes"));
    QWidget* p = TabSheetTransportador;
    CriaCampos(p, {
                      {&edtTransportadora, "edtTransportadora", "Transportadora", "SEQUENCIAL_TRANSPORTADORA", 8, 4,
                       80},
                      {&edtRazaoTransportadora, "edtRazaoTransportadora", "", "RAZAO_SOCIAL_TRANSPORTADORA", 118, 4,
                       330},
                      {&edtPesagem, "edtPesagem", "Pesagem", "ID_PESAGEM", 460, 4, 90},
                      {&edtPlaca, "edtPlaca", "Placa", "PLACA_VEICULO", 560, 4, 90},
                      {&edtUfPlaca, "edtUfPlaca", "UF", "UF_PLACA", 660, 4, 40},
                      {&edtEspecieVolumes, "edtEspecieVolumes", "Espécie Volumes", "ESPECIE_VOLUMES", 8, 48, 140},
                      {&edtMarca, "edtMarca", "Marca", "MARCA", 160, 48, 140},
                      {&edtQuantidadeVolumes, "edtQuantidadeVolumes", "Quantidade", "QUANTIDADE_VOLUMES", 310, 48, 90},
                      {&edtPesoLiquido, "edtPesoLiquido", "Peso Líquido", "PESO_LIQUIDO", 410, 48, 100},
                      {&edtPesoBruto, "edtPesoBruto", "Peso Bruto", "PESO_BRUTO", 520, 48, 100},
                  });
    edtRazaoTransportadora->SetReadOnly(true);
    b_transportadora = Busca(p, "b_transportadora", edtTransportadora);
    auto* l = new ui::Label(p, QStringLiteral("lbl_cbModalidadeFrete"), QStringLiteral("Modalidade do Frete"));
    l->SetBounds(8, 92, 200, 16);
    // Created empty: its list, key and target field are set in LigaCampos, which needs
    // DS_ModalidadeFrete from CriaConsultas.
    cbModalidadeFrete = new ui::DBLookupComboBox(p, QStringLiteral("cbModalidadeFrete"));
    cbModalidadeFrete->SetBounds(8, 108, 420, 24);
    pnlEmbarque = new ui::Panel(p, QStringLiteral("pnlEmbarque"), QStringLiteral("Embarque"));
    pnlEmbarque->SetBounds(8, 140, 612, 64);
    // Hidden to begin with. edtPorto is nevertheless bound with the rest, so showing the panel is
    // enough to use it.
    pnlEmbarque->SetVisible(false);
    CriaCampos(pnlEmbarque, {{&edtPorto, "edtPorto", "Porto Embarque", "SEQUENCIAL_PORTO", 8, 18, 80}});
}

// Creates the queries, their update statements and data sources, and hooks the item events.
// Nothing is opened or executed here; most statements wait for SEQUENCIAL_NOTA_SAIDA, Q_Parametros
// for the company and Q_ModalidadeFrete for the XML version.
void TF_Nota_Avulsa_Detalhe::CriaConsultas()
{
    // Starts without a statement: ConfiguraConsulta receives it together with its UpdateSql just
    // below, so the item SQL is kept in item_nota_servico and not in this window.
    Q_Item_Servico = Consulta(this, "Q_Item_Servico", "");
    Upd_Item_Servico = new db::UpdateSql(this);
    Upd_Item_Servico->setObjectName(QStringLiteral("Upd_Item_Servico"));
    item_nota_servico::ConfiguraConsulta(*Q_Item_Servico, *Upd_Item_Servico);
    // Formats and ranges are applied on each opening, because they belong to the fields of the
    // open query, and before the window's own reaction, which can then rely on them.
    Q_Item_Servico->AfterOpen = [this](db::Query& q) {
        item_nota_servico::FormataCampos(q);
        item_nota_servico::DeclaraFaixas(q);
        Q_Item_ServicoAfterOpen();
    };
    Q_Item_Servico->AfterInsert = [this](db::Query& q) {
        // While an item is being restored, the defaults are skipped; otherwise they would be
        // written into a row that is about to receive its former values.
        if (!m_restaurandoItem)
            item_nota_servico::ValoresIniciais(q, Nota());
    };
    Q_Item_Servico->BeforePost = [this](db::Query& q) { Q_Item_ServicoBeforePost(q); };
    Q_Item_Servico->AfterPost = [this](db::Query& q) { Q_Item_ServicoAfterPost(q); };
    Q_Item_Servico->AfterCancel = [this](db::Query&) { gravou = false; };
    // The export links go before the item they point to, and the key has to be read here: after
    // the deletion the cursor no longer stands on that item.
    Q_Item_Servico->BeforeDelete = [](db::Query& q) {
        item_nota_servico::ExcluiLigacoesExportacao(q.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_NOTA_SERVICO"))->Value());
    };
    Q_Item_Servico->AfterDelete = [this](db::Query& q) { Q_Item_ServicoAfterDelete(q); };
    DS_Item_Servico = Fonte(this, Q_Item_Servico);
    // Titles reach the note through the relationship table, not by a column of their own. The
    // lookups are LEFT JOINs, so a title without representative, commitment or index is still
    // listed. VALOR_LIQUIDO is the open balance with nulls as zero: 1000 with 400 received gives
    // 600, and with nothing received yet gives 1000.
    Q_Titulo_Receber = Consulta(this, "Q_Titulo_Receber", R"(SELECT T.*, ES.CODIGO_ESPECIE, ES.DESCRICAO DESCRICAO_ESPECIE_TITULO,
       SUBSTR(TARVO_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) DESCRICAO_TITULO_RECEBER,
       REP.RAZAO_SOCIAL NOME_REPRESENTANTE, EM.DESCRICAO DESCRICAO_EMPENHO,
       EO.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,
       TARVO_FIN.DATA_LIQUIDACAO(T.SEQUENCIAL_TITULO_RECEBER) DATA_LIQUIDACAO,
       NVL(T.VALOR, 0) - NVL(T.VALOR_RECEBIDO, 0) VALOR_LIQUIDO, T.CODIGO_TIPO_BAIXA TIPO_BAIXA,
       I.DESCRICAO DESCRICAO_INDICE, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT JOIN TARVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  LEFT JOIN TARVO_FIS.EMPRESA EO ON EO.CODIGO_EMPRESA = T.CODIGO_EMPRESA_ORIGEM
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 WHERE R.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
 ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER)");
    DS_Titulo_Receber = Fonte(this, Q_Titulo_Receber);
    // The DECODE has no default, so a type other than 1, 2, 3 or 5 shows an empty description. In
    // the combined column Oracle treats a null name as empty text, so an operation code missing
    // from the lookup still shows, followed by " - ".
    Q_Tributacao = Consulta(this, "Q_Tributacao", R"(SELECT /*PRG# 4488*/ T.SEQUENCIAL_TRIBUTACAO_SAIDA, T.SEQUENCIAL_NOTA_SAIDA,
       T.CODIGO_NATUREZA_OPERACAO, T.CODIGO_TIPO_IMPOSTO, T.CODIGO_TIPO_TRIBUTACAO, T.BASE_CALCULO, T.ALIQUOTA,
       T.IMPOSTO_DEBITADO, T.OBSERVACOES, T.ALIQUOTA_ICMS_CORRESP, T.ORIGEM,
       DECODE(T.CODIGO_TIPO_TRIBUTACAO, 1, 'Tributado', 2, 'Isentas', 3, 'Outras', 5, 'Substituição')
         DESCRICAO_TIPO_TRIBUTACAO,
       TI.DESCRICAO DESCRICAO_TIPO_IMPOSTO, N.NOME NOME_NATUREZA_OPERACAO,
       T.CODIGO_NATUREZA_OPERACAO || ' - ' || N.NOME CODIGO_NOME_NATUREZA_OPERACAO
  FROM TARVO_FIS.TRIBUTACAO_SAIDA T
  LEFT JOIN TARVO_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO
  LEFT JOIN TARVO_MAT.NATUREZA_OPERACAO N ON N.CODIGO_NATUREZA_OPERACAO = T.CODIGO_NATUREZA_OPERACAO
 WHERE T.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
 ORDER BY T.CODIGO_TIPO_IMPOSTO, T.SEQUENCIAL_TRIBUTACAO_SAIDA)");
    Upd_Tributacao = new db::UpdateSql(this);
    Upd_Tributacao->setObjectName(QStringLiteral("Upd_Tributacao"));
    // The query joins three tables, so the statements are written out, naming columns of
    // TRIBUTACAO_SAIDA alone. The OLD_ parameter is the key as it was read. SEQUENCIAL_NOTA_SAIDA
    // is not in the SET list, so an edit cannot move a tax line to another note.
    Upd_Tributacao->ModifySQL = QStringLiteral(R"(UPDATE TARVO_FIS.TRIBUTACAO_SAIDA
   SET CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO = :CODIGO_TIPO_TRIBUTACAO,
       CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO, BASE_CALCULO = :BASE_CALCULO, ALIQUOTA = :ALIQUOTA,
       IMPOSTO_DEBITADO = :IMPOSTO_DEBITADO, OBSERVACOES = :OBSERVACOES, ALIQUOTA_ICMS_CORRESP = :ALIQUOTA_ICMS_CORRESP
 WHERE SEQUENCIAL_TRIBUTACAO_SAIDA = :OLD_SEQUENCIAL_TRIBUTACAO_SAIDA)");
    Upd_Tributacao->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA
  (SEQUENCIAL_TRIBUTACAO_SAIDA, SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO,
   CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO, OBSERVACOES, ALIQUOTA_ICMS_CORRESP)
VALUES
  (:SEQUENCIAL_TRIBUTACAO_SAIDA, :SEQUENCIAL_NOTA_SAIDA, :CODIGO_TIPO_IMPOSTO, :CODIGO_TIPO_TRIBUTACAO,
   :CODIGO_NATUREZA_OPERACAO, :BASE_CALCULO, :ALIQUOTA, :IMPOSTO_DEBITADO, :OBSERVACOES, :ALIQUOTA_ICMS_CORRESP))");
    Upd_Tributacao->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_TRIBUTACAO_SAIDA = :OLD_SEQUENCIAL_TRIBUTACAO_SAIDA");
    // Posted tax lines are held in memory until the updates are applied, and then go through the
    // statements of Upd_Tributacao.
    Q_Tributacao->CachedUpdates = true;
    Q_Tributacao->UpdateObject = Upd_Tributacao;
    DS_Tributacao = Fonte(this, Q_Tributacao);
    // An anonymous PL/SQL block, as is Q_Gera_Titulo: it is executed and returns no rows. The
    // semicolon after END belongs to the block and must stay, whereas the SELECTs here carry none.
    Q_Gera_Tributacao = Consulta(
        this, "Q_Gera_Tributacao",
        "BEGIN TARVO_FIS.PKG_TRIBUTACAO_SAIDA.GERA_TRIBUTACAO_NOTA_AVULSA(:SEQUENCIAL_NOTA_SAIDA); END;");
    Q_Gera_Titulo = Consulta(
        this, "Q_Gera_Titulo",
        "BEGIN TARVO_MAT.PKG_NOTA_SAIDA.GERAR_TITULO_NOTA_SAIDA_AVULSA(:SEQUENCIAL_NOTA_SAIDA); END;");
    // One row of sales parameters per company. A company without an XML version gets '3.10', which
    // keeps the freight list of Q_ModalidadeFrete to its fixed codes.
    Q_Parametros = Consulta(this, "Q_Parametros", R"(SELECT P.IMPRIME_FRETE_NOTA, P.UTILIZA_SELO_FISCAL,
       P.PERCENTUAL_BASE, P.SERIE, P.ESPECIE, P.CONTROLA_NUMERACAO_NOTA, P.SERIE_NFE_SAI_PRODUTOR_RURAL,
       P.ESPECIE_NFE_SAI_PRODUTOR_RURAL, NVL(P.VERSAO_XML_NFE, '3.10') VERSAO_XML_NFE
  FROM TARVO_VEN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
    // Reads the state stored in the note's row, so a change not yet saved is not seen. The alias
    // UF_CLIENTE_FORNECEDOR is the field name offered to the tax dialog, which receives this query
    // in FormCreate.
    Q_UF = Consulta(this, "Q_UF", R"(SELECT N.UF UF_CLIENTE_FORNECEDOR FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA)");
    Q_Divergencias = Consulta(this, "Q_Divergencias", R"(SELECT D.* FROM TARVO_MAT.NOTA_SAIDA_DIVERGENCIA D
 WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA)");
    DS_Divergencias = Fonte(this, Q_Divergencias);
    // Two kinds of reference in one list. The first half needs a registered invoice, the second
    // takes rows without one, so no reference appears twice. For the latter, model, series and
    // number are cut from the 44-digit access key: characters 21-22, 23-25 and 26-34, so 55, 001
    // and 000001234 show as 55, 001 and 1234. A key of another length leaves these columns empty.
    Q_NotaSaidaDocumentos = Consulta(this, "Q_NotaSaidaDocumentos", R"(SELECT D.ID_NOTA_SAIDA_DOCUMENTOS,
       CASE WHEN NF.TIPO_DOCUMENTO = 0 THEN 'Entrada' ELSE 'Saída' END TIPO, M.CODIGO MODELO, NF.ESPECIE, NF.SERIE,
       NF.NUMERO_NOTA NUMERO, NF.CATEGORIA, NF.DATA_EMISSAO, NF.VALOR_TOTAL, NF.CHAVE_ACESSO
  FROM TARVO_MAT.NOTA_SAIDA_DOCUMENTOS D
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_REFERENCIADA
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
 WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
UNION ALL
SELECT D.ID_NOTA_SAIDA_DOCUMENTOS, 'Terceiro', CASE WHEN LENGTH(D.CHAVE_ACESSO) = 44 THEN SUBSTR(D.CHAVE_ACESSO, 21, 2) END,
       'NFe', CASE WHEN LENGTH(D.CHAVE_ACESSO) = 44 THEN SUBSTR(D.CHAVE_ACESSO, 23, 3) END,
       CASE WHEN LENGTH(D.CHAVE_ACESSO) = 44 THEN TO_NUMBER(SUBSTR(D.CHAVE_ACESSO, 26, 9)) END, NULL, NULL, NULL,
       D.CHAVE_ACESSO
  FROM TARVO_MAT.NOTA_SAIDA_DOCUMENTOS D
 WHERE D.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND D.ID_NOTA_FISCAL_REFERENCIADA IS NULL)");
    DS_NotaSaidaDocumentos = Fonte(this, Q_NotaSaidaDocumentos);
    Q_Container = Consulta(this, "Q_Container", R"(SELECT C.* FROM TARVO_MAT.NOTA_SAIDA_ORDEM_SERVICO C
 WHERE C.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
 ORDER BY C.ID_NOTA_SAIDA_ORDEM_SERVICO)");
    DS_Container = Fonte(this, Q_Container);
    // TIPO_FRETE is the value kept in the note: C for 0, F for 1, otherwise the code as text,
    // converted so that the CASE branches share one type. The six listed codes always qualify;
    // others need a version whose first digit is above 3, so '4.00' lists the whole table and
    // '3.10' does not.
    Q_ModalidadeFrete = Consulta(this, "Q_ModalidadeFrete", R"(SELECT M.CODIGO,
       SUBSTR(M.CODIGO || ' - ' || M.DESCRICAO, 1, 120) DESCRICAO,
       CASE M.CODIGO WHEN 0 THEN 'C' WHEN 1 THEN 'F' ELSE TO_CHAR(M.CODIGO) END TIPO_FRETE
  FROM TARVO_FIS.MODALIDADE_FRETE_NFE M
 WHERE M.CODIGO IN (0, 1, 2, 3, 4, 9) OR TO_NUMBER(SUBSTR(:VERSAO_XML_NFE, 1, 1)) > 3
 ORDER BY M.CODIGO)");
    DS_ModalidadeFrete = Fonte(this, Q_ModalidadeFrete);
}

// Builds the list pages after the two form pages. Within each page the order is bar, grid, then
// menu, because Barra is what fills the button members that the menu is built from.
void TF_Nota_Avulsa_Detalhe::CriaListas()
{
    TabSheetItens = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetItens"), QStringLiteral("Itens"));
    Barra(TabSheetItens, "pnlBotoesItens",
          {{&b_add_item, "b_add_item", "&Adiciona"},
           {&b_altera_item, "b_altera_item", "&Modifica"},
           {&b_exclui_item, "b_exclui_item", "&Exclui"}});
    // The query's display formats apply (item_nota_servico::FormataCampos).
    gridItens = Grade(TabSheetItens, "gridItens", DS_Item_Servico,
                      {{"CONTADOR", "Item", 40, "0"},
                       {"DESCRICAO", "Descrição", 240},
                       {"QUANTIDADE", "Quantidade", 80},
                       {"PESO", "Peso", 80},
                       {"VALOR_UNITARIO", "Valor Unitário", 110},
                       {"VALOR_UNITARIO_PAUTA", "Valor Unit. Pauta", 115},
                       {"DESPESAS_ACESSORIAS", "Despesas Acessórias", 135},
                       {"DESCONTO_VALOR", "Descontos", 80},
                       {"VALOR_TOTAL", "Valor Total", 90},
                       {"CODIGO_NATUREZA_OPERACAO", "CFOP", 50},
                       {"INSS", "INSS", 50},
                       {"IRRF", "IRRF", 50},
                       {"ISS", "ISS", 50},
                       {"IPI", "IPI", 50},
                       {"ICMS", "ICMS", 60},
                       {"REDUCAO_BASE_ICMS", "Redução", 60}});
    // The button pointers are copied at this call, so it must come after Barra; before it they
    // would not yet point to the buttons.
    MenuDosBotoes(this, gridItens, "pmItens", {b_add_item, b_altera_item, b_exclui_item});
    TabSheetTitulos = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetTitulos"), QStringLiteral("Títulos"));
    Barra(TabSheetTitulos, "pnlBotoesTitulos",
          {{&B_Adiciona_Titulo, "B_Adiciona_Titulo", "A&diciona"},
           {&B_Modifica_Titulo, "B_Modifica_Titulo", "M&odifica"},
           {&B_Exclui_Titulo, "B_Exclui_Titulo", "E&xclui"}});
    gridTitulos = Grade(TabSheetTitulos, "gridTitulos", DS_Titulo_Receber,
                        {{"CODIGO_ESPECIE", "Esp.", 40},
                         {"NUMERO_TITULO", "Título", 90},
                         {"CODIGO_CLIENTE", "Cliente", 60},
                         {"CODIGO_EMPENHO", "Empenho", 70},
                         {"DATA_EMISSAO", "Emissão", 80},
                         {"DATA_VENCIMENTO", "Vencimento", 80},
                         {"DATA_VENCIMENTO_ORIGINAL", "Venc. Original", 90},
                         {"VALOR", "Valor", 100, kValor},
                         {"DATA_LIQUIDACAO", "Data Liquidação", 100},
                         {"DATA_BAIXA", "Data Baixa", 80},
                         {"VALOR_RECEBIDO", "Valor Baixa", 90, kValor},
                         {"TIPO_BAIXA", "Tipo Baixa", 70}});
    MenuDosBotoes(this, gridTitulos, "pmTitulos", {B_Adiciona_Titulo, B_Modifica_Titulo, B_Exclui_Titulo});
    TabSheetTributacao =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheetTributacao"), QStringLiteral("Tributação"));
    Barra(TabSheetTributacao, "pnlBotoesTributacao",
          {{&B_Adiciona_Trib, "B_Adiciona_Trib", "Adi&ciona"},
           {&B_Modifica_Trib, "B_Modifica_Trib", "Modi&fica"},
           {&B_Exclui_Trib, "B_Exclui_Trib", "Exclu&i"},
           {&b_reprocessa_tributacao, "b_reprocessa_tributacao", "Re&processar"}});
    b_reprocessa_tributacao->SetHint(QStringLiteral("Exclui Tributação e Gera Novamente"));
    gridTributacao = Grade(TabSheetTributacao, "gridTributacao", DS_Tributacao,
                           {{"CODIGO_NOME_NATUREZA_OPERACAO", "Natureza Operação", 380},
                            {"DESCRICAO_TIPO_IMPOSTO", "Tipo Imposto", 120},
                            {"DESCRICAO_TIPO_TRIBUTACAO", "Tipo Tributação", 110},
                            {"BASE_CALCULO", "Base Cálculo", 110, ",0.00"},
                            {"ALIQUOTA", "Alíquota", 80, ",0.0000"},
                            {"IMPOSTO_DEBITADO", "Imposto Debitado", 110, ",0.00"}});
    MenuDosBotoes(this, gridTributacao, "pmTributacao",
                  {B_Adiciona_Trib, B_Modifica_Trib, B_Exclui_Trib, b_reprocessa_tributacao});
    // This page has neither bar nor menu: divergences can be looked at here but not changed.
    TabSheetDivergencias =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheetDivergencias"), QStringLiteral("Divergências"));
    gridDivergencias = Grade(TabSheetDivergencias, "gridDivergencias", DS_Divergencias,
                             {{"DESCRICAO", "Descrição", 420}, {"VALOR_A", "Valor A", 200}, {"VALOR_B", "Valor B", 200}});
    // References can be added or removed but not modified, and neither this grid nor the container
    // grid has a popup menu.
    TabSheetDocumentos = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetDocumentos"),
                                          QStringLiteral("Documentos Referenciados"));
    Barra(TabSheetDocumentos, "pnlBotoesDocumentos",
          {{&b_add_documento, "b_add_documento", "Adicionar"}, {&b_exclui_documento, "b_exclui_documento", "Excluir"}});
    gridDocumentos = Grade(TabSheetDocumentos, "gridDocumentos", DS_NotaSaidaDocumentos,
                           {{"TIPO", "Tipo", 70},
                            {"MODELO", "Mod.", 40},
                            {"ESPECIE", "Esp.", 50},
                            {"SERIE", "Série", 50},
                            {"NUMERO", "Número", 80},
                            {"CATEGORIA", "Categoria", 70},
                            {"DATA_EMISSAO", "Emissão", 90},
                            {"VALOR_TOTAL", "Valor Total", 100, kValor},
                            {"CHAVE_ACESSO", "Chave de Acesso", 320}});
    TabSheetContainer = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetContainer"), QStringLiteral("Container"));
    Barra(TabSheetContainer, "pnlBotoesContainer",
          {{&b_add_container, "b_add_container", "Adicionar"},
           {&b_altera_container, "b_altera_container", "Modificar"},
           {&b_exclui_container, "b_exclui_container", "Excluir"}});
    gridContainer = Grade(TabSheetContainer, "gridContainer", DS_Container,
                          {{"NUMERO_OS", "Número OS", 140}, {"NUMERO_CONTAINER", "Número Container", 160},
                           {"TIPO_CONTAINER", "Tipo Container", 110}});
}

// Ties the window to the list's data source, so that both show the same current note. The search
// is recursive, so edits inside hidden panels are bound as well, and a DBEdit below this window
// that carries the property "campo" will be attached to notas.
void TF_Nota_Avulsa_Detalhe::LigaCampos(db::DataSource* notas)
{
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) {
        const QString campo = e->property("campo").toString();
        // An edit without the property yields an empty string and keeps whatever source it has.
        if (campo.isEmpty())
            continue;
        e->SetDataSource(notas);
        e->SetDataField(campo);
    }
    // Controls other than DBEdit carry no "campo", so they are bound one by one; a new memo or
    // check box on the note has to be added here.
    memCorpo->SetDataSource(notas);
    memCorpo->SetDataField(QStringLiteral("OBSERVACOES_CORPO"));
    memAdicionais->SetDataSource(notas);
    memAdicionais->SetDataField(QStringLiteral("OBSERVACOES_ADICIONAIS"));
    chkNotaManual->SetDataSource(notas);
    chkNotaManual->SetDataField(QStringLiteral("NOTA_MANUAL"));
    rgFinalidade->SetDataSource(notas);
    rgFinalidade->SetDataField(QStringLiteral("FINALIDADE_EMISSAO"));
    // Two sources are at work: the choices come from Q_ModalidadeFrete, while the choice is stored
    // in the note. The user sees DESCRICAO and the note receives TIPO_FRETE, so picking the entry
    // for code 0 stores "C".
    cbModalidadeFrete->SetListSource(DS_ModalidadeFrete);
    cbModalidadeFrete->SetKeyField(QStringLiteral("TIPO_FRETE"));
    cbModalidadeFrete->SetListField(QStringLiteral("DESCRICAO"));
    cbModalidadeFrete->SetDataSource(notas);
    cbModalidadeFrete->SetDataField(QStringLiteral("TIPO_FRETE"));
}

// Locks or releases the whole window and records which in liberacao. Callers that want a partial
// release start from the locked state and open controls afterwards.
void TF_Nota_Avulsa_Detalhe::HabilitaTudo(bool habilita)
{
    liberacao = habilita ? Liberacao::Tudo : Liberacao::Nenhuma;
    HabilitaControles(this, habilita);
    // The menu entries are switched separately from the controls, so that a shortcut cannot run an
    // action whose button is locked.
    for (ui::MenuItem* m : {Novo1, Grava1, Adiciona1, Modifica1, Exclui1, Fecha1})
        m->SetEnabled(habilita);
    // Must follow the general switch, which may just have disabled them: even a fully locked note
    // has to leave the user a way out of the window.
    B_Sair->SetEnabled(true);
    Sair1->SetEnabled(true);
}

// The transfer case: everything is locked, then the number, the two memos, the carrier fields and
// saving are released. Saving is needed because without it the released fields could be typed into
// but not kept.
void TF_Nota_Avulsa_Detalhe::HabilitaTransferencia()
{
    HabilitaTudo(false);
    for (QWidget* c : std::initializer_list<QWidget*>{edtNumero, memCorpo, memAdicionais})
        AjustaControleEdicaoBool(c, true);
    habilita_campos_transportadora();
    B_Grava->SetEnabled(true);
    Grava1->SetEnabled(true);
    // Set last because HabilitaTudo(false) above has just written Nenhuma; moved before that call,
    // the transfer state would be lost.
    liberacao = Liberacao::Transferencia;
}

// Only releases, never locks, and leaves liberacao as it is, so it adds to whatever state the
// window is in. Brand, weighing and freight mode are not among the released fields and keep their
// current state.
void TF_Nota_Avulsa_Detalhe::habilita_campos_transportadora()
{
    for (QWidget* c : std::initializer_list<QWidget*>{edtTransportadora, edtEspecieVolumes, edtQuantidadeVolumes,
                                                      edtPesoLiquido, edtPesoBruto, edtPlaca, edtUfPlaca})
        AjustaControleEdicaoBool(c, true);
    b_transportadora->SetEnabled(true);
}

// Brings the window back to its first page, whichever list was showing before.
void TF_Nota_Avulsa_Detalhe::MostraCorpo()
{
    PageControl1->SetActivePage(TabSheetCorpo);
}
