// The box-moving window: its controls and queries, the order and item lookups of each side, the
// composite check of the origin order, the showing and closing of the e-document cancellation
// and its two entry points. The move itself is in TF_ExportacaoProdutosExpedidos_Transferencia.cpp.
#include "outgoing_invoices/shipped_boxes/TF_ExportacaoProdutosExpedidos.h"

#include "outgoing_invoices/shipped_boxes/TextosCaixas.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QLayout>
#include <algorithm>

QPointer<TF_ExportacaoProdutosExpedidos> F_ExportacaoProdutosExpedidos;

using namespace caixas;

namespace {

[[noreturn]] void recusa(const QString& texto, ui::ControlBase* foco = nullptr)
{
    ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
    if (foco)
        FocaSePuder(foco);
    throw platform::Abort();
}

db::Query* consulta(QObject* dono, const char* nome, const QString& sql)
{
    return CriaConsulta(dono, QString::fromLatin1(nome), sql);
}

// The link to the remote database, known to this session: without it no order is looked for there.
const QString kLigacao = QStringLiteral("MASTER");

bool ligacaoConhecida()
{
    db::Session& sessao = db::Database::Get(QStringLiteral("Data_Base")).session();
    if (sessao.engine())
        return sessao.engine()->links().contains(kLigacao);
    return ConsultaComParametros(QStringLiteral("SELECT COUNT(*) FROM ALL_DB_LINKS WHERE DB_LINK = :LINK OR "
                                                "DB_LINK LIKE :LINK || '.%'"),
                                 {{QStringLiteral("LINK"), kLigacao}})
               ->Fields(0)
               ->AsInteger() > 0;
}

// A lookup of the order on one side: null when the remote side is not reachable by a known link;
// a known link that fails refuses, naming the remote database and the order, before anything moves.
std::unique_ptr<db::Query> consultaNoLado(const QString& modelo, bool remoto, const QVariantMap& parametros,
                                          double pedido, ui::Label* rotulo, ui::ControlBase* foco)
{
    if (!remoto)
        return ConsultaComParametros(NoLado(modelo, false), parametros);
    if (!ligacaoConhecida())
        return nullptr;
    try {
        return ConsultaComParametros(NoLado(modelo, true), parametros);
    } catch (const platform::DatabaseError& e) {
        rotulo->SetCaption(QString());
        recusa(QStringLiteral("Não foi possível consultar o pedido %1 no banco de dados remoto %2. Nada foi "
                              "transferido.\r%3")
                   .arg(QString::number(qlonglong(pedido)), kLigacao, e.message()),
               foco);
    }
}

} // namespace

