// Voiding of number ranges against the fake document server: the NF-e and NFS-e dialog (checks,
// request, storing, refusals), the CT-e dialog (emitters, the form it sends), dead, slow and
// garbage peers, the manager's button per page and the dialogs over the demo database.
#include "FakeManagerEDoc.h"
#include "Golden.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TF_Inutilizacao_CTe.h"
#include "edoc/TF_Inutilizacao_eDoc.h"
#include "edoc/TF_eDoc.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

// Opens the text shown when a request fails; it ends in a carriage return, so the tests append the
// server's own message straight after it, as in kProblemas + "Série inexistente".
const QString kProblemas = QStringLiteral("Problemas ao inutilizar faixa de numeração!\r");
// Thirty characters, which passes the dialog's minimum of 15 for the reason and stays below its
// limit of 60.
const QString kMotivo = QStringLiteral("Numeração saltada pelo sistema");

// Base of the dialog tests. GoogleTest builds a new object for each test, so rows, queued answers
// and recorded requests start afresh. A test fills the edits with digita, confirms with inutiliza,
// then compares three things: the last dialog text, the rows in the database and the requests the
// fake server recorded.
class Inutilizacao : public ::testing::Test
{
protected:
    // The body runs once the members are built, so the fake server already has the port that is
    // written into the parameters here.
    Inutilizacao()
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES "
                               "(1, 'Matriz', '12.345.678/0001-95', 'MS')"));
        // The two companies share the root of the CNPJ and differ in the branch part. The
        // punctuation is stored on purpose: the requests are expected to carry digits only,
        // 12345678000195.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES "
                               "(2, 'Filial', '12.345.678/0002-76', 'MT')"));
        // Both companies point at the one fake server, so a test tells them apart by the CNPJ in
        // the cookie and not by the address.
        for (int empresa : {1, 2})
            db.exec(
                QStringLiteral(
                    "INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                    "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (:E, '127.0.0.1', :P, 'G1', "
                    "'edoc', 'segredo', '|')"),
                {{QStringLiteral("E"), empresa}, {QStringLiteral("P"), servidor.port()}});
        // Makes 'S' the NFS-e series of company 1; the list of the NFS-e kind is filtered by it,
        // while '1' serves as an ordinary NF-e series.
        db.exec(
            QStringLiteral("INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, SERIE_NFSE) VALUES (1, 'S')"));
        // Sets the company of the database session before a dialog exists; the stored rows are
        // expected to carry this 1.
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    }

    // Opens the dialog for kind 0 (NF-e) or 1 (NFS-e) and hands its ownership to the caller.
    std::unique_ptr<TF_Inutilizacao_eDoc> nfe(double tipo = 0)
    {
        auto d = std::make_unique<TF_Inutilizacao_eDoc>();
        // The kind goes in before Show, so that the dialog comes up with the list of its own kind.
        d->setarTipoInutilizacao(tipo);
        d->Show();
        return d;
    }

    // Enters a range through the edits as a user would, which also begins the edit row. It takes
    // the EdicaoFaixa and not a dialog, so the NF-e and CT-e tests share it.
    static void digita(EdicaoFaixa& f, const QString& serie, const QString& ini, const QString& fim,
                       const QString& motivo)
    {
        f.edtSerie->SetText(serie);
        f.edtFaixaInicial->SetText(ini);
        f.edtFaixaFinal->SetText(fim);
        f.edtMotivo->SetText(motivo);
    }

    // "&Inutilizar", answered yes.
    void inutiliza(TF_DetailGrid5& d)
    {
        // The answer has to be queued before the click, because the question comes up while Click
        // is still running.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"));
        d.B_Grava->Click();
    }

    // The table name is joined into the SQL, since an identifier cannot be a bind parameter; pass
    // literals written in the tests.
    int linhas(const char* tabela) const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)).toInt();
    }

    // Writes the rows as SERIE:first-last/protocol in the order of the query, so one comparison
    // covers the filter, the order and the values: "S:30-30/P3 S:20-20/P2". It moves the cursor of
    // the query it is given and leaves it at the end.
    static QString lista(db::Query& q)
    {
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("SERIE"))->AsString() + QLatin1Char(':') +
                     q.FieldByName(QStringLiteral("NUMERO_INICIAL"))->AsString() + QLatin1Char('-') +
                     q.FieldByName(QStringLiteral("NUMERO_FINAL"))->AsString() + QLatin1Char('/') +
                     q.FieldByName(QStringLiteral("NUMERO_PROTOCOLO"))->AsString();
        return r.join(QLatin1Char(' '));
    }

    // Takes the two-digit year from the database clock, the one the request is compared with.
    // TO_NUMBER drops a leading zero, so '07' would come back as 7.
    int ano() const
    {
        return db.value(QStringLiteral("SELECT TO_NUMBER(TO_CHAR(SYSDATE, 'YY')) FROM DUAL")).toInt();
    }

    // Declared first and so destroyed last, after the helpers and the server that follow it.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
};

