/*
 * Builds the order entry window of the goods return flow and decides, each time it is shown, which
 * of its fields the user may change. The constructor binds the header controls to the order source
 * of F_DevolucaoMercadoriaAssistente. FormShow then takes that assistant's Q_Pedido as main table,
 * reads the settings and rights, and opens the customer, credit and item data before it locks or
 * frees fields. The window shares contextoPedido with the assistant, so a change of the price
 * table lock has to reach both. The main table must be set before the methods that go through
 * Pedido are called.
 */
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <utility>

// A QPointer turns null by itself when the window is deleted, so testing it is enough to know
// whether the window still exists.
QPointer<TF_DevolucaoDigitacaoPedido> F_DevolucaoDigitacaoPedido;

namespace devolucao {

namespace {

// The user's rights, read for the user's own name: a LIKE would let "_" or "%" in a name
// match other users' rows.
const QString kPermissao = QStringLiteral(
    R"(SELECT NVL(VISUALIZAR_PEDIDOS, 0) VISUALIZAR_PEDIDOS, NVL(ALTERAR_PEDIDOS, 0) ALTERAR_PEDIDOS
  FROM TARVO_RH.FUNCIONARIO
 WHERE UPPER(TRIM(USERNAME)) = UPPER(TRIM(USER)))");

// Finds the agent behind the database session's user by the party that the employee and the agent
// share (ID_ENTIDADE). The joins are inner, so an employee whose party is no agent yields no row,
// and LeConfiguracaoPedido takes the missing row to mean that the user is not an agent.
const QString kRepresentanteUsuario = QStringLiteral(
    R"(SELECT E.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, R.TIPO_AGENTE, R.NOME_FANTASIA FANTASIA
  FROM TARVO_FIN.REPRESENTANTE R
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE
  JOIN TARVO_RH.FUNCIONARIO F ON F.ID_ENTIDADE = R.ID_ENTIDADE
 WHERE UPPER(TRIM(F.USERNAME)) = UPPER(TRIM(USER)))");

// The customer of a party code, with its number of commercial sections.
const char* const kSqlCliente = R"(SELECT E.ID_ENTIDADE, C.CODIGO_CLIENTE, C.CGC_MATRIZ, C.NOME_FANTAZIA,
       C.SEQUENCIAL_TABELA_PRECO, C.SEQUENCIAL_SITUACAO_CLIENTE,
       (SELECT COUNT(*) FROM TARVO_VEN.SECAO_COMERCIAL_CLIENTE S WHERE S.CODIGO_CLIENTE = C.CODIGO_CLIENTE) TEM_SECAO
  FROM TARVO_VEN.ENTIDADE E
  JOIN TARVO_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)";

// "Situação do Cliente": what the customer owes in open titles and post-dated cheques, its
// pending orders, and the credit left.
const char* const kSqlCredito = R"(SELECT X.*, X.LIMITE_CREDITO - X.LIMITE_DEBITO - X.PEDIDOS_PENDENTES SALDO
  FROM (SELECT NVL(C.LIMITE_CREDITO, 0) LIMITE_CREDITO,
               NVL((SELECT SUM(TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, TRUNC(SYSDATE)))
                      FROM TARVO_FIN.TITULO_RECEBER T WHERE T.CODIGO_CLIENTE = C.CODIGO_CLIENTE), 0) +
               NVL((SELECT SUM(TARVO_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(H.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE)))
                      FROM TARVO_FIN.CHEQUE_PRE H WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE), 0) LIMITE_DEBITO,
               NVL(C.LIMITE_PEDIDO, 0) LIMITE_PEDIDO, S.DESCRICAO,
               NVL(TARVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, :CODIGO_EMPRESA, :SEQUENCIAL_PEDIDO), 0)
                 PEDIDOS_PENDENTES
          FROM TARVO_FIN.CLIENTE C
          LEFT JOIN TARVO_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X)";

// The item columns shown only with billing criteria.
const std::pair<const char*, const char*> kColunasFaturamento[] = {
    {"UNIDADE_MEDIDA_FATURAMENTO", "Unidade Faturamento"},
    {"QUANTIDADE_FATURAMENTO", "Quantidade Faturamento"},
    {"VALOR_UNITARIO_FATURAMENTO", "Vr. Unitário Faturamento"}};

