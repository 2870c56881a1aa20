#include "settlement/TAcertoPecuarista.h"

#include "framework/ErroConversao.h"
#include "framework/JsonDataset.h"
#include "framework/TConexao.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"

const QString TAcertoPecuarista::NomeApi = QStringLiteral("BrelvaneWebhooks");
const QString TAcertoPecuarista::NomeRecurso = QStringLiteral("AcertoPecuarista");

namespace {

std::unique_ptr<db::Query> consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = QStringLiteral("Data_Base");
    q->SQL = sql;
    return q;
}

void abre(db::Query& q, const QString& parametro, double valor)
{
    q.Close();
    q.ParamByName(parametro)->AsFloat = valor;
    q.Open();
}

// The columns every selection of the documents takes from the NF-e row NF.
const char* const kColunasDocumento = R"(NF.CODIGO_EMPRESA, %1 AS TIPO, NF.NUMERO_DOCUMENTO AS DOCUMENTO, NF.ESPECIE, NF.SERIE,
               NF.CNPJ_CPF_DEST AS CNPJ, NF.DATA_EMISSAO, NF.VALOR_TOTAL AS VALOR, NF.ID_NOTA_FISCAL)";

// "B" for a return of goods sent for slaughter (operation natures 1901 and 2901).
const char* const kTipoRemessa = R"(CASE WHEN INSTR(NF.NATUREZA_OPERACAO, '1901') > 0 OR INSTR(NF.NATUREZA_OPERACAO, '2901') > 0
                    THEN 'B' ELSE %1 END)";

QString sqlDocumentos()
{
    const QString colunas = QString::fromUtf8(kColunasDocumento);
    const QString remessa = QString::fromUtf8(kTipoRemessa);
    const QString d = colunas.arg(QStringLiteral("'D'"));
    const QString bn = colunas.arg(remessa.arg(QStringLiteral("'N'")));
    const QString bcn =
        colunas.arg(remessa.arg(QStringLiteral("CASE WHEN NVL(A.ACERTO_PESSOA_JURIDICA, 0) = 1 THEN 'C' ELSE 'N' END")));
    const QString c = colunas.arg(QStringLiteral("'C'"));
    // Documents that are the producer's own invoices of the order are his, not the plant's.
    return QStringLiteral(R"(SELECT X.CODIGO_EMPRESA, X.TIPO, X.DOCUMENTO, X.ESPECIE, X.SERIE, X.CNPJ, X.DATA_EMISSAO, X.VALOR,
       X.ID_NOTA_FISCAL
  FROM (SELECT %1
          FROM TARVO_PEC.ACERTO A
          JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = A.SEQ_NOTA_SAIDA_DEVOLUCAO
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
         WHERE A.ID_ACERTO = :ID_ACERTO
        UNION
        SELECT %1
          FROM TARVO_PEC.ACERTO_NOTA_CANCELADA C
          JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = C.SEQUENCIAL_NOTA_SAIDA
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
         WHERE C.ID_ACERTO = :ID_ACERTO
        UNION
        SELECT %1
          FROM TARVO_PEC.ACERTO A
          JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQ_NOTA_ENTRADA_DEVOLUCAO
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
         WHERE A.ID_ACERTO = :ID_ACERTO
        UNION
        SELECT %2
          FROM TARVO_PEC.ACERTO A
          JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
         WHERE A.ID_ACERTO = :ID_ACERTO
           AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF WHERE ANF.ID_ACERTO = A.ID_ACERTO)
        UNION
        SELECT %3
          FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
          JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = ANF.ID_ACERTO
          JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
         WHERE ANF.ID_ACERTO = :ID_ACERTO
        UNION
        SELECT %2
          FROM TARVO_PEC.ACERTO_NOTA_CANCELADA C
          JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
         WHERE C.ID_ACERTO = :ID_ACERTO
        UNION
        SELECT %4
          FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
          JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = ANF.ID_ACERTO
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
          JOIN TARVO_MAT.NOTA_ENTRADA NE
            ON NE.CODIGO_EMPRESA = O.CODIGO_EMPRESA
           AND NE.ESPECIE = 'NC'
           AND NE.NOTA_COMPLEMENTO = ANF.NUMERO_NOTA
           AND NE.SERIE_COMPLEMENTO = ANF.SERIE
          JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
         WHERE ANF.ID_ACERTO = :ID_ACERTO) X
 WHERE NOT EXISTS (SELECT 1
                     FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR P
                     JOIN TARVO_PEC.ACERTO AP ON AP.ID_ACERTO = :ID_ACERTO
                     LEFT JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = P.ID_RECEBIMENTO_GADO
                    WHERE (R.ID_ORDEM_COMPRA_GADO = AP.ID_ORDEM_COMPRA_GADO
                           OR P.ID_ORDEM_COMPRA_GADO = AP.ID_ORDEM_COMPRA_GADO)
                      AND P.NUMERO_NOTA_FISCAL_PRODUTOR = X.DOCUMENTO
                      AND P.SERIE = X.SERIE
                      AND P.ESPECIE = X.ESPECIE)
 ORDER BY X.CODIGO_EMPRESA, X.TIPO, X.DOCUMENTO, X.ESPECIE, X.SERIE, X.ID_NOTA_FISCAL)")
        .arg(d, bn, bcn, c);
}

