// A shipping list's trip imported into and cancelled at the fleet-monitoring service (the fake),
// through the routines the e-document manager calls and the program's own sender: the trip as
// the service reads it, the copies and the state kept on the list, and the peers that fail.
#include "ContractTables.h"

#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "freight/MonitoramentoViagem.h"
#include "freight/ViagemMonitoramentoSoap.h"
#include "freight/fleet_soap/WSIntegracaoRavex.h"
#include "support/FakeMonitoramentoFrota.h"
#include "support/Golden.h"

#include <QLocale>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

namespace {

using Registro = FakeMonitoramentoFrota::Registro;

// A list of two deliveries: a customer without delivery place (two notes, 1234.56 in all) and a
// place of another customer (a note without items); a cancelled note stays out.
class ViagemSoap : public ::testing::Test
{
protected:
    // The body relies on both members being ready: the rows go into the database, and the settings
    // need the address the fake has been given by then.
    ViagemSoap()
    {
        // A short time-out keeps the peers that answer too late from holding up the run. It is an
        // environment variable of the whole process, hence the destructor that removes it.
        qputenv("TARVO_HTTP_TIMEOUT", "0.5");
        // The notes add up to the totals checked later: 1000.5 and 234.06 make 1234.56 for order
        // 70, and 500 for order 71 brings the trip to 1734.56. Cancelled note 503 with its 999
        // would show at once in those sums. Order 71 has loading order 1 although it was entered
        // last. Change a value here and the golden copies change with it.
        for (const char* sql : {
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, CEP) VALUES (1, 'Frigorífico Exemplo', "
                 "'12345678000190', '78000000')",
                 "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (5, 'Cuiabá', 'MT', "
                 "'5103403')",
                 "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('78000000', 5)",
                 "INSERT INTO TARVO_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (3, 'Norte')",
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, FONE) VALUES (40, 'João Motorista', "
                 "'65999990000')",
                 "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, FONE, E_MAIL) VALUES (41, 'Ana', '6533330000', "
                 "'ana@rep.test')",
                 "INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (12, "
                 "'Ana Representações', 41)",
                 "INSERT INTO TARVO_PEC.PESAGEM (ID_PESAGEM, CODIGO_EMPRESA, PESO_BRUTO) VALUES (900, 1, 15400.5)",
                 "INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA, "
                 "PLACA_VEICULO, SEQUENCIAL_REGIAO_VENDA, ID_ENTIDADE_MOTORISTA, ID_PESAGEM, "
                 "POSSUI_ROMANEIO_TRANSBORDO, STATUS_MONITORAMENTO) VALUES (10, 1, 7, 'ABC1D23', 3, 40, 900, 0, 'P')",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CPF_CNPJ, ENDERECO, NUMERO, "
                 "BAIRRO, CIDADE, LATITUDE, LONGITUDE) VALUES (100, 'Mercado', 'Mercado Exemplo Ltda', "
                 "'98765432000110', 'Rua das Flores', '10', 'Centro', 'Cuiabá', -15.601411, -56.097892)",
                 "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CPF_CNPJ, LONGITUDE) VALUES "
                 "(101, 'Açougue', 'Açougue Dois Irmãos', '11222333000144', -56.13)",
                 "INSERT INTO TARVO_VEN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_LOCAL, ENDERECO, NUMERO, "
                 "BAIRRO, CIDADE, LATITUDE) VALUES (50, 'CD-02', 'Av. Brasil', '200', 'Porto', 'Várzea Grande', "
                 "-15.65)",
                 "INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                 "CODIGO_REPRESENTANTE, ORDEM_CARREGAMENTO, DATA_ENTREGA, SEQUENCIAL_ROMANEIO) VALUES (70, 1, 100, "
                 "12, 2, TO_DATE('06/05/2024 18:00', 'DD/MM/YYYY HH24:MI'), 10)",
                 "INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                 "SEQUENCIAL_LOCAL_ENTREGA, ORDEM_CARREGAMENTO, SEQUENCIAL_ROMANEIO) VALUES (71, 1, 101, 50, 1, 10)",
                 "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, "
                 "SITUACAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, PESO_BRUTO, PESO_LIQUIDO, VALOR_TOTAL, "
                 "OBSERVACOES_CORPO, DATA_SAIDA) VALUES (500, 1, 1234, 1, 'I', 70, 10, 262.75, 250.5, 1000.5, "
                 "'Entregar pela doca 2', TO_DATE('05/05/2024', 'DD/MM/YYYY'))",
                 "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, "
                 "SITUACAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, PESO_BRUTO, PESO_LIQUIDO, VALOR_TOTAL, "
                 "DATA_SAIDA) VALUES (501, 1, 1235, 1, 'I', 70, 10, 40, 38, 234.06, TO_DATE('05/05/2024', "
                 "'DD/MM/YYYY'))",
                 "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, "
                 "SITUACAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, PESO_BRUTO, PESO_LIQUIDO, VALOR_TOTAL, "
                 "DATA_SAIDA) VALUES (502, 1, 1236, 1, 'I', 71, 10, 100, 95, 500, TO_DATE('05/05/2024', "
                 "'DD/MM/YYYY'))",
                 "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, "
                 "SITUACAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, VALOR_TOTAL) VALUES (503, 1, 1237, 1, 'C', 70, "
                 "10, 999)",
                 "INSERT INTO TARVO_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', 'Quilograma')",
                 "INSERT INTO TARVO_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'Caixa')",
                 "INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                 "CODIGO_UNIDADE_MEDIDA) VALUES (1000, '1001', 'Picanha bovina resfriada', 'KG')",
                 "INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
                 "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA) VALUES (1, 500, "
                 "1000, 250.5, 250.5, 3.994, NULL)",
                 "INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, PESO, PESO_EMBALAGEM, "
                 "DATA_PRODUCAO, ID_ITEM_SAIDA_PRODUTO) VALUES (1, 1, 130, 1, TO_DATE('02/05/2024', 'DD/MM/YYYY'), 1)",
                 "INSERT INTO TARVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, PESO, PESO_EMBALAGEM, "
                 "DATA_PRODUCAO, ID_ITEM_SAIDA_PRODUTO) VALUES (2, 1, 130, 1, TO_DATE('01/05/2024', 'DD/MM/YYYY'), 1)",
                 "INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
                 "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA) VALUES (2, 501, "
                 "1000, 2, 38, 117.03, 'CX')",
             })
            db.exec(QString::fromUtf8(sql));
        // Address, user and password are bound from the fake itself, so the program calls the
        // running fake with credentials it knows. The code 07 is text and must keep its zero.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_MONITORAMENTO_VIAGEM, "
                    "LAYOUT_INTEGRACAO, WEB_SERVICE_URL, WEB_SERVICE_USUARIO, WEB_SERVICE_SENHA, "
                    "CODIGO_CANCELAMENTO, TIPO_MONITORAMENTO, TEMPERATURA_MINIMA, TEMPERATURA_MAXIMA) VALUES (1, 1, "
                    "'R', :URL, :USUARIO, :SENHA, '07', 'F', -18, 4)"),
                {{QStringLiteral("URL"), servico.url()},
                 {QStringLiteral("USUARIO"), servico.login},
                 {QStringLiteral("SENHA"), servico.senha}});
    }
    ~ViagemSoap() override { qunsetenv("TARVO_HTTP_TIMEOUT"); }

    struct Envio
    {
        QString enviado, recebido, mensagem;
        int id = 0;
    };
    // Hands back everything the routine reports, including the copies of both messages, for the
    // seeded list 10 of company 1.
    Envio envia()
    {
        Envio e;
        EnviarViagemMonitoramento(e.enviado, e.recebido, e.id, e.mensagem, true, 10, 1);
        return e;
    }
    // The protocol is the caller's to give; the default 17 matches the number the tests let the
    // service answer with. The cancelling routine returns no sent copy, so enviado stays empty.
    Envio cancela(const QString& protocolo = QStringLiteral("17"))
    {
        Envio e;
        CancelarViagemMonitoramento(protocolo, QStringLiteral("10"), QString(), e.mensagem, true, e.id,
                                    e.recebido, 1);
        return e;
    }

    // The list's monitoring columns, to compare before and after.
    QStringList lista() const
    {
        QStringList valores;
        // These names and their order must match colunas(): coluna() finds a position there and
        // reads it here, and tests use positions 0 to 7 directly.
        for (const char* coluna :
             {"STATUS_MONITORAMENTO", "PROTOCOLO_ENVIO_MONI", "DATA_ENVIO_MONITORAMENTO",
              "USUARIO_ENVIO_MONITORAMENTO", "XML_ENVIO_MONITORAMENTO", "XML_RETORNO_MONITORAMENTO",
              "DATA_CANCELAMENTO_MONI", "USUARIO_CANCELAMENTO_MONI"}) {
            const QVariant v = db.value(
                QStringLiteral("SELECT %1 FROM TARVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 10")
                    .arg(QLatin1String(coluna)));
            // NULL gets a visible mark, so a column that was cleared cannot be mistaken for one
            // holding an empty text.
            valores << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        return valores;
    }
    // Reads all eight columns and picks one by its position in colunas(). A name not in that list
    // gives position -1 and so an empty text, not an error.
    QString coluna(const char* nome) const { return lista().value(colunas().indexOf(QLatin1String(nome))); }
    // Same eight names, in the same order, as the loop in lista(); a column added to one must be
    // added to the other at the same place.
    static QStringList colunas()
    {
        return {"STATUS_MONITORAMENTO",        "PROTOCOLO_ENVIO_MONI",    "DATA_ENVIO_MONITORAMENTO",
                "USUARIO_ENVIO_MONITORAMENTO", "XML_ENVIO_MONITORAMENTO", "XML_RETORNO_MONITORAMENTO",
                "DATA_CANCELAMENTO_MONI",      "USUARIO_CANCELAMENTO_MONI"};
    }

    FakeMonitoramentoFrota servico;
    TestDb db;
};

