// The events of authorised manifests from the MDF-e page against the fake document server: the
// closing and the further driver walking a selection, the cancellation and its answer, the forms
// as the server reads them, and dead, slow and garbage peers on each event.
#include "CancelamentoTeste.h"
#include "FakeManagerEDoc.h"
#include "MDFeTeste.h"
#include "MarcaLinha.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocCancelamento.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTextEdit>

namespace {

using namespace Qt::StringLiterals;

// These texts both select the scripted answer and are compared whole with the dialogs shown, so
// wording, punctuation and the \r further down must match the page exactly.
const QString kEncerra = u"Deseja realmente Encerrar esta(s) MDFe(s)?"_s;
const QString kCancela = u"Deseja realmente Cancelar esta(s) MDFe(s)?"_s;
const QString kErroEncerramento = u"Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada "
                                  u"em vermelho no campo \"Progresso\" !"_s;
// The & and = are the separators of a form body. Sent unescaped, the text would be cut to "Carga
// a" and followed by a stray field b with the value "c devolvida ao remetente".
const QString kJustificativa = u"Carga a&b=c devolvida ao remetente"_s;

// Pads the id to four digits behind a fixed prefix, so id 1 gives 951240000000001. The database
// row and the server record both take their protocol from here, which lets a test predict
// NumProtocolo from the id alone.
QString protocolo(int id)
{
    return u"95124000000%1"_s.arg(id, 4, 10, QLatin1Char('0'));
}

class EventosMDFe : public ::testing::Test
{
protected:
    EventosMDFe()
    {
        empresaMDFe(db, servidor);
        LimpaClausulaIn(16);
        // An UPDATE on an empty table changes nothing and raises no error, so the count afterwards
        // decides whether the row has to be inserted. Either way the driver function ends up as
        // 12.
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CODIGO_FUNCAO_MOTORISTA = 12"_s);
        if (db.value(u"SELECT COUNT(*) FROM TARVO.CONFIG_TARVO"_s).toInt() == 0)
            db.exec(u"INSERT INTO TARVO.CONFIG_TARVO (CODIGO_FUNCAO_MOTORISTA) VALUES (12)"_s);
        // Two drivers and a clerk.
        const struct
        {
            // Code and id differ on purpose of the checks: the search is answered with code 77,
            // while the stored driver must show entity 501. Function 12 makes the first two
            // drivers, and the third, with function 3, must stay out of the search.
            int id, codigo;
            const char* nome;
            const char* cpf;
            int funcao;
        } funcionarios[] = {{501, 77, "JOSE CONDUTOR", "11144477735", 12},
                            {502, 78, "ANA MOTORISTA", "52998224725", 12},
                            {503, 79, "CARLOS ESCRITORIO", "39053344705", 3}};
        for (const auto& f : funcionarios) {
            db.exec(u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (:I, :N, :C)"_s,
                    {{u"I"_s, f.id}, {u"N"_s, QString::fromLatin1(f.nome)}, {u"C"_s, QString::fromLatin1(f.cpf)}});
            db.exec(u"INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, CODIGO_FUNCIONARIO, ID_ENTIDADE, CODIGO_FUNCAO) "
                    u"VALUES (:I, :K, :I, :F)"_s,
                    {{u"I"_s, f.id}, {u"K"_s, f.codigo}, {u"F"_s, f.funcao}});
        }
        configura();
    }

    ~EventosMDFe() override
    {
        // These forms are globals rather than members, and a null one is skipped. The destructor
        // body runs before the members are destroyed, so the database and the window still exist
        // while the forms are freed.
        for (ui::Form* f : std::initializer_list<ui::Form*>{F_eDocCancelamento, F_PesquisaGlobal5})
            if (f)
                f->Free();
    }

    // Kept apart from the constructor because a fatal gtest assertion needs a function returning
    // void. It loads the parameters of company 1, the company criaMDFe() writes, and must run
    // again for each new manager, as tempoCurto() does.
    void configura()
    {
        ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
        janela.Manager->Pagina = PaginaEDoc::MDFe;
    }

    // Replaces the manager with one that gives up after 0.6 s, shorter than the 900 ms of the slow
    // peer. The variable is set just around the construction, so managers built later don't
    // inherit the limit. The new manager starts without the fixture's settings, hence the final
    // configura().
    void tempoCurto()
    {
        qputenv("TARVO_HTTP_TIMEOUT", "0.6");
        janela.Manager = std::make_unique<TManagerEDoc>();
        qunsetenv("TARVO_HTTP_TIMEOUT");
        configura();
    }