TEST_F(Inutilizacao, StoresAnNFeRangeWithProtocolUserAndTheOperationShownWhenTheRowBegan)
{
    // The test stores two ranges through one dialog. The first proves which operation a row keeps
    // and what is sent; the second proves that the emptied row is ready for use again.
    auto d = nfe();
    EXPECT_EQ(d->Caption(), QStringLiteral("Inutilização"));
    EXPECT_FALSE(d->B_Novo->Visible());
    EXPECT_EQ(d->cbOperacao->ItemIndex(), 1);
    // Chosen before anything is typed, so the row that digita begins takes 0.
    d->cbOperacao->SetItemIndex(0);
    digita(d->Faixa, QStringLiteral("1"), QStringLiteral("120"), QStringLiteral("125"), kMotivo);
    d->cbOperacao->SetItemIndex(1); // after the row began
    inutiliza(*d);

    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Inutilização de número homologado"));
    const db::Result r = db.exec(QStringLiteral("SELECT SERIE, NUMERO_INICIAL, NUMERO_FINAL, MOTIVO, "
                                                "CODIGO_EMPRESA, NUMERO_PROTOCOLO, INDICADOR_OPERACAO, "
                                                "USUARIO_CRIACAO, TRUNC(DATA_CRIACAO) - TRUNC(SYSDATE) AS "
                                                "DIAS, ID_INUTILIZACAO_NFE FROM TARVO_MAT.INUTILIZACAO_NFE"));
    // An ASSERT, because the reads below go to row 0 and have no meaning without it.
    ASSERT_EQ(r.rowCount(), 1);
    // Reads by position, so the indexes below follow the column order of the SELECT; a column
    // added in the middle shifts them.
    const auto l = [&r](int coluna) { return r.at(0, coluna); };
    EXPECT_EQ(l(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(l(1).toInt(), 120);
    EXPECT_EQ(l(2).toInt(), 125);
    EXPECT_EQ(l(3).toString(), kMotivo);
    EXPECT_EQ(l(4).toInt(), 1);
    EXPECT_EQ(l(5).toString(), QStringLiteral("150260000000001"));
    // Still 0 although the box showed 1 when the range was confirmed: the value was fixed when the
    // row began.
    EXPECT_EQ(l(6).toInt(), 0);
    EXPECT_EQ(l(7).toString(), db.value(QStringLiteral("SELECT USER FROM DUAL")).toString());
    // Both dates are cut to midnight, so 0 means created today whatever the hour.
    EXPECT_EQ(l(8).toInt(), 0);
    EXPECT_EQ(d->protocolo(), QStringLiteral("150260000000001"));

    ASSERT_EQ(servidor.pedidos().size(), 1u);
    const FakeManagerEDoc::Pedido p = servidor.pedidos().front();
    EXPECT_EQ(p.caminho, QStringLiteral("nfe/inutiliza"));
    EXPECT_EQ(p.tipoConteudo, "application/x-www-form-urlencoded");
    // The CNPJ without punctuation, with the group, user and password from the company's
    // parameters row.
    EXPECT_EQ(p.cookie, "ManagerAPIWeb=cnpj=12345678000195&grupo=G1&usuario=edoc&senha=segredo;");
    QStringList campos;
    // Rebuilds the form as name=value in the order received, so the comparison below also fixes
    // the order of the fields.
    for (const auto& [nome, valor] : p.campos)
        campos << nome + QLatin1Char('=') + valor;
    EXPECT_EQ(campos, (QStringList{QStringLiteral("Grupo=G1"), QStringLiteral("CNPJ=12345678000195"),
                                   QStringLiteral("Ano=") + QString::number(ano()), QStringLiteral("Serie=1"),
                                   QStringLiteral("NFIni=120"), QStringLiteral("NFFin=125"),
                                   QStringLiteral("Justificativa=") + kMotivo}));
    EXPECT_EQ(d->ServerURL, QStringLiteral("http://127.0.0.1:") + QString::number(servidor.port()));

    // Listed with its protocol; the edit row empty for the next range, which takes a new key.
    EXPECT_EQ(lista(*d->Faixa.Q_Lista), QStringLiteral("1:120-125/150260000000001"));
    // An empty row is the sign of success; after a refusal the typed values stay.
    EXPECT_TRUE(d->Faixa.Vazia());
    // First and last are equal here: a range of a single number is valid.
    digita(d->Faixa, QStringLiteral("1"), QStringLiteral("130"), QStringLiteral("130"), kMotivo);
    inutiliza(*d);
    // Counting distinct keys gives 2 only if the second row was inserted with a key of its own.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(DISTINCT ID_INUTILIZACAO_NFE) FROM TARVO_MAT.INUTILIZACAO_NFE"))
            .toInt(),
        2);
    // The box was left on 1 after the first range, so the row begun afterwards takes 1.
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT INDICADOR_OPERACAO FROM TARVO_MAT.INUTILIZACAO_NFE WHERE NUMERO_INICIAL = 130"))
            .toInt(),
        1);
}

