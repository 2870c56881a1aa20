// The error dialog: the user text of the database for a technical message, the technical
// text when the database cannot answer, and the accounting inconsistencies of "CTB_ONLINE".
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "framework/TF_Erro.h"
#include "framework/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

namespace {

// Packs the text into an exception_ptr without throwing it, because Translate takes the error in
// that form.
std::exception_ptr erro(const QString& mensagem)
{
    return std::make_exception_ptr(platform::DatabaseError(mensagem));
}

// The members are built in declaration order, so the database, the scripted dialogs and the modal
// driver exist before janela and outlive it. DoCreate runs in the constructor body, once all four
// are there.
class Erro : public ::testing::Test
{
protected:
    Erro() { janela.DoCreate(); }

    // The dialog's text for one error, read while it is shown.
    QString mostrado(const QString& tecnica)
    {
        QString texto;
        // The handler has to be registered before Translate is called, since it runs while the
        // modal dialog is open. It copies the text out and then clicks the button that ends the
        // dialog. If no TF_Erro appears, texto stays empty.
        modal.On<TF_Erro>([&](TF_Erro& w) {
            texto = w.Memo1->Text();
            w.SpeedButton1->Click();
        });
        janela.Translate(erro(tecnica));
        return texto;
    }

    // Records one inconsistency through the database package. SYSDATE dates it today, and the
    // accounting test relies on that for its period; the document type and number are fixed
    // because no test reads them.
    void registra(int empresa, const QString& chave, const QString& descricao)
    {
        db.exec(
            QStringLiteral(
                "BEGIN TARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(:E, SYSDATE, :C, "
                "'NFE', '123', :D); END;"),
            {{QStringLiteral("E"), empresa}, {QStringLiteral("C"), chave}, {QStringLiteral("D"), descricao}});
    }
    int inconsistencias() const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.INCONSISTENCIA_CONTABILIZACAO"))
            .toInt();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_Erro janela;
};

TEST_F(Erro, ShowsTheDatabasesUserTextAndKeepsTheTechnicalOneForCopying)
{
    const QString tecnica =
        QStringLiteral("ORA-20001: Lote já liberado para faturamento\nORA-06512: at line 1");
    // The "ORA-20001: " prefix and the whole ORA-06512 line are gone from what the user sees.
    EXPECT_EQ(mostrado(tecnica), QStringLiteral("Lote já liberado para faturamento"));
    EXPECT_EQ(janela.sMensagemTecnica, tecnica);

    janela.Copiarinformaestcnicas1->Click();
    const QString copiado = QApplication::clipboard()->text();
    EXPECT_EQ(copiado, janela.InformacoesTecnicas());
    // Splitting after the last CR LF yields an empty sixth element, so five terminated lines count
    // as six.
    const QStringList linhas = copiado.split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 6); // five lines, each ended by CR LF
    EXPECT_EQ(linhas[0], QStringLiteral("****** Mensagem Exibida ******"));
    EXPECT_EQ(linhas[1], QStringLiteral("Lote já liberado para faturamento"));
    EXPECT_EQ(linhas[2], QString());
    EXPECT_EQ(linhas[3], QStringLiteral("****** Mensagem Técnica ******"));
    // The technical message breaks its own lines with a bare LF, so the split at CR LF leaves both
    // of them together in one element.
    EXPECT_EQ(linhas[4], tecnica);
}

// The accounting marker is matched with its case: in lower case it opens the plain error dialog,
// and the text comes through unchanged.
TEST_F(Erro, MarkerInLowerCaseIsAnOrdinaryError)
{
    EXPECT_EQ(mostrado(QStringLiteral("falha ctb_online na integração")),
              QStringLiteral("falha ctb_online na integração"));
    EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_Erro")});
}

TEST_F(Erro, WithoutTheDatabaseTheTechnicalTextIsShown)
{
    // Closed before the error is translated, so no user text can be looked up. The message then
    // keeps its ORA-03113 prefix, unlike the one in the first test.
    db.database().Close();
    EXPECT_EQ(mostrado(QStringLiteral("ORA-03113: end-of-file on communication channel")),
              QStringLiteral("ORA-03113: end-of-file on communication channel"));
}

TEST_F(Erro, SilentAbortShowsNothing)
{
    // No handler is registered here, as no window may open for an Abort.
    janela.Translate(std::make_exception_ptr(platform::Abort()));
    EXPECT_TRUE(modal.Shown().isEmpty());
}

TEST_F(Erro, OnlineAccountingFailureListsTheInconsistenciesAndEmptiesTheTable)
{
    // The company must exist and be the selected one before the inconsistencies are registered for
    // it; its name comes back in capitals in the window's header.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um')"));
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    registra(1, QStringLiteral("K1"), QStringLiteral("Conta contábil não encontrada"));
    registra(1, QStringLiteral("K2"), QStringLiteral("Centro de custo inativo"));
    // A value left from an earlier error, to prove further down that the accounting path does not
    // touch this field.
    janela.sMensagemTecnica = QStringLiteral("anterior");
    modal.On<TF_ProcessarContabilizacaoInconsistencia>([&](TF_ProcessarContabilizacaoInconsistencia& w) {
        EXPECT_EQ(w.Caption(), QStringLiteral("Inconsistências Contábeis"));
        EXPECT_EQ(w.Q_Inconsistencia->RecordCount(), 2);
        EXPECT_EQ(w.cxGrid1->FooterText(0), QStringLiteral("Total:2"));
        EXPECT_EQ(w.sEmpresaContabil, QStringLiteral("FRIGORÍFICO UM"));
        // Both records were dated with SYSDATE, so the period starts and ends on the current day.
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(w.sPeriodoContabil, hoje + QStringLiteral(" a ") + hoje);
        // The report prints the header values and the full descriptions.
        QStringList textos;
        // Flattens the placed items of all pages into one list. The contains checks compare whole
        // items, so each expected text must be printed as an item of its own.
        for (const auto& pagina : w.Relatorio->Pages())
            for (const print::PlacedItem& item : pagina)
                textos << item.text;
        EXPECT_TRUE(textos.contains(QStringLiteral("FRIGORÍFICO UM")));
        EXPECT_TRUE(textos.contains(w.sPeriodoContabil));
        EXPECT_TRUE(textos.contains(QStringLiteral("Conta contábil não encontrada")));
        EXPECT_TRUE(textos.contains(QStringLiteral("Relação Inconsistências Contabilização")));
        w.B_Sair->Click();
    });
    janela.Translate(erro(QStringLiteral("ORA-20100: CTB_ONLINE: lançamento recusado")));
    EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_ProcessarContabilizacaoInconsistencia")});
    EXPECT_EQ(inconsistencias(), 0);
    // The global pointer to the window is null again once Translate has returned.
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull());
    EXPECT_EQ(janela.sMensagemTecnica, QStringLiteral("anterior"));

    // Nothing collected since: no window, and the table stays empty.
    janela.Translate(erro(QStringLiteral("CTB_ONLINE")));
    // Shown accumulates over the calls, so a size of 1 is still the window of the first error. The
    // bare marker opened neither the accounting window nor TF_Erro.
    EXPECT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(inconsistencias(), 0);
}

} // namespace