    // An authorised manifest is known to the server as authorised.
    void criaMDFe(int id, const char* situacao)
    {
        // The number is 300 + id, so manifest 2 appears as 302 in messages. State 50 and city
        // 5002704 are the values the closing request is expected to carry. A protocol is written
        // whatever the situation, so it is the situation that sets the rows apart.
        db.exec(u"INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, MODELO_CODIGO_DOCUMENTO, SERIE, NUMERO_MDFE, "
                u"CHAVE_ACESSO, SITUACAO_MDFE, SITUACAO_FECHAMENTO, FORMA_EMISSAO, EMITENTE_CNPJ, NUMERO_PROTOCOLO, "
                u"EMITENTE_UF_CODIGO_IBGE, EMITENTE_MUNICIPIO_CODIGO) VALUES (:ID, 1, '58', '1', :N, :K, :S, 'F', 1, "
                u"'98765432000110', :P, 50, 5002704)"_s,
                {{u"ID"_s, id},
                 {u"N"_s, 300 + id},
                 {u"K"_s, chaveMDFe(id)},
                 {u"S"_s, QString::fromLatin1(situacao)},
                 {u"P"_s, protocolo(id)}});
        InsereClausulaIn(16, id);
        if (QLatin1String(situacao) == QLatin1String("A"))
            servidor.defineDocumento(chaveMDFe(id), {{"situacao", "AUTORIZADA"},
                                                     {"cstat", "100"},
                                                     {"motivo", "Autorizado o uso do MDF-e"},
                                                     {"nprotenvio", protocolo(id)},
                                                     {"nmdf", QString::number(300 + id)},
                                                     {"serie", "1"}});
    }

    // The MDF-e page on show with only these manifests checked.
    void marca(std::initializer_list<int> ids)
    {
        janela.TabSheetMDFe->SetTabVisible(true);
        janela.PageControl1->SetActivePage(janela.TabSheetMDFe);
        // Closing and reopening makes the query fetch rows that the test inserted or updated
        // directly by SQL. The marking comes last because it works on the freshly loaded rows.
        janela.Q_MDFe->Close();
        janela.Q_MDFe->Open();
        MarcaSomente(*janela.Q_MDFe, "ID_MDFE", ids);
    }

    // The next driver search chooses the employee of that code.
    void escolheCondutor(int codigo, const std::function<void()>& antesDeEscolher = {})
    {
        // The handler runs later, when a click opens the search, so it keeps its own copies of the
        // code and the callback instead of references to parameters that are gone by then.
        modal.On<TF_PesquisaGlobal5>([this, codigo, antesDeEscolher](TF_PesquisaGlobal5& p) {
            // Cleared here so that vistos describes the latest search and not a sum of several.
            vistos.clear();
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                vistos << p.Query->Fields(0)->AsString();
            // The loop above left the cursor at the end, so the wanted employee has to be located
            // before OK is pressed.
            ASSERT_TRUE(p.Query->Locate(u"Código"_s, codigo));
            // Runs with the result already loaded and the choice not yet confirmed, which lets a
            // test change the database in between.
            if (antesDeEscolher)
                antesDeEscolher();
            p.B_OK->Click();
        });
    }

    // The leading :: is needed: without it the name would resolve to this member, which takes no
    // arguments.
    void confirmaCancelamento() { ::confirmaCancelamento(dialogs, modal, kCancela, kJustificativa); }

    // Packs a manifest into one comparable string: situation, closing protocol, cancellation
    // protocol, justification and number of drivers. NVL shows a missing value as "-", so an
    // untouched authorised manifest reads A/-/-/-/0 and one closed under protocol X reads
    // E/X/-/-/0.
    QString estado(int id) const
    {
        return db
            .value(u"SELECT SITUACAO_MDFE || '/' || NVL(NUMERO_PROTOCOLO_ENCERRAMENTO, '-') || '/' || "
                   u"NVL(NUMERO_PROTOCOLO_CANCELAMENTO, '-') || '/' || NVL(JUSTIFICATIVA_CANCELAMENTO, '-') || '/' || "
                   u"(SELECT COUNT(*) FROM TARVO_FIS.MDFE_MOTORISTA MM WHERE MM.ID_MDFE = M.ID_MDFE) "
                   u"FROM TARVO_FIS.MDFE M WHERE M.ID_MDFE = :N"_s,
                   {{u"N"_s, id}})
            .toString();
    }

