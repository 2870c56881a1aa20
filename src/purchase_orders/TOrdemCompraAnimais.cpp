/*
 * Builds the JSON document of one purchase order from three queries that share one order-id
 * parameter and posts it through a connection object. The constructor only sets the SQL; Documento
 * opens the queries for an id and nests payment forms and items inside the header row.
 * Post_OrdemCompraAnimais puts the enabled check before that step and the request after it, and
 * turns platform exceptions into returned text. The queries are kept between calls, so each
 * successful Documento replaces the rows of the one before.
 */
#include "purchase_orders/TOrdemCompraAnimais.h"

#include "framework/JsonDataset.h"
#include "framework/TConexao.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

const QString TOrdemCompraAnimais::NomeApi = QStringLiteral("BrelvaneWebhooks");
const QString TOrdemCompraAnimais::NomeRecurso = QStringLiteral("OrdemCompraAnimais");

namespace {

std::unique_ptr<db::Query> consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = QStringLiteral("Data_Base");
    q->SQL = sql;
    return q;
}

// Closing first makes a query left open by an earlier call run again with the new id. The helper
// serves all three queries only because each SQL names its parameter ID_ORDEM_COMPRA_GADO.
void abre(db::Query& q, double id)
{
    q.Close();
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = id;
    q.Open();
}

} // namespace

// The header joins PARAMETROS with an inner join, so an order whose company has no parameter row
// yields no header and Documento treats it as not found. Owner and slaughter destination are left
// joins and may come back null.
TOrdemCompraAnimais::TOrdemCompraAnimais()
{
    // An order may have several monitoring requests: the newest one with an answer is sent.
    TDadosOrdemCompraAnimais = consulta(QStringLiteral(R"(SELECT O.CODIGO_EMPRESA,
       TO_CHAR(O.ID_ORDEM_COMPRA_GADO) DOCUMENTO,
       E.CPF_CNPJ CNPJ,
       O.ID_PROPRIEDADE_RURAL,
       O.DATA_EMISSAO,
       O.DATA_EMBARQUE,
       O.DATA_ABATE,
       O.TIPO_ABATE,
       NVL(O.RASTREADO, 0) RASTREADO,
       D.ID_DESTINO_ABATE ID_PROCEDENCIA,
       O.PESO_MORTO,
       O.PESAR_BALANCA PESAR_BALANCAO,
       O.FUNRURAL_LIVRE,
       (SELECT M.ID_MONITORAMENTO
          FROM TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO M
         WHERE M.ID_ORDEM_COMPRA_MONITORAMENTO =
               (SELECT MAX(M2.ID_ORDEM_COMPRA_MONITORAMENTO)
                  FROM TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO M2
                 WHERE M2.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                   AND M2.ID_MONITORAMENTO IS NOT NULL)) ID_MONITORAMENTO
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
  JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = O.ID_DESTINO_ABATE
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)"));
    TFormaPagamentoOrdemCompraAnimais = consulta(QStringLiteral(R"(SELECT F.CODIGO_FORMA_PAGAMENTO,
       F.SEQUENCIAL_ESPECIE_TITULO CODIGO_ESPECIE_TITULO,
       F.DATA DATA_PAGAMENTO,
       F.PORCENTAGEM
  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
 WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY F.ID_FORMA_PAGAMEN_ORDEM_COMPRA)"));
    // VALOR_TOTAL is worked out in SQL: 18.5 average weight at 210.00 for 20 head gives 77700.00.
    // A null factor makes the total null. The left join keeps an item whose species has no row,
    // with a null product code.
    TItemOrdemCompraAnimal = consulta(QStringLiteral(R"(SELECT I.ID_RACA,
       E.CODIGO_MATERIAL_RECEBIMENTO CODIGO_PRODUTO,
       I.QUANTIDADE,
       I.PESO_MEDIO MEDIA_PESO,
       I.VALOR_ARROBA VALOR_UNITARIO,
       ROUND(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE, 2) VALOR_TOTAL
  FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY I.ID_ITEM_ORDEM_COMPRA_GADO)"));
}

TOrdemCompraAnimais::~TOrdemCompraAnimais() = default;

json::Object TOrdemCompraAnimais::Documento(const QString& AId_OrdemCompraAnimais, const QString& AOperacao)
{
    // Blanks around the id are accepted, so " 1234 " searches for 1234. Text such as "12a" fails
    // the conversion and searches for id 0, which normally ends in the not-found exception below.
    bool numero = false;
    double id = AId_OrdemCompraAnimais.trimmed().toDouble(&numero);
    if (!numero)
        id = 0;
    abre(*TDadosOrdemCompraAnimais, id);
    if (TDadosOrdemCompraAnimais->IsEmpty())
        throw platform::Exception(QStringLiteral("Ordem de Compra Animais não foi encontrada, Verifique."));
    // Only the header is mandatory; an order without payment forms or items still produces a
    // document.
    abre(*TFormaPagamentoOrdemCompraAnimais, id);
    abre(*TItemOrdemCompraAnimal, id);

    // The head receives the id text exactly as passed in, not the trimmed number used for the
    // queries.
    json::Object documento =
        TConexao::RetornaHeadJson(NomeRecurso, TConexao::RetornaOperacao(AOperacao), AId_OrdemCompraAnimais);
    json::Object dados = RegistroParaJson(*TDadosOrdemCompraAnimais);
    // The monitoring service's ids are numbers kept as text: sent as numbers, 0 when none.
    const QString monitoramento =
        TDadosOrdemCompraAnimais->FieldByName(QStringLiteral("ID_MONITORAMENTO"))->AsString().trimmed();
    // At most 15 digits keeps the value within toLongLong's range. The round trip through the
    // integer also drops leading zeros, so "000123" is sent as 123. Text with any other character
    // adds nothing here.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,15}$"));
    if (monitoramento.isEmpty())
        dados.add(QStringLiteral("id_monitoramento"), 0);
    else if (digitos.match(monitoramento).hasMatch())
        dados.add(QStringLiteral("id_monitoramento"),
                  json::Value::Number(QString::number(monitoramento.toLongLong())));
    dados.add(QStringLiteral("forma_pagamento"), DataSetParaJson(*TFormaPagamentoOrdemCompraAnimais));
    dados.add(QStringLiteral("itens"), DataSetParaJson(*TItemOrdemCompraAnimal));
    documento.add(QStringLiteral("dados"), dados);
    return documento;
}

QString TOrdemCompraAnimais::Post_OrdemCompraAnimais(const QString& AId_OrdemCompraAnimais,
                                                     const QString& AOperacao, const QString& AJsonRetorno)
{
    try {
        TConexao conexao;
        // A disabled resource counts as success: the caller gets "OK" and the order is not even
        // looked up.
        if (!TConexao::RecursoHabilitado(NomeApi, NomeRecurso))
            return QStringLiteral("OK");
        const json::Object documento = Documento(AId_OrdemCompraAnimais, AOperacao);
        const QString servico = TConexao::RetornaNomeServico(NomeApi, NomeRecurso);
        int status = 0;
        // Undoing an approval is posted too: the document's "operacao" tells the receiver.
        return conexao.RequestJson(NomeApi, QStringLiteral("I"), servico, AId_OrdemCompraAnimais, documento,
                                   status, AOperacao, AJsonRetorno);
    } catch (const platform::Exception& e) {
        // The not-found error of Documento arrives here too, so callers see it as text. Exceptions
        // of other types are not caught and go on to the caller.
        return e.message();
    }
}
