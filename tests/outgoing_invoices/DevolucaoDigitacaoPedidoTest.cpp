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
#include "platform/ui/Form.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

namespace {

class PedidoDevolucao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        // Customer 7001 of agent 9, in region 1 and a situation allowing condition "3060", and
        // the agent's price table number 10.
        for (const char* sql : {
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (14109, 14109, 'Agente Nove')",
                 "INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, NOME_FANTASIA, VENDA_PADRAO) "
                 "VALUES (9, 14109, 'Agente Nove', 'T')",
                 "INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, NOME_FANTASIA) "
                 "VALUES (8, 14109, 'Agente Oito')",
                 "INSERT INTO TARVO_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (7001, 9)",
                 "INSERT INTO TARVO_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'Centro-Oeste')",
                 "INSERT INTO TARVO_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, DESCRICAO) VALUES (1, 'Liberado')",
                 "UPDATE TARVO_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = 1, SEQUENCIAL_SITUACAO_CLIENTE = 1 "
                 "WHERE CODIGO_CLIENTE = 7001",
                 "INSERT INTO TARVO_FIN.CONDICAO_SITUACAO (SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO) "
                 "VALUES (1, 7001)",
                 "INSERT INTO TARVO_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_CONDICAO_PAGAMENTO, "
                 "DESCRICAO) VALUES (14102, '0', 'À vista')",
                 "INSERT INTO TARVO_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DESCRICAO, NUMERO_TABELA, CODIGO_EMPRESA) "
                 "VALUES (14101, 'Tabela 10', 10, 2)",
                 "INSERT INTO TARVO_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DESCRICAO, NUMERO_TABELA, CODIGO_EMPRESA) "
                 "VALUES (14103, 'Tabela 11', 11, 2)",
                 "INSERT INTO TARVO_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) "
                 "VALUES (14101, 9)",
                 "INSERT INTO TARVO_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) "
                 "VALUES (14103, 8)",
                 // Category 701 is the agent's; the agent sells by species 3001 (the customer's is 3002).
                 "INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) "
                 "VALUES (701, 9)",
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA) VALUES (9, 3001)",
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA, PADRAO) "
                 "VALUES (7001, 3002, 1)"})
            db.exec(QString::fromUtf8(sql));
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
        pedido().FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->AsInteger = 9;
        pedido().FieldByName(QStringLiteral("NUMERO_TABELA"))->AsInteger = 10;
        pedido().FieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"))->AsString = QStringLiteral("3060");
        pedido().FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->AsInteger = 701;
        pedido().FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsInteger = 3001;
    }
    // Posts the order; the text of the refusal, empty when it posted.
    QString Posta()
    {
        dialogs.Clear();
        try {
            pedido().Post();
        } catch (const platform::Abort&) {
            return dialogs.LastText().isEmpty() ? QStringLiteral("(sem mensagem)") : dialogs.LastText();
        }
        return QString();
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
    dialogs.AnswerWhenAsked(ui::mrYes, QStringLiteral("Já existe pedido para este Cliente nesta mesma data! Deseja continuar?"));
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

const QString kMesmoDia = QStringLiteral("Já existe pedido para este Cliente nesta mesma data! Deseja continuar?");

TEST_F(PedidoDevolucao, RefusesAnOrderBreakingTheSalesRules)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> prepara;
        QString texto;
    };
    const Caso casos[] = {
        {"valid", [] {}, QString()},
        {"blocked customer",
         [&] {
             db.exec(QStringLiteral("INSERT INTO TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, "
                                    "DATA, TIPO) VALUES (1, 7001, SYSDATE - 1, 'B')"));
         },
         QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!")},
        {"customer of another agent",
         [&] { pedido().FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->AsInteger = 8; },
         QStringLiteral("Esse Cliente não é desse Representante!")},
        {"no region on customer and order",
         [&] { db.exec(QStringLiteral("UPDATE TARVO_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 7001")); },
         QStringLiteral(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe "
                        "uma região \r na tela de seleção de pedidos.")},
        {"price table of another agent", [&] { pedido().FieldByName(QStringLiteral("NUMERO_TABELA"))->AsInteger = 11; },
         QStringLiteral("Essa Tabela de Preço não pertence a este Representante!")},
        {"price table of another company",
         [&] {
             w().contextoPedido.tabelaPorEmpresa = true;
             db.exec(QStringLiteral("UPDATE TARVO_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_TABELA_PRECO = 14101"));
         },
         QStringLiteral("Essa Tabela de Preço não pertence a este Representante!")},
        {"condition not allowed",
         [&] { pedido().FieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"))->AsString = QStringLiteral("0"); },
         QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!")},
        {"species not the agent's", [&] { pedido().FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsInteger = 3002; },
         QStringLiteral("Essa Espécie de Pagamento não é desse Representante!")},
        {"agent's species for a customer with its own",
         [&] { w().contextoPedido.especieCliente = true; },
         QStringLiteral("Essa Espécie de Pagamento não é autorizada para este Cliente!")},
        {"agent not of the region", [&] { w().contextoPedido.filtroDigitacao = QStringLiteral("R"); },
         QStringLiteral("Este não é um agente válido! ")},
        {"agent of a region not the user's",
         [&] {
             w().contextoPedido.filtroDigitacao = QStringLiteral("R");
             db.exec(QStringLiteral("INSERT INTO TARVO_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, "
                                    "CODIGO_REPRESENTANTE) VALUES (1, 9)"));
         },
         QStringLiteral("Este não é um agente válido! ")},
        {"agent of the region, for a user who sees every order",
         [&] {
             w().contextoPedido.filtroDigitacao = QStringLiteral("R");
             w().contextoPedido.visualizarPedidos = 1;
             db.exec(QStringLiteral("INSERT INTO TARVO_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, "
                                    "CODIGO_REPRESENTANTE) VALUES (1, 9)"));
         },
         QString()},
        {"same-day order answered No",
         [&] {
             db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, DATA_EMISSAO, SITUACAO) "
                                    "VALUES (14150, 7001, SYSDATE, 'A')"));
             dialogs.Answer(ui::mrNo, kMesmoDia);
         },
         kMesmoDia},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.session().StartTransaction();
        w().contextoPedido = {};
        Novo();
        c.prepara();
        EXPECT_EQ(Posta(), c.texto);
        if (pedido().State() != db::DataSetState::Browse)
            pedido().Cancel();
        pedido().CancelUpdates();
        db.session().Rollback();
    }
    // A block lifted later no longer counts.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
                           "VALUES (1, 7001, SYSDATE - 2, 'B')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
                           "VALUES (2, 7001, SYSDATE - 1, 'D')"));
    Novo();
    EXPECT_EQ(Posta(), QString());
}

