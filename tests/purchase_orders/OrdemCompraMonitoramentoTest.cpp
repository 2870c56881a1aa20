// Monitoring requests from the order detail window on the demo orders, against the fake
// monitoring service: filing, consulting until the verdict, the TAC numbers of the order's
// and the receipt property, the refusals, requests filed outside the order and the verdict link.
#include "support/FakeMonitoramento.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "purchase_orders/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Compared with the dialog text character for character, so any rewording of the window's message
// has to be made here as well.
const QString kSemCar =
    QStringLiteral("É Necessário informar o número do car, verifique o cadastro da propriedade rural!");
// The window shows this same text after a filing and after a consult that brings a verdict, so the
// tests clear the recorded dialogs between the two steps to tell them apart.
const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");

// Records the addresses the window hands to the desktop.
class Navegador : public QObject
{
    Q_OBJECT
public:
    // Takes over QDesktopServices for these schemes, so an address the window opens lands in
    // abertos and no browser or file viewer starts. The schemes that must be refused are listed
    // too: if one were opened after all, it would be recorded and fail the comparison.
    Navegador()
    {
        // Qt finds the handler by its name, so "abre" must remain a slot that takes a QUrl.
        for (const char* esquema : {"http", "https", "file", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QLatin1String(esquema), this, "abre");
    }
    // The handlers point to this object, so they have to be removed before it goes. The list of
    // schemes must match the one in the constructor.
    ~Navegador() override
    {
        for (const char* esquema : {"http", "https", "file", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QLatin1String(esquema));
    }
    // Kept in the order of opening, so a test can compare the whole list at once.
    QStringList abertos;
public Q_SLOTS:
    void abre(const QUrl& url) { abertos << url.toString(); }
};

// The answer the fake service gives for a finished analysis. The id is a JSON number while the
// situation and the latitude are strings, so storing it also exercises the conversions: 77120 is
// read back as text, "1" as an integer and "-20.4123" as a double.
QJsonObject veredito()
{
    // The PDF address holds a real backslash before each slash, because "\\/" in C++ is the two
    // characters \/. The first test expects the stored link to have plain slashes.
    return QJsonObject{{QStringLiteral("id"), 77120},
                       {QStringLiteral("situacao"), QStringLiteral("1")},
                       {QStringLiteral("biomas"), QStringLiteral("Cerrado")},
                       {QStringLiteral("latitudeDecimal"), QStringLiteral("-20.4123")},
                       {QStringLiteral("parecer"), QStringLiteral("Sem restrições socioambientais")},
                       {QStringLiteral("data_monitoramento"), QStringLiteral("2026-12-16 09:10:11")},
                       {QStringLiteral("PDF"), QStringLiteral("https:\\/\\/smgeo.example\\/laudos\\/77120.pdf")}};
}

// Each test gets its own fixture object: SetUp prepares the data, Abre opens an order and runs the
// test's steps inside the modal window, Prioridade queues the reply to the priority dialog, and
// Ordem and Solicitacoes read back from the database what the window stored.
class OrdemCompraMonitoramento : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The demo data has to come first: the UPDATE below has no WHERE clause and can only
        // change parameter rows that already exist.
        database::LoadDemo(db.session());
        servico.Configura(db);
        // The unit code is what the first test later looks for as unidade_origem in the filed
        // request.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_INTEGRACAO_NICEPLANET = 1, "
                               "NICEPLANET_CODIGO_UNIDADE = 'UN-07'"));
    }

    void TearDown() override
    {
        // The order window hangs on a global pointer that outlives the fixture, so it is released
        // here, while the database and the dialog helpers still exist.
        if (F_OrdemCompra)
            F_OrdemCompra->Free();
    }

    // The steps in acao are queued before B_Altera is clicked, because the click opens the detail
    // window modally and they must run while it is open. They should therefore end by leaving the
    // window through B_Sair.
    void Abre(int ordem, std::function<void(TF_OrdemCompraDetalhe&)> acao)
    {
        // The window is created only when there is none. A loop can thus call Abre repeatedly, and
        // a test can create the window beforehand to set it up differently.
        if (!F_OrdemCompra) {
            ui::CreateForm(F_OrdemCompra);
            F_OrdemCompra->Show();
        }
        F_OrdemCompra->B_Localiza->Click();
        // A failed ASSERT returns from Abre alone, not from the test: acao is then never queued
        // and the checks after the call still run.
        ASSERT_TRUE(F_OrdemCompra->MainTable->Locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
        modal.On<TF_OrdemCompraDetalhe>(acao);
        F_OrdemCompra->B_Altera->Click();
    }

    // The priority dialog answers: its property panel, then the choice the user makes.
    void Prioridade(bool urgente, const QString& observacao, QVariant propriedade = {}, bool* painel = nullptr,
                    const QString& imagem = {})
    {
        // This only queues the reply, so it must be called before the click that opens the dialog.
        // The lambda captures by copy because it runs after Prioridade has returned; painel is
        // copied as a pointer, so the caller's bool must still be alive then.
        modal.On<TF_OrdemCompraDetalhePrioridadeMonitoramento>(
            [=](TF_OrdemCompraDetalhePrioridadeMonitoramento& d) {
                // Read before the dialog is confirmed, while the panel is still as the window set
                // it up.
                if (painel)
                    *painel = d.pnlPropriedade->Visible();
                d.rdgPrioridade->SetItemIndex(urgente ? 1 : 0);
                d.edtObservacao->SetText(observacao);
                // A default QVariant is invalid, which leaves the property as the dialog proposed
                // it.
                if (propriedade.isValid())
                    d.cmbPropriedade->SetKeyValue(propriedade);
                // The picture is taken after the fields are filled and before the click that
                // confirms the dialog.
                if (!imagem.isEmpty()) {
                    EXPECT_TRUE(ui::SaveScreenshot(d, QDir(QCoreApplication::applicationDirPath()).filePath(imagem)));
                }
                d.btnSolicitar->Click();
            });
    }

    // Reads the stored row and not the window's dataset, so a value that was only typed does not
    // count. A column name cannot be bound as a parameter, so it is put into the text; the order
    // number is bound.
    QVariant Ordem(const char* coluna, int ordem = 102) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID")
                            .arg(QLatin1String(coluna)),
                        {{QStringLiteral("ID"), ordem}});
    }

    // The order's requests, newest first: "solicitação/situação/monitoramento/propriedade".
    QStringList Solicitacoes(int ordem = 102) const
    {
        // Filtering by order leaves out requests whose ID_ORDEM_COMPRA_GADO is null, which the
        // adoption test relies on.
        const db::Result r = db.exec(
            QStringLiteral("SELECT ID_SOLICITACAO, SITUACAO_SOLICITACAO, ID_MONITORAMENTO, ID_PROPRIEDADE_RURAL "
                           "FROM TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO WHERE ID_ORDEM_COMPRA_GADO = :ID "
                           "ORDER BY ID_ORDEM_COMPRA_MONITORAMENTO DESC"),
            {{QStringLiteral("ID"), ordem}});
        QStringList l;
        // A null column gives an empty part: "5001/0//2002" is request 5001 in situation 0,
        // without a monitoring id, for property 2002.
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1/%2/%3/%4")
                     .arg(r.at(i, 0).toString(), r.at(i, 1).toString(), r.at(i, 2).toString(), r.at(i, 3).toString());
        return l;
    }

    // Members are destroyed in reverse order, so the database, declared first, outlives the
    // service that was configured with it.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeMonitoramento servico;
};

} // namespace

