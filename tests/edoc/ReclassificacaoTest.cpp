// The reclassification document of a production order's lots (demo table 15330), of an entry
// invoice of quarters received as cuts (invoice 15360, seeded here), of a boning table's
// weighings (demo table 15340) and of a shipping list's billing (demo list 15100), and its
// posting to a fake integration API.
#include "FakeHttpServer.h"
#include "Golden.h"
#include "TestDb.h"
#include "WebhookReclassificacao.h"

#include "database/ReferenceDatabase.h"
#include "edoc/TReclassificacao.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

namespace {

// Invoice 15360 of a hindquarter and a forequarter, received in the first cold room as cuts of
// their compositions: a picanha box (packed as its composition, 3 units), a maminha of 5 units
// (sold by weight: its units are not counted), two flank-steak items (one with no units) and a
// whole hindquarter, which is no cut.
const char* const kNotaEntrada[] = {
    R"(INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA,
  SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, ORIGEM, SITUACAO, TOTAL_PRODUTOS, VALOR_TOTAL)
VALUES (15360, 1, 3001, 15360, '1', 'NFE', TRUNC(SYSDATE) - 3, TRUNC(SYSDATE) - 3, 'E', 'F', 420, 420))",
    R"(INSERT INTO TARVO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE,
  VALOR_UNITARIO, VALOR_TOTAL)
SELECT I.K, 15360, I.MATERIAL, 1, I.VALOR, I.VALOR
  FROM (SELECT 15361 K, 'M15321' MATERIAL, 300 VALOR FROM DUAL UNION ALL SELECT 15362, 'M15320', 120 FROM DUAL) I)",
    R"(INSERT INTO TARVO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, TIPO_RECEPCAO, DATA_RECEPCAO,
  SEQUENCIAL_NOTA_ENTRADA, CODIGO_ALMOXARIFADO)
VALUES (15365, 1, 'E', TRUNC(SYSDATE) - 3, 15360, 91))",
    R"(INSERT INTO TARVO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,
  PESO, QUANTIDADE)
SELECT R.K, 15365, R.PRODUTO, R.PESO, R.QTDE
  FROM (SELECT 15366 K, 15322 PRODUTO, 4.2 PESO, 1 QTDE FROM DUAL
        UNION ALL SELECT 15367, 15323, 3.1, 5 FROM DUAL
        UNION ALL SELECT 15368, 15324, 2.5, NULL FROM DUAL
        UNION ALL SELECT 15369, 15324, 2.7, 4 FROM DUAL
        UNION ALL SELECT 15370, 15321, 10.0, 1 FROM DUAL) R)"};

class Reclassificacao : public ::testing::Test
{
protected:
    Reclassificacao()
    {
        database::LoadDemo(db.session());
        qputenv("TARVO_ROLE_PASSWORD", database::RolePassword().toUtf8());
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        for (const char* sql : kNotaEntrada)
            db.exec(QString::fromUtf8(sql));
    }
    ~Reclassificacao() override { QLocale::setDefault(m_regiao); }

    QLocale m_regiao;
    TestDb db;
};

struct CasoTipo
{
    const char* tipo;
    const char* id;
    const char* operacao; // the letter, its word in the envelope and in the call log
    const char* operacaoJson;
    const char* palavraLog;
    int diasAtras; // the document's day, relative to the demo's
    double quantidade;
    double peso;
    // What the moves must add up to, read from the rows the kind moves from.
    const char* pesoNaOrigem;
};

const CasoTipo kTipos[] = {
    {"OP", "15330", "I", "insert", "INCLUSÃO", 4, 3, 15.75,
     "SELECT SUM(PESO) FROM TARVO_PCP.LOTE_ENTRADA WHERE ID_TABELA_PCP = 15330 AND SEQUENCIAL_PRODUTO <> 15322"},
    {"NF", "15360", "U", "update", "ALTERAÇÃO", 3, 9, 12.5,
     "SELECT SUM(PESO) FROM TARVO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 15365 "
     "AND SEQUENCIAL_PRODUTO <> 15321"},
    {"EP", "15340", "I", "insert", "INCLUSÃO", 4, 2, 17.5,
     "SELECT SUM(PESO) FROM TARVO_VEN.CONTA_CORRENTE_PRODUTO WHERE ID_TABELA_PCP = 15340 AND QUANTIDADE > 0"},
    {"FAT", "15100", "D", "delete", "EXCLUSÃO", 2, 2, 22.75,
     "SELECT SUM(PESO) FROM TARVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQ_CONTA_CORRENTE_ENTRADA = 15141"},
};