TEST_F(ViagemSoap, AnAcceptedImportSendsTheListsTripAndKeepsBothCopiesWithTheProtocol)
{
    // The module's locale writes decimal commas: the trip must not.
    const QLocale antes;
    // The default locale belongs to the whole process and is read by every QLocale constructed
    // afterwards, so it is changed only around the call.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    servico.Responde(17, QStringLiteral("Viagem importada"));
    const Envio e = envia();
    // Constructed after the call, it takes the default then in force; the decimal comma found
    // below proves that the Brazilian locale really applied during the send.
    const QLocale depois;
    // Restored before the first check, because a failing ASSERT leaves the test at once and would
    // pass the changed locale on to later tests.
    QLocale::setDefault(antes);
    EXPECT_EQ(depois.decimalPoint(), QStringLiteral(","));

    EXPECT_EQ(e.id, 17);
    EXPECT_EQ(e.mensagem, QStringLiteral("17 - Viagem importada"));
    // Compared as std::string so that a difference is printed as readable text.
    EXPECT_EQ(e.enviado.toStdString(), QString::fromUtf8(GoldenXml("copia_importar_viagem.xml")).toStdString());
    EXPECT_EQ(e.recebido.toStdString(), QString::fromUtf8(GoldenXml("copia_retorno_importar_viagem.xml")).toStdString());
    // The copy kept for the user must not show the password, although the call itself carries it,
    // as the check on the received call shows.
    EXPECT_FALSE(e.enviado.contains(servico.senha));
    EXPECT_EQ(coluna("STATUS_MONITORAMENTO"), QStringLiteral("A"));
    EXPECT_EQ(coluna("PROTOCOLO_ENVIO_MONI"), QStringLiteral("17"));
    // The time and the user depend on the run, so only their presence is checked.
    EXPECT_NE(coluna("DATA_ENVIO_MONITORAMENTO"), QStringLiteral("<null>"));
    EXPECT_NE(coluna("USUARIO_ENVIO_MONITORAMENTO"), QStringLiteral("<null>"));
    EXPECT_EQ(coluna("XML_ENVIO_MONITORAMENTO"), e.enviado);
    EXPECT_EQ(coluna("XML_RETORNO_MONITORAMENTO"), e.recebido);

    // What went over the wire, as the service read it.
    const auto chamadas = servico.chamadas();
    // An ASSERT, since the next lines index the first call.
    ASSERT_EQ(chamadas.size(), 1u);
    const Registro& v = chamadas[0].viagem;
    EXPECT_EQ(chamadas[0].senha, servico.senha);
    EXPECT_EQ(v.campo("Identificador"), QStringLiteral("10"));
    // The origin is found from the company: its CEP 78000000 leads to city 5, and that city's
    // CODIGO_IBGE is 5103403.
    EXPECT_EQ(v.campo("CodigoOrigem"), QStringLiteral("5103403"));
    // 1000.5 + 234.06 + 500 = 1734.56, sent with one decimal as 1734.6, with a point despite the
    // locale and without the cancelled note.
    EXPECT_EQ(v.campo("Valor"), QStringLiteral("1734.6"));
    const QList<Registro> entregas = v.lista("Entregas");
    ASSERT_EQ(entregas.size(), 2);
    // The delivery with loading order 1 comes first, and it goes by the code of its delivery
    // place, not by the customer's CNPJ.
    EXPECT_EQ(entregas[0].campo("Codigo"), QStringLiteral("CD-02"));
    // value(0) returns a default record if the list is empty, so a missing note cannot index out
    // of range here.
    EXPECT_EQ(entregas[0].lista("NotasFiscais").value(0).lista("Itens").size(), 0);
    // Without a delivery place, the customer's CPF_CNPJ serves as the code.
    EXPECT_EQ(entregas[1].campo("Codigo"), QStringLiteral("98765432000110"));
    // Rounded from 1234.56, the sum of notes 1234 and 1235.
    EXPECT_EQ(entregas[1].campo("Valor"), QStringLiteral("1234.6"));
    EXPECT_EQ(entregas[1].lista("NotasFiscais").size(), 2);
}