// The document object without the NF-e key, which only selects its items.
json::Object semChaveNotaFiscal(const json::Object& documento)
{
    json::Object limpo;
    for (const auto& par : documento.pairs())
        if (par.first != QLatin1String("id_nota_fiscal"))
            limpo.add(par.first, par.second);
    return limpo;
}

} // namespace

TAcertoPecuarista::TAcertoPecuarista()
{
    TDadosAcerto = consulta(QStringLiteral(R"(SELECT EM.CODIGO_EMPRESA,
       A.ID_ACERTO,
       A.DATA,
       E.CPF_CNPJ AS CNPJ,
       A.ID_ORDEM_COMPRA_GADO AS ID_ORDEM_COMPRA,
       A.VALOR_LIQUIDO + A.ADIANTAMENTO_COMPRA AS VALOR_TOTAL,
       A.ADIANTAMENTO_COMPRA AS ADIANTAMENTO,
       A.VALOR_LIQUIDO AS SALDO
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
 WHERE A.ID_ACERTO = :ID_ACERTO)"));
    TFormaPagamentoAcerto = consulta(QStringLiteral(R"(SELECT F.CODIGO_FORMA_PAGAMENTO,
       F.SEQUENCIAL_ESPECIE_TITULO AS CODIGO_ESPECIE_TITULO,
       F.DATA AS DATA_VENCIMENTO,
       F.VALOR
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO F
 WHERE F.ID_ACERTO = :ID_ACERTO
 ORDER BY F.ID_ACERTO_FORMA_PAGAMENTO)"));
    TDocumentoAcerto = consulta(sqlDocumentos());
    // An item code "E" + species key stands for the species' receiving material.
    TItemDocumentoAcerto = consulta(QStringLiteral(R"(SELECT TO_NUMBER(Y.CODIGO) AS CODIGO_PRODUTO,
       Y.QUANTIDADE,
       Y.VALOR_UNITARIO,
       Y.TOTAL_ITEM AS VALOR_TOTAL,
       TO_CHAR(R.NUMERO_DOCUMENTO) AS NF_ORIGEM,
       R.SERIE AS SERIE_ORIGEM,
       CASE WHEN R.ID_NOTA_FISCAL IS NOT NULL THEN Y.CODIGO END AS ITEM_ORIGEM
  FROM (SELECT I.ID_ITEM_NOTA, I.ID_NOTA_FISCAL, I.QUANTIDADE, I.VALOR_UNITARIO, I.TOTAL_ITEM,
               CASE WHEN SUBSTR(I.CODIGO_PRODUTO, 1, 1) = 'E' THEN G.CODIGO_MATERIAL_RECEBIMENTO
                    ELSE I.CODIGO_PRODUTO END AS CODIGO
          FROM TARVO_NFE.ITEM_NOTA I
          LEFT JOIN TARVO_PEC.ESPECIE_GADO G
            ON SUBSTR(I.CODIGO_PRODUTO, 1, 1) = 'E'
           AND TO_CHAR(G.ID_ESPECIE_GADO) = SUBSTR(I.CODIGO_PRODUTO, 2)
         WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL) Y
  LEFT JOIN TARVO_NFE.NOTA_FISCAL R
    ON R.ID_NOTA_FISCAL = (SELECT MIN(C.ID_NOTA_FISCAL) FROM TARVO_NFE.NOTA_FISCAL_CCE C
                            WHERE C.ID_NOTA_FISCAL_CCE = Y.ID_NOTA_FISCAL)
 ORDER BY Y.ID_ITEM_NOTA)"));
}

TAcertoPecuarista::~TAcertoPecuarista() = default;

json::Object TAcertoPecuarista::Documento(const QString& AId_Acerto, const QString& AOperacao)
{
    bool numero = false;
    const double id = AId_Acerto.trimmed().toDouble(&numero);
    if (!numero)
        throw ErroConversao(QStringLiteral("'%1' is not a valid floating point value").arg(AId_Acerto));

    abre(*TDadosAcerto, QStringLiteral("ID_ACERTO"), id);
    if (TDadosAcerto->IsEmpty())
        throw platform::Exception(QStringLiteral("Acerto não localizado, verifique!"));
    json::Object dados = RegistroParaJson(*TDadosAcerto);

    abre(*TFormaPagamentoAcerto, QStringLiteral("ID_ACERTO"), id);
    if (TFormaPagamentoAcerto->IsEmpty())
        throw platform::Exception(QStringLiteral("Acerto não existe forma de pagamento"));
    dados.add(QStringLiteral("forma_pagamento"), DataSetParaJson(*TFormaPagamentoAcerto));

    abre(*TDocumentoAcerto, QStringLiteral("ID_ACERTO"), id);
    if (TDocumentoAcerto->IsEmpty())
        throw platform::Exception(QStringLiteral("Não foi encontrado documento para o acerto informado"));
    json::Array documentos;
    for (TDocumentoAcerto->First(); !TDocumentoAcerto->Eof(); TDocumentoAcerto->Next()) {
        json::Object documento = semChaveNotaFiscal(RegistroParaJson(*TDocumentoAcerto));
        abre(*TItemDocumentoAcerto, QStringLiteral("ID_NOTA_FISCAL"),
             TDocumentoAcerto->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat);
        documento.add(QStringLiteral("itens"), DataSetParaJson(*TItemDocumentoAcerto));
        documentos.add(documento);
    }
    dados.add(QStringLiteral("documentos"), documentos);

    json::Object envelope =
        TConexao::RetornaHeadJson(NomeRecurso, TConexao::RetornaOperacao(AOperacao), QString::number(qint64(id)));
    envelope.add(QStringLiteral("dados"), dados);
    return envelope;
}

QString TAcertoPecuarista::Envia(const json::Object& ADocumento, const QString& AId_Acerto,
                                 const QString& AOperacao, const QString& AJsonRetorno)
{
    // A withdrawal goes by the same method: the document's "operacao" tells the receiver.
    return TConexao::EnviaDocumento(NomeApi, NomeRecurso, ADocumento, AId_Acerto, AOperacao, AJsonRetorno);
}

QString TAcertoPecuarista::Post_AcertoPecuarista(const QString& AId_Acerto, const QString& AOperacao,
                                                 const QString& AJsonRetorno)
{
    try {
        if (!TConexao::RecursoHabilitado(NomeApi, NomeRecurso))
            return QStringLiteral("OK");
        return Envia(Documento(AId_Acerto, AOperacao), AId_Acerto, AOperacao, AJsonRetorno);
    } catch (const platform::Exception& e) {
        return e.message();
    }
}
