// Send and resolve replies read under each emission mode, their log lines, the authority's
// paralysis and the emission form stored with a note.
#include "edoc/RetornoContingencia.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "FakeManagerEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>

namespace {

// The NF-e path puts this text in front of the inner failure's own message, so the tests check it
// with startsWith and then look for the cause in what follows. The NFC-e twin has its own wording,
// which its test spells out in full.
const QString kWrapper = QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! \r");
// Appended to the authority's reason, not put in its place: the expected text for code 468 is the
// reason followed directly by this constant. The comparison is for equality, so the leading
// carriage return and the exact spelling are part of what is checked.
const QString kAguarde = QStringLiteral("\rPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional e "
                                        "Realize a Trasmissão da NFe Novamente.");

// A 44-digit NF-e key with that emission form at position 35.
QString chave(char forma = '1', const char* modelo = "55")
{
    // The parts add up as 20 + 2 + 12 = 34 digits, then the emission form as the 35th, then 9 more
    // for 44. The last digit stays the same whatever form or model is passed, so these keys are
    // not built with a computed check digit. Changing the length of a part moves the form away
    // from position 35, and the cases that depend on it stop meaning what they say.
    return QStringLiteral("50240312345678000195") + QLatin1String(modelo) + QStringLiteral("001000000123") +
           QLatin1Char(forma) + QStringLiteral("000001234");
}

// A reply line of twelve fields.
QString linha(const QString& k, const char* codigo, const char* motivo, const char* situacao)
{
    // The order is protocol, key, code, reason, situation, then N, three empty fields, the number
    // 123, the series 1 and a last empty field, which the closing bar creates. Dropping that bar
    // would leave eleven fields. Only the reason goes through fromUtf8, because it is the one
    // argument that carries accents.
    return QStringLiteral("135240000000001|") + k + QLatin1Char('|') + QLatin1String(codigo) + QLatin1Char('|') +
           QString::fromUtf8(motivo) + QLatin1Char('|') + QLatin1String(situacao) + QStringLiteral("|N||||123|1|");
}

// Turns an expected failure into a string that can be compared. When the action ends normally a
// placeholder comes back, so a missing error shows up as a readable mismatch. Only
// platform::Exception is caught; any other type escapes and fails the test by itself.
QString mensagemDe(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QStringLiteral("(nenhum erro)");
}

class RetornoContingencia : public ::testing::Test
{
protected:
    // The members already exist when this body runs, so the fake server has its port and the
    // window has its Manager. The rows added here take effect for the Manager once a test calls
    // setarParametrosEDoc.
    RetornoContingencia()
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                               "VALUES (1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande')"));
        // The port is bound from the running fake instead of being written as a constant. The
        // password is a recognisable word so that a later test can search error messages for it.
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                               "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (1, '127.0.0.1', :P, 'G1', 'edoc', "
                               "'segredo', '|')"),
                {{QStringLiteral("P"), servidor.port()}});
        // Set by hand so that tests which only parse a line need neither setarParametrosEDoc nor a
        // request to the server.
        janela.Manager->delimitador = QStringLiteral("|");
    }

    // Declaration order matters: the window is declared last, so it is built after the database,
    // the dialogs and the server, and destroyed before them.
    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

} // namespace