TEST_F(Inutilizacao, RefusedRepliesStoreNothingAndKeepTheRange)
{
    // The replies are split at '|', and the text shown to the user is what follows the last comma.
    // The first two carry a protocol number and are refused all the same, so a protocol alone does
    // not count as approval; the last two have none.
    const struct
    {
        const char* resposta;
        const char* texto;
    } casos[] = {
        {"150260000000009|101|,Cancelamento,Sem código de homologação", "Sem código de homologação"},
        {"150260000000009|102|,Rejeição: ,Numeração já inutilizada", "Numeração já inutilizada"},
        {"|102|,REJEICAO,Série inexistente", "Série inexistente"},
        {"|102|EXCEPTION,EspdManNFeException,Servidor ocupado", "Servidor ocupado"},
    };
    // One dialog serves the four cases, so a refusal must also leave it able to send again.
    auto d = nfe();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        // Replaces the reply of this one path; the next pass overwrites it.
        servidor.defineResposta(QStringLiteral("nfe/inutiliza"), QString::fromUtf8(c.resposta));
        digita(d->Faixa, QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("9"), kMotivo);
        inutiliza(*d);
        // The last text is the refusal, because the confirmation question came before it.
        EXPECT_EQ(dialogs.LastText(), kProblemas + QString::fromUtf8(c.texto));
        EXPECT_EQ(linhas("TARVO_MAT.INUTILIZACAO_NFE"), 0);
        // The range stays in the edits so that the user can correct it or try again without
        // retyping.
        EXPECT_EQ(d->Faixa.edtFaixaInicial->Text(), QStringLiteral("7"));
        EXPECT_EQ(d->Faixa.edtMotivo->Text(), kMotivo);
    }
}

