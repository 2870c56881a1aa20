// The slip-registration service client against its fake: the bodies it sends, the replies it
// reads, what it writes back and stores, and dead, slow and garbage-answering peers.
#include "FakePlugBoleto.h"
#include "Golden.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "bank_slips/PlugBoleto.h"
#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/sys/Windows1252.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// It sits at file scope because a Qt message handler is a plain function pointer and cannot carry
// a fixture. The fixture's constructor empties it, so a test reads what was logged since its own
// set-up.
QStringList g_mensagens;
// Keeps the text and drops the type and the context. It does not forward to the previous handler,
// so messages logged while it is installed go to the list and not to the console.
void GuardaMensagem(QtMsgType, const QMessageLogContext&, const QString& texto)
{
    g_mensagens << texto;
}

// The titles as a caller's slip query selects them: the demo's customers on a "PM" account.
const QString kTitulos = uR"(SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO, T.NUMERO_TITULO, T.VALOR,
       T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.ID_ESPECIE_COBRANCA, T.ID_INTEGRACAO_PLUGBOLETO,
       CC.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT, CC.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,
       CC.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT, CC.CODIGO_BANCO, 'Brasil' SacadoEnderecoPais,
       C.NOME NOME_CLIENTE, C.CPF_CNPJ CNPJ_CLIENTE, C.ENDERECO, C.BAIRRO, C.CEP, C.UF,
       0 DESCONTO_ABATIMENTO, 2 VALOR_MULTA, 0 DIAS_PROTESTO
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
 WHERE T.SEQUENCIAL_TITULO_RECEBER BETWEEN :DE AND :ATE
 ORDER BY T.SEQUENCIAL_TITULO_RECEBER)"_s;

// Each test gets its own database, scripted dialogs, fake service and settings folder. A test
// scripts the fake, hands Titulos() and the observation query to the client, then checks three
// sides: the requests the fake received, the dialogs or log, and the database through Id() and
// Guardados(). The locale and the message handler are process-wide, so the destructor puts both
// back.
class PlugBoleto : public ::testing::Test
{
protected:
    PlugBoleto()
    {
        // The module's regional settings, as it sets them at start-up.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The demo data must be loaded before the two updates below, which change rows it brings.
        database::LoadDemo(db.session());
        // The demo's Itaú account registers its slips with the service.
        db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM' WHERE SEQUENCIAL_CONTA_CORRENTE = 3002"_s);
        // The slip query joins each title to its own account, so titles 3001 to 3008 have to point
        // at the account just marked 'PM' for the tests to use them.
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 3002 "
                "WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN 3001 AND 3008"_s);
        observacao.SQL = u"SELECT :OBS OBSERVACAO_BOLETO FROM DUAL"_s;
        // The text is read at each opening, not here, so a test can set Observacao after the
        // fixture is built. A test that leaves it alone sends a null observation.
        observacao.BeforeOpen = [this](db::Query&) { observacao.ParamByName(u"OBS"_s)->Value = Observacao; };
        // The path has to be redirected before the first QSettings object is built. Otherwise the
        // two values below would be written into the real settings of the user running the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuracao.path());
        // /bin/true does nothing and exits with success, so a test that asks for "Open" or "Print"
        // needs no PDF viewer or printer.
        QSettings().setValue(u"Shell/Abrir"_s, u"/bin/true"_s);
        QSettings().setValue(u"Shell/Imprimir"_s, u"/bin/true"_s);
        // Installed after the demo is loaded, so messages from the loading are not captured. The
        // previous handler is kept for the destructor.
        anterior = qInstallMessageHandler(GuardaMensagem);
        g_mensagens.clear();
    }
    ~PlugBoleto() override
    {
        // Runs before the members are destroyed, so whatever they log while closing goes to the
        // previous handler again.
        qInstallMessageHandler(anterior);
        QLocale::setDefault(regiao);
    }

    // Reopens the one shared query and returns a reference to it, so a second call replaces the
    // rows the first one gave. Both ends are included: (3001, 3005) gives five titles, and (1, 0)
    // gives none because BETWEEN matches nothing when the lower end is above the upper.
    db::Query& Titulos(int de, int ate)
    {
        titulos.Close();
        titulos.SQL = kTitulos;
        titulos.ParamByName(u"DE"_s)->Value = de;
        titulos.ParamByName(u"ATE"_s)->Value = ate;
        titulos.Open();
        return titulos;
    }

    // Gives the two columns that a registration writes back, joined by a slash. An accepted title
    // reads "pb-00031000001/PM"; an untouched one reads "/" because both columns are empty.
    QString Id(int titulo)
    {
        return db.value(u"SELECT ID_INTEGRACAO_PLUGBOLETO || '/' || TIPO_REMESSA FROM TARVO_FIN.TITULO_RECEBER "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = :T"_s,
                        {{u"T"_s, titulo}})
            .toString();
    }

    // Gives one line of text for each stored slip, by ascending row id, so a test can compare the
    // order of storing too. A null justification leaves the line ending in a blank.
    QStringList Guardados()
    {
        db::Query q;
        q.SQL = u"SELECT SEQUENCIAL_TITULO_RECEBER || ' ' || NOME_ARQUIVO || ' ' || ORIGEM || ' ' || VALOR_BOLETO "
                "|| ' ' || JUSTIFICATIVA, BOLETO_IMPRESSO FROM TARVO_FIN.TITULO_RECEBER_BOLETO "
                "ORDER BY ID_TITULO_RECEBER_BOLETO"_s;
        QStringList linhas;
        for (q.Open(); !q.Eof(); q.Next()) {
            // The PDF bytes are left out of the returned text, so their signature is checked here
            // for each row.
            EXPECT_TRUE(q.Fields(1)->AsBlob().startsWith("%PDF-"));
            linhas << q.Fields(0)->AsString();
        }
        return linhas;
    }

    // The day as it appears inside the stored file names, with dashes.
    static QString Hoje() { return QDate::currentDate().toString(u"dd-MM-yyyy"_s); }

    // Declared first and so destroyed last: the queries below are gone before the database closes.
    TestDb db;
    ScriptedDialogs dialogs;
    FakePlugBoleto servico;
    db::Query titulos;
    db::Query observacao;
    QString Observacao;
    QTemporaryDir configuracao;
    QtMessageHandler anterior = nullptr;
    // A default-built QLocale copies the default of that moment. Members are initialised before
    // the constructor's body runs, so this holds the locale in force before Brazilian Portuguese
    // was set.
    const QLocale regiao;
};