TEST_F(PedidoDevolucao, CompletesTheRegionSectionAndListOnPost)
{
    db.exec(QStringLiteral("DELETE FROM TARVO.CLAUSULA_IN"));
    Novo();
    pedido().FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->AsInteger = 0;
    pedido().FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->AsInteger = 5; // the customer has no sections
    pedido().FieldByName(QStringLiteral("ID_EQUIPE_VENDA"))->AsInteger = 41;    // not entered by team
    ASSERT_EQ(Posta(), QString());
    EXPECT_EQ(campo("SEQUENCIAL_REGIAO_VENDA"), QStringLiteral("1"));
    EXPECT_TRUE(campo("ID_SECAO_COMERCIAL").isEmpty());
    EXPECT_TRUE(campo("ID_EQUIPE_VENDA").isEmpty());
    EXPECT_EQ(campo("FORMA_PEDIDO"), QStringLiteral("T"));
    EXPECT_EQ(campo("SEQUENCIAL_TABELA_PRECO"), QStringLiteral("14101"));
    EXPECT_EQ(campo("SEQUENCIAL_CONDICAO_PAGAMENTO"), QStringLiteral("7001"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0")).toInt(), 1);

    // A customer with sections keeps only one of its own.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL, CODIGO_CLIENTE) VALUES (6, 7001)"));
    pedido().Edit();
    pedido().FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->AsInteger = 5;
    EXPECT_EQ(Posta(), QStringLiteral("Seção inválida para o cliente informado !"));
    pedido().FieldByName(QStringLiteral("ID_SECAO_COMERCIAL"))->AsInteger = 6;
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(campo("ID_SECAO_COMERCIAL"), QStringLiteral("6"));
}

TEST_F(PedidoDevolucao, TakesTheUsersOnlySalesTeamAndNamesTheUserOtherwise)
{
    const QString usuario = db.value(QStringLiteral("SELECT USER FROM DUAL")).toString();
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES "
                           "(41, 'E41', 'Equipe Norte')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES "
                           "(42, 'E42', 'Equipe Sul')"));
    QString focado;
    const auto novo = [&](const QString& equipe) {
        Novo();
        w().contextoPedido.filtroDigitacao = QStringLiteral("E");
        w().contextoPedido.foca = [&](const QString& campo) { focado = campo; };
        focado.clear();
        if (!equipe.isEmpty())
            pedido().FieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->AsString = equipe;
    };
    const QString nenhuma = QStringLiteral("O usuário \"%1\" não possui permissão de cadastro de pedidos\nem nenhuma Equipe de "
                                           "Venda. Complemente o cadastro de Equipe de Vendas por usuários.")
                                .arg(usuario);
    novo(QString());
    EXPECT_EQ(Posta(), nenhuma);
    pedido().Cancel();

    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME) VALUES (42, USER)"));
    dialogs.AnswerWhenAsked(ui::mrYes, kMesmoDia);
    novo(QString());
    ASSERT_EQ(Posta(), QString());
    EXPECT_EQ(campo("ID_EQUIPE_VENDA") + campo("CODIGO_EQUIPE_VENDA") + campo("DESCRICAO_EQUIPE_VENDA"),
              QStringLiteral("42E42Equipe Sul"));
    pedido().CancelUpdates();

    novo(QStringLiteral("E41"));
    EXPECT_EQ(Posta(), QStringLiteral("O usuário \"%1\" não possui permissão de cadastro de pedidos\nna Equipe de Venda "
                                      "informada ou a equipe de venda não existe.\n\nInforme uma Equipe de Venda válida!")
                           .arg(usuario));
    EXPECT_EQ(focado, QStringLiteral("CODIGO_EQUIPE_VENDA"));
    pedido().Cancel();

    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME) VALUES (41, USER)"));
    novo(QString());
    EXPECT_EQ(Posta(), QStringLiteral("O usuário \"%1\" possui permissão de cadastro de pedidos \nem várias Equipes de "
                                      "Vendas. Informe a Equipe de Vendas para continuar.")
                           .arg(usuario));
    EXPECT_EQ(focado, QStringLiteral("CODIGO_EQUIPE_VENDA"));
    pedido().Cancel();
    novo(QStringLiteral("E41"));
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(campo("ID_EQUIPE_VENDA"), QStringLiteral("41"));
}