// Reads one setting of one company. The column goes into the statement as text, because a column
// name cannot be a bind parameter, so callers must pass fixed names and never user input; the
// company is bound. A company without a row gives an invalid QVariant, which the callers' toInt
// and toString turn into 0 and an empty text.
QVariant Parametro(const QString& coluna, const QVariant& empresa)
{
    const auto q = ConsultaComParametros(
        QStringLiteral("SELECT %1 FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")
            .arg(coluna),
        {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

} // namespace

// Gathers what the window needs to know about the company and the user in one structure. Two
// companies take part: empresa is the one chosen in the return window, empresaPedido the one
// written on the order, and they may differ. Queries without a row leave the structure's initial
// values in place.
ConfiguracaoPedido LeConfiguracaoPedido(const QVariant& empresa, const QVariant& empresaPedido)
{
    ConfiguracaoPedido c;
    c.filtroCategoria = Parametro(QStringLiteral("FILTRO_CATEGORIA_PEDIDO"), empresa).toInt();
    // Trimmed because FormShow compares the value with "E" exactly; a value padded with blanks,
    // such as "E  ", would otherwise show the region instead of the sales team.
    c.filtroDigitacao = Parametro(QStringLiteral("FILTRO_DIGITACAO_PEDIDO"), empresa).toString().trimmed();
    // The only setting read for the order's own company; the other company settings here follow
    // empresa.
    c.tabelaPorEmpresa =
        Parametro(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA"), empresaPedido).toInt() == 1;
    // The leading SQL comment travels into the select list, where the database skips it. It does
    // no harm to the result because Parametro reads the column by position and not by name.
    c.criterioFaturamento =
        Parametro(QStringLiteral("/*PRG# 271*/ HABILITA_CRITERIO_FATURAMENTO"), empresa).toInt() == 1;
    // This limit is looked up without a company, so it is the same for whichever company the order
    // belongs to.
    c.limiteItens = BuscaValorConfig(QStringLiteral("LIMITE_ITENS_PEDIDO")).toInt();

    db::Query permissao;
    permissao.SQL = kPermissao;
    permissao.Open();
    if (!permissao.IsEmpty()) {
        c.visualizarPedidos = permissao.FieldByName(QStringLiteral("VISUALIZAR_PEDIDOS"))->AsInteger();
        c.alterarPedidos = permissao.FieldByName(QStringLiteral("ALTERAR_PEDIDOS"))->AsInteger();
    }

    db::Query agente;
    agente.SQL = kRepresentanteUsuario;
    agente.Open();
    // The row itself is the answer to whether an agent is typing. The agent's fields are read only
    // when it exists, and with several rows the first one counts.
    c.representanteDigitando = !agente.IsEmpty();
    if (c.representanteDigitando) {
        c.codigoEntidadeRepresentante = agente.FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->Value();
        c.codigoRepresentante = agente.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value();
        // Trimmed for the same kind of exact comparison: FormShow tests the type against "S" and
        // "G" to decide whether the agent field stays open.
        c.tipoRepresentante = agente.FieldByName(QStringLiteral("TIPO_AGENTE"))->AsString().trimmed();
        c.fantasiaRepresentante = agente.FieldByName(QStringLiteral("FANTASIA"))->AsString();
    }
    return c;
}

} // namespace devolucao

// Creates the controls, the customer and credit queries and the event handlers, but opens no query
// itself. MainTable is not assigned here but in FormShow, so handlers that use Pedido depend on
// the window having been shown. Controls get fixed bounds, and short local helpers keep names,
// positions and bindings uniform.
TF_DevolucaoDigitacaoPedido::TF_DevolucaoDigitacaoPedido(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_DevolucaoDigitacaoPedido"));
    SetCaption(QStringLiteral("Digitação Pedido"));
    resize(860, 600);
    // The helpers below copy this pointer, so the header controls are bound to the source of the
    // assistant that exists at this moment. The assistant should therefore be created before this
    // window; without one the controls are built with a null source.
    db::DataSource* fonte =
        F_DevolucaoMercadoriaAssistente ? F_DevolucaoMercadoriaAssistente->DS_Pedido : nullptr;
    DS_Pedido = fonte;

    B_Devolucao = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Devolucao"), QStringLiteral("&Devolução"),
                                      QStringLiteral("Devolução do pedido"));
    B_Devolucao->OnClick = [this] { B_DevolucaoClick(); };

    Panel_Cabecalho = new ui::Panel(this, QStringLiteral("Panel_Cabecalho"));
    Panel_Cabecalho->SetAlign(ui::Align::alTop);
    Panel_Cabecalho->setFixedHeight(262);
    QWidget* cab = Panel_Cabecalho;
    const auto rotulo = [](QWidget* pai, const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::Label(pai, QLatin1String(nome), texto);
        l->SetBounds(x, y, w, 15);
        return l;
    };
    const auto edita = [fonte](QWidget* pai, const char* nome, const char* campo, int x, int y, int w) {
        auto* e = new ui::DBEdit(pai, QLatin1String(nome), fonte, QLatin1String(campo));
        e->SetBounds(x, y, w, 22);
        return e;
    };
    const auto texto = [fonte](QWidget* pai, const char* nome, const char* campo, int x, int y, int w) {
        auto* t = new ui::DBText(pai, QLatin1String(nome), fonte, QLatin1String(campo));
        t->SetBounds(x, y + 3, w, 18);
        return t;
    };
    const auto pesquisa = [](QWidget* pai, const char* nome, int x, int y) {
        auto* b = new ui::SpeedButton(pai, QLatin1String(nome), QStringLiteral("..."),
                                      QStringLiteral("Pesquisa (F3)"));
        b->SetBounds(x, y, 22, 22);
        return b;
    };
    // One coded field: caption, code, search button and the description beside it.
    struct Campo
    {
        ui::DBEdit* edit;
        ui::SpeedButton* botao;
        ui::DBText* descricao;
    };
    // Lays out one coded field from its left edge. For the company, x is 192 and the code is 50
    // wide: the edit covers 192 to 242, the button 244 to 266 and the description 270 to 430,
    // which ends just before the right column at 440. Control names are derived from nomeBase, so
    // it must be unique within the window.
    const auto campo = [&](QWidget* pai, const char* nomeBase, const QString& legenda, const char* codigo,
                           const char* descricao, int x, int y, int wCodigo, int wDescricao) {
        const QByteArray base(nomeBase);
        rotulo(pai, ("Label_" + base).constData(), legenda, x, y, wCodigo + 24 + wDescricao);
        Campo c;
        c.edit = edita(pai, ("DBEdit_" + base).constData(), codigo, x, y + 16, wCodigo);
        c.botao = pesquisa(pai, ("B_" + base).constData(), x + wCodigo + 2, y + 16);
        c.descricao =
            texto(pai, ("DBText_" + base).constData(), descricao, x + wCodigo + 28, y + 16, wDescricao);
        return c;
    };

    rotulo(cab, "Label_Pedido", QStringLiteral("Pedido"), 8, 6, 90);
    DBText_Pedido = texto(cab, "DBText_Pedido", "NUMERO_PEDIDO", 8, 22, 90);
    DBText_Pedido->setStyleSheet(QStringLiteral("font-weight: bold"));
    rotulo(cab, "Label_Emissao", QStringLiteral("Emissão"), 104, 6, 80);
    DBText_Emissao = texto(cab, "DBText_Emissao", "DATA_EMISSAO", 104, 22, 80);
    Campo c =
        campo(cab, "Empresa", QStringLiteral("Empresa"), "CODIGO_EMPRESA", "RAZAO_SOCIAL", 192, 6, 50, 160);
    DBEdit_Empresa = c.edit, B_Empresa = c.botao, DBText_Empresa = c.descricao;

    // The region or the sales team, by how the company enters its orders.
    Panel_Regiao = new ui::Panel(cab, QStringLiteral("Panel_Regiao"));
    Panel_Regiao->SetBounds(4, 44, 420, 42);
    Panel_Regiao->SetBevelOuter(ui::Panel::Bevel::bvNone);
    c = campo(Panel_Regiao, "Regiao", QStringLiteral("Região de Venda"), "SEQUENCIAL_REGIAO_VENDA",
              "REGIAO_VENDA", 4, 0, 60, 300);
    DBEdit_Regiao = c.edit, B_Regiao = c.botao, DBText_Regiao = c.descricao;
    Panel_Equipe = new ui::Panel(cab, QStringLiteral("Panel_Equipe"));
    // Same rectangle as Panel_Regiao on purpose: FormShow makes exactly one of the two visible, so
    // they never cover each other. Moving one means moving both.
    Panel_Equipe->SetBounds(4, 44, 420, 42);
    Panel_Equipe->SetBevelOuter(ui::Panel::Bevel::bvNone);
    c = campo(Panel_Equipe, "Equipe", QStringLiteral("Equipe de Venda"), "CODIGO_EQUIPE_VENDA",
              "DESCRICAO_EQUIPE_VENDA", 4, 0, 60, 300);
    DBEdit_Equipe = c.edit, B_Equipe = c.botao, DBText_Equipe = c.descricao;

    c = campo(cab, "Representante", QStringLiteral("Agente"), "CODIGO_ENTIDADE_REPRESENTANTE",
              "NOME_FANTASIA_REPRESENTANTE", 8, 88, 70, 310);
    DBEdit_Representante = c.edit, B_Representante = c.botao, DBText_Representante = c.descricao;
    c = campo(cab, "Cliente", QStringLiteral("Cliente"), "CODIGO_ENTIDADE_CLIENTE", "NOME_FANTASIA_CLIENTE",
              8, 130, 70, 310);
    DBEdit_Cliente = c.edit, B_Cliente = c.botao, DBText_Cliente = c.descricao;
    Panel_Secao = new ui::Panel(cab, QStringLiteral("Panel_Secao"));
    Panel_Secao->SetBounds(4, 172, 420, 42);
    Panel_Secao->SetBevelOuter(ui::Panel::Bevel::bvNone);
    c = campo(Panel_Secao, "Secao", QStringLiteral("Seção"), "ID_SECAO_COMERCIAL",
              "DESCRICAO_SECAO_COMERCIAL", 4, 0, 60, 300);
    DBEdit_Secao = c.edit, B_Secao = c.botao, DBText_Secao = c.descricao;
    rotulo(cab, "Label_PedidoCliente", QStringLiteral("Pedido Cliente"), 8, 216, 110);
    DBEdit_PedidoCliente = edita(cab, "DBEdit_PedidoCliente", "PEDIDO_CLIENTE", 8, 232, 110);
    rotulo(cab, "Label_Observacao", QStringLiteral("Observação"), 124, 216, 300);
    DBEdit_Observacao = edita(cab, "DBEdit_Observacao", "OBSERVACAO", 124, 232, 300);

    c = campo(cab, "Categoria", QStringLiteral("Categoria"), "SEQUENCIAL_CATEGORIA_PEDIDO",
              "DESCRICAO_CATEGORIA", 440, 6, 60, 310);
    DBEdit_Categoria = c.edit, B_Categoria = c.botao, DBText_Categoria = c.descricao;
    c = campo(cab, "Tabela", QStringLiteral("Tabela Preço"), "NUMERO_TABELA", "DESCRICAO_TABELA_PRECO", 440,
              48, 60, 310);
    DBEdit_Tabela = c.edit, B_Tabela = c.botao, DBText_Tabela = c.descricao;
    c = campo(cab, "Condicao", QStringLiteral("Condição Pagamento"), "CODIGO_CONDICAO_PAGAMENTO",
              "DESCRICAO_CONDICAO_PAGAMENTO", 440, 90, 60, 310);
    DBEdit_Condicao = c.edit, B_Condicao = c.botao, DBText_Condicao = c.descricao;
    c = campo(cab, "Especie", QStringLiteral("Espécie Pagamento"), "ID_ESPECIE_COBRANCA",
              "DESCRICAO_ESPECIE_COBRANCA", 440, 132, 60, 310);
    DBEdit_Especie = c.edit, B_Especie = c.botao, DBText_Especie = c.descricao;
    // The box is not bound to a field. FormShow derives its tick from whether DATA_ENTREGA is
    // filled, and cbDataEntregaClick clears the date when the tick is removed. The date edit
    // starts disabled to match the unticked box.
    cbDataEntrega = new ui::CheckBox(cab, QStringLiteral("cbDataEntrega"), QStringLiteral("Data Entrega"));
    cbDataEntrega->SetBounds(440, 176, 110, 19);
    cbDataEntrega->OnClick = [this] { cbDataEntregaClick(); };
    DBDateEdit_Entrega =
        new ui::DBDateEdit(cab, QStringLiteral("DBDateEdit_Entrega"), fonte, QStringLiteral("DATA_ENTREGA"));
    DBDateEdit_Entrega->SetBounds(440, 196, 110, 22);
    DBDateEdit_Entrega->SetEnabled(false);

    // "Situação do Cliente": the credit left to the customer.
    GroupBox_Credito =
        new ui::GroupBox(cab, QStringLiteral("GroupBox_Credito"), QStringLiteral("Situação do Cliente"));
    GroupBox_Credito->SetBounds(560, 172, 292, 86);
    const auto credito = [this, &rotulo](const char* nome, const QString& legenda, const char* campoCredito,
                                         int x, int y) {
        rotulo(GroupBox_Credito, (QByteArray("Label_") + nome).constData(), legenda, x, y, 72);
        // Created without a data source because the credit query and its source are only made
        // further down; the loop after DS_Credito_Cliente attaches them. A new credit text has to
        // be added to that loop too, or it stays unbound.
        auto* t = new ui::DBText(GroupBox_Credito, QLatin1String(nome), nullptr, QLatin1String(campoCredito));
        t->SetBounds(x + 72, y, 64, 15);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return t;
    };
    DBText_LimiteCredito =
        credito("DBText_LimiteCredito", QStringLiteral("Lim. Crédito"), "LIMITE_CREDITO", 4, 18);
    DBText_LimiteDebito = credito("DBText_LimiteDebito", QStringLiteral("Débito"), "LIMITE_DEBITO", 4, 34);
    DBText_PedidosPendentes =
        credito("DBText_PedidosPendentes", QStringLiteral("Pendentes"), "PEDIDOS_PENDENTES", 4, 50);
    DBText_Saldo = credito("DBText_Saldo", QStringLiteral("Saldo"), "SALDO", 4, 66);
    DBText_LimitePedido =
        credito("DBText_LimitePedido", QStringLiteral("Lim. Pedido"), "LIMITE_PEDIDO", 146, 18);
    rotulo(GroupBox_Credito, "Label_Situacao", QStringLiteral("Situação"), 146, 40, 140);
    DBText_Situacao = new ui::DBText(GroupBox_Credito, QStringLiteral("DBText_Situacao"), nullptr,
                                     QStringLiteral("DESCRICAO"));
    DBText_Situacao->SetBounds(146, 56, 140, 15);
    DBText_Situacao->setStyleSheet(QStringLiteral("font-weight: bold"));

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    TabSheet_Produtos =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheet_Produtos"), QStringLiteral("&Produtos"));
    b_adiciona = new ui::SpeedButton(TabSheet_Produtos, QStringLiteral("b_adiciona"),
                                     QStringLiteral("&Adiciona Itens"),
                                     QStringLiteral("Adiciona os itens devolvidos"));
    b_adiciona->SetBounds(4, 4, 120, 24);
    b_adiciona->SetEnabled(false);
    b_adiciona->OnClick = [this] { b_adicionaClick(); };
    b_Composicao = new ui::SpeedButton(TabSheet_Produtos, QStringLiteral("b_Composicao"), QStringLiteral("&Composição"),
                                       QStringLiteral("Troca o produto pela sua composição"));
    b_Composicao->SetBounds(128, 4, 110, 24);
    b_Composicao->SetEnabled(false);
    b_Composicao->OnClick = [this] { b_ComposicaoClick(); };
    SpeedButton4 = new ui::SpeedButton(TabSheet_Produtos, QStringLiteral("SpeedButton4"), QStringLiteral("E&xclui Item"),
                                       QStringLiteral("Exclui o item"));
    SpeedButton4->SetBounds(242, 4, 100, 24);
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    DS_Item = new db::DataSource(this);
    DBGrid_Itens = new ui::DbGrid(TabSheet_Produtos, QStringLiteral("DBGrid_Itens"), DS_Item);
    DBGrid_Itens->SetBounds(4, 32, 830, 160);
    DBGrid_Itens->AddColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 70);
    DBGrid_Itens->AddColumn(QStringLiteral("NOME"), QStringLiteral("Descrição"), 220);
    DBGrid_Itens->AddColumn(QStringLiteral("DATA_VALIDADE"), QStringLiteral("Validade"), 80);
    DBGrid_Itens->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80);
    DBGrid_Itens->AddColumn(QStringLiteral("TIPO_UNIDADE_MEDIDA"), QStringLiteral("Und"), 40);
    DBGrid_Itens->AddColumn(QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Unitário"), 80);
    DBGrid_Itens->AddColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Total"), 90);
    // The billing columns come after seven fixed ones and so get the indexes 7 to 9. FormShow
    // shows or hides the columns from index 7 on, so a fixed column added before them requires
    // that number to change as well. The titles hold accented letters and are decoded as UTF-8;
    // the field names are plain ASCII.
    for (const auto& [nome, titulo] : devolucao::kColunasFaturamento)
        DBGrid_Itens->AddColumn(QLatin1String(nome), QString::fromUtf8(titulo), 110);
    // Leaves the quantity, the unit price and the billing columns open for typing. The unit is
    // read-only here as well, yet its key presses are passed to TeclaUnidade by the grid's key
    // handler. The loop must run after the columns are added, since it looks them up by field
    // name.
    for (const char* nome : {"CODIGO_PRODUTO", "NOME", "DATA_VALIDADE", "TIPO_UNIDADE_MEDIDA", "VALOR_TOTAL"})
        DBGrid_Itens->ColumnByField(QLatin1String(nome))->ReadOnly = true;
    DBGrid_Itens->OnTitleClick = [this](ui::Column& coluna) { OrdenaGridPorTitulo(*DBGrid_Itens, coluna); };
    // Entering another column puts the current item into edit, but only from the browse state, so
    // a row already being inserted or edited is left alone. The argument is the column being left,
    // which may be null. Leaving QUANTIDADE or VALOR_UNITARIO recalculates the total; leaving
    // NOME, for instance, does not.
    DBGrid_Itens->OnFocusedColumnChanged = [this](ui::Column* saida) {
        if (Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty() && Q_Item_Pedido->State() == db::DataSetState::Browse)
            Q_Item_Pedido->Edit();
        if (saida && (saida->FieldName == QLatin1String("QUANTIDADE") ||
                      saida->FieldName == QLatin1String("VALOR_UNITARIO")))
            RecalculaTotal();
    };
    DBGrid_Itens->OnKeyPress = [this](QChar& tecla) {
        if (db::Field* f = DBGrid_Itens->SelectedField(); f && f->FieldName() == QLatin1String("TIPO_UNIDADE_MEDIDA")) {
            // TeclaUnidade gets the character first; it is then emptied so that nothing remains of
            // it for the grid to handle.
            TeclaUnidade(tecla);
            tecla = QChar();
        }
    };
    DS_Peso = new db::DataSource(this);
    rotulo(TabSheet_Produtos, "Label_ValorTotal", QStringLiteral("Valor Total Pedido"), 4, 200, 120);
    DBText_ValorTotal = new ui::DBText(TabSheet_Produtos, QStringLiteral("DBText_ValorTotal"), DS_Item,
                                       QStringLiteral("VALOR_TOTAL_GERAL"));
    DBText_ValorTotal->SetBounds(128, 200, 100, 16);
    rotulo(TabSheet_Produtos, "Label_PesoTotal", QStringLiteral("Peso Total Pedido"), 240, 200, 110);
    DBText_PesoTotal = new ui::DBText(TabSheet_Produtos, QStringLiteral("DBText_PesoTotal"), DS_Peso,
                                      QStringLiteral("PESO_BRUTO"));
    DBText_PesoTotal->SetBounds(354, 200, 100, 16);
    auto* obs = new ui::GroupBox(TabSheet_Produtos, QStringLiteral("GroupBox_ObsRomaneio"),
                                 QStringLiteral(" Obs. Romaneio "));
    obs->SetBounds(470, 194, 364, 60);
    // Unlike the header fields, this memo is created without a data source or field name, so its
    // text is not tied to a column of the order by its construction.
    Memo_ObsRomaneio = new ui::Memo(obs, QStringLiteral("Memo_ObsRomaneio"));
    Memo_ObsRomaneio->SetBounds(6, 18, 352, 36);

    TabSheet_Descontos =
        new ui::TabSheet(PageControl1, QStringLiteral("TabSheet_Descontos"), QStringLiteral("Descontos"));
    // The discount labels are kept as members, while most captions are dropped after creation,
    // because Visualiza_Descontos hides each label together with its edit.
    Label_DescontoPromocional = rotulo(TabSheet_Descontos, "Label_DescontoPromocional",
                                       QStringLiteral("Desconto Promocional"), 8, 8, 150);
    DBEdit_DescontoPromocional =
        edita(TabSheet_Descontos, "DBEdit_DescontoPromocional", "DESCONTO_PROMOCIONAL", 8, 24, 90);
    Label_DescontoFinanceiro = rotulo(TabSheet_Descontos, "Label_DescontoFinanceiro",
                                      QStringLiteral("Desconto Financeiro"), 168, 8, 150);
    DBEdit_DescontoFinanceiro =
        edita(TabSheet_Descontos, "DBEdit_DescontoFinanceiro", "DESCONTO_DUPLICATA", 168, 24, 90);
    Label_DescontoEspecial = rotulo(TabSheet_Descontos, "Label_DescontoEspecial",
                                    QStringLiteral("Desconto Especial"), 328, 8, 150);
    DBEdit_DescontoEspecial =
        edita(TabSheet_Descontos, "DBEdit_DescontoEspecial", "DESCONTO_ESPECIAL", 328, 24, 90);

    // The same statement that LeConfiguracaoPedido runs for itself. This query belongs to the
    // window, and FormShow closes and reopens it, so its row is fetched afresh at each showing.
    Q_VerificaPermissao = CriaConsulta(this, QStringLiteral("Q_VerificaPermissao"), devolucao::kPermissao);
    Q_Cliente = CriaConsulta(this, QStringLiteral("Q_Cliente"), QString::fromUtf8(devolucao::kSqlCliente));
    DS_Cliente = new db::DataSource(this);
    DS_Cliente->SetDataSet(Q_Cliente);
    // Runs each time the customer query is opened, so the section panel follows the customer.
    // While the order is being inserted, a customer with sections also locks the price table and
    // one without sections frees it; existing orders keep the lock they have. A query without a
    // row counts as a customer without sections.
    Q_Cliente->AfterOpen = [this](db::Query&) {
        const bool secoes =
            !Q_Cliente->IsEmpty() && Q_Cliente->FieldByName(QStringLiteral("TEM_SECAO"))->AsInteger() > 0;
        Panel_Secao->SetVisible(secoes);
        if (Novo())
            TabelaTravada(secoes);
    };
    Q_Credito_Cliente =
        CriaConsulta(this, QStringLiteral("Q_Credito_Cliente"), QString::fromUtf8(devolucao::kSqlCredito));
    // Applied after each open because AbreCredito closes and reopens the query for another
    // customer.
    Q_Credito_Cliente->AfterOpen = [](db::Query& q) {
        for (const char* nome :
             {"LIMITE_CREDITO", "LIMITE_DEBITO", "LIMITE_PEDIDO", "PEDIDOS_PENDENTES", "SALDO"})
            q.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral("#,###,###,##0.00");
    };
    DS_Credito_Cliente = new db::DataSource(this);
    DS_Credito_Cliente->SetDataSet(Q_Credito_Cliente);
    for (ui::DBText* t : {DBText_LimiteCredito, DBText_LimiteDebito, DBText_PedidosPendentes, DBText_Saldo,
                          DBText_LimitePedido, DBText_Situacao})
        t->SetDataSource(DS_Credito_Cliente);
    MontaItens();
    DS_Peso->SetDataSet(Q_Peso);

    LigaCampos();
    FirstTabField = DBEdit_Representante;
}

