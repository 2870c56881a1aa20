// The document-server client against a fake server on 127.0.0.1: the company's settings, the
// requests it builds, the server's exception replies and the reading of reply lines.
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "FakeManagerEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The password stored for both companies. The fixture's destructor searches the shown and logged
// text for it, so it has to stay a string that no ordinary message contains.
const QString kSenha = QStringLiteral("s3gr3do-edoc");

// A 44-digit access key of that model with that emission form at position 35.
QString chave(const char* modelo = "55", char forma = '1', const char* numero = "000000123")
{
    // Counts to 44: 6 digits of state, year and month, 14 of tax number, 2 of model, 3 of series,
    // 9 of number, the emission form as the 35th, then 8 of code and the last digit. That last
    // digit is a constant 4 and is not worked out from the rest, so changing the model or the
    // number does not change it.
    return QStringLiteral("502403") + QStringLiteral("12345678000195") + QLatin1String(modelo) +
           QStringLiteral("001") + QLatin1String(numero) + QLatin1Char(forma) + QStringLiteral("000001234");
}

// Runs the action and gives back the text of the platform exception it raised. An action that
// raises nothing yields the fixed text below, so a test can compare both outcomes as strings; an
// exception of another type passes through and fails the test.
QString mensagemDe(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QStringLiteral("(nenhum erro)");
}

// Every line Qt's logging receives while a test runs, to prove no secret reaches it.
QStringList* g_log = nullptr;
// Qt accepts only a plain function as message handler, so the list to fill has to come through
// g_log. Lines that arrive while g_log is null are dropped.
void registraLog(QtMsgType, const QMessageLogContext&, const QString& texto)
{
    if (g_log)
        g_log->append(texto);
}

// Gives each test its own database, scripted dialogs, fake server and client, with two companies
// already configured. The client is declared last, so it is destroyed first, while the server and
// the database it was used with still exist.
class ManagerEDoc : public ::testing::Test
{
protected:
    ManagerEDoc()
    {
        // Set before the handler is installed, so the first captured line already has a list to go
        // to. Anything logged while the members were being constructed comes earlier and is not
        // captured.
        g_log = &log;
        anterior = qInstallMessageHandler(registraLog);
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                               "VALUES (1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                               "VALUES (2, 'Filial', '12.345.678/0002-76', 'SP', 'Santos')"));
        // Both companies point at the same fake server and differ in group, GRUPO1 and GRUPO2, and
        // in tax number. The cookie of a request therefore tells which company was in force.
        parametros(1, QStringLiteral("127.0.0.1"), servidor.port());
        parametros(2, QStringLiteral("127.0.0.1"), servidor.port());
        // Becomes the caption of the client's error dialogs, which the missing-setting test
        // checks.
        manager.Legenda = QStringLiteral("Gerenciador e-Doc");
    }
    ~ManagerEDoc() override
    {
        // The earlier handler goes back before the list is let go. The members outlive this body,
        // so the captured lines can still be searched below.
        qInstallMessageHandler(anterior);
        g_log = nullptr;
        // Nothing the user saw and nothing logged holds the password.
        for (const QString& texto : dialogs.Texts() + log)
            EXPECT_FALSE(texto.contains(kSenha)) << texto.toStdString();
    }

    // Inserts only the connection settings. The optional columns are left out on purpose for the
    // tests: they are what makes the client's defaults show, as for company 1 in the first test.
    void parametros(int empresa, const QString& host, int porta)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                               "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (:E, :H, :P, :G, 'edoc', :S, '|')"),
                {{QStringLiteral("E"), empresa},
                 {QStringLiteral("H"), host},
                 {QStringLiteral("P"), porta},
                 {QStringLiteral("G"), QStringLiteral("GRUPO%1").arg(empresa)},
                 {QStringLiteral("S"), kSenha}});
    }

    // Reads a column of the settings row that the last setarParametrosEDoc left in the client, as
    // text. Numbers are therefore compared as strings such as "50".
    QString campo(const char* nome) const
    {
        return manager.Q_Parametros->FieldByName(QLatin1String(nome))->AsString();
    }

    // The declaration order matters: members are built from top to bottom and destroyed in
    // reverse, and the constructor body needs the server's port and the database.
    TestDb db;
    ScriptedDialogs dialogs;
    QStringList log;
    QtMessageHandler anterior = nullptr;
    FakeManagerEDoc servidor;
    TManagerEDoc manager;
};

