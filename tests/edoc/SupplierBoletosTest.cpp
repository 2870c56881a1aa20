// The bank slips of a shipping list's invoices on the demo: the remittance type of the titles'
// account, the registration service's hand-off (bank numbers, registration, state, batch print)
// against its fake, dead, slow and garbage peers, and the own generation of authorised notes.
#include "FakePlugBoleto.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The demo's shipping list 7611: notes 7631 and 7632, titles 7641 to 7644 on account 7651.
class SupplierBoletos : public ::testing::Test
{
protected:
    // The members, window included, already exist when this body runs. That is why Q_Romaneio is
    // closed and opened again at the end: it has to read the demo data and the list number put
    // under key 14 here. The base demo is loaded before the invoice demo.
    SupplierBoletos()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuracao.path());
        // Opening and printing are pointed at a program that does nothing and succeeds, so no
        // viewer or printer is involved.
        QSettings().setValue(u"Shell/Abrir"_s, u"/bin/true"_s);
        QSettings().setValue(u"Shell/Imprimir"_s, u"/bin/true"_s);
        qputenv("TMPDIR", configuracao.path().toUtf8());
        janela.vPausaPlugBoletoMs = 0;
        // The visible tab decides which page's selection the slip methods use, so the
        // shipping-list tab is left as the one showing among these five.
        for (auto* t : {janela.TabSheetCTe, janela.TabSheetNFSe, janela.TabSheetNFe, janela.TabSheetOrdemCompra})
            t->SetTabVisible(false);
        janela.TabSheetRomaneio->SetTabVisible(true);
        LimpaClausulaIn(14);
        InsereClausulaIn(14, 7611);
        janela.Q_Romaneio->Close();
        janela.Q_Romaneio->Open();
    }
    ~SupplierBoletos() override
    {
        QLocale::setDefault(regiao);
        // A null array means TMPDIR did not exist, which differs from an empty value, so it is
        // removed again instead of being set to nothing.
        if (tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
    }

    // An empty QVariant stores NULL, which is how the tests express an account without a
    // remittance type.
    void remessa(const QVariant& tipo)
    {
        db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET TIPO_REMESSA = :T WHERE SEQUENCIAL_CONTA_CORRENTE = 7651"_s,
                {{u"T"_s, tipo}});
    }

    // A column name cannot be a bound parameter, so it is put into the SQL text. NULL comes back
    // as "-", and the order is by title: index 0 is 7641 and index 3 is 7644.
    QStringList colunaTitulos(const char* coluna)
    {
        db::Query q;
        q.SQL = u"SELECT NVL(%1, '-') FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN 7641 "
                "AND 7644 ORDER BY SEQUENCIAL_TITULO_RECEBER"_s.arg(QLatin1String(coluna));
        QStringList valores;
        for (q.Open(); !q.Eof(); q.Next())
            valores << q.Fields(0)->AsString();
        return valores;
    }

    // Returns the numbers under one key in ascending order, so callers can compare against a fixed
    // list. An empty list means the key was cleared or never filled.
    QStringList chave(int n)
    {
        db::Query q;
        q.SQL = u"SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = :C ORDER BY NUMERO"_s;
        q.ParamByName(u"C"_s)->Value = n;
        QStringList valores;
        for (q.Open(); !q.Eof(); q.Next())
            valores << q.Fields(0)->AsString();
        return valores;
    }

    int guardados() const
    {
        return db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER "
                        "BETWEEN 7641 AND 7644"_s)
            .toInt();
    }

    // The text accumulates over calls, so a test that looks for a message per case has to clear
    // RichProgresso in between.
    QString log() const { return janela.RichProgresso->toPlainText(); }

    // Declaration order matters: the database and the fake service exist before the window is
    // built and outlive it on destruction.
    TestDb db;
    ScriptedDialogs dialogs;
    FakePlugBoleto servico;
    QTemporaryDir configuracao;
    // Initialised before the constructor body replaces TMPDIR, so it holds the value to put back.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    TF_eDoc janela;
    // A default-constructed QLocale takes the default in force at that moment, before the body
    // switches to Brazilian Portuguese.
    const QLocale regiao;
};

} // namespace