// The rows come from DUAL and not from the demo's tables, so a change in the demo data cannot
// alter the golden bodies.
TEST_F(PlugBoleto, TheRegistrationBodyIsWindows1252ByteForByte)
{
    // A title row that fills what the golden shows, then one with a blank observation.
    titulos.SQL = uR"(SELECT 901 SEQUENCIAL_TITULO_RECEBER, '00099000001' NUMERO_TITULO_BANCO, 'NF2001-1' NUMERO_TITULO,
       1234.5 VALOR, TO_DATE('02/03/2026', 'DD/MM/YYYY') DATA_EMISSAO,
       TO_DATE('01/04/2026', 'DD/MM/YYYY') DATA_VENCIMENTO, 'Açougue Ávila Ltda' NOME_CLIENTE,
       'Brasil' SacadoEnderecoPais, '22310' CONTA_CORRENTE_DEFAULT, 12.5 VALOR_MULTA, 0 DIAS_PROTESTO,
       0 DESCONTO_ABATIMENTO, 'Conceição' CIDADE
  FROM DUAL
UNION ALL
SELECT 902, '00099000002', 'NF2001-2', 4800, TO_DATE('02/03/2026', 'DD/MM/YYYY'),
       TO_DATE('01/05/2026', 'DD/MM/YYYY'), 'Açougue Ávila Ltda', 'Brasil', '22310', 0, 0, 0, 'Conceição'
  FROM DUAL)"_s;
    titulos.Open();
    const QStringList observacoes{
        u"Após o vencimento, juros de mora. Multa de R$ <valor_multa> após o vencimento. Não receber após 30 dias"_s,
        u"   "_s};
    // Replaces the fixture's hook to give each title its own text: title 901 takes index 0 and
    // title 902 takes index 1, the blank one. It works because the observation is opened while the
    // title query stands on the row being sent.
    observacao.BeforeOpen = [&](db::Query&) {
        observacao.ParamByName(u"OBS"_s)->Value =
            observacoes.at(titulos.FieldByName(u"SEQUENCIAL_TITULO_RECEBER"_s)->AsInteger() - 901);
    };
    RegistrarBoletoPlugBoleto(titulos, observacao, nullptr);

    const QList<QByteArray> corpos = servico.Registros();
    ASSERT_EQ(corpos.size(), 2);
    // The golden holds one body per line. Trimming removes the final line break, which would
    // otherwise give a third, empty entry.
    const QStringList golden = GOLDEN("RegistroPlugBoleto.json").trimmed().split(u'\n');
    ASSERT_EQ(golden.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The golden text is encoded before the comparison, so the check is on bytes: a body sent
        // as UTF-8 would fail at its first accented letter.
        EXPECT_EQ(corpos.at(i), sys::EncodeWindows1252(golden.at(i)))
            << QString::fromLatin1(corpos.at(i)).toStdString() << "\n" << golden.at(i).toStdString();
    }
    // The "ç" stays, as the single byte E7, while the "Á" of "Ávila" is sent without its accent.
    EXPECT_TRUE(corpos.at(0).contains("A\xE7ougue Avila"));
    // An observation of three blanks counts as none: the message fields are left out altogether,
    // not sent empty.
    EXPECT_FALSE(corpos.at(1).contains("TituloMensagem"));
    const auto pedido = servico.servico.requests().at(0);
    EXPECT_EQ(pedido.header("content-type"), "application/json");
    EXPECT_EQ(pedido.header("authorization"), QByteArray());
}

