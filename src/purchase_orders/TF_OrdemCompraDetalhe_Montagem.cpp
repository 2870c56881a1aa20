// The detail window's components: queries, header, negotiation page and the other pages, built once.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "printouts/RomaneioLayoutH.h"
#include "printouts/RomaneioLayoutM.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <algorithm>

using namespace ordem_compra_detalhe;
namespace {

// Builds a caption at a fixed position and takes its width from the text. The `new` has no
// matching delete: the parent passed in is what keeps the label alive, which is why most callers
// can drop the returned pointer. Callers that keep it need to reach the label again later.
ui::Label* rotulo(QWidget* parent, const QString& name, const QString& caption, int x, int y)
{
    auto* l = new ui::Label(parent, name, caption);
    // The hinted width is used only when it exceeds 20 pixels. A hint of 14 gives a 20-pixel label
    // and a hint of 90 stays 90. Nothing checks the neighbour on the right, so a longer caption
    // can run into the next control of the row.
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

// Binds an edit to one field of the given data source by name. The name has to match the dataset's
// field exactly, including the spaces and accents of names such as "Número Ordem Compra". The
// height is fixed at 21, and only the width varies between callers.
ui::DBEdit* campo(QWidget* parent, const QString& name, db::DataSource* ds, const QString& field, int x,
                  int y, int w, bool somenteLeitura = false)
{
    auto* e = new ui::DBEdit(parent, name, ds, field);
    e->SetBounds(x, y, w, 21);
    // Display-only boxes also leave the tab order, so the keyboard moves from one editable code to
    // the next without stopping on names and descriptions.
    if (somenteLeitura) {
        e->SetReadOnly(true);
        e->SetTabStop(false);
    }
    return e;
}

// Search and action button, 22 high against the 21 of an edit. Callers therefore pass a y one less
// than that of the edit beside it, for example 19 next to an edit at 20. The default width of 23
// suits the "..." caption, and wider texts pass their own.
ui::SpeedButton* botao(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                       int x, int y, int w = 23)
{
    auto* b = new ui::SpeedButton(parent, name, caption, hint);
    b->SetBounds(x, y, w, 22);
    return b;
}

// The grid takes all the space of its parent, so each one needs a container of its own. It comes
// back without columns; the caller adds them, and their names must match those returned by the
// query behind the data source.
ui::DbGrid* grade(QWidget* parent, const QString& name, db::DataSource* ds)
{
    auto* g = new ui::DbGrid(parent, name, ds);
    g->SetAlign(ui::Align::alClient);
    return g;
}

} // namespace

// Builds the whole window once, in an order that matters: data sources and queries first, since
// controls receive their pointers on creation; then header, footer and pages; and the Liga methods
// last, when the controls exist. Moving a control ahead of its data source would hand it an unset
// pointer.
TF_OrdemCompraDetalhe::TF_OrdemCompraDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraDetalhe"));
    SetCaption(QStringLiteral("Detalhe das Ordens de Compra de Matéria Prima"));
    SetWindowState(ui::WindowState::wsMaximized);
    resize(1180, 760);

    // Created ahead of everything else because the header, the negotiation page, the receiving
    // panel and the observation memos are all bound to this one source. It must exist before
    // MontaCabecalho and MontaPaginas run.
    DS_OrdemCompra = new db::DataSource(this);
    DS_OrdemCompra->setObjectName(QStringLiteral("DS_OrdemCompra"));
    MontaConsultas();
    MontaConsultasCabecalho();

    // ToolBar1 and PopupMenu1 are used in this constructor without being created in it, so they
    // have to be ready when the TF_DetailGrid5 constructor returns. The button and the menu item
    // added to them both start hidden.
    bVisualizarCartaoAssinatura = new ui::SpeedButton(ToolBar1, QStringLiteral("bVisualizarCartaoAssinatura"),
                                                      QStringLiteral("&Cartão Assinatura"),
                                                      QStringLiteral("Visualizar Cartão de Assinatura"));
    ToolBar1->AddControl(bVisualizarCartaoAssinatura);
    bVisualizarCartaoAssinatura->SetVisible(false);
    Visualizar1 =
        new ui::MenuItem(PopupMenu1, QStringLiteral("Visualizar1"), QStringLiteral("Visualizar Tudo"));
    PopupMenu1->addAction(Visualizar1);
    Visualizar1->SetVisible(false);

    auto* cabecalho = new ui::Panel(this, QStringLiteral("PanelCabecalho"));
    cabecalho->SetAlign(ui::Align::alTop);
    // Equal minimum and maximum heights pin the header. The 242 pixels come from its lowest panel,
    // Panel25, which starts at 108 and is 130 high, ending at 238, plus a margin of 4. A taller
    // panel there needs both values raised, or it is cut off.
    cabecalho->setMinimumHeight(242);
    cabecalho->setMaximumHeight(242);
    MontaCabecalho(cabecalho);

    auto* rodape = new ui::Panel(this, QStringLiteral("PanelRodape"));
    rodape->SetAlign(ui::Align::alBottom);
    // Fixed in the same way as the header, so that only the page area between the two grows with
    // the window.
    rodape->setMinimumHeight(34);
    rodape->setMaximumHeight(34);
    ToolBar2 = new ui::ToolBar(rodape, QStringLiteral("ToolBar2"));
    ToolBar2->SetAlign(ui::Align::alClient);
    SpeedButton25 = new ui::SpeedButton(ToolBar2, QStringLiteral("SpeedButton25"), QStringLiteral("&Fechar"));
    SpeedButton28 =
        new ui::SpeedButton(ToolBar2, QStringLiteral("SpeedButton28"), QStringLiteral("&Cancelar"));
    SpeedButton38 =
        new ui::SpeedButton(ToolBar2, QStringLiteral("SpeedButton38"), QStringLiteral("A&provar"));
    btnModificar =
        new ui::SpeedButton(ToolBar2, QStringLiteral("btnModificar"), QStringLiteral("&Modificar"));
    btnCalcularAcerto = new ui::SpeedButton(ToolBar2, QStringLiteral("btnCalcularAcerto"),
                                            QStringLiteral("C&alcular Acerto"));
    // Every footer button starts disabled, SpeedButton25 (Fechar) included, so code that runs
    // after construction has to enable whichever ones apply. The list order is also the order in
    // which they are added to the toolbar.
    for (ui::SpeedButton* b :
         {SpeedButton25, SpeedButton28, SpeedButton38, btnModificar, btnCalcularAcerto}) {
        ToolBar2->AddControl(b);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->SetEnabled(false);
    }
    // Hidden as well as disabled, so enabling it alone does not make it appear; both states have
    // to change.
    btnCalcularAcerto->SetVisible(false);
    // The lambdas only forward to member methods, so the behaviour of each button is to be changed
    // in the method and not here. They capture the window itself, which works because the buttons
    // belong to panels inside it and do not outlive it.
    SpeedButton25->OnClick = [this] { SpeedButton25Click(); };
    SpeedButton28->OnClick = [this] { SpeedButton28Click(); };
    SpeedButton38->OnClick = [this] { SpeedButton38Click(); };
    btnModificar->OnClick = [this] { btnModificarClick(); };

    PageControl2 = new ui::PageControl(this, QStringLiteral("PageControl2"));
    // Takes whatever space is left between the pinned header and footer.
    PageControl2->SetAlign(ui::Align::alClient);
    MontaPaginas();
    // Assigned after MontaPaginas on purpose: a page change raised while the tabs are being added
    // finds no handler, so PageControl2Change cannot run against controls that have not been
    // created yet.
    PageControl2->OnChange = [this] { PageControl2Change(); };
    // These calls stay below MontaCabecalho and MontaPaginas, because the controls those methods
    // create are still unset members before that point.
    LigaCabecalho();
    LigaComissao();
    LigaRecebimento();
    LigaMonitoramento();