TEST_F(SupplierBoletos, TheRemittanceTypeIsTheFirstTitlesAccountsAndSmWithoutOne)
{
    const struct
    {
        const char* nome;
        QVariant tipo;
        const char* esperado;
    } casos[] = {{"no type", QVariant(), "SM"}, {"blank", u" "_s, "SM"}, {"PM", u"PM"_s, "PM"}, {"PA", u"PA"_s, "PA"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The same window serves all cases, so a changed account must be picked up by the next
        // call without reopening anything.
        remessa(c.tipo);
        EXPECT_EQ(janela.TipoRemessaBoletos(), QLatin1String(c.esperado));
        // The shipping-list page selects by note: key 9 holds the list's notes, key 10 nothing.
        EXPECT_EQ(chave(9), (QStringList{u"7631"_s, u"7632"_s}));
        EXPECT_TRUE(chave(10).isEmpty());
        // One row per title: four for the whole list here, two further down for invoice 7632
        // alone.
        EXPECT_EQ(janela.Q_ParametrosPlugBoleto->RecordCount(), 4);
    }
    // The NF-e page selects the titles of its current invoice: key 10, key 9 left alone.
    remessa(u"PM"_s);
    janela.TabSheetRomaneio->SetTabVisible(false);
    janela.TabSheetNFe->SetTabVisible(true);
    // The calls above left the list's notes under key 9. It is emptied so that finding it empty
    // later proves the NF-e page did not write to it.
    LimpaClausulaIn(9);
    janela.Q_NFe->Close();
    janela.Q_NFe->ParamByName(u"id_nota_fiscal"_s)->Value = 7632;
    janela.Q_NFe->Open();
    EXPECT_EQ(janela.TipoRemessaBoletos(), u"PM"_s);
    EXPECT_EQ(chave(10), (QStringList{u"7643"_s, u"7644"_s}));
    EXPECT_TRUE(chave(9).isEmpty());
    EXPECT_EQ(janela.Q_ParametrosPlugBoleto->RecordCount(), 2);
    janela.TabSheetNFe->SetTabVisible(false);
    janela.TabSheetRomaneio->SetTabVisible(true);

    // A list without titles.
    LimpaClausulaIn(14);
    janela.Q_Romaneio->Close();
    janela.Q_Romaneio->Open();
    // The account still says PM at this point, so SM comes from there being no title to look up.
    EXPECT_EQ(janela.TipoRemessaBoletos(), u"SM"_s);
}

TEST_F(SupplierBoletos, PmTitlesAreNumberedRegisteredAndTheirSlipsStoredAndPrinted)
{
    remessa(u"PM"_s);
    janela.IncluiBoletosPlugBoleto();
    // The numbers are read back after the run, and the expected ids are derived from them: number
    // 41251 would give pb-41251.
    const QStringList numeros = colunaTitulos("NUMERO_TITULO_BANCO");
    EXPECT_FALSE(numeros.contains(u"-"_s)) << numeros.join(u' ').toStdString();
    EXPECT_EQ(servico.Registros().size(), 4);
    EXPECT_TRUE(log().contains(u"Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."_s));
    QStringList ids;
    for (const QString& n : numeros)
        ids << u"pb-"_s + n;
    EXPECT_EQ(colunaTitulos("ID_INTEGRACAO_PLUGBOLETO"), ids);
    // The selection keys are working storage. They must be empty and the parameter query closed
    // after a run, or a later one would start from leftover titles.
    for (int chaveIn : {9, 10, 12, 13})
        EXPECT_TRUE(chave(chaveIn).isEmpty()) << chaveIn;
    EXPECT_FALSE(janela.Q_ParametrosPlugBoleto->Active());
}

TEST_F(SupplierBoletos, BankNumbersOnlyWhenTheFirstTitleHasNone)
{
    remessa(u"PM"_s);
    const struct
    {
        const char* primeiro;
        bool numera;
    } casos[] = {{".", true}, {"99001", false}};
    // A lone "." counts as no number, so all four titles are numbered and the dot is replaced.
    // With 99001 on the first title numbering is skipped for the lot, even though the other three
    // have none.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.primeiro);
        // The previous case may have filled both columns, so they are cleared on all four titles
        // before the first one gets its starting value.
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL, ID_INTEGRACAO_PLUGBOLETO = NULL "
                "WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN 7641 AND 7644"_s);
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :N WHERE SEQUENCIAL_TITULO_RECEBER = 7641"_s,
                {{u"N"_s, QString::fromLatin1(c.primeiro)}});
        janela.IncluiBoletosPlugBoleto();
        const QStringList numeros = colunaTitulos("NUMERO_TITULO_BANCO");
        if (c.numera) {
            EXPECT_FALSE(numeros.contains(u"-"_s) || numeros.contains(u"."_s)) << numeros.join(u' ').toStdString();
        } else {
            EXPECT_EQ(numeros, (QStringList{u"99001"_s, u"-"_s, u"-"_s, u"-"_s}));
        }
    }
}