TEST_F(ViagemSoap, ARejectedImportMarksTheListPendingAndACancellationNeedsAnAcceptance)
{
    // The list starts as accepted under protocol 9, so the refusal must visibly clear protocol,
    // date and user rather than find them empty.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'A', PROTOCOLO_ENVIO_MONI = '9', "
                           "DATA_ENVIO_MONITORAMENTO = SYSDATE, USUARIO_ENVIO_MONITORAMENTO = 'X'"));
    servico.Responde(0, QStringLiteral("Motorista sem cadastro"));
    const Envio e = envia();
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.mensagem, QStringLiteral("0 - Motorista sem cadastro"));
    // State P, the three acceptance columns cleared, but both copies of the refused exchange
    // stored; the two cancellation columns were never filled.
    QStringList esperado = {QStringLiteral("P"), "<null>", "<null>", "<null>", e.enviado, e.recebido, "<null>",
                            "<null>"};
    EXPECT_EQ(lista(), esperado);
    EXPECT_FALSE(e.enviado.isEmpty());
    EXPECT_TRUE(e.recebido.contains(QStringLiteral("<Mensagem>Motorista sem cadastro</Mensagem>")));

    // Refused: unchanged. Accepted: "C" with date and user, the copies left as they are.
    servico.Responde(0, QStringLiteral("Viagem em andamento"));
    // A refused cancellation hands its text to the caller but writes nothing, not even its own
    // reply, so the same expected list still holds.
    Envio c = cancela();
    EXPECT_EQ(c.id, 0);
    EXPECT_EQ(c.mensagem, QStringLiteral("0 - Viagem em andamento"));
    EXPECT_EQ(lista(), esperado);
    servico.Responde(17, QStringLiteral("Viagem cancelada"));
    c = cancela();
    EXPECT_EQ(c.mensagem, QStringLiteral("17 - Viagem cancelada"));
    EXPECT_TRUE(c.recebido.contains(QStringLiteral("<CancelarViagemResponse>")));
    const QStringList depois = lista();
    // Only the state changes among the first six columns: C replaces P, and the five after it are
    // those of the refused import. The last two, date and user of the cancellation, are checked
    // for presence below.
    EXPECT_EQ(depois.mid(0, 6), (QStringList{QStringLiteral("C")} + esperado.mid(1, 5)));
    EXPECT_NE(depois[6], QStringLiteral("<null>"));
    EXPECT_NE(depois[7], QStringLiteral("<null>"));
    const auto chamadas = servico.chamadas();
    // The import, the refused cancellation and the accepted one, in that order.
    ASSERT_EQ(chamadas.size(), 3u);
    EXPECT_EQ(chamadas[2].operacao, QStringLiteral("CancelarViagem"));
    // The list holds no protocol at this point, so the 17 can only be the one passed by the
    // caller.
    EXPECT_EQ(chamadas[2].parametros.campo("IdViagem"), QStringLiteral("17"));
    EXPECT_EQ(chamadas[2].parametros.campo("Identificador"), QStringLiteral("10"));
    // Arrives with its leading zero, so it travelled as text and not as a number.
    EXPECT_EQ(chamadas[2].parametros.campo("Anomalia"), QStringLiteral("07"));
}