TF_ExportacaoProdutosExpedidos::TF_ExportacaoProdutosExpedidos(QWidget* owner) : TF_Single_Form(owner)
{
    setObjectName(QStringLiteral("F_ExportacaoProdutosExpedidos"));
    SetCaption(QStringLiteral("Exportação de Produtos Expedidos"));
    resize(1100, 640);
    SetWindowState(ui::WindowState::wsMaximized);

    Q_Origem = consulta(this, "Q_Origem", TextoListaVazia());
    Q_Destino = consulta(this, "Q_Destino", TextoListaVazia());
    DS_Origem = new db::DataSource(this);
    DS_Origem->SetDataSet(Q_Origem);
    DS_Destino = new db::DataSource(this);
    DS_Destino->SetDataSet(Q_Destino);
    Q_Pedido_Normal = consulta(this, "Q_Pedido_Normal", NoLado(TextoCaixas(), false));
    Q_Pedido_DBLink = consulta(this, "Q_Pedido_DBLink", NoLado(TextoCaixas(), true));
    Q_Verifica_Composto = consulta(this, "Q_Verifica_Composto", NoLado(TextoComposto(), false));
    Q_Verifica_Composto_DBLink = consulta(this, "Q_Verifica_Composto_DBLink", NoLado(TextoComposto(), true));
    Q_Verifica_Similar = consulta(this, "Q_Verifica_Similar", NoLado(TextoSimilar(), false));
    Q_Verifica_Similar_DBLink = consulta(this, "Q_Verifica_Similar_DBLink", NoLado(TextoSimilar(), true));
    Q_Item_Pedido_Destino = consulta(this, "Q_Item_Pedido_Destino", NoLado(TextoItemDestino(), false));
    Q_Item_Pedido_DestinoLocal = consulta(this, "Q_Item_Pedido_DestinoLocal", NoLado(TextoItemDestino(), false));
    Q_Item_Pedido_DestinoRemoto = consulta(this, "Q_Item_Pedido_DestinoRemoto", NoLado(TextoItemDestino(), true));
    for (db::Query* lista : {Q_Origem, Q_Destino}) {
        lista->AfterOpen = [this](db::Query& q) {
            if (db::Field* peso = q.FindField(QStringLiteral("PESO")))
                peso->DisplayFormat = QStringLiteral("##,###,##0.0");
            atualizaBotoes();
        };
        lista->AfterScroll = [this](db::Query&) { atualizaBotoes(); };
        lista->AfterClose = [this](db::Query&) { atualizaBotoes(); };
    }

    // Origin at the left, the four buttons in the middle, destination at the right.
    pnlDestino = new ui::Panel(this, QStringLiteral("pnlDestino"));
    pnlBotoes = new ui::Panel(this, QStringLiteral("pnlBotoes"));
    pnlOrigem = new ui::Panel(this, QStringLiteral("pnlOrigem"));
    pnlOrigem->SetBevelOuter(ui::Panel::Bevel::bvNone);
    pnlOrigem->resize(520, height());
    pnlOrigem->SetAlign(ui::Align::alLeft);
    pnlBotoes->SetBevelOuter(ui::Panel::Bevel::bvNone);
    pnlBotoes->resize(56, height());
    pnlBotoes->SetAlign(ui::Align::alLeft);
    pnlDestino->SetBevelOuter(ui::Panel::Bevel::bvNone);
    pnlDestino->SetAlign(ui::Align::alClient);

    m_origem = {nullptr, nullptr, nullptr, nullptr, nullptr, pnlOrigem, Q_Origem,
                &link_PedidoOrigem, &pedidoOrigemAntigo, &nSeqItemPedidoOrigem, true};
    m_destino = {nullptr, nullptr, nullptr, nullptr, nullptr, pnlDestino, Q_Destino,
                 &link_PedidoDestino, &pedidoDestinoAntigo, &nSeqItemPedidoDestino, false};
    montaLado(m_origem, pnlOrigem, QStringLiteral("Origem"), QStringLiteral(" Origem "));
    montaLado(m_destino, pnlDestino, QStringLiteral("Destino"), QStringLiteral(" Destino "));
    gbOrigem = Find<ui::GroupBox>(QStringLiteral("gbOrigem"));
    gbDestino = Find<ui::GroupBox>(QStringLiteral("gbDestino"));
    nedtPedOrigem = m_origem.pedido;
    lblPedidoOrigem = m_origem.cliente;
    Edt_ItemOrigem = m_origem.item;
    lb_ItemOrigem = m_origem.descricaoItem;
    lb_ItemOrigem->setObjectName(QStringLiteral("lb_ItemOrigem"));
    cxGridOrigem = m_origem.grade;
    nedtPedDestino = m_destino.pedido;
    lblPedidoDestino = m_destino.cliente;
    Edt_ItemDestino = m_destino.item;
    Lb_ItemDestino = m_destino.descricaoItem;
    cxGridDestino = m_destino.grade;
    lblPedOrigem = Find<ui::Label>(QStringLiteral("lblPedOrigem"));
    lblItemOrigem = Find<ui::Label>(QStringLiteral("lblItemOrigem"));
    lblPedDestino = Find<ui::Label>(QStringLiteral("lblPedDestino"));
    lblItemDestino = Find<ui::Label>(QStringLiteral("lblItemDestino"));
    btnPsqPedOrigem = Find<ui::SpeedButton>(QStringLiteral("btnPsqPedOrigem"));
    btnPsqPedDestino = Find<ui::SpeedButton>(QStringLiteral("btnPsqPedDestino"));
    b_item_origem = Find<ui::SpeedButton>(QStringLiteral("b_item_origem"));
    b_item_destino = Find<ui::SpeedButton>(QStringLiteral("b_item_destino"));

    nedtPedOrigem->OnExit = [this] { nedtPedOrigemExit(); };
    nedtPedDestino->OnExit = [this] { nedtPedDestinoExit(); };
    Edt_ItemOrigem->OnExit = [this] { Edt_ItemOrigemExit(); };
    Edt_ItemDestino->OnExit = [this] { Edt_ItemDestinoExit(); };
    btnPsqPedOrigem->OnClick = [this] { btnPsqPedOrigemClick(); };
    btnPsqPedDestino->OnClick = [this] { btnPsqPedDestinoClick(); };
    b_item_origem->OnClick = [this] { b_item_origemClick(); };
    b_item_destino->OnClick = [this] { b_item_destinoClick(); };
    TeclaPesquisa(nedtPedOrigem, btnPsqPedOrigem, false);
    TeclaPesquisa(nedtPedDestino, btnPsqPedDestino, false);
    TeclaPesquisa(Edt_ItemOrigem, b_item_origem, false);
    TeclaPesquisa(Edt_ItemDestino, b_item_destino, false);

    auto botao = [this](const char* nome, const char* texto, const char* dica, int topo,
                        void (TF_ExportacaoProdutosExpedidos::*acao)()) {
        auto* b = new ui::SpeedButton(pnlBotoes, QString::fromLatin1(nome), QString::fromLatin1(texto),
                                      QString::fromUtf8(dica));
        b->SetBounds(8, topo, 40, 32);
        b->OnClick = [this, acao] { (this->*acao)(); };
        return b;
    };
    btnOrigemDestino = botao("btnOrigemDestino", ">", "Insere o registro selecionado", 160,
                             &TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick);
    btnOrigemDestinoTodos = botao("btnOrigemDestinoTodos", ">>", "Insere todos registros", 200,
                                  &TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick);
    btnDestinoOrigem = botao("btnDestinoOrigem", "<", "Retorna o registro selecionado", 260,
                             &TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick);
    btnDestinoOrigemTodos = botao("btnDestinoOrigemTodos", "<<", "Retorna todos registros", 300,
                                  &TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick);
    atualizaBotoes();
}

