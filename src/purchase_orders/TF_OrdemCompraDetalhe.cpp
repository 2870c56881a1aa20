#include "purchase_orders/TF_OrdemCompraDetalhe.h"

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
#include "purchase_orders/JanelaModal.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_Acerto.h"

#include <QLabel>
#include <algorithm>

QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;

using namespace ordem_compra_detalhe;

namespace {

bool umValor(const QVariant& v)
{
    return !v.isNull() && v.toDouble() == 1;
}

const QString kSituacao = QStringLiteral("Situação");

} // namespace

// --- rules -------------------------------------------------------------------------------

void RegrasAtivaBotoes(const TCondicoesOrdem& c, TControlesOrdem& s)
{
    const QString& sit = c.situacao;
    const bool semModificacao = c.idModificaOc.isNull();
    const bool comModificacao = !semModificacao && c.idModificaOc.toDouble() > 0;
    const bool aprovador = c.aprovacaoOrdemCompra && c.aprovador;
    using F = TFiguraEstado;
    auto figuras = [&s](F fechar, const char* hFechar, F cancelar, const char* hCancelar, F aprovar,
                        const char* hAprovar) {
        s.figuraFechar = fechar;
        s.hintFechar = QString::fromUtf8(hFechar);
        s.figuraCancelar = cancelar;
        s.hintCancelar = QString::fromUtf8(hCancelar);
        s.figuraAprovar = aprovar;
        s.hintAprovar = QString::fromUtf8(hAprovar);
    };

    if (sit == QLatin1String("PE")) {
        s.fechar = true, s.cancelar = true, s.aprovar = false;
        s.itemInclui = s.itemAltera = s.itemExclui = true;
        s.pagamentoBotoes = s.pagamentoEdicao = true;
        s.descontoBotoes = true;
        s.mercadoFuturo = true;
        figuras(F::Fechar, "Fecha Ordem Compra", F::Cancelar, "Cancela Aprovação", F::Aprovar,
                "Aprova Ordem Compra");
    } else if (sit == QLatin1String("FE") && semModificacao) {
        s.fechar = true, s.cancelar = c.cancelarOrdemCompra, s.aprovar = aprovador, s.modificar = false;
        s.descontoBotoes = c.alteraTabDesconto;
        s.mercadoFuturo = false;
        figuras(F::Retorna, "Desfazer fechamento", F::Cancelar, "Cancela Aprovação", F::Aprovar,
                "Aprova Ordem Compra");
    } else if (sit == QLatin1String("CA")) {
        s.fechar = false, s.cancelar = true, s.aprovar = false, s.modificar = false;
        s.descontoBotoes = true;
        s.mercadoFuturo = false;
        figuras(F::Fechar, "Fecha Ordem Compra", F::Retorna, "Desfazer cancelamento", F::Aprovar,
                "Aprova Ordem Compra");
    } else if (sit == QLatin1String("AC")) {
        s.fechar = s.cancelar = s.aprovar = s.modificar = false;
        s.descontoBotoes = true;
        s.mercadoFuturo = false;
        figuras(F::Fechar, "Fecha Ordem Compra", F::Cancelar, "Cancela Aprovação", F::Aprovar,
                "Aprova Ordem Compra");
    } else if (sit == QLatin1String("FE") && comModificacao) {
        s.fechar = false, s.cancelar = c.cancelarOrdemCompra, s.aprovar = aprovador, s.modificar = false;
        s.itemInclui = s.itemAltera = s.itemExclui = true;
        s.pagamentoBotoes = true;
        s.descontoBotoes = c.alteraTabDesconto;
        s.mercadoFuturo = false;
        figuras(F::Fechar, "Desfazer fechamento", F::Cancelar, "Cancela Aprovação", F::Retorna,
                "Aprova Ordem Compra");
    } else if (sit == QLatin1String("AP")) {
        s.fechar = false, s.cancelar = c.cancelarOrdemCompra, s.aprovar = aprovador, s.modificar = true;
        s.descontoBotoes = c.alteraTabDesconto;
        s.mercadoFuturo = false;
        figuras(F::Fechar, "Fecha Ordem Compra", F::Cancelar, "Cancela Aprovação", F::Retorna,
                "Desfazer aprovação");
    } else if (sit == QLatin1String("RE")) {
        s.fechar = s.cancelar = s.aprovar = false, s.modificar = true;
        s.itemInclui = c.habilitaBotaoInclui;
        s.itemAltera = s.itemExclui = true;
        s.descontoBotoes = c.alteraTabDesconto;
        s.mercadoFuturo = false;
        figuras(F::Fechar, "Fecha Ordem Compra", F::Cancelar, "Cancela Aprovação", F::Aprovar,
                "Aprova Ordem Compra");
    }

    // Approval lock.
    if (c.aprovacaoOrdemCompra &&
        (sit == QLatin1String("AP") || sit == QLatin1String("RE") || sit == QLatin1String("FE"))) {
        s.itemInclui = c.habilitaBotaoInclui;
        s.itemAltera = s.itemExclui = false;
        s.partes = false;
        if (sit == QLatin1String("RE") || sit == QLatin1String("AP"))
            s.pagamentoBotoes = s.pagamentoEdicao = false;
        s.datas = false;
        s.pagamentoEdicao = false;
        if (c.bloqNegociacaoAprovada) {
            s.negociacao = false;
            s.datas = true;
            s.pagamentoBotoes = s.pagamentoEdicao = false;
        } else {
            s.negociacao = true;
            s.pagamentoBotoes = s.pagamentoEdicao = true;
        }
    }

    // A lot released for billing freezes the discount tables.
    if (c.existeLote && c.primeiroLoteLiberado)
        s.descontoBotoes = false;

    if (c.geraFaturamento) {
        if (!c.precosLoteCompletos || !c.existeAcertoComNota)
            s.acerto = false;
        else if (sit == QLatin1String("AC") && (c.acertoSemNota || c.acertoEncerrado))
            s.acerto = true;
    }
}

void RegrasTravaAprovacaoShow(const TCondicoesOrdem& c, TControlesOrdem& s)
{
    const QString& sit = c.situacao;
    if (!c.aprovacaoOrdemCompra || !(sit == QLatin1String("AP") || sit == QLatin1String("RE") ||
                                     sit == QLatin1String("FE") || sit == QLatin1String("CA")))
        return;
    s.itemInclui = c.habilitaBotaoInclui;
    s.itemAltera = s.itemExclui = false;
    s.partes = false;
    s.frete = false;
    if (c.loteAtualComAcerto && sit == QLatin1String("RE"))
        s.pagamentoBotoes = s.pagamentoEdicao = false;
    else if (sit == QLatin1String("AP"))
        s.pagamentoBotoes = s.pagamentoEdicao = false;
    s.datas = false;
    s.pagamentoEdicao = false;
    if (c.bloqNegociacaoAprovada) {
        s.negociacao = false;
        s.datas = true;
        s.pagamentoBotoes = s.pagamentoEdicao = false;
    } else {
        s.negociacao = true;
    }
}

void RegrasTravaAposAprovar(const TCondicoesOrdem& c, TControlesOrdem& s)
{
    if (!c.aprovacaoOrdemCompra)
        return;
    const QString& sit = c.situacao;
    if (sit == QLatin1String("AP") || sit == QLatin1String("RE")) {
        s.itemInclui = c.habilitaBotaoInclui;
        s.itemAltera = s.itemExclui = false;
        s.partes = false;
        if (c.loteAtualComAcerto && sit == QLatin1String("RE"))
            s.pagamentoBotoes = s.pagamentoEdicao = false;
        else if (sit == QLatin1String("AP"))
            s.pagamentoBotoes = s.pagamentoEdicao = false;
        s.datas = false;
        s.pagamentoEdicao = false;
    } else {
        s.itemInclui = s.itemAltera = s.itemExclui = true;
        s.partes = true;
        s.datas = true;
        s.pagamentoEdicao = false;
    }
}

// --- window ------------------------------------------------------------------------------

namespace {

ui::Label* rotulo(QWidget* parent, const QString& name, const QString& caption, int x, int y)
{
    auto* l = new ui::Label(parent, name, caption);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

ui::DBEdit* campo(QWidget* parent, const QString& name, db::DataSource* ds, const QString& field, int x,
                  int y, int w, bool somenteLeitura = false)
{
    auto* e = new ui::DBEdit(parent, name, ds, field);
    e->SetBounds(x, y, w, 21);
    if (somenteLeitura) {
        e->SetReadOnly(true);
        e->SetTabStop(false);
    }
    return e;
}

ui::SpeedButton* botao(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                       int x, int y, int w = 23)
{
    auto* b = new ui::SpeedButton(parent, name, caption, hint);
    b->SetBounds(x, y, w, 22);
    return b;
}

ui::DbGrid* grade(QWidget* parent, const QString& name, db::DataSource* ds)
{
    auto* g = new ui::DbGrid(parent, name, ds);
    g->SetAlign(ui::Align::alClient);
    return g;
}

} // namespace

TF_OrdemCompraDetalhe::TF_OrdemCompraDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraDetalhe"));
    SetCaption(QStringLiteral("Detalhe das Ordens de Compra de Matéria Prima"));
    SetWindowState(ui::WindowState::wsMaximized);
    resize(1180, 760);

    DS_OrdemCompra = new db::DataSource(this);
    DS_OrdemCompra->setObjectName(QStringLiteral("DS_OrdemCompra"));
    MontaConsultas();
    MontaConsultasCabecalho();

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
    cabecalho->setMinimumHeight(242);
    cabecalho->setMaximumHeight(242);
    MontaCabecalho(cabecalho);

    auto* rodape = new ui::Panel(this, QStringLiteral("PanelRodape"));
    rodape->SetAlign(ui::Align::alBottom);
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
    SpeedButton39 =
        new ui::SpeedButton(ToolBar2, QStringLiteral("SpeedButton39"), QStringLiteral("C&alcular Acerto"));
    for (ui::SpeedButton* b : {SpeedButton25, SpeedButton28, SpeedButton38, btnModificar, SpeedButton39}) {
        ToolBar2->AddControl(b);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->SetEnabled(false);
    }
    SpeedButton39->SetVisible(false);
    SpeedButton25->OnClick = [this] { SpeedButton25Click(); };
    SpeedButton28->OnClick = [this] { SpeedButton28Click(); };
    SpeedButton38->OnClick = [this] { SpeedButton38Click(); };
    btnModificar->OnClick = [this] { btnModificarClick(); };