TEST_F(PlugBoleto, MessagesOfTheObservation)
{
    // A text gives either no messages or exactly eight, padded with empty ones. A sentence counts
    // when it ends in a full stop, so "Quatro" is lost in the third case, and in the fourth the
    // ninth sentence finds no place. Blanks and line breaks around a sentence are dropped, and so
    // are accents: "Três." becomes "Tres.".
    const struct
    {
        const char* observacao;
        QStringList mensagens;
    } casos[] = {
        {"", {}},
        {"Sem ponto algum", QStringList(8)},
        {"Um.Dois. Três.\r\n Quatro", {u"Um."_s, u"Dois."_s, u"Tres."_s, {}, {}, {}, {}, {}}},
        {"1.2.3.4.5.6.7.8.9.", {u"1."_s, u"2."_s, u"3."_s, u"4."_s, u"5."_s, u"6."_s, u"7."_s, u"8."_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.observacao);
        EXPECT_EQ(MensagensObservacao(QString::fromUtf8(c.observacao)), c.mensagens);
    }
    // The input has 76 characters and the message keeps 70, so the closing full stop is cut off as
    // well.
    const QString longa = QString(75, u'x') + u"."_s;
    EXPECT_EQ(MensagensObservacao(longa).at(0), QString(70, u'x'));
}

TEST_F(PlugBoleto, TheRepliesOfTheRegistration)
{
    // Titles 3001..3006 with their "nosso número" 00031000001..6.
    servico.Registra(u"00031000002"_s, FakePlugBoleto::Registro::Falha, u"Nosso número já utilizado"_s);
    // The service's own text is scripted here, but with a log it appears nowhere. It is shown in
    // the later call without a log.
    servico.Registra(u"00031000003"_s, FakePlugBoleto::Registro::Erro400, u"Campos obrigatórios"_s);
    servico.Registra(u"00031000004"_s, FakePlugBoleto::Registro::Erro403);
    servico.Registra(u"00031000005"_s, FakePlugBoleto::Registro::Erro500);
    const QString aviso400 = u" Boleto 00031000003 não Gerado, Verifique os campos Cedente Conta Número, Cedente "
                             "Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios."_s;

    QTextEdit log;
    // Title 3001 has no scripted reply and is accepted. The four refusals after it do not stop the
    // batch or undo that acceptance.
    RegistrarBoletoPlugBoleto(Titulos(3001, 3005), observacao, &log);
    EXPECT_EQ(Id(3001), u"pb-00031000001/PM"_s);
    for (int t : {3002, 3003, 3004, 3005})
        EXPECT_EQ(Id(t), u"/"_s) << t;
    // Even with a log, the 400 also opens a warning. The other three refusals go to the log alone.
    EXPECT_EQ(dialogs.Texts(), QStringList{aviso400});
    EXPECT_EQ(dialogs.Records().at(0).type, ui::mtWarning);
    // The accepted title comes last although it was first in the query: failures are written
    // before successes.
    EXPECT_EQ(log.toPlainText().split(u'\n'),
              (QStringList{u"Ocorreu um erro:\"TituloNossoNumero\":\"Nosso número já utilizado\""_s,
                           u"Boleto com o título nosso número 00031000003 não foi incluído. "_s,
                           u"Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio "
                           "Número. Campos Obrigatórios. "_s,
                           u"Boleto com título nosso número 00031000004 não foi incluído."_s,
                           u"Número do Banco, Conta e/ou Dígito Verificador Inválidos. "_s,
                           u"O serviço de registro de boletos recusou o registro do boleto 00031000005 (%1): HTTP 500."_s
                               .arg(servico.servico.url() + u"/api/v1/boletos/lote"_s),
                           u"Boleto com título nosso número 00031000001 foi incluído."_s}));
    // Takes the colour of the first piece of text in each line, which stands for the whole line.
    QList<QColor> cores;
    for (QTextBlock b = log.document()->begin(); b.isValid(); b = b.next())
        cores << b.begin().fragment().charFormat().foreground().color();
    // Six red lines come from four refusals: one for the failure, two for the 400, two for the 403
    // and one for the 500. The seventh line is the accepted title.
    EXPECT_EQ(cores, (QList<QColor>(6, QColor(Qt::red)) << QColor(Qt::darkGreen)));

    // Without a log the 400 shows the service's text and the 403 its own warning.
    dialogs.Clear();
    // The fake still holds the replies scripted above, so the same two titles are refused again.
    RegistrarBoletoPlugBoleto(Titulos(3003, 3004), observacao, nullptr);
    EXPECT_EQ(dialogs.Texts(),
              (QStringList{u"Campos obrigatórios"_s, aviso400,
                           u" Boleto 00031000004 não Gerado, Número do Banco, Conta e/ou Dígito Verificador "
                           "Inválidos. "_s}));

    // No titles: nothing sent, nothing logged.
    const size_t antes = servico.servico.requests().size();
    QTextEdit vazio;
    RegistrarBoletoPlugBoleto(Titulos(1, 0), observacao, &vazio);
    EXPECT_EQ(servico.servico.requests().size(), antes);
    EXPECT_TRUE(vazio.toPlainText().isEmpty());
}

TEST_F(PlugBoleto, StateAndPdfOfEachTitleAreStoredByTheCallersKind)
{
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'pb-' || NUMERO_TITULO_BANCO "
            "WHERE SEQUENCIAL_TITULO_RECEBER IN (3001, 3002, 3004)"_s);
    servico.Situacao(u"pb-00031000001"_s, u"REGISTRADO"_s);
    servico.Situacao(u"pb-00031000002"_s, u"SALVO"_s);
    // 3003 has no id; 3004 is unknown to the service.
    ConsultarBoletoPlugBoleto(Titulos(3001, 3004), u"FINANCEIRO"_s, u"TITULOS_RECEBER"_s, u"Cliente pediu"_s);
    // A second consultation of the same title from the finance module adds another row and does
    // not replace the first, as the third expected line shows.
    ConsultarBoletoPlugBoleto(Titulos(3001, 3001), u"FINANCEIRO"_s, u"TITULOS_RECEBER"_s, u"De novo"_s);
    const QString hoje = Hoje();
    EXPECT_EQ(Guardados(), (QStringList{u"3001 pb_"_s + hoje + u"_pb-00031000001.pdf M 4800 Cliente pediu"_s,
                                        u"3002 pb_"_s + hoje + u"_pb-00031000002.pdf M 4800 Cliente pediu"_s,
                                        u"3001 pb_"_s + hoje + u"_pb-00031000001.pdf M 4800 De novo"_s}));

    // The e-document manager keeps a slip already stored and goes on with the next title.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'pb-00031000005' "
            "WHERE SEQUENCIAL_TITULO_RECEBER = 3005"_s);
    servico.Situacao(u"pb-00031000005"_s, u"REGISTRADO"_s);
    // Titles 3001 and 3002 already have a stored slip and 3005 does not, so the three rows from
    // before become four.
    ConsultarBoletoPlugBoleto(Titulos(3001, 3005), u"GESTAO_VENDAS"_s, u"E-DOC"_s, QString());
    const QStringList guardados = Guardados();
    // Stops the test here if the count is wrong, since the next line reads index 3.
    ASSERT_EQ(guardados.size(), 4);
    // This caller's rows carry origin A, where the finance module's carry M. The value has a
    // decimal comma, and the closing blank is the empty justification.
    EXPECT_EQ(guardados.at(3), u"3005 pb_"_s + hoje + u"_pb-00031000005.pdf A 1875,9 "_s);
    EXPECT_EQ(dialogs.Count(), 0);
}