TEST_F(Inutilizacao, ChecksTheRangeInOrderBeforeAnyRequest)
{
    const QString quinze = QStringLiteral("Quinze letras!!");
    // Guards the boundary case: the table relies on exactly 15 characters passing and on left(14)
    // being refused, and an edit to the text could change that unnoticed.
    ASSERT_EQ(quinze.size(), 15);
    // The first rows leave several fields empty to show which check comes first. With both numbers
    // missing the initial one is reported, with the series and the final number missing the final
    // one, and the series comes after them. Then follow the order of the numbers and the length of
    // the reason.
    const struct
    {
        const char* serie;
        const char* ini;
        const char* fim;
        QString motivo;
        const char* mensagem; // empty: sent
    } casos[] = {
        {"1", "", "", kMotivo, "O Campo faixa inicial deve ser preenchido!"},
        {"", "5", "", kMotivo, "O Campo faixa final deve ser preenchido!"},
        {"", "5", "6", kMotivo, "O Campo Série deve ser preenchido!"},
        {"1", "6", "5", kMotivo, "O campo faixa inicial não pode ser maior que o campo faixa final!"},
        {"1", "5", "6", quinze.left(14), "O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"},
        {"1", "5", "6", QString(), "O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"},
        {"1", "5", "6", quinze, ""},
        {"1", "9", "9", kMotivo, ""},
        {"1", "99", "100", kMotivo, ""}, // compared as numbers
    };
    auto d = nfe();
    EXPECT_EQ(d->Faixa.edtMotivo->maxLength(), 60);
    // Counts the requests expected so far. Comparing it after each case proves both that an
    // accepted range is sent once and that a refused one sends nothing.
    size_t enviados = 0;
    for (const auto& c : casos) {
        // Names the case by range and reason, since several cases share the same numbers.
        SCOPED_TRACE(std::string(c.ini) + "-" + c.fim + " " + c.motivo.toStdString());
        digita(d->Faixa, QLatin1String(c.serie), QLatin1String(c.ini), QLatin1String(c.fim), c.motivo);
        inutiliza(*d);
        // An empty message has the terminating zero as its first character, which selects the
        // branch for ranges that are sent.
        if (*c.mensagem) {
            EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_EQ(dialogs.LastText(), QStringLiteral("Inutilização de número homologado"));
            ++enviados;
        }
        EXPECT_EQ(servidor.pedidos().size(), enviados);
    }
    // The limit also holds for text set by code: 70 characters go in and 60 remain.
    d->Faixa.edtMotivo->SetText(QString(70, QLatin1Char('x')));
    EXPECT_EQ(d->Faixa.edtMotivo->Text().size(), 60);
}

TEST_F(Inutilizacao, TheNFSeKindListsOnlyItsSeriesAndPostsToItsService)
{
    // Five rows, each with its role: one of series '1', two of series 'S' that should be listed,
    // one without protocol and one of company 2. The last two must not appear in any list here.
    // DIAS sets the age in days, which gives the lists their order.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, "
        "DATA_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO) "
        "SELECT ID, SERIE, INI, INI, SYSDATE - DIAS, 'x', EMP, PROT FROM ("
        "SELECT 901 ID, '1' SERIE, 10 INI, 5 DIAS, 1 EMP, 'P1' PROT FROM DUAL UNION ALL "
        "SELECT 902, 'S', 20, 4, 1, 'P2' FROM DUAL UNION ALL SELECT 903, 'S', 30, 1, 1, 'P3' FROM DUAL UNION "
        "ALL "
        "SELECT 904, 'S', 40, 0, 1, NULL FROM DUAL UNION ALL SELECT 905, 'S', 50, 0, 2, 'P5' FROM DUAL)"));
    // Kind 0 shows both series, newest first: 1, 4 and 5 days old. The temporary dialog lives
    // until the end of the whole expression, so its query is still open while lista walks it.
    EXPECT_EQ(lista(*nfe(0)->Faixa.Q_Lista), QStringLiteral("S:30-30/P3 S:20-20/P2 1:10-10/P1"));
    auto d = nfe(1);
    EXPECT_EQ(lista(*d->Faixa.Q_Lista), QStringLiteral("S:30-30/P3 S:20-20/P2"));
    digita(d->Faixa, QStringLiteral("S"), QStringLiteral("60"), QStringLiteral("61"), kMotivo);
    inutiliza(*d);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Inutilização de número homologado"))
        << dialogs.Texts().join("\n").toStdString();
    ASSERT_EQ(servidor.pedidos().size(), 1u);
    // The kind changes the path of the request as well as the list.
    EXPECT_EQ(servidor.pedidos().front().caminho, QStringLiteral("nfse/inutiliza"));
    // The new range was created just now and so comes first.
    EXPECT_EQ(lista(*d->Faixa.Q_Lista), QStringLiteral("S:60-61/150260000000001 S:30-30/P3 S:20-20/P2"));
}

