// The re-invoicing order record of the goods-return wizard on the demo database: the order as
// read (both team branches, cancelled orders left out, its derived columns), the numbering and
// defaults of a new order, the null defaults of its statements and the occurrence of a numbered
// order, written with its first save only.
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/DbControls.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

class PedidoDevolucao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        ui::CreateForm(F_DevolucaoMercadoria);
        F_DevolucaoMercadoria->DBLookupComboBox1->SetKeyValue(2);
        ui::CreateForm(F_DevolucaoMercadoriaAssistente);
    }
    void TearDown() override
    {
        if (F_DevolucaoMercadoriaAssistente)
            F_DevolucaoMercadoriaAssistente->Free();
        if (F_DevolucaoMercadoria)
            F_DevolucaoMercadoria->Free();
    }
    TF_DevolucaoMercadoriaAssistente& w() { return *F_DevolucaoMercadoriaAssistente; }
    db::Query& pedido() { return *w().Q_Pedido; }
    QString campo(const char* nome) { return pedido().FieldByName(QString::fromLatin1(nome))->AsString(); }
    void Abre(double chave)
    {
        pedido().Close();
        pedido().ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat = chave;
        pedido().Open();
    }
    // A new order typed over the returned order 7801, as the wizard's step opens it.
    void Novo()
    {
        Abre(7801);
        pedido().Append();
        pedido().FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger = 7001;
    }
    double ocorrencias() { return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.OCORRENCIA_PEDIDO")).toDouble(); }

    TestDb db;
    ScriptedDialogs dialogs;
};

TEST_F(PedidoDevolucao, ReadsTheOrderWithItsTotalsAndTeamThroughEitherBranch)
{
    Abre(7801);
    ASSERT_EQ(pedido().RecordCount(), 1);
    // 100 kg at 24.60 and 50 kg at 39.90; no invoice and no loading list.
    EXPECT_EQ(campo("VALOR_TOTAL"), QStringLiteral("4455"));
    EXPECT_EQ(pedido().FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayText(), QStringLiteral("4.455,00"));
    EXPECT_EQ(pedido().FieldByName(QStringLiteral("TOTAL_PESO"))->DisplayText(), QStringLiteral("150,0"));
    EXPECT_EQ(campo("QUANTIA_ITENS"), QStringLiteral("2"));
    EXPECT_EQ(campo("SITUACAO_PEDIDO"), QStringLiteral("C"));
    EXPECT_EQ(campo("CONDICAO_PEDIDO"), QStringLiteral("ABERTO"));
    EXPECT_EQ(campo("NOME_FANTASIA_CLIENTE"), QStringLiteral("Supermercado Cuiabá Ltda"));
    EXPECT_TRUE(campo("CODIGO_EQUIPE_VENDA").isEmpty());

    // A unit item counts quantity × net weight; an order with a team reads it through the
    // second branch; a cancelled order is not read at all.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PRODUTO SET PESO_LIQUIDO = 2 WHERE SEQUENCIAL_PRODUTO = 7108"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U' WHERE SEQUENCIAL_PEDIDO = 7801 "
                           "AND SEQUENCIAL_PRODUTO = 7108"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) "
                           "VALUES (41, 'E41', 'Equipe Norte')"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET ID_EQUIPE_VENDA = 41 WHERE SEQUENCIAL_PEDIDO = 7801"));
    Abre(7801);
    ASSERT_EQ(pedido().RecordCount(), 1);
    EXPECT_EQ(campo("VALOR_TOTAL"), QStringLiteral("6450")); // 2460 + 50 × 2 × 39.90
    EXPECT_EQ(campo("PESO"), QStringLiteral("200"));
    EXPECT_EQ(campo("DESCRICAO_EQUIPE_VENDA"), QStringLiteral("Equipe Norte"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 7801"));
    Abre(7801);
    EXPECT_TRUE(pedido().IsEmpty());
}

TEST_F(PedidoDevolucao, NumbersANewOrderFromTheCompanysSequenceOrTheDefaultOne)
{
    db.exec(QStringLiteral("CREATE SEQUENCE TARVO_VEN.SQ_PEDIDO_FILIAL START WITH 500 INCREMENT BY 1"));
    struct Caso
    {
        QString sequence;
        double esperado;
    };
    // The default sequence starts at 1; the second null after the named one takes its 2.
    const Caso casos[] = {{QString(), 1}, {QStringLiteral("TARVO_VEN.SQ_PEDIDO_FILIAL"), 500}, {QStringLiteral(" "), 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sequence.toStdString());
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET SQ_PEDIDO = :S WHERE CODIGO_EMPRESA = 2"),
                {{QStringLiteral("S"), c.sequence.isNull() ? QVariant() : QVariant(c.sequence)}});
        Novo();
        EXPECT_EQ(w().pedido, c.esperado);
        EXPECT_EQ(pedido().FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat(), c.esperado);
        EXPECT_EQ(campo("NUMERO_PEDIDO"), devolucao::NumeroChave(c.esperado));
        EXPECT_EQ(campo("CODIGO_EMPRESA"), QStringLiteral("2"));
        EXPECT_EQ(campo("SITUACAO") + campo("MERCADO") + campo("ORDEM_CARREGAMENTO"), QStringLiteral("AI0"));
        EXPECT_EQ(pedido().FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime().date(), QDate::currentDate());
        EXPECT_FALSE(campo("USUARIO_DIGITACAO").isEmpty());
        pedido().Cancel();
    }
    // A sequence that does not exist is the framework's missing-sequence error.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET SQ_PEDIDO = 'TARVO_VEN.SQ_NAO_EXISTE' WHERE CODIGO_EMPRESA = 2"));
    Abre(7801);
    EXPECT_THROW(pedido().Append(), platform::Exception);
}

