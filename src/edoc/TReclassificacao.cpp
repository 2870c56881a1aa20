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
  FROM (SELECT TP.CODIGO_EMPRESA, TP.DATA_CRIACAO AS DATA, 'OP' || TO_CHAR(TP.ID_TABELA_PCP) AS DOCUMENTO
          FROM TARVO_PCP.TABELA_PCP TP
         WHERE :TIPO = 'OP'
           AND TP.ID_TABELA_PCP = :ID_RECLASSIFICACAO
           AND TP.OPERACAO = 'C'
           AND EXISTS (SELECT 1
  %1
                        WHERE OP.ID_TABELA_PCP = TP.ID_TABELA_PCP)
        UNION ALL
        SELECT NE.CODIGO_EMPRESA, NE.DATA_ENTRADA, 'NE' || TO_CHAR(NE.SEQUENCIAL_NOTA_ENTRADA)
          FROM TARVO_MAT.NOTA_ENTRADA NE
         WHERE :TIPO = 'NF'
           AND NE.SEQUENCIAL_NOTA_ENTRADA = :ID_RECLASSIFICACAO
           AND EXISTS (SELECT 1
  %2
                        WHERE R.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
                          AND %3 IS NOT NULL)
        UNION ALL
        SELECT P.CODIGO_EMPRESA, P.DATA_EMISSAO, 'ROM' || TO_CHAR(P.SEQUENCIAL_ROMANEIO)
          FROM TARVO_VEN.PEDIDO P
         WHERE :TIPO = 'FAT'
           AND P.SEQUENCIAL_ROMANEIO = :ID_RECLASSIFICACAO
           AND EXISTS (SELECT 1
          FROM TARVO_VEN.ITEM_PEDIDO IP
  %4
                        WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)
        UNION ALL
        SELECT TP.CODIGO_EMPRESA, TP.DATA_CRIACAO, 'EP' || TO_CHAR(TP.ID_TABELA_PCP)
          FROM TARVO_PCP.TABELA_PCP TP
         WHERE :TIPO = 'EP'
           AND TP.ID_TABELA_PCP = :ID_RECLASSIFICACAO
           AND EXISTS (SELECT 1
                         FROM TARVO_PCP.ORDEM_PRODUCAO OP
                         JOIN TARVO_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO
                         JOIN TARVO_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO
                        WHERE OP.ID_TABELA_PCP = TP.ID_TABELA_PCP)) X
 ORDER BY X.DATA, X.DOCUMENTO)";

// Each kind's moves with the same eight columns; the warehouse of the destination is the origin's.
const char* const kItens = R"(SELECT X.CODIGO_PRODUTO_ORIGEM, X.CODIGO_ALMOXARIFADO AS CODIGO_ALMOXARIFADO_ORIGEM,
       ' ' AS ID_ENDERECO_ORIGEM, X.CODIGO_PRODUTO_DESTINO, X.CODIGO_ALMOXARIFADO AS CODIGO_ALMOXARIFADO_DESTINO,
       ' ' AS ID_ENDERECO_DESTINO, X.QUANTIDADE, X.PESO
  FROM (SELECT PO.CODIGO_PRODUTO AS CODIGO_PRODUTO_ORIGEM, LE.CODIGO_ALMOXARIFADO,
               PD.CODIGO_PRODUTO AS CODIGO_PRODUTO_DESTINO, COUNT(*) AS QUANTIDADE, SUM(NVL(LE.PESO, 0)) AS PESO
          FROM TARVO_PCP.TABELA_PCP TP
  %1
          JOIN TARVO_VEN.PRODUTO PD ON PD.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
         WHERE :TIPO = 'OP'
           AND TP.ID_TABELA_PCP = :ID_RECLASSIFICACAO
           AND TP.OPERACAO = 'C'
           AND PO.SEQUENCIAL_PRODUTO <> PD.SEQUENCIAL_PRODUTO
         GROUP BY PO.CODIGO_PRODUTO, PD.CODIGO_PRODUTO, LE.CODIGO_ALMOXARIFADO
        UNION ALL
        SELECT Y.ORIGEM, Y.CODIGO_ALMOXARIFADO, Y.DESTINO, SUM(Y.QUANTIDADE), SUM(Y.PESO)
          FROM (SELECT %3 AS ORIGEM, PR.CODIGO_MATERIAL AS DESTINO, R.CODIGO_ALMOXARIFADO,
                       NVL(IR.PESO, 0) AS PESO,
                       CASE WHEN NVL(PR.EMBALAGEM_COMPOSICAO, 0) = 1
                              THEN (SELECT NVL(SUM(CE.QUANTIDADE), 0) FROM TARVO_VEN.COMPOSICAO CE
                                     WHERE CE.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO)
                            WHEN NVL(PR.NAO_CONTA_QTDE_EXPEDIDA, 0) = 1 THEN 1
                            WHEN NVL(IR.QUANTIDADE, 0) = 0 THEN 1
                            ELSE IR.QUANTIDADE END AS QUANTIDADE
  %2
                 WHERE :TIPO = 'NF'
                   AND R.SEQUENCIAL_NOTA_ENTRADA = :ID_RECLASSIFICACAO) Y
         WHERE Y.ORIGEM IS NOT NULL
           AND Y.ORIGEM <> NVL(Y.DESTINO, ' ')
         GROUP BY Y.ORIGEM, Y.DESTINO, Y.CODIGO_ALMOXARIFADO
        UNION ALL
        SELECT PO.CODIGO_PRODUTO, CC.CODIGO_ALMOXARIFADO, PD.CODIGO_PRODUTO, COUNT(*), SUM(NVL(L.PESO, 0))
          FROM TARVO_VEN.PEDIDO P
          JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  %4
          JOIN TARVO_VEN.PRODUTO PO ON PO.SEQUENCIAL_PRODUTO = NVL(L.SEQUENCIAL_PRODUTO, IP.SEQUENCIAL_PRODUTO)
         WHERE :TIPO = 'FAT'
           AND P.SEQUENCIAL_ROMANEIO = :ID_RECLASSIFICACAO
           AND PO.SEQUENCIAL_PRODUTO <> PD.SEQUENCIAL_PRODUTO
         GROUP BY PO.CODIGO_PRODUTO, PD.CODIGO_PRODUTO, CC.CODIGO_ALMOXARIFADO
        UNION ALL
        SELECT PF.CODIGO_MATERIAL, CC.CODIGO_ALMOXARIFADO, PO.CODIGO_PRODUTO, COUNT(*), SUM(NVL(PD.PESO, 0))
          FROM TARVO_PCP.ORDEM_PRODUCAO OP
          JOIN TARVO_VEN.PRODUTO PO ON PO.SEQUENCIAL_PRODUTO = OP.SEQUENCIAL_PRODUTO
          JOIN TARVO_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO
          JOIN TARVO_VEN.CONTA_CORRENTE_PRODUTO CC ON CC.SEQ_CONTA_CORRENTE = PD.SEQ_CONTA_CORRENTE
          JOIN TARVO_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO
          JOIN TARVO_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO
         WHERE :TIPO = 'EP'
           AND OP.ID_TABELA_PCP = :ID_RECLASSIFICACAO
           AND CC.CLASSIFICACAO = 'R'
           AND CC.OPERACAO = 'S'
           AND CC.QUANTIDADE > 0
           AND CC.PESO > 0
           AND CC.ID_TABELA_PCP = OP.ID_TABELA_PCP
           AND PF.SEQUENCIAL_PRODUTO <> PO.SEQUENCIAL_PRODUTO
         GROUP BY PF.CODIGO_MATERIAL, PO.CODIGO_PRODUTO, CC.CODIGO_ALMOXARIFADO) X
 ORDER BY X.CODIGO_PRODUTO_ORIGEM, X.CODIGO_PRODUTO_DESTINO, X.CODIGO_ALMOXARIFADO)";