TEST_F(Inutilizacao, DeadSlowAndGarbagePeersStoreNothingAndNameTheServer)
{
    FakeHttpServer::Reply demorada;
    // Far longer than the time-out of 0.6 set below, so the client gives up before the reply
    // arrives.
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    const struct
    {
        const char* nome;
        // A function for each case, because one failure is made in the database and the others in
        // the server. The captured objects outlive the loop that calls them.
        std::function<void()> prepara;
    } casos[] = {
        {"closed port",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
         }},
        {"garbage", [&] { servidor.falhaProxima(lixo); }},
        {"past the time-out", [&] { servidor.falhaProxima(demorada); }},
    };
    // The variable belongs to the whole process and is removed after the loop. The loop uses
    // EXPECT and no ASSERT, since an early return would leave the short time-out to the tests that
    // follow.
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        auto d = nfe();
        digita(d->Faixa, QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("9"), kMotivo);
        inutiliza(*d);
        const QString texto = dialogs.LastText();
        // Just the beginning is compared: the port and the cause that follow differ from case to
        // case.
        EXPECT_TRUE(texto.startsWith(
            kProblemas + QStringLiteral("Falha de comunicação com o Manager eDoc (http://127.0.0.1:")))
            << texto.toStdString();
        // The message names the server but must not reveal the password from the parameters.
        EXPECT_FALSE(texto.contains(QLatin1String("segredo")));
        EXPECT_EQ(linhas("TARVO_MAT.INUTILIZACAO_NFE"), 0);
        EXPECT_EQ(d->Faixa.edtFaixaFinal->Text(), QStringLiteral("9"));
        // Undoes the closed port, so that the next case really reaches the fake server.
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                {{QStringLiteral("P"), servidor.port()}});
    }
    qunsetenv("TARVO_HTTP_TIMEOUT");

    // A failed set-up sends nothing.
    const size_t antes = servidor.pedidos().size();
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_SENHA = NULL"));
    auto d = nfe();
    digita(d->Faixa, QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("9"), kMotivo);
    inutiliza(*d);
    EXPECT_TRUE(dialogs.LastText().endsWith(QStringLiteral("Atenção! Senha não configurada!")))
        << dialogs.LastText().toStdString();
    EXPECT_EQ(servidor.pedidos().size(), antes);
    EXPECT_EQ(linhas("TARVO_MAT.INUTILIZACAO_NFE"), 0);
}

// Adds carriers and earlier CT-e ranges to the base set-up. The base constructor runs first, so
// the companies, the parameters and the session's company 1 are already there.
class InutilizacaoCTe : public Inutilizacao
{
protected:
    InutilizacaoCTe()
    {
        // Entity 500 has the CNPJ of company 1, which makes it that company's own carrier. The
        // dialog shows the code, 77, while the stored ranges refer to the id, 500.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES "
            "(500, 77, 'Matriz Transportes', '12.345.678/0001-95')"));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES "
            "(600, 88, 'Rodo Sul', '98.765.432/0001-10')"));
        // Entity 700 has the CNPJ of company 2, but its carrier below does not issue CT-e, so
        // company 2 ends up without a default emitter.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES "
            "(700, 99, 'Frete Avulso', '12.345.678/0002-76')"));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
            "ID_ENTIDADE, GERAR_CONHECIMENTO_TRANSPORTE) SELECT 1, 'a', 500, 1 FROM DUAL "
            "UNION ALL SELECT 2, 'b', 600, 1 FROM DUAL UNION ALL SELECT 3, 'c', 700, 0 FROM DUAL"));
        // For emitter 500 one range has a protocol and one has none, and only the first is to be
        // listed; emitter 600 has a range of its own, which shows that the list follows the
        // emitter.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_INUTILIZACAO (ID_CTE_INUTILIZACAO, SERIE, "
                               "NUMERO_INICIAL, NUMERO_FINAL, "
                               "DATA_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, ID_ENTIDADE_EMIT) "
                               "SELECT 901, '1', 3, 4, SYSDATE - 2, 'x', 1, 'C1', 500 FROM DUAL "
                               "UNION ALL SELECT 902, '1', 5, 5, SYSDATE - 1, 'x', 1, NULL, 500 FROM DUAL "
                               "UNION ALL SELECT 903, '2', 6, 6, SYSDATE - 1, 'x', 1, 'C3', 600 FROM DUAL"));
    }

    // Opens the CT-e dialog, owned by the caller, on the session's company with its default
    // emitter.
    std::unique_ptr<TF_Inutilizacao_CTe> cte()
    {
        auto d = std::make_unique<TF_Inutilizacao_CTe>();
        d->Show();
        return d;
    }
};

