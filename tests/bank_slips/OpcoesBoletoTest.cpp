// The slip options dialog on the demo: Banco do Brasil's collection title NF1209-1 (3016) with
// its value, base date and justification rules, viewed, printed and e-mailed through the slip
// generator, alone and in the receivable list's batch.
#include "Conclui.h"
#include "DesktopDeTeste.h"
#include "FakePlugBoleto.h"
#include "ModalDriver.h"
#include "PacoteComFalha.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "bank_slips/TF_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fixed "today" of the tests. Abre hands it to the dialog as the server date, and due dates
// and base dates are written as offsets from it, so the results do not depend on the day the tests
// run.
const QDate kHoje(2026, 6, 10);
const QString kInformeDataBase = u"ATENÇÃO: É necessário informar a Data Base. Por favor verifique."_s;
// The refusal shown by the view and print buttons. The send button has its own wording, spelled
// out in its test.
const QString kJustificativaCurta =
    u"ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique."_s;

// Each test gets a new fixture: the constructor loads the demo and prepares the e-mail settings,
// the test adjusts the tables, then Abre shows the dialog and Clica presses its buttons. Results
// are read from three places: the tables, the recorded message texts and the desktop's record of
// opened or printed files. Changes to the tables come before Abre, so the dialog starts from them.
class OpcoesBoleto : public ::testing::Test
{
protected:
    OpcoesBoleto()
    {
        database::LoadDemo(db.session());
        // Parents go in first: the notification process, then the text that names it, then the
        // company parameter that selects the text and turns e-mailing on. A test that wants no
        // e-mail sets the flag back to 0.
        db.exec(
            u"INSERT INTO TARVO.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
            "VALUES (77, 'Boleto', 'cobranca@valeverde.example.com')"_s);
        db.exec(u"INSERT INTO TARVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
                "VALUES (77, 77, 'Boleto', 'Segue o boleto.')"_s);
        db.exec(
            u"UPDATE TARVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 77 WHERE CODIGO_EMPRESA = 1"_s);
        db.exec(
            u"INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
            "VALUES (TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 3001, 'FI', 'financeiro@bompreco.example.com')"_s);
        // Due on 30 June 2026, so the title is not overdue unless a test moves the date.
        Vencimento(kHoje.addDays(20));
    }

    ~OpcoesBoleto() override
    {
        // The destructor body runs before the members are destroyed, so the forms go while the
        // database and the recorded dialogs still exist. The checks are needed because many tests
        // never create the list form.
        if (F_Titulo_Receber_Novo_Detalhe_Boleto)
            F_Titulo_Receber_Novo_Detalhe_Boleto->Free();
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    void Vencimento(const QDate& data)
    {
        // Moves the original due date, bound as the start of the day. A dialog that is already
        // open is not told, so call this before Abre.
        db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO_ORIGINAL = :D "
                "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s,
                {{u"D"_s, data.startOfDay()}});
    }

    // The dialog for the title as the detail opens it, on a server clock fixed at kHoje.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& Abre(bool lote = false, bool travaValor = false)
    {
        ui::CreateForm(F_Titulo_Receber_Novo_Detalhe_Boleto);
        auto& d = *F_Titulo_Receber_Novo_Detalhe_Boleto;
        // The time is 15:30 rather than midnight, so a server moment compared directly with a
        // plain date would not count as equal.
        d.DataHoraServidor = [] { return QDateTime(kHoje, QTime(15, 30)); };
        // Batch flag, title and value lock are all set before DoShow, because the dialog is shown
        // with them already in place.
        d.ImpressaoBoletoPelaTelaTituloReceber = lote;
        d.setSequencialTitulo(3016);
        // The detail locks the value choice before it shows the dialog.
        if (travaValor)
            d.habilitaOpcaoValorDocumento(true);
        d.DoShow();
        return d;
    }

    // Counts the slips of title 3016 alone, so slips of other titles cannot disturb the result.
    int Boletos()
    {
        return db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
            .toInt();
    }
    // Counts the whole table, whoever the notification is for. Tests therefore take the count
    // before a click and expect it to grow by one.
    int Notificacoes() { return db.value(u"SELECT COUNT(*) FROM TARVO.NOTIFICACAO"_s).toInt(); }

    // Clicks a button, answering an abort the way the window's event loop does.
    static bool Clica(ui::SpeedButton& botao)
    {
        return Conclui([&botao] { botao.Click(); });
    }