// The failed slip comes first and a good one second, so the test can tell stopping from skipping.
TEST_F(PlugBoleto, ASlipInFailureStopsWithItsReason)
{
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'pb-' || NUMERO_TITULO_BANCO "
            "WHERE SEQUENCIAL_TITULO_RECEBER IN (3001, 3002)"_s);
    servico.Situacao(u"pb-00031000001"_s, u"FALHA"_s, u"CEP do pagador inválido"_s);
    servico.Situacao(u"pb-00031000002"_s, u"REGISTRADO"_s);
    servico.PdfFalha(u"pb-00031000001"_s);
    EXPECT_THROW(ConsultarBoletoPlugBoleto(Titulos(3001, 3002), u"FINANCEIRO"_s, u"TITULOS_RECEBER"_s, QString()),
                 platform::Abort);
    EXPECT_EQ(dialogs.Texts(),
              (QStringList{u"Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."_s,
                           u"CEP do pagador inválido"_s}));
    EXPECT_EQ(dialogs.Records().at(1).type, ui::mtError);
    EXPECT_TRUE(Guardados().isEmpty());
    // A consultation of the second title would carry its id in a request address. Finding none
    // shows the stop came before that title was asked about.
    for (const auto& r : servico.servico.requests())
        EXPECT_FALSE(r.target.contains("00031000002")) << r.target.toStdString();
}

