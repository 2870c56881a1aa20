// Supplier Pay financing around the send, the resolve and the cancellation of outgoing invoices:
// which invoices each step takes, what a refusal of the financing package does to the send and
// to the invoice, and that the cancellation leaves a caller's unit of work to the caller.
#include "FakeManagerEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

// Runs the Supplier Pay steps of a TF_eDoc window on a database seeded by the test. A test creates
// invoices with criaNota, puts their ids into clause list 1 with seleciona, calls a step on janela
// and reads the outcome from SITUACAO, SUPPLIER_PAY_ETAPA and the progress text. The customer
// number decides whether an invoice is financed, through the credit analysis type of the customer.
// A refusal is scripted beforehand with recusa, for one step of one order. The cancellation step
// takes the invoice id directly and needs no selection.
class SupplierPay : public ::testing::Test
{
protected:
    SupplierPay()
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                               "VALUES (1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande')"));
        // The port is bound as a parameter because it is known only once the fake server exists;
        // the rest of the row is fixed text.
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, "
                               "EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (1, '127.0.0.1', "
                               ":P, 'G1', 'edoc', 'segredo', '|')"),
                {{QStringLiteral("P"), servidor.port()}});
        // Comes after the company and parameter rows, as company 1 has to be configured by then.
        // An EXPECT in the constructor counts for the test being set up, so a false result fails
        // that test.
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
        // Type 2 starts with its FS-DA flag at 0; the filter test rewrites the flag for each of
        // its cases.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO, "
                               "SUPPLIER_ENVIO_NFE_FSDA) VALUES (2, 'Supplier Pay', 0)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO) "
                               "VALUES (1, 'Interna')"));
        // Customer 10 is financed, 20 is not.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, FORMA_ANALISE_CREDITO) "
                               "VALUES (10, 'Financiado', 2)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, FORMA_ANALISE_CREDITO) "
                               "VALUES (20, 'Direto', 1)"));
    }

    // Invoice n of customer, with its outgoing note and its order n (with a Supplier Pay transaction).
    void criaNota(int n, int cliente, const char* situacao = "A", int forma = 1)
    {
        // One number n serves as invoice, outgoing note and order, so a test can name any of them
        // by it. The document number is n + 100, which is why the log speaks of NFE 101 for
        // invoice 1.
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, "
                               "CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_CRIACAO, TIPO_DOCUMENTO) "
                               "VALUES (:N, :S, :F, 1, :N + 100, '1', 'NFE', SYSDATE, 1)"),
                {{QStringLiteral("N"), n},
                 {QStringLiteral("S"), QString::fromLatin1(situacao)},
                 {QStringLiteral("F"), forma}});
        // Order 1 gets transaction TX-1. An order whose code is null is left alone by the
        // cancellation step.
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SUPPLIER_CODIGO_TRANSACAO) "
                               "VALUES (:N, 'TX-' || :N)"),
                {{QStringLiteral("N"), n}});
        // Of the three rows this is the one that carries the customer, so it ties the invoice to a
        // credit analysis type.
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_CLIENTE, "
                               "ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO) VALUES (:N, :C, :N, :N)"),
                {{QStringLiteral("N"), n}, {QStringLiteral("C"), cliente}});
    }

    // The list is cleared before it is filled, so a second call replaces the selection instead of
    // adding to it.
    void seleciona(std::initializer_list<int> notas)
    {
        LimpaClausulaIn(1);
        for (int n : notas)
            InsereClausulaIn(1, n);
    }

    // Returns the invoice ids in the order of the query, which is left at its end. With 1 the list
    // is narrowed by the authorisation rule, with 0 it is not.
    QStringList clientes(int filtrarAutorizada)
    {
        janela.abreSupplierPayClientes(filtrarAutorizada);
        QStringList ids;
        for (auto* q = janela.Q_SupplierPayClientes; !q->Eof(); q->Next())
            ids << q->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsString();
        return ids;
    }

    // A null stage comes back as an empty string, so comparing with QString() asserts that no step
    // has marked the order.
    QString etapa(int pedido) const
    {
        return db
            .value(QStringLiteral("SELECT SUPPLIER_PAY_ETAPA FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"),
                   {{QStringLiteral("P"), pedido}})
            .toString();
    }

    // The refusal is stored on the order and names the step, for example enviarfaturamento; other
    // steps of the same order are not named by it.
    void recusa(int pedido, const char* passo)
    {
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SUPPLIER_PAY_RECUSA = :R WHERE SEQUENCIAL_PEDIDO = :P"),
                {{QStringLiteral("R"), QString::fromLatin1(passo)}, {QStringLiteral("P"), pedido}});
    }

    QString situacao(int nota) const
    {
        return db
            .value(QStringLiteral("SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                   {{QStringLiteral("N"), nota}})
            .toString();
    }

    // Writes the cancelled state straight into the table, so that the financing step can be tested
    // apart from the cancellation of the invoice itself.
    void cancela(int nota)
    {
        db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE "
                               "WHERE ID_NOTA_FISCAL = :N"),
                {{QStringLiteral("N"), nota}});
    }

    QString log() const { return janela.RichProgresso->toPlainText(); }

    // Members are built in this order and destroyed in reverse: the database exists before the
    // window and outlives it, and the server is up before the constructor body asks for its port.
    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

} // namespace