TEST_F(ViagemSoap, AListWithoutItsHeaderSendsAnEmptyTrip)
{
    // Without a sales region the list's header data is not found. The trip is still sent, only
    // without contents, and the service's answer counts as usual.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ROMANEIO SET SEQUENCIAL_REGIAO_VENDA = NULL"));
    const Envio e = envia();
    // No answer was set, so 1 is the fake's standing reply.
    EXPECT_EQ(e.id, 1);
    const auto chamadas = servico.chamadas();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_TRUE(chamadas[0].viagem.lista("Entregas").isEmpty());
    EXPECT_TRUE(chamadas[0].viagem.campo("Identificador").isEmpty());
    // In an empty trip a number still goes out as 0, while the text fields above arrive empty.
    EXPECT_EQ(chamadas[0].viagem.campo("IdTransportadora"), QStringLiteral("0"));
}

TEST_F(ViagemSoap, ANoteWithMoreItemsThanTheServiceNumbersIsRefusedBeforeSending)
{
    // Adds one item to note 502, number 1236, which starts with none, so the items added here are
    // the only ones counted.
    auto item = [&](int id) {
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, "
                               "SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO) "
                               "VALUES (:ID, 502, 1000, 1, 1, 1)"),
                {{QStringLiteral("ID"), id}});
    };
    // Uses the ids 101 to 355, clear of the seeded items 1 and 2 and of the 999 added later.
    for (int i = 1; i <= freight::kMaximoItensNota; ++i)
        item(100 + i);
    // Exactly at the limit of 255 the note must still go through; the next item makes it 256.
    const Envio ate255 = envia();
    EXPECT_EQ(ate255.id, 1) << ate255.mensagem.toStdString();
    item(999);
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'P'"));
    // Taken after the first send and the return to P, so it includes the copies and protocol that
    // send stored; the refused attempt must leave those alone as well.
    const QStringList antes = lista();
    const Envio e = envia();
    EXPECT_EQ(e.id, -1);
    EXPECT_EQ(e.mensagem, QStringLiteral("Falha no envio do XML. Erro: A nota fiscal 1236 tem mais de 255 "
                                         "itens, o limite do serviço de monitoramento."));
    // The limit is found before there is anything to copy, so no sent text comes back, and the
    // fake has still seen only the first call.
    EXPECT_TRUE(e.enviado.isEmpty());
    EXPECT_EQ(lista(), antes);
    EXPECT_EQ(servico.chamadas().size(), 1u);
}