    TestDb db; // before the desktop's temporary folder: the database keeps its own
    DesktopDeTeste desktop;
    // Texts pile up over the clicks of a test. Call Clear before comparing the whole list, or use
    // LastText when earlier messages may remain.
    ScriptedDialogs dialogs;
};

TEST_F(OpcoesBoleto, SendButtonFollowsTheCompanysEmailFlagAndTheToolbarHasNoGaps)
{
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        // Written before Abre, so each round opens a new dialog under its own flag.
        db.exec(u"UPDATE TARVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = :F WHERE CODIGO_EMPRESA = 1"_s,
                {{u"F"_s, flag}});
        auto& d = Abre();
        d.resize(420, 250);
        d.show();
        // Lets the pending layout work run first; the x positions read below would otherwise not
        // be final.
        QCoreApplication::processEvents();
        EXPECT_EQ(d.B_Envia->Visible(), flag == 1);
        EXPECT_EQ(d.B_Envia->Enabled(), flag == 1);
        // With the flag at 0 the send button is hidden, and the next control must move up into its
        // place instead of leaving a hole.
        QWidget* depoisDoImprime = flag == 1 ? static_cast<QWidget*>(d.B_Envia) : d.ToolButton1;
        // Neighbours sit one pixel apart: a button at x 0 that is 80 wide puts the next one at 81.
        EXPECT_EQ(d.B_Imprime->x(), d.B_Visualiza->x() + d.B_Visualiza->width() + 1);
        EXPECT_EQ(depoisDoImprime->x(), d.B_Imprime->x() + d.B_Imprime->width() + 1);
        EXPECT_LT(d.ToolButton1->x(), d.B_Sair->x());
        EXPECT_EQ(d.edtDataBase->Date(), kHoje);
        EXPECT_EQ(d.rdgValorDocumento->ItemIndex(), 0);
        if (flag == 1) {
            // Typed only so that the picture shows a filled-in dialog; the image is saved beside
            // the test program.
            d.mmJustificativa->SetText(u"Cliente pediu segunda via."_s);
            EXPECT_TRUE(ui::SaveScreenshot(
                d, QDir(QCoreApplication::applicationDirPath()).filePath(u"OpcoesBoleto.png"_s)));
        }
        d.Free();
    }
}

TEST_F(OpcoesBoleto, UpdatedValueProposesAndEnforcesItsBaseDate)
{
    // One due date, the base date the dialog should propose for it, and the refusal expected one
    // day before that proposal.
    struct Caso
    {
        QDate vencimento;
        QDate proposta;
        QString recusa;
    };
    // The proposal is the later of due date and today. Due 30 June proposes 30 June, and 29 June
    // is refused against the due date. Due today, 9 June breaks both rules and the due date
    // message wins. Due 21 May proposes 10 June, and 9 June lies after the due date, so only the
    // current date can refuse it.
    const Caso casos[] = {
        {kHoje.addDays(20), kHoje.addDays(20), u"A Data Base não pode ser menor que a data de vencimento!"_s},
        {kHoje, kHoje, u"A Data Base não pode ser menor que a data de vencimento!"_s},
        {kHoje.addDays(-20), kHoje, u"A Data Base não pode ser menor que a data corrente!"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.vencimento.toString(Qt::ISODate).toStdString());
        Vencimento(c.vencimento);
        auto& d = Abre();
        d.mmJustificativa->SetText(u"Atualização pedida."_s);
        // Goes through option 1 first, to show that this choice leaves the date at today.
        d.rdgValorDocumento->SetItemIndex(1);
        EXPECT_EQ(d.edtDataBase->Date(), kHoje); // only the updated value moves the date
        d.rdgValorDocumento->SetItemIndex(2);
        EXPECT_EQ(d.edtDataBase->Date(), c.proposta);
        d.edtDataBase->SetDate(c.proposta.addDays(-1));
        // Drops the refusal of the previous round, since the whole list is compared below.
        dialogs.Clear();
        EXPECT_FALSE(Clica(*d.B_Visualiza));
        EXPECT_EQ(dialogs.Texts(), QStringList{c.recusa});
        EXPECT_EQ(Boletos(), 0);
        // A refused click must leave the value choice open; it is locked only once a slip has been
        // generated.
        EXPECT_TRUE(d.rdgValorDocumento->Enabled());
        d.Free();
    }
}