    QString log() const { return janela.RichProgresso->toPlainText(); }
    // Asked after each event to prove that it ended its transaction, by commit or by rollback, on
    // the shared connection.
    bool emTransacao() const { return db::Database::Get(u"Data_Base"_s).InTransaction(); }

    // Declaration order matters: the window comes after the database, the server and the dialog
    // drivers, so it is built once they exist and destroyed before them.
    TestDb db;
    FakeManagerEDoc servidor;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_eDoc janela;
    QStringList vistos;
};

// Requires a numeric zone offset with a colon: 2026-12-16T07:12:44-03:00 matches, while the same
// time ending in Z or without an offset does not.
const QRegularExpression kDataHoraEvento(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"_s);

} // namespace

TEST_F(EventosMDFe, ClosingASelectionOfThreeSkipsTheOneNotAuthorised)
{
    criaMDFe(1, "A");
    // The refused manifest sits between two authorised ones, so a walk that stopped at it would
    // leave 3 open and fail the test.
    criaMDFe(2, "D");
    criaMDFe(3, "A");
    marca({1, 2, 3});
    // One answer is enough, since the question is asked once for the whole selection.
    dialogs.Answer(ui::mrYes, kEncerra);
    janela.btnEncerra->Click();

    EXPECT_EQ(dialogs.Texts(), (QStringList{kEncerra, u"Atenção! Somente é permitido encerrar uma MDFe na situação "
                                                      u"\"Autorizada\"!"_s}));
    for (int id : {1, 3}) {
        SCOPED_TRACE(id);
        const QString nprotenc = servidor.documento(chaveMDFe(id)).value(u"nprotenc"_s);
        ASSERT_FALSE(nprotenc.isEmpty());
        EXPECT_EQ(estado(id), u"E/"_s + nprotenc + u"/-/-/0"_s);
        // The closing also records the day and the database user, joined here without a separator.
        EXPECT_EQ(db.value(u"SELECT TO_CHAR(DATA_ENCERRAMENTO, 'dd/mm/yyyy') || USUARIO_ENCERRAMENTO FROM "
                           u"TARVO_FIS.MDFE WHERE ID_MDFE = :N"_s,
                           {{u"N"_s, id}})
                      .toString(),
                  QDate::currentDate().toString(u"dd/MM/yyyy"_s) + db.value(u"SELECT USER FROM DUAL"_s).toString());
    }
    EXPECT_EQ(estado(2), u"D/-/-/-/0"_s);

    // The form as the server reads it, its fields in order.
    const auto pedidos = servidor.pedidos(u"mdfe/encerra"_s);
    // Two requests for three marked rows: the refused one is filtered out before anything is sent.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].nomes(), (QStringList{u"ChaveNota"_s, u"DHEvento"_s, u"NumProtocolo"_s, u"SequenciaEvento"_s,
                                              u"DataEncerramento"_s, u"CodUfEncerramento"_s,
                                              u"CodMunicipioEncerramento"_s}));
    const auto& p = pedidos[0];
    EXPECT_EQ(p.valor(u"ChaveNota"_s), chaveMDFe(1));
    EXPECT_TRUE(kDataHoraEvento.match(p.valor(u"DHEvento"_s)).hasMatch()) << p.valor(u"DHEvento"_s).toStdString();
    EXPECT_EQ(p.valor(u"NumProtocolo"_s), protocolo(1));
    EXPECT_EQ(p.valor(u"SequenciaEvento"_s), u"1"_s);
    EXPECT_EQ(p.valor(u"DataEncerramento"_s),
              db.value(u"SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL"_s).toString());
    EXPECT_EQ(p.valor(u"CodUfEncerramento"_s), u"50"_s);
    EXPECT_EQ(p.valor(u"CodMunicipioEncerramento"_s), u"5002704"_s);
    EXPECT_EQ(pedidos[1].valor(u"ChaveNota"_s), chaveMDFe(3));

    // Each text is searched for separately, so their order in the log is not checked.
    for (const char* linha : {"Configurando Encerramento...", "Carregando dados Encerramento...", "Recebendo Retorno...",
                              "Evento registrado e vinculado a MDF-e", "Processando retorno..."})
        EXPECT_TRUE(log().contains(QString::fromUtf8(linha))) << linha;
    EXPECT_TRUE(janela.btnEncerra->Enabled());
    EXPECT_FALSE(emTransacao());
}