    PageControl2 = new ui::PageControl(this, QStringLiteral("PageControl2"));
    PageControl2->SetAlign(ui::Align::alClient);
    MontaPaginas();
    PageControl2->OnChange = [this] { PageControl2Change(); };
    LigaCabecalho();
    LigaComissao();
    LigaRecebimento();
    LigaMonitoramento();

    SetActiveControl(DBEdit7);
}

TF_OrdemCompraDetalhe::~TF_OrdemCompraDetalhe() = default;

void TF_OrdemCompraDetalhe::MontaConsultas()
{
    auto consulta = [this](const char* nome, const QString& sql) { return novaConsulta(this, nome, sql); };
    auto fonte = [this](db::Query* q, const char* nome) {
        auto* ds = new db::DataSource(this);
        ds->setObjectName(QLatin1String(nome));
        ds->SetDataSet(q);
        return ds;
    };

    MontaConsultasItens();

    MontaConsultasFormaPagamento();

    Q_Entidade =
        consulta("Q_Entidade", QStringLiteral("SELECT /*PRG# 3362*/ ID_ENTIDADE, CODIGO_ENTIDADE, NOME FROM "
                                              "TARVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :ENTIDADE"));
    Q_Tipo_Entidade = consulta("Q_Tipo_Entidade", QStringLiteral(R"(SELECT /*PRG# 3362*/
       (SELECT MAX(T.ID_TIPO_ENTIDADE) FROM TARVO_VEN.TIPO_ENTIDADE T WHERE T.CODIGO_TIPO_ENTIDADE = :ASSESSOR) AS "Assessor",
       (SELECT MAX(T.ID_TIPO_ENTIDADE) FROM TARVO_VEN.TIPO_ENTIDADE T WHERE T.CODIGO_TIPO_ENTIDADE = :PROPRIETARIO) AS "Proprietario"
  FROM DUAL)"));

    Q_Adiantamento =
        consulta("Q_Adiantamento",
                 QStringLiteral(
                     R"(SELECT /*PRG# 3362*/ A.ID_ADIANTAMENTO_COMPRA_GADO, A.DATA_PAGAMENTO, A.VALOR, A.TIPO,
       A.FAVORECIDO, A.CODIGO_BANCO, A.AGENCIA, A.CONTA_CORRENTE, A.DEDUZ_ACERTO_FINAL, A.SEQUENCIAL_TITULO_PAGAR
  FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY A.DATA_PAGAMENTO)"));
    DS_Adiantamento = fonte(Q_Adiantamento, "DS_Adiantamento");

    Q_Recebimento = consulta("Q_Recebimento",
                             QStringLiteral(R"(SELECT /*PRG# 3362*/ R.ID_RECEBIMENTO_GADO, R.DATA_EMISSAO,
       E.NOME || ' - ' || P.DESCRICAO AS PROCEDENCIA, T.RAZAO_SOCIAL AS TRANSPORTADORA, R.PLACA, R.CONFERENTE,
       SUBSTR(R.OBSERVACAO, 1, 100) AS OBSERVACAO,
       (SELECT SUM(IR.QUANTIDADE) FROM TARVO_PEC.ITEM_RECEBIMENTO_GADO IR
         WHERE IR.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO) AS TOTAL_CABECAS
  FROM TARVO_PEC.RECEBIMENTO_GADO R
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA
 WHERE R.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY R.ID_RECEBIMENTO_GADO)"));
    DS_Recebimento = fonte(Q_Recebimento, "DS_Recebimento");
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

    Q_LoteAbate = consulta(
        "Q_LoteAbate",
        QStringLiteral(R"(SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE, L.ID_ORDEM_COMPRA_GADO, L.NUMERO_LOTE, L.DATA,
       L.DATA_INICIO, L.DATA_FIM, L.DATA_ENCERRAMENTO, L.USUARIO_ENCERRAMENTO, L.DATA_LIBERACAO_FAT,
       L.DATA_LIBERACAO_FAT_WF, L.OBSERVACOES_ACERTO, L.SITUACAO, L.PESO_FAZENDA, L.RENDIMENTO_NEGOCIADO,
       CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL
                           JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
                          WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND A.CANCELADO = 0)
            THEN 1 ELSE 0 END AS EXISTE_ACERTO
  FROM TARVO_PEC.LOTE_ABATE L
 WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA
   AND NVL(L.SITUACAO, 'A') = 'A'
 ORDER BY L.NUMERO_LOTE, L.ID_LOTE_ABATE)"));
    DS_LoteAbate = fonte(Q_LoteAbate, "DS_LoteAbate");
    Q_Consulta_Acerto = consulta("Q_Consulta_Acerto", QStringLiteral(R"(SELECT /*PRG# 3362*/ a.encerrado 
  FROM tarvo_pec.acerto a, tarvo_pec.acerto_lote l
 WHERE l.id_acerto = a.id_acerto
   AND l.id_lote_abate = :id_lote_abate
   AND a.encerrado = 1
   AND a.cancelado = 0)"));

    Q_LoteAbatePreco = consulta(
        "Q_LoteAbatePreco",
        QStringLiteral(
            R"(SELECT /*PRG# 3362*/ P.ID_LOTE_ABATE_PRECO, P.ID_LOTE_ABATE, P.TIPO_PESO, P.ID_ESPECIE_GADO,
       E.DESCRICAO AS DESCRICAO_ESPECIE, P.QUANTIDADE, P.QUANTIDADE_ACERTO, P.PESO, P.DESCONTO, P.DESCONTO_PESO,
       P.PESO_LIQUIDO, P.VALOR_UNITARIO, P.VALOR_BONUS, P.VALOR_DESCONTO_FUNRURAL, P.ID_ESPECIE_GADO_NOTA,
       P.ESPECIE_PAUTA
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO
 WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE
 ORDER BY P.TIPO_PESO, P.ID_LOTE_ABATE_PRECO)"));
    Upd_LoteAbatePreco = new db::UpdateSql(this);
    Upd_LoteAbatePreco->setObjectName(QStringLiteral("Upd_LoteAbatePreco"));
    Upd_LoteAbatePreco->ModifySQL = QStringLiteral(
        "UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE_ACERTO = :QUANTIDADE_ACERTO, DESCONTO = :DESCONTO, "
        "DESCONTO_PESO = :DESCONTO_PESO, PESO_LIQUIDO = :PESO_LIQUIDO, VALOR_UNITARIO = :VALOR_UNITARIO, "
        "VALOR_BONUS = :VALOR_BONUS, VALOR_DESCONTO_FUNRURAL = :VALOR_DESCONTO_FUNRURAL, "
        "ID_ESPECIE_GADO_NOTA = :ID_ESPECIE_GADO_NOTA, ESPECIE_PAUTA = :ESPECIE_PAUTA "
        "WHERE ID_LOTE_ABATE_PRECO = :OLD_ID_LOTE_ABATE_PRECO");
    Q_LoteAbatePreco->CachedUpdates = true;
    Q_LoteAbatePreco->UpdateObject = Upd_LoteAbatePreco;
    Q_LoteAbatePreco->SetDataSource(DS_LoteAbate);
    DS_LoteAbatePreco = fonte(Q_LoteAbatePreco, "DS_LoteAbatePreco");

    Q_PesagemCarcaca = consulta(
        "Q_PesagemCarcaca",
        QStringLiteral(R"(SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE, L.NUMERO_LOTE AS "Lote", L.DATA, L.PECUARISTA
  FROM TARVO_PEC.LOTE_ABATE L
 WHERE L.ID_LOTE_ABATE = :id_lote_abate)"));
    Q_Principal = consulta(
        "Q_Principal",
        QStringLiteral(
            R"(SELECT /*PRG# 3362*/ C.ID_CARCACA_PESAGEM, C.ID_LOTE_ABATE, C.ID_ESPECIE_GADO, C.ID_CLASSIFICACAO_PESAGEM,
       C.ID_TIPIFICACAO_GADO, C.ID_QUALIDADE_CARCACA, C.CARCACA1, C.CARCACA2, C.PESO1, C.PESO2
  FROM TARVO_PEC.CARCACA_PESAGEM C
 WHERE C.ID_LOTE_ABATE = :id_lote_abate
 ORDER BY C.ID_CARCACA_PESAGEM)"));
    // The weighing list always reads the carcasses of the lot focused on the lots page.
    Q_Principal->BeforeOpen = [this](db::Query& q) {
        q.ParamByName(QStringLiteral("id_lote_abate"))->Value =
            valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
    };

    const QString especies = QStringLiteral(R"(SELECT /*PRG# 3362*/ E.ID_ESPECIE_GADO, E.DESCRICAO
  FROM TARVO_PEC.ESPECIE_GADO E
 WHERE E.ATIVO = 1
    OR E.ID_ESPECIE_GADO IN (SELECT I.ID_ESPECIE_GADO FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
                              WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
 ORDER BY E.DESCRICAO)");
    Q_EspecieGado = consulta("Q_EspecieGado", especies);
    Q_EspecieGadoPauta = consulta("Q_EspecieGadoPauta", especies);
    Q_ValorNegociado =
        consulta("Q_ValorNegociado", QStringLiteral(R"(SELECT /*PRG# 3362*/ I.ID_ESPECIE_GADO, I.VALOR_ARROBA
  FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
 WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)"));
    Q_LoteAbatePrecoLiberado =
        consulta("Q_LoteAbatePrecoLiberado",
                 QStringLiteral(R"(SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE, L.DATA_LIBERACAO_FAT
  FROM TARVO_PEC.LOTE_ABATE L
 WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE)"));
    Q_Atualiza_Pesos =
        consulta("Q_Atualiza_Pesos", QStringLiteral(R"(UPDATE /*PRG# 3362*/ TARVO_PEC.LOTE_ABATE_PRECO
   SET PESO_LIQUIDO = PESO - DESCONTO_PESO - PESO * NVL(DESCONTO, 0) / 100,
       QUANTIDADE_ACERTO = QUANTIDADE
 WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE)"));

    Q_LoteAbateNegociacao = consulta(
        "Q_LoteAbateNegociacao",
        QStringLiteral(
            R"(SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE, L.NUMERO_LOTE, L.PESO_FAZENDA, L.RENDIMENTO_NEGOCIADO
  FROM TARVO_PEC.LOTE_ABATE L
 WHERE L.ID_ORDEM_COMPRA_GADO = :id_ordem_compra
   AND NVL(L.SITUACAO, 'A') = 'A'
 ORDER BY L.NUMERO_LOTE)"));
    DS_LoteAbateNegociacao = fonte(Q_LoteAbateNegociacao, "DS_LoteAbateNegociacao");

    MontaConsultasTabelaDesconto();

    MontaConsultasContasBancarias();

    MontaConsultasMonitoramento();

    Qr_OrdemComprasGuia = consulta(
        "Qr_OrdemComprasGuia",
        QStringLiteral(
            R"(SELECT /*PRG# 3362*/ NE.NOTA_ENTRADA AS "Nota Entrada", E.CODIGO_ENTIDADE, TRIM(E.NOME) AS NOME,
       CAST(NULL AS VARCHAR2(2)) AS UF, TRUNC(G.NATUREZA_OPERACAO) AS CFOP, NE.VALOR_ICMS, G.NUMERO_GUIA,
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

    Q_PropriedadeRural = consulta("Q_PropriedadeRural",
                                  QStringLiteral("SELECT P.ROTEIRO FROM TARVO_PEC.PROPRIEDADE_RURAL P "
                                                 "WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"));
    DS_PropriedadeRural = fonte(Q_PropriedadeRural, "DS_PropriedadeRural");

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
    Q_Funcionario = consulta(
        "Q_Funcionario",
        QStringLiteral("select /*PRG# 3362*/ permite_alterar_precos_lote, cancelar_ordem_compra_gado, "
                       "altera_tab_desconto_gado from tarvo_rh.funcionario "
                       "where UPPER(TRIM(username)) = UPPER(TRIM(:username))"));
}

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
    DBEdit3 =
        campo(Panel25, QStringLiteral("DBEdit3"), ds, QStringLiteral("ID_PROPRIEDADE_RURAL"), 6, 58, 60);
    SpeedButton10 = botao(Panel25, QStringLiteral("SpeedButton10"), QStringLiteral("..."),
                          QStringLiteral("Pesquisa"), 68, 57);
    DBEditPropriedade = campo(Panel25, QStringLiteral("DBEditPropriedade"), ds,
                              QStringLiteral("Propriedade Rural"), 94, 58, 260, true);
    rotulo(Panel25, QStringLiteral("LabelCidade"), QStringLiteral("Cidade"), 360, 42);
    DBEditCidade =
        campo(Panel25, QStringLiteral("DBEditCidade"), ds, QStringLiteral("Cidade"), 360, 58, 180, true);
    rotulo(Panel25, QStringLiteral("LabelUF"), QStringLiteral("UF"), 544, 42);
    DBEditUF = campo(Panel25, QStringLiteral("DBEditUF"), ds, QStringLiteral("UF"), 544, 58, 30, true);
    rotulo(Panel25, QStringLiteral("LabelKmAsfalto"), QStringLiteral("Km Asfalto"), 578, 42);
    DBEditKmAsfalto = campo(Panel25, QStringLiteral("DBEditKmAsfalto"), ds,
                            QStringLiteral("Distância Asfalto"), 578, 58, 54, true);
    rotulo(Panel25, QStringLiteral("LabelKmTerra"), QStringLiteral("Km Terra"), 636, 42);
    DBEditKmTerra = campo(Panel25, QStringLiteral("DBEditKmTerra"), ds, QStringLiteral("Distância Terra"),
                          636, 58, 54, true);
    rotulo(Panel25, QStringLiteral("LabelKmTotal"), QStringLiteral("Km Total"), 694, 42);
    DBEditKmTotal = campo(Panel25, QStringLiteral("DBEditKmTotal"), ds, QStringLiteral("Distância Total"),
                          694, 58, 54, true);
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
    DBTextRoteiro = new ui::DBText(Panel25, QStringLiteral("DBTextRoteiro"), DS_PropriedadeRural,
                                   QStringLiteral("ROTEIRO"));
    DBTextRoteiro->SetBounds(378, 100, 160, 18);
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
    DBDateValidade =
        new ui::DBDateEdit(Panel64, QStringLiteral("DBDateValidade"), ds, QStringLiteral("DATA_VALIDADE"));
    DBDateValidade->SetBounds(256, 2, 90, 21);
    rotulo(Panel64, QStringLiteral("LabelAbertura"), QStringLiteral("Abertura"), 6, 29);
    DBEditAbertura =
        campo(Panel64, QStringLiteral("DBEditAbertura"), ds, QStringLiteral("Data"), 80, 26, 84, true);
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

void TF_OrdemCompraDetalhe::MontaNegociacao()
{
    db::DataSource* ds = DS_OrdemCompra;
    auto* superior = new ui::Panel(TabSheet2, QStringLiteral("PanelNegociacaoSuperior"));
    superior->SetAlign(ui::Align::alTop);
    superior->setMinimumHeight(226);
    superior->setMaximumHeight(226);
    PageControl1 = new ui::PageControl(superior, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    TabGeral = new ui::TabSheet(PageControl1, QStringLiteral("TabGeral"), QStringLiteral("Geral"));
    TabPesoVivo = new ui::TabSheet(PageControl1, QStringLiteral("TabPesoVivo"), QStringLiteral("Peso Vivo"));
    tbPropriedadeRecebimento = new ui::TabSheet(PageControl1, QStringLiteral("tbPropriedadeRecebimento"),
                                                QStringLiteral("Propriedade Recebimento"));
    TabPesoVivoLote =
        new ui::TabSheet(PageControl1, QStringLiteral("TabPesoVivoLote"), QStringLiteral("Peso Vivo"));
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
    cxDBRadioGroup1->SetValues({QStringLiteral("P"), QStringLiteral("T")});
    cxDBRadioGroup1->SetColumns(2);
    cxDBRadioGroup1->SetAlign(ui::Align::alClient);
    cxDBRadioGroupNegociacao =
        new ui::DBRadioGroup(TabGeral, QStringLiteral("cxDBRadioGroupNegociacao"),
                             QStringLiteral("Negociação"), ds, QStringLiteral("Peso Morto"));
    cxDBRadioGroupNegociacao->SetItems(
        {QStringLiteral("Peso de Carcaça (Morto)"), QStringLiteral("Peso Vivo")});
    cxDBRadioGroupNegociacao->SetValues({QStringLiteral("1"), QStringLiteral("0")});
    cxDBRadioGroupNegociacao->SetColumns(2);
    cxDBRadioGroupNegociacao->SetBounds(192, 46, 330, 56);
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
    lb_Comissao->SetVisible(false);
    DBE_Comissao->SetVisible(false);
    DBCheckBox2 =
        new ui::DBCheckBox(TabGeral, QStringLiteral("DBCheckBox2"), QStringLiteral("Pesar no Balanção"), ds,
                           QStringLiteral("Pesar Balança"));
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
    pnlCartaoAssinatura = new ui::Panel(TabGeral, QStringLiteral("pnlCartaoAssinatura"));
    pnlCartaoAssinatura->SetBounds(6, 172, 408, 24);
    pnlCartaoAssinatura->SetVisible(false);
    gbNegociacaoMercadoFuturo = new ui::GroupBox(TabGeral, QStringLiteral("gbNegociacaoMercadoFuturo"),
                                                 QStringLiteral("Mercado Futuro"));
    gbNegociacaoMercadoFuturo->SetBounds(420, 128, 366, 68);
    ckbNegociacaoMercadoFuturo = new ui::DBCheckBox(
        gbNegociacaoMercadoFuturo, QStringLiteral("ckbNegociacaoMercadoFuturo"),
        QStringLiteral("Negociação Mercado Futuro"), ds, QStringLiteral("NEGOCIACAO_MERCADO_FUTURO"));
    ckbNegociacaoMercadoFuturo->SetBounds(6, 18, 196, 20);
    txtDescricaoSituacaoMercadoFuturo =
        new ui::DBText(gbNegociacaoMercadoFuturo, QStringLiteral("txtDescricaoSituacaoMercadoFuturo"), ds,
                       QStringLiteral("DESCR_SIT_NEGOCIACAO_M_FUTURO"));
    txtDescricaoSituacaoMercadoFuturo->SetBounds(204, 18, 154, 20);
    txtDescricaoSituacaoMercadoFuturo->setAlignment(Qt::AlignCenter);
    txtDescricaoSituacaoMercadoFuturo->setAutoFillBackground(true);
    edtJustificativaMercadoFuturo =
        new ui::DBMemo(gbNegociacaoMercadoFuturo, QStringLiteral("edtJustificativaMercadoFuturo"), ds,
                       QStringLiteral("JUSTIFICA_RECUSA_NEGOCIACAO"));
    edtJustificativaMercadoFuturo->SetBounds(6, 40, 352, 24);
    edtJustificativaMercadoFuturo->SetReadOnly(true);

    DBGridPesoVivo = grade(TabPesoVivo, QStringLiteral("DBGridPesoVivo"), ds);
    DBGridPesoVivo->AddColumn(QStringLiteral("PESO_ORIGEM"), QStringLiteral("Peso Origem"), 90);
    DBGridPesoVivo->AddColumn(QStringLiteral("PESO_LIQUIDO_BALANCAO"), QStringLiteral("Peso Balanção"), 90);
    DBGridPesoVivo->AddColumn(QStringLiteral("RENDIMENTO_NEGOCIADO"), QStringLiteral("Rend. Negociado"), 90);
    DBGridPesoVivo->AddColumn(QStringLiteral("RENDIMENTO_REAL"), QStringLiteral("Rend. Real"), 90);
    DBGridPesoVivoLote = grade(TabPesoVivoLote, QStringLiteral("DBGridPesoVivoLote"), DS_LoteAbateNegociacao);
    DBGridPesoVivoLote->AddColumn(QStringLiteral("NUMERO_LOTE"), QStringLiteral("Lote"), 60);
    DBGridPesoVivoLote->AddColumn(QStringLiteral("PESO_FAZENDA"), QStringLiteral("Peso Fazenda"), 90);
    DBGridPesoVivoLote->AddColumn(QStringLiteral("RENDIMENTO_NEGOCIADO"), QStringLiteral("Rend. Negociado"),
                                  90);
    // The receiving producer and property: a caption, the code, its search and the name.
    auto codigoReceb = [this, ds](const char* titulo, const char* edit, const char* campoCodigo,
                                  const char* botaoNome, const char* dica, const char* texto,
                                  const char* campoNome, int y, ui::DBEdit*& e, ui::SpeedButton*& b,
                                  ui::DBText*& t) {
        QWidget* receb = tbPropriedadeRecebimento;
        rotulo(receb, QStringLiteral("Label") + QLatin1String(edit), QString::fromUtf8(titulo), 6, y);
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

    pageControlItens = new ui::PageControl(TabSheet2, QStringLiteral("pageControlItens"));
    pageControlItens->SetAlign(ui::Align::alClient);
    tabItens = new ui::TabSheet(pageControlItens, QStringLiteral("tabItens"), QStringLiteral("&Itens"));
    tabFormaPagamento = new ui::TabSheet(pageControlItens, QStringLiteral("tabFormaPagamento"),
                                         QStringLiteral("Forma de Pagamento"));
    tabTransporte =
        new ui::TabSheet(pageControlItens, QStringLiteral("tabTransporte"), QStringLiteral("Transporte"));
    tabTabelaDesconto = new ui::TabSheet(pageControlItens, QStringLiteral("tabTabelaDesconto"),
                                         QStringLiteral("&Tabela de Descontos"));
    pageControlItens->OnChange = [this] { pageControlItensChange(); };

    MontaPaginaItens();
    MontaPaginaFormaPagamento();

    DezoveDBRadioGroup1 =
        new ui::DBRadioGroup(tabTransporte, QStringLiteral("DezoveDBRadioGroup1"),
                             QStringLiteral("Frete a Cargo"), ds, QStringLiteral("Tipo Frete"));
    DezoveDBRadioGroup1->SetItems({QStringLiteral("Comprador"), QStringLiteral("Produtor")});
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

    DBGridAdiantamento = grade(TabSheet5, QStringLiteral("DBGridAdiantamento"), DS_Adiantamento);
    DBGridAdiantamento->AddColumn(QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("Pagamento"), 90);
    DBGridAdiantamento->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90);
    DBGridAdiantamento->AddColumn(QStringLiteral("FAVORECIDO"), QStringLiteral("Favorecido"), 220);
    DBGridAdiantamento->SetReadOnly(true);

    pnlOrdemRecebimento = new ui::Panel(TabSheet9, QStringLiteral("pnlOrdemRecebimento"));
    pnlOrdemRecebimento->SetAlign(ui::Align::alTop);
    pnlOrdemRecebimento->setMinimumHeight(46);
    pnlOrdemRecebimento->setMaximumHeight(46);
    rotulo(pnlOrdemRecebimento, QStringLiteral("LabelOrdemRecebimento"), QStringLiteral("Ordem Recebimento"),
           6, 2);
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
    recebimentos->SetAlign(ui::Align::alClient);
    DBGridRecebimento = grade(recebimentos, QStringLiteral("DBGridRecebimento"), DS_Recebimento);
    DBGridRecebimento->AddColumn(QStringLiteral("ID_RECEBIMENTO_GADO"), QStringLiteral("Número"), 70);
    DBGridRecebimento->AddColumn(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 90);
    DBGridRecebimento->AddColumn(QStringLiteral("PROCEDENCIA"), QStringLiteral("Procedência"), 240);
    DBGridRecebimento->AddColumn(QStringLiteral("TRANSPORTADORA"), QStringLiteral("Transportadora"), 160);
    DBGridRecebimento->AddColumn(QStringLiteral("PLACA"), QStringLiteral("Placa"), 70);
    DBGridRecebimento->AddColumn(QStringLiteral("CONFERENTE"), QStringLiteral("Conferente"), 100);
    DBGridRecebimento->AddColumn(QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 200);
    DBGridRecebimento->AddColumn(QStringLiteral("TOTAL_CABECAS"), QStringLiteral("Cabeças"), 60);
    DBGridRecebimento->SetReadOnly(true);
    auto* gado =
        new ui::GroupBox(TabSheet9, QStringLiteral("GroupBoxGadoRecebido"), QStringLiteral("Gado Recebido"));
    gado->SetAlign(ui::Align::alBottom);
    gado->setMinimumHeight(150);
    DBGridGadoRecebido = grade(gado, QStringLiteral("DBGridGadoRecebido"), DS_GadoRecebido);
    DBGridGadoRecebido->AddColumn(QStringLiteral("ID_ESPECIE_GADO"), QStringLiteral("Espécie"), 60);
    DBGridGadoRecebido->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200);
    DBGridGadoRecebido->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80);
    DBGridGadoRecebido->SetReadOnly(true);
    PopupGadoRecebido = new ui::PopupMenu(this, QStringLiteral("PopupGadoRecebido"));
    AdicionaGado1 =
        new ui::MenuItem(PopupGadoRecebido, QStringLiteral("AdicionaGado1"), QStringLiteral("Adiciona"));
    ModificaGado1 =
        new ui::MenuItem(PopupGadoRecebido, QStringLiteral("ModificaGado1"), QStringLiteral("Modifica"));
    ExcluiGado1 =
        new ui::MenuItem(PopupGadoRecebido, QStringLiteral("ExcluiGado1"), QStringLiteral("Exclui"));
    for (ui::MenuItem* m : {AdicionaGado1, ModificaGado1, ExcluiGado1})
        PopupGadoRecebido->addAction(m);
    DBGridGadoRecebido->SetPopupMenu(PopupGadoRecebido);
    Q_Recebimento->AfterScroll = [this](db::Query&) {
        if (!TabSheet9->isVisible())
            return;
        Q_GadoRecebido->Close();
        Q_GadoRecebido->ParamByName(QStringLiteral("ID_RECEBIMENTO_GADO"))->Value =
            Q_Recebimento->FieldByName(QStringLiteral("ID_RECEBIMENTO_GADO"))->Value();
        Q_GadoRecebido->Open();
    };

    auto* lotes = new ui::Panel(TabSheet12, QStringLiteral("PanelLotes"));
    lotes->SetAlign(ui::Align::alTop);
    lotes->setMinimumHeight(160);
    lotes->setMaximumHeight(160);
    auto* barraLotes = new ui::ToolBar(lotes, QStringLiteral("ToolBarLotes"));
    barraLotes->SetAlign(ui::Align::alTop);
    btnAcerto = new ui::SpeedButton(barraLotes, QStringLiteral("btnAcerto"), QStringLiteral("Acerto"),
                                    QStringLiteral("Acerto"));
    btnAcerto->SetEnabled(false);
    btnAcerto->OnClick = [this] { btnAcertoClick(); };
    btnLiberarFaturamento = new ui::SpeedButton(barraLotes, QStringLiteral("btnLiberarFaturamento"),
                                                QStringLiteral("Liberar Faturamento"));
    btnImprimirRomaneio =
        new ui::SpeedButton(barraLotes, QStringLiteral("btnImprimirRomaneio"), QStringLiteral("Romaneio"));
    for (ui::SpeedButton* b : {btnAcerto, btnLiberarFaturamento, btnImprimirRomaneio})
        barraLotes->AddControl(b);
    DBGridLoteAbate = grade(lotes, QStringLiteral("DBGridLoteAbate"), DS_LoteAbate);
    DBGridLoteAbate->AddColumn(QStringLiteral("NUMERO_LOTE"), QStringLiteral("Lote"), 60);
    DBGridLoteAbate->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
    DBGridLoteAbate->AddColumn(QStringLiteral("DATA_ENCERRAMENTO"), QStringLiteral("Encerramento"), 120);
    DBGridLoteAbate->AddColumn(QStringLiteral("DATA_LIBERACAO_FAT"), QStringLiteral("Liberação"), 120);
    auto* acerto = new ui::Panel(TabSheet12, QStringLiteral("PanelObsAcerto"));
    acerto->SetAlign(ui::Align::alBottom);
    acerto->setMinimumHeight(80);
    acerto->setMaximumHeight(80);
    lblValorBruto = rotulo(acerto, QStringLiteral("lblValorBruto"), QStringLiteral("Valor Total"), 6, 4);
    lblValorLiquido =
        rotulo(acerto, QStringLiteral("lblValorLiquido"), QStringLiteral("Valor Líquido"), 6, 24);
    lblFunrural = rotulo(acerto, QStringLiteral("lblFunrural"), QString(), 140, 4);
    lblFunruralDescricao = rotulo(acerto, QStringLiteral("lblFunruralDescricao"), QString(), 140, 24);
    DBMemoObsAcerto = new ui::DBMemo(acerto, QStringLiteral("DBMemoObsAcerto"), DS_LoteAbate,
                                     QStringLiteral("OBSERVACOES_ACERTO"));
    DBMemoObsAcerto->SetBounds(300, 4, 500, 70);
    PageControlPrecos = new ui::PageControl(TabSheet12, QStringLiteral("PageControlPrecos"));
    PageControlPrecos->SetAlign(ui::Align::alClient);
    tabCarcacasAbatidas = new ui::TabSheet(PageControlPrecos, QStringLiteral("tabCarcacasAbatidas"),
                                           QStringLiteral("Carcaças Abatidas"));
    tabPrecoPesoVivo =
        new ui::TabSheet(PageControlPrecos, QStringLiteral("tabPrecoPesoVivo"), QStringLiteral("Peso Vivo"));
    DBGridLoteAbatePreco =
        grade(tabCarcacasAbatidas, QStringLiteral("DBGridLoteAbatePreco"), DS_LoteAbatePreco);
    DBGridLoteAbatePreco->AddColumn(QStringLiteral("DESCRICAO_ESPECIE"), QStringLiteral("Espécie"), 154);
    DBGridLoteAbatePreco->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 70);
    DBGridLoteAbatePreco->AddColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 80);
    DBGridLoteAbatePreco->AddColumn(QStringLiteral("PESO_LIQUIDO"), QStringLiteral("Peso Líquido"), 80);
    DBGridLoteAbatePreco->AddColumn(QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Valor Unitário"), 80);
    DBGridLoteAbatePreco->AddColumn(QStringLiteral("VALOR_DESCONTO_FUNRURAL"), QStringLiteral("Funrural"),
                                    80);

    MontaPaginaContasBancarias();

    rotulo(tabApiIntegracao, QStringLiteral("LabelOrdemOrigem"), QStringLiteral("Ordem Compra Origem"), 6, 6);
    DBEditOrdemOrigem = campo(tabApiIntegracao, QStringLiteral("DBEditOrdemOrigem"), DS_OrdemCompra,
                              QStringLiteral("ID_ORDEM_COMPRA_INTEGRACAO"), 6, 22, 120, true);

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

    DBGridGuiaICMS = grade(TbS_GuiaRecolhimentoICMS, QStringLiteral("DBGridGuiaICMS"), DS_OrdemComprasGuia);
    DBGridGuiaICMS->AddColumn(QStringLiteral("Nota Entrada"), QStringLiteral("Nota Entrada"), 80);
    DBGridGuiaICMS->AddColumn(QStringLiteral("CODIGO_ENTIDADE"), QStringLiteral("Pecuarista"), 70);
    DBGridGuiaICMS->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
    DBGridGuiaICMS->AddColumn(QStringLiteral("UF"), QStringLiteral("UF"), 30);
    DBGridGuiaICMS->AddColumn(QStringLiteral("CFOP"), QStringLiteral("CFOP"), 50);
    for (const char* c : {"VALOR_ICMS", "NUMERO_GUIA", "VALOR_PAGAMENTO", "VALOR_FRETE", "VALOR_ICMS_PAUTA",
                          "VALOR_TAXA", "VALOR_APROVEITAMENTO"}) {
        ui::Column* col = DBGridGuiaICMS->AddColumn(QLatin1String(c), QString(), 90);
        if (QLatin1String(c) != QLatin1String("NUMERO_GUIA")) {
            col->DisplayFormat = QStringLiteral("##,###,##0.00");
            col->Footer = ui::SummaryKind::Sum;
            col->FooterFormat = QStringLiteral("#,0.00");
        }
    }
    DBGridGuiaICMS->SetReadOnly(true);
    DBGridGuiaICMS->SetShowFooter(true);
}

// --- data helpers ------------------------------------------------------------------------

QVariant TF_OrdemCompraDetalhe::Campo(const QString& nome) const
{
    return valorDe(MainTable, nome);
}

bool TF_OrdemCompraDetalhe::Editando() const
{
    return MainTable && MainTable->Active() && MainTable->State() == db::DataSetState::Edit;
}

int TF_OrdemCompraDetalhe::ParametroCompra(const QString& coluna) const
{
    if (!F_OrdemCompra || !F_OrdemCompra->Q_Parametro_Compra)
        return 0;
    return valorDe(F_OrdemCompra->Q_Parametro_Compra, coluna).toInt();
}

int TF_OrdemCompraDetalhe::Parametro(const QString& coluna) const
{
    if (!Q_Parametros->Active() || Q_Parametros->IsEmpty())
        return 0;
    return valorDe(Q_Parametros, coluna).toInt();
}

// --- control states ----------------------------------------------------------------------

TCondicoesOrdem TF_OrdemCompraDetalhe::CondicoesOrdem(db::Query& M_Table)
{
    TCondicoesOrdem c;
    c.situacao = valorDe(&M_Table, kSituacao + QStringLiteral("|SITUACAO")).toString();
    c.idModificaOc = valorDe(&M_Table, QStringLiteral("ID_MODIFICA_OC"));
    const QVariant ordem = valorDe(&M_Table, ordemSql());
    if (!Q_Parametros->Active())
        reabre(Q_Parametros, QStringLiteral("CODIGO_EMPRESA"),
               valorDe(&M_Table, QStringLiteral("Empresa|CODIGO_EMPRESA")));
    c.aprovacaoOrdemCompra = Parametro(QStringLiteral("APROVACAO_ORDEM_COMPRA")) == 1;
    c.bloqNegociacaoAprovada = Parametro(QStringLiteral("BLOQ_NEGOCIACAO_OC_APROVADA")) == 1;
    if (!Q_Funcionario->Active())
        reabre(Q_Funcionario, QStringLiteral("username"), RetornaUsuario());
    c.cancelarOrdemCompra = umValor(valorDe(Q_Funcionario, QStringLiteral("CANCELAR_ORDEM_COMPRA_GADO")));
    c.alteraTabDesconto = umValor(valorDe(Q_Funcionario, QStringLiteral("ALTERA_TAB_DESCONTO_GADO")));
    c.aprovador = UsuarioAprovador(M_Table);
    c.habilitaBotaoInclui = habilitaBotaoInclui();

    AbreLotes(ordem);
    c.existeLote = !Q_LoteAbate->IsEmpty();
    if (c.existeLote) {
        const db::Bookmark atual = Q_LoteAbate->GetBookmark();
        c.loteAtualComAcerto = Q_LoteAbate->FieldByName(QStringLiteral("EXISTE_ACERTO"))->AsInteger == 1;
        Q_LoteAbate->First();
        c.primeiroLoteLiberado = !Q_LoteAbate->FieldByName(QStringLiteral("DATA_LIBERACAO_FAT"))->IsNull();
        Q_LoteAbate->GotoBookmark(atual);
    }

    c.geraFaturamento = gera_faturamento_ordem_compra == 1;
    if (c.geraFaturamento) {
        c.precosLoteCompletos = !primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3362*/ LP.ID_LOTE_ABATE_PRECO
  FROM TARVO_PEC.LOTE_ABATE_PRECO LP, TARVO_PEC.LOTE_ABATE LA
 WHERE LA.ID_LOTE_ABATE = LP.ID_LOTE_ABATE
   AND LA.ID_ORDEM_COMPRA_GADO = :ORDEM_COMPRA_GADO
   AND LP.VALOR_UNITARIO IS NOT NULL
   AND LP.ID_ESPECIE_GADO_NOTA IS NOT NULL
   AND LP.ESPECIE_PAUTA IS NOT NULL
   AND LP.DESCONTO IS NOT NULL
   AND LP.PESO_LIQUIDO IS NOT NULL)"),
                                               {{QStringLiteral("ORDEM_COMPRA_GADO"), ordem}})
                                     .isNull();
        if (c.precosLoteCompletos) {
            auto acertos =
                abre(QStringLiteral("SELECT /*PRG# 3362*/ ac.encerrado,\n"
                                    "       MAX(anf.sequencial_nota_entrada) sequencial_nota_entrada\n"
                                    "  FROM tarvo_pec.acerto ac, tarvo_pec.acerto_nota_fiscal anf\n"
                                    " WHERE anf.id_acerto = ac.id_acerto \n"
                                    "   AND ac.id_ordem_compra_gado = :p_id_ordem_compra_gado\n"
                                    "GROUP BY ac.encerrado\n"
                                    "ORDER BY 2"),
                     {{QStringLiteral("p_id_ordem_compra_gado"), ordem}});
            c.existeAcertoComNota = !acertos->IsEmpty();
            if (c.existeAcertoComNota) {
                c.acertoSemNota = acertos->Fields(1)->IsNull();
                c.acertoEncerrado = acertos->Fields(0)->AsInteger == 1;
            }
        }
    }
    return c;
}

TControlesOrdem TF_OrdemCompraDetalhe::ControlesAtuais() const
{
    TControlesOrdem s;
    s.fechar = SpeedButton25->Enabled();
    s.cancelar = SpeedButton28->Enabled();
    s.aprovar = SpeedButton38->Enabled();
    s.modificar = btnModificar->Enabled();
    s.itemInclui = SpeedButton6->Enabled();
    s.itemAltera = SpeedButton11->Enabled();
    s.itemExclui = SpeedButton13->Enabled();
    s.pagamentoBotoes = SpeedButton15->Enabled();
    s.pagamentoEdicao = m_pagamentoEdicao;
    s.descontoBotoes = btnIncluirTabelaDesconto->Enabled();
    s.mercadoFuturo = ckbNegociacaoMercadoFuturo->Enabled();
    s.partes = DBEdit2->Enabled();
    s.datas = DBDateEmbarque->Enabled();
    s.negociacao = cxDBRadioGroupNegociacao->Enabled();
    s.frete = DezoveDBRadioGroup1->Enabled();
    s.acerto = btnAcerto->Enabled();
    s.hintFechar = SpeedButton25->Hint();
    s.hintCancelar = SpeedButton28->Hint();
    s.hintAprovar = SpeedButton38->Hint();
    s.figuraFechar = m_figuras[0];
    s.figuraCancelar = m_figuras[1];
    s.figuraAprovar = m_figuras[2];
    return s;
}

void TF_OrdemCompraDetalhe::DefinePartes(bool habilita)
{
    for (ui::ControlBase* c :
         std::initializer_list<ui::ControlBase*>{DBEdit1, DBEdit2, DBEdit3, SpeedButton12, SpeedButton9,
                                                 SpeedButton10, DBEDT_ResponsavelAbate, BTN_ResponsavelAbate})
        c->SetEnabled(habilita);
}

void TF_OrdemCompraDetalhe::DefineDatas(bool habilita)
{
    DBDateEmbarque->SetEnabled(habilita);
    DBDateAbate->SetEnabled(habilita);
}

void TF_OrdemCompraDetalhe::DefineNegociacao(bool habilita)
{
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
             cxDBRadioGroup1, DBCheckBox2, cxDBRadioGroupNegociacao, DBEdit4, b_moeda})
        c->SetEnabled(habilita);
}

void TF_OrdemCompraDetalhe::DefinePagamento(bool botoes, bool edicao)
{
    SpeedButton15->SetEnabled(botoes);
    SpeedButton16->SetEnabled(botoes);
    m_pagamentoEdicao = edicao;
    grd_FormaPagamento->SetReadOnly(!edicao);
}

void TF_OrdemCompraDetalhe::AplicaControles(const TControlesOrdem& antes, const TControlesOrdem& s)
{
    // Only what the rules changed: a group read from one of its controls keeps the others'
    // own states (a scale lock on the producer leaves the broker alone).
    auto muda = [](bool de, bool para, const std::function<void(bool)>& aplica) {
        if (de != para)
            aplica(para);
    };
    auto um = [&muda](ui::ControlBase* c, bool de, bool para) {
        muda(de, para, [c](bool v) { c->SetEnabled(v); });
    };
    um(SpeedButton25, antes.fechar, s.fechar);
    um(SpeedButton28, antes.cancelar, s.cancelar);
    um(SpeedButton38, antes.aprovar, s.aprovar);
    um(btnModificar, antes.modificar, s.modificar);
    um(SpeedButton6, antes.itemInclui, s.itemInclui);
    um(SpeedButton11, antes.itemAltera, s.itemAltera);
    um(SpeedButton13, antes.itemExclui, s.itemExclui);
    if (antes.pagamentoBotoes != s.pagamentoBotoes || antes.pagamentoEdicao != s.pagamentoEdicao)
        DefinePagamento(s.pagamentoBotoes, s.pagamentoEdicao);
    muda(antes.descontoBotoes, s.descontoBotoes, [this](bool v) {
        btnIncluirTabelaDesconto->SetEnabled(v);
        btnAlterarTabelaDesconto->SetEnabled(v);
    });
    um(ckbNegociacaoMercadoFuturo, antes.mercadoFuturo, s.mercadoFuturo);
    muda(antes.partes, s.partes, [this](bool v) { DefinePartes(v); });
    muda(antes.datas, s.datas, [this](bool v) { DefineDatas(v); });
    muda(antes.negociacao, s.negociacao, [this](bool v) { DefineNegociacao(v); });
    muda(antes.frete, s.frete, [this](bool v) {
        DezoveDBRadioGroup1->SetEnabled(v);
        DBEdit6->SetReadOnly(!v);
        b_transportadora->SetEnabled(v);
    });
    um(btnAcerto, antes.acerto, s.acerto);
    SpeedButton25->SetHint(s.hintFechar);
    SpeedButton28->SetHint(s.hintCancelar);
    SpeedButton38->SetHint(s.hintAprovar);
    m_figuras = {s.figuraFechar, s.figuraCancelar, s.figuraAprovar};
    auto figura = [](TFiguraEstado f) -> QIcon {
        if (!F_OrdemCompra)
            return {};
        QLabel* imagem = f == TFiguraEstado::Fechar     ? F_OrdemCompra->ImageFechar
                         : f == TFiguraEstado::Cancelar ? F_OrdemCompra->ImageCancelar
                         : f == TFiguraEstado::Aprovar  ? F_OrdemCompra->ImageAprovar
                                                        : F_OrdemCompra->ImageRetorna;
        return imagem ? QIcon(imagem->pixmap()) : QIcon();
    };
    SpeedButton25->SetGlyph(figura(s.figuraFechar));
    SpeedButton28->SetGlyph(figura(s.figuraCancelar));
    SpeedButton38->SetGlyph(figura(s.figuraAprovar));
}

void TF_OrdemCompraDetalhe::AtivaBotoes(db::Query& M_Table)
{
    AtivaMonitoramento();
    const TCondicoesOrdem c = CondicoesOrdem(M_Table);
    const TControlesOrdem antes = ControlesAtuais();
    TControlesOrdem s = antes;
    RegrasAtivaBotoes(c, s);
    AplicaControles(antes, s);
}

void TF_OrdemCompraDetalhe::HabilitaPartesOrdem(bool habilita)
{
    if (Parametro(QStringLiteral("APROVACAO_ORDEM_COMPRA")) == 1)
        DefinePartes(habilita);
}

bool TF_OrdemCompraDetalhe::habilitaBotaoInclui()
{
    db::Query* lista = F_OrdemCompra ? F_OrdemCompra->MainTable : MainTable;
    const QString sit = valorDe(lista, kSituacao + QStringLiteral("|SITUACAO")).toString();
    if (sit != QLatin1String("AP") && sit != QLatin1String("RE"))
        return false;
    if (ParametroCompra(QStringLiteral("VALIDAR_COTA_OC")) == 1)
        return true;
    return Parametro(QStringLiteral("VALIDAR_ESPECIE_NEGOCIADA_OC")) == 1;
}

void TF_OrdemCompraDetalhe::TravaAprovacaoShow()
{
    if (!MainTable)
        return;
    TCondicoesOrdem c = CondicoesOrdem(*MainTable);
    const TControlesOrdem antes = ControlesAtuais();
    TControlesOrdem s = antes;
    RegrasTravaAprovacaoShow(c, s);
    AplicaControles(antes, s);
}

void TF_OrdemCompraDetalhe::TravaAposAprovar()
{
    if (!MainTable)
        return;
    const TCondicoesOrdem c = CondicoesOrdem(*MainTable);
    const TControlesOrdem antes = ControlesAtuais();
    TControlesOrdem s = antes;
    RegrasTravaAposAprovar(c, s);
    AplicaControles(antes, s);
}

void TF_OrdemCompraDetalhe::SomenteLeitura()
{
    HabilitaControles(this, false);
    B_Sair->SetEnabled(true);
    for (ui::MenuItem* m : {Adiciona1, Modifica1, Exclui1, AdicionaGado1, ModificaGado1, ExcluiGado1})
        m->SetEnabled(false);
    DBCheckBox2->SetEnabled(false);
    cxDBRadioGroupNegociacao->SetEnabled(false);
    DBCheckBoxFunrural->SetEnabled(false);
    btnImprimirRomaneio->SetEnabled(false);
}

void TF_OrdemCompraDetalhe::RestricoesModo(const QString& modo)
{
    if (modo == QLatin1String("F")) {
        TabSheet5->SetTabVisible(false);
        TabSheet9->SetTabVisible(false);
        PageControl2->SetActivePage(TabSheet12);
        SpeedButton6->SetEnabled(false);
        SpeedButton13->SetEnabled(false);
        DefinePagamento(false, false);
        DBCheckBoxProgramaBonus->SetEnabled(false);
        DefineDatas(false);
        DBCheckBox2->SetEnabled(false);
        cxDBRadioGroupNegociacao->SetEnabled(false);
    } else if (modo == QLatin1String("C")) {
        SomenteLeitura();
    }
}

void TF_OrdemCompraDetalhe::TravaEscalaAcerto()
{
    if (F_OrdemCompra && F_OrdemCompra->VerificaExisteEscalaAbate()) {
        for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
                 DBEdit2, DBEdit3, SpeedButton9, SpeedButton10, DBEDT_ResponsavelAbate, BTN_ResponsavelAbate})
            c->SetEnabled(false);
    }
    if (Q_LoteAbate->Active() && !Q_LoteAbate->IsEmpty()) {
        reabre(Q_Consulta_Acerto, QStringLiteral("id_lote_abate"),
               Q_LoteAbate->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value());
        if (!Q_Consulta_Acerto->IsEmpty()) {
            SomenteLeitura();
            DefinePagamento(SpeedButton15->Enabled(), false);
        }
    }
}

void TF_OrdemCompraDetalhe::AbreLotes(const QVariant& ordem)
{
    reabre(Q_LoteAbate, QStringLiteral("ID_ORDEM_COMPRA"), ordem);
}

void TF_OrdemCompraDetalhe::GravaEAltera()
{
    TF_DetailGrid5::Grava();
    Altera();
}

void TF_OrdemCompraDetalhe::AtivaQuery()
{
    Q_Item_Ordem_Compra_Gado->Close();
    Q_Item_Ordem_Compra_Gado->Prepare();
    Q_Item_Ordem_Compra_Gado->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Campo(ordemSql());
    Q_Item_Ordem_Compra_Gado->Open();
}

void TF_OrdemCompraDetalhe::AtivaEntidade(const QVariant& codigo_entidade)
{
    reabre(Q_Entidade, QStringLiteral("ENTIDADE"), codigo_entidade);
}

void TF_OrdemCompraDetalhe::btnAcertoClick()
{
    for (db::Query* q : {Q_LoteAbate, Q_LoteAbatePreco}) {
        if (editandoOuInserindo(q))
            q->Post();
        if (q->Active() && q->CachedUpdates && q->UpdatesPending()) {
            q->ApplyUpdates();
            q->CommitUpdates();
        }
    }
    UsaELibera(F_Acerto, nullptr, [this](TF_Acerto& acerto) {
        acerto.FIdOrdemCompraGado = Campo(ordemSql()).toDouble();
        acerto.ShowModal();
    });
}

// --- life cycle --------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    db::Query* lista = F_OrdemCompra ? F_OrdemCompra->MainTable : nullptr;
    if (Panel5->Visible() && lista && lista->Active() && lista->State() == db::DataSetState::Insert) {
        const QVariant codigo =
            primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ CODIGO_FUNCIONARIO FROM TARVO_RH.FUNCIONARIO "
                                         "WHERE USERNAME = :USERNAME"),
                          {{QStringLiteral("USERNAME"), RetornaUsuario()}});
        if (db::Field* f = lista->FindField(QStringLiteral("Código Funcionário")))
            f->Value = codigo;
        if (db::Field* f = lista->FindField(QStringLiteral("Comprador Ordem Compra")))
            f->Value = BuscaCampo(QStringLiteral("TARVO_RH.FUNCIONARIO"), QStringLiteral("NOME"),
                                  QStringLiteral("CODIGO_FUNCIONARIO"), QString(), codigo);
    }
    ui::CreateForm(F_OrdemCompraDetalhePrioridadeMonitoramento, this);
}

void TF_OrdemCompraDetalhe::FormDestroy()
{
    if (F_OrdemCompraDetalhePrioridadeMonitoramento)
        F_OrdemCompraDetalhePrioridadeMonitoramento->Free();
    TF_DetailGrid5::FormDestroy();
}

void TF_OrdemCompraDetalhe::FormShow()
{
    if (MainTable && DS_OrdemCompra->DataSet() != MainTable)
        DS_OrdemCompra->SetDataSet(MainTable);
    TF_DetailGrid5::FormShow();
    const QString modo = F_OrdemCompra ? F_OrdemCompra->form : QString();
    const QVariant ordem = Campo(ordemSql());
    const QVariant empresa = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));

    // 1-2
    if (Editando())
        AtualizaSituacaoOrdem();
    quantidade_inicial = 0;
    vLiberandoFaturamento = false;
    if (DezoveDBRadioGroup1->Enabled())
        RegraFrete();
    v_aliquota_funrural = 0;
    v_id_modifica_oc = Campo(QStringLiteral("ID_MODIFICA_OC")).toDouble();

    // 3-5
    reabre(Q_Parametros, QStringLiteral("CODIGO_EMPRESA"), empresa);
    vAssessorAnterior = Campo(QStringLiteral("Código Assessor")).toString();
    AtualizaComissaoItens();
    const bool validade = Campo(QStringLiteral("utiliza_validade_oc|UTILIZA_VALIDADE_OC")).toInt() == 1;
    lblValidade->SetVisible(validade);
    DBDateValidade->SetVisible(validade);
    pnlOrdemRecebimento->SetVisible(BuscaValorConfig(QStringLiteral("UTILIZA_ORDEM_RECEBIMENTO")).toInt() ==
                                    1);
    AtivaVinculoRecebimento(false);
    gera_faturamento_ordem_compra = BuscaValorConfig(QStringLiteral("GERA_FATURAMENTO_ORDEM_COMPRA")).toInt();
    DBCheckBoxFunrural->SetVisible(false);

    // 6-8
    if (F_OrdemCompra && F_OrdemCompra->Q_Parametro_Compra) {
        db::Query* p = F_OrdemCompra->Q_Parametro_Compra;
        p->Close();
        if (p->FindParam(QStringLiteral("CODIGO_EMPRESA")))
            p->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = empresa;
        else if (p->ParamCount() > 0)
            p->Params(0)->Value = empresa;
        p->Open();
    }
    const bool pesoVivo = ParametroCompra(QStringLiteral("VISUALIZA_NEGOCIACAO_PESO_VIVO")) == 1;
    const bool porLote = ParametroCompra(QStringLiteral("NEGOCIACAO_PESO_VIVO_LOTE")) == 1;
    TabPesoVivo->SetTabVisible(pesoVivo && !porLote);
    TabPesoVivoLote->SetTabVisible(pesoVivo && porLote);
    reabre(Q_Funcionario, QStringLiteral("username"), RetornaUsuario());
    DBCheckBoxCompraTransferencia->SetVisible(
        ParametroCompra(QStringLiteral("VISUALIZA_COMPRA_TRANSFERENCIA")) == 1);
    if (modo == QLatin1String("O")) {
        MostraAbaPermissao();
    }

    // 9-10
    Q_Tipo_Entidade->Close();
    Q_Tipo_Entidade->ParamByName(QStringLiteral("ASSESSOR"))->Value = 6;
    Q_Tipo_Entidade->ParamByName(QStringLiteral("PROPRIETARIO"))->Value = 5;
    Q_Tipo_Entidade->Open();
    reabre(Q_Forma_Pagamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    AtivaQuery();
    reabre(Q_EspecieGado, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    reabre(Q_EspecieGadoPauta, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    Visualizar1->SetShortCut(QKeySequence(valorDe(Q_Parametros, QStringLiteral("FUNCAO")).toString()));
    DBCheckBoxFunrural->SetCaption(Parametro(QStringLiteral("UTILIZA_ALIQUOTA_DESCONTO")) != 1
                                       ? QStringLiteral("Desconto Livre")
                                       : QStringLiteral("Funrural Livre"));
    DBCheckBoxDesconsideraDespesa->SetVisible(Parametro(QStringLiteral("IMPRIME_DESPESAS_ACESSORIAS_OC")) !=
                                              0);

    // 11-14
    if (modo == QLatin1String("O") && MainTable)
        AtivaBotoes(*MainTable);
    else if (modo == QLatin1String("C") || modo == QLatin1String("F"))
        RestricoesModo(modo);
    AbreLotes(ordem);
    if (db::Field* rotuloSituacao =
            MainTable ? MainTable->FindField(QStringLiteral("Descrição Situação")) : nullptr) {
        static const QHash<QString, QString> rotulos{{QStringLiteral("PE"), QStringLiteral("Pendente")},
                                                     {QStringLiteral("FE"), QStringLiteral("Fechado")},
                                                     {QStringLiteral("CA"), QStringLiteral("Cancelado")},
                                                     {QStringLiteral("AC"), QStringLiteral("Calculado")},
                                                     {QStringLiteral("AP"), QStringLiteral("Aprovado")}};
        const QString sit = Campo(kSituacao + QStringLiteral("|SITUACAO")).toString();
        if (rotulos.contains(sit) && rotuloSituacao->AsString() != rotulos.value(sit) &&
            editandoOuInserindo(MainTable))
            rotuloSituacao->AsString = rotulos.value(sit);
    }
    executa(QStringLiteral("Begin\nTARVO_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros := 1;\nEnd;"));

    // 15-16
    if (gera_faturamento_ordem_compra != 0) {
        if (MainTable)
            AtivaBotoes(*MainTable);
    } else if (Editando()) {
        TravaEscalaAcerto();
    }
    digita_funrural_ordem_compra =
        primeiroValor(QStringLiteral(" SELECT /*PRG# 3362*/ digita_funrural_ordem_compra \n"
                                     "   FROM tarvo_pec.parametros \n"
                                     "  WHERE codigo_empresa = :empresa "),
                      {{QStringLiteral("empresa"), empresa}})
            .toInt();
    if (ui::Column* funrural = DBGridLoteAbatePreco->ColumnByField(QStringLiteral("VALOR_DESCONTO_FUNRURAL")))
        funrural->SetVisible(digita_funrural_ordem_compra != 0);
    DezoveDBRadioGroup1->SetEnabled(true);
    TravaAprovacaoShow();

    // 17: bonus and Funrural display of the lot totals
    const bool bonus = ParametroCompra(QStringLiteral("PROGRAMA_BONUS")) == 1;
    const bool inss = Parametro(QStringLiteral("IMPRIME_INSS")) == 1;
    if (ui::Column* especie = DBGridLoteAbatePreco->ColumnByField(QStringLiteral("DESCRICAO_ESPECIE")))
        especie->SetWidth(bonus ? 54 : 154);
    if (ui::Column* valorBonus = DBGridLoteAbatePreco->ColumnByField(QStringLiteral("VALOR_BONUS")))
        valorBonus->SetVisible(bonus);
    lblValorBruto->SetCaption(bonus ? QStringLiteral("Valor Bruto") : QStringLiteral("Valor Total"));
    lblValorLiquido->SetVisible(bonus || inss);
    lblFunrural->SetVisible(inss);
    lblFunruralDescricao->SetVisible(inss);
    if (inss) {
        if (Campo(QStringLiteral("Funrural|FUNRURAL_LIVRE")).toInt() != 0) {
            lblFunrural->SetCaption(QStringLiteral("0"));
            lblFunruralDescricao->SetCaption(QString());
            lblFunruralDescricao->SetVisible(false);
        } else {
            lblFunrural->SetCaption(db::NumberText(
                valorDe(Q_Parametros, QStringLiteral("FUNRURAL_PESSOA_FISICA")).toDouble(), u','));
            lblFunruralDescricao->SetCaption(
                valorDe(Q_Parametros, QStringLiteral("DESCRICAO_FUNRURAL")).toString());
            atualizaAliquotaFunrural();
        }
    }

    // 18-19
    lblCAR->SetVisible(true);
    DBEditCAR->SetVisible(true);
    DBEditPropriedade->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Panel5->SetVisible(ParametroCompra(QStringLiteral("INFORMAR_COMPRADOR_OC")) == 1);
    if (DBEdit7->CanFocus())
        DBEdit7->SetFocus();
    else if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    ValidaPecuaristaShow();

    // 20-23
    if (ParametroCompra(QStringLiteral("CONTROLE_DESCONTO")) == 1) {
        tabTabelaDesconto->SetTabVisible(true);
        reabre(Q_TabelaDesconto, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    } else {
        tabTabelaDesconto->SetTabVisible(false);
    }
    pageControlItens->SetActivePage(tabItens);
    DBCheckBoxDesconsideraDespesa->SetEnabled(
        primeiroValor(QStringLiteral(" select 1 \n"
                                     "   from tarvo_pec.acerto a \n"
                                     " where a.id_ordem_compra_gado = :id_ordem_compra_gado \n"
                                     "   and a.cancelado = 0 "),
                      {{QStringLiteral("id_ordem_compra_gado"), ordem}})
            .isNull());
    const QVariant metodo = primeiroValor(
        QStringLiteral(
            "SELECT T.METODO_CALCULO FROM TARVO_PEC.ASSESSOR_PECUARIO A, TARVO_PEC.TIPO_COMISSAO T \n"
            " WHERE A.ID_ENTIDADE = :ID_ENTIDADE \n"
            "   AND A.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO "),
        {{QStringLiteral("ID_ENTIDADE"), Campo(QStringLiteral("ID_ENTIDADE_ACESSOR"))}});
    digita_comissao = metodo.toString() == QLatin1String("F");
    DigitaValorComissao();
    tabContaBancaria->SetTabVisible(ParametroCompra(QStringLiteral("CONTA_BANCARIA_FAVORECIDO")) == 1);
    reabre(Q_AcertoContasBancarias, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    btn_NovoContaBancaria->SetEnabled(true);
    btn_ExcluiContaBancaria->SetEnabled(true);

    // 24-26
    if (modo == QLatin1String("F"))
        PageControl2Change();
    reabre(Q_PropriedadeRural, QStringLiteral("ID_PROPRIEDADE_RURAL"),
           Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")));
    VerificaCartaoAssinatura();
    AtivaMonitoramento();
    bool api = false;
    if (F_OrdemCompra && F_OrdemCompra->Q_Empresa)
        api = valorDe(F_OrdemCompra->Q_Empresa, QStringLiteral("UTILIZA_INTEG_API_BRELVANE")).toInt() == 1;
    tabApiIntegracao->SetTabVisible(api);
    PageControl2->SetActivePage(TabSheet2);
    gbNegociacaoMercadoFuturo->SetVisible(ParametroCompra(QStringLiteral("ACEITE_NEGOCIACAO_FUTURA")) == 1);
    HabilitaNegociacaoMercadoFuturo(Campo(QStringLiteral("NEGOCIACAO_MERCADO_FUTURO")).toInt() == 1);
    AtivaMonitoramento();
    AtualizaBotoesMonitoramento();

    // 27-29
    DBGridLoteAbate->SetEnabled(true);
    DBGridLoteAbatePreco->SetEnabled(true);
    DBCheckBoxRastreado->SetReadOnly(true);
    const bool abatido = F_OrdemCompra && F_OrdemCompra->VerificaExisteAbate();
    cxDBRadioGroup1->SetReadOnly(abatido);
    PageControl2->SetActivePage(TabSheet2);
    if (PageControl1->PageCount() > 1)
        PageControl1->SetActivePage(PageControl1->Pages(1));
    PageControl1->SetActivePage(TabGeral);
    TabSheet2->update();
    tabPrecoPesoVivo->SetTabVisible(Campo(QStringLiteral("Peso Morto|PESO_MORTO")).toInt() == 0);
    PageControlPrecos->SetActivePage(tabCarcacasAbatidas);

    // 30-31
    if (TabPesoVivoLote->TabVisible())
        reabre(Q_LoteAbateNegociacao, QStringLiteral("id_ordem_compra"), ordem);
    const bool guia = ParametroCompra(QStringLiteral("INFORMAR_GUIA_RECOLHIMENTO")) == 1;
    TbS_GuiaRecolhimentoICMS->SetTabVisible(guia);
    if (guia)
        reabre(Qr_OrdemComprasGuia, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    // 32
    AtivaEdicaoItensPagamento();
    AtivaBotoesLoteAlcada();
}

void TF_OrdemCompraDetalhe::MostraAbaPermissao()
{
    // Equality on the trimmed, upper-case names: with LIKE an "_" in a name matched other users.
    auto permissao = abre(QStringLiteral(" select /*PRG# 3362*/ permissao_ordem_compra_gado from tarvo_rh.funcionario "
                                         " where UPPER(TRIM(username)) = UPPER(TRIM(:username)) "),
                          {{QStringLiteral("username"), RetornaUsuario()}});
    if (!permissao->IsEmpty())
        TabSheet12->SetTabVisible(permissao->Fields(0)->AsInteger == 1);
}

void TF_OrdemCompraDetalhe::B_NovoClick()
{
    TF_DetailGrid5::B_NovoClick();
    MostraAbaPermissao();
    liberaDadosNegociacao(true);
    PageControl2->SetActivePage(TabSheet2);
    HabilitaControles(this, true);
    if (MainTable)
        AtivaBotoes(*MainTable);
    for (ui::ControlBase* c :
         std::initializer_list<ui::ControlBase*>{DBEdit7, DBEdit1, DBEdit2, DBEDT_ResponsavelAbate, DBEdit3})
        c->SetEnabled(true);
    DBEdit1->SetFocus();
    if (DezoveDBRadioGroup1->Enabled())
        RegraFrete();
    const QVariant ordem = Campo(ordemSql());
    Q_Tipo_Entidade->Close();
    Q_Tipo_Entidade->Open();
    reabre(Q_Forma_Pagamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    reabre(Q_EspecieGado, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    reabre(Q_EspecieGadoPauta, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    reabre(Q_Parametros, QStringLiteral("CODIGO_EMPRESA"), Campo(QStringLiteral("Empresa|CODIGO_EMPRESA")));
    AtivaQuery();
    DefinePagamento(SpeedButton15->Enabled(), true);
}

void TF_OrdemCompraDetalhe::PostaPendentes(bool aplica)
{
    if (!aplica) {
        if (Q_Forma_Pagamento->Active() && editandoOuInserindo(Q_Forma_Pagamento) &&
            !Q_Forma_Pagamento->FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"))->IsNull())
            Q_Forma_Pagamento->Post();
        if (Q_LoteAbatePreco->Active() && Q_LoteAbatePreco->State() == db::DataSetState::Edit)
            Q_LoteAbatePreco->Post();
        if (editandoOuInserindo(Q_LoteAbate))
            Q_LoteAbate->Post();
        if (Q_LoteAbateNegociacao->Active() && Q_LoteAbateNegociacao->State() == db::DataSetState::Edit)
            Q_LoteAbateNegociacao->Post();
        return;
    }
    for (db::Query* q : {Q_Forma_Pagamento, Q_LoteAbate, Q_LoteAbatePreco}) {
        if (editandoOuInserindo(q))
            q->Post();
        if (q->Active() && q->CachedUpdates && q->UpdatesPending()) {
            q->ApplyUpdates();
            q->CommitUpdates();
        }
    }
}

void TF_OrdemCompraDetalhe::B_GravaClick()
{
    TF_DetailGrid5::B_GravaClick();
    PostaPendentes(true);
}

void TF_OrdemCompraDetalhe::B_SairClick()
{
    if (PageControl2->ActivePage() == TabSheet12 && DBGridLoteAbate->CanFocus())
        DBGridLoteAbate->SetFocus();
    TF_DetailGrid5::B_SairClick();
}

void TF_OrdemCompraDetalhe::FormKeyPress(QChar& Key)
{
    // The payment grid takes Enter itself: on to the next cell.
    if (grd_FormaPagamento->Focused()) {
        if (Key == QChar(13))
            grd_FormaPagamento->SelectNextColumn();
        return;
    }
    TF_DetailGrid5::FormKeyPress(Key);
}

void TF_OrdemCompraDetalhe::FormClose(ui::CloseAction& Action)
{
    if (DBEdit1->Enabled() && editandoOuInserindo(MainTable) && DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    TF_DetailGrid5::FormClose(Action);
    if (Action == ui::CloseAction::caNone)
        return;
    executa(QStringLiteral("Begin\nTARVO_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros := 0;\nEnd;"));
    const QVariant ordem = Campo(ordemSql());

    const QVariant divergente = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3362*/ DISTINCT L.ID_LOTE_ABATE
  FROM TARVO_PEC.LOTE_ABATE_PRECO L
  JOIN TARVO_PEC.LOTE_ABATE A ON A.ID_LOTE_ABATE = L.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = L.ID_TIPIFICACAO_GADO
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND (L.PESO - L.DESCONTO_PESO - L.PESO * NVL(L.DESCONTO, 0) / 100) * L.PERCENTUAL_APROVEITAMENTO / 100 <> L.PESO_LIQUIDO
 ORDER BY L.ID_LOTE_ABATE)"),
                                              {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}});
    if (!divergente.isNull() &&
        ui::MessageDlg(
            QStringLiteral(
                "Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?"),
            ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        Q_Atualiza_Pesos->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = divergente;
        Q_Atualiza_Pesos->ExecSQL();
    }

    PostaPendentes(false);

    const QVariant modifica = Campo(QStringLiteral("ID_MODIFICA_OC"));
    if (modifica.toDouble() > 0 && modifica.toDouble() != v_id_modifica_oc) {
        executa(
            QStringLiteral(
                "Begin\n   tarvo_pec.pkg_ordem_compra_gado.gera_aprov_modificacao_oc(:id_ordem_compra_gado); "
                "commit;\nEnd;"),
            {{QStringLiteral("id_ordem_compra_gado"), ordem}});
        v_id_modifica_oc = modifica.toDouble();
    }
    AtualizaListaOrdens();
}

void TF_OrdemCompraDetalhe::AtualizaListaOrdens()
{
    db::Query* lista = F_OrdemCompra ? F_OrdemCompra->MainTable : MainTable;
    if (!lista || !lista->Active())
        return;
    if (editandoOuInserindo(lista))
        lista->Cancel();
    const QVariant atual = valorDe(lista, ordemSql());
    db::Field* chave = lista->FindField(QStringLiteral("ID_ORDEM_COMPRA_GADO"))
                           ? lista->FindField(QStringLiteral("ID_ORDEM_COMPRA_GADO"))
                           : lista->FindField(QStringLiteral("Número Ordem Compra"));
    lista->Close();
    lista->Open();
    if (chave && !atual.isNull())
        lista->Locate(chave->FieldName(), atual);
}

void TF_OrdemCompraDetalhe::PageControl2Change()
{
    if (Q_LoteAbatePreco->Active() && Q_LoteAbatePreco->State() == db::DataSetState::Edit) {
        Q_LoteAbatePreco->Post();
        Q_LoteAbatePreco->ApplyUpdates();
        Q_LoteAbatePreco->CommitUpdates();
    }
    const QVariant ordem = Campo(ordemSql());
    ui::TabSheet* pagina = PageControl2->ActivePage();
    if (pagina == TabSheet2) {
        AtivaQuery();
    } else if (pagina == TabSheet9) {
        reabre(Q_Recebimento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
        reabre(Q_GadoRecebido, QStringLiteral("ID_RECEBIMENTO_GADO"),
               valorDe(Q_Recebimento, QStringLiteral("ID_RECEBIMENTO_GADO")));
        const bool temGado = !Q_GadoRecebido->IsEmpty();
        AdicionaGado1->SetEnabled(temGado);
        ModificaGado1->SetEnabled(temGado);
        ExcluiGado1->SetEnabled(temGado);
    } else if (pagina == TabSheet5) {
        reabre(Q_Adiantamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    } else if (pagina == TabSheet12) {
        const bool semAcerto =
            primeiroValor(QStringLiteral(" select /*PRG# 3362*/ 1 from tarvo_pec.acerto \n"
                                         " where id_ordem_compra_gado =  :id_ordem_compra_gado\n"
                                         "   and cancelado = 0"),
                          {{QStringLiteral("id_ordem_compra_gado"), ordem}})
                .isNull();
        if (semAcerto && Editando())
            GravaEAltera();
        AbreLotes(ordem);
    }
    cxDBRadioGroup1->SetReadOnly(false);
    if (F_OrdemCompra && F_OrdemCompra->VerificaExisteAbate())
        cxDBRadioGroup1->SetReadOnly(true);
}

void TF_OrdemCompraDetalhe::PageControl1Change()
{
    DigitaValorComissao();
    if (PageControl1->ActivePage() == TabPesoVivoLote)
        reabre(Q_LoteAbateNegociacao, QStringLiteral("id_ordem_compra"), Campo(ordemSql()));
}

void TF_OrdemCompraDetalhe::pageControlItensChange()
{
    const bool alcada = AlcadaCompra();
    for (const char* c : {"VALOR_PARCELA", "CAIXA_DISPONIVEL", "STATUS_CX"})
        if (ui::Column* col = grd_FormaPagamento->ColumnByField(QLatin1String(c)))
            col->SetVisible(alcada);
    btnDisponibilidadeCaixa->SetVisible(alcada);
    AtivaEdicaoItensPagamento();
}