void PrintTo(const CasoTipo& c, std::ostream* os)
{
    *os << c.tipo;
}

class ReclassificacaoTipo : public Reclassificacao, public ::testing::WithParamInterface<CasoTipo>
{
};

} // namespace

TEST_P(ReclassificacaoTipo, TheDocumentMatchesItsGoldenAndItsMovesAddUpToTheSource)
{
    const CasoTipo& c = GetParam();
    TReclassificacao dm;
    const auto documento = dm.Documento(QString::fromLatin1(c.id), QString::fromLatin1(c.operacao), QString::fromLatin1(c.tipo));
    ASSERT_TRUE(documento.has_value());
    const QString texto = documento->ToString();
    const QString dia = QDate::currentDate().addDays(-c.diasAtras).toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(QString(texto).replace(dia, QStringLiteral("DIA")).toStdString(),
              GOLDEN(QStringLiteral("Reclassificacao_%1.json").arg(QLatin1String(c.tipo)).toUtf8().constData()).trimmed().toStdString());

    const QJsonArray itens =
        QJsonDocument::fromJson(texto.toUtf8()).object().value(QLatin1String("dados")).toObject().value(QLatin1String("itens")).toArray();
    double quantidade = 0;
    double peso = 0;
    for (const auto& item : itens) {
        const QJsonObject o = item.toObject();
        EXPECT_NE(o.value(QLatin1String("codigo_produto_origem")), o.value(QLatin1String("codigo_produto_destino")));
        EXPECT_EQ(o.value(QLatin1String("codigo_almoxarifado_origem")), o.value(QLatin1String("codigo_almoxarifado_destino")));
        quantidade += o.value(QLatin1String("quantidade")).toDouble();
        peso += o.value(QLatin1String("peso")).toDouble();
    }
    EXPECT_DOUBLE_EQ(quantidade, c.quantidade);
    EXPECT_DOUBLE_EQ(peso, c.peso);
    EXPECT_DOUBLE_EQ(peso, db.value(QString::fromLatin1(c.pesoNaOrigem)).toDouble());
}

INSTANTIATE_TEST_SUITE_P(Tipos, ReclassificacaoTipo, ::testing::ValuesIn(kTipos),
                         [](const ::testing::TestParamInfo<CasoTipo>& info) { return std::string(info.param.tipo); });

// What each kind leaves out: no header sends nothing; a header whose moves all keep their product
// is refused by name, also with nothing sent.
TEST_F(Reclassificacao, DocumentsWithoutAHeaderOrWithoutMovesSendNothing)
{
    const QString semItem = QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: ");
    struct Caso
    {
        const char* nome;
        const char* tipo;
        const char* id;
        const char* ajuste; // applied for the case alone, rolled back after it
        bool recusa;
    };
    const Caso casos[] = {
        {"a boning table is no reclassification table", "OP", "15340", nullptr, false},
        {"the order's product has no fiscal item type", "OP", "15330",
         "UPDATE TARVO_MAT.MATERIAL SET ID_TIPO_ITEM_EFD = NULL WHERE CODIGO_MATERIAL = 'M15322'", false},
        {"every lot kept the order's product", "OP", "15330",
         "UPDATE TARVO_PCP.LOTE_ENTRADA SET SEQUENCIAL_PRODUTO = 15322 WHERE ID_TABELA_PCP = 15330", true},
        {"no quarter of the invoice holds the cuts", "NF", "15360",
         "UPDATE TARVO_MAT.ITEM_ENTRADA SET CODIGO_MATERIAL = 'M15122' WHERE SEQUENCIAL_NOTA_ENTRADA = 15360", false},
        {"the cuts are booked as the quarter's material", "NF", "15360",
         "UPDATE TARVO_VEN.PRODUTO SET CODIGO_MATERIAL = 'M15321' WHERE SEQUENCIAL_PRODUTO IN (15322, 15323, 15324)",
         true},
        {"a table without boning weighings", "EP", "15330", nullptr, false},
        {"the weighings' exits are no reclassification", "EP", "15340",
         "UPDATE TARVO_VEN.CONTA_CORRENTE_PRODUTO SET CLASSIFICACAO = 'E' WHERE ID_TABELA_PCP = 15340", true},
        {"an id that is no number", "NF", "abc", nullptr, false},
    };
    FakeHttpServer api;
    ConfiguraWebhookReclassificacao(db, api.url(QStringLiteral("/")));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.database().StartTransaction();
        if (c.ajuste)
            db.exec(QString::fromUtf8(c.ajuste));
        TReclassificacao dm;
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(dm.Post_Reclassificacao(id, QStringLiteral("D"), QString::fromLatin1(c.tipo), QStringLiteral("N")),
                  c.recusa ? semItem + id : QStringLiteral("OK"));
        db.database().Rollback();
    }
    EXPECT_TRUE(api.requests().empty());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG")).toInt(), 0);
}