// The entry lots (LE) of a production order (OP) whose product (PO) has a material with a fiscal
// item type.
const char* const kLotesDeProducao = R"(          JOIN TARVO_VEN.PRODUTO PO ON PO.SEQUENCIAL_PRODUTO = OP.SEQUENCIAL_PRODUTO
          JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PO.CODIGO_MATERIAL
          JOIN TARVO_FIS.TIPO_ITEM_EFD TI ON TI.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD
          JOIN TARVO_PCP.ITEM_TABELA_PCP IT ON IT.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO
          JOIN TARVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_TABELA_PCP = IT.ID_ITEM_TABELA_PCP)";

// The received products (PR) of an entry invoice's receptions (R, IR).
const char* const kItensRecebidos = R"(          FROM TARVO_VEN.RECEPCAO_PRODUTO R
          JOIN TARVO_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO
          JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IR.SEQUENCIAL_PRODUTO)";

// The highest material among the invoice's items of a composition the received product is part of.
const char* const kMaterialDeOrigem = R"((SELECT MAX(PP.CODIGO_MATERIAL)
                   FROM TARVO_VEN.COMPOSICAO CP
                   JOIN TARVO_VEN.PRODUTO PP ON PP.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO
                   JOIN TARVO_MAT.ITEM_ENTRADA IE ON IE.CODIGO_MATERIAL = PP.CODIGO_MATERIAL
                  WHERE CP.SEQUENCIAL_PRODUTO_FILHO = PR.SEQUENCIAL_PRODUTO
                    AND IE.SEQUENCIAL_NOTA_ENTRADA = R.SEQUENCIAL_NOTA_ENTRADA))";

// The boxes of an order item (alias IP) taken from a stock-account entry of a product whose
// material has a fiscal item type; the entry's product is PD.
const char* const kLotesDeContaCorrente = R"(        JOIN TARVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
          JOIN TARVO_VEN.CONTA_CORRENTE_PRODUTO CC ON CC.SEQ_CONTA_CORRENTE = L.SEQ_CONTA_CORRENTE_ENTRADA
          JOIN TARVO_VEN.PRODUTO PD ON PD.SEQUENCIAL_PRODUTO = CC.SEQUENCIAL_PRODUTO
          JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PD.CODIGO_MATERIAL
          JOIN TARVO_FIS.TIPO_ITEM_EFD TI ON TI.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD)";

// The statement with its kinds' shared joins in place.
QString comJuncoes(const char* sql, const QString& producao)
{
    return QString::fromUtf8(sql).arg(producao, QLatin1String(kItensRecebidos), QLatin1String(kMaterialDeOrigem),
                                      QLatin1String(kLotesDeContaCorrente));
}

} // namespace

TReclassificacao::TReclassificacao()
{
    // Both on the shared connection.
    QReclassificacao = std::make_unique<db::Query>();
    QReclassificacao->SQL =
        comJuncoes(kCabecalho, QStringLiteral("FROM TARVO_PCP.ORDEM_PRODUCAO OP\n") + QLatin1String(kLotesDeProducao));
    QItemReclassificacao = std::make_unique<db::Query>();
    QItemReclassificacao->SQL = comJuncoes(
        kItens, QStringLiteral("JOIN TARVO_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = TP.ID_TABELA_PCP\n") +
                    QLatin1String(kLotesDeProducao));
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
