#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"

#include "framework/RotinasBanco.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"

QPointer<TF_DevolucaoDigitacaoPedido> F_DevolucaoDigitacaoPedido;

namespace devolucao {

namespace {

// The user's rights, read for the user's own name: a LIKE would let "_" or "%" in a name
// match other users' rows.
const QString kPermissao = QStringLiteral(R"(SELECT NVL(VISUALIZAR_PEDIDOS, 0) VISUALIZAR_PEDIDOS, NVL(ALTERAR_PEDIDOS, 0) ALTERAR_PEDIDOS
  FROM TARVO_RH.FUNCIONARIO
 WHERE UPPER(TRIM(USERNAME)) = UPPER(TRIM(USER)))");

const QString kRepresentanteUsuario = QStringLiteral(R"(SELECT E.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, R.TIPO_AGENTE, R.NOME_FANTASIA FANTASIA
  FROM TARVO_FIN.REPRESENTANTE R
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE
  JOIN TARVO_RH.FUNCIONARIO F ON F.ID_ENTIDADE = R.ID_ENTIDADE
 WHERE UPPER(TRIM(F.USERNAME)) = UPPER(TRIM(USER)))");

QVariant Parametro(const QString& coluna, const QVariant& empresa)
{
    const auto q = ConsultaComParametros(
        QStringLiteral("SELECT %1 FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA").arg(coluna),
        {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

} // namespace

ConfiguracaoPedido LeConfiguracaoPedido(const QVariant& empresa, const QVariant& empresaPedido)
{
    ConfiguracaoPedido c;
    c.filtroCategoria = Parametro(QStringLiteral("FILTRO_CATEGORIA_PEDIDO"), empresa).toInt();
    c.filtroDigitacao = Parametro(QStringLiteral("FILTRO_DIGITACAO_PEDIDO"), empresa).toString().trimmed();
    c.tabelaPorEmpresa = Parametro(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA"), empresaPedido).toInt() == 1;
    c.criterioFaturamento =
        Parametro(QStringLiteral("/*PRG# 271*/ HABILITA_CRITERIO_FATURAMENTO"), empresa).toInt() == 1;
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
    c.representanteDigitando = !agente.IsEmpty();
    if (c.representanteDigitando) {
        c.codigoEntidadeRepresentante = agente.FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->Value();
        c.codigoRepresentante = agente.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value();
        c.tipoRepresentante = agente.FieldByName(QStringLiteral("TIPO_AGENTE"))->AsString().trimmed();
        c.fantasiaRepresentante = agente.FieldByName(QStringLiteral("FANTASIA"))->AsString();
    }
    return c;
}

} // namespace devolucao

TF_DevolucaoDigitacaoPedido::TF_DevolucaoDigitacaoPedido(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_DevolucaoDigitacaoPedido"));
    SetCaption(QStringLiteral("Digitação Pedido"));
    resize(800, 560);
    Q_VerificaPermissao = CriaConsulta(this, QStringLiteral("Q_VerificaPermissao"), devolucao::kPermissao);
}

void TF_DevolucaoDigitacaoPedido::FormShow()
{
    TF_DetailGrid2::FormShow();
    TF_DevolucaoMercadoriaAssistente& assistente = *F_DevolucaoMercadoriaAssistente;
    MainTable = assistente.Q_Pedido;
    const QVariant empresa = F_DevolucaoMercadoria->DBLookupComboBox1->KeyValue();
    configuracao = devolucao::LeConfiguracaoPedido(
        empresa, MainTable->Active() ? MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value() : QVariant());
    vFiltroCategoriaVenda = configuracao.filtroCategoria;
    vFiltro_digitacao_pedido = configuracao.filtroDigitacao;
    tabela_preco_descentralizada = configuracao.tabelaPorEmpresa ? 1 : 0;
    LimiteItensPedido = configuracao.limiteItens;
    vRepresentanteDigitando = configuracao.representanteDigitando;
    vCodigoRepresentanteConectado = configuracao.codigoRepresentante;
    vTipoRepresentante = configuracao.tipoRepresentante;
    assistente.contextoPedido.filtroDigitacao = configuracao.filtroDigitacao;
    assistente.contextoPedido.filtroCategoria = configuracao.filtroCategoria;
    assistente.contextoPedido.tabelaPorEmpresa = configuracao.tabelaPorEmpresa;
    assistente.contextoPedido.visualizarPedidos = configuracao.visualizarPedidos;
    Q_VerificaPermissao->Close();
    Q_VerificaPermissao->Open();
}