void TF_ExportacaoProdutosExpedidos::montaLado(Lado& lado, ui::Panel* painel, const QString& sufixo,
                                              const QString& legenda)
{
    const bool origem = lado.origem;
    auto* grupo = new ui::GroupBox(painel, QStringLiteral("gb") + sufixo, legenda);
    grupo->SetAlign(ui::Align::alClient);
    auto* cabecalho = new ui::Panel(grupo, QStringLiteral("pnlCabecalho") + sufixo);
    cabecalho->SetBevelOuter(ui::Panel::Bevel::bvNone);
    cabecalho->resize(painel->width(), 84);
    cabecalho->SetAlign(ui::Align::alTop);

    new ui::Label(cabecalho, QStringLiteral("lblPed") + sufixo, QStringLiteral("Pedido"));
    cabecalho->findChild<ui::Label*>(QStringLiteral("lblPed") + sufixo)->SetBounds(10, 26, 44, 16);
    lado.pedido = new ui::NumericEdit(cabecalho, QStringLiteral("nedtPed") + sufixo);
    lado.pedido->DisplayFormat = QStringLiteral("0");
    lado.pedido->DecimalPlaces = 0;
    lado.pedido->SetValue(0);
    lado.pedido->SetBounds(56, 22, 90, 22);
    auto* pesquisaPedido = new ui::SpeedButton(cabecalho, QStringLiteral("btnPsqPed") + sufixo, QStringLiteral("..."));
    pesquisaPedido->SetBounds(148, 22, 23, 22);
    lado.cliente = new ui::Label(cabecalho, QStringLiteral("lblPedido") + sufixo, QStringLiteral("-"));
    lado.cliente->SetBounds(178, 26, 330, 16);

    new ui::Label(cabecalho, QStringLiteral("lblItem") + sufixo, QStringLiteral("Item"));
    cabecalho->findChild<ui::Label*>(QStringLiteral("lblItem") + sufixo)->SetBounds(10, 56, 44, 16);
    lado.item = new ui::NumericEdit(cabecalho, origem ? QStringLiteral("Edt_ItemOrigem") : QStringLiteral("Edt_ItemDestino"));
    lado.item->DisplayFormat = QStringLiteral("0");
    lado.item->DecimalPlaces = 0;
    lado.item->SetValue(0);
    lado.item->SetBounds(56, 52, 90, 22);
    auto* pesquisaItem = new ui::SpeedButton(cabecalho, origem ? QStringLiteral("b_item_origem") : QStringLiteral("b_item_destino"),
                                             QStringLiteral("..."));
    pesquisaItem->SetBounds(148, 52, 23, 22);
    lado.descricaoItem = new ui::Label(cabecalho, origem ? QStringLiteral("lb_ItemOrigem") : QStringLiteral("Lb_ItemDestino"),
                                       QStringLiteral("<Todos>"));
    lado.descricaoItem->SetBounds(178, 56, 330, 16);

    lado.grade = new ui::DbGrid(grupo, QStringLiteral("cxGrid") + sufixo, origem ? DS_Origem : DS_Destino);
    lado.grade->SetAlign(ui::Align::alClient);
    lado.grade->SetReadOnly(true);
    lado.grade->SetRowSelect(true);
    lado.grade->SetMultiSelect(true);
    lado.grade->AddColumn(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("Número Caixa"), 94);
    lado.grade->AddColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 194);
    lado.grade->AddColumn(QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Data Produção"), 92);
    lado.grade->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 56)->DisplayFormat =
        QStringLiteral("##,###,##0.0");
    lado.grade->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), 40);
    lado.grade->AddColumn(QStringLiteral("CODIGO_SIF"), QStringLiteral("SIF"), 44);
    lado.grade->AddColumn(QStringLiteral("ID_ITEM_PEDIDO_LOTE"), QStringLiteral("Seq Item Lote"), 88);
}