TEST_F(SupplierPay, InvoicesOfCustomersNotFinancedAreLeftOutOfEveryStep)
{
    criaNota(1, 20);
    seleciona({1});
    janela.ValidaPreAutorizacaoSupplierPay();
    janela.EnviaFaturamentoSupplierPay();
    janela.SolicitaBoletosSupplierPay();
    // Needed for the last call to prove anything: an invoice that is not cancelled is passed over
    // by the cancellation step whoever its customer is.
    cancela(1);
    janela.CancelaFaturamentoSupplierPay(1);
    EXPECT_EQ(log().trimmed(), QString());
    EXPECT_EQ(etapa(1), QString());
}

TEST_F(SupplierPay, AuthorisedFilterFollowsTheFsdaRuleOfTheCreditAnalysisType)
{
    struct Caso
    {
        const char* situacao;
        int forma;
        int envioFsda;
        bool cobrada;
    };
    // Situation A passes with either emission form and either flag value. Situation P passes with
    // form 5 and flag 1 together: P, 5, 0 and P, 1, 1 each lack one of the two. D fails even with
    // form 5 and flag 1.
    const Caso casos[] = {
        {"A", 1, 0, true},  {"A", 5, 0, true},  {"A", 5, 1, true},  {"P", 5, 1, true},
        {"P", 5, 0, false}, {"P", 1, 1, false}, {"D", 5, 1, false}, {"G", 1, 0, false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        SCOPED_TRACE(QStringLiteral("%1 forma %2 FS-DA %3").arg(QLatin1String(c.situacao)).arg(c.forma).arg(c.envioFsda).toStdString());
        // The flag belongs to the analysis type and not to the invoice, so it must be set before
        // the query opens. Invoices of earlier cases do not interfere, as the selection holds only
        // n.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TIPO_ANALISE_CREDITO SET SUPPLIER_ENVIO_NFE_FSDA = :F "
                               "WHERE FORMA_ANALISE_CREDITO = 2"),
                {{QStringLiteral("F"), c.envioFsda}});
        criaNota(n, 10, c.situacao, c.forma);
        seleciona({n});
        EXPECT_EQ(clientes(1), c.cobrada ? QStringList{QString::number(n)} : QStringList());
        // The unfiltered list still holds the invoice, so an empty filtered list comes from the
        // rule and not from a missing row.
        EXPECT_EQ(clientes(0), QStringList{QString::number(n)});
    }
}

TEST_F(SupplierPay, FailingRevalidationStopsTheSendBeforeTheLotGoesOut)
{
    criaNota(1, 10, "D");
    criaNota(2, 10, "D");
    // Invoice 2 refuses while invoice 1 passes, so the log has to show both an Ok and a refusal.
    recusa(2, "revalidarpreautorizacao");
    for (auto* t : {janela.TabSheetCTe, janela.TabSheetNFSe, janela.TabSheetNFe, janela.TabSheetOrdemCompra})
        t->SetTabVisible(false);
    janela.TabSheetRomaneio->SetTabVisible(true);
    seleciona({1, 2});
    // An open query keeps the rows it has fetched, so it is reopened after the selection changes.
    janela.Q_NFeSelecionada->Close();
    janela.Q_NFeSelecionada->Open();

    janela.enviarNFeFacade(*janela.Q_NFeSelecionada);
    // One refusal holds back the whole lot, including invoice 1, which had passed its
    // revalidation.
    EXPECT_TRUE(servidor.pedidos(QStringLiteral("nfe/envia")).empty());
    // The progress line uses the document number, 1 + 100, while the refusal further down names
    // the invoice id, 2.
    EXPECT_TRUE(log().contains(QStringLiteral("Supplier Pay - Validando Pré-Autorizações...NFE 101")));
    EXPECT_TRUE(log().contains(QStringLiteral("Supplier Pay - Pré-Autorizações - Ok")));
    EXPECT_TRUE(log().contains(QStringLiteral("Supplier Pay recusou revalidarpreautorizacao da nota fiscal 2.")))
        << log().toStdString();
    // Both stay at D: a refusal before the send does not touch the situation, unlike a refused
    // billing, which sets the invoice to P.
    EXPECT_EQ(situacao(1), QStringLiteral("D"));
    EXPECT_EQ(situacao(2), QStringLiteral("D"));
    EXPECT_EQ(etapa(2), QString());
}