TEST_F(ManagerEDoc, SetUpReadsTheCompanySettingsWithTheirDefaults)
{
    // Company 2 gets a value for the optional columns while company 1 keeps them unset, so the two
    // rows of the table below show a stored value and a default side by side: 10 against 50 days,
    // environment 1 against 2.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET QTD_DIAS_NOTIFICACAO = 10, IDENTIFICACAO_AMBIENTE_NFE = 1, "
                           "ATIVA_CONTROLE_EPEC = 1, CONTROLE_EPEC_INTERVALO = 15 WHERE CODIGO_EMPRESA = 2"));
    // This setting lives in the finance schema's parameter table, not in the one the other
    // settings come from. Company 1 has no row there and must still read as 0.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO) "
                           "VALUES (1, 2, 1)"));
    struct Caso
    {
        int empresa;
        const char* cnpj;
        const char* svc;
        const char* cidade;
        const char* dias;
        const char* ambiente;
        const char* boleto;
        const char* epec;
        const char* intervalo;
    } casos[] = {
        {1, "12345678000195", "SVC-RS", "Campo Grande", "50", "2", "0", "0", "0"},
        {2, "12345678000276", "SVC-AN", "Santos", "10", "1", "1", "1", "15"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empresa);
        // A null second argument means no other issuer, so CNPJ is the company's own number with
        // its punctuation removed: 12.345.678/0001-95 reads as 12345678000195.
        ASSERT_TRUE(manager.setarParametrosEDoc(c.empresa, QVariant()));
        EXPECT_EQ(campo("CNPJ"), QLatin1String(c.cnpj));
        // Company 1 is in MS and expects SVC-RS; company 2 is in SP and expects SVC-AN.
        EXPECT_EQ(campo("SVC"), QLatin1String(c.svc));
        EXPECT_EQ(campo("CIDADE"), QLatin1String(c.cidade));
        EXPECT_EQ(campo("QTD_DIAS_NOTIFICACAO"), QLatin1String(c.dias));
        EXPECT_EQ(campo("IDENTIFICACAO_AMBIENTE_NFE"), QLatin1String(c.ambiente));
        EXPECT_EQ(campo("ENVIAR_EMAIL_BOLETO"), QLatin1String(c.boleto));
        // Neither company has a value for this one, so the expectation is a constant and not a
        // column of the table.
        EXPECT_EQ(campo("ENVIA_HASH_RESP_TECNICO"), QStringLiteral("0"));
        EXPECT_EQ(campo("ATIVA_CONTROLE_EPEC"), QLatin1String(c.epec));
        EXPECT_EQ(campo("CONTROLE_EPEC_INTERVALO"), QLatin1String(c.intervalo));
        // The host is stored bare here, so the client has to put the http scheme in front and the
        // port behind.
        EXPECT_EQ(manager.ServerURL, QStringLiteral("http://127.0.0.1:%1").arg(servidor.port()));
        EXPECT_EQ(manager.delimitador, QStringLiteral("|"));
    }
    EXPECT_EQ(dialogs.Count(), 0);

    // A host written with its scheme is used as written.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = 'https://edoc.frigorifico.local/' "
                           "WHERE CODIGO_EMPRESA = 1"));
    // Setting up the same company again must read the row afresh, or the changed host would not
    // show. The slash that ends the stored host has to go before the port is appended.
    ASSERT_TRUE(manager.setarParametrosEDoc(1, QVariant()));
    EXPECT_EQ(manager.ServerURL, QStringLiteral("https://edoc.frigorifico.local:%1").arg(servidor.port()));
}

TEST_F(ManagerEDoc, AMissingSettingIsShownAndLeavesNoConnection)
{
    // The two arrays run in parallel: the message at an index belongs to the column at that index,
    // and the index order is the order in which the client checks the settings.
    const char* colunas[] = {"EDOC_HOST", "EDOC_PORTA", "EDOC_GRUPO", "EDOC_USUARIO", "EDOC_SENHA", "EDOC_DELIMITADOR"};
    const char* mensagens[] = {"Atenção! Host não configurado!",    "Atenção! Porta não configurada!",
                               "Atenção! Grupo não configurado!",   "Atenção! Usuario não configurado!",
                               "Atenção! Senha não configurada!",   "Atenção! Delimitador não configurado!"};
    // Emptied one after another on company 2, so each message shows only once the earlier
    // settings are back: the checks run in this order.
    for (int i = 5; i >= 0; --i) {
        SCOPED_TRACE(colunas[i]);
        // A column emptied in one pass stays empty in the later ones. At i = 5 only the delimiter
        // is missing; at i = 3 user, password and delimiter are, and the message must name the
        // user. Counting upwards would leave the host empty from the first pass, and its message
        // would hide the other five.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET %1 = NULL WHERE CODIGO_EMPRESA = 2")
                    .arg(QLatin1String(colunas[i])));
        // A good set-up of company 1 comes first, so that there is an address, a cookie and a
        // delimiter for the failed one to remove.
        ASSERT_TRUE(manager.setarParametrosEDoc(1, QVariant()));
        // Drops the dialogs of earlier passes, so the count of 1 below belongs to this failure
        // alone.
        dialogs.Clear();
        EXPECT_FALSE(manager.setarParametrosEDoc(2, QVariant()));
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue "
                                                     "abaixo o erro retornado.\r") +
                                          QString::fromUtf8(mensagens[i]));
        EXPECT_EQ(dialogs.Records().last().caption, QStringLiteral("Gerenciador e-Doc"));
        EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
        // Company 1's address, cookie and delimiter are gone with the failed set-up.
        EXPECT_TRUE(manager.ServerURL.isEmpty());
        EXPECT_TRUE(manager.delimitador.isEmpty());
        // Header names do not depend on case in HTTP, hence the comparison in lower case.
        for (const auto& [nome, valor] : manager.IdHTTP1.headers())
            EXPECT_NE(nome.toLower(), QByteArray("cookie"));
        // With no address the call has to fail inside the client. The check after the loop
        // confirms that the fake received no request from any of the six passes.
        const QString erro = mensagemDe([&] { manager.Get(QStringLiteral("nfe/status")); });
        EXPECT_EQ(erro, QStringLiteral("Falha de comunicação com o Manager eDoc: endereço do servidor não configurado."));
    }
    EXPECT_TRUE(servidor.pedidos().empty());

    // A company with no row at all reads as an unset host.
    dialogs.Clear();
    // No row and an empty host column must end in the same message, because the host is the first
    // setting checked.
    EXPECT_FALSE(manager.setarParametrosEDoc(9, QVariant()));
    EXPECT_TRUE(dialogs.LastText().endsWith(QStringLiteral("\rAtenção! Host não configurado!")));
}