TEST_F(ViagemSoap, AFailedCallLeavesTheListAsItWasWithTheCause)
{
    const QStringList antes = lista();
    // What every failure must look like, whether of an import or a cancellation: code -1, the
    // fixed prefix, the cause in the text, no password in it, and the list unchanged since the
    // start of the test.
    auto confere = [&](const Envio& e, const QString& causa) {
        EXPECT_EQ(e.id, -1);
        EXPECT_TRUE(e.mensagem.startsWith(QStringLiteral("Falha no envio do XML. Erro: "))) << e.mensagem.toStdString();
        EXPECT_TRUE(e.mensagem.contains(causa)) << e.mensagem.toStdString();
        EXPECT_FALSE(e.mensagem.contains(servico.senha));
        EXPECT_EQ(lista(), antes);
    };
    // A fault from the service is a failed call and not a refusal: it gives -1 with the prefix,
    // where a refusal gives 0 and may write to the list.
    servico.Falha(QStringLiteral("Viagem duplicada"));
    confere(envia(), QStringLiteral("Viagem duplicada"));
    servico.Falha(QStringLiteral("Viagem inexistente"));
    confere(cancela(), QStringLiteral("Viagem inexistente"));

    // Stopped, answering past the time-out, answering plain text: never taken for a refusal.
    for (const FailingPeer& peer : FailingPeers(QByteArray("<x/>"))) {
        SCOPED_TRACE(peer.what);
        // Each peer is tried with both operations, since they share the message but write
        // different columns.
        for (const bool importa : {true, false}) {
            // Declared outside the callback so that the outcome can be checked once the peer is
            // done.
            Envio e;
            // The routines read their address from the settings, so the peer's address is written
            // there first. That column is not among those lista() compares, so the change does not
            // disturb the check.
            CallPeer(peer, [&](const QString& url) {
                db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET WEB_SERVICE_URL = :URL"),
                        {{QStringLiteral("URL"), url}});
                e = importa ? envia() : cancela();
                // Only satisfies the helper's callback type; the result that matters is in e.
                return tms::CallResult();
            });
            confere(e, QString::fromUtf8(peer.cause));
        }
    }
}