// Follows one request through situations 0, 1 and 2. The same button files and consults; its
// caption tells which of the two the next click will do.
TEST_F(OrdemCompraMonitoramento, RequestIsFiledConsultedAndItsMonitoringIdBecomesTheTacNumber)
{
    // Paid in full, so that only the TAC number stands between the order and its closing.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                           "ID_ORDEM_COMPRA_GADO, CODIGO_FORMA_PAGAMENTO, PORCENTAGEM, DATA) "
                           "VALUES (9102, 102, 1, 100, TRUNC(SYSDATE))"));
    Abre(102, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_TRUE(w.pnlMonitoramentoTAC->Visible());
        EXPECT_TRUE(w.DBEdtNumeroTAC->Enabled());
        EXPECT_EQ(w.btnIntegracaoNicePlanet->Caption(), QStringLiteral("Solicitar Monitoramento"));

        // Starts as true so that the false expected below can only come from the dialog having
        // run.
        bool painel = true;
        Prioridade(true, QStringLiteral("Lote de reposição"), {}, &painel);
        w.btnIntegracaoNicePlanet->Click();
        EXPECT_FALSE(painel); // one property only
        // The whole list is compared, so a second, unexpected dialog would fail the test too.
        EXPECT_EQ(dialogs.Texts(), QStringList{kSucesso});
        // The fake service numbers the requests it receives from 5001; the urgent choice, index 1
        // in the dialog, travels as the text "1".
        EXPECT_EQ(servico.Pedido(5001).value(QStringLiteral("prioridade")).toString(), QStringLiteral("1"));
        EXPECT_EQ(servico.Pedido(5001).value(QStringLiteral("observacoes")).toString(),
                  QStringLiteral("Lote de reposição"));
        EXPECT_EQ(servico.Pedido(5001).value(QStringLiteral("unidade_origem")).toString(), QStringLiteral("UN-07"));
        EXPECT_EQ(Solicitacoes(), QStringList{"5001/0//2002"});
        EXPECT_EQ(w.btnIntegracaoNicePlanet->Caption(), QStringLiteral("Consultar Monitoramento"));
        EXPECT_EQ(w.Q_OrdemCompraMonitoramento->FieldByName(QStringLiteral("DESCRICAO_SOLICITACAO"))->AsString(),
                  QStringLiteral("Em Aberto"));
        EXPECT_EQ(w.Q_OrdemCompraMonitoramento->FieldByName(QStringLiteral("USUARIO_SOLICITACAO"))->AsString(),
                  QStringLiteral("TARVO_APP"));

        // Under analysis: no verdict yet, the state is kept with the service's message.
        servico.EmAnalise(5001);
        // The recorded texts pile up, so they are cleared before each click whose messages are
        // checked.
        dialogs.Clear();
        w.btnIntegracaoNicePlanet->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{"Monitoramento não localizado!"});
        EXPECT_EQ(Solicitacoes(), QStringList{"5001/1//2002"});
        // A consult without a verdict must leave the TAC number empty, otherwise the order could
        // be closed too early.
        EXPECT_TRUE(Ordem("NUMERO_MONITORAMENTO_TAC").isNull());

        // Answered: the verdict is stored and its id becomes the order's TAC number.
        servico.Responde(5001, veredito());
        dialogs.Clear();
        w.btnIntegracaoNicePlanet->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{kSucesso});
        EXPECT_EQ(Solicitacoes(), QStringList{"5001/2/77120/2002"});
        EXPECT_EQ(Ordem("NUMERO_MONITORAMENTO_TAC").toString(), QStringLiteral("77120"));
        EXPECT_EQ(Ordem("PRIORIDADE_SOLICITACAO").toInt(), 1);
        // The field on the open window has to show the new number without the order being
        // reopened.
        EXPECT_EQ(w.DBEdtNumeroTAC->text(), QStringLiteral("77120"));
        // With the verdict stored no request is open any more, so the button offers a new filing
        // again.
        EXPECT_EQ(w.btnIntegracaoNicePlanet->Caption(), QStringLiteral("Solicitar Monitoramento"));
        const db::Result linha = db.exec(QStringLiteral(
            "SELECT SITUACAO_MONITORAMENTO, BIOMA, PARECER, LATITUDE_DECIMAL, LINK_PDF_RESULTADO, DATA_CONCLUSAO, "
            "DATA_MONITORAMENTO, ANOTACOES FROM TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO WHERE ID_SOLICITACAO = '5001'"));
        EXPECT_EQ(linha.at(0, 0).toInt(), 1);
        EXPECT_EQ(linha.at(0, 1).toString(), QStringLiteral("Cerrado"));
        EXPECT_EQ(linha.at(0, 2).toString(), QStringLiteral("Sem restrições socioambientais"));
        // The latitude arrives as text with a decimal point and must be stored as a number, sign
        // included.
        EXPECT_DOUBLE_EQ(linha.at(0, 3).toDouble(), -20.4123);
        EXPECT_EQ(linha.at(0, 4).toString(), QStringLiteral("https://smgeo.example/laudos/77120.pdf"));
        // The completion date has no field of its own in the answer, yet it must be filled in; the
        // notes, also absent from the answer, stay null.
        EXPECT_FALSE(linha.at(0, 5).isNull());
        EXPECT_FALSE(linha.at(0, 6).isNull());
        EXPECT_TRUE(linha.at(0, 7).isNull());
        // The verdict grid shows the chosen request's monitoring.
        EXPECT_EQ(w.Q_Monitoramento->RecordCount(), 1);
        EXPECT_EQ(w.Q_Monitoramento->FieldByName(QStringLiteral("DESCRICAO_MONITORAMENTO"))->AsString(),
                  QStringLiteral("Liberado"));

        // The window is first put in its normal state and then given a fixed size, so the pictures
        // do not depend on how it was opened.
        w.SetWindowState(ui::WindowState::wsNormal);
        w.resize(1280, 800);
        w.PageControl2->SetActivePage(w.tabMonitoramento);
        EXPECT_TRUE(ui::SaveScreenshot(
            w, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrdemCompraMonitoramento.png"))));
        w.PageControl2->SetActivePage(w.TabSheet2);
        EXPECT_TRUE(ui::SaveScreenshot(
            w, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrdemCompraMonitoramentoTAC.png"))));

        // With its TAC number the order closes.
        dialogs.Clear();
        // The answer is queued before the click, because the question comes up while the click is
        // still being handled.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja fechar a ordem selecionada?"));
        w.SpeedButton25->Click();
        EXPECT_EQ(Ordem("SITUACAO").toString(), QStringLiteral("FE"));
        EXPECT_FALSE(w.DBEdtNumeroTAC->Enabled());
        w.B_Sair->Click();
    });
    EXPECT_EQ(servico.TokensRecusados(), 0);
    // Zero means every queued modal reply was used, so each expected dialog did open.
    EXPECT_EQ(modal.Pending(), 0);
}

// Runs all cases on order 102 and compares the number of requests the service received before and
// after each one. Cases share the database, so their order matters.
TEST_F(OrdemCompraMonitoramento, RefusalsSendNothing)
{
    struct Caso
    {
        const char* nome;
        // SQL run before the window opens; an empty string means the case needs no change.
        const char* ajuste;
        bool responde;     // the priority dialog is confirmed (else cancelled)
        // The exact dialogs expected; an empty list means that cancelling must pass without any
        // message.
        QStringList avisos;
    };
    // The pending case has to stay last, since its row 900 is not removed and would still be there
    // for any case after it. That row is in situation 2 but has no monitoring id, and it is
    // expected to count as pending.
    const Caso casos[] = {
        {"property without CAR",
         "UPDATE TARVO_PEC.PROPRIEDADE_RURAL SET NUMERO_CAR = NULL WHERE ID_PROPRIEDADE_RURAL = 2002", true,
         {kSemCar}},
        {"dialog cancelled", "", false, {}},
        {"a request still pending",
         "INSERT INTO TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, ID_ORDEM_COMPRA_GADO, "
         "ID_PROPRIEDADE_RURAL, ID_SOLICITACAO, SITUACAO_SOLICITACAO) VALUES (900, 102, 2002, '4100', 2)",
         true,
         {"Operação não permitida! Já existe uma Solicitação Pendente"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.ajuste)
            db.exec(QString::fromUtf8(c.ajuste));
        // The service keeps its requests from one case to the next, so the count is compared with
        // this starting value and not with zero.
        const auto antes = servico.requests().size();
        dialogs.Clear();
        Abre(102, [&](TF_OrdemCompraDetalhe& w) {
            if (c.responde)
                Prioridade(false, QString());
            else
                modal.Close(QStringLiteral("TF_OrdemCompraDetalhePrioridadeMonitoramento"), ui::mrCancel);
            w.bNovaSolicitacao->Click();
            w.B_Sair->Click();
        });
        EXPECT_EQ(dialogs.Texts(), c.avisos);
        EXPECT_EQ(servico.requests().size(), antes);
        // The reply to the priority dialog was used in each case, so these refusals come after the
        // dialog has opened, not instead of it.
        EXPECT_EQ(modal.Pending(), 0);
        // Run after every case, so that only the first one sees the property without its CAR
        // number.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PROPRIEDADE_RURAL SET NUMERO_CAR = 'MS-5001102-7G8H9I0J1K2L' "
                               "WHERE ID_PROPRIEDADE_RURAL = 2002"));
    }
}