// Each case pairs an emission mode with a reply, and the same reply can end differently by mode.
// REGISTRADA with 999 becomes P under FS-DA but stays REGISTRADA under Normal; ENVIADA with 124 is
// accepted under EPEC and not under DPEC, which wants RECEBIDA. The manifest case also has its
// code rewritten, from 100 to 999.
TEST_F(RetornoContingencia, RepliesAreReadUnderTheirMode)
{
    const struct
    {
        const char* nome;
        QString modo;
        QString resposta;
        QString codigo;
        // Holds either a one-letter situation or the server's own word. REJEITADA arrives as D,
        // while a REGISTRADA or ENVIADA that the mode does not accept is expected back unchanged.
        QString situacao;
        QString descricao;
        // Filled only when the reply counts as an acceptance in contingency; an empty string is
        // expected otherwise. That includes the 468 case, which ends in P without being an
        // acceptance.
        QString forma;
    } casos[] = {
        {"FS-DA registered with 999 is accepted", QStringLiteral("FS-DA"),
         linha(chave('5'), "999", "Lote registrado", "REGISTRADA"), QStringLiteral("999"), QStringLiteral("P"),
         QStringLiteral("NFe emitida em Contingência FS-DA"), QStringLiteral("FS-DA")},
        {"the same reply in normal mode is read as it stands", QStringLiteral("Normal"),
         linha(chave('5'), "999", "Lote registrado", "REGISTRADA"), QStringLiteral("999"),
         QStringLiteral("REGISTRADA"), QStringLiteral("Lote registrado"), QString()},
        {"FS-DA registered without 999 is no acceptance", QStringLiteral("FS-DA"),
         linha(chave('5'), "103", "Lote recebido", "REGISTRADA"), QStringLiteral("103"),
         QStringLiteral("REGISTRADA"), QStringLiteral("Lote recebido"), QString()},
        {"EPEC sent is accepted under EPEC", QStringLiteral("EPEC"),
         linha(chave('4'), "124", "EPEC autorizado", "ENVIADA"), QStringLiteral("124"), QStringLiteral("P"),
         QStringLiteral("NFe emitida em Contingência EPEC"), QStringLiteral("EPEC")},
        {"EPEC sent is not accepted under DPEC", QStringLiteral("DPEC"),
         linha(chave('4'), "124", "EPEC autorizado", "ENVIADA"), QStringLiteral("124"), QStringLiteral("ENVIADA"),
         QStringLiteral("EPEC autorizado"), QString()},
        {"DPEC received is accepted under DPEC", QStringLiteral("DPEC"),
         linha(chave('4'), "124", "DPEC recebido", "RECEBIDA"), QStringLiteral("124"), QStringLiteral("P"),
         QStringLiteral("NFe emitida em Contingência DPEC"), QStringLiteral("DPEC")},
        {"an EPEC rejection 468 gets the waiting hint", QStringLiteral("Normal"),
         linha(chave('4'), "468", "Rejeição: NF-e com indicativo de EPEC", "REJEITADA"), QStringLiteral("468"),
         QStringLiteral("P"), QStringLiteral("Rejeição: NF-e com indicativo de EPEC") + kAguarde, QString()},
        {"468 on a note not in EPEC gets no hint", QStringLiteral("Normal"),
         linha(chave('1'), "468", "Rejeição", "REJEITADA"), QStringLiteral("468"), QStringLiteral("D"),
         QStringLiteral("Rejeição"), QString()},
        {"a manifest registered in contingency", QStringLiteral("CONTINGENCIA"),
         linha(chave('2', "58"), "100", "Recebido", "REGISTRADA"), QStringLiteral("999"), QStringLiteral("P"),
         QStringLiteral("MDFe emitido em Contingência"), QStringLiteral("CONTINGENCIA")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TRetornoManager r;
        // A marker value: if the reading replaced the whole record instead of copying chosen
        // fields, this text would be lost.
        r.protocoloCancelamento = QStringLiteral("mantido");
        // Section 1, counted from zero, is the key in the reply line. The false argument makes the
        // method parse the line it is given; true would make it ask the server, as the next test
        // does. For the 468 cases the key decides the result: form 4 gives P and the waiting hint,
        // form 1 gives D and the bare reason.
        janela.tratarRetornoContingencia(77, c.resposta.section(QLatin1Char('|'), 1, 1), r, false, c.modo, c.resposta);
        EXPECT_EQ(r.id_documento, 77);
        EXPECT_EQ(r.codigoRetorno, c.codigo);
        EXPECT_EQ(r.situacao, c.situacao);
        EXPECT_EQ(r.descricaoRetorno, c.descricao);
        EXPECT_EQ(r.descricaoFormaEmissao, c.forma);
        EXPECT_EQ(r.numero_documento, QStringLiteral("123"));
        EXPECT_EQ(r.protocolo, QStringLiteral("135240000000001"));
        // Fields the reading does not copy keep the caller's values.
        EXPECT_EQ(r.protocoloCancelamento, QStringLiteral("mantido"));
    }

    TRetornoManager aceito;
    janela.tratarRetornoContingencia(1, chave('5'), aceito, false, QStringLiteral("FS-DA"),
                                     linha(chave('5'), "999", "Lote registrado", "REGISTRADA"));
    EXPECT_EQ(aceito.descricaoSituacao, QStringLiteral("Processamento"));

    // An unreadable line: the wrapper with the reading's own failure, the record untouched.
    TRetornoManager antes;
    // Both fields start with values that the call would overwrite on success, so a record filled
    // halfway before the failure would be noticed.
    antes.situacao = QStringLiteral("R");
    antes.id_documento = 5;
    // The text contains REGISTRADA and 999, the two marks of an FS-DA acceptance, but no
    // delimiter, so it is a single field. The line has to fail on its field count even though the
    // words alone would fit.
    const QString erro = mensagemDe([&] {
        janela.tratarRetornoContingencia(9, QString(), antes, false, QStringLiteral("FS-DA"),
                                         QStringLiteral("REGISTRADA 999 sem campos"));
    });
    EXPECT_TRUE(erro.startsWith(kWrapper + QStringLiteral("Atenção!"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("não tem os 12 campos"))) << erro.toStdString();
    EXPECT_EQ(antes.situacao, QStringLiteral("R"));
    EXPECT_EQ(antes.id_documento, 5);
}

TEST_F(RetornoContingencia, TheReReadAsksTheServerByKeyAndFailuresLeaveTheRecord)
{
    // Loads host, port and credentials of company 1 into the Manager. It has to come before the
    // first request, because the constructor of the fixture only wrote the row.
    ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
    const QString k = chave('5');
    // The protocol ends in 777, unlike the one that linha() builds, so finding it in the record
    // shows that the values came from the server's document.
    servidor.defineDocumento(k, {{QStringLiteral("nprotenvio"), QStringLiteral("135240000000777")},
                                 {QStringLiteral("cstat"), QStringLiteral("999")},
                                 {QStringLiteral("motivo"), QStringLiteral("Registrada em contingência")},
                                 {QStringLiteral("situacao"), QStringLiteral("REGISTRADA")},
                                 {QStringLiteral("numero"), QStringLiteral("123")},
                                 {QStringLiteral("serie"), QStringLiteral("1")}});
    TRetornoManager r;
    // The reply passed here has two fields and could not be parsed as a line of twelve. With the
    // true argument the record is read from the server by key instead.
    janela.tratarRetornoContingencia(8, k, r, true, QStringLiteral("FS-DA"), QStringLiteral("REGISTRADA|999"));
    // A fatal check, because back() on an empty list is undefined behaviour.
    ASSERT_FALSE(servidor.pedidos().empty());
    const auto pedido = servidor.pedidos().back();
    EXPECT_EQ(pedido.caminho, QStringLiteral("nfe/consulta"));
    EXPECT_EQ(pedido.valor(QStringLiteral("Filtro")), QStringLiteral("chave=") + k);
    EXPECT_EQ(r.protocolo, QStringLiteral("135240000000777"));
    EXPECT_EQ(r.chaveAcesso, k);
    EXPECT_EQ(r.situacao, QStringLiteral("P"));
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("NFe emitida em Contingência FS-DA"));

    // The variable is set only around the creation of the new Manager, so managers created later
    // do not inherit the short limit. The new object replaces the one that setarParametrosEDoc had
    // prepared, which is why the loop below calls that method again before each request.
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    janela.Manager = std::make_unique<TManagerEDoc>(); // reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 2000;
    const struct
    {
        const char* nome;
        // Runs at the start of its case and arranges the failure, either by changing the stored
        // port or by queuing a bad reply. The cases depend on their order: the first points the
        // row at a closed port, the second puts the fake's port back, and the third relies on that
        // port still being there.
        std::function<void()> prepara;
        const char* falha;
    } casos[] = {
        {"closed port",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
         },
         "Connection refused"},
        {"bytes that are not HTTP",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), servidor.port()}});
             servidor.falhaProxima(lixo);
         },
         "Falha de comunicação"},
        // Last: the one-connection fake is still waiting out this reply afterwards.
        {"reply past the time-out", [&] { servidor.falhaProxima(demorada); }, "timed out"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        // Comes after prepara, so that a port just changed in the table reaches the Manager before
        // the request is made.
        ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
        TRetornoManager antes;
        antes.situacao = QStringLiteral("R");
        antes.protocolo = QStringLiteral("anterior");
        const QString erro = mensagemDe([&] {
            janela.tratarRetornoContingencia(8, k, antes, true, QStringLiteral("FS-DA"),
                                             QStringLiteral("REGISTRADA|999"));
        });
        EXPECT_TRUE(erro.startsWith(kWrapper)) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.falha))) << erro.toStdString();
        // The fixture's password must not leak into a message that the user will see, whichever
        // way the connection fails.
        EXPECT_FALSE(erro.contains(QStringLiteral("segredo")));
        EXPECT_EQ(antes.situacao, QStringLiteral("R"));
        EXPECT_EQ(antes.protocolo, QStringLiteral("anterior"));
    }
}