TEST_F(EventosMDFe, ADriverIsAddedUntilAManifestNotAuthorisedStopsTheWalk)
{
    criaMDFe(1, "A");
    // Here the middle manifest ends the walk instead of being skipped as in the closing: 1 gets
    // its driver, 2 raises the warning and 3 is not reached.
    criaMDFe(2, "P");
    criaMDFe(3, "A");
    marca({1, 2, 3});
    escolheCondutor(77);
    janela.btnInserirCondutor->Click();

    // Code 79 is missing because its function is not the configured driver function.
    EXPECT_EQ(vistos, (QStringList{u"77"_s, u"78"_s})) << "only the drivers, by code";
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Atenção! Somente é permitido inserir um novo condutor para uma MDFe na "
                                           u"situação \"Autorizada\"!"_s});
    // A successful inclusion writes nothing to the progress field, unlike the closing.
    EXPECT_TRUE(log().isEmpty()) << log().toStdString();
    EXPECT_EQ(db.value(u"SELECT ID_MDFE || '/' || ID_ENTIDADE || '/' || NOME || '/' || CPF FROM TARVO_FIS.MDFE_MOTORISTA"_s)
                  .toString(),
              u"1/501/JOSE CONDUTOR/11144477735"_s);
    EXPECT_EQ(estado(3), u"A/-/-/-/0"_s) << "the walk stopped before it";

    const auto pedidos = servidor.pedidos(u"mdfe/inccond"_s);
    ASSERT_EQ(pedidos.size(), 1u);
    // The first four fields are those of the closing; the last three belong to this event.
    EXPECT_EQ(pedidos[0].nomes(), (QStringList{u"ChaveNota"_s, u"DHEvento"_s, u"NumProtocolo"_s, u"SequenciaEvento"_s,
                                              u"Documento"_s, u"NomeCondutor"_s, u"CPFCondutor"_s}));
    EXPECT_EQ(pedidos[0].valor(u"Documento"_s), u"ICO"_s);
    EXPECT_EQ(pedidos[0].valor(u"SequenciaEvento"_s), u"1"_s);
    EXPECT_EQ(pedidos[0].valor(u"NomeCondutor"_s), u"JOSE CONDUTOR"_s);
    EXPECT_EQ(pedidos[0].valor(u"CPFCondutor"_s), u"11144477735"_s);
    EXPECT_TRUE(kDataHoraEvento.match(pedidos[0].valor(u"DHEvento"_s)).hasMatch());
    EXPECT_FALSE(emTransacao());

    // The next driver of the same manifest takes the next number.
    marca({1});
    escolheCondutor(78);
    janela.btnInserirCondutor->Click();
    // Counting distinct ids shows that both rows exist and that the second did not reuse the first
    // one's number: a repeated id would give 1.
    EXPECT_EQ(db.value(u"SELECT COUNT(DISTINCT ID_MDFE_MOTORISTA) FROM TARVO_FIS.MDFE_MOTORISTA WHERE ID_MDFE = 1"_s)
                  .toInt(),
              2);
}