TEST_F(PlugBoleto, TheBatchPdfLandsInTheGivenFolder)
{
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'pb-' || NUMERO_TITULO_BANCO "
            "WHERE SEQUENCIAL_TITULO_RECEBER IN (3001, 3003)"_s);
    // This id contains a comma and a blank, so the address check below can tell a comma inside an
    // id from the commas between ids.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'pb,x y' "
            "WHERE SEQUENCIAL_TITULO_RECEBER = 3002"_s);
    servico.Situacao(u"pb-00031000001"_s, u"REGISTRADO"_s);
    // A rejected slip still goes into the PDF request. Title 3003 has an id but no state in the
    // fake, so it is asked about and then left out; title 3004 has no id and is not even asked
    // about.
    servico.Situacao(u"pb,x y"_s, u"REJEITADO"_s);
    QTemporaryDir pasta;
    const QString destino = QDir(pasta.path()).filePath(u"BRELVANEPlugBoleto.pdf"_s);
    // An older file already sits at the destination. The new PDF must replace it: had it been
    // appended, the file would still begin with "antigo".
    QFile velho(destino);
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("antigo");
    velho.close();

    EXPECT_EQ(ImprimirLotePlugBoleto(Titulos(3001, 3004), u"Open"_s, nullptr, pasta.path() + u"/"_s), destino);
    QFile pdf(destino);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
    const auto pedidos = servico.servico.requests();
    ASSERT_GE(pedidos.size(), 2u);
    // Each id encoded, the commas between them kept.
    EXPECT_EQ(pedidos.at(0).target, "/api/v1/boletos?IdIntegracao=pb-00031000001,pb%2Cx+y,pb-00031000003");
    // Inside the JSON body the same id goes unencoded, unlike in the address.
    EXPECT_EQ(pedidos.at(1).body, "{\"TipoImpressao\":0,\"Boletos\":[\"pb-00031000001\",\"pb,x y\"]}");
    // The first download was not a PDF yet; the second was.
    EXPECT_EQ(servico.downloads.requests().size(), 2u);

    // Without a folder the file goes to a private temporary folder, never the program's.
    const QString privado = ImprimirLotePlugBoleto(Titulos(3001, 3001), u"Print"_s, nullptr, QString());
    EXPECT_TRUE(QFile::exists(privado));
    EXPECT_FALSE(privado.startsWith(QCoreApplication::applicationDirPath()));
    // The private folder is still there after the call, so the test removes it, along with the PDF
    // inside.
    QDir(QFileInfo(privado).path()).removeRecursively();
}