// Dereferences MainTable without a test, so it may only be called once FormShow has assigned the
// table. Code that can run earlier should ask Novo, which tolerates a missing table.
db::Query& TF_DevolucaoDigitacaoPedido::Pedido() const
{
    return *MainTable;
}

// True only while the order row is in the insert state. An existing order being edited is not new,
// and neither is one that has been posted and has left that state.
bool TF_DevolucaoDigitacaoPedido::Novo() const
{
    return MainTable && MainTable->State() == db::DataSetState::Insert;
}

// Keeps three things in step: the code edit, its search button and the flag in the assistant's
// context. Locking the field anywhere else would leave the flag behind. Contexto later rebuilds
// the flag from the button, so the button's state must be right as well.
void TF_DevolucaoDigitacaoPedido::TabelaTravada(bool travada)
{
    EdicaoAberta(DBEdit_Tabela, !travada);
    B_Tabela->SetEnabled(!travada);
    // The check on post follows the field: a table the user may not choose is not checked.
    if (F_DevolucaoMercadoriaAssistente)
        F_DevolucaoMercadoriaAssistente->contextoPedido.tabelaHabilitada = !travada;
}

// Copies the window's settings into the assistant's context, as they stand at the time of the
// call; later changes to the window's members do not follow by themselves. It reads the price
// table lock from B_Tabela, so it has to run after TabelaTravada. The assistant must exist.
void TF_DevolucaoDigitacaoPedido::Contexto()
{
    devolucao::ContextoPedido& c = F_DevolucaoMercadoriaAssistente->contextoPedido;
    c.filtroDigitacao = vFiltro_digitacao_pedido;
    c.filtroCategoria = vFiltroCategoriaVenda;
    c.tabelaPorEmpresa = tabela_preco_descentralizada == 1;
    c.visualizarPedidos = configuracao.visualizarPedidos;
    c.tabelaHabilitada = B_Tabela->Enabled();
    c.especieCliente = especie_pagamento_cliente;
    // Lets code that knows only a field name move the focus in this window. The sales team is the
    // one name it answers to; others are ignored. The function holds a plain pointer to the window
    // and must not be called after the window is gone.
    c.foca = [this](const QString& campo) {
        if (campo == QLatin1String("CODIGO_EQUIPE_VENDA"))
            FocaSePuder(DBEdit_Equipe);
    };
}