void TF_ExportacaoProdutosExpedidos::resizeEvent(QResizeEvent* event)
{
    TF_Single_Form::resizeEvent(event);
    // The window's layout placed the panels before this handler runs: place them again.
    pnlOrigem->resize(std::max(200, (width() - pnlBotoes->width()) / 2), pnlOrigem->height());
    if (QLayout* disposicao = layout())
        disposicao->setGeometry(disposicao->geometry());
}

void TF_ExportacaoProdutosExpedidos::FormCreate()
{
    TF_Single_Form::FormCreate();
    executandoDevolucao = false;
    executandoCancelamentoNFe = false;
    vSimilarComposicao = true;
    vFinalizadaTransferencia = false;
    nTodos = 0;
}

// --- order lookup ---------------------------------------------------------------------------

void TF_ExportacaoProdutosExpedidos::buscaPedido(Lado& lado)
{
    const double pedido = lado.pedido->Value();
    if (pedido != 0 && pedido != *lado.antigo) {
        lado.lista->Close();
        lado.link->clear();
        const bool aceitaFaturado = lado.origem && executandoCancelamentoNFe;
        for (const bool remoto : {false, true}) {
            const auto q = consultaNoLado(TextoPedido(lado.origem, aceitaFaturado), remoto,
                                          {{QStringLiteral("sequencial_pedido"), pedido}}, pedido, lado.cliente,
                                          lado.pedido);
            if (q && !q->IsEmpty()) {
                lado.cliente->SetCaption(q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString());
                *lado.link = remoto ? Remoto : Local;
                break;
            }
        }
        if (lado.link->isEmpty()) {
            lado.cliente->SetCaption(QString());
            recusa(lado.origem ? QStringLiteral("Pedido Inexistente ou já Faturado!")
                               : QStringLiteral("Pedido Inexistente, Cancelado ou já Faturado!"),
                   lado.pedido);
        }
    } else if (pedido == 0) {
        lado.cliente->SetCaption(QStringLiteral("-"));
    }
    if (!lado.origem && nedtPedOrigem->Value() == nedtPedDestino->Value())
        recusa(QStringLiteral("Pedido de Origem e Destino iguais, verifique!"), nedtPedDestino);
    *lado.antigo = pedido;
}

void TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit()
{
    buscaPedido(m_origem);
}

void TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit()
{
    buscaPedido(m_destino);
}

void TF_ExportacaoProdutosExpedidos::pesquisaPedido(Lado& lado)
{
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant escolhido =
        F_PesquisaGlobal2->Open(TextoPesquisaPedido(lado.origem, lado.origem && executandoCancelamentoNFe), 1, 1, 4,
                                pgWordSearch);
    if (escolhido.isNull())
        return;
    lado.pedido->SetValue(escolhido.toDouble());
    buscaPedido(lado);
}

void TF_ExportacaoProdutosExpedidos::btnPsqPedOrigemClick()
{
    pesquisaPedido(m_origem);
}

void TF_ExportacaoProdutosExpedidos::btnPsqPedDestinoClick()
{
    pesquisaPedido(m_destino);
}

// --- item lookup and box lists --------------------------------------------------------------

bool TF_ExportacaoProdutosExpedidos::verificaComposto(bool remoto, bool avisa)
{
    const double pedido = nedtPedOrigem->Value();
    auto falha = [&](const QString& texto) {
        if (!avisa)
            return true;
        lb_ItemOrigem->SetCaption(QString());
        recusa(texto, Edt_ItemOrigem);
    };
    db::Query& composto = *(remoto ? Q_Verifica_Composto_DBLink : Q_Verifica_Composto);
    composto.Close();
    composto.ParamByName(QStringLiteral("sequencial_pedido"))->AsFloat = pedido;
    composto.Open();
    for (composto.First(); !composto.Eof(); composto.Next())
        if (composto.FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO"))->AsInteger() == 1 ||
            composto.FieldByName(QStringLiteral("COMPOSICAO_VIRTUAL"))->AsInteger() == 1)
            return falha(
                QStringLiteral("O Pedido Origem possui itens com produto composto! É necessário transferir item a item!"));
    db::Query& similar = *(remoto ? Q_Verifica_Similar_DBLink : Q_Verifica_Similar);
    similar.Close();
    similar.ParamByName(QStringLiteral("sequencial_pedido"))->AsFloat = pedido;
    similar.Open();
    if (!similar.IsEmpty())
        return falha(
            QStringLiteral("O Pedido Origem possui itens com produto similar! É necessário transferir item a item!"));
    return false;
}

void TF_ExportacaoProdutosExpedidos::abreLista(Lado& lado, const QString& link, double codigo)
{
    db::Query& lista = *lado.lista;
    lista.Close();
    lista.SQL = (link == Remoto ? Q_Pedido_DBLink : Q_Pedido_Normal)->SQL.Text();
    lista.ParamByName(QStringLiteral("sequencial_pedido"))->AsFloat = lado.pedido->Value();
    lista.ParamByName(QStringLiteral("codigo_produto"))->AsFloat = codigo;
    lista.Open();
}