TEST_F(InutilizacaoCTe, TheCompanysOwnCarrierIsTheDefaultEmitterAndTheFormGoesAsTheServerReadsIt)
{
    auto d = cte();
    EXPECT_EQ(d->Caption(), QStringLiteral("Inutilização CTe"));
    EXPECT_EQ(d->DBLookupComboBox1->Items(),
              (QStringList{QStringLiteral("(01) Matriz"), QStringLiteral("(02) Filial")}));
    EXPECT_EQ(d->DBLookupComboBox1->Text(), QStringLiteral("(01) Matriz"));
    EXPECT_EQ(d->edtEmitente->Text(), QStringLiteral("77"));
    EXPECT_EQ(d->lblNomeEmitente->Caption(), QStringLiteral("Matriz Transportes"));
    // The id of the entity, not the code 77 shown in the edit.
    EXPECT_EQ(d->emitenteDefault(), 500);
    EXPECT_EQ(lista(*d->Faixa.Q_Lista), QStringLiteral("1:3-4/C1"));

    // The '&' in the reason also separates form fields, so it shows whether the text is encoded
    // before it is sent.
    digita(d->Faixa, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("12"),
           QStringLiteral("Viagem cancelada & refeita"));
    inutiliza(*d);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Inutilização de número homologado"));
    ASSERT_EQ(servidor.pedidos().size(), 1u);
    const FakeManagerEDoc::Pedido p = servidor.pedidos().front();
    EXPECT_EQ(p.caminho, QStringLiteral("cte/inutiliza"));
    // Unlike the NF-e request, this one is not labelled as a form, so the raw body is compared
    // below.
    EXPECT_EQ(p.tipoConteudo, "text/html");
    EXPECT_EQ(p.cookie, "ManagerAPIWeb=cnpj=12345678000195&grupo=G1&usuario=edoc&senha=segredo;");
    // The year is the database's: the golden holds AA in its place.
    QString corpo = QString::fromUtf8(p.corpo);
    const QString a = QString::number(ano());
    // The year occurs twice, once plain and once encoded twice: '=' becomes %3D and then %253D.
    // Matching the character after the year as well keeps the replacement to the whole value.
    corpo.replace(QStringLiteral("Ano=") + a + QLatin1Char('&'), QStringLiteral("Ano=AA&"))
        .replace(QStringLiteral("Ano%253D") + a + QLatin1Char('%'), QStringLiteral("Ano%253DAA%"));
    // The line feed is added because the golden file ends with one.
    EXPECT_EQ(corpo + QLatin1Char('\n'), GOLDEN("InutilizacaoCTe.txt")) << corpo.toStdString();

    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT CODIGO_EMPRESA || '/' || ID_ENTIDADE_EMIT || '/' || NUMERO_PROTOCOLO || '/' "
                     "|| MOTIVO FROM TARVO_FIS.CTE_INUTILIZACAO WHERE NUMERO_INICIAL = 10"))
            .toString(),
        QStringLiteral("1/500/150260000000001/Viagem cancelada & refeita"));
    EXPECT_EQ(lista(*d->Faixa.Q_Lista), QStringLiteral("1:10-12/150260000000001 1:3-4/C1"));
    EXPECT_TRUE(d->Faixa.Vazia());
    // Storing empties the range but keeps the emitter and the company, ready for the next range of
    // the same carrier.
    EXPECT_EQ(d->edtEmitente->Text(), QStringLiteral("77"));
    EXPECT_EQ(d->DBLookupComboBox1->ItemIndex(), 0);

    // Another carrier chosen with F3 among the carriers issuing CT-e: its own list.
    QStringList vistos;
    // Registered before the key is sent, because the search window is modal and this runs inside
    // the key handler. The names are collected before OK closes the window.
    modal.On<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
            vistos << p.Query->Fields(1)->AsString();
        // The first column of the search holds the code, so this selects 'Rodo Sul'.
        p.Query->Locate(p.Query->Fields(0)->FieldName(), 88);
        p.B_OK->Click();
    });
    int f3 = Qt::Key_F3;
    d->edtEmitenteKeyDown(f3, Qt::NoModifier);
    // 'Frete Avulso' is absent, since its carrier is marked 0 for issuing.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Matriz Transportes"), QStringLiteral("Rodo Sul")}));
    EXPECT_EQ(d->edtEmitente->Text(), QStringLiteral("88"));
    EXPECT_EQ(d->lblNomeEmitente->Caption(), QStringLiteral("Rodo Sul"));
    EXPECT_EQ(lista(*d->Faixa.Q_Lista), QStringLiteral("2:6-6/C3"));
}