TEST_F(OrdemCompraMonitoramento, ARequestThatEndedWithoutDataDoesNotBlockANewOne)
{
    // Without the producer's integration id the client cannot find the link to the property, so
    // the filing fails before the service gives out a number.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PECUARISTA SET ID_INTEGRACAO = NULL WHERE ID_ENTIDADE = 1002"));
    Abre(102, [&](TF_OrdemCompraDetalhe& w) {
        // Failed inside the client: kept as "Dados Insuficientes" with the reason.
        Prioridade(false, QString());
        w.btnIntegracaoNicePlanet->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{"Vínculo não localizado para a propriedade CAR MS-5001102-7G8H9I0J1K2L"});
        // The failed attempt is still recorded: no request id, situation 3 and the property.
        EXPECT_EQ(Solicitacoes(), QStringList{"/3//2002"});
        EXPECT_EQ(w.Q_OrdemCompraMonitoramento->FieldByName(QStringLiteral("MENSAGEM"))->AsString(),
                  dialogs.LastText());
        // Situation 3 does not count as open, so the button goes on offering a new request and not
        // a consult.
        EXPECT_EQ(w.btnIntegracaoNicePlanet->Caption(), QStringLiteral("Solicitar Monitoramento"));

        // Once the producer is registered a new request goes through.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PECUARISTA SET ID_INTEGRACAO = 'PC-1002' WHERE ID_ENTIDADE = 1002"));
        dialogs.Clear();
        Prioridade(false, QString());
        w.btnIntegracaoNicePlanet->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{kSucesso});
        // The failed row stays in the history below the new one. The new request gets 5001, the
        // first number, so the failed attempt used none up.
        EXPECT_EQ(Solicitacoes(), (QStringList{"5001/0//2002", "/3//2002"}));
        w.B_Sair->Click();
    });
}