TEST_F(ViagemSoap, MissingUrlAndUserReportTheUrlOnly)
{
    // With two settings missing, the address is checked first and ends the routine, so the user is
    // not mentioned.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET WEB_SERVICE_URL = NULL, WEB_SERVICE_USUARIO = NULL"));
    for (const Envio& e : {envia(), cancela()}) {
        EXPECT_EQ(e.id, -1);
        EXPECT_EQ(e.mensagem, QStringLiteral("URL do webservice não está parametrizado!"));
    }
    EXPECT_TRUE(servico.chamadas().empty());
}

TEST(ViagemSoapTexto, SumsGoWithOneDecimalAndTheCopyWritesEveryKindOfMember)
{
    // The client is used only to create objects of the service's types. No call is made, so
    // nothing has to listen at that address.
    const auto ws = freight::CriaClienteSoapMonitoramento(false, QStringLiteral("http://127.0.0.1:1/"));
    ASSERT_TRUE(ws);
    tms::Object item = ws->Create(QStringLiteral("Item"));
    // One member of each kind: a whole number, an empty text, a decimal and a date with time.
    // FromString may yield no value; the star is fine for this well-formed literal.
    item.Set(QStringLiteral("Sequencia"), 255)
        .Set(QStringLiteral("Codigo"), QString())
        .Set(QStringLiteral("Quantidade"), *tms::Decimal::FromString(QStringLiteral("1234.56")))
        .Set(QStringLiteral("ValidoAte"), QDateTime(QDate(2024, 5, 30), QTime(7, 5, 9), Qt::UTC));
    tms::Object nota = ws->Create(QStringLiteral("NotaFiscal"));
    // The item is nested as a list member, and most members of the note are left unset on purpose.
    nota.Set(QStringLiteral("OrdemEspecial"), true).Set(QStringLiteral("Itens"), tms::List{item});
    QString xml;
    QXmlStreamWriter w(&xml);
    freight::GravaObjetoXml(w, nota);
    // Members that were never set are still written, as empty elements and in the type's own
    // order.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<NotaFiscal><Sequencia/><Numero/>"))) << xml.toStdString();
    // The list becomes one element named after the member, with a child named after the item's
    // type. An empty text looks the same as an unset member.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Itens><Item><Sequencia>255</Sequencia><Codigo/>"))) << xml.toStdString();
    // The quantity keeps both decimals; the rounding to one decimal seen in the trip's sums is not
    // done by this writer.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Quantidade>1234.56</Quantidade>")));
    // The date is written with a space instead of a T, zeros filled in and no zone; FabricadoEm
    // was not set and stays empty.
    EXPECT_TRUE(xml.contains(QStringLiteral("<ValidoAte>2024-05-30 07:05:09</ValidoAte><FabricadoEm/>")));
    // Capitalised, unlike the true of XML Schema, so the copy is not the literal text of a SOAP
    // message.
    EXPECT_TRUE(xml.contains(QStringLiteral("<OrdemEspecial>True</OrdemEspecial>")));
}

