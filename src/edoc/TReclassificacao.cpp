#include "edoc/TReclassificacao.h"

#include "framework/JsonDataset.h"
#include "framework/RotinasTexto.h"
#include "framework/TConexao.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"

const QString TReclassificacao::NomeApi = QStringLiteral("BrelvaneWebhooks");
const QString TReclassificacao::NomeRecurso = QStringLiteral("Reclassificacao");

std::unique_ptr<TReclassificacao> DM_Reclassificacao;

namespace {

void abre(db::Query& q, double id, const QString& tipo)
{
    q.Close();
    q.ParamByName(QStringLiteral("ID_RECLASSIFICACAO"))->AsFloat = id;
    q.ParamByName(QStringLiteral("TIPO"))->AsString = tipo;
    q.Open();
}

// Every kind's branch reads only when :TIPO names it, so one statement serves them all.
const char* const kCabecalho = R"(SELECT X.CODIGO_EMPRESA, X.DATA, X.DOCUMENTO
  FROM (SELECT P.CODIGO_EMPRESA, P.DATA_EMISSAO AS DATA, 'ROM' || TO_CHAR(P.SEQUENCIAL_ROMANEIO) AS DOCUMENTO
          FROM TARVO_VEN.PEDIDO P
         WHERE :TIPO = 'FAT'
           AND P.SEQUENCIAL_ROMANEIO = :ID_RECLASSIFICACAO
           AND EXISTS (SELECT 1
  %1
                        WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)) X
 ORDER BY X.DATA, X.DOCUMENTO)";

const char* const kItens = R"(SELECT X.*
  FROM (SELECT PO.CODIGO_PRODUTO AS CODIGO_PRODUTO_ORIGEM, CC.CODIGO_ALMOXARIFADO AS CODIGO_ALMOXARIFADO_ORIGEM,
               ' ' AS ID_ENDERECO_ORIGEM, PD.CODIGO_PRODUTO AS CODIGO_PRODUTO_DESTINO,
               CC.CODIGO_ALMOXARIFADO AS CODIGO_ALMOXARIFADO_DESTINO, ' ' AS ID_ENDERECO_DESTINO,
               COUNT(*) AS QUANTIDADE, SUM(NVL(L.PESO, 0)) AS PESO
          FROM TARVO_VEN.PEDIDO P
          JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  %1
          JOIN TARVO_VEN.PRODUTO PO ON PO.SEQUENCIAL_PRODUTO = NVL(L.SEQUENCIAL_PRODUTO, IP.SEQUENCIAL_PRODUTO)
         WHERE :TIPO = 'FAT'
           AND P.SEQUENCIAL_ROMANEIO = :ID_RECLASSIFICACAO
           AND PO.SEQUENCIAL_PRODUTO <> PD.SEQUENCIAL_PRODUTO
         GROUP BY PO.CODIGO_PRODUTO, PD.CODIGO_PRODUTO, CC.CODIGO_ALMOXARIFADO) X
 ORDER BY X.CODIGO_PRODUTO_ORIGEM, X.CODIGO_PRODUTO_DESTINO)";

// The boxes of an order item (alias IP) taken from a stock-account entry of a product whose
// material has a fiscal item type; the entry's product is PD.
const char* const kLotesDeContaCorrente = R"(        JOIN TARVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
          JOIN TARVO_VEN.CONTA_CORRENTE_PRODUTO CC ON CC.SEQ_CONTA_CORRENTE = L.SEQ_CONTA_CORRENTE_ENTRADA
          JOIN TARVO_VEN.PRODUTO PD ON PD.SEQUENCIAL_PRODUTO = CC.SEQUENCIAL_PRODUTO
          JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PD.CODIGO_MATERIAL
          JOIN TARVO_FIS.TIPO_ITEM_EFD TI ON TI.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD)";

} // namespace

TReclassificacao::TReclassificacao()
{
    const QString lotes = QLatin1String(kLotesDeContaCorrente);
    // Both on the shared connection.
    QReclassificacao = std::make_unique<db::Query>();
    QReclassificacao->SQL = QString::fromUtf8(kCabecalho).arg(QStringLiteral("FROM TARVO_VEN.ITEM_PEDIDO IP\n") + lotes);
    QItemReclassificacao = std::make_unique<db::Query>();
    QItemReclassificacao->SQL = QString::fromUtf8(kItens).arg(lotes);
}

TReclassificacao::~TReclassificacao() = default;

bool TReclassificacao::RomaneioComContaCorrente(double ASequencialRomaneio)
{
    db::Query q;
    q.SQL = QStringLiteral("SELECT COUNT(*) AS QTDE\n  FROM TARVO_VEN.PEDIDO P\n"
                           "  JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n") +
            QLatin1String(kLotesDeContaCorrente) + QStringLiteral("\n WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO");
    q.ParamByName(QStringLiteral("ROMANEIO"))->AsFloat = ASequencialRomaneio;
    q.Open();
    return q.FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0;
}

std::optional<json::Object> TReclassificacao::Documento(const QString& AId_Reclassificacao, const QString& AOperacao,
                                                        const QString& ATipoReclassificacao)
{
    const double id = TextoParaValor(AId_Reclassificacao, 0);
    abre(*QReclassificacao, id, ATipoReclassificacao);
    if (QReclassificacao->IsEmpty())
        return std::nullopt;
    abre(*QItemReclassificacao, id, ATipoReclassificacao);
    if (QItemReclassificacao->IsEmpty())
        throw platform::Exception(QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: ") +
                                  AId_Reclassificacao);
    json::Object dados = RegistroParaJson(*QReclassificacao);
    dados.add(QStringLiteral("itens"), DataSetParaJson(*QItemReclassificacao));
    json::Object documento = TConexao::RetornaHeadJson(NomeRecurso, TConexao::RetornaOperacao(AOperacao),
                                                       QString::number(qint64(id)));
    documento.add(QStringLiteral("dados"), dados);
    return documento;
}

QString TReclassificacao::Envia(const json::Object& ADocumento, const QString& AId_Reclassificacao,
                                const QString& AOperacao, const QString& AJsonRetorno)
{
    return TConexao::EnviaDocumento(NomeApi, NomeRecurso, ADocumento, AId_Reclassificacao, AOperacao, AJsonRetorno);
}

QString TReclassificacao::Post_Reclassificacao(const QString& AId_Reclassificacao, const QString& AOperacao,
                                               const QString& ATipoReclassificacao, const QString& AJsonRetorno)
{
    try {
        if (!TConexao::RecursoHabilitado(NomeApi, NomeRecurso))
            return QStringLiteral("OK");
        const std::optional<json::Object> documento = Documento(AId_Reclassificacao, AOperacao, ATipoReclassificacao);
        if (!documento)
            return QStringLiteral("OK");
        return Envia(*documento, AId_Reclassificacao, AOperacao, AJsonRetorno);
    } catch (const platform::Exception& e) {
        return e.message();
    }
}