TEST_F(OrdemCompraMonitoramento, TheReceiptPropertyGetsItsOwnTacNumber)
{
    // The order's own TAC number is set to 550 beforehand, so that a receipt verdict written to
    // the wrong column would show.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ID_PROPRIEDADE_RURAL_RECEB = 2004, "
                           "ID_ENTIDADE_PROPRIETARIO_RECEB = 1003, NUMERO_MONITORAMENTO_TAC = '550' "
                           "WHERE ID_ORDEM_COMPRA_GADO = 102"));
    Abre(102, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_TRUE(w.tbPropriedadeRecebimento->TabVisible());
        bool painel = true;
        // This button already decides the property, so the dialog must not ask for it; true is the
        // starting value so that the dialog has to change it.
        Prioridade(false, QString(), {}, &painel);
        w.btnSolicitacaoReceb->Click();
        EXPECT_FALSE(painel);
        EXPECT_EQ(servico.Pedido(5001).value(QStringLiteral("propriedade")).toString(), QStringLiteral("FZ-2004"));
        EXPECT_EQ(servico.Pedido(5001).value(QStringLiteral("pecuarista")).toString(), QStringLiteral("PC-1003"));
        // The two buttons follow the requests of their own property: one now consults while the
        // other still files.
        EXPECT_EQ(w.btnSolicitacaoReceb->Caption(), QStringLiteral("Consultar Monitoramento"));
        EXPECT_EQ(w.btnIntegracaoNicePlanet->Caption(), QStringLiteral("Solicitar Monitoramento"));

        servico.Responde(5001, veredito());
        w.btnSolicitacaoReceb->Click();
        EXPECT_EQ(Ordem("NUMERO_MONIT_TAC_RECEB").toString(), QStringLiteral("77120"));
        // The verdict for property 2004 went to the receipt column, and the order's own 550 is
        // untouched.
        EXPECT_EQ(Ordem("NUMERO_MONITORAMENTO_TAC").toString(), QStringLiteral("550"));
        w.SetWindowState(ui::WindowState::wsNormal);
        w.resize(1280, 800);
        w.PageControl1->SetActivePage(w.tbPropriedadeRecebimento);
        EXPECT_TRUE(ui::SaveScreenshot(
            w, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrdemCompraMonitoramentoReceb.png"))));

        // A new request offers both properties; the user picks the order's own.
        painel = false;
        // bNovaSolicitacao is tied to no property, so with two on the order the panel must appear.
        // The key 2002 picks the order's own, which the service knows as FZ-2002.
        Prioridade(true, QStringLiteral("Conferir a área de reserva legal"), 2002, &painel,
                   QStringLiteral("PrioridadeMonitoramento.png"));
        w.bNovaSolicitacao->Click();
        EXPECT_TRUE(painel);
        EXPECT_EQ(servico.Pedido(5002).value(QStringLiteral("propriedade")).toString(), QStringLiteral("FZ-2002"));
        EXPECT_EQ(Solicitacoes(), (QStringList{"5002/0//2002", "5001/2/77120/2004"}));
        // Leaving asks about changed data here; the refusal is queued before B_Sair so that the
        // window can close without saving.
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        w.B_Sair->Click();
    });
}