TEST_F(OpcoesBoleto, AJustificationNeedsTenCharactersAndViewingTwiceGeneratesOnce)
{
    auto& d = Abre();
    // Nine characters, one short of the minimum; the ten typed further down are the shortest text
    // accepted.
    d.mmJustificativa->SetText(u"123456789"_s);
    EXPECT_FALSE(Clica(*d.B_Visualiza));
    EXPECT_EQ(dialogs.Texts(), QStringList{kJustificativaCurta});
    EXPECT_EQ(Boletos(), 0);

    // The justification is still too short here, yet the message is about the date, so the base
    // date is checked before the text.
    d.edtDataBase->SetDate(QDate());
    EXPECT_FALSE(Clica(*d.B_Imprime));
    EXPECT_EQ(dialogs.LastText(), kInformeDataBase);
    d.edtDataBase->SetDate(kHoje);

    dialogs.Clear();
    d.mmJustificativa->SetText(u"1234567890"_s);
    EXPECT_TRUE(Clica(*d.B_Visualiza));
    EXPECT_EQ(Boletos(), 1);
    EXPECT_TRUE(d.getNovoBoletoGerado());
    // Once the slip exists its value is settled, so the choice is locked.
    EXPECT_FALSE(d.rdgValorDocumento->Enabled());
    // The slip keeps the typed text and the origin M, which the detail's list shows as Manual.
    EXPECT_EQ(db.value(u"SELECT JUSTIFICATIVA || '/' || ORIGEM FROM TARVO_FIN.TITULO_RECEBER_BOLETO"_s).toString(),
              u"1234567890/M"_s);
    // The second view shows the slip generated before.
    EXPECT_TRUE(Clica(*d.B_Visualiza));
    EXPECT_EQ(Boletos(), 1);
    // The viewer form tells the two buttons apart: 0 after viewing, 1 after printing. Both reuse
    // the one stored slip.
    EXPECT_EQ(F_eDocImpressaoBoleto->Imprimir, 0);
    EXPECT_TRUE(Clica(*d.B_Imprime));
    EXPECT_EQ(Boletos(), 1);
    EXPECT_EQ(F_eDocImpressaoBoleto->Imprimir, 1);
    // Covers all three clicks since the last Clear: two views and one print without a message.
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u" | "_s).toStdString();

    // Sending reuses it.
    const int antes = Notificacoes();
    EXPECT_TRUE(Clica(*d.B_Envia));
    EXPECT_EQ(dialogs.LastText(), u"Notificação de Envio de E-mail gerado com sucesso!"_s);
    EXPECT_EQ(Notificacoes(), antes + 1);
    EXPECT_EQ(Boletos(), 1);
}

TEST_F(OpcoesBoleto, ALockedValueChoiceSkipsTheChecksButSendingNeedsASlipFirst)
{
    // Opened with the value choice already locked. The date is then empty, read-only and out of
    // the tab order, so the user has no way to fill it in.
    auto& d = Abre(false, true);
    EXPECT_TRUE(d.edtDataBase->IsEmpty());
    EXPECT_TRUE(d.edtDataBase->ReadOnly());
    EXPECT_FALSE(d.edtDataBase->TabStop());
    EXPECT_FALSE(d.rdgValorDocumento->Enabled());

    // Sending still checks the base date while no slip exists, and the empty date stops it,
    // although printing below passes in the same state.
    EXPECT_FALSE(Clica(*d.B_Envia));
    EXPECT_EQ(dialogs.Texts(), QStringList{kInformeDataBase});
    EXPECT_EQ(Boletos(), 0);

    dialogs.Clear();
    // No date and no justification were entered. With the choice locked, printing skips both
    // checks and generates the slip at the document value, 3500.
    EXPECT_TRUE(Clica(*d.B_Imprime));
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(Boletos(), 1);
    EXPECT_DOUBLE_EQ(db.value(u"SELECT VALOR_BOLETO FROM TARVO_FIN.TITULO_RECEBER_BOLETO"_s).toDouble(), 3500);

    // The fields have not changed since the refusal above. What differs is that a slip now exists,
    // so there is one to send.
    EXPECT_TRUE(Clica(*d.B_Envia));
    EXPECT_EQ(dialogs.LastText(), u"Notificação de Envio de E-mail gerado com sucesso!"_s);

    // Unlocking brings back today as the base date and makes both controls usable again.
    d.habilitaOpcaoValorDocumento(false);
    EXPECT_EQ(d.edtDataBase->Date(), kHoje);
    EXPECT_FALSE(d.edtDataBase->ReadOnly());
    EXPECT_TRUE(d.rdgValorDocumento->Enabled());
}