TEST_F(PedidoDevolucao, ChecksTheCategoryByTheFilterAndTheCompany)
{
    // Category 702 is the customer's only; 703 is the agent's but limited to company 1.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO_CLIENTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE) "
                           "VALUES (702, 7001)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, "
                           "CODIGO_REPRESENTANTE) VALUES (703, 9)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO_EMPRESA (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_EMPRESA) "
                           "VALUES (703, 1)"));
    dialogs.AnswerWhenAsked(ui::mrYes, kMesmoDia);
    struct Caso
    {
        int categoria;
        int filtro;
        bool passa;
    };
    const Caso casos[] = {{702, 0, false}, {702, 1, true}, {702, 2, true}, {702, 3, true},
                          {701, 1, false}, {701, 3, true}, {703, 0, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.categoria << " filter " << c.filtro);
        Novo();
        w().contextoPedido.filtroCategoria = c.filtro;
        pedido().FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->AsInteger = c.categoria;
        EXPECT_EQ(Posta(), c.passa ? QString() : devolucao::TextoCategoriaInvalida(c.filtro));
        if (pedido().State() != db::DataSetState::Browse)
            pedido().Cancel();
        pedido().CancelUpdates();
    }
    EXPECT_EQ(devolucao::TextoCategoriaInvalida(1),
              QStringLiteral("Esta não é uma Categoria válida para o Cliente, ou não permitida para a Empresa do Pedido!!"));
}

} // namespace