// Prepares the window for the assistant's current order, in an order that matters: the main table
// first, since Pedido and Novo rely on it, then the settings, the queries, the locks and the
// context, and only then the base handler. Both F_DevolucaoMercadoriaAssistente and
// F_DevolucaoMercadoria must exist.
void TF_DevolucaoDigitacaoPedido::FormShow()
{
    TF_DevolucaoMercadoriaAssistente& assistente = *F_DevolucaoMercadoriaAssistente;
    MainTable = assistente.Q_Pedido;
    db::Query& p = Pedido();
    const QVariant empresa = F_DevolucaoMercadoria->DBLookupComboBox1->KeyValue();
    configuracao =
        devolucao::LeConfiguracaoPedido(empresa, p.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    vFiltroCategoriaVenda = configuracao.filtroCategoria;
    vFiltro_digitacao_pedido = configuracao.filtroDigitacao;
    tabela_preco_descentralizada = configuracao.tabelaPorEmpresa ? 1 : 0;
    LimiteItensPedido = configuracao.limiteItens;
    vRepresentanteDigitando = configuracao.representanteDigitando;
    vCodigoRepresentanteConectado = configuracao.codigoRepresentante;
    vTipoRepresentante = configuracao.tipoRepresentante;
    // Only the exact value "E" selects entry by sales team; an empty or different setting means
    // entry by region. The same flag decides further down whether an agent is tied to their own
    // name.
    const bool porEquipe = vFiltro_digitacao_pedido == QLatin1String("E");
    Panel_Equipe->SetVisible(porEquipe);
    Panel_Regiao->SetVisible(!porEquipe);
    for (int i = 7; i < DBGrid_Itens->ColumnCount(); ++i)
        DBGrid_Itens->Columns(i)->SetVisible(configuracao.criterioFaturamento);

    // Runs the company field's exit handler by hand when the order has no company name yet, as the
    // user has not passed through that field. A row in the browse state is left as it is.
    if (p.FieldByName(QStringLiteral("RAZAO_SOCIAL"))->IsNull() && p.State() != db::DataSetState::Browse)
        CODIGO_EMPRESAExit();
    // 1. The existing order shows its delivery date and discounts; a new one has no discounts yet.
    const bool novo = Novo();
    cbDataEntrega->SetChecked(!p.FieldByName(QStringLiteral("DATA_ENTREGA"))->IsNull());
    DBDateEdit_Entrega->SetEnabled(cbDataEntrega->Checked());
    if (novo)
        TabSheet_Descontos->SetTabVisible(false);
    else
        Visualiza_Descontos();
    Panel_Secao->SetVisible(false);
    AbreCliente();
    AbreCredito();
    AbreItens();
    Q_VerificaPermissao->Close();
    Q_VerificaPermissao->Open();
    // Has to follow AbreCliente, whose open may already have set the lock of a new order by the
    // customer's sections. This call has the last word at showing: the table is locked exactly
    // when TABELA_CLIENTE is filled.
    TabelaTravada(!p.FieldByName(QStringLiteral("TABELA_CLIENTE"))->IsNull());
    // The payment condition of an existing order can be changed only with the VISUALIZAR_PEDIDOS
    // right at 1; on a new order it is open to everyone.
    const bool condicao = novo || configuracao.visualizarPedidos == 1;
    EdicaoAberta(DBEdit_Condicao, condicao);
    B_Condicao->SetEnabled(condicao);
    b_adiciona->SetEnabled(novo);
    PageControl1->SetActivePage(TabSheet_Produtos);
    B_Devolucao->SetVisible(Historico_Pedido);

    // 2. An agent typing orders by team types them in their own name, unless a supervisor or
    // manager.
    if (novo) {
        // Three cases: an agent entering by team gets their own code and name, a user who is no
        // agent starts with empty agent fields, and an agent entering by region keeps what the
        // order already holds. Types "S" and "G" are filled in as well; they differ only in being
        // allowed to change the agent afterwards.
        if (vRepresentanteDigitando && porEquipe) {
            p.FieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"))->Value =
                configuracao.codigoEntidadeRepresentante;
            p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value = configuracao.codigoRepresentante;
            p.FieldByName(QStringLiteral("NOME_FANTASIA_REPRESENTANTE"))->AsString =
                configuracao.fantasiaRepresentante;
        } else if (!vRepresentanteDigitando) {
            for (const char* nome :
                 {"CODIGO_ENTIDADE_REPRESENTANTE", "CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE"})
                p.FieldByName(QLatin1String(nome))->Clear();
        }
    }
    // Closed for one combination only: an agent, entry by team, and a type other than "S" or "G".
    // A user who is no agent, or an agent entering by region, passes on the first condition. When
    // the field is closed, the first focus goes to the customer instead.
    const bool agenteLivre = !(vRepresentanteDigitando && porEquipe) ||
                             vTipoRepresentante == QLatin1String("S") ||
                             vTipoRepresentante == QLatin1String("G");
    EdicaoAberta(DBEdit_Representante, agenteLivre);
    B_Representante->SetEnabled(agenteLivre);
    Contexto();
    // The base handler focuses the first field once the agent is settled, so that no exit runs
    // on a value the window itself put there.
    FirstTabField = agenteLivre ? static_cast<QWidget*>(DBEdit_Representante) : DBEdit_Cliente;
    TF_DetailGrid2::FormShow();
    // Must stay last: the lines above enable fields one by one and would reopen parts of a
    // read-only window if they ran afterwards. The exit button is enabled again so that the window
    // can still be closed.
    if (somenteLeitura) {
        HabilitaControles(this, false);
        B_Sair->SetEnabled(true);
    }
}

// FormShow leaves b_adiciona disabled for an existing order, so starting a new one from the same
// window has to enable it. The base handler goes first; if it throws, the button keeps its state.
void TF_DevolucaoDigitacaoPedido::B_NovoClick()
{
    TF_DetailGrid2::B_NovoClick();
    b_adiciona->SetEnabled(true);
}

// The window does not open the return detail itself but calls a function supplied by its opener,
// such as the one DevolucaoDoHistorico returns. Without a function the click does nothing.
// FormShow shows the button only when Historico_Pedido is set.
void TF_DevolucaoDigitacaoPedido::B_DevolucaoClick()
{
    if (mostraDevolucao)
        mostraDevolucao(*this);
}

// Ticking the box only opens the date for typing. Unticking removes the stored date, and the row
// is put into edit only when there is a date to remove, so an order without one is not touched.
// The focus then leaves the disabled date: to the agent on a new order, to the category on an
// existing one.
void TF_DevolucaoDigitacaoPedido::cbDataEntregaClick()
{
    DBDateEdit_Entrega->SetEnabled(cbDataEntrega->Checked());
    if (cbDataEntrega->Checked())
        return;
    db::Query& p = Pedido();
    if (!p.FieldByName(QStringLiteral("DATA_ENTREGA"))->IsNull()) {
        if (p.State() == db::DataSetState::Browse)
            p.Edit();
        p.FieldByName(QStringLiteral("DATA_ENTREGA"))->Clear();
    }
    FocaSePuder(Novo() ? static_cast<ui::ControlBase*>(DBEdit_Representante) : DBEdit_Categoria);
}

// Looks the customer up by party code (CODIGO_ENTIDADE_CLIENTE), not by customer code. An order
// without a customer passes null, which equals nothing in SQL, so the query opens empty and its
// AfterOpen hides the section panel.
void TF_DevolucaoDigitacaoPedido::AbreCliente()
{
    Q_Cliente->Close();
    Q_Cliente->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->Value =
        Pedido().FieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE"))->Value();
    Q_Cliente->Open();
}

// Reloads the customer's credit for the order's current customer, company and number, so it must
// run again when one of them changes. The balance comes ready from the query: a limit of 10000
// with 3500 owed and 2000 in pending orders leaves 4500. Missing amounts count as 0, and the order
// limit plays no part in the balance.
void TF_DevolucaoDigitacaoPedido::AbreCredito()
{
    db::Query& p = Pedido();
    Q_Credito_Cliente->Close();
    Q_Credito_Cliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->Value =
        p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
    Q_Credito_Cliente->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        p.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    Q_Credito_Cliente->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value =
        p.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    Q_Credito_Cliente->Open();
}

// Tells which kinds of discount apply to an agent and a customer. The agent alone decides the
// promotional and the financial one; the special one needs both, so an agent with 1 and a customer
// with 0 gives false. An unknown customer counts as 0 because MAX still returns a row, while an
// unknown agent returns the structure's initial values.
devolucao::DescontosPedido devolucao::LeDescontosPedido(const QVariant& representante,
                                                        const QVariant& cliente)
{
    const auto q = ConsultaComParametros(
        QStringLiteral(
            "SELECT NVL(R.DESCONTO_PROMOCIONAL, 0) PROMOCIONAL, NVL(R.DESCONTO_CONCEDIDO, 0) CONCEDIDO, "
            "NVL(R.DESCONTO_ESPECIAL, 0) ESPECIAL, (SELECT NVL(MAX(C.PERMITIR_DESCONTO_ESPECIAL), 0) FROM "
            "TARVO_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :C) ESPECIAL_CLIENTE "
            "FROM TARVO_FIN.REPRESENTANTE R WHERE R.CODIGO_REPRESENTANTE = :R"),
        {{QStringLiteral("R"), representante}, {QStringLiteral("C"), cliente}});
    DescontosPedido d;
    if (q->IsEmpty())
        return d;
    const auto flag = [&q](const char* nome) {
        return q->FieldByName(QLatin1String(nome))->AsInteger() == 1;
    };
    d.promocional = flag("PROMOCIONAL");
    d.financeiro = flag("CONCEDIDO");
    d.especial = flag("ESPECIAL") && flag("ESPECIAL_CLIENTE");
    return d;
}

// Shows the discounts allowed for the order's agent and customer, and hides the whole tab when
// algum reports none. Besides the display it can change data: a discount that is not allowed is
// set to 0 in a row being inserted or edited. FormShow calls it only for orders that are not new.
void TF_DevolucaoDigitacaoPedido::Visualiza_Descontos()
{
    db::Query& p = Pedido();
    const devolucao::DescontosPedido d =
        devolucao::LeDescontosPedido(p.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value(),
                                     p.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
    TabSheet_Descontos->SetTabVisible(d.algum());
    // Ties each permission to its label, edit and order column, so the loop treats all three
    // alike. The financial discount is stored in DESCONTO_DUPLICATA, not in a column of its own
    // name.
    const struct
    {
        bool mostra;
        ui::Label* rotulo;
        ui::DBEdit* edit;
        const char* campo;
    } descontos[] = {
        {d.promocional, Label_DescontoPromocional, DBEdit_DescontoPromocional, "DESCONTO_PROMOCIONAL"},
        {d.financeiro, Label_DescontoFinanceiro, DBEdit_DescontoFinanceiro, "DESCONTO_DUPLICATA"},
        {d.especial, Label_DescontoEspecial, DBEdit_DescontoEspecial, "DESCONTO_ESPECIAL"}};
    for (const auto& x : descontos) {
        x.rotulo->SetVisible(x.mostra);
        x.edit->SetVisible(x.mostra);
        db::Field* f = p.FieldByName(QLatin1String(x.campo));
        // Writes only where it changes something: a hidden discount of 5 or a null becomes 0,
        // while a stored 0 is not written again. In the browse state nothing is written, so merely
        // looking at an order with a hidden discount of 5 leaves the 5 in place.
        if (!x.mostra && !(f->Value().isValid() && !f->IsNull() && f->AsFloat() == 0.0) &&
            p.State() != db::DataSetState::Browse)
            f->AsFloat = 0;
    }
}