TEST_F(OpcoesBoleto, SendingChecksItsOwnFieldsAndGeneratesAndQueuesTheSlip)
{
    auto& d = Abre();
    // Five characters are too few here as well, but the send button answers with its own message,
    // not with kJustificativaCurta.
    d.mmJustificativa->SetText(u"curta"_s);
    EXPECT_FALSE(Clica(*d.B_Envia));
    EXPECT_EQ(dialogs.Texts(),
              QStringList{u"ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique."_s});
    d.mmJustificativa->SetText(u"Cliente pediu por e-mail."_s);
    // Taken after the refused click, so the difference belongs to the successful one alone.
    const int antes = Notificacoes();
    EXPECT_TRUE(Clica(*d.B_Envia));
    EXPECT_EQ(Boletos(), 1);
    EXPECT_TRUE(d.getNovoBoletoGerado());
    // One e-mail for one click: the customer is not mailed the new slip twice.
    EXPECT_EQ(Notificacoes(), antes + 1);
    EXPECT_EQ(dialogs.LastText(), u"Notificação de Envio de E-mail gerado com sucesso!"_s);
}

TEST_F(OpcoesBoleto, BatchRecordsTheChoicesAndClosesOrKeepsTheDialogOpenOnAWarning)
{
    // The batch writes its choices into the list form, so that form must exist before the dialog
    // is used in batch mode.
    ui::CreateForm(F_Titulo_Receber_Novo);
    // A species outside homologation: the batch checks the homologated configuration.
    db.exec(u"INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, "
            "PERCENTUAL_MORA_DIARIA, MULTA, COBRANCA_ELETRONICA, CODIGO_CARTEIRA) "
            "VALUES (99001, 'Cobrança BB sem homologação', 'CO', 1, 2, 10, 1, 17)"_s);
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 99001 WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    auto& d = Abre(true);
    // A further title whose replayed base date is empty: warned, nothing made, still open.
    d.edtDataBase->SetDate(QDate());
    d.mmJustificativa->SetText(u"Lote de segunda via."_s);
    // True although a warning appeared: in the batch the empty date does not abort the click. The
    // dialog stays, so the user can correct the date.
    EXPECT_TRUE(Clica(*d.B_Visualiza));
    EXPECT_EQ(dialogs.Texts(), QStringList{kInformeDataBase});
    EXPECT_EQ(Boletos(), 0);
    EXPECT_TRUE(F_Titulo_Receber_Novo_Detalhe_Boleto);
    // Closes the first dialog and runs the pending events before Abre creates the form again.
    d.B_Sair->Click();
    QCoreApplication::processEvents();

    // The first title: printed, choices kept in the list, the dialog closes itself.
    dialogs.Clear();
    auto& e = Abre(true);
    e.mmJustificativa->SetText(u"Lote de segunda via."_s);
    // Differs from the 0 the dialog opens with, so the value found in the list below must come
    // from this choice.
    e.rdgValorDocumento->SetItemIndex(1);
    EXPECT_TRUE(Clica(*e.B_Imprime));
    EXPECT_EQ(Boletos(), 1) << dialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(F_Titulo_Receber_Novo->ImprimeVisualiza, u"I"_s);
    EXPECT_EQ(F_Titulo_Receber_Novo->ImpressaoBoletoDataBase.date(), kHoje);
    EXPECT_EQ(F_Titulo_Receber_Novo->ImpressaoBoletoJustificativa, u"Lote de segunda via."_s);
    EXPECT_EQ(F_Titulo_Receber_Novo->ImpressaoBoletoValorDocumento, 1);
    EXPECT_FALSE(e.isVisible());
}