// This variant leaves the parsing to a callback and then adjusts the result by mode. Code and
// situation can come from the reply text: "dpec 124 recebido" turns the parser's 100 and D into
// 124 and P, in lower case too. Under FSDA the text plays no part; D becomes P, while REGISTRADA
// is kept.
TEST_F(RetornoContingencia, TheNfceTwinRewritesWhatItsParserRead)
{
    const struct
    {
        const char* nome;
        QString modo;
        QString resposta;
        // Decides only the wording in these cases: true gives "NFCe emitida", false gives "NFe
        // emitida".
        bool nfce;
        const char* lida; // the situation the parser read
        QString codigo;
        QString situacao;
        QString descricao;
    } casos[] = {
        {"FS-DA registered with 999", QStringLiteral("FS-DA"), QStringLiteral("REGISTRADA 999"), true, "D",
         QStringLiteral("999"), QStringLiteral("P"), QStringLiteral("NFCe emitida em Contingência FS-DA")},
        {"DPEC received, NF-e wording", QStringLiteral("DPEC"), QStringLiteral("dpec 124 recebido"), false, "D",
         QStringLiteral("124"), QStringLiteral("P"), QStringLiteral("NFe emitida em Contingência DPEC")},
        {"offline registered goes back to typing", QStringLiteral("OFFLINE"), QStringLiteral("REGISTRADA"), true, "REGISTRADA",
         QStringLiteral("100"), QStringLiteral("R"), QStringLiteral("NFCe emitida em Contingência OFFLINE")},
        {"FSDA always, a registered situation kept", QStringLiteral("FSDA"), QStringLiteral("qualquer"), true, "REGISTRADA",
         QStringLiteral("100"), QStringLiteral("REGISTRADA"), QStringLiteral("NFCe emitida em Contingência FSDA")},
        {"FSDA always, another situation in processing", QStringLiteral("FSDA"), QStringLiteral("qualquer"), true, "D",
         QStringLiteral("100"), QStringLiteral("P"), QStringLiteral("NFCe emitida em Contingência FSDA")},
        {"normal mode untouched", QStringLiteral("Normal"), QStringLiteral("REGISTRADA 999"), true, "REGISTRADA",
         QStringLiteral("100"), QStringLiteral("REGISTRADA"), QStringLiteral("lido")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TRetornoManager r;
        janela.tratarRetornoContingenciaNFCe(3, r, c.modo, c.resposta, c.nfce,
                                             [&c](const QString&, TRetornoManager& lido) {
                                                 // The callback ignores the text and writes fixed
                                                 // values. A result other than 100, the given
                                                 // situation or "lido" must therefore come from the
                                                 // method under test, and the document id as well,
                                                 // since the callback does not set it.
                                                 lido.codigoRetorno = QStringLiteral("100");
                                                 lido.situacao = QLatin1String(c.lida);
                                                 lido.descricaoRetorno = QStringLiteral("lido");
                                             });
        EXPECT_EQ(r.id_documento, 3);
        EXPECT_EQ(r.codigoRetorno, c.codigo);
        EXPECT_EQ(r.situacao, c.situacao);
        EXPECT_EQ(r.descricaoRetorno, c.descricao);
    }
    TRetornoManager r;
    const QString erro = mensagemDe([&] {
        // A parser that throws leaves the record at its defaults, so the id stays 0 although 3 was
        // passed. The parser's message follows the prefix unchanged.
        janela.tratarRetornoContingenciaNFCe(3, r, QStringLiteral("FS-DA"), QString(), true,
                                             [](const QString&, TRetornoManager&) {
                                                 throw platform::Exception(QStringLiteral("linha curta"));
                                             });
    });
    EXPECT_EQ(erro, QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFCe! Verifique! \rlinha curta"));
    EXPECT_EQ(r.id_documento, 0);
}

// P is green only for the forms its document type accepts: FS-DA, EPEC or SCAN for NF-e, FS-DA for
// CT-e, CONTINGENCIA for MDF-e. With other forms it turns red and shows the code. A is green for
// all three, but CT-e and MDF-e still print the code there.
TEST(LinhasRetorno, EachSituationAndFormHasItsLineAndColour)
{
    const QColor verde(Qt::darkGreen), vermelho(Qt::red), preto(Qt::black);
    auto retorno = [](const char* situacao, const char* forma) {
        TRetornoManager r;
        r.situacao = QLatin1String(situacao);
        r.descricaoFormaEmissao = QLatin1String(forma);
        r.numero_documento = QStringLiteral("123");
        // The blanks around the code are deliberate: the expected lines show "539" with no blank
        // of its own, so the line builders must trim it. The two spaces after it belong to the
        // line format.
        r.codigoRetorno = QStringLiteral(" 539 ");
        r.descricaoRetorno = QStringLiteral("Duplicidade");
        return r;
    };
    enum Tipo { NFe, CTe, MDFe };
    const struct
    {
        Tipo tipo;
        const char* situacao;
        const char* forma;
        QString texto;
        QColor cor;
    } casos[] = {
        {NFe, "P", "FS-DA", QStringLiteral("NFe: 123 : Duplicidade"), verde},
        {NFe, "P", "EPEC", QStringLiteral("NFe: 123 : Duplicidade"), verde},
        {NFe, "P", "SCAN", QStringLiteral("NFe: 123 : Duplicidade"), verde},
        {NFe, "P", "Normal", QStringLiteral("NFe: 123 : Código 539  Duplicidade"), vermelho},
        {NFe, "D", "", QStringLiteral("NFe: 123 : Código 539  Duplicidade"), vermelho},
        {NFe, "G", "", QStringLiteral("NFe: 123 : Código 539  Duplicidade"), vermelho},
        {NFe, "C", "", QStringLiteral("NFe: 123 : Duplicidade"), verde},
        {NFe, "A", "", QStringLiteral("NFe: 123 : Duplicidade"), verde},
        {NFe, "R", "", QStringLiteral("NFe: 123 : Código 539  Duplicidade"), preto},
        {CTe, "P", "FS-DA", QStringLiteral("CTe: 123 : Resultado: Duplicidade"), verde},
        {CTe, "P", "EPEC", QStringLiteral("CTe: 123 : Resultado: 539  Duplicidade"), vermelho},
        {CTe, "A", "", QStringLiteral("CTe: 123 : Resultado: 539  Duplicidade"), verde},
        {CTe, "C", "", QStringLiteral("CTe: 123 : Resultado: Duplicidade"), verde},
        {CTe, "R", "", QStringLiteral("CTe: 123 : Resultado: 539  Duplicidade"), preto},
        {MDFe, "P", "CONTINGENCIA", QStringLiteral("MDFe: 123 : Resultado: Duplicidade"), verde},
        {MDFe, "P", "FS-DA", QStringLiteral("MDFe: 123 : Resultado: 539  Duplicidade"), vermelho},
        {MDFe, "E", "", QStringLiteral("MDFe: 123 : Resultado: 539  Duplicidade"), verde},
        {MDFe, "A", "", QStringLiteral("MDFe: 123 : Resultado: 539  Duplicidade"), verde},
        {MDFe, "R", "", QStringLiteral("MDFe: 123 : Resultado: 539  Duplicidade"), preto},
    };
    for (const auto& c : casos) {
        // Several cases share the same expected text, so situation and form are added to tell them
        // apart in a failure.
        SCOPED_TRACE(c.texto.toStdString() + " " + c.situacao + " " + c.forma);
        const TRetornoManager r = retorno(c.situacao, c.forma);
        const edoc::LinhaLog l = c.tipo == NFe   ? edoc::LinhaRetornoNFe(r, QStringLiteral("NFe"))
                                 : c.tipo == CTe ? edoc::LinhaRetornoCTe(r)
                                                 : edoc::LinhaRetornoMDFe(r);
        EXPECT_EQ(l.texto, c.texto);
        EXPECT_EQ(l.cor, c.cor);
    }
}

// Paralysis needs both the code and the word. "108|Lote em processamento" has only the code and
// "PARALISADO sem codigo" only the word, so both give an empty message. The 109 case shows that
// case and delimiter do not matter.
TEST_F(RetornoContingencia, LogLinesAndParalysisReachTheProgressLog)
{
    const struct
    {
        const char* resposta;
        QString mensagem;
    } casos[] = {
        {"108|Servico Paralisado Momentaneamente", QStringLiteral("SEFAZ: Serviço paralizado Momentaneamente")},
        {"109 servico paralisado sem previsao", QStringLiteral("SEFAZ: Serviço paralizado sem Previsão")},
        {"108|Lote em processamento", QString()},
        {"PARALISADO sem codigo", QString()},
        {"107|Servico em Operacao", QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        EXPECT_EQ(edoc::ServicoParalisado(QLatin1String(c.resposta)), c.mensagem);
    }

    TRetornoManager r;
    r.situacao = QStringLiteral("D");
    r.numero_documento = QStringLiteral("45");
    r.codigoRetorno = QStringLiteral("539");
    r.descricaoRetorno = QStringLiteral("Duplicidade de NF-e");
    janela.exibirRetornoNFe(r, QStringLiteral("NFe"));
    // The false result must also leave the log alone; the count of two blocks below would be three
    // if this call wrote a line.
    EXPECT_FALSE(janela.verificarServicoParalisado(QStringLiteral("108|Lote em processamento")));
    EXPECT_TRUE(janela.verificarServicoParalisado(QStringLiteral("108|Servico Paralisado Momentaneamente")));
    QTextDocument* doc = janela.RichProgresso->document();
    // An empty QTextDocument already has one block, so two lines give two blocks only if the first
    // line fills the existing one. The check is fatal because the fragments read below need those
    // blocks.
    ASSERT_EQ(doc->blockCount(), 2);
    EXPECT_EQ(doc->findBlockByNumber(0).text(), QStringLiteral("NFe: 45 : Código 539  Duplicidade de NF-e"));
    EXPECT_EQ(doc->findBlockByNumber(1).text(), QStringLiteral("SEFAZ: Serviço paralizado Momentaneamente"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(doc->findBlockByNumber(i).begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
}

TEST_F(RetornoContingencia, TheEmissionFormIsStoredWithItsReasonAndCleared)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, "
                           "CODIGO_EMPRESA) VALUES (31, 'R', 1, 1)"));
    janela.carregarMotivosContingencia(QStringLiteral("Falha de comunicação com a SEFAZ;Queda de energia"));
    // Indexes count from zero in the list split at the semicolon, so 1 selects "Queda de energia".
    janela.ComboBoxMotivoContingencia->SetItemIndex(1);

    janela.setarFormaEmissaoNFe(31, 5);
    // The column name is placed into the text because a bound parameter cannot stand for a column.
    // Each call queries the table again, so it sees the stored row and not a copy held by the
    // window.
    const auto linhaNota = [&](const char* coluna) {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 31")
                            .arg(QLatin1String(coluna)));
    };
    EXPECT_EQ(linhaNota("FORMA_EMISSAO").toInt(), 5);
    EXPECT_FALSE(linhaNota("DATA_CONTINGENCIA").isNull());
    EXPECT_EQ(linhaNota("JUSTIFICATIVA_CONTINGENCIA").toString(), QStringLiteral("Queda de energia"));
    EXPECT_FALSE(db.session().InTransaction());

    // Going back to form 1 clears date and reason even though a reason is still selected in the
    // combo box.
    janela.setarFormaEmissaoNFe(31, 1);
    EXPECT_EQ(linhaNota("FORMA_EMISSAO").toInt(), 1);
    EXPECT_TRUE(linhaNota("DATA_CONTINGENCIA").isNull());
    EXPECT_TRUE(linhaNota("JUSTIFICATIVA_CONTINGENCIA").isNull());

    // No note 99 was inserted. An update that matches no row is not an SQL error, so the method
    // has to notice it and name the note in its message.
    const QString erro = mensagemDe([&] { janela.setarFormaEmissaoNFe(99, 4); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Problemas ao setar a forma de Emissão para Contingência! ")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("99"))) << erro.toStdString();
}

// Runs the whole path without a server: replies are parsed, shown in the log, and the window is
// saved as a picture. Both replies are read under FS-DA; the accepted one prints without its code,
// the rejected one becomes D and prints "Código 539".
TEST(RetornoContingenciaDemo, TheManagerLogShowsTheRepliesOfASendInContingency)
{
    TestDb db;
    database::LoadDemo(db.session());
    ScriptedDialogs dialogs;
    TF_eDoc janela;
    janela.Manager->delimitador = QStringLiteral("|");
    TRetornoManager r;
    janela.tratarRetornoContingencia(1, chave('5'), r, false, QStringLiteral("FS-DA"),
                                     linha(chave('5'), "999", "Lote registrado", "REGISTRADA"));
    janela.exibirLog(QStringLiteral("Enviando lote ..."));
    janela.exibirRetornoNFe(r, QStringLiteral("NFe"));
    TRetornoManager rejeitada;
    janela.tratarRetornoContingencia(2, chave('1'), rejeitada, false, QStringLiteral("FS-DA"),
                                     linha(chave('1'), "539", "Rejeição: Duplicidade de NF-e", "REJEITADA"));
    janela.exibirRetornoNFe(rejeitada, QStringLiteral("NFe"));
    janela.verificarServicoParalisado(QStringLiteral("108|Servico Paralisado Momentaneamente"));
    const QString texto = janela.RichProgresso->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("NFe: 123 : NFe emitida em Contingência FS-DA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("NFe: 123 : Código 539  Rejeição: Duplicidade de NF-e")));
    EXPECT_TRUE(ui::SaveScreenshot(janela, QStringLiteral("GerenciadorEDocContingencia.png")));
}