TEST_F(OrdemCompraMonitoramento, ARequestFiledOutsideTheOrderIsAdoptedOnItsFirstConsult)
{
    // Puts the request straight into the service, as if it had been filed elsewhere, and returns
    // the number the local row needs.
    const qint64 id = servico.Arquiva(QStringLiteral("PC-1002"), QStringLiteral("FZ-2002"));
    servico.EmAnalise(id);
    // Row 950 names no order and belongs to another user; what it shares with order 102 is
    // property 2002.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, "
                           "ID_PROPRIEDADE_RURAL, ID_SOLICITACAO, SITUACAO_SOLICITACAO, USUARIO_SOLICITACAO) "
                           "VALUES (950, 2002, :ID, 1, 'OUTRO')"),
            {{QStringLiteral("ID"), QString::number(id)}});
    // The service already has its verdict while the local row still says situation 1, so a single
    // consult must bring everything up to date.
    servico.Responde(id, veredito());
    Abre(102, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_EQ(w.Q_OrdemCompraMonitoramento->RecordCount(), 1);
        EXPECT_EQ(w.btnIntegracaoNicePlanet->Caption(), QStringLiteral("Consultar Monitoramento"));
        w.btnIntegracaoNicePlanet->Click();
        w.B_Sair->Click();
    });
    // Solicitacoes selects by order, so finding the row at all proves that the consult wrote order
    // 102 into it.
    EXPECT_EQ(Solicitacoes(), QStringList{QString::number(id) + QStringLiteral("/2/77120/2002")});
    EXPECT_EQ(Ordem("NUMERO_MONITORAMENTO_TAC").toString(), QStringLiteral("77120"));
}