TEST_F(EventosMDFe, AnUnknownDriverOrACancelledSearchSendsNothing)
{
    criaMDFe(1, "A");
    marca({1});
    // Dismissed on another workstation while the search was open.
    escolheCondutor(77, [this] { db.exec(u"DELETE FROM TARVO_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 77"_s); });
    // The search still lists 77 when OK is pressed, but the employee is deleted by then. The page
    // has to look the code up again, report it in the log and send nothing.
    janela.btnInserirCondutor->Click();
    EXPECT_TRUE(log().contains(u"Condutor 77não localizado..."_s)) << log().toStdString();

    modal.Close(u"TF_PesquisaGlobal5"_s, ui::mrCancel);
    // Emptied so that the message of the first attempt can't be mistaken for output of the
    // cancelled search, which must write none.
    janela.RichProgresso->clear();
    janela.btnInserirCondutor->Click();
    EXPECT_TRUE(log().isEmpty());

    // Covers both attempts, since no request is expected from either.
    EXPECT_TRUE(servidor.pedidos(u"mdfe/inccond"_s).empty());
    EXPECT_EQ(estado(1), u"A/-/-/-/0"_s);
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(EventosMDFe, TheCancelButtonCancelsTheAuthorisedAndSkipsTheClosedOne)
{
    criaMDFe(1, "A");
    criaMDFe(2, "E");
    marca({1, 2});
    confirmaCancelamento();
    janela.btnCancela->Click();

    // The question comes once, then the warning for manifest 2. Like the closing, the cancellation
    // passes over a row it can't take.
    EXPECT_EQ(dialogs.Texts(), (QStringList{kCancela, u"Atenção! Somente é permitido cancelar uma MDFe na situação "
                                                      u"\"Autorizada\"!"_s}));
    const QString nprotcanc = servidor.documento(chaveMDFe(1)).value(u"nprotcanc"_s);
    ASSERT_FALSE(nprotcanc.isEmpty());
    // The closing protocol stays "-" and the server's cancellation protocol fills the next place,
    // followed by the justification as typed.
    EXPECT_EQ(estado(1), u"C/-/"_s + nprotcanc + u"/"_s + kJustificativa + u"/0"_s);
    EXPECT_EQ(db.value(u"SELECT USUARIO_CANCELAMENTO FROM TARVO_FIS.MDFE WHERE ID_MDFE = 1"_s),
              db.value(u"SELECT USER FROM DUAL"_s));
    EXPECT_EQ(estado(2), u"E/-/-/-/0"_s);

    // The typed "&" and "=" stay inside the justification.
    const auto pedidos = servidor.pedidos(u"mdfe/cancela"_s);
    ASSERT_EQ(pedidos.size(), 1u);
    // This form is shorter than those of the other two events: it carries neither the protocol nor
    // a sequence number.
    EXPECT_EQ(pedidos[0].nomes(), (QStringList{u"ChaveNota"_s, u"Justificativa"_s, u"DHEvento"_s}));
    EXPECT_EQ(pedidos[0].valor(u"Justificativa"_s), kJustificativa);
    EXPECT_TRUE(kDataHoraEvento.match(pedidos[0].valor(u"DHEvento"_s)).hasMatch());

    EXPECT_TRUE(log().contains(u"Cancelamento de MDF-e homologado"_s)) << log().toStdString();
    EXPECT_FALSE(F_eDocCancelamento) << "the dialog is released";
    // The typed data must not linger in the window, or a later cancellation could start with this
    // justification.
    EXPECT_TRUE(janela.vDadosCancelamento.justificativa.isEmpty());
    EXPECT_TRUE(janela.btnCancela->Enabled());
    EXPECT_FALSE(emTransacao());
}

TEST_F(EventosMDFe, ACancellationAnswerOtherThan135RollsBackAndLeavesTheManifestInProcessing)
{
    criaMDFe(1, "A");
    marca({1});
    // Replaces the server's answer for this one key, so the request itself succeeds and the
    // refusal lies in the cstat.
    servidor.respondeAoCancelar(chaveMDFe(1), {{"cstat", "631"}, {"motivo", "Rejeicao: Duplicidade de evento"}});
    confirmaCancelamento();
    janela.btnCancela->Click();
    // The row ends as P and not as A: the move to processing survives the rollback, while protocol
    // and justification are not kept.
    EXPECT_EQ(estado(1), u"P/-/-/-/0"_s);
    EXPECT_TRUE(log().contains(u"Rejeicao: Duplicidade de evento"_s)) << log().toStdString();
    // The refusal reaches the user through the log alone; no error box follows the question.
    EXPECT_EQ(dialogs.Texts(), QStringList{kCancela});
    EXPECT_FALSE(emTransacao());
}

TEST_F(EventosMDFe, TheCancellationCheckRefusesBeforeAnythingIsAsked)
{
    criaMDFe(1, "A");
    criaMDFe(2, "D");
    criaMDFe(3, "P");
    const struct
    {
        // The message names manifest numbers, not ids: 2 and 3 appear as 302,303, and the
        // authorised 1 is left out. The empty list covers a page with nothing marked.
        std::initializer_list<int> ids;
        QString texto;
    } casos[] = {
        {{1, 2, 3}, u"Não é permitido o cancelamento da(s) MDFe(s) 302,303 pois somente é permitido o cancelamento de "
                    u"MDFe Autorizadas! "_s},
        {{}, u"Atenção! Selecione uma MDFe para prosseguir! "_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        marca(c.ids);
        dialogs.Clear();
        // The check is called directly, not through the button, so that the Abort it throws after
        // its message can be observed here.
        EXPECT_THROW(janela.validarCancelamentoMDFe(*janela.selecionarMDFe()), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{c.texto});
    }
    EXPECT_EQ(estado(1), u"A/-/-/-/0"_s);
    EXPECT_TRUE(servidor.pedidos(u"mdfe/cancela"_s).empty());
}

TEST_F(EventosMDFe, DeadSlowAndGarblingPeersOnEachEventLeaveTheManifestAsItWasOrInProcessing)
{
    FakeHttpServer::Reply demorada;
    // Longer than the 0.6 s limit set by tempoCurto(), so the manager gives up before this reply
    // arrives.
    demorada.delayMs = 900;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    const struct
    {
        const char* caso;
        const char* caminho;
        std::optional<FakeHttpServer::Reply> resposta; // none: the port is closed
        // The expected state differs by event. A failed closing or driver inclusion leaves A,
        // whereas the cancellation has already moved the manifest to P. The trailing 0 shows that
        // no driver row stays behind when the peer fails.
        QString depois;
        // A failed closing adds an error box after its question; the other two events report the
        // failure in the log alone.
        QStringList textos;
    } casos[] = {
        {"closing, closed port", "mdfe/encerra", {}, u"A/-/-/-/0"_s, {kEncerra, kErroEncerramento}},
        {"closing, slow", "mdfe/encerra", demorada, u"A/-/-/-/0"_s, {kEncerra, kErroEncerramento}},
        {"closing, garbage", "mdfe/encerra", lixo, u"A/-/-/-/0"_s, {kEncerra, kErroEncerramento}},
        {"driver, closed port", "mdfe/inccond", {}, u"A/-/-/-/0"_s, {}},
        {"driver, slow", "mdfe/inccond", demorada, u"A/-/-/-/0"_s, {}},
        {"driver, garbage", "mdfe/inccond", lixo, u"A/-/-/-/0"_s, {}},
        {"cancellation, closed port", "mdfe/cancela", {}, u"P/-/-/-/0"_s, {kCancela}},
        {"cancellation, slow", "mdfe/cancela", demorada, u"P/-/-/-/0"_s, {kCancela}},
        {"cancellation, garbage", "mdfe/cancela", lixo, u"P/-/-/-/0"_s, {kCancela}},
    };
    criaMDFe(1, "A");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The cancellation cases leave P behind, and the page refuses a manifest that isn't
        // authorised, so the situation is restored before each case.
        db.exec(u"UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = 1"_s);
        // The port is written before tempoCurto(), whose new manager then loads the parameters
        // again. marca() follows, so the page also sees the restored situation.
        db.exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"_s,
                {{u"P"_s, c.resposta ? int(servidor.port()) : int(FakeHttpServer::closedPort())}});
        tempoCurto();
        marca({1});
        dialogs.Clear();
        janela.RichProgresso->clear();
        if (c.resposta)
            servidor.falhaEm(QString::fromLatin1(c.caminho), *c.resposta);
        const QString caminho = QString::fromLatin1(c.caminho);
        if (caminho == u"mdfe/encerra"_s) {
            dialogs.Answer(ui::mrYes, kEncerra);
            janela.btnEncerra->Click();
        } else if (caminho == u"mdfe/inccond"_s) {
            escolheCondutor(77);
            janela.btnInserirCondutor->Click();
        } else {
            confirmaCancelamento();
            janela.btnCancela->Click();
        }
        // The log must name the peer's address, which ties the failure to the connection rather
        // than to a refusal by the page.
        EXPECT_TRUE(log().contains(u"127.0.0.1"_s)) << log().toStdString();
        EXPECT_EQ(estado(1), c.depois);
        EXPECT_EQ(dialogs.Texts(), c.textos);
        EXPECT_FALSE(emTransacao());
        // No scripted form may be left over: it would prove that the event never opened its form,
        // and the next case could consume it by mistake.
        EXPECT_EQ(modal.Pending(), 0);
    }
}