TEST_F(InutilizacaoCTe, EmitterAndParametersAreRequiredAndACompanyWithoutCarrierStoresNoCompany)
{
    auto d = cte();
    // Not a carrier issuing CT-e: no emitter.
    d->edtEmitente->SetText(QStringLiteral("99"));
    // Leaving the field is what looks the code up; the test calls the handler itself because no
    // focus moves here.
    d->edtEmitenteExit();
    EXPECT_EQ(d->lblNomeEmitente->Caption(), QString());
    digita(d->Faixa, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("12"), kMotivo);
    // The rest of the range is valid, so the emitter is the one thing left to refuse.
    inutiliza(*d);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("O Emitente deve ser preenchido!"));

    d->edtEmitente->SetText(QStringLiteral("88"));
    d->edtEmitenteExit();
    // Removed while the dialog is open: the refusal that follows shows that the parameters are
    // read at sending time.
    db.exec(QStringLiteral("DELETE FROM TARVO_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
    // The range typed once above stays in the row through the refusals and the change of company,
    // so it is not typed again.
    inutiliza(*d);
    EXPECT_EQ(dialogs.LastText(),
              kProblemas + QStringLiteral("Parâmetros não cadastrados para empresa 1! Por Favor verifique!"));
    EXPECT_TRUE(servidor.pedidos().empty());

    // The branch has no carrier of its own: the range is stored without company.
    d->DBLookupComboBox1->SetItemIndex(1);
    // Index 1 is '(02) Filial', whose parameters are still there; closing the list is what applies
    // the choice.
    d->DBLookupComboBox1CloseUp();
    // Zero stands for no default emitter, and the emitter chosen by hand is kept.
    EXPECT_EQ(d->emitenteDefault(), 0);
    EXPECT_EQ(d->edtEmitente->Text(), QStringLiteral("88"));
    inutiliza(*d);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Inutilização de número homologado"));
    // The cookie carries the CNPJ of the emitter, 98765432000110, and not that of the selected
    // company. This is the first request, since the refusals above sent none.
    EXPECT_EQ(servidor.pedidos().front().cookie,
              "ManagerAPIWeb=cnpj=98765432000110&grupo=G1&usuario=edoc&senha=segredo;");
    // NVL turns the missing company into a visible word; without it the comparison could not tell
    // a null from an empty text.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT NVL(TO_CHAR(CODIGO_EMPRESA), 'nulo') || '/' || ID_ENTIDADE_EMIT FROM "
                                "TARVO_FIS.CTE_INUTILIZACAO WHERE NUMERO_INICIAL = 10"))
            .toString(),
        QStringLiteral("nulo/600"));
}