TEST_F(SupplierBoletos, ASlipInFailureStopsTheHandOffBeforeTheBatchPrint)
{
    remessa(u"PM"_s);
    // Presetting the numbers makes the service ids predictable: title 7641 gets 50007641 and so
    // pb-50007641. As the first title has a number, no new ones are assigned.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '5000' || SEQUENCIAL_TITULO_RECEBER "
            "WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN 7641 AND 7644"_s);
    servico.Situacao(u"pb-50007641"_s, u"REGISTRADO"_s);
    servico.Situacao(u"pb-50007642"_s, u"REGISTRADO"_s);
    servico.PdfFalha(u"pb-50007642"_s);
    janela.IncluiBoletosPlugBoleto();
    // The first slip was stored before the second failed, and it is kept.
    EXPECT_EQ(guardados(), 1);
    EXPECT_TRUE(dialogs.Texts().contains(
        u"Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."_s));
    // The PDF asked of each of the two slips, and no batch after them.
    int pedidosPdf = 0;
    // The single PDFs and the batch print post to the same path, so a batch after the failure
    // would show up as a third request.
    for (const auto& r : servico.Requisicoes())
        pedidosPdf += r.method == "POST" && r.path() == "/api/v1/boletos/impressao/lote" ? 1 : 0;
    EXPECT_EQ(pedidosPdf, 2);
}

TEST_F(SupplierBoletos, DeadSlowAndGarbageServicesLogTheCauseAndRegisterNothing)
{
    remessa(u"PM"_s);
    FakeHttpServer lento;
    // The reply comes after 3000 ms while the timeout set below is 0.5 s, so the client gives up
    // first.
    lento.setDefaultReply(FakeHttpServer::Reply{.status = 200, .body = "{}", .delayMs = 3000});
    FakeHttpServer lixo;
    lixo.setDefaultReply(
        FakeHttpServer::Reply{.status = 200, .body = "<html>erro interno</html>", .contentType = "text/html"});
    const QByteArray timeout = qgetenv("TARVO_HTTP_TIMEOUT");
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
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Replaces the service address for this case. The window is not rebuilt, so the call has
        // to read the new address by itself.
        qputenv("TARVO_PLUGBOLETO_URL", c.url.toUtf8());
        janela.RichProgresso->clear();
        janela.IncluiBoletosPlugBoleto();
        // The dead and slow peers end in the same communication message. The garbage one answers
        // with status 200, so it is caught when the body fails to parse as JSON.
        EXPECT_TRUE(log().contains(QString::fromUtf8(c.trecho))) << log().toStdString();
        // The access token must not reach the log the user sees, even when a failure is reported.
        EXPECT_FALSE(log().contains(QLatin1String(FakePlugBoleto::kToken)));
        EXPECT_EQ(colunaTitulos("ID_INTEGRACAO_PLUGBOLETO"), QStringList(4, u"-"_s));
        EXPECT_EQ(guardados(), 0);
    }
    if (timeout.isNull())
        qunsetenv("TARVO_HTTP_TIMEOUT");
    else
        qputenv("TARVO_HTTP_TIMEOUT", timeout);
}

TEST_F(SupplierBoletos, OwnGenerationSlipsTheAuthorisedNotesOfTheListOnly)
{
    remessa(QVariant());
    // The situation changes before Q_Romaneio is reopened, because GeraBoletosNotas() is handed
    // that query and must find note 7632 as P in its rows.
    db.exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 7632"_s);
    janela.Q_Romaneio->Close();
    janela.Q_Romaneio->Open();
    janela.GeraBoletosNotas(*janela.Q_Romaneio);
    EXPECT_TRUE(log().contains(u"Iniciando geração e envio dos Boletos..."_s)) << log().toStdString();
    EXPECT_TRUE(log().contains(u"Geração dos Boletos Concluída..."_s)) << log().toStdString();
    // Titles 7641 and 7642 belong to note 7631, and 7643 and 7644 to note 7632, so the first two
    // entries must hold a slip line and the last two stay "-".
    const QStringList boletos = colunaTitulos("LINHA_DIGITAVEL_BOLETO");
    EXPECT_NE(boletos.at(0), u"-"_s);
    EXPECT_NE(boletos.at(1), u"-"_s);
    // Note 7632 is still in processing: its titles get no slip.
    EXPECT_EQ(boletos.mid(2), (QStringList{u"-"_s, u"-"_s}));
    EXPECT_TRUE(chave(7).isEmpty());
    EXPECT_TRUE(chave(9).isEmpty());
    // Own generation fills in the slip line without registering anything with the service.
    EXPECT_TRUE(servico.Registros().isEmpty());
}
