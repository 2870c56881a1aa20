// The shortcut panel behind the settlement's re-login: who may open it, what it shows and
// what its entries do to the main list.
#include "FaturamentoEntradaFixture.h"
#include "ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "settlement/TF_FaturamentoEntradaAtalhos.h"
#include "settlement/TF_FaturamentoPesquisa.h"
#include "settlement/TF_LoginFaturamento.h"

namespace {

// Checks who gets past the login to the shortcut panel, and how the panel's entries act on the
// main list and on an open settlement. Entra prepares the answer to the login dialog and then
// clicks the main window's entry, so the whole attempt is over when it returns. Auditoria reads
// back the log lines those attempts leave. Tests about the panel's own behaviour skip the login
// and work on the global panel directly, once Janela has been called.
class AtalhosFaturamento : public FaturamentoEntradaFixture
{
protected:
    void SetUp() override
    {
        FaturamentoEntradaFixture::SetUp();
        // Leaves a single configuration row with the flag at 0. The login test still finds one log
        // line per attempt, so those lines do not depend on it.
        db.exec(QStringLiteral("DELETE FROM TARVO.CONFIG_TARVO"));
        db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    }

    // Opens the panel from the main window's entry, typing the password (and another user).
    void Entra(const QString& senha, const QString& usuario = {})
    {
        modal.On<TF_LoginFaturamento>([senha, usuario](TF_LoginFaturamento& l) {
            // An ordinary dialog: nothing of it is clipped away.
            EXPECT_TRUE(l.mask().isEmpty());
            // With no user given, the name already in the dialog stays. The accepted case relies
            // on this, since it types only the password.
            if (!usuario.isEmpty())
                l.Edit1->setText(usuario);
            l.Edit2->setText(senha);
            l.B_Ok->Click();
        });
        F_FaturamentoEntrada->Atalhos1->Click();
    }

    QStringList Auditoria() const
    {
        // ROWID settles the order of lines with the same DATA, so the last element is the latest
        // attempt.
        const db::Result r =
            db.exec(QStringLiteral("SELECT OBSERVACAO FROM TARVO.LOG_TARVO ORDER BY DATA, ROWID"));
        QStringList linhas;
        for (int i = 0; i < r.rowCount(); ++i)
            linhas << r.at(i, 0).toString();
        return linhas;
    }

    ModalDriver modal;
};

} // namespace