namespace {

class ReclassificacaoPeer : public Reclassificacao,
                            public ::testing::WithParamInterface<std::tuple<CasoTipo, CasoPeer>>
{
};

} // namespace

// Each kind posted by POST with the operation in the log: accepted, the call is done; refused,
// broken or unanswered, the failure comes back as text and the call waits in the log.
TEST_P(ReclassificacaoPeer, ThePostsOutcomeComesBackAsTextAndOnlyAnAcceptedCallIsDone)
{
    const CasoTipo& tipo = std::get<0>(GetParam());
    const CasoPeer& c = std::get<1>(GetParam());
    FakeHttpServer api;
    const QString id = QString::fromLatin1(tipo.id);
    QString resultado;
    {
        PeerReclassificacao peer(db, api, c);
        TReclassificacao dm;
        resultado = dm.Post_Reclassificacao(id, QString::fromLatin1(tipo.operacao), QString::fromLatin1(tipo.tipo),
                                            QStringLiteral("N"));
    }
    const auto chamadas = [&](int resolve) {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG WHERE CHAVE = :CHAVE "
                                       "AND IDENTIFICADOR = :PALAVRA AND RESOLVE_INTEGRACAO = :RESOLVE"),
                        {{QStringLiteral("CHAVE"), id},
                         {QStringLiteral("PALAVRA"), QString::fromUtf8(tipo.palavraLog)},
                         {QStringLiteral("RESOLVE"), resolve}})
            .toInt();
    };
    if (!c.aviso) {
        EXPECT_EQ(resultado, QStringLiteral("OK"));
        const auto pedidos = api.requests();
        ASSERT_EQ(pedidos.size(), 1u);
        const auto& pedido = pedidos.front();
        EXPECT_EQ(pedido.method, QByteArray("POST"));
        EXPECT_EQ(pedido.path(), QByteArray("/webhooks/reclassificacao"));
        const QJsonObject corpo = QJsonDocument::fromJson(pedido.body).object();
        EXPECT_EQ(corpo.value(QLatin1String("operacao")).toString(), QString::fromLatin1(tipo.operacaoJson));
        EXPECT_EQ(corpo.value(QLatin1String("id_integracao")).toDouble(), id.toDouble());
        EXPECT_EQ(chamadas(0), 1);
        EXPECT_EQ(ChamadasPendentes(db), 0);
        return;
    }
    if (*c.aviso)
        EXPECT_EQ(resultado, QString::fromUtf8(c.aviso));
    else
        EXPECT_TRUE(!resultado.isEmpty() && resultado != QStringLiteral("OK")) << resultado.toStdString();
    // The call waits, unresolved, as the key's last word in the log.
    EXPECT_EQ(chamadas(1), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT RESOLVE_INTEGRACAO FROM TARVO_MAT.INTEGRACAO_LOG WHERE CHAVE = :CHAVE "
                                      "ORDER BY ID_INTEGRACAO_LOG DESC"),
                       {{QStringLiteral("CHAVE"), id}})
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(Respostas, ReclassificacaoPeer,
                         ::testing::Combine(::testing::ValuesIn(kTipos), ::testing::ValuesIn(PeersReclassificacao())),
                         [](const ::testing::TestParamInfo<std::tuple<CasoTipo, CasoPeer>>& info) {
                             return std::string(std::get<0>(info.param).tipo) + "_" + std::get<1>(info.param).nome;
                         });