TEST_F(PlugBoleto, TheBatchRefusedOrEmptyIsReported)
{
    QTextEdit log;
    QTemporaryDir pasta;
    // Neither title has an id yet. Both requests are still sent, with empty lists, and the refusal
    // ends up in the log without an exception.
    ImprimirLotePlugBoleto(Titulos(3001, 3002), u"Nada"_s, &log, pasta.path() + u"/"_s);
    EXPECT_EQ(servico.servico.requests().at(0).target, "/api/v1/boletos?IdIntegracao=");
    EXPECT_EQ(servico.servico.requests().at(1).body, "{\"TipoImpressao\":0,\"Boletos\":[]}");
    EXPECT_TRUE(log.toPlainText().startsWith(u"Não foi possível solicitar os Boletos"_s));

    // With a token the fake does not accept, the first request gets a 401. Here the call aborts,
    // and with no log both texts come as dialogs.
    qputenv("TARVO_PLUGBOLETO_TOKEN_SH", "ffffffffffffffffffffffffffffffff");
    EXPECT_THROW(ImprimirLotePlugBoleto(Titulos(3001, 3002), u"Open"_s, nullptr, pasta.path() + u"/"_s),
                 platform::Abort);
    EXPECT_EQ(dialogs.Texts(),
              (QStringList{u"Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. "_s,
                           u"O serviço de registro de boletos recusou a consulta dos boletos "
                           "(%1/api/v1/boletos?IdIntegracao=): HTTP 401."_s.arg(servico.servico.url())}));
}