TEST_F(AtalhosFaturamento, LoginOpensThePanelOnlyForTheSessionUserWithTheRight)
{
    // This user has a valid password of its own, so its refusal shows that matching credentials
    // are not enough: they must belong to the session user.
    db.session().engine()->createUser(QStringLiteral("OUTRO"), QStringLiteral("outra"));
    TF_FaturamentoEntrada& w = Janela();
    TF_FaturamentoEntradaAtalhos& a = *F_FaturamentoEntradaAtalhos;
    EXPECT_TRUE(w.Atalhos1->Visible());
    EXPECT_TRUE(w.Atalhos1->Enabled());
    EXPECT_EQ(w.Atalhos1->ShortCut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    EXPECT_TRUE(F_FaturamentoPesquisa->TrazerTudo1->Enabled());

    struct Caso
    {
        const char* nome;
        QString senha;
        QString usuario;
        QString mensagem; // empty: the panel opens
    };
    // The accepted case comes last: the refused ones need the panel still hidden, and the log
    // check below expects the grant at index 2.
    const Caso casos[] = {
        {"a wrong password", QStringLiteral("errada"), {}, QStringLiteral("Senha e usuário não combinam !")},
        {"another user's own password", QStringLiteral("outra"), QStringLiteral("OUTRO"),
         QStringLiteral("Senha e usuário não combinam !")},
        {"the session user's password", database::ApplicationUserPassword(), {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Entra(c.senha, c.usuario);
        // The global pointer is null again after every attempt, refused or accepted.
        EXPECT_FALSE(F_LoginFaturamento);
        EXPECT_EQ(dialogs.LastText(), c.mensagem);
        EXPECT_EQ(a.isVisible(), c.mensagem.isEmpty());
        // Without this the accepted case, which expects an empty text, would still read the
        // refusal before it.
        dialogs.Clear();
    }
    // From the main window: showing every order and the real settlement; the rest needs an
    // open settlement.
    EXPECT_TRUE(a.SpeedButton3->Enabled());
    EXPECT_FALSE(a.SpeedButton2->Enabled());
    EXPECT_FALSE(a.SpeedButton4->Enabled());
    EXPECT_EQ(a.SpeedButton4->Caption(), QStringLiteral("Visualiza &Alíquota Senar"));
    EXPECT_EQ(a.CheckBox1->Caption(), QStringLiteral("&Utilizar 2.3 para a Alíquota Senar"));
    const QStringList auditoria = Auditoria();
    ASSERT_EQ(auditoria.size(), 3);
    EXPECT_TRUE(auditoria[2].contains(QLatin1String("acesso concedido"))) << auditoria[2].toStdString();
    for (const QString& linha : auditoria)
        EXPECT_FALSE(linha.contains(database::ApplicationUserPassword())) << linha.toStdString();
}

TEST_F(AtalhosFaturamento, RightIsCheckedAgainAfterTheLogin)
{
    // Done before the window opens, so that the entries are already disabled when it is first
    // looked at.
    db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET LIBERAR_ACERTO = 0"));
    TF_FaturamentoEntrada& w = Janela();
    EXPECT_TRUE(w.Atalhos1->Visible());
    EXPECT_FALSE(w.Atalhos1->Enabled());
    EXPECT_FALSE(F_FaturamentoPesquisa->TrazerTudo1->Enabled());
    // Reached anyway (the right was taken away while the window was open).
    modal.On<TF_LoginFaturamento>([](TF_LoginFaturamento& l) {
        // The password is right, so the refusal can only come from the check made after the login.
        l.Edit2->setText(database::ApplicationUserPassword());
        l.B_Ok->Click();
    });
    // Called directly because the disabled entries offer no way in.
    AbreAtalhosFaturamento(OrigemAtalhos::Pesquisa);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Usuário sem permissão para esta operação!"));
    EXPECT_FALSE(F_FaturamentoEntradaAtalhos->isVisible());
}

TEST_F(AtalhosFaturamento, LostConnectionIsReportedWithItsMessage)
{
    Janela();
    // The next login is sent to a database path that does not exist, so it fails on the connection
    // although the password is right.
    db.database().SetParam(QStringLiteral("SERVER NAME"), QStringLiteral("/nao/existe/banco.db"));
    Entra(database::ApplicationUserPassword());
    db.database().SetParam(QStringLiteral("SERVER NAME"), QString());
    EXPECT_TRUE(dialogs.LastText().startsWith(QLatin1String("ORA-12154")))
        << dialogs.LastText().toStdString();
    EXPECT_FALSE(F_FaturamentoEntradaAtalhos->isVisible());
    EXPECT_TRUE(Auditoria().last().contains(QStringLiteral("falha na conexão")))
        << Auditoria().join(QLatin1Char('|')).toStdString();
}

TEST_F(AtalhosFaturamento, ShowingEveryOrderTwiceReturnsToTheFirstList)
{
    TF_FaturamentoEntrada& w = Janela();
    TF_FaturamentoEntradaAtalhos& a = *F_FaturamentoEntradaAtalhos;
    const QList<int> primeira = Ordens();
    // The button and the menu entry below share one toggle: the first call ticks the main window's
    // box and lists all five orders, the second unticks it.
    a.SpeedButton3->Click();
    EXPECT_TRUE(w.CheckBox1->Checked());
    EXPECT_EQ(Ordens(), (QList<int>{501, 502, 503, 504, 505}));
    a.VisualizaTodos1->Click();
    EXPECT_FALSE(w.CheckBox1->Checked());
    EXPECT_EQ(Ordens(), primeira);
}

TEST_F(AtalhosFaturamento, TwoPointThreeBoxFollowsTheOrdersFreeFunrural)
{
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET FUNRURAL_LIVRE = 1 WHERE ID_ORDEM_COMPRA_GADO = 502"));
    Janela();
    TF_FaturamentoEntradaAtalhos& a = *F_FaturamentoEntradaAtalhos;
    // In the first two cases the box starts opposite to the expected result, so a pass proves it
    // was changed. The third repeats order 502 without an open settlement: the box stays ticked
    // where the second case cleared it.
    struct Caso
    {
        const char* nome;
        bool acertoAberto;
        int ordem;
        bool antes;
        bool depois;
    } casos[] = {
        {"Funrural not free", true, 501, false, true},
        {"Funrural free", true, 502, true, false},
        {"no settlement window keeps the box", false, 502, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The box is worked out when the panel is shown, so each case must hide it first and set
        // the starting state before Show.
        a.Hide();
        a.AcertoAberto = c.acertoAberto;
        // The returned value is not used. The call is there to make this order the current one,
        // whose Funrural setting then decides the box.
        Valor(c.ordem, "Funrural");
        a.CheckBox1->SetChecked(c.antes);
        a.Show();
        EXPECT_EQ(a.CheckBox1->Checked(), c.depois);
    }
    // With the company's own discount rate off the box keeps its state.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET UTILIZA_ALIQUOTA_DESCONTO = 0"));
    a.Hide();
    a.AcertoAberto = true;
    Valor(501, "Funrural");
    // Order 501 with an open settlement ticks the box in the first case above, so staying unticked
    // here is due to the parameter alone.
    a.CheckBox1->SetChecked(false);
    a.Show();
    EXPECT_FALSE(a.CheckBox1->Checked());
}

TEST_F(AtalhosFaturamento, RateOfTheOpenSettlementFromItsShortcut)
{
    Janela();
    TF_FaturamentoEntradaAtalhos& a = *F_FaturamentoEntradaAtalhos;
    // Set up as if opened from a settlement, but with none open. Even the button for showing every
    // order is then disabled, though it is enabled from the main window.
    a.AjustaBotoes(OrigemAtalhos::Acerto);
    a.Show();
    for (ui::SpeedButton* b : {a.SpeedButton3, a.SpeedButton5, a.SpeedButton2, a.SpeedButton4})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
    // Nothing without an open settlement.
    a.VisualizaAliquota1->Click();
    EXPECT_EQ(dialogs.Count(), 0);
    db::Query acerto;
    acerto.SQL =
        QStringLiteral("SELECT ID_ACERTO, ALIQUOTA_FUNRURAL FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 502");
    acerto.Open();
    // The panel takes the rate from a query it is handed, together with the AcertoAberto flag.
    a.Q_Acerto = &acerto;
    a.AcertoAberto = true;
    a.VisualizaAliquota1->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Alíquota Senar: 1,5")});
    // The query is local to this test while the panel is global, so the pointer is cleared before
    // the query is destroyed.
    a.Q_Acerto = nullptr;
    a.AcertoAberto = false;
}
