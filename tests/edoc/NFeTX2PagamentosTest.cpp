// The payment parts of the NF-e text on the demo database: the note's one payment by its code,
// species and purpose, the intermediary's line and part by the technical note, and the environment
// the parts are read for, from the label or the document server's status (dead, slow and garbage
// servers falling back to production, logged in red).
#include "ConfereNFeTX2.h"
#include "FakeManagerEDoc.h"
#include "ScriptedDialogs.h"
#include "DemoNFe.h"
#include "platform/ui/Printers.h"
#include "edoc/NFeTX2.h"
#include "edoc/TManagerEDoc.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

// All four are asked for in every case, so a description or an integration line that should not be
// there fails as much as a missing one.
const std::initializer_list<const char*> kCamposPagamento{"TPAG_YA02", "XPAG_YA02A", "VPAG_YA03", "TPINTEGRA_YA04a"};

} // namespace

TEST(NFeTX2Pagamentos, TheNotesPaymentFollowsItsCodeItsSpeciesAndItsPurpose)
{
    // Changes the type of the species behind note 7004's payment; the cases fill in the two
    // letters.
    const QString especie = QStringLiteral("UPDATE TARVO_FIN.ESPECIE_COBRANCA SET TIPO = '%1' WHERE ID_ESPECIE_COBRANCA = 3001");
    // Has no WHERE clause and clears the codes of all entry notes. One case turns it into a second
    // statement by replacing the table's name, which clears the categories too.
    const QString semCodigo =
        QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET FORMA_PGTO_SEFAZ = NULL, DESC_MEIO_PAGAMENTO_SEFAZ = NULL");
    // An entry note takes its own code, else its category's, else 99 with the description Outros.
    // For the outgoing note the species decides: AV gives 01, CH 02, CA 05, and DP, which has no
    // code of its own here, 99. A note with purpose 2 goes as 90 with 0.00 whatever its species.
    const struct
    {
        const char* nome;
        double nota;
        std::vector<QString> prepara;
        QStringList esperado;
    } casos[] = {
        {"an entry note with its code", 1001, {}, {"TPAG_YA02=16", "VPAG_YA03=71189.80"}},
        {"an entry note without code, its own or its category's, pays other (99), described",
         1001,
         {semCodigo, QString(semCodigo).replace(QStringLiteral("NOTA_ENTRADA SET"), QStringLiteral("CATEGORIA_NOTA_ENTRADA SET"))},
         {"TPAG_YA02=99", "XPAG_YA02A=Outros", "VPAG_YA03=71189.80"}},
        {"its category's code and description",
         1001,
         {semCodigo, QString::fromUtf8("UPDATE TARVO_MAT.CATEGORIA_NOTA_ENTRADA SET FORMA_PGTO_SEFAZ = '99', "
                                       "DESC_MEIO_PAGAMENTO_SEFAZ = 'Acerto de gado'")},
         {"TPAG_YA02=99", "XPAG_YA02A=Acerto de gado", "VPAG_YA03=71189.80"}},
        {"an outgoing note by bank slip", 7004, {}, {"TPAG_YA02=15", "VPAG_YA03=2460.00"}},
        {"in cash", 7004, {especie.arg(QStringLiteral("AV"))}, {"TPAG_YA02=01", "VPAG_YA03=2460.00"}},
        {"by cheque", 7004, {especie.arg(QStringLiteral("CH"))}, {"TPAG_YA02=02", "VPAG_YA03=2460.00"}},
        {"on the store's account", 7004, {especie.arg(QStringLiteral("CA"))}, {"TPAG_YA02=05", "VPAG_YA03=2460.00"}},
        {"another species", 7004, {especie.arg(QStringLiteral("DP"))},
         {"TPAG_YA02=99", "XPAG_YA02A=Outros", "VPAG_YA03=2460.00"}},
        {"a complementary note pays nothing",
         7004,
         {QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET FINALIDADE_EMISSAO = 2 WHERE SEQUENCIAL_NOTA_SAIDA = 7004")},
         {"TPAG_YA02=90", "VPAG_YA03=0.00"}},
        {"a note of a marketplace's sale goes integrated",
         7004,
         {QStringLiteral("UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET UTILIZA_INTERMEDIADOR = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701")},
         {"TPAG_YA02=15", "VPAG_YA03=2460.00", "TPINTEGRA_YA04a=1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an untouched demo, because the statements above would otherwise
        // add up.
        const auto db = demoNFe();
        for (const QString& sql : c.prepara)
            db->exec(sql);
        // The header as written so far: its intermediary indicator.
        const bool intermediario = QString::fromUtf8(c.nome).contains(QLatin1String("marketplace"));
        // The generator appends to a text already begun, so the test supplies the header lines it
        // may look at.
        QStringList texto{QStringLiteral("INCLUIR"),
                          QStringLiteral("indIntermed_b25c=") + (intermediario ? QStringLiteral("1") : QStringLiteral("0"))};
        // The environment is given as a label and the options stay empty, so no document server is
        // needed.
        edoc::gerarPagamentosTX2NFe(texto, c.nota, QStringLiteral("Produção"), {});
        EXPECT_EQ(tx2::Linhas(texto, kCamposPagamento), c.esperado);
        // One payment part in all cases, even for the complementary note that pays nothing.
        EXPECT_EQ(texto.count(QStringLiteral("INCLUIRPARTE=YA")), 1);
    }
}

TEST(NFeTX2Pagamentos, TheIntermediaryGoesOnlyOnceItsTechnicalNoteIsInForce)
{
    // A row for company 2 and model 55 with no environment named; only its date differs between
    // the cases.
    const QString vigencia = QStringLiteral(
        "INSERT INTO TARVO_PDV.VIGENCIA_NOTA_TECNICA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, VERSAO, AMBIENTE, "
        "DATA_VIGENCIA) VALUES ('2020.006', 2, '55', 1.00, NULL, TO_DATE('%1', 'DD/MM/YYYY'))");
    // The date has to be later than 01/01/2021 and already reached: the first bad case fails the
    // one condition, the second the other. With no row added the technical note counts as in
    // force.
    const struct
    {
        const char* nome;
        QString prepara;
        bool emVigor;
    } casos[] = {
        {"in force", QString(), true},
        {"a date not after 01/01/2021 never counts", vigencia.arg(QStringLiteral("01/01/2021")), false},
        {"a date still to come", vigencia.arg(QStringLiteral("01/01/2099")), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto db = demoNFe();
        // The category has everything the intermediary's part needs in all three cases, so only
        // the date can keep it out.
        db->exec(QStringLiteral("UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET CNPJ_INTERMEDIADOR = '44667788000160', "
                                "IDENTIFICACAO_PERFIL = 'loja-vale-verde', UTILIZA_INTERMEDIADOR = 1 "
                                "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"));
        if (!c.prepara.isEmpty())
            db->exec(c.prepara);
        // The indicator is already in the header here, so that its removal can be seen.
        QStringList texto{QStringLiteral("INCLUIR"), QStringLiteral("indIntermed_B25C=1"), QStringLiteral("nNF_B08=4")};
        edoc::gerarPagamentosTX2NFe(texto, 7004, QStringLiteral("Produção"), {});
        const QStringList intermediario{QStringLiteral("INCLUIRPARTE=YB"), QStringLiteral("CNPJ_YB02=44667788000160"),
                                        QStringLiteral("idCadIntTran_YB03=loja-vale-verde"),
                                        QStringLiteral("SALVARPARTE=YB")};
        // Out of force, the generator also takes back a line written before it was called; in
        // force, it leaves the line alone.
        EXPECT_EQ(texto.contains(QStringLiteral("indIntermed_B25C=1")), c.emVigor);
        EXPECT_EQ(texto.contains(QStringLiteral("INCLUIRPARTE=YB")), c.emVigor);
        if (c.emVigor) {
            // The intermediary's part closes the text, after the payment's.
            EXPECT_EQ(texto.mid(texto.size() - 4), intermediario);
        }
        // The integration line goes by the same date, although the category uses an intermediary
        // throughout.
        EXPECT_EQ(tx2::Linhas(texto, {"TPINTEGRA_YA04a"}).size(), c.emVigor ? 1 : 0);
    }
}

TEST(NFeTX2Pagamentos, TheEnvironmentComesFromTheLabelElseFromTheServersStatus)
{
    const auto db = demoNFe();
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    // The port has to be stored before setarParametrosEDoc, which takes the company's parameters
    // over into the manager.
    db->exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 2"),
             {{QStringLiteral("P"), servidor.port()}});
    // Read when the manager is created, so it is set just before and removed right after, and does
    // not touch other tests.
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    TManagerEDoc manager;
    qunsetenv("TARVO_HTTP_TIMEOUT");
    ASSERT_TRUE(manager.setarParametrosEDoc(2, QVariant()));
    QStringList log;
    edoc::OpcoesTX2NFe opcoes;
    // The options keep only a pointer to the manager, and the log function a reference to the
    // list, so both must outlive the calls below.
    opcoes.manager = &manager;
    opcoes.log = [&log](const QString& linha, const QColor& cor) {
        log << (cor == Qt::red ? QStringLiteral("[red] ") : QString()) + linha;
    };

    opcoes.rotuloAmbiente = QString::fromUtf8("Homologação");
    EXPECT_EQ(edoc::ambientePagamentosNFe(opcoes), QString::fromUtf8("Homologação"));
    // A label settles the question without a request.
    EXPECT_TRUE(servidor.pedidos().empty());

    opcoes.rotuloAmbiente.clear();
    servidor.defineResposta(QStringLiteral("nfce/status"),
                            QString::fromUtf8("[Status]\r\nAMBIENTE=Homologação|\r\nMODOATUAL=NORMAL\r\n"
                                              "SCAN=Indisponível\r\nNORMAL=Serviço em operação\r\n[Estatística]"));
    // The environment comes from a longer reply, without the bar that follows it there.
    EXPECT_EQ(edoc::ambientePagamentosNFe(opcoes), QString::fromUtf8("Homologação"));
    ASSERT_EQ(servidor.pedidos().size(), 1u);
    EXPECT_EQ(servidor.pedidos().back().caminho, QStringLiteral("nfce/status"));
    servidor.defineResposta(QStringLiteral("nfce/status"), QStringLiteral("AMBIENTE=;MODOATUAL=NORMAL"));
    // A status whose environment is empty gives production as well, but it is no failure: nothing
    // is logged.
    EXPECT_EQ(edoc::ambientePagamentosNFe(opcoes), QStringLiteral("P"));
    EXPECT_TRUE(log.isEmpty());

    FakeHttpServer::Reply demorada;
    demorada.delayMs = 2000;
    // The closed port comes last because it changes the stored parameters and nothing sets them
    // back. The delay of 2 seconds is well past the 0.6 the manager waits.
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        const char* falha;
    } falhas[] = {
        {"a reply that is no status",
         [&] { servidor.defineResposta(QStringLiteral("nfce/status"), QString::fromUtf8("<html>Manager em manutenção</html>")); },
         "a resposta não traz o ambiente"},
        {"the server's exception",
         [&] { servidor.excecao(QStringLiteral("nfce/status"), QStringLiteral("EspdManNFCeException"), QStringLiteral("Sem certificado")); },
         "Sem certificado"},
        {"a reply past the time-out", [&] { servidor.falhaProxima(demorada); }, "timed out"},
        {"a closed port",
         [&] {
             db->exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 2"),
                      {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
             // The manager goes on with the old port until the parameters are set again. A failed
             // assertion leaves only this lambda, not the test.
             ASSERT_TRUE(manager.setarParametrosEDoc(2, QVariant()));
         },
         "Connection refused"},
    };
    for (const auto& f : falhas) {
        SCOPED_TRACE(f.nome);
        f.prepara();
        // Emptied after the preparation, so the single line expected below comes from this call
        // alone.
        log.clear();
        EXPECT_EQ(edoc::ambientePagamentosNFe(opcoes), QStringLiteral("P"));
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.first().startsWith(QString::fromUtf8("[red] Não foi possível consultar o ambiente no Manager eDoc (")))
            << log.first().toStdString();
        // The cause is part of the line, so someone reading the log can tell a wrong reply from a
        // server that is down.
        EXPECT_TRUE(log.first().contains(QString::fromUtf8(f.falha))) << log.first().toStdString();
        EXPECT_FALSE(log.first().contains(QStringLiteral("demo"))); // the server's password
    }
}

TEST(NFeTX2Pagamentos, StatusRepliesGiveTheirEnvironment)
{
    // The environment is the text between AMBIENTE= and MODOATUAL, and both have to be there: the
    // last two replies each lack one and give nothing. In the second the leading x is skipped, the
    // bar becomes a blank and the semicolon goes, so " Homo|logação; " ends as "Homo logação".
    const struct
    {
        QString resposta;
        QString ambiente;
    } casos[] = {
        {QString::fromUtf8("AMBIENTE=Produção\r\nMODOATUAL=NORMAL"), QString::fromUtf8("Produção")},
        {QString::fromUtf8("x AMBIENTE= Homo|logação; MODOATUAL=SCAN"), QString::fromUtf8("Homo logação")},
        {QStringLiteral("MODOATUAL=NORMAL"), QString()},
        {QStringLiteral("AMBIENTE=Produção sem modo"), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        // The parser is called directly, without server or database, so an empty result here is
        // what it gives before any fallback to production.
        EXPECT_EQ(ValidarStatusNFeParametros(c.resposta).Ambiente, c.ambiente);
    }
}