TEST_F(PlugBoleto, AFailureStatusOfTheServiceIsNamedWithItsAddressAndNothingIsMarkedOrLeftBehind)
{
    // The batch's temporary folder lives in a temporary place of this test alone.
    QTemporaryDir temporaria;
    // Kept to be put back at the end. A null value means the variable was not set, which is
    // different from being set to empty text.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporaria.path().toUtf8());
    const QString lote = servico.servico.url() + u"/api/v1/boletos/lote"_s;
    for (int status : {500, 502, 503, 401, 404}) {
        SCOPED_TRACE(status);
        dialogs.Clear();
        servico.RecusaRegistro(u"00031000001"_s, status);
        const QString texto =
            u"O serviço de registro de boletos recusou o registro do boleto 00031000001 (%1): HTTP %2."_s.arg(lote)
                .arg(status);
        QTextEdit log;
        // The refused title leaves one line naming the address and the status, and the next title
        // is still registered.
        RegistrarBoletoPlugBoleto(Titulos(3001, 3002), observacao, &log);
        EXPECT_EQ(log.toPlainText().split(u'\n'),
                  (QStringList{texto, u"Boleto com título nosso número 00031000002 foi incluído."_s}));
        EXPECT_EQ(log.document()->begin().begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
        // Without a log the same text comes as an error dialog.
        RegistrarBoletoPlugBoleto(Titulos(3001, 3001), observacao, nullptr);
        EXPECT_EQ(dialogs.Texts(), QStringList{texto});
        EXPECT_EQ(dialogs.Records().at(0).type, ui::mtError);
        EXPECT_EQ(Id(3001), u"/"_s);
    }

    // The PDF steps need a title with an id, which the refused registrations above never gave to
    // 3001.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'pb-' || NUMERO_TITULO_BANCO "
            "WHERE SEQUENCIAL_TITULO_RECEBER = 3001"_s);
    servico.Situacao(u"pb-00031000001"_s, u"REGISTRADO"_s);
    const QString aviso = u"Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. "_s;
    const struct
    {
        bool download; // else the PDF request
        // A reference into the fake, so assigning through it changes the status the running fake
        // answers with.
        std::atomic<int>& resposta;
    } etapas[] = {{false, servico.StatusPedidoPdf}, {true, servico.StatusDownloadPdf}};
    int protocolo = 0; // each PDF request the service takes gets the next protocol
    for (const auto& e : etapas) {
        for (int status : {500, 502, 404}) {
            SCOPED_TRACE(testing::Message() << e.download << " " << status);
            e.resposta = status;
            // Each call in the download step moves the protocol on by one, so it must be called
            // exactly once per print attempt. With two attempts per status, 500 expects PRT1 and
            // PRT2, 502 expects PRT3 and PRT4, and 404 expects PRT5 and PRT6. In the request step
            // the fake refuses before giving a protocol, so the counter stays at 0.
            const auto texto = [&] {
                return e.download ? u"O serviço de registro de boletos recusou o PDF dos boletos "
                                    "(%1/api/v1/boletos/impressao/lote/PRT%2): HTTP %3."_s.arg(servico.downloads.url())
                                        .arg(++protocolo)
                                        .arg(status)
                                  : u"O serviço de registro de boletos recusou o pedido do PDF dos boletos "
                                    "(%1/api/v1/boletos/impressao/lote): HTTP %2."_s.arg(servico.servico.url())
                                        .arg(status);
            };
            dialogs.Clear();
            EXPECT_THROW(ImprimirLotePlugBoleto(Titulos(3001, 3001), u"Open"_s, nullptr, QString()), platform::Abort);
            const QString semLog = texto();
            // A 404 shows the general warning before the detailed text; 500 and 502 show the
            // detailed text alone.
            const QStringList esperados = status == 404 ? QStringList{aviso, semLog} : QStringList{semLog};
            EXPECT_EQ(dialogs.Texts(), esperados);
            QTextEdit log;
            EXPECT_THROW(ImprimirLotePlugBoleto(Titulos(3001, 3001), u"Open"_s, &log, QString()), platform::Abort);
            EXPECT_TRUE(log.toPlainText().endsWith(texto())) << log.toPlainText().toStdString();
            // No PDF came: no folder was made for it.
            EXPECT_TRUE(QDir(temporaria.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        }
        // Zero returns the fake to its normal answer. Without this the download step would still
        // fail at the PDF request and never reach the download.
        e.resposta = 0;
    }
    EXPECT_TRUE(Guardados().isEmpty());
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
}

TEST_F(PlugBoleto, QuotesAndEscapesInANameSurviveTheRoundTrip)
{
    // The name holds a real backslash followed by "u00e7", not the letter "ç". If the backslash
    // were not escaped in the JSON, the reader would turn it into that letter.
    const QString nome = u"Casa \"Boi\" \\u00e7 Ávila"_s;
    db.exec(u"UPDATE TARVO_FIN.CLIENTE SET NOME = :N WHERE CODIGO_CLIENTE = 3001"_s, {{u"N"_s, nome}});
    // The id in the reply has the same quotes and backslash, to test the reading side as well.
    servico.Registra(u"00031000001"_s, FakePlugBoleto::Registro::Sucesso, u"id \"1\" \\u00e7"_s);
    RegistrarBoletoPlugBoleto(Titulos(3001, 3001), observacao, nullptr);
    // The body is in a single-byte encoding and Qt's JSON parser takes UTF-8, so it is converted
    // first.
    const QJsonDocument enviado = QJsonDocument::fromJson(QString::fromLatin1(servico.Registros().at(0)).toUtf8());
    EXPECT_EQ(enviado.array().at(0).toObject().value(u"SacadoNome"_s).toString(), u"Casa \"Boi\" \\u00e7 Avila"_s);
    EXPECT_EQ(Id(3001), u"id \"1\" \\u00e7/PM"_s);
}

TEST_F(PlugBoleto, DeadSlowAndGarbagePeersEndWithAClearErrorAndNothingDone)
{
    FakeHttpServer lento;
    // The answer itself is valid JSON with status 200, so the delay is the one thing that can make
    // it fail.
    lento.setDefaultReply(FakeHttpServer::Reply{.status = 200, .body = "{}", .delayMs = 3000});
    FakeHttpServer lixo;
    lixo.setDefaultReply(FakeHttpServer::Reply{.status = 200, .body = "<html>erro interno</html>",
                                               .contentType = "text/html"});
    FakeHttpServer quebrado;
    // The raw bytes are not an HTTP reply at all, unlike the garbage case, which is sound HTTP
    // with a page where JSON is expected.
    quebrado.setDefaultReply(FakeHttpServer::Reply{.raw = "SSH-2.0-OpenSSH\r\n"});
    const QByteArray timeout = qgetenv("TARVO_HTTP_TIMEOUT");
    // Far shorter than the slow server's 3000 ms, so that case ends by timeout.
    qputenv("TARVO_HTTP_TIMEOUT", "0.5");
    const struct
    {
        const char* nome;
        QString url;
        const char* trecho;
    } casos[] = {
        {"dead", u"http://127.0.0.1:%1"_s.arg(FakeHttpServer::closedPort()), "Falha na comunicação"},
        {"slow", lento.url(), "Falha na comunicação"},
        {"garbage", lixo.url(), "não é JSON"},
        {"not http", quebrado.url(), "Falha na comunicação"},
    };
    // Consulting and printing need a title with an id. Title 3001 stays without one, so the check
    // after each peer can show that a failed registration wrote nothing.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'pb-1' "
            "WHERE SEQUENCIAL_TITULO_RECEBER = 3002"_s);
    QTextEdit log;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The address changes between cases within one process, so the client has to read it again
        // at each call.
        qputenv("TARVO_PLUGBOLETO_URL", c.url.toUtf8());
        // Registers, consults and prints in turn: twelve calls over the four peers, each of which
        // must end in an exception.
        for (int operacao = 0; operacao < 3; ++operacao) {
            try {
                if (operacao == 0)
                    RegistrarBoletoPlugBoleto(Titulos(3001, 3001), observacao, &log);
                else if (operacao == 1)
                    ConsultarBoletoPlugBoleto(Titulos(3002, 3002), u"FINANCEIRO"_s, u"TITULOS_RECEBER"_s, QString());
                else
                    ImprimirLotePlugBoleto(Titulos(3002, 3002), u"Open"_s, &log, QString());
                ADD_FAILURE() << "no error, operation " << operacao;
            } catch (const platform::Exception& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.trecho))) << e.message().toStdString();
                EXPECT_FALSE(e.message().contains(QLatin1String(FakePlugBoleto::kToken)));
            }
        }
        EXPECT_EQ(Id(3001), u"/"_s);
        EXPECT_TRUE(Guardados().isEmpty());
    }
    // One log serves all the calls. It stays empty, as do the dialogs, because a communication
    // failure reaches the caller as an exception alone.
    EXPECT_TRUE(log.toPlainText().isEmpty());
    EXPECT_EQ(dialogs.Count(), 0);
    if (timeout.isNull())
        qunsetenv("TARVO_HTTP_TIMEOUT");
    else
        qputenv("TARVO_HTTP_TIMEOUT", timeout);
}