TEST_F(SupplierPay, FailingBillingSetsTheInvoiceBackToProcessingAndTheNextIsBilled)
{
    criaNota(1, 10);
    criaNota(2, 10);
    criaNota(3, 20);
    // The refused invoice is the first of the selection, so billing invoice 2 shows that the loop
    // goes on after a failure.
    recusa(1, "enviarfaturamento");
    seleciona({1, 2, 3});

    janela.EnviaFaturamentoSupplierPay();
    EXPECT_EQ(situacao(1), QStringLiteral("P"));
    EXPECT_EQ(situacao(2), QStringLiteral("A"));
    EXPECT_EQ(etapa(1), QString());
    EXPECT_EQ(etapa(2), QStringLiteral("enviarfaturamento"));
    EXPECT_EQ(etapa(3), QString());
    const QString texto = log();
    EXPECT_TRUE(texto.contains(QStringLiteral("Supplier Pay - Enviando Faturamento ...NFE 101")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Supplier Pay recusou enviarfaturamento da nota fiscal 1.")));
    // The single OK belongs to invoice 2: invoice 1 was refused and invoice 3 has a customer who
    // is not financed.
    EXPECT_EQ(texto.count(QStringLiteral("Supplier Pay - Faturamento OK")), 1);

    // Invoice 1 is in processing now: the slips are asked for invoice 2 only.
    janela.SolicitaBoletosSupplierPay();
    // The stage holds the latest step, so solicitarboletos takes the place of enviarfaturamento.
    EXPECT_EQ(etapa(2), QStringLiteral("solicitarboletos"));
    EXPECT_EQ(log().count(QStringLiteral("Supplier Pay - Boletos Ok")), 1);
}

TEST_F(SupplierPay, CancellationOnlyForCancelledInvoicesWithATransactionNotYetCancelled)
{
    criaNota(1, 10);
    criaNota(2, 10);
    criaNota(3, 10);
    criaNota(4, 10);
    cancela(1);
    cancela(2);
    cancela(3);
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SUPPLIER_PAY_DATA_CANCELADA = SYSDATE WHERE SEQUENCIAL_PEDIDO = 2"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = NULL WHERE SEQUENCIAL_PEDIDO = 3"));

    // Each of these lacks one condition: 2 already has a cancellation date, 3 has no transaction
    // code and 4 was not cancelled.
    for (int n : {2, 3, 4})
        janela.CancelaFaturamentoSupplierPay(n);
    EXPECT_EQ(log().trimmed(), QString());

    janela.CancelaFaturamentoSupplierPay(1);
    EXPECT_EQ(etapa(1), QStringLiteral("cancelarfaturamento"));
    // This is the column that kept order 2 out above; now that it is filled, the second call below
    // finds nothing to do.
    EXPECT_FALSE(db.value(QStringLiteral("SELECT SUPPLIER_PAY_DATA_CANCELADA FROM TARVO_VEN.PEDIDO "
                                         "WHERE SEQUENCIAL_PEDIDO = 1"))
                     .isNull());
    EXPECT_TRUE(log().contains(QStringLiteral("Supplier Pay - Solicitando Cancelamento ...")));
    EXPECT_TRUE(log().contains(QStringLiteral("Supplier Pay - Cancelamento Ok")));
    // Once cancelled there, never again.
    janela.RichProgresso->clear();
    janela.CancelaFaturamentoSupplierPay(1);
    EXPECT_EQ(log().trimmed(), QString());
}

TEST_F(SupplierPay, FailingCancellationRollsBackSetsProcessingAndRaises)
{
    criaNota(1, 10);
    cancela(1);
    recusa(1, "cancelarfaturamento");
    try {
        janela.CancelaFaturamentoSupplierPay(1);
        // FAIL() records the failure and returns from the test, so the catch below does not
        // swallow it.
        FAIL() << "a refused cancellation must raise";
    } catch (const std::exception& e) {
        EXPECT_TRUE(MensagemErro(e).contains(QStringLiteral("Supplier Pay recusou cancelarfaturamento")));
    }
    // The step leaves the invoice at P instead of C although it raised, so this change must
    // outlive the rollback of the rest.
    EXPECT_EQ(situacao(1), QStringLiteral("P"));
    EXPECT_TRUE(db.value(QStringLiteral("SELECT SUPPLIER_PAY_DATA_CANCELADA FROM TARVO_VEN.PEDIDO "
                                        "WHERE SEQUENCIAL_PEDIDO = 1"))
                    .isNull());
    EXPECT_FALSE(log().contains(QStringLiteral("Supplier Pay - Cancelamento Ok")));
}

TEST_F(SupplierPay, CancellationInsideAnOpenUnitOfWorkCommitsNothing)
{
    criaNota(1, 10);
    cancela(1);
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    banco.StartTransaction();
    janela.CancelaFaturamentoSupplierPay(1);
    // A commit or rollback inside the step would have ended the transaction opened above. It is an
    // ASSERT because the Rollback that follows needs a transaction to undo.
    ASSERT_TRUE(banco.InTransaction());
    banco.Rollback();
    // Had the step committed on its own, cancelarfaturamento would still be here after the
    // rollback.
    EXPECT_EQ(etapa(1), QString());
}