    // The focus starts on the buyer's code, the first editable box of the header, since the order
    // number before it is read-only and outside the tab order. It depends on MontaCabecalho having
    // created DBEdit7.
    SetActiveControl(DBEdit7);
}

// Nothing is deleted by hand. The objects built in this unit are given the window, or a panel
// inside it, as parent and rely on that for their release, so a new control or data source added
// here must be given a parent too.
TF_OrdemCompraDetalhe::~TF_OrdemCompraDetalhe() = default;

// Prepares the queries and the data sources that expose them to controls. It only stores SQL text:
// no query is opened in this method, and whoever opens one must first fill its parameters, such as
// :ID_ORDEM_COMPRA_GADO. It has to finish before the pages are built, because their grids take
// these data sources as arguments.
void TF_OrdemCompraDetalhe::MontaConsultas()
{
    auto consulta = [this](const char* nome, const QString& sql) { return novaConsulta(this, nome, sql); };
    // Wraps a query in a data source owned by the window and named like the member that holds it.
    // The query pointer is attached at once, so each call must come after the statement that
    // creates its query.
    auto fonte = [this](db::Query* q, const char* nome) {
        auto* ds = new db::DataSource(this);
        ds->setObjectName(QLatin1String(nome));
        ds->SetDataSet(q);
        return ds;
    };

    MontaConsultasItens();

    MontaConsultasFormaPagamento();

    // Looks an entity up by its visible code and returns the internal ID_ENTIDADE with the name.
    // The parameter is the code and not the id; passing an id would find another entity or none.
    Q_Entidade =
        consulta("Q_Entidade", QStringLiteral("SELECT /*PRG# 3362*/ ID_ENTIDADE, CODIGO_ENTIDADE, NOME FROM "
                                              "TARVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :ENTIDADE"));
    // Selecting from DUAL gives exactly one row whatever the codes match. MAX turns a missing type
    // into NULL and keeps a duplicated code from raising Oracle's error for a subquery that
    // returns several rows. The quoted aliases are case-sensitive, so the fields are named
    // "Assessor" and "Proprietario" exactly.
    Q_Tipo_Entidade = consulta("Q_Tipo_Entidade", QStringLiteral(R"(SELECT /*PRG# 3362*/
       (SELECT MAX(T.ID_TIPO_ENTIDADE) FROM TARVO_VEN.TIPO_ENTIDADE T WHERE T.CODIGO_TIPO_ENTIDADE = :ASSESSOR) AS "Assessor",
       (SELECT MAX(T.ID_TIPO_ENTIDADE) FROM TARVO_VEN.TIPO_ENTIDADE T WHERE T.CODIGO_TIPO_ENTIDADE = :PROPRIETARIO) AS "Proprietario"
  FROM DUAL)"));

    MontaConsultasAdiantamento();

    // Lists the receipts of one order. The origin is the order's own PROCEDENCIA, and only when
    // that is NULL the owner's name and the property joined by a hyphen. Oracle treats NULL as
    // empty text when concatenating, so a missing property leaves "NAME-". The left joins keep
    // receipts that have no owner, property or carrier. TOTAL_CABECAS comes from a subquery, so
    // items do not multiply the rows; a receipt without items shows NULL there.
    Q_Recebimento = consulta("Q_Recebimento",
                             QStringLiteral(R"(SELECT /*PRG# 3362*/ R.ID_RECEBIMENTO_GADO, R.DATA_EMISSAO,
       NVL(O.PROCEDENCIA, E.NOME || '-' || P.DESCRICAO) AS PROCEDENCIA, T.RAZAO_SOCIAL AS TRANSPORTADORA, R.PLACA, R.CONFERENTE,
       SUBSTR(R.OBSERVACAO, 1, 100) AS OBSERVACAO,
       (SELECT SUM(IR.QUANTIDADE) FROM TARVO_PEC.ITEM_RECEBIMENTO_GADO IR
         WHERE IR.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO) AS TOTAL_CABECAS
  FROM TARVO_PEC.RECEBIMENTO_GADO R
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA
 WHERE R.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY R.ID_RECEBIMENTO_GADO)"));
    DS_Recebimento = fonte(Q_Recebimento, "DS_Recebimento");
    // Detail of one receipt, with items of the same species added together: two items of 12 and 8
    // head become one row of 20. A row therefore stands for a species within the receipt and
    // carries no item key. The parameter is refilled by the AfterScroll handler set in
    // MontaPaginas.
    Q_GadoRecebido =
        consulta("Q_GadoRecebido",
                 QStringLiteral(R"(SELECT /*PRG# 3362*/ I.ID_RECEBIMENTO_GADO, I.ID_ESPECIE_GADO, E.DESCRICAO,
       SUM(I.QUANTIDADE) AS QUANTIDADE
  FROM TARVO_PEC.ITEM_RECEBIMENTO_GADO I
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE I.ID_RECEBIMENTO_GADO = :ID_RECEBIMENTO_GADO
 GROUP BY I.ID_RECEBIMENTO_GADO, I.ID_ESPECIE_GADO, E.DESCRICAO
 ORDER BY I.ID_ESPECIE_GADO)"));
    DS_GadoRecebido = fonte(Q_GadoRecebido, "DS_GadoRecebido");

    MontaConsultasLotes();
    MontaConsultasLiberacao();

    MontaConsultasRomaneio();
    MontaImpressoes();

    // Offers the active species plus any inactive one that the order already uses. Without the
    // second condition, a species deactivated after the order was written would drop out of the
    // list, and its item would have no description to show. With no order id the subquery matches
    // nothing and only active species remain.
    const QString especies = QStringLiteral(R"(SELECT /*PRG# 3362*/ E.ID_ESPECIE_GADO, E.DESCRICAO
  FROM TARVO_PEC.ESPECIE_GADO E
 WHERE E.ATIVO = 1
    OR E.ID_ESPECIE_GADO IN (SELECT I.ID_ESPECIE_GADO FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
                              WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
 ORDER BY E.DESCRICAO)");
    Q_EspecieGado = consulta("Q_EspecieGado", especies);
    // Same SQL in a second query object, so that each has its own cursor and open state. Each also
    // has its own order parameter, and both must be filled when the order changes.
    Q_EspecieGadoPauta = consulta("Q_EspecieGadoPauta", especies);
    // Price per arroba negotiated for a species in an order. Nothing in the SQL limits the result
    // to one row: if the species is on two items of the order, two prices come back, in no defined
    // order.
    Q_ValorNegociado = consulta("Q_ValorNegociado", QStringLiteral(R"(SELECT /*PRG# 3362*/ IOC.VALOR_ARROBA
  FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO IOC
 WHERE IOC.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND IOC.ID_ESPECIE_GADO = :ID_ESPECIE_GADO)"));
    // The key here is the price row, ID_LOTE_ABATE_PRECO, and not the lot, ID_LOTE_ABATE, that the
    // update below uses.
    Q_LoteAbatePrecoLiberado =
        consulta("Q_LoteAbatePrecoLiberado", QStringLiteral(R"(SELECT /*PRG# 3362*/PRECO_LIBERADO
  FROM TARVO_PEC.LOTE_ABATE_PRECO_LIBERADO
 WHERE ID_LOTE_ABATE_PRECO = :ID_LOTE_ABATE_PRECO)"));
    // An UPDATE, so it is to be executed and not opened. The percentage discount is taken on the
    // gross weight, not on what is left after DESCONTO_PESO. With PESO 1000, DESCONTO_PESO 20,
    // DESCONTO 2 and PERCENTUAL_APROVEITAMENTO 50, the result is (1000 - 20 - 20) * 50 / 100 =
    // 480. A NULL DESCONTO counts as 0 and a NULL percentage as 100, while a NULL PESO or
    // DESCONTO_PESO makes the result NULL. Every price row of the lot is rewritten, and
    // QUANTIDADE_ACERTO loses any earlier value.
    Q_Atualiza_Pesos =
        consulta("Q_Atualiza_Pesos", QStringLiteral(R"(UPDATE /*PRG# 3362*/ TARVO_PEC.LOTE_ABATE_PRECO
   SET PESO_LIQUIDO = (PESO - DESCONTO_PESO - PESO * NVL(DESCONTO, 0) / 100) * NVL(PERCENTUAL_APROVEITAMENTO, 100) / 100,
       QUANTIDADE_ACERTO = QUANTIDADE
 WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE)"));

    MontaConsultasNegociacao();

    MontaConsultasTabelaDesconto();

    MontaConsultasContasBancarias();

    MontaConsultasMonitoramento();

    // All joins are inner, so a guide is listed only if its entry note, fiscal note, supplier and
    // entity all exist. NOTA_FISCAL supplies no column but still filters in this way. TRUNC drops
    // the decimals of the operation code, so 1101.02 shows as 1101. The grid in MontaPaginas
    // refers to these column names, including "Nota Entrada" with its space.
    Qr_OrdemComprasGuia = consulta(
        "Qr_OrdemComprasGuia",
        QStringLiteral(
            R"(SELECT /*PRG# 3362*/ NE.NOTA_ENTRADA AS "Nota Entrada", E.CODIGO_ENTIDADE, TRIM(E.NOME) AS NOME,
       F.UF, TRUNC(G.NATUREZA_OPERACAO) AS CFOP, NE.VALOR_ICMS, G.NUMERO_GUIA,
       G.VALOR_PAGAMENTO, G.VALOR_FRETE, G.VALOR_ICMS_PAUTA, G.VALOR_TAXA, G.VALOR_APROVEITAMENTO
  FROM TARVO_PEC.ORDEM_COMPRA_GUIA_REC_ICMS G
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = G.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
  JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE
 WHERE G.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY NE.NOTA_ENTRADA)"));
    Qr_OrdemComprasGuia->ReadOnly = true;
    DS_OrdemComprasGuia = fonte(Qr_OrdemComprasGuia, "DS_OrdemComprasGuia");

    // Fetches only the route text of a property. Its data source feeds DBTextRoteiro in the
    // header, so it must be created before MontaCabecalho runs.
    Q_PropriedadeRural = consulta("Q_PropriedadeRural",
                                  QStringLiteral("SELECT P.ROTEIRO FROM TARVO_PEC.PROPRIEDADE_RURAL P "
                                                 "WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"));
    DS_PropriedadeRural = fonte(Q_PropriedadeRural, "DS_PropriedadeRural");

    // Settings of one company. Only ATIVA_ALCADA_COMPRA is given a default, reading as 0 when
    // NULL; the other columns arrive as stored, so code that reads them has to allow for NULL. A
    // company without a row gives an empty result.
    Q_Parametros = consulta(
        "Q_Parametros",
        QStringLiteral(
            R"(SELECT /*PRG# 3362*/ FILTRA_ORDEM_FECHADA, APROVACAO_ORDEM_COMPRA, UTILIZA_ALIQUOTA_DESCONTO,
       DESCRICAO_FUNRURAL, EMPENHO_ADIANTAMENTO_ICMS, UTILIZA_MOTIVO_RECLASSIFICACAO, COTA_ABATE_DATA_DIGITACAO,
       IMPRIME_INSS, FUNCAO, IMPR_FRETE_COMISS_DESPESA_GTA, PESAGEM_ITEM_RECEBIMENTO, UTILIZA_WORKFLOW_PRECO_ACERTO,
       FORMA_CONTROLE_WORKFLOW_ACERTO, BLOQ_NEGOCIACAO_OC_APROVADA, IMPRIME_DESPESAS_ACESSORIAS_OC,
       VALIDAR_ESPECIE_NEGOCIADA_OC, FUNRURAL_PESSOA_FISICA, FUNRURAL_PESSOA_JURIDICA, DESCRICAO_CAMPO_FUNDEPEC,
       DESCRICAO_CAMPO_FUNDEINFRA, INFORMAR_ANIMAIS_MORTOS, NVL(ATIVA_ALCADA_COMPRA, 0) AS ATIVA_ALCADA_COMPRA
  FROM TARVO_PEC.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
    // Permission columns of the employee behind a login. Both sides are trimmed and upper-cased,
    // so " abc " finds "ABC". A login without an employee returns no row, which is different from
    // a row with the permissions switched off.
    Q_Funcionario = consulta(
        "Q_Funcionario",
        QStringLiteral("select /*PRG# 3362*/ permite_alterar_precos_lote, cancelar_ordem_compra_gado, "
                       "altera_tab_desconto_gado from tarvo_rh.funcionario "
                       "where UPPER(TRIM(username)) = UPPER(TRIM(:username))"));
}

// Lays the header out with absolute coordinates. Panel4, Panel5 and Panel64 share the top row,
// from 4 to 104, from 108 to 408 and from 412 to 792. Panel25 lies below them at y 108 and also
// ends at 792. Widening one panel means moving its neighbours. Codes are editable and the names
// beside them are read-only; no click handlers are set here.
void TF_OrdemCompraDetalhe::MontaCabecalho(QWidget* area)
{
    db::DataSource* ds = DS_OrdemCompra;
    Panel4 = new ui::Panel(area, QStringLiteral("Panel4"));
    Panel4->SetBounds(4, 4, 100, 48);
    rotulo(Panel4, QStringLiteral("LabelNumero"), QStringLiteral("Número"), 6, 2);
    DBEditNumero = campo(Panel4, QStringLiteral("DBEditNumero"), ds, QStringLiteral("Número Ordem Compra"), 6,
                         20, 86, true);

    Panel5 = new ui::Panel(area, QStringLiteral("Panel5"));
    Panel5->SetBounds(108, 4, 300, 48);
    rotulo(Panel5, QStringLiteral("LabelComprador"), QStringLiteral("Comprador"), 6, 2);
    // The pattern repeated through the header is code, search button, name. Here the edit ends at
    // 66, the button runs from 68 to 91 and the name starts at 94. The name is a separate field of
    // the same dataset, so it is that field that must be refreshed when the code changes.
    DBEdit7 = campo(Panel5, QStringLiteral("DBEdit7"), ds, QStringLiteral("Código Funcionário"), 6, 20, 60);
    SpeedButton14 = botao(Panel5, QStringLiteral("SpeedButton14"), QStringLiteral("..."),
                          QStringLiteral("Pesquisa"), 68, 19);
    DBEditNomeComprador = campo(Panel5, QStringLiteral("DBEditNomeComprador"), ds,
                                QStringLiteral("Comprador Ordem Compra"), 94, 20, 200, true);

    Panel25 = new ui::Panel(area, QStringLiteral("Panel25"));
    Panel25->SetBounds(4, 108, 788, 130);
    rotulo(Panel25, QStringLiteral("LabelAssessor"), QStringLiteral("Assessor Pecuário"), 6, 2);
    DBEdit1 = campo(Panel25, QStringLiteral("DBEdit1"), ds, QStringLiteral("Código Assessor"), 6, 18, 60);
    SpeedButton12 = botao(Panel25, QStringLiteral("SpeedButton12"), QStringLiteral("..."),
                          QStringLiteral("Pesquisa"), 68, 17);
    DBEditNomeAssessor = campo(Panel25, QStringLiteral("DBEditNomeAssessor"), ds,
                               QStringLiteral("Assessor Pecuário"), 94, 18, 260, true);
    rotulo(Panel25, QStringLiteral("LabelPecuarista"), QStringLiteral("Pecuarista"), 360, 2);
    DBEdit2 = campo(Panel25, QStringLiteral("DBEdit2"), ds, QStringLiteral("Código Pecuarista"), 360, 18, 60);
    SpeedButton9 = botao(Panel25, QStringLiteral("SpeedButton9"), QStringLiteral("..."),
                         QStringLiteral("Pesquisa"), 422, 17);
    DBEditNomePecuarista = campo(Panel25, QStringLiteral("DBEditNomePecuarista"), ds,
                                 QStringLiteral("Pecuarista"), 448, 18, 300, true);
    rotulo(Panel25, QStringLiteral("LabelPropriedade"), QStringLiteral("Propriedade Rural"), 6, 42);
    // The property is typed as its ID_PROPRIEDADE_RURAL, the same key that the route query takes
    // as its parameter, whereas the advisor and producer boxes are bound to code fields.
    DBEdit3 =
        campo(Panel25, QStringLiteral("DBEdit3"), ds, QStringLiteral("ID_PROPRIEDADE_RURAL"), 6, 58, 60);
    SpeedButton10 = botao(Panel25, QStringLiteral("SpeedButton10"), QStringLiteral("..."),
                          QStringLiteral("Pesquisa"), 68, 57);
    DBEditPropriedade = campo(Panel25, QStringLiteral("DBEditPropriedade"), ds,
                              QStringLiteral("Propriedade Rural"), 94, 58, 260, true);
    rotulo(Panel25, QStringLiteral("LabelCidade"), QStringLiteral("Cidade"), 360, 42);
    DBEditCidade =
        campo(Panel25, QStringLiteral("DBEditCidade"), ds, QStringLiteral("Cidade"), 360, 58, 170, true);
    rotulo(Panel25, QStringLiteral("LabelUF"), QStringLiteral("UF"), 534, 42);
    DBEditUF = campo(Panel25, QStringLiteral("DBEditUF"), ds, QStringLiteral("UF"), 534, 58, 30, true);
    rotulo(Panel25, QStringLiteral("LabelKmAsfalto"), QStringLiteral("Km Asfalto"), 568, 42);
    DBEditKmAsfalto = campo(Panel25, QStringLiteral("DBEditKmAsfalto"), ds,
                            QStringLiteral("Distância Asfalto"), 568, 58, 64, true);
    rotulo(Panel25, QStringLiteral("LabelKmTerra"), QStringLiteral("Km Terra"), 636, 42);
    DBEditKmTerra = campo(Panel25, QStringLiteral("DBEditKmTerra"), ds, QStringLiteral("Distância Terra"),
                          636, 58, 56, true);
    rotulo(Panel25, QStringLiteral("LabelKmTotal"), QStringLiteral("Km Total"), 696, 42);
    // The total is read from its own field. Nothing in the window adds the asphalt and dirt
    // distances, so the three values agree only as far as the dataset makes them agree.
    DBEditKmTotal = campo(Panel25, QStringLiteral("DBEditKmTotal"), ds, QStringLiteral("Distância Total"),
                          696, 58, 56, true);
    // This label is kept in a member, as lblValidade and lb_Comissao are, so other methods can
    // reach it. Most captions are created and forgotten.
    lblCAR = rotulo(Panel25, QStringLiteral("lblCAR"), QStringLiteral("CAR"), 6, 82);
    DBEditCAR =
        campo(Panel25, QStringLiteral("DBEditCAR"), ds, QStringLiteral("NUMERO_CAR"), 6, 98, 200, true);
    rotulo(Panel25, QStringLiteral("LabelLatitude"), QStringLiteral("Latitude"), 210, 82);
    DBEditLatitude =
        campo(Panel25, QStringLiteral("DBEditLatitude"), ds, QStringLiteral("LATITUDE"), 210, 98, 80, true);
    rotulo(Panel25, QStringLiteral("LabelLongitude"), QStringLiteral("Longitude"), 294, 82);
    DBEditLongitude =
        campo(Panel25, QStringLiteral("DBEditLongitude"), ds, QStringLiteral("LONGITUDE"), 294, 98, 80, true);
    rotulo(Panel25, QStringLiteral("LabelRoteiro"), QStringLiteral("Roteiro"), 378, 82);
    // Unlike the rest of the panel, this text is bound to DS_PropriedadeRural. It does not follow
    // the order by itself: Q_PropriedadeRural has to be reopened with the new id whenever the
    // property changes, or the old route stays on screen.
    DBTextRoteiro = new ui::DBText(Panel25, QStringLiteral("DBTextRoteiro"), DS_PropriedadeRural,
                                   QStringLiteral("ROTEIRO"));
    DBTextRoteiro->SetBounds(378, 100, 160, 18);
    // Caption, code, button and name sit on a panel of their own, so the whole group can be shown,
    // hidden or disabled with one call. The coordinates inside it are relative to this panel.
    PNL_ResponsavelAbate = new ui::Panel(Panel25, QStringLiteral("PNL_ResponsavelAbate"));
    PNL_ResponsavelAbate->SetBounds(540, 80, 216, 46);
    rotulo(PNL_ResponsavelAbate, QStringLiteral("LabelResponsavelAbate"), QStringLiteral("Responsável Abate"),
           4, 2);
    DBEDT_ResponsavelAbate = campo(PNL_ResponsavelAbate, QStringLiteral("DBEDT_ResponsavelAbate"), ds,
                                   QStringLiteral("CODIGO_RESPONSAVEL_ABATE"), 4, 20, 50);
    BTN_ResponsavelAbate = botao(PNL_ResponsavelAbate, QStringLiteral("BTN_ResponsavelAbate"),
                                 QStringLiteral("..."), QStringLiteral("Pesquisa"), 56, 19);
    DBEditNomeResponsavelAbate = campo(PNL_ResponsavelAbate, QStringLiteral("DBEditNomeResponsavelAbate"), ds,
                                       QStringLiteral("RESPONSAVEL_ABATE"), 82, 20, 128, true);

    Panel64 = new ui::Panel(area, QStringLiteral("Panel64"));
    Panel64->SetBounds(412, 4, 380, 100);
    rotulo(Panel64, QStringLiteral("LabelSituacao"), QStringLiteral("Situação"), 6, 5);
    DBEditSituacao = campo(Panel64, QStringLiteral("DBEditSituacao"), ds,
                           QStringLiteral("Descrição Situação"), 80, 2, 100, true);
    lblValidade = rotulo(Panel64, QStringLiteral("lblValidade"), QStringLiteral("Validade"), 196, 5);
    // The only control in Panel64 that is not made read-only here. The situation, dates and user
    // names around it are for display.
    DBDateValidade =
        new ui::DBDateEdit(Panel64, QStringLiteral("DBDateValidade"), ds, QStringLiteral("DATA_VALIDADE"));
    DBDateValidade->SetBounds(256, 2, 90, 21);
    rotulo(Panel64, QStringLiteral("LabelAbertura"), QStringLiteral("Abertura"), 6, 29);
    DBEditAbertura =
        campo(Panel64, QStringLiteral("DBEditAbertura"), ds, QStringLiteral("Data"), 80, 26, 84, true);
    // The opening row is bound to "Comprador", while the buyer box in Panel5 uses "Comprador Ordem
    // Compra". They are two distinct fields of the same dataset and must not be swapped.
    DBEditUsuarioAbertura = campo(Panel64, QStringLiteral("DBEditUsuarioAbertura"), ds,
                                  QStringLiteral("Comprador"), 168, 26, 204, true);
    rotulo(Panel64, QStringLiteral("LabelFechamento"), QStringLiteral("Fechamento"), 6, 53);
    DBEditFechamento = campo(Panel64, QStringLiteral("DBEditFechamento"), ds,
                             QStringLiteral("DATA_FECHAMENTO"), 80, 50, 84, true);
    DBEditUsuarioFechamento = campo(Panel64, QStringLiteral("DBEditUsuarioFechamento"), ds,
                                    QStringLiteral("USUARIO_FECHAMENTO"), 168, 50, 204, true);
    rotulo(Panel64, QStringLiteral("LabelAprovacao"), QStringLiteral("Aprovação"), 6, 77);
    DBEditAprovacao = campo(Panel64, QStringLiteral("DBEditAprovacao"), ds, QStringLiteral("DATA_APROVACAO"),
                            80, 74, 84, true);
    DBEditUsuarioAprovacao = campo(Panel64, QStringLiteral("DBEditUsuarioAprovacao"), ds,
                                   QStringLiteral("USUARIO_APROVACAO"), 168, 74, 204, true);
}

// Fills the negotiation tab in two halves: a pinned upper panel with PageControl1, and below it
// pageControlItens, which takes the remaining height. TabSheet2 must already exist. Tabs are
// created before the methods that fill them are called, and each page-change handler is set once
// its tabs are in place.
void TF_OrdemCompraDetalhe::MontaNegociacao()
{
    db::DataSource* ds = DS_OrdemCompra;
    auto* superior = new ui::Panel(TabSheet2, QStringLiteral("PanelNegociacaoSuperior"));
    superior->SetAlign(ui::Align::alTop);
    // The lowest controls of TabGeral end at y 196, both the signature card panel (172 + 24) and
    // the futures group (128 + 68). That leaves 30 of the 226 pixels for the tab strip and
    // borders, so a further row of controls needs a taller panel.
    superior->setMinimumHeight(226);
    superior->setMaximumHeight(226);
    PageControl1 = new ui::PageControl(superior, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    TabGeral = new ui::TabSheet(PageControl1, QStringLiteral("TabGeral"), QStringLiteral("Geral"));
    TabPesoVivo = new ui::TabSheet(PageControl1, QStringLiteral("TabPesoVivo"), QStringLiteral("Peso Vivo"));
    tbPropriedadeRecebimento = new ui::TabSheet(PageControl1, QStringLiteral("tbPropriedadeRecebimento"),
                                                QStringLiteral("Propriedade Recebimento"));
    // Carries the same caption as TabPesoVivo. Code has to tell the two apart by pointer or object
    // name, since the visible text cannot do it.
    TabPesoVivoLote =
        new ui::TabSheet(PageControl1, QStringLiteral("TabPesoVivoLote"), QStringLiteral("Peso Vivo"));
    // Set after the four tabs are created, so adding them cannot trigger PageControl1Change
    // halfway through the build.
    PageControl1->OnChange = [this] { PageControl1Change(); };

    rotulo(TabGeral, QStringLiteral("LabelEmbarque"), QStringLiteral("Data Embarque"), 6, 4);
    DBDateEmbarque =
        new ui::DBDateEdit(TabGeral, QStringLiteral("DBDateEmbarque"), ds, QStringLiteral("Data Embarque"));
    DBDateEmbarque->SetBounds(6, 20, 90, 21);
    rotulo(TabGeral, QStringLiteral("LabelDataAbate"), QStringLiteral("Data Abate"), 102, 4);
    DBDateAbate =
        new ui::DBDateEdit(TabGeral, QStringLiteral("DBDateAbate"), ds, QStringLiteral("Data Abate"));
    DBDateAbate->SetBounds(102, 20, 90, 21);
    rotulo(TabGeral, QStringLiteral("LabelMoeda"), QStringLiteral("Moeda"), 198, 4);
    DBEdit4 = campo(TabGeral, QStringLiteral("DBEdit4"), ds, QStringLiteral("Código Moeda"), 198, 20, 50);
    b_moeda = botao(TabGeral, QStringLiteral("b_moeda"), QStringLiteral("..."), QStringLiteral("Pesquisa"),
                    250, 19);
    DBEditDescricaoMoeda = campo(TabGeral, QStringLiteral("DBEditDescricaoMoeda"), ds,
                                 QStringLiteral("Descrição Moeda"), 276, 20, 160, true);
    PanelTipoAbate = new ui::Panel(TabGeral, QStringLiteral("PanelTipoAbate"));
    PanelTipoAbate->SetBounds(6, 46, 180, 56);
    cxDBRadioGroup1 = new ui::DBRadioGroup(PanelTipoAbate, QStringLiteral("cxDBRadioGroup1"),
                                           QStringLiteral("Tipo Abate"), ds, QStringLiteral("TIPO_ABATE"));
    cxDBRadioGroup1->SetItems({QStringLiteral("Próprio"), QStringLiteral("Terceiros")});
    // Items and values are paired by position, so the field holds "P" for Próprio and "T" for
    // Terceiros. Reordering one list without the other would silently change the meaning of saved
    // orders.
    cxDBRadioGroup1->SetValues({QStringLiteral("P"), QStringLiteral("T")});
    cxDBRadioGroup1->SetColumns(2);
    cxDBRadioGroup1->SetAlign(ui::Align::alClient);
    cxDBRadioGroupNegociacao =
        new ui::DBRadioGroup(TabGeral, QStringLiteral("cxDBRadioGroupNegociacao"),
                             QStringLiteral("Negociação"), ds, QStringLiteral("Peso Morto"));
    cxDBRadioGroupNegociacao->SetItems(
        {QStringLiteral("Peso de Carcaça (Morto)"), QStringLiteral("Peso Vivo")});
    // The stored value runs opposite to the button position: the first button, carcass weight,
    // writes "1" and the second, live weight, writes "0". That follows from the field being "Peso
    // Morto", a yes/no on dead weight. Do not use the button index as the field value.
    cxDBRadioGroupNegociacao->SetValues({QStringLiteral("1"), QStringLiteral("0")});
    cxDBRadioGroupNegociacao->SetColumns(2);
    cxDBRadioGroupNegociacao->SetBounds(192, 46, 330, 56);
    // The box captioned Procedência edits SIGLA, while the text beside it comes from
    // DESCRICAO_DESTINO_ABATE. The caption, the control names and the fields use different words
    // for this one row.
    rotulo(TabGeral, QStringLiteral("LabelDestino"), QStringLiteral("Procedência"), 442, 4);
    DBEdt_Procedencia =
        campo(TabGeral, QStringLiteral("DBEdt_Procedencia"), ds, QStringLiteral("SIGLA"), 442, 20, 50);
    b_destino_abate = botao(TabGeral, QStringLiteral("b_destino_abate"), QStringLiteral("..."),
                            QStringLiteral("Pesquisa"), 494, 19);
    DBEditDescricaoDestino = campo(TabGeral, QStringLiteral("DBEditDescricaoDestino"), ds,
                                   QStringLiteral("DESCRICAO_DESTINO_ABATE"), 520, 20, 160, true);
    lb_Comissao = rotulo(TabGeral, QStringLiteral("lb_Comissao"), QStringLiteral("Valor Comissão"), 686, 4);
    DBE_Comissao =
        campo(TabGeral, QStringLiteral("DBE_Comissao"), ds, QStringLiteral("VALOR_COMISSAO"), 686, 20, 90);
    // Caption and edit start hidden together. Whatever shows the commission must switch both, or a
    // lone label or an unlabelled box appears.
    lb_Comissao->SetVisible(false);
    DBE_Comissao->SetVisible(false);
    DBCheckBox2 =
        new ui::DBCheckBox(TabGeral, QStringLiteral("DBCheckBox2"), QStringLiteral("Pesar no Balanção"), ds,
                           QStringLiteral("Pesar Balança"));
    // The three boxes on the right are stacked at 46, 66 and 86, each 20 high and touching the
    // next. The remaining ones continue as a row at 106, beneath the two radio groups, which end
    // at 102.
    DBCheckBox2->SetBounds(530, 46, 250, 20);
    DBCheckBoxFunrural = new ui::DBCheckBox(TabGeral, QStringLiteral("DBCheckBoxFunrural"),
                                            QStringLiteral("Funrural Livre"), ds, QStringLiteral("Funrural"));
    DBCheckBoxFunrural->SetBounds(530, 66, 250, 20);
    DBCheckBoxCompraTransferencia = new ui::DBCheckBox(
        TabGeral, QStringLiteral("DBCheckBoxCompraTransferencia"), QStringLiteral("Compra/Transferência"), ds,
        QStringLiteral("COMPRA_TRANSFERENCIA"));
    DBCheckBoxCompraTransferencia->SetBounds(530, 86, 250, 20);
    DBCheckBoxProgramaBonus = new ui::DBCheckBox(TabGeral, QStringLiteral("DBCheckBoxProgramaBonus"),
                                                 QStringLiteral("Participa Programa Bônus"), ds,
                                                 QStringLiteral("PARTICIPA_PROGRAMA_BONUS"));
    DBCheckBoxProgramaBonus->SetBounds(6, 106, 200, 20);
    DBCheckBoxDesconsideraDespesa =
        new ui::DBCheckBox(TabGeral, QStringLiteral("DBCheckBoxDesconsideraDespesa"),
                           QStringLiteral("Desconsidera Despesas Acessórias"), ds,
                           QStringLiteral("DESCONSIDERA_DESPESA_ACESSORIA"));
    DBCheckBoxDesconsideraDespesa->SetBounds(212, 106, 250, 20);
    DBCheckBoxRastreado = new ui::DBCheckBox(TabGeral, QStringLiteral("DBCheckBoxRastreado"),
                                             QStringLiteral("Rastreado"), ds, QStringLiteral("RASTREADO"));
    DBCheckBoxRastreado->SetBounds(468, 106, 120, 20);
    // Starts hidden and without contents of its own here. It ends at x 414, just short of the
    // futures group at 420, so it cannot be widened without moving that group.
    pnlCartaoAssinatura = new ui::Panel(TabGeral, QStringLiteral("pnlCartaoAssinatura"));
    pnlCartaoAssinatura->SetBounds(6, 172, 408, 24);
    pnlCartaoAssinatura->SetVisible(false);
    gbNegociacaoMercadoFuturo = new ui::GroupBox(TabGeral, QStringLiteral("gbNegociacaoMercadoFuturo"),
                                                 QStringLiteral("Mercado Futuro"));
    gbNegociacaoMercadoFuturo->SetBounds(420, 128, 366, 68);
    // The one editable control of the futures group; the status text and the refusal reason around
    // it only display what the dataset holds.
    ckbNegociacaoMercadoFuturo = new ui::DBCheckBox(
        gbNegociacaoMercadoFuturo, QStringLiteral("ckbNegociacaoMercadoFuturo"),
        QStringLiteral("Negociação Mercado Futuro"), ds, QStringLiteral("NEGOCIACAO_MERCADO_FUTURO"));
    ckbNegociacaoMercadoFuturo->SetBounds(6, 18, 196, 20);
    txtDescricaoSituacaoMercadoFuturo =
        new ui::DBText(gbNegociacaoMercadoFuturo, QStringLiteral("txtDescricaoSituacaoMercadoFuturo"), ds,
                       QStringLiteral("DESCR_SIT_NEGOCIACAO_M_FUTURO"));
    txtDescricaoSituacaoMercadoFuturo->SetBounds(204, 18, 154, 20);
    txtDescricaoSituacaoMercadoFuturo->setAlignment(Qt::AlignCenter);
    // A Qt label does not normally fill its own background. Without this flag, a background colour
    // given through the palette would not be painted behind the status text.
    txtDescricaoSituacaoMercadoFuturo->setAutoFillBackground(true);
    edtJustificativaMercadoFuturo =
        new ui::DBMemo(gbNegociacaoMercadoFuturo, QStringLiteral("edtJustificativaMercadoFuturo"), ds,
                       QStringLiteral("JUSTIFICA_RECUSA_NEGOCIACAO"));
    edtJustificativaMercadoFuturo->SetBounds(6, 40, 352, 24);
    // The refusal reason can be read but not typed here, so the field has to be filled by other
    // means than this box.
    edtJustificativaMercadoFuturo->SetReadOnly(true);

    MontaPaginaNegociacao();
    // The receiving producer and property: a caption, the code, its search and the name.
    auto codigoReceb = [this, ds](const char* titulo, const char* edit, const char* campoCodigo,
                                  const char* botaoNome, const char* dica, const char* texto,
                                  const char* campoNome, int y, ui::DBEdit*& e, ui::SpeedButton*& b,
                                  ui::DBText*& t) {
        QWidget* receb = tbPropriedadeRecebimento;
        // The label is named by prefixing the edit's name, giving "LabeledtPecuaristaReceb".
        // Captions and hints are decoded as UTF-8 because they can hold accents, as "Pesquisa
        // Proprietários" does; object and field names are plain ASCII, so Latin-1 is enough for
        // them.
        rotulo(receb, QStringLiteral("Label") + QLatin1String(edit), QString::fromUtf8(titulo), 6, y);
        // Everything is placed relative to y. With y 4 the edit is at 20, the button at 19 and the
        // name at 22; with y 46 they are at 62, 61 and 64. The edit, button and text are written
        // to the caller's members through the reference parameters, so these stay unset until the
        // call is made.
        e = campo(receb, QLatin1String(edit), ds, QLatin1String(campoCodigo), 6, y + 16, 70);
        b = botao(receb, QLatin1String(botaoNome), QStringLiteral("..."), QString::fromUtf8(dica), 78,
                  y + 15);
        t = new ui::DBText(receb, QLatin1String(texto), ds, QLatin1String(campoNome));
        t->SetBounds(106, y + 18, 320, 18);
    };
    codigoReceb("Pecuarista", "edtPecuaristaReceb", "CODIGO_ENTIDADE_RECEB", "btnPecuaristaReceb",
                "Pesquisa Proprietários", "txtPecuaristaReceb", "NOME_ENTIDADE_RECEB", 4, edtPecuaristaReceb,
                btnPecuaristaReceb, txtPecuaristaReceb);
    codigoReceb("Propriedade", "edtPropriedadeReceb", "ID_PROPRIEDADE_RURAL_RECEB", "btnPropriedadeReceb",
                "Pesquisa Propriedades Rurais", "txtPropriedadeSec", "DESC_PROPRIEDADE_RECEBIMENTO", 46,
                edtPropriedadeReceb, btnPropriedadeReceb, txtPropriedadeSec);

    // Aligned to the client area of the same tab as the pinned upper panel, so it receives all the
    // height the panel leaves and is the part that grows with the window.
    pageControlItens = new ui::PageControl(TabSheet2, QStringLiteral("pageControlItens"));
    pageControlItens->SetAlign(ui::Align::alClient);
    tabItens = new ui::TabSheet(pageControlItens, QStringLiteral("tabItens"), QStringLiteral("&Itens"));
    tabFormaPagamento = new ui::TabSheet(pageControlItens, QStringLiteral("tabFormaPagamento"),
                                         QStringLiteral("Forma de Pagamento"));
    tabTransporte =
        new ui::TabSheet(pageControlItens, QStringLiteral("tabTransporte"), QStringLiteral("Transporte"));
    tabTabelaDesconto = new ui::TabSheet(pageControlItens, QStringLiteral("tabTabelaDesconto"),
                                         QStringLiteral("&Tabela de Descontos"));
    // Connected only when the four item tabs exist, for the same reason as the handler of
    // PageControl1.
    pageControlItens->OnChange = [this] { pageControlItensChange(); };

    MontaPaginaItens();
    MontaPaginaFormaPagamento();

    DezoveDBRadioGroup1 =
        new ui::DBRadioGroup(tabTransporte, QStringLiteral("DezoveDBRadioGroup1"),
                             QStringLiteral("Frete a Cargo"), ds, QStringLiteral("Tipo Frete"));
    DezoveDBRadioGroup1->SetItems({QStringLiteral("Comprador"), QStringLiteral("Produtor")});
    // Paired with the captions by position: "C" when the buyer pays the freight, "P" when the
    // producer does. The "P" here has nothing to do with the "P" of TIPO_ABATE, which means
    // Próprio.
    DezoveDBRadioGroup1->SetValues({QStringLiteral("C"), QStringLiteral("P")});
    DezoveDBRadioGroup1->SetColumns(2);
    DezoveDBRadioGroup1->SetBounds(6, 4, 200, 46);
    rotulo(tabTransporte, QStringLiteral("LabelTransportadora"), QStringLiteral("Transportadora"), 212, 4);
    DBEdit6 = campo(tabTransporte, QStringLiteral("DBEdit6"), ds, QStringLiteral("Código Transportadora"),
                    212, 20, 60);
    b_transportadora = botao(tabTransporte, QStringLiteral("b_transportadora"), QStringLiteral("..."),
                             QStringLiteral("Pesquisa"), 274, 19);
    DBEditNomeTransportadora = campo(tabTransporte, QStringLiteral("DBEditNomeTransportadora"), ds,
                                     QStringLiteral("Razão Social Transportadora"), 300, 20, 260, true);

    MontaPaginaTabelaDesconto();
}

// Creates all nine main tabs before filling any of them, because the filling methods reach their
// tab through the members set here. It depends on MontaConsultas for the data sources of the grids
// and on PageControl2 having been created by the constructor.
void TF_OrdemCompraDetalhe::MontaPaginas()
{
    TabSheet2 = new ui::TabSheet(PageControl2, QStringLiteral("TabSheet2"), QStringLiteral("Negociação"));
    TabSheet5 = new ui::TabSheet(PageControl2, QStringLiteral("TabSheet5"), QStringLiteral("Adiantamentos"));
    TabSheet12 = new ui::TabSheet(PageControl2, QStringLiteral("TabSheet12"), QStringLiteral("Lotes Abate"));
    TabSheet9 = new ui::TabSheet(PageControl2, QStringLiteral("TabSheet9"), QStringLiteral("Recebimento"));
    tabContaBancaria = new ui::TabSheet(PageControl2, QStringLiteral("tabContaBancaria"),
                                        QStringLiteral("Contas Bancárias"));
    tabApiIntegracao =
        new ui::TabSheet(PageControl2, QStringLiteral("tabApiIntegracao"), QStringLiteral("API Integração"));
    TabSheet3 = new ui::TabSheet(PageControl2, QStringLiteral("TabSheet3"), QStringLiteral("Observação"));
    tabMonitoramento =
        new ui::TabSheet(PageControl2, QStringLiteral("tabMonitoramento"), QStringLiteral("Monitoramento"));
    TbS_GuiaRecolhimentoICMS = new ui::TabSheet(PageControl2, QStringLiteral("TbS_GuiaRecolhimentoICMS"),
                                                QStringLiteral("Guia Recolhimento ICMS"));

    MontaNegociacao();

    MontaPaginaAdiantamento();

    pnlOrdemRecebimento = new ui::Panel(TabSheet9, QStringLiteral("pnlOrdemRecebimento"));
    pnlOrdemRecebimento->SetAlign(ui::Align::alTop);
    pnlOrdemRecebimento->setMinimumHeight(46);
    pnlOrdemRecebimento->setMaximumHeight(46);
    rotulo(pnlOrdemRecebimento, QStringLiteral("LabelOrdemRecebimento"), QStringLiteral("Ordem Recebimento"),
           6, 2);
    // Editable, unlike the origin text beside it, which is read from another field of the order.
    // Typing a number here changes the order's dataset; linking the receipt has its own button to
    // the right.
    DBEditOrdemRecebimento = campo(pnlOrdemRecebimento, QStringLiteral("DBEditOrdemRecebimento"),
                                   DS_OrdemCompra, QStringLiteral("ID_ORDEM_RECEBIMENTO"), 6, 18, 80);
    bPesquisaOrdemRecebimento = botao(pnlOrdemRecebimento, QStringLiteral("bPesquisaOrdemRecebimento"),
                                      QStringLiteral("..."), QStringLiteral("Pesquisa"), 88, 17);
    DBTextOrdemRecebimento = new ui::DBText(pnlOrdemRecebimento, QStringLiteral("DBTextOrdemRecebimento"),
                                            DS_OrdemCompra, QStringLiteral("PROCEDENCIA_ORDEM_RECEBIMENTO"));
    DBTextOrdemRecebimento->SetBounds(116, 20, 300, 18);
    b_vincularOrdemRecebimento = botao(pnlOrdemRecebimento, QStringLiteral("b_vincularOrdemRecebimento"),
                                       QStringLiteral("Vincular Recebimento"), QString(), 424, 16, 150);
    auto* recebimentos = new ui::GroupBox(TabSheet9, QStringLiteral("GroupBoxRecebimento"),
                                          QStringLiteral("Recebimento / Procedência"));
    // The receiving tab has three bands: the 46-pixel panel on top, the species group at the
    // bottom and this group in what remains. Each grid sits in its own group box because `grade`
    // makes it fill its parent.
    recebimentos->SetAlign(ui::Align::alClient);
    DBGridRecebimento = grade(recebimentos, QStringLiteral("DBGridRecebimento"), DS_Recebimento);
    DBGridRecebimento->AddColumn(QStringLiteral("ID_RECEBIMENTO_GADO"), QStringLiteral("Número"), 70);
    DBGridRecebimento->AddColumn(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Data"), 90);
    DBGridRecebimento->AddColumn(QStringLiteral("PROCEDENCIA"), QStringLiteral("Procedência"), 240);
    DBGridRecebimento->AddColumn(QStringLiteral("TRANSPORTADORA"), QStringLiteral("Transportadora"), 160);
    DBGridRecebimento->AddColumn(QStringLiteral("PLACA"), QStringLiteral("Placa"), 70);
    DBGridRecebimento->AddColumn(QStringLiteral("CONFERENTE"), QStringLiteral("Conferente"), 100);
    DBGridRecebimento->AddColumn(QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 200);
    DBGridRecebimento->AddColumn(QStringLiteral("TOTAL_CABECAS"), QStringLiteral("Cabeças"), 60);
    // The rows come from a join with computed columns such as PROCEDENCIA and TOTAL_CABECAS, so
    // they are shown for consultation and not for editing in place.
    DBGridRecebimento->SetReadOnly(true);
    auto* gado =
        new ui::GroupBox(TabSheet9, QStringLiteral("GroupBoxGadoRecebido"), QStringLiteral("Gado Recebido"));
    gado->SetAlign(ui::Align::alBottom);
    // Only a minimum is set, in contrast with the pinned panels, so this band may become taller
    // than 150 but never shorter.
    gado->setMinimumHeight(150);
    DBGridGadoRecebido = grade(gado, QStringLiteral("DBGridGadoRecebido"), DS_GadoRecebido);
    DBGridGadoRecebido->AddColumn(QStringLiteral("ID_RECEBIMENTO_GADO"), QStringLiteral("Código"), 60);
    DBGridGadoRecebido->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Espécie Gado"), 200);
    DBGridGadoRecebido->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80);
    // Each row is a sum over the items of one species, so there is no single record behind a cell
    // that typing could update. Adding, changing and removing are offered through the popup menu
    // instead.
    DBGridGadoRecebido->SetReadOnly(true);
    PopupGadoRecebido = new ui::PopupMenu(this, QStringLiteral("PopupGadoRecebido"));
    AdicionaGado1 =
        new ui::MenuItem(PopupGadoRecebido, QStringLiteral("AdicionaGado1"), QStringLiteral("Adiciona"));
    ModificaGado1 =
        new ui::MenuItem(PopupGadoRecebido, QStringLiteral("ModificaGado1"), QStringLiteral("Modifica"));
    ExcluiGado1 =
        new ui::MenuItem(PopupGadoRecebido, QStringLiteral("ExcluiGado1"), QStringLiteral("Exclui"));
    // The loop order is the order of the menu entries. The items receive no click handlers at this
    // point.
    for (ui::MenuItem* m : {AdicionaGado1, ModificaGado1, ExcluiGado1})
        PopupGadoRecebido->addAction(m);
    DBGridGadoRecebido->SetPopupMenu(PopupGadoRecebido);
    // Keeps the species grid in step with the selected receipt: each move in Q_Recebimento reopens
    // the detail query with the new id. The query argument is ignored because the handler uses the
    // members directly.
    Q_Recebimento->AfterScroll = [this](db::Query&) {
        // Skips the detail query while the receiving tab is not on screen, which also covers the
        // time before the window is shown. Moves made meanwhile are not replayed, so code that
        // brings the tab forward has to load the detail itself or cause a new scroll.
        if (!TabSheet9->isVisible())
            return;
        // Closed before the parameter changes and opened afterwards, so the rows on screen belong
        // to the current receipt and not to the previous one. If the id is null, the comparison in
        // the SQL matches nothing and the grid is left empty.
        Q_GadoRecebido->Close();
        Q_GadoRecebido->ParamByName(QStringLiteral("ID_RECEBIMENTO_GADO"))->Value =
            Q_Recebimento->FieldByName(QStringLiteral("ID_RECEBIMENTO_GADO"))->Value();
        Q_GadoRecebido->Open();
    };

    MontaPaginaLotes();
    LigaEdicaoPrecos();

    MontaPaginaContasBancarias();

    rotulo(tabApiIntegracao, QStringLiteral("LabelOrdemOrigem"), QStringLiteral("Ordem Compra Origem"), 6, 6);
    // Read-only because it only shows which order this one came from through the integration; it
    // is not meant to be typed.
    DBEditOrdemOrigem = campo(tabApiIntegracao, QStringLiteral("DBEditOrdemOrigem"), DS_OrdemCompra,
                              QStringLiteral("ID_ORDEM_COMPRA_INTEGRACAO"), 6, 22, 120, true);

    // Places a caption and a 90-pixel memo 16 pixels below it, 106 in all. The callers step y by
    // 110 (4, 114, 224), which leaves a gap of 4 between blocks; a taller memo needs a larger
    // step.
    auto memo = [this](const QString& nome, const QString& titulo, const QString& field, int y) {
        rotulo(TabSheet3, QStringLiteral("Label") + nome, titulo, 6, y);
        auto* m = new ui::DBMemo(TabSheet3, nome, DS_OrdemCompra, field);
        m->SetBounds(6, y + 16, 760, 90);
        return m;
    };
    DBMemoRecebimento = memo(QStringLiteral("DBMemoRecebimento"), QStringLiteral("Recebimento"),
                             QStringLiteral("Observação Recebimento"), 4);
    DBMemoGeral =
        memo(QStringLiteral("DBMemoGeral"), QStringLiteral("Geral"), QStringLiteral("Observação"), 114);
    DBMemoTransporte = memo(QStringLiteral("DBMemoTransporte"), QStringLiteral("Transporte"),
                            QStringLiteral("OBSERVACAO_TRANSPORTE"), 224);

    MontaMonitoramento();

    // Column names repeat the aliases of Qr_OrdemComprasGuia letter for letter. Renaming an alias
    // in that SQL means renaming it here as well.
    DBGridGuiaICMS = grade(TbS_GuiaRecolhimentoICMS, QStringLiteral("DBGridGuiaICMS"), DS_OrdemComprasGuia);
    DBGridGuiaICMS->AddColumn(QStringLiteral("Nota Entrada"), QStringLiteral("Nota Entrada"), 80);
    DBGridGuiaICMS->AddColumn(QStringLiteral("CODIGO_ENTIDADE"), QStringLiteral("Pecuarista"), 70);
    DBGridGuiaICMS->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
    DBGridGuiaICMS->AddColumn(QStringLiteral("UF"), QStringLiteral("UF"), 30);
    DBGridGuiaICMS->AddColumn(QStringLiteral("CFOP"), QStringLiteral("CFOP"), 50);
    // Field and title pairs for the columns that share a width and, with one exception, a format.
    // A new amount from the query needs only a line here to get its two decimals and its total.
    const struct
    {
        const char* campo;
        const char* titulo;
    } valores[] = {{"VALOR_ICMS", "Valor ICMS"},
                   {"NUMERO_GUIA", "Guia"},
                   {"VALOR_PAGAMENTO", "Valor Pagamento"},
                   {"VALOR_FRETE", "Frete"},
                   {"VALOR_ICMS_PAUTA", "ICMS Pauta"},
                   {"VALOR_TAXA", "Taxa"},
                   {"VALOR_APROVEITAMENTO", "Aproveitamento"}};
    for (const auto& v : valores) {
        ui::Column* col = DBGridGuiaICMS->AddColumn(QLatin1String(v.campo), QString::fromUtf8(v.titulo), 90);
        // The guide number is an identifier: adding such numbers up would mean nothing, and
        // grouping separators would make them harder to read. It is the one column of this table
        // left without a format and a footer.
        if (QLatin1String(v.campo) != QLatin1String("NUMERO_GUIA")) {
            col->DisplayFormat = QStringLiteral("##,###,##0.00");
            col->Footer = ui::SummaryKind::Sum;
            col->FooterFormat = QStringLiteral("#,0.00");
        }
    }
    DBGridGuiaICMS->SetReadOnly(true);
    // The sums set on the columns above are only displayed when the footer is switched on.
    DBGridGuiaICMS->SetShowFooter(true);
}