void TF_ExportacaoProdutosExpedidos::buscaItem(Lado& lado)
{
    const double pedido = lado.pedido->Value();
    if (pedido == 0)
        return;
    const double codigo = lado.item->Value();
    for (const bool remoto : {false, true}) {
        const auto itens = consultaNoLado(TextoItem(lado.origem, remoto), remoto,
                                          {{QStringLiteral("sequencial_pedido"), pedido},
                                           {QStringLiteral("codigo_produto"), codigo}},
                                          pedido, lado.descricaoItem, lado.item);
        if (!itens || itens->IsEmpty())
            continue;
        if (codigo != 0) {
            lado.descricaoItem->SetCaption(itens->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
            *lado.nSeqItem = itens->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->AsFloat();
        } else {
            if (lado.origem)
                verificaComposto(remoto, true);
            lado.descricaoItem->SetCaption(QStringLiteral("<Todos>"));
            *lado.nSeqItem = 0;
        }
        abreLista(lado, remoto ? Remoto : Local, codigo);
        if (lado.origem && isVisible())
            FocaSePuder(nedtPedDestino);
        return;
    }
    lado.descricaoItem->SetCaption(QString());
    recusa(QStringLiteral("Item Pedido inexistente!"), lado.item);
}

void TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit()
{
    buscaItem(m_origem);
}

void TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit()
{
    buscaItem(m_destino);
}

void TF_ExportacaoProdutosExpedidos::pesquisaItem(Lado& lado)
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // The order is bound, never written into the search text.
    const QVariant escolhido = F_PesquisaGlobal5->Open(
        TextoPesquisaItem(), 1, 1, 4, pgWordSearch, QString(),
        {{QStringLiteral("sequencial_pedido"), lado.pedido->Value()}});
    if (escolhido.isNull())
        return;
    lado.item->SetValue(escolhido.toDouble());
    buscaItem(lado);
}

void TF_ExportacaoProdutosExpedidos::b_item_origemClick()
{
    pesquisaItem(m_origem);
}

void TF_ExportacaoProdutosExpedidos::b_item_destinoClick()
{
    pesquisaItem(m_destino);
}

void TF_ExportacaoProdutosExpedidos::atualizaBotoes()
{
    if (!btnOrigemDestino)
        return;
    auto aberta = [](db::Query* q) { return q->Active(); };
    auto comCaixas = [](db::Query* q) { return q->Active() && !q->IsEmpty(); };
    const bool paraDestino = comCaixas(Q_Origem) && aberta(Q_Destino);
    const bool paraOrigem = comCaixas(Q_Destino) && aberta(Q_Origem);
    btnOrigemDestino->SetEnabled(paraDestino);
    btnOrigemDestinoTodos->SetEnabled(paraDestino);
    btnDestinoOrigem->SetEnabled(paraOrigem);
    btnDestinoOrigemTodos->SetEnabled(paraOrigem);
}

// --- showing and closing --------------------------------------------------------------------

void TF_ExportacaoProdutosExpedidos::FormShow()
{
    TF_Single_Form::FormShow();
    for (ui::SpeedButton* b : {btnOrigemDestino, btnOrigemDestinoTodos, btnDestinoOrigem, btnDestinoOrigemTodos})
        b->SetEnabled(false);
    if (nedtPedOrigem->Value() != 0) {
        nedtPedOrigemExit();
        nedtPedOrigem->SetEnabled(false);
    }
    if (nedtPedDestino->Value() != 0) {
        nedtPedDestinoExit();
        nedtPedDestino->SetEnabled(false);
    }
    if (!executandoCancelamentoNFe || vDesfazerTransferenciaPedido)
        return;
    if (!vSimilarComposicao) {
        Edt_ItemOrigem->SetEnabled(true);
        Edt_ItemOrigemExit();
        btnOrigemDestinoTodos->SetEnabled(true);
        if (Q_Origem->Active() && !Q_Origem->IsEmpty())
            btnOrigemDestinoTodos->Click();
        Edt_ItemDestino->SetEnabled(true);
        Edt_ItemDestinoExit();
    }
    // With composite or similar products the user moves the boxes item by item; otherwise the
    // finished move is only shown.
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
             nedtPedOrigem, nedtPedDestino, Edt_ItemOrigem, Edt_ItemDestino, pnlOrigem, pnlBotoes, pnlDestino,
             btnDestinoOrigemTodos, btnDestinoOrigem, btnOrigemDestinoTodos, b_item_origem, b_item_destino})
        c->SetEnabled(vSimilarComposicao);
    btnPsqPedOrigem->SetEnabled(false);
    btnPsqPedDestino->SetEnabled(false);
}