TEST_F(InutilizacaoCTe, TheManagersButtonOpensThePagesDialog)
{
    TF_eDoc janela;
    // Text left from earlier work, to prove that the button clears the progress box.
    janela.RichProgresso->setPlainText(QStringLiteral("registro anterior"));
    // Leaves just one tab visible before activating it, so that the button can act on no other
    // page.
    const auto mostra = [&](ui::TabSheet* pagina) {
        for (ui::TabSheet* t : {janela.TabSheetNFe, janela.TabSheetCTe, janela.TabSheetNFSe,
                                janela.TabSheetViagem, janela.TabSheetMDFe})
            t->SetTabVisible(t == pagina);
        janela.PageControl1->SetActivePage(pagina);
    };

    // This page has no dialog for voiding: the button shows a message and opens nothing.
    mostra(janela.TabSheetMDFe);
    janela.btnInutiliza->Click();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Falta Desenvolver!"));
    EXPECT_TRUE(janela.RichProgresso->toPlainText().isEmpty());
    EXPECT_TRUE(modal.Shown().isEmpty());

    // Both pages lead to the same dialog. The flag is declared inside the loop, so each page has
    // to open it anew.
    for (ui::TabSheet* pagina : {janela.TabSheetCTe, janela.TabSheetViagem}) {
        mostra(pagina);
        bool aberto = false;
        modal.On<TF_Inutilizacao_CTe>([&](TF_Inutilizacao_CTe& d) {
            aberto = true;
            // Ends the modal loop; without it the Click below would not return.
            d.Close();
        });
        janela.btnInutiliza->Click();
        EXPECT_TRUE(aberto);
    }
    // The list shown reveals the kind the manager passed on: both series for the NF-e page, just
    // 'S' for the NFS-e page.
    const struct
    {
        ui::TabSheet* pagina;
        const char* lista;
    } casos[] = {{janela.TabSheetNFe, "1:3-3/N1 S:4-4/N2"}, {janela.TabSheetNFSe, "S:4-4/N2"}};
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, "
                       "NUMERO_FINAL, DATA_CRIACAO, CODIGO_EMPRESA, NUMERO_PROTOCOLO) "
                       "SELECT 901, '1', 3, 3, SYSDATE, 1, 'N1' FROM DUAL "
                       "UNION ALL SELECT 902, 'S', 4, 4, SYSDATE - 1, 1, 'N2' FROM DUAL"));
    for (const auto& c : casos) {
        mostra(c.pagina);
        QString visto;
        modal.On<TF_Inutilizacao_eDoc>([&](TF_Inutilizacao_eDoc& d) {
            visto = lista(*d.Faixa.Q_Lista);
            d.Close();
        });
        janela.btnInutiliza->Click();
        EXPECT_EQ(visto, QLatin1String(c.lista));
    }
}

// Runs on the demo database without the fixture or the fake server; nothing is confirmed, so no
// request goes out.
TEST(InutilizacaoDemo, BothDialogsShowTheDemoRanges)
{
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    ScriptedDialogs dialogs;
    // Company 2 is the one whose demo ranges are counted below.
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"));

    TF_Inutilizacao_eDoc nfe;
    nfe.Show();
    EXPECT_EQ(nfe.Faixa.Q_Lista->RecordCount(), 4);
    // Typed for the screenshot and not stored.
    nfe.Faixa.edtSerie->SetText(QStringLiteral("1"));
    nfe.Faixa.edtFaixaInicial->SetText(QStringLiteral("1450"));
    nfe.Faixa.edtFaixaFinal->SetText(QStringLiteral("1452"));
    nfe.Faixa.edtMotivo->SetText(QStringLiteral("Numeração saltada na troca de servidor"));
    EXPECT_TRUE(ui::SaveScreenshot(nfe, QStringLiteral("InutilizacaoNFe.png")));

    TF_Inutilizacao_CTe cte;
    cte.Show();
    EXPECT_EQ(cte.edtEmitente->Text(), QStringLiteral("15550"));
    EXPECT_EQ(cte.Faixa.Q_Lista->RecordCount(), 2);
    EXPECT_TRUE(ui::SaveScreenshot(cte, QStringLiteral("InutilizacaoCTe.png")));
}

} // namespace