TEST_F(OrdemCompraMonitoramento, TheListsConsultButtonUpdatesTheChosenRequest)
{
    Abre(102, [&](TF_OrdemCompraDetalhe& w) {
        Prioridade(false, QString());
        w.bNovaSolicitacao->Click();
        // The verdict is ready before any consult, so the request goes from situation 0 straight
        // to 2.
        servico.Responde(5001, veredito());
        w.btnAtualizaSolicitacao->Click();
        EXPECT_EQ(Solicitacoes(), QStringList{"5001/2/77120/2002"});
        EXPECT_EQ(Ordem("NUMERO_MONITORAMENTO_TAC").toString(), QStringLiteral("77120"));
        // The list must still stand on the consulted request after the update.
        EXPECT_EQ(w.Q_OrdemCompraMonitoramento->FieldByName(QStringLiteral("ID_SOLICITACAO"))->AsString(),
                  QStringLiteral("5001"));
        w.B_Sair->Click();
    });
}

TEST_F(OrdemCompraMonitoramento, TheConsultationModeKeepsTheTacNumbersReadOnly)
{
    // The window is created here, before Abre, because Abre keeps an existing one; the "C" mode
    // then applies when the detail window opens.
    ui::CreateForm(F_OrdemCompra);
    F_OrdemCompra->Show();
    F_OrdemCompra->form = QStringLiteral("C");
    Abre(102, [](TF_OrdemCompraDetalhe& w) {
        EXPECT_TRUE(w.pnlMonitoramentoTAC->Visible());
        EXPECT_FALSE(w.DBEdtNumeroTAC->Enabled());
        EXPECT_FALSE(w.edtMonitTacReceb->Enabled());
        EXPECT_FALSE(w.btnIntegracaoNicePlanet->Enabled());
        EXPECT_FALSE(w.bNovaSolicitacao->Enabled());
        w.B_Sair->Click();
    });
}