void TF_ExportacaoProdutosExpedidos::FormClose(ui::CloseAction& Action)
{
    vFinalizadaTransferencia = false;
    if (executandoCancelamentoNFe && nedtPedOrigem->Value() > 0) {
        if (vSimilarComposicao) {
            const auto itens = ConsultaComParametros(TextoProdutosPedido(),
                                                     {{QStringLiteral("sequencial_pedido"), nedtPedOrigem->Value()}});
            vFinalizadaTransferencia = !itens->IsEmpty();
            Edt_ItemOrigem->SetEnabled(true);
            for (itens->First(); !itens->Eof(); itens->Next()) {
                Edt_ItemOrigem->SetValue(itens->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsFloat());
                Edt_ItemOrigemExit();
                if (vFinalizadaTransferencia)
                    vFinalizadaTransferencia = Q_Origem->Active() && Q_Origem->IsEmpty();
            }
        } else {
            abreLista(m_origem, link_PedidoOrigem, 0);
            vFinalizadaTransferencia = Q_Origem->IsEmpty();
        }
    }
    TF_Single_Form::FormClose(Action);
}

// --- the e-document cancellation's entry points ---------------------------------------------

void TF_ExportacaoProdutosExpedidos::SetarPedidoOrigemDestino(double AOrigem, double ADestino)
{
    if (AOrigem == 0 || ADestino == 0)
        return;
    executandoCancelamentoNFe = true;
    vSimilarComposicao = false;
    nedtPedOrigem->SetValue(AOrigem);
    Edt_ItemOrigem->SetValue(0);
    nedtPedDestino->SetValue(ADestino);
    Edt_ItemDestino->SetValue(0);
    vSimilarComposicao = verificaComposto(false, false);
    if (!vDesfazerTransferenciaPedido)
        ShowModal();
}

bool TF_ExportacaoProdutosExpedidos::DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino)
{
    if (AOrigem == 0 || ADestino == 0)
        return true;
    vDesfazerTransferenciaPedido = true;
    executandoCancelamentoNFe = true;
    vSimilarComposicao = false;
    SetarPedidoOrigemDestino(AOrigem, ADestino);
    for (ui::NumericEdit* campo : {nedtPedOrigem, Edt_ItemOrigem, nedtPedDestino, Edt_ItemDestino})
        campo->SetEnabled(true);
    nedtPedOrigem->SetValue(AOrigem);
    Edt_ItemOrigem->SetValue(0);
    nedtPedDestino->SetValue(ADestino);
    Edt_ItemDestino->SetValue(0);
    DoShow();
    if (vSimilarComposicao) {
        const auto restantes = ConsultaComParametros(NoLado(TextoCaixasDoPedido(), link_PedidoDestino == Remoto),
                                                     {{QStringLiteral("sequencial_pedido"), ADestino}});
        if (restantes->IsEmpty())
            return true;
        ui::MessageDlg(QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram itens da "
                                      "expedição pra serem transferidos para o Pedido de Destino! Por favor, clique "
                                      "novamente em \"Transferência Expedição\" de todos os Pedidos de Destino"),
                       ui::mtError, {ui::mbOK});
        return false;
    }
    nSeqItemPedidoOrigem = 0;
    nSeqItemPedidoDestino = 0;
    abreLista(m_origem, link_PedidoOrigem, 0);
    abreLista(m_destino, link_PedidoDestino, 0);
    btnDestinoOrigemTodos->SetEnabled(true);
    btnDestinoOrigemTodos->Click();
    return true;
}