TEST_F(OpcoesBoleto, ABatchErrorBecomesAnInconsistencyOfTheTitle)
{
    ui::CreateForm(F_Titulo_Receber_Novo);
    // This approval state makes the generation refuse the title, after the dialog's own checks
    // have passed.
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    auto& d = Abre(true);
    d.mmJustificativa->SetText(u"Lote de segunda via."_s);
    // In the batch the error must not stop the run: the click finishes, no message appears, the
    // text goes into the title's inconsistencies and the dialog closes.
    EXPECT_TRUE(Clica(*d.B_Visualiza));
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(Boletos(), 0);
    EXPECT_EQ(db.value(u"SELECT MENSAGEM FROM TARVO_FIN.TITULO_RECEB_INCONSISTENCIA "
                       "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
                  .toString(),
              u"Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!"_s);
    EXPECT_FALSE(d.isVisible());

    // Alone, the same error is shown and nothing is stored.
    d.Free();
    // The batch part above has already stored a row, so the second part compares with this count
    // rather than with zero.
    const int inconsistencias = db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEB_INCONSISTENCIA"_s).toInt();
    auto& s = Abre();
    s.mmJustificativa->SetText(u"Segunda via do título."_s);
    // Outside the batch the same refusal aborts the click and reaches the user as a message.
    EXPECT_FALSE(Clica(*s.B_Visualiza));
    EXPECT_EQ(dialogs.LastText(),
              u"Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!"_s);
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEB_INCONSISTENCIA"_s).toInt(), inconsistencias);
}

TEST_F(OpcoesBoleto, ARegistrationServiceAccountNumbersRegistersAndStoresTheSlip)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    FakePlugBoleto servico;
    db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM' WHERE SEQUENCIAL_CONTA_CORRENTE = 3002"_s);
    // Ties the title to the service account and removes its bank number, so the first click has to
    // draw one.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 3002, NUMERO_TITULO_BANCO = NULL "
            "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    auto& d = Abre();
    d.mmJustificativa->SetText(u"Registro da segunda via."_s);
    // Numbered before the registration; the service has no slip to hand back yet.
    EXPECT_TRUE(Clica(*d.B_Visualiza));
    const QString nosso =
        db.value(u"SELECT NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
            .toString();
    // Stops here if no number was drawn, because the slip's id at the service is built from it
    // further down.
    ASSERT_FALSE(nosso.isEmpty());
    ASSERT_EQ(servico.Registros().size(), 1);
    // The request already carries the number, which shows that it was drawn and stored before the
    // registration went out.
    EXPECT_TRUE(servico.Registros().at(0).contains(nosso.toUtf8()));
    EXPECT_EQ(Boletos(), 0);

    // The service knows the slip as "pb-" plus the bank number. Once it is marked as registered,
    // the next click can fetch and store it.
    servico.Situacao(u"pb-"_s + nosso, u"REGISTRADO"_s);
    dialogs.Clear();
    EXPECT_TRUE(Clica(*d.B_Imprime)) << dialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(db.value(u"SELECT ORIGEM || '/' || JUSTIFICATIVA FROM TARVO_FIN.TITULO_RECEBER_BOLETO "
                       "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
                  .toString(),
              u"M/Registro da segunda via."_s);
    // The batch PDF went to the printer.
    const QString impressos = desktop.Espera(u"imprimir"_s);
    EXPECT_TRUE(impressos.contains(u"imprimir"_s)) << impressos.toStdString();
    // The number is kept: no second one was drawn.
    EXPECT_EQ(
        db.value(u"SELECT NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
            .toString(),
        nosso);
    // The default locale applies to the whole process; left at Brazilian, it would change number
    // and date formatting in later tests of the same run.
    QLocale::setDefault(QLocale::c());
}

TEST_F(OpcoesBoleto, AFailedOurNumberIsShownAndNothingIsRegistered)
{
    FakePlugBoleto servico;
    db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PA' WHERE SEQUENCIAL_CONTA_CORRENTE = 3002"_s);
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 3002, NUMERO_TITULO_BANCO = NULL "
            "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    // In place before the dialog opens, so the click meets the failure when it asks for a number.
    PacoteComFalha falha(u"TARVO_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO"_s);
    auto& d = Abre();
    d.mmJustificativa->SetText(u"Registro da segunda via."_s);
    EXPECT_FALSE(Clica(*d.B_Visualiza));
    EXPECT_EQ(dialogs.Count(), 1);
    // Numbering comes before registration, so a failure there must leave the service untouched,
    // the title without a number and no slip stored.
    EXPECT_TRUE(servico.Registros().isEmpty());
    EXPECT_TRUE(
        db.value(u"SELECT NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
            .isNull());
    EXPECT_EQ(Boletos(), 0);
}

TEST_F(OpcoesBoleto, TheServicesSlipDataHoldsEveryColumnTheRequestReads)
{
    // A case names itself for the failure output, changes the tables, and lists the columns whose
    // values depend on that change.
    struct Caso
    {
        const char* nome;
        std::function<void()> prepara;
        QVariantMap esperado;
    };
    // Columns that must read the same in both cases and under all three value options. VALOR_MULTA
    // is the title's 2 % of 3500, which is 70, while MULTA itself reads 10.
    const QVariantMap comuns{
        {u"SEQUENCIAL_TITULO_RECEBER"_s, 3016},
        {u"NUMERO_TITULO_BANCO"_s, u"00031000016"_s},
        {u"CNPJ_CLIENTE"_s, u"45112908000125"_s},
        {u"NOME_CLIENTE"_s, u"Supermercados Bom Preço Ltda"_s},
        {u"UF"_s, u"MS"_s},
        {u"COMPLEMENTO_CEDENTE"_s, u"79000-000 Campo Grande MS"_s},
        {u"EMAIL_FINANCEIRO"_s, u"financeiro@valeverde.example.com"_s},
        {u"CODIGO_BANCO"_s, 1},
        {u"LOCAL_PAGAMENTO"_s, u"PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"_s},
        {u"ACEITE_COBRANCA"_s, u"N"_s},
        {u"SEQ_CONTA_CORRENTE_DEFAULT"_s, 3001},
        {u"CONTA_CORRENTE_DEFAULT"_s, u"45871"_s},
        {u"DIGITO_CONTA_CORRENTE_DEFAULT"_s, u"2"_s},
        {u"MULTA"_s, 10},
        {u"VALOR_MULTA"_s, 70},
        {u"DIAS_PROTESTO"_s, 5},
        {u"ID_ESPECIE_COBRANCA"_s, 3001},
        {u"CODIGO_CEDENTE_FORMATADO"_s, u"458712"_s},
        {u"SacadoEnderecoPais"_s, u"Brasil"_s},
    };
    // Both cases run on the same database with no reset between them. The first changes nothing,
    // so it has to stay ahead of the second.
    const Caso casos[] = {
        {"the main address, the title's number",
         [] {},
         {{u"NUMERO_TITULO"_s, u"NF1209-1"_s},
          {u"ENDERECO"_s, u"Av. Afonso Pena, 2210"_s},
          {u"BAIRRO"_s, u"Centro"_s},
          {u"CEP"_s, u"79002070"_s},
          {u"CIDADE"_s, u"Campo Grande"_s},
          {u"TIPO_IMPRESSAO_PLUGBOLETO"_s, 0},
          {u"DESCONTO_ABATIMENTO"_s, 0}}},
        {"the billing address, the note's number, the print kind and the rebates the bank is sent",
         [this] {
             // The query joins street and number as "Rua Sete de Setembro, 77" and drops the
             // hyphen from the postal code, 79200-000 becoming 79200000.
             db.exec(u"UPDATE TARVO_FIN.CLIENTE SET ENDERECO_COBRANCA = 'Rua Sete de Setembro', "
                     "NUMERO_COBRANCA = '77', BAIRRO_COBRANCA = 'Jardim Aeroporto', CEP_COBRANCA = '79200-000' "
                     "WHERE CODIGO_CLIENTE = 3001"_s);
             // With N the document number is the outgoing note's, 1209, instead of the title's
             // NF1209-1. This needs the note and its link to the title, inserted below.
             db.exec(u"UPDATE TARVO_FIN.BANCO SET NUMERO_DOCUMENTO_BOLETO = 'N' WHERE CODIGO_BANCO = 1"_s);
             // The print kind is set on the account the bank row points to, not on the title's own
             // account.
             db.exec(u"UPDATE TARVO_FIN.CONTA_CORRENTE SET TIPO_IMPRESSAO_PLUGBOLETO = 2 "
                     "WHERE SEQUENCIAL_CONTA_CORRENTE = (SELECT SEQUENCIAL_CONTA_CORRENTE FROM TARVO_FIN.BANCO "
                     "WHERE CODIGO_BANCO = 1)"_s);
             db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                     "SERIE, CODIGO_CLIENTE, SITUACAO) VALUES (98001, 1, 1209, '1', 3001, 'I')"_s);
             db.exec(u"INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                     "SEQUENCIAL_NOTA_SAIDA) VALUES (3016, 98001)"_s);
             // Marks instruction 73 as not sent to bank 1. All three rebates have GERA_REMESSA 1,
             // so this row alone keeps the third one out.
             db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_BANCO (CODIGO_BANCO, CODIGO_INSTRUCAO_COBRANCA, "
                     "NAO_ENVIAR) VALUES (1, 73, 1)"_s);
             // Rebates: one granted, one taken back, one the bank is not sent.
             const struct
             {
                 int codigo;
                 const char* tipo;
                 const char* complemento;
             } abatimentos[] = {{71, "A", "150.50"}, {72, "S", "20"}, {73, "A", "99"}};
             // The expected rebate is 150.50 granted less 20 taken back, 130.50; the 99 of
             // instruction 73 does not count. Each instruction is inserted before the title's
             // entry that uses it, and the entries get the keys 9071 to 9073.
             for (const auto& a : abatimentos) {
                 db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
                         "CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO, TIPO_MODIFICACAO, GERA_REMESSA, "
                         "ATUALIZA_TITULO) VALUES (:C, 'Abatimento', 'A', 1, 'N', :T, 1, 0)"_s,
                         {{u"C"_s, a.codigo}, {u"T"_s, QString::fromLatin1(a.tipo)}});
                 db.exec(u"INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                         "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO) "
                         "VALUES (:K, :C, 3016, SYSDATE, 1, :V)"_s,
                         {{u"K"_s, 9000 + a.codigo}, {u"C"_s, a.codigo}, {u"V"_s, QString::fromLatin1(a.complemento)}});
             }
         },
         {{u"NUMERO_TITULO"_s, u"1209"_s},
          {u"ENDERECO"_s, u"Rua Sete de Setembro, 77"_s},
          {u"BAIRRO"_s, u"Jardim Aeroporto"_s},
          {u"CEP"_s, u"79200000"_s},
          {u"CIDADE"_s, u"Aquidauana"_s},
          {u"TIPO_IMPRESSAO_PLUGBOLETO"_s, 2},
          {u"DESCONTO_ABATIMENTO"_s, 130.5}}},
    };
    db.exec(u"UPDATE TARVO_FIS.EMPRESA SET EMAIL_FINANCEIRO = 'financeiro@valeverde.example.com' "
            "WHERE CODIGO_EMPRESA = 1"_s);
    // A fine of 2 % of the value; the discount instruction left the title at 3 %.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET MULTA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Runs before Abre, so the dialog and its query see the case's data from the start.
        c.prepara();
        auto& d = Abre();
        // The value of each option at the base date; the updated value is due on the base date.
        struct Opcao
        {
            int indice;
            QDate base;
            double valor;
            QDate vencimento;
        };
        // Option 2 uses 10 July, ten days after the due date of 30 June, and expects that day as
        // the slip's due date.
        const Opcao opcoes[] = {{0, kHoje, 3500, QDate()},
                                {1, kHoje, 3500, QDate()},
                                {2, kHoje.addDays(30), -1, kHoje.addDays(30)}};
        for (const Opcao& o : opcoes) {
            SCOPED_TRACE(o.indice);
            // The option goes first: choosing the updated value proposes a date of its own, which
            // would overwrite one set earlier.
            d.rdgValorDocumento->SetItemIndex(o.indice);
            d.edtDataBase->SetDate(o.base);
            db::Query& q = *d.Q_ParametrosPlugBoleto;
            // Reopened so that the query runs again with the option and date just chosen.
            q.Close();
            q.Open();
            // The fields read below need this one row, so a different count ends the test.
            ASSERT_EQ(q.RecordCount(), 1);
            const double valor =
                o.valor >= 0
                    ? o.valor
                    : db.value(u"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(3016, :D) FROM DUAL"_s,
                               {{u"D"_s, o.base.startOfDay()}})
                          .toDouble();
            EXPECT_DOUBLE_EQ(q.FieldByName(u"VALOR"_s)->AsFloat(), valor);
            // The title's 3 % discount, rounded to cents: 3500 times 3 is 10500, and divided by
            // 100 gives 105.
            EXPECT_DOUBLE_EQ(q.FieldByName(u"VALOR_DESCONTO"_s)->AsFloat(), std::round(valor * 3) / 100);
            const QDate vencimento =
                o.vencimento.isValid() ? o.vencimento
                                       : QDateTime(q.FieldByName(u"DATA_VENCIMENTO"_s)->AsDateTime()).date();
            EXPECT_EQ(QDateTime(q.FieldByName(u"DATA_VENCIMENTO"_s)->AsDateTime()).date(), vencimento);
            QVariantMap esperado = comuns;
            // Adds the case's columns to the common ones; a column named in both would take the
            // case's value.
            esperado.insert(c.esperado);
            for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
                const db::Field* f = q.FindField(it.key());
                // A column the query lacks ends the test with its name, before the null pointer
                // could be used.
                ASSERT_NE(f, nullptr) << it.key().toStdString();
                // Text columns are compared as strings, so leading zeros as in 00031000016 count;
                // the rest are compared as numbers.
                if (it.value().typeId() == QMetaType::QString)
                    EXPECT_EQ(f->AsString(), it.value().toString()) << it.key().toStdString();
                else
                    EXPECT_DOUBLE_EQ(f->AsFloat(), it.value().toDouble()) << it.key().toStdString();
            }
        }
        d.Free();
    }
}