TEST_F(ManagerEDoc, RequestsCarryTheCookieAndTheFixedHeaders)
{
    ASSERT_TRUE(manager.setarParametrosEDoc(1, QVariant()));
    manager.Get(QStringLiteral("nfe/status"));
    // The issuer of the document at hand replaces the company's own tax number.
    ASSERT_TRUE(manager.setarParametrosEDoc(2, QStringLiteral("98765432000110")));
    // The same client now works for company 2, so the first request's cookie must have been
    // replaced as a whole: tax number from the argument, group from the new row.
    manager.Get(QStringLiteral("nfe/status"));

    const auto pedidos = servidor.pedidos();
    // Stops the test here if a request is missing, since the lines below index both entries.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ("Cookie: " + pedidos[0].cookie,
              "Cookie: ManagerAPIWeb=cnpj=12345678000195&grupo=GRUPO1&usuario=edoc&senha=" + kSenha.toUtf8() + ";");
    EXPECT_EQ(pedidos[1].cookie,
              "ManagerAPIWeb=cnpj=98765432000110&grupo=GRUPO2&usuario=edoc&senha=" + kSenha.toUtf8() + ";");
    // Ties the literal above to CookieManagerEDoc, so that the cookie sent and the one that
    // function builds cannot drift apart.
    EXPECT_EQ(pedidos[1].cookie, CookieManagerEDoc(QStringLiteral("98765432000110"), QStringLiteral("GRUPO2"),
                                                   QStringLiteral("edoc"), kSenha));
    // The fake keeps two views of a request: pedidos() gives it taken apart into cookie, target
    // and fields, while the HTTP server below it still has the headers.
    const auto cabecalhos = servidor.http().requests();
    const struct
    {
        const char* nome;
        const char* valor;
    } fixos[] = {{"Accept", "*/*"},
                 {"Content-Language", "pt-br"},
                 {"Content-Encoding", "UFT-8"},
                 {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
    for (const auto& f : fixos)
        EXPECT_EQ(cabecalhos[0].header(f.nome), QByteArray(f.valor)) << f.nome;
    // Callers pass only the page, here nfe/status; the client adds the leading /ManagerAPIWeb/.
    EXPECT_EQ(pedidos[0].alvo, "/ManagerAPIWeb/nfe/status");
}

TEST_F(ManagerEDoc, ValuesAreEncodedOnceAndCannotAddFields)
{
    ASSERT_TRUE(manager.setarParametrosEDoc(1, QVariant()));
    const QString k = chave();
    // The value holds the two characters that separate form fields. Encoded once, & becomes %26, =
    // becomes %3D, the space becomes + and ç becomes its two UTF-8 bytes, %C3%A7. Encoding twice
    // would turn %26 into %2526.
    manager.Post(QStringLiteral("nfe/cancela"), ParametrosManager()
                                                    .Campo(QStringLiteral("ChaveNota"), k)
                                                    .Campo(QStringLiteral("Justificativa"), QStringLiteral("a&b=c ç")));
    // Texto adds a piece as it is written, here a bare word with no value, while Campo adds
    // name=value with the value encoded. A value such as G&1 must therefore go through Campo and
    // not Texto.
    manager.Get(QStringLiteral("nfe/modo"), ParametrosManager()
                                                .Texto(QStringLiteral("GETVENCIMENTOCERTIFICADO"))
                                                .Campo(QStringLiteral("Grupo"), QStringLiteral("G&1"))
                                                .Campo(QStringLiteral("CNPJ"), QStringLiteral("12345678000195")));
    const QString lote = QStringLiteral("NumLote=77\r\nFormato=tx2\r\nINCLUIR\r\nID_A03=NFe") + k +
                         QStringLiteral("\r\nnatOp_B04=Compra de gado\r\nSALVAR");
    // The reply to a sent lot is its number, 77, which the fake takes from the NumLote line inside
    // the text.
    EXPECT_EQ(manager.Post(QStringLiteral("nfe/envia"), ParametrosManager().Campo(QStringLiteral("arquivo"), lote)),
              QStringLiteral("77"));

    const auto pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[0].metodo, "POST");
    EXPECT_EQ(pedidos[0].corpo, "ChaveNota=" + k.toUtf8() + "&Justificativa=a%26b%3Dc+%C3%A7");
    // Two fields went in and two must come out: the & and = inside the justification have not
    // opened a third.
    ASSERT_EQ(pedidos[0].campos.size(), 2);
    EXPECT_EQ(pedidos[0].valor(QStringLiteral("Justificativa")), QStringLiteral("a&b=c ç"));
    EXPECT_EQ(servidor.http().requests()[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // For a GET the same parameters go into the target after a question mark, in the order they
    // were added.
    EXPECT_EQ(pedidos[1].alvo, "/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=G%261&CNPJ=12345678000195");
    // The lot's text as the server has always received it: every line break as %0D%0A.
    EXPECT_EQ(pedidos[2].corpo, "arquivo=NumLote%3D77%0D%0AFormato%3Dtx2%0D%0AINCLUIR%0D%0AID_A03%3DNFe" + k.toUtf8() +
                                    "%0D%0AnatOp_B04%3DCompra+de+gado%0D%0ASALVAR");
    // The fake found the note's key in the decoded ID_A03 line, so the line breaks of the lot
    // survived the encoding.
    EXPECT_EQ(servidor.lote(QStringLiteral("77")), QStringList{k});
}

TEST_F(ManagerEDoc, ReplyLinesFillTheRecord)
{
    // Set by hand because this test parses lines without setting up a company; the reader needs
    // the delimiter to split them.
    manager.delimitador = QStringLiteral("|");
    const QString nfe = chave();
    const QString xml = QStringLiteral("<nfeProc versao=\"4.00\"><NFe/><protNFe/></nfeProc>");
    // Each row is one reply line with what must come out of it. Members left off the end of a row
    // are empty strings, so they also check that the reader left those fields empty.
    struct Caso
    {
        const char* nome;
        PaginaEDoc pagina;
        QString linha;
        QString protocoloCancelamento;
        QString xml;
        QString situacao;
        QString descricao;
        QString dataEncerramento;
        QString protocoloEncerramento;
    } casos[] = {
        {"twelve fields, the last empty", PaginaEDoc::NFe,
         QStringLiteral("135240000000001|") + nfe +
             QStringLiteral("|100|Autorizado o uso da NF-e|AUTORIZADA|S|a@b.com||15/03/2024 10:21:05|123|1|\r\n"),
         {}, {}, QStringLiteral("A"), QStringLiteral("Autorizada")},
        {"a cancellation protocol in field twelve", PaginaEDoc::NFe,
         QStringLiteral("135240000000001|") + nfe +
             QStringLiteral("|135|Evento registrado|CANCELADA|S||16/03/2024 08:00:00|15/03/2024 10:21:05|123|1|"
                            "135240000000099"),
         QStringLiteral("135240000000099"), {}, QStringLiteral("C"), QStringLiteral("Cancelada")},
        {"the XML after field twelve, cut at its closing tag", PaginaEDoc::NFe,
         QStringLiteral("135240000000001|") + nfe +
             QStringLiteral("|100|Autorizado o uso da NF-e|AUTORIZADA|S||||123|1||<![CDATA[") + xml +
             QStringLiteral("]]>"),
         {}, xml, QStringLiteral("A"), QStringLiteral("Autorizada")},
        {"blanks after field twelve are no XML", PaginaEDoc::NFe,
         QStringLiteral("|") + nfe + QStringLiteral("|103|Lote recebido|REGISTRADA|N||||123|1||   "), {}, {},
         QStringLiteral("REGISTRADA"), QStringLiteral("Em Processamento")},
        {"fourteen fields on the manifest page", PaginaEDoc::MDFe,
         QStringLiteral("135240000000001|") + chave("58") +
             QStringLiteral("|132|Encerramento de MDF-e homologado|ENCERRADA|N||||55|1||20/03/2024 17:00:00|"
                            "935240000000007"),
         {}, {}, QStringLiteral("E"), QStringLiteral("Encerrada"), QStringLiteral("20/03/2024 17:00:00"),
         QStringLiteral("935240000000007")},
        {"the letter itself on the service-invoice page", PaginaEDoc::NFSe,
         QStringLiteral("7781|") + QStringLiteral("RPS15") + QStringLiteral("|100|Autorizada|AUTORIZADA|N||||15|1|"),
         {}, {}, QStringLiteral("A"), QStringLiteral("A")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The page decides what follows the twelfth field: XML on the NFe page, the closing date
        // and closing protocol on the manifest page. It also decides the description: on the
        // service-invoice page that is the letter A and not the word Autorizada.
        manager.Pagina = c.pagina;
        // A new record for each row, so a value left by the row before cannot satisfy a check.
        TRetornoManager r;
        manager.lerRetornoNFe(c.linha, r, 42);
        EXPECT_EQ(r.id_documento, 42);
        EXPECT_EQ(r.protocoloCancelamento, c.protocoloCancelamento);
        EXPECT_EQ(r.xmlDestinatario, c.xml);
        EXPECT_EQ(r.situacao, c.situacao);
        EXPECT_EQ(r.descricaoSituacao, c.descricao);
        EXPECT_EQ(r.dataEncerramento, c.dataEncerramento);
        EXPECT_EQ(r.protocoloEncerramento, c.protocoloEncerramento);
    }

    // The loop ended on the service-invoice page, so the page has to be set back before an NFe
    // line is read again.
    manager.Pagina = PaginaEDoc::NFe;
    TRetornoManager r;
    manager.lerRetornoNFe(casos[0].linha, r, 1);
    EXPECT_EQ(r.protocolo, QStringLiteral("135240000000001"));
    EXPECT_EQ(r.chaveAcesso, nfe);
    // These three come out of the key and are not fields of the line: the digit is its 44th
    // character, the emission form its 35th and the model its 21st and 22nd.
    EXPECT_EQ(r.digitoChaveAcesso, QStringLiteral("4"));
    EXPECT_EQ(r.formaEmissao, QStringLiteral("1"));
    EXPECT_EQ(r.modeloDocumento, QStringLiteral("55"));
    EXPECT_EQ(r.codigoRetorno, QStringLiteral("100"));
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(r.eMailEnviado, QStringLiteral("S"));
    EXPECT_EQ(r.destinatariosEmail, QStringLiteral("a@b.com"));
    EXPECT_EQ(r.dataAutorizacao, QStringLiteral("15/03/2024 10:21:05"));
    EXPECT_EQ(r.numero_documento, QStringLiteral("123"));
    EXPECT_EQ(r.serie_documento, QStringLiteral("1"));

    // An empty reply: the server does not know the document.
    manager.lerRetornoNFe(QStringLiteral("\r\n"), r, 5);
    // The record was deliberately not renewed: it still holds the authorised note read above. An
    // empty reply must wipe those values and still store the new id, or an unknown document would
    // look authorised.
    EXPECT_EQ(r.id_documento, 5);
    EXPECT_TRUE(r.situacao.isEmpty() && r.chaveAcesso.isEmpty() && r.descricaoSituacao.isEmpty());
}

TEST_F(ManagerEDoc, EpecAnswersAreKnownByTheKeyOrTheWord)
{
    manager.delimitador = QStringLiteral("|");
    // The answer counts as EPEC when the key is of model 55 and either its emission form is 4 or
    // the reason contains the word EPEC. The third row has form 1 and qualifies by the word; the
    // model 57 rows do not qualify by either.
    const struct
    {
        QString chave;
        const char* motivo;
        bool epec;
    } casos[] = {
        {chave("55", '4'), "Rejeicao: erro", true},
        {chave("55", '1'), "Rejeicao: erro", false},
        {chave("55", '1'), "Evento EPEC registrado", true},
        {chave("57", '4'), "Evento EPEC registrado", false},
        {chave("57", '4'), "Rejeicao", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        TRetornoManager r;
        // The line starts with the delimiter, which makes the protocol empty, and the state word
        // is REJEITADA throughout. The letter can then differ only through the key and the reason.
        manager.lerRetornoNFe(QStringLiteral("|") + c.chave + QStringLiteral("|999|") + QString::fromUtf8(c.motivo) +
                                  QStringLiteral("|REJEITADA|N||||1|1|"),
                              r, 1);
        EXPECT_EQ(r.EPEC, c.epec);
        // A rejected EPEC answer is still pending.
        EXPECT_EQ(r.situacao, c.epec || QString::fromUtf8(c.motivo).toUpper().contains(QLatin1String("AUTORIZADO"))
                                  ? QStringLiteral("P")
                                  : QStringLiteral("D"));
    }
}

TEST_F(ManagerEDoc, StateWordsBecomeLetters)
{
    // The result is not always a letter: words without a rule, such as REGISTRADA and ENVIADA,
    // come back unchanged, so callers must accept both. A reason that says authorised, or an EPEC,
    // turns REJEITADA and RECEBIDA into P but leaves INUTILIZADA as the word. The reason about the
    // closing date gives P for manifests alone; the same text gives D otherwise.
    const struct
    {
        const char* palavra;
        const char* motivo;
        bool epec;
        bool mdfe;
        const char* letra;
    } casos[] = {
        {"ENCERRADA", "", false, true, "E"},
        {"autorizada", "", false, false, "A"},
        {"CANCELADA", "", false, false, "C"},
        {"DENEGADA", "", false, false, "G"},
        {"REJEITADA", "Rejeicao: CNPJ invalido", false, false, "D"},
        {"REJEITADA", "Uso ja autorizado", false, false, "P"},
        {"REJEITADA", "Rejeicao: CNPJ invalido", true, false, "P"},
        {"INUTILIZADA", "Inutilizacao homologada", false, false, "D"},
        {"INUTILIZADA", "Ja autorizado", false, false, "INUTILIZADA"},
        {"INUTILIZADA", "", true, false, "INUTILIZADA"},
        {"RECEBIDA", "Lote recebido", false, false, "RECEBIDA"},
        {"RECEBIDA", "Autorizado", false, false, "P"},
        {"RECEBIDA", "", true, false, "P"},
        {"REGISTRADA", "", false, false, "REGISTRADA"},
        {"ENVIADA", "", false, false, "ENVIADA"},
        {"", "", false, false, ""},
        // Answers that say the document is on its way override the word.
        {"REJEITADA", "Rejeicao: Duplicidade de NF-e", false, false, "P"},
        {"CANCELADA", "Lote em processamento", false, false, "P"},
        {"DENEGADA", "Rejeicao: Evento indevido", false, false, "P"},
        {"REJEITADA", "Existe CT-e ja autorizado para esta chave", false, false, "P"},
        {"REJEITADA", "Data de encerramento posterior a data/hora de recebimento", false, true, "P"},
        {"REJEITADA", "Data de encerramento posterior a data/hora de recebimento", false, false, "D"},
    };
    for (const auto& c : casos) {
        // The same word occurs in several rows, so the trace needs the reason as well to tell
        // which one failed.
        SCOPED_TRACE(std::string(c.palavra) + " / " + c.motivo);
        EXPECT_EQ(LetraSituacao(QLatin1String(c.palavra), QLatin1String(c.motivo), c.epec, c.mdfe),
                  QLatin1String(c.letra));
    }
}

TEST_F(ManagerEDoc, ServerExceptionsAreRaisedByName)
{
    manager.delimitador = QStringLiteral("|");
    // The marker is recognised in any case and after other text, which is dropped. What follows is
    // the class name and the message, joined by a space. A further delimiter stays in the message,
    // as in the second row, where only the final line break is removed.
    const struct
    {
        const char* resposta;
        const char* mensagem; // null: no exception
    } casos[] = {
        {"EXCEPTION|EspdManNFeHandleNotFoundException|Nota nao encontrada",
         "EspdManNFeHandleNotFoundException Nota nao encontrada"},
        {"EXCEPTION|EspdManNFeException|Certificado vencido em 01/01/2024|detalhe\r\n",
         "EspdManNFeException Certificado vencido em 01/01/2024|detalhe"},
        {"erro: exception|EspdManCTeException|falha", "EspdManCTeException falha"},
        {"OK", nullptr},
        {"", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        const QString resposta = QString::fromUtf8(c.resposta);
        // The first function only answers whether the text is an exception, the second raises it.
        // Both run on the same text because they must agree on what counts as one.
        EXPECT_EQ(TManagerEDoc::validaExceptionSemRetornarExcecao(resposta), c.mensagem != nullptr);
        EXPECT_EQ(mensagemDe([&] { manager.validaException(resposta); }),
                  c.mensagem ? QString::fromUtf8(c.mensagem) : QStringLiteral("(nenhum erro)"));
    }
}

TEST_F(ManagerEDoc, TheDocumentXmlIsCutForThePageKind)
{
    // The text is cut after the opening CDATA marker and up to the closing tag of the page's kind:
    // nfeProc for notes, cteProc for both CTe and Viagem. What follows the tag is dropped, such as
    // the x in the third row. A reply shorter than the marker, like the last one, gives an empty
    // string.
    const struct
    {
        PaginaEDoc pagina;
        const char* resposta;
        const char* xml;
    } casos[] = {
        {PaginaEDoc::NFe, "<![CDATA[<nfeProc><NFe/></nfeProc>]]>", "<nfeProc><NFe/></nfeProc>"},
        {PaginaEDoc::CTe, "<![CDATA[<cteProc><CTe/></cteProc>]]>", "<cteProc><CTe/></cteProc>"},
        {PaginaEDoc::Viagem, "<![CDATA[<cteProc/></cteProc>x", "<cteProc/></cteProc>"},
        // Without its closing tag there is no document, not a fragment of one.
        {PaginaEDoc::NFe, "<![CDATA[<cteProc><CTe/></cteProc>]]>", ""},
        {PaginaEDoc::NFe, "curto", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        manager.Pagina = c.pagina;
        EXPECT_EQ(manager.extraiXmlDocumento(QString::fromUtf8(c.resposta)), QString::fromUtf8(c.xml));
    }
}

TEST_F(ManagerEDoc, ANoteTheServerAuthorisedIsReadWithItsProtocolAndXml)
{
    ASSERT_TRUE(manager.setarParametrosEDoc(1, QVariant()));
    const QString k = chave();
    const QString xml = QStringLiteral("<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe") + k +
                        QStringLiteral("\"/></NFe><protNFe/></nfeProc>");
    // Sending the lot is what makes the note known to the fake; until autoriza is called below, a
    // consultation finds it as REGISTRADA.
    manager.Post(QStringLiteral("nfe/envia"),
                 ParametrosManager().Campo(QStringLiteral("arquivo"),
                                           QStringLiteral("NumLote=5\r\nFormato=tx2\r\nINCLUIR\r\nID_A03=NFe") + k +
                                               QStringLiteral("\r\nSALVAR")));
    TRetornoManager r;
    manager.consultarNFe(k, r, 7);
    EXPECT_EQ(r.situacao, QStringLiteral("REGISTRADA"));

    servidor.autoriza(k, QStringLiteral("135240000000001"), xml);
    // Reads into the record that still holds the first answer, as a caller polling for the result
    // would, so the new state has to replace the old one.
    manager.consultarNFe(k, r, 7);
    // The names after Campos set the order of the reply's fields, and the reader takes them by
    // position. Changing this list without changing lerRetornoNFe would put values into the wrong
    // members.
    EXPECT_EQ(servidor.pedidos().back().alvo,
              "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,"
              "dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&Filtro=chave=" +
                  k.toUtf8());
    EXPECT_EQ(r.id_documento, 7);
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    EXPECT_EQ(r.descricaoSituacao, QStringLiteral("Autorizada"));
    EXPECT_EQ(r.protocolo, QStringLiteral("135240000000001"));
    EXPECT_EQ(r.dataAutorizacao, QStringLiteral("15/03/2024 10:21:05"));
    EXPECT_EQ(r.chaveAcesso, k);
    // The single consultation carries no XML: it is asked for by key.
    EXPECT_TRUE(r.xmlDestinatario.isEmpty());
    // The nfe/xml page returns the document itself, without the CDATA wrapping, so it is compared
    // whole.
    EXPECT_EQ(manager.Get(QStringLiteral("nfe/xml"), ParametrosManager().Campo(QStringLiteral("ChaveNota"), k)), xml);

    // The lot's consultation brings it after the twelfth field.
    const QString lote = manager.Get(
        QStringLiteral("nfe/consulta"),
        ParametrosManager()
            .Texto(QStringLiteral("Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,"
                                  "dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=lote="))
            .Valor(QStringLiteral("5")));
    // This request names a thirteenth column, xmldestinatario, and filters on lot 5, the NumLote
    // posted above. The same reader handles both replies: the extra column is the only difference
    // it meets.
    manager.lerRetornoNFe(lote, r, 7);
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    EXPECT_EQ(r.protocolo, QStringLiteral("135240000000001"));
    EXPECT_EQ(r.xmlDestinatario, xml);
}

TEST_F(ManagerEDoc, DiscardingRemovesTheNoteOrSaysWhyNot)
{
    ASSERT_TRUE(manager.setarParametrosEDoc(1, QVariant()));
    const QString k = chave();
    // Places the note in the fake directly, already rejected, so no lot has to be sent first.
    servidor.defineDocumento(k, {{QStringLiteral("situacao"), QStringLiteral("REJEITADA")}});
    manager.descartarNFe(k);
    EXPECT_FALSE(servidor.existe(k));
    EXPECT_EQ(servidor.pedidos().back().corpo, "chaveNota=" + k.toUtf8());
    // The note is gone after the first call, so the second makes the server answer with an
    // exception. Its text, class name included, is appended to the client's own sentence with
    // nothing between them.
    EXPECT_EQ(mensagemDe([&] { manager.descartarNFe(k); }),
              QStringLiteral("Problemas ao descartar NFe do Manager e-Doc!EspdManNFeHandleNotFoundException Documento "
                             "não encontrado"));
}

TEST_F(ManagerEDoc, DeadSlowAndGarbagePeersGiveAClearErrorAndChangeNothing)
{
    // Has to be set before the client below is created. It is removed straight after, so that
    // clients created later do not get the short time-out; the fixture's own client already exists
    // and keeps the one it has.
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    TManagerEDoc curto; // reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    curto.Legenda = manager.Legenda;
    FakeHttpServer::Reply demorada;
    // Must stay longer than the client's time-out, or the reply would arrive and the last case
    // would not fail.
    demorada.delayMs = 2000;
    FakeHttpServer::Reply desliga;
    desliga.hangUp = true;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    FakeHttpServer::Reply erro;
    erro.status = 500;
    erro.body = "Access violation at address 004A1F2C";
    const QString k = chave();

    // A discard that never reached the server keeps the note there.
    servidor.defineDocumento(k, {{QStringLiteral("situacao"), QStringLiteral("REJEITADA")}});
    // The fault is queued before the set-up, yet it has to hit the discard. That works only as
    // long as setarParametrosEDoc sends no request of its own.
    servidor.falhaProxima(desliga);
    ASSERT_TRUE(curto.setarParametrosEDoc(1, QVariant()));
    const QString descarte = mensagemDe([&] { curto.descartarNFe(k); });
    EXPECT_TRUE(descarte.startsWith(QStringLiteral("Problemas ao descartar NFe do Manager e-Doc!Falha de comunicação")))
        << descarte.toStdString();
    EXPECT_TRUE(servidor.existe(k));

    // Each case prepares one fault, then the same consultation runs. The text in the last member
    // is only a part of the message, because the rest carries the address, which depends on the
    // port.
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        const char* falha;
    } casos[] = {
        {"closed port",
         [&] {
             // Only company 2's row is changed, so the cases that follow still reach the fake
             // through company 1.
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 2"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
         },
         "Connection refused"},
        {"hang-up", [&] { servidor.falhaProxima(desliga); }, "Empty reply"},
        {"bytes that are not HTTP", [&] { servidor.falhaProxima(lixo); }, "Falha de comunicação"},
        {"server error", [&] { servidor.falhaProxima(erro); }, "respondeu 500 Internal Server Error\rAccess violation"},
        {"a line of three fields",
         [&] {
             FakeHttpServer::Reply tres;
             // Three fields where a document line has twelve. The client must refuse the line as a
             // whole and quote it, not fill the record with the part it could read.
             tres.body = "135240000000001|" + k.toUtf8() + "|100";
             servidor.falhaProxima(tres);
         },
         "não tem os 12 campos de um documento: 135240000000001|"},
        // Last: the one-connection fake is still waiting out this reply afterwards.
        {"reply past the time-out", [&] { servidor.falhaProxima(demorada); }, "timed out"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        // The closed port was written to company 2, so that case must run as company 2; the others
        // need the live server.
        const int empresa = QLatin1String(c.nome) == QLatin1String("closed port") ? 2 : 1;
        ASSERT_TRUE(curto.setarParametrosEDoc(empresa, QVariant()));
        TRetornoManager r;
        // Stands for what an earlier consultation found. The checks at the end of the loop need
        // values that a partly handled reply would overwrite.
        r.situacao = QStringLiteral("P");
        r.protocolo = QStringLiteral("anterior");
        const QString mensagem = mensagemDe([&] { curto.consultarNFe(k, r, 3); });
        EXPECT_TRUE(mensagem.contains(curto.ServerURL)) << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(c.falha))) << mensagem.toStdString();
        // The destructor looks only at dialogs and log lines. This text is in an exception caught
        // by the test, so it needs its own check.
        EXPECT_FALSE(mensagem.contains(kSenha));
        // A failed consultation must leave the record as it was: the caller would otherwise lose
        // the pending state or the earlier protocol because of a network fault.
        EXPECT_EQ(r.situacao, QStringLiteral("P"));
        EXPECT_EQ(r.protocolo, QStringLiteral("anterior"));
    }
}

TEST_F(ManagerEDoc, TheManagerWindowOwnsTheClient)
{
    TF_eDoc janela;
    ASSERT_TRUE(janela.Manager);
    // The window hands its own caption to the client, so the client's error dialogs carry the
    // window's title.
    EXPECT_EQ(janela.Manager->Legenda, janela.Caption());
    // Creating the window sets up no company; that remains a separate call to setarParametrosEDoc.
    EXPECT_FALSE(janela.Manager->Configurado());
}

// Does not use the fixture, because the companies have to come from the demo data and not from the
// rows inserted there. Only the settings are read and no request is sent, so nothing needs to
// listen on the demo port.
TEST(ManagerEDocDemo, TheDemoBranchReachesItsServer)
{
    TestDb db;
    // The demo data has to be in place before the set-up below, which reads company 2 from it.
    database::LoadDemo(db.session());
    ScriptedDialogs dialogs;
    TManagerEDoc manager;
    ASSERT_TRUE(manager.setarParametrosEDoc(2, QVariant()));
    EXPECT_EQ(manager.ServerURL, QStringLiteral("http://127.0.0.1:18085"));
    EXPECT_EQ(manager.delimitador, QStringLiteral("|"));
    auto campo = [&](const char* nome) { return manager.Q_Parametros->FieldByName(QLatin1String(nome))->AsString(); };
    EXPECT_EQ(campo("CNPJ"), QStringLiteral("12345678000276"));
    // The demo's company 2 has the same tax number as the fixture's but is a different row: here
    // it expects SVC-RS, there SVC-AN.
    EXPECT_EQ(campo("SVC"), QStringLiteral("SVC-RS"));
    EXPECT_EQ(campo("ATIVA_CONTROLE_EPEC"), QStringLiteral("1"));
    EXPECT_EQ(campo("QTD_DIAS_NOTIFICACAO"), QStringLiteral("50"));
    // A missing setting would have opened a dialog, so this shows that the demo data holds a
    // complete connection.
    EXPECT_EQ(dialogs.Count(), 0);
}

} // namespace