TEST_F(PedidoDevolucao, SavesNullDiscountsAsZeroAndNullMarketAsInternal)
{
    Novo();
    w().GravaPedido();
    const QString linha = QStringLiteral("SELECT DESCONTO_PROMOCIONAL || '/' || DESCONTO_CONCEDIDO || '/' || "
                                         "DESCONTO_DUPLICATA || '/' || DESCONTO_ESPECIAL || '/' || PEDIDO_CLIENTE || '/' || "
                                         "MERCADO || '/' || COMISSAO FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1");
    EXPECT_EQ(db.value(linha).toString(), QStringLiteral("0/0/0/0/S/N/I/0"));

    Abre(1);
    ASSERT_EQ(pedido().RecordCount(), 1);
    pedido().Edit();
    for (const char* nome : {"DESCONTO_ESPECIAL", "PEDIDO_CLIENTE", "MERCADO", "COMISSAO"})
        pedido().FieldByName(QString::fromLatin1(nome))->Clear();
    pedido().FieldByName(QStringLiteral("OBSERVACAO"))->AsString = QStringLiteral("Refaturamento");
    w().GravaPedido();
    EXPECT_EQ(db.value(linha).toString(), QStringLiteral("0/0/0/0/S/N/I/0"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT OBSERVACAO FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1")).toString(),
              QStringLiteral("Refaturamento"));
}

TEST_F(PedidoDevolucao, WritesANumberedOrdersOccurrenceWithItsFirstSaveOnly)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CONTROLA_NUMERACAO_PEDIDO = 1"));
    // Given up before its save: neither the order nor an occurrence of it.
    Novo();
    pedido().Cancel();
    pedido().CancelUpdates();
    EXPECT_EQ(ocorrencias(), 0);

    Novo();
    const double chave = w().pedido;
    w().GravaPedido();
    EXPECT_EQ(db.value(QStringLiteral("SELECT SEQUENCIAL_PEDIDO || '/' || CODIGO_EMPRESA || '/' || STATUS_PEDIDO || '/' || "
                                      "STATUS_FATURAMENTO FROM TARVO_VEN.OCORRENCIA_PEDIDO"))
                  .toString(),
              devolucao::NumeroChave(chave) + QStringLiteral("/2/0/0"));
    // Saving the same order again adds none.
    Abre(chave);
    pedido().Edit();
    pedido().FieldByName(QStringLiteral("OBSERVACAO"))->AsString = QStringLiteral("x");
    w().GravaPedido();
    EXPECT_EQ(ocorrencias(), 1);

    // Without the numbering control no occurrence is written.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CONTROLA_NUMERACAO_PEDIDO = 0"));
    Novo();
    w().GravaPedido();
    EXPECT_EQ(ocorrencias(), 1);
}

TEST_F(PedidoDevolucao, ReadsTheSettingsOfTheCompanyAndTheRightsOfTheUsersOwnName)
{
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 3, FILTRO_DIGITACAO_PEDIDO = 'E', "
                           "HABILITA_CRITERIO_FATURAMENTO = 1, TABELA_PRECO_DESCENTRALIZADA = 0 WHERE CODIGO_EMPRESA = 2"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET TABELA_PRECO_DESCENTRALIZADA = 1 WHERE CODIGO_EMPRESA = 1"));
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET LIMITE_ITENS_PEDIDO = 30"));
    // "A_B" is the user; "AXB" would match a LIKE on the name, and is an agent.
    auto* engine = db.session().engine();
    engine->createUser(QStringLiteral("A_B"), QStringLiteral("x"));
    engine->setUser(QStringLiteral("A_B"),
                    db.value(QStringLiteral("SELECT USER_ID FROM ALL_USERS WHERE USERNAME = 'A_B'")).toInt());
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (14101, 14101, 'Agente X')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, NOME_FANTASIA, "
                           "TIPO_AGENTE) VALUES (141, 14101, 'Agente X', 'S')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ID_ENTIDADE, VISUALIZAR_PEDIDOS, "
                           "ALTERAR_PEDIDOS) VALUES (14101, 'AXB', 14101, 1, 1)"));
    devolucao::ConfiguracaoPedido c = devolucao::LeConfiguracaoPedido(2, 1);
    EXPECT_EQ(c.filtroCategoria, 3);
    EXPECT_EQ(c.filtroDigitacao, QStringLiteral("E"));
    EXPECT_TRUE(c.tabelaPorEmpresa); // of the order's company
    EXPECT_TRUE(c.criterioFaturamento);
    EXPECT_EQ(c.limiteItens, 30);
    EXPECT_EQ(c.visualizarPedidos, 0);
    EXPECT_EQ(c.alterarPedidos, 0);
    EXPECT_FALSE(c.representanteDigitando);

    // The user's own row, typed with other case and blanks, is read.
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ID_ENTIDADE, VISUALIZAR_PEDIDOS, "
                           "ALTERAR_PEDIDOS) VALUES (14102, ' a_b ', 14101, 1, 0)"));
    c = devolucao::LeConfiguracaoPedido(2, 2);
    EXPECT_FALSE(c.tabelaPorEmpresa);
    EXPECT_EQ(c.visualizarPedidos, 1);
    EXPECT_EQ(c.alterarPedidos, 0);
    EXPECT_TRUE(c.representanteDigitando);
    EXPECT_EQ(c.codigoRepresentante.toInt(), 141);
    EXPECT_EQ(c.tipoRepresentante, QStringLiteral("S"));
}

} // namespace