TEST_F(PlugBoleto, TheTokenIsNeverShownAndMissingSettingsAreNamed)
{
    servico.Registra(u"00031000002"_s, FakePlugBoleto::Registro::Erro400, u"Campos obrigatórios"_s);
    QTextEdit log;
    // Title 3002 is refused once with a log and once without, so both ways of reporting a refusal
    // are searched for the token, together with the captured Qt messages.
    RegistrarBoletoPlugBoleto(Titulos(3001, 3002), observacao, &log);
    RegistrarBoletoPlugBoleto(Titulos(3002, 3002), observacao, nullptr);
    QStringList vistos = dialogs.Texts() + g_mensagens;
    vistos << log.toPlainText();
    for (const QString& texto : vistos)
        EXPECT_FALSE(texto.contains(QLatin1String(FakePlugBoleto::kToken))) << texto.toStdString();

    // The fake is still running and its address still set, so the missing token is the one thing
    // the message has to name.
    qunsetenv("TARVO_PLUGBOLETO_TOKEN_SH");
    try {
        RegistrarBoletoPlugBoleto(Titulos(3001, 3001), observacao, nullptr);
        ADD_FAILURE() << "registered without a token";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(),
                  u"O serviço de registro de boletos não está configurado. Informe: TARVO_PLUGBOLETO_TOKEN_SH."_s);
    }
}

TEST_F(PlugBoleto, ADemoTitleGetsItsIdAndItsStoredPdf)
{
    Observacao = u"Não receber após <dias protesto>. Pedido <numero pedido> do cliente <codigo cliente>."_s;
    QTextEdit log;
    RegistrarBoletoPlugBoleto(Titulos(3001, 3001), observacao, &log);
    EXPECT_EQ(log.toPlainText(), u"Boleto com título nosso número 00031000001 foi incluído."_s);
    EXPECT_EQ(Id(3001), u"pb-00031000001/PM"_s);
    // A placeholder with no value is replaced by empty text, which leaves two blanks after
    // "Pedido"; the client code is filled in as 3001. The sentence is the second of the
    // observation, hence message 02.
    EXPECT_TRUE(servico.Registros().at(0).contains("\"TituloMensagem02\":\"Pedido  do cliente 3001.\""));

    servico.Situacao(u"pb-00031000001"_s, u"REGISTRADO"_s);
    // The titles are selected again so that the query brings the id the registration has just
    // written. Rows read before it would still have none.
    ConsultarBoletoPlugBoleto(Titulos(3001, 3001), u"FINANCEIRO"_s, u"TITULOS_RECEBER"_s, QString());
    EXPECT_EQ(Guardados(), QStringList{u"3001 pb_"_s + Hoje() + u"_pb-00031000001.pdf M 4800 "_s});
}

} // namespace