// Checks the rule first on the function alone and then through clicks in the verdict grid, where a
// refused address must give a message and open nothing.
TEST_F(OrdemCompraMonitoramento, OnlyWebAddressesOfTheVerdictAreOpened)
{
    struct Caso
    {
        const char* link;
        bool abre;
    };
    const Caso casos[] = {
        {"https://smgeo.example/laudos/1.pdf", true},
        {"HTTP://smgeo.example/laudos/2.pdf", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://smgeo.example/3.pdf", false},
        {"/home/usuario/laudo.pdf", false},
        {"https://", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LinkMonitoramentoPermitido(QLatin1String(c.link)), c.abre) << c.link;

    // Installed before the window opens, so the clicks below reach it and not the desktop.
    Navegador navegador;
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, "
                           "ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, ID_SOLICITACAO, SITUACAO_SOLICITACAO, "
                           "ID_MONITORAMENTO, SITUACAO_MONITORAMENTO, LINK_PDF_RESULTADO) "
                           "VALUES (960, 102, 2002, '7', 2, 'M7', 1, 'file:///etc/passwd')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, "
                           "ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, ID_SOLICITACAO, SITUACAO_SOLICITACAO, "
                           "ID_MONITORAMENTO, SITUACAO_MONITORAMENTO, LINK_PDF_RESULTADO) "
                           "VALUES (961, 102, 2002, '8', 2, 'M8', 1, 'https://smgeo.example/laudos/8.pdf')"));
    Abre(102, [&](TF_OrdemCompraDetalhe& w) {
        ui::Column* link = w.DBGridResultadoMonitoramento->ColumnByField(QStringLiteral("LINK_PDF_RESULTADO"));
        ASSERT_TRUE(link);
        // The allowed link comes first and the refused one second; both lists checked at the end
        // must hold exactly one entry. Locate moves the request list, and the verdict grid follows
        // to that request's link.
        for (const char* id : {"961", "960"}) {
            ASSERT_TRUE(w.Q_OrdemCompraMonitoramento->Locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"),
                                                             QString::fromLatin1(id).toInt()));
            w.DBGridResultadoMonitoramento->OnCellClick(*link);
        }
        w.B_Sair->Click();
    });
    EXPECT_EQ(navegador.abertos, QStringList{"https://smgeo.example/laudos/8.pdf"});
    EXPECT_EQ(dialogs.Texts(),
              QStringList{"O arquivo de retorno só pode ser aberto por um endereço http ou https."});
}

#include "OrdemCompraMonitoramentoTest.moc"