// The demo branch's shipping list imported and then cancelled at the fake service.
TEST(ViagemSoapDemo, ADemoListIsImportedAndCancelledWithBothCopiesStored)
{
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    FakeMonitoramentoFrota servico;
    // An UPDATE, so it relies on the demo having a settings row for company 2; without one the
    // routine would not reach the fake.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = "
                           "'R', WEB_SERVICE_URL = :URL, WEB_SERVICE_USUARIO = :USUARIO, WEB_SERVICE_SENHA = :SENHA, "
                           "CODIGO_CANCELAMENTO = '07' WHERE CODIGO_EMPRESA = 2"),
            {{QStringLiteral("URL"), servico.url()},
             {QStringLiteral("USUARIO"), servico.login},
             {QStringLiteral("SENHA"), servico.senha}});
    // Set once and never changed, so the cancellation further down gets the same 4512.
    servico.Responde(4512, QStringLiteral("Viagem importada"));
    QString enviado, recebido, mensagem;
    int id = 0;
    EnviarViagemMonitoramento(enviado, recebido, id, mensagem, true, 7301, 2);
    EXPECT_EQ(mensagem, QStringLiteral("4512 - Viagem importada"));
    // The argument is any SQL expression over the list's row, which lets the next check join two
    // columns. NULL comes back as an empty text here, without the mark the fixture uses.
    auto romaneio = [&](const char* colunas) {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7301")
                            .arg(QLatin1String(colunas)))
            .toString();
    };
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO || '/' || PROTOCOLO_ENVIO_MONI"), QStringLiteral("A/4512"));
    EXPECT_EQ(romaneio("XML_ENVIO_MONITORAMENTO"), enviado);
    EXPECT_EQ(romaneio("XML_RETORNO_MONITORAMENTO"), recebido);
    const auto chamadas = servico.chamadas();
    ASSERT_EQ(chamadas.size(), 1u);
    const Registro& viagem = chamadas[0].viagem;
    EXPECT_EQ(viagem.campo("Identificador"), QStringLiteral("7301"));
    EXPECT_EQ(viagem.campo("Motorista"), QStringLiteral("Pedro Almeida Rocha"));
    // A whole sum keeps its one decimal as well, 8610.0 and not 8610.
    EXPECT_EQ(viagem.campo("Valor"), QStringLiteral("8610.0"));
    ASSERT_EQ(viagem.lista("Entregas").size(), 2);
    for (const Registro& entrega : viagem.lista("Entregas"))
        EXPECT_EQ(entrega.lista("NotasFiscais").value(0).lista("Itens").size(), 1);

    // Overwrites mensagem, id and recebido but not enviado, which can therefore still be compared
    // with the stored copy below.
    CancelarViagemMonitoramento(QStringLiteral("4512"), QStringLiteral("7301"), QString(), mensagem, true, id,
                                recebido, 2);
    EXPECT_EQ(id, 4512);
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO"), QStringLiteral("C"));
    // The cancellation must leave the import's sent copy in place.
    EXPECT_EQ(romaneio("XML_ENVIO_MONITORAMENTO"), enviado);
    EXPECT_FALSE(romaneio("USUARIO_CANCELAMENTO_MONI").isEmpty());
}

} // namespace