TEST_F(OpcoesBoleto, TheBatchRegistersThroughTheServiceAndRecordsItsFailures)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    FakePlugBoleto servico;
    db.exec(
        u"UPDATE TARVO_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM' WHERE SEQUENCIAL_CONTA_CORRENTE = 3002"_s);
    // The number is given in advance, so the slip's id at the service is known before the click.
    // It can be marked as registered beforehand, and a single click both registers and stores the
    // slip.
    db.exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 3002, NUMERO_TITULO_BANCO = '777' "
        "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s);
    servico.Situacao(u"pb-777"_s, u"REGISTRADO"_s);
    // The list on the title, its detail showing the title's slips.
    ui::CreateForm(F_Titulo_Receber_Novo);
    F_Titulo_Receber_Novo->Parametros(0, 3016, u"S"_s);
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Open();
    db::Query& boletos = *F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto;
    // Opened while the title has no slip. The row found after the click can then only come from
    // the query being read again.
    boletos.Open();
    EXPECT_TRUE(boletos.IsEmpty());

    auto& d = Abre(true);
    d.mmJustificativa->SetText(u"Lote de segunda via."_s);
    EXPECT_TRUE(Clica(*d.B_Visualiza));
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u" | "_s).toStdString();
    EXPECT_EQ(servico.Registros().size(), 1);
    EXPECT_EQ(Boletos(), 1);
    // No row yet for this title, so the message read at the end must come from the failed second
    // run.
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEB_INCONSISTENCIA "
                       "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
                  .toInt(),
              0);
    EXPECT_EQ(F_Titulo_Receber_Novo->ImprimeVisualiza, u"V"_s);
    EXPECT_FALSE(d.isVisible());
    // The detail's list was read again and shows the stored slip.
    ASSERT_EQ(boletos.RecordCount(), 1);
    EXPECT_EQ(boletos.FieldByName(u"DESCRICAO_ORIGEM"_s)->AsString(), u"Manual"_s);
    EXPECT_EQ(boletos.FieldByName(u"JUSTIFICATIVA"_s)->AsString(), u"Lote de segunda via."_s);
    // The batch PDF was opened.
    const QString abertos = desktop.Espera(u"abrir"_s);
    EXPECT_TRUE(abertos.contains(u"abrir"_s)) << abertos.toStdString();
    d.Free();

    // The service out of reach: the title gets the error, nothing is stored, the dialog closes.
    qputenv("TARVO_PLUGBOLETO_URL", "http://127.0.0.1:1");
    auto& e = Abre(true);
    e.mmJustificativa->SetText(u"Lote de segunda via."_s);
    EXPECT_TRUE(Clica(*e.B_Imprime));
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u" | "_s).toStdString();
    // Still the slip from the first run; the failed one added none.
    EXPECT_EQ(Boletos(), 1);
    const QString erro = db.value(u"SELECT MENSAGEM FROM TARVO_FIN.TITULO_RECEB_INCONSISTENCIA "
                                  "WHERE SEQUENCIAL_TITULO_RECEBER = 3016"_s)
                             .toString();
    // Only the fixed start of the message is compared; the details after it are left open.
    EXPECT_TRUE(erro.startsWith(u"Falha na comunicação com o serviço de registro de boletos"_s))
        << erro.toStdString();
    EXPECT_FALSE(e.isVisible());
    QLocale::setDefault(QLocale::c());
}

} // namespace
