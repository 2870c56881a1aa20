// The tax pages of the entry-invoice detail window: the nature the ICMS and IPI lines are typed under,
// the ICMS/IPI dialog's rules, the other taxes typed by hand and their refusals, the country's own
// taxes of the INAC integration, and the package work stored with the header or not at all.
#include "NotaEntradaFixture.h"

#include "Digita.h"
#include "ModalDriver.h"
#include "PacoteComFalha.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "entry_invoices/TF_NotaEntradaDetalheOutraTributacao.h"
#include "entry_invoices/TF_NotaEntradaDetalheTributacao.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QRadioButton>
#include <QTest>

namespace {

// Drives the tax pages of the entry-invoice detail window and their dialogs against a real
// database, then compares the rows written with compact strings. SetUp seeds countries, tax types,
// natures and two tax lines for invoice 10. The fixture tests open the window through Abre, act
// inside its callback and read the result back through Linhas. Handlers given to modal.On and
// replies given to dialogs.Answer must be in place before the click that needs them, because that
// click runs the modal window to its end. The closing demo test does without the fixture and
// builds its own database, dialogs and form.
class NotaEntradaTributacao : public NotaEntradaFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the UPDATE statements below have no WHERE and change
        // rows already there; on empty tables they would change nothing and raise no error.
        NotaEntradaFixture::SetUp();
        // Order matters: PAIS_TIPO_IMPOSTO is filled by selecting from TIPO_IMPOSTO, so run
        // earlier it would get no rows. Brazil ends up with taxes 1, 2, 5, 6, 7, 8 and 11, Uruguay
        // with 1 and 9. Type 8 is linked to Brazil but has ENTRADA 0, while 9 is an entry tax of
        // Uruguay alone, which gives the refusal test two separate reasons. The sequence restarts
        // at 101 so that lines created by the tests sort after the hand-numbered 1 and 2.
        const char* const linhas[] = {
            "INSERT INTO TARVO_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 55, 'Brasil')",
            "INSERT INTO TARVO_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (2, 858, 'Uruguai')",
            "UPDATE TARVO_FIS.EMPRESA SET ID_PAIS = 1, UF = 'MS'",
            "UPDATE TARVO.CONFIG_TARVO SET VALOR_LIQUIDO_TOTAL_NOTA = 1, INTEGRACAO_INAC = 0",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA) VALUES (1, 'ICMS', "
            "1)",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA) VALUES (2, 'IPI', "
            "1)",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA) VALUES (5, 'IRRF', "
            "1)",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA) VALUES (6, 'INSS', "
            "1)",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA) VALUES (7, "
            "'Funrural', 1)",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA) VALUES (8, 'ISS', "
            "0)",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA) VALUES (9, "
            "'IMESI', 1)",
            "INSERT INTO TARVO_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA) VALUES (11, "
            "'CSLL', 1)",
            "INSERT INTO TARVO_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) "
            "SELECT 1, CODIGO_TIPO_IMPOSTO FROM TARVO_FIS.TIPO_IMPOSTO WHERE CODIGO_TIPO_IMPOSTO <> 9",
            "INSERT INTO TARVO_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) "
            "SELECT 2, CODIGO_TIPO_IMPOSTO FROM TARVO_FIS.TIPO_IMPOSTO WHERE CODIGO_TIPO_IMPOSTO IN (1, 9)",
            "INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
            "TIPO_NATUREZA) "
            "VALUES (1101, 'Compra dentro do estado', 'E', 'DE')",
            "INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
            "TIPO_NATUREZA) "
            "VALUES (2101, 'Compra de outro estado', 'E', 'FE')",
            "INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
            "TIPO_NATUREZA) "
            "VALUES (3101, 'Compra do exterior', 'E', 'EI')",
            "INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
            "TIPO_NATUREZA) "
            "VALUES (5101, 'Venda', 'S', 'DE')",
            // Invoice 10 (party in Mato Grosso, company in Mato Grosso do Sul): an ICMS line typed
            // under 2101 and an IRRF line the package calculated.
            "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
            "SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, "
            "IMPOSTO_CREDITADO, IMPOSTO_CALCULADO) VALUES (1, 10, 1, 1, 2101, 500, 7, 35, 0)",
            "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
            "SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, "
            "IMPOSTO_CALCULADO, ORIGEM) VALUES (2, 10, 5, 1, 1000, 1.5, 15, 1, 'A')",
            "DROP SEQUENCE TARVO_MAT.SQ_TRIBUTACAO_ENTRADA",
            "CREATE SEQUENCE TARVO_MAT.SQ_TRIBUTACAO_ENTRADA START WITH 101 INCREMENT BY 1",
        };
        // Each statement runs on its own, and the text goes through fromUtf8 because a plain char
        // literal carries no encoding of its own.
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        Lista();
    }

    // Opens the service invoice 10 and runs acao inside the window, which is then left.
    void Abre(const std::function<void(TF_NotaEntradaDetalhe&)>& acao, int sequencial = 10)
    {
        // The default 10 is the invoice both seeded tax lines belong to, and the one Linhas reads;
        // another sequencial would need its own query to check the lines.
        AbreDetalhe(&TCF_NotaEntrada::RadioButton1, sequencial, acao, modal);
    }

    // The party's state: the town of its farm.
    void EstadoDaEntidade(const char* uf)
    {
        // Without a WHERE every town takes the state, so the party's town changes whichever one it
        // is. It can be called while the window is open, as the nature test does between its
        // cases.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.CIDADE SET UF = :UF"),
                {{QStringLiteral("UF"), QString::fromLatin1(uf)}});
    }

    // The invoice's tax lines as type:kind:nature:base:rate:value:calculated, in key order.
    QString Linhas(const char* condicao = "1 = 1")
    {
        // A missing nature prints as "-", so the seeded ICMS line reads 1:1:2101:500:7:35:0.
        // Numbers are converted implicitly, so their decimal mark is the session's; the expected
        // strings use a comma, as in 2,3. LISTAGG over no rows yields NULL, which toString turns
        // into an empty string: that is how tests assert that no line matches. condicao is pasted
        // after an AND, so a condition holding an OR needs its own parentheses.
        return db
            .value(QStringLiteral(
                       "SELECT LISTAGG(CODIGO_TIPO_IMPOSTO || ':' || CODIGO_TIPO_TRIBUTACAO || ':' || "
                       "NVL(TO_CHAR(CODIGO_NATUREZA_OPERACAO), '-') || ':' || BASE_CALCULO || ':' || "
                       "ALIQUOTA || ':' || IMPOSTO_CREDITADO || ':' || IMPOSTO_CALCULADO, ' ') "
                       "WITHIN GROUP (ORDER BY SEQUENCIAL_TRIBUTACAO_ENTRADA) "
                       "FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 10 AND %1")
                       .arg(QLatin1String(condicao)))
            .toString();
    }

    // Setting the text from code moves no focus, so the exit handler is called by hand. With a
    // nature that does not suit the party the handler throws platform::Abort, which passes through
    // to the caller.
    static void Natureza(TF_NotaEntradaDetalhe& d, const char* codigo)
    {
        d.Edit1->SetText(QString::fromLatin1(codigo));
        d.Edit1Exit();
    }

    // Holds the handlers for modal windows still to open. Pending() tells how many have not run,
    // so a 0 at the end of a test proves that the checks inside them were really reached.
    ModalDriver modal;
};

} // namespace

// The company is in MS, so a party in MS needs a nature of kind DE, one in another state FE, and
// one in EX needs EI. The message names the kind that was required, not the one typed: MT with
// 1101 complains that the nature is not from outside the state. A nature with OPERACAO 'S' is
// reported exactly like a code that does not exist.
TEST_F(NotaEntradaTributacao, NatureMustSuitThePartysStateAgainstTheCompanys)
{
    const QString dentro =
        QStringLiteral("Não pode utilizar esta Natureza de Operação, pois não é de Dentro do Estado!");
    const QString fora =
        QStringLiteral("Não pode utilizar esta Natureza de Operação, pois não é Fora do Estado!");
    const QString exterior =
        QStringLiteral("Não pode utilizar esta Natureza de Operação, pois não é Exportação/Importação !");
    const QString inexistente = QStringLiteral("Natureza de Operação inexistente !");
    const struct
    {
        const char* uf;
        const char* natureza;
        QString mensagem; // empty: accepted
    } casos[] = {
        {"MS", "1101", {}},          {"MS", "2101", dentro},      {"MT", "1101", fora},
        {"MT", "2101", {}},          {"EX", "1101", exterior},    {"EX", "3101", {}},
        {"MS", "9999", inexistente}, {"MS", "5101", inexistente}, // 5101 is not an entry nature
    };
    // One window serves all the cases: the state is changed in the database under it, so the check
    // has to read the party's state afresh on each call.
    Abre([&](TF_NotaEntradaDetalhe& d) {
        for (const auto& c : casos) {
            SCOPED_TRACE(testing::Message() << c.uf << " " << c.natureza);
            EstadoDaEntidade(c.uf);
            // An accepted case expects an empty last text, which would fail on the message left by
            // a refused case before it.
            dialogs.Clear();
            d.Edit1->SetText(QString::fromLatin1(c.natureza));
            EXPECT_EQ(d.ValidaNaturezaOperacao(), c.mensagem.isEmpty());
            EXPECT_EQ(dialogs.LastText(), c.mensagem);
        }
        // Leaving the combo with a refused nature keeps it there; an accepted one shows its name.
        EstadoDaEntidade("MT");
        d.Edit1->SetText(QStringLiteral("1101"));
        // The message itself was checked in the table above; here it matters that the exit is
        // aborted, since that is what holds the user in the combo.
        EXPECT_THROW(d.Edit1Exit(), platform::Abort);
        Natureza(d, "2101");
        EXPECT_EQ(d.LabelNaturezaOperacao->Caption(), QStringLiteral("Compra de outro estado"));
        // An empty combo is "0" and checks nothing.
        dialogs.Clear();
        Natureza(d, "");
        // The party is still in MT and "0" is no seeded nature, so the lack of any message shows
        // that the check was skipped, not passed.
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("0"));
        EXPECT_TRUE(dialogs.Texts().isEmpty());
    });
}

// The table is walked inside one open dialog, so each case starts from the state the previous one
// left. That is what the last two rows rely on: the first picks the fifth kind under ICMS, the
// second switches to IPI without touching the kind and expects it to fall back to 1. The radio
// index is one less than the stored kind, so button 2 stores kind 3.
TEST_F(NotaEntradaTributacao, IcmsIpiDialogOpensRateValueAndCorrespondingRateByTaxAndKind)
{
    const struct
    {
        int imposto; // radio index: 0 ICMS, 1 IPI
        // A value of -1 clicks no kind and leaves the one already chosen, to show what the change
        // of tax does alone.
        int tipo;    // radio index: 0 Tributado .. 4 Substituição Tributária
        // Whether each field is open to typing after the clicks; substituicao is the same for the
        // fifth kind button, which ICMS offers and IPI does not.
        bool aliquota, valor, correspondente, substituicao;
        int tipoFinal; // taxation kind after the rule
        bool zerados;  // rate and value set to 0
    } casos[] = {
        {0, 0, true, true, false, true, 1, false},
        {0, 1, false, false, true, true, 2, true},
        {0, 2, false, false, true, true, 3, true},
        {0, 3, false, false, true, true, 4, true},
        {0, 4, false, true, false, true, 5, false},
        {1, 0, true, true, false, false, 1, false},
        {1, 1, false, false, true, false, 2, true},
        // IPI has no tax substitution: the line chosen so under ICMS becomes "Tributado".
        {0, 4, false, true, false, true, 5, false},
        {1, -1, true, true, false, false, 1, false},
    };
    Abre([&](TF_NotaEntradaDetalhe& d) {
        Natureza(d, "2101");
        // Stops here if the button is off: the click below would then open no dialog, and the
        // checks in the handler would not run.
        ASSERT_TRUE(d.SpeedButton16->Enabled());
        modal.On<TF_NotaEntradaDetalheTributacao>([&](TF_NotaEntradaDetalheTributacao& t) {
            db::Query& q = *t.MainTable;
            EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))->AsInteger(), 1)
                << "ICMS by default";
            EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))->AsInteger(), 1);
            for (const auto& c : casos) {
                SCOPED_TRACE(testing::Message() << c.imposto << " " << c.tipo);
                t.RadioGroupTipoImposto->Buttons(c.imposto)->click();
                // Rate and value are written after the tax is clicked and before the kind is, so
                // the kind's click is what can turn them to 0. The figures 5 and 7 differ from 0
                // and from each other, so a cleared or swapped field shows at once.
                q.FieldByName(QStringLiteral("ALIQUOTA"))->AsFloat = 5;
                q.FieldByName(QStringLiteral("IMPOSTO_CREDITADO"))->AsFloat = 7;
                if (c.tipo >= 0)
                    t.RadioGroupTipo->Buttons(c.tipo)->click();
                EXPECT_EQ(t.DBEditAliquota->isEnabled(), c.aliquota);
                EXPECT_EQ(t.DBEditValorImposto->isEnabled(), c.valor);
                EXPECT_EQ(t.DBEditAliquotaCorrespondente->isEnabled(), c.correspondente);
                EXPECT_EQ(t.RadioGroupTipo->Buttons(4)->isEnabled(), c.substituicao);
                EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"))->AsInteger(), c.tipoFinal);
                // A closed field is not necessarily a cleared one: under the fifth kind the rate
                // is disabled yet keeps its 5, while kinds 2, 3 and 4 clear both rate and value.
                EXPECT_EQ(q.FieldByName(QStringLiteral("ALIQUOTA"))->AsFloat(), c.zerados ? 0 : 5);
                EXPECT_EQ(q.FieldByName(QStringLiteral("IMPOSTO_CREDITADO"))->AsFloat(), c.zerados ? 0 : 7);
            }
            // ICMS at 12 % on 1,000.00, saved by the "%" beside the rate.
            t.RadioGroupTipoImposto->Buttons(0)->click();
            t.RadioGroupTipo->Buttons(0)->click();
            Digita(t, t.DBEditBaseCalculo, QStringLiteral("1000"));
            Digita(t, t.DBEditAliquota, QStringLiteral("12"));
            Sai(t);
            // The value is worked out from the typed figures, 1000 * 12 / 100 = 120, and takes the
            // place of the 7 written by the last case.
            EXPECT_EQ(q.FieldByName(QStringLiteral("IMPOSTO_CREDITADO"))->AsFloat(), 120);
            t.LabelPercentualAliquota->Click();
        });
        d.SpeedButton16->Click();
        // Read with no refresh from the test: after the dialog closes, the window's own query must
        // already stand on the new line and show its names for tax and kind.
        EXPECT_EQ(d.Q_Tributacao->FieldByName(QStringLiteral("TIPO_IMPOSTO"))->AsString(),
                  QStringLiteral("ICMS"));
        EXPECT_EQ(d.Q_Tributacao->FieldByName(QStringLiteral("TRIBUTACAO"))->AsString(),
                  QStringLiteral("Tributado"));
    });
    // The condition leaves out the calculated IRRF line. The new line's 2101 was not entered in
    // the dialog: it comes from the combo filled before the dialog was opened.
    EXPECT_EQ(Linhas("IMPOSTO_CALCULADO = 0"), QStringLiteral("1:1:2101:500:7:35:0 1:1:2101:1000:12:120:0"));
    // The save must have finished its transaction; one left open would hold locks and mix later
    // work with this one.
    EXPECT_FALSE(db::Database::Get(QStringLiteral("Data_Base")).InTransaction());
}

TEST_F(NotaEntradaTributacao, IcmsIpiLineIsChangedDeletedAndRefusedUnderAWrongNature)
{
    Abre([&](TF_NotaEntradaDetalhe& d) {
        // Showing the page brings its current line into the combo, which the two checks below
        // depend on.
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("2101")) << "the combo follows the current line";
        EXPECT_EQ(d.Edit1->Items(), QStringList{QStringLiteral("2101")});
        ASSERT_TRUE(d.SpeedButton17->Enabled());

        // Changed to exempt: rate and value go to 0.
        modal.On<TF_NotaEntradaDetalheTributacao>([](TF_NotaEntradaDetalheTributacao& t) {
            // Button 1 stores kind 2. The 7 and the 35 become 0 while the base of 500 stays, hence
            // 1:2:2101:500:0:0:0 below.
            t.RadioGroupTipo->Buttons(1)->click();
            t.B_Grava->Click();
        });
        d.SpeedButton17->Click();
        EXPECT_EQ(Linhas("CODIGO_TIPO_IMPOSTO = 1"), QStringLiteral("1:2:2101:500:0:0:0"));

        // A nature of the wrong kind for the party refuses the post; nothing is written.
        d.Edit1->SetText(QStringLiteral("1101"));
        modal.On<TF_NotaEntradaDetalheTributacao>([&](TF_NotaEntradaDetalheTributacao& t) {
            t.RadioGroupTipo->Buttons(0)->click();
            // The abort is caught inside the handler, so the dialog stays open with its change
            // still pending. Leaving it then asks whether to save, and the scripted No drops the
            // change.
            EXPECT_THROW(t.B_Grava->Click(), platform::Abort);
            EXPECT_EQ(
                dialogs.LastText(),
                QStringLiteral("Não pode utilizar esta Natureza de Operação, pois não é Fora do Estado!"));
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            t.B_Sair->Click();
        });
        d.SpeedButton17->Click();
        // The same text as after the first change: neither the kind chosen in the dialog nor the
        // 1101 from the combo was stored.
        EXPECT_EQ(Linhas("CODIGO_TIPO_IMPOSTO = 1"), QStringLiteral("1:2:2101:500:0:0:0"));

        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        d.SpeedButton18->Click();
        EXPECT_EQ(Linhas("CODIGO_TIPO_IMPOSTO = 1"), QString());
        // The IRRF line belongs to the other page, so it does not keep this button on once the
        // ICMS line is gone.
        EXPECT_FALSE(d.SpeedButton17->Enabled()) << "nothing left to change";
    });
}

TEST_F(NotaEntradaTributacao, ExecutaRegeneratesTheLinesFromTheButtonOrTheMenu)
{
    // The three figures agree, 500 at 12 % being 60, and are what the generated ICMS line is
    // expected to carry. With no WHERE the update reaches every invoice, 10 among them.
    db.exec(QStringLiteral(
        "UPDATE TARVO_MAT.NOTA_ENTRADA SET VALOR_ICMS = 60, BASE_ICMS = 500, ALIQUOTA_ICMS = 12"));
    Abre([&](TF_NotaEntradaDetalhe& d) {
        d.SpeedButton19->Click();
        // Counts the lines of the ICMS and IPI page: the typed one survives the generation, and
        // the IRRF line is not part of this query.
        EXPECT_EQ(d.Q_Tributacao->RecordCount(), 2) << "the typed line and the generated one";
        // IMPOSTO_CALCULADO = 1 singles out the generated line. Its nature prints as "-" because
        // it carries none, unlike the typed line under 2101.
        EXPECT_EQ(Linhas("IMPOSTO_CALCULADO = 1 AND CODIGO_TIPO_IMPOSTO = 1"),
                  QStringLiteral("1:1:-:500:12:60:1"));
        // 72 is deliberately not 12 % of 500, so finding it in the line shows that the value is
        // taken from the header and not worked out again. The single line in the result also shows
        // that a second run replaces the first one's work instead of adding to it.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET VALOR_ICMS = 72"));
        d.Executa1->Click();
        EXPECT_EQ(Linhas("IMPOSTO_CALCULADO = 1 AND CODIGO_TIPO_IMPOSTO = 1"),
                  QStringLiteral("1:1:-:500:12:72:1"));
    });
}

TEST_F(NotaEntradaTributacao, ReadOnlyInvoiceKeepsItsTaxActionsOffOnEveryPage)
{
    // A printed invoice with lines to change: only the read-only mode holds the actions.
    db.exec(QStringLiteral(
        "UPDATE TARVO_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I' WHERE SEQUENCIAL_NOTA_ENTRADA = 10"));
    // The IRRF line is seeded with ORIGEM 'A', and a line made automatically can have its buttons
    // off for that reason alone. Clearing the origin leaves the read-only mode as the cause.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.TRIBUTACAO_ENTRADA SET ORIGEM = NULL"));
    Abre([&](TF_NotaEntradaDetalhe& d) {
        // Both tax pages are visited and the other-tax query is moved, since a change of page or
        // of current line may set the buttons again; the mode has to hold through all of that.
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        d.Q_Outra_Tributacao->First();
        for (ui::SpeedButton* b : {d.SpeedButton16, d.SpeedButton17, d.SpeedButton18, d.SpeedButton19,
                                   d.SpeedButton20, d.SpeedButton21, d.SpeedButton22}) {
            SCOPED_TRACE(b->Name().toStdString());
            EXPECT_FALSE(b->Enabled());
        }
        // The menu entry is a second way to the same kind of action, so it has to be off along
        // with the buttons.
        EXPECT_FALSE(d.Modifica2->Enabled());
    });
}

// Each case adds one line through a newly opened dialog, and the types differ in who supplies the
// value. Funrural and CSLL work it out: 1000 at 2,3 % gives 23 and 400 at 1 % gives 4. IRRF and
// INSS store a rate of 0 and take the typed value as it is, such as 12,5 on a base of 800.
TEST_F(NotaEntradaTributacao, OtherTaxesTakeTheirBaseRateAndValueByType)
{
    const struct
    {
        const char* tipo;
        const char* base; // typed; empty: left as the dialog sets it
        const char* aliquota;
        const char* valor; // typed when the value is open
        bool valorAberto;
        const char* linha;
    } casos[] = {
        // Funrural: the invoice total as base.
        {"7", "", "2,3", "", false, "7:1:2101:1000:2,3:23:0"},
        // IRRF and INSS: no rate, the value typed.
        {"5", "800", "", "12,5", true, "5:1:2101:800:0:12,5:0"},
        {"6", "900", "", "99", true, "6:1:2101:900:0:99:0"},
        {"11", "400", "1", "", false, "11:1:2101:400:1:4:0"},
    };
    Abre([&](TF_NotaEntradaDetalhe& d) {
        // Set once for the whole loop: every line written below carries 2101, which is taken from
        // the combo each time the dialog adds one.
        Natureza(d, "2101");
        for (const auto& c : casos) {
            SCOPED_TRACE(c.tipo);
            modal.On<TF_NotaEntradaDetalheOutraTributacao>([&](TF_NotaEntradaDetalheOutraTributacao& t) {
                // The value starts closed and opens when the type calls for it, so this state must
                // be checked before the type is typed.
                EXPECT_FALSE(t.DBEditValor->isEnabled());
                Digita(t, t.DBEditImposto, QString::fromLatin1(c.tipo));
                // An empty string means the field is not touched. For Funrural that leaves the
                // base to the dialog, which fills in the 1000 of the invoice.
                if (*c.base)
                    Digita(t, t.DBEditBaseCalculo, QString::fromLatin1(c.base));
                if (*c.aliquota)
                    Digita(t, t.DBEditAliquota, QString::fromLatin1(c.aliquota));
                // The last field typed in has to be left before the checks, as the dialog applies
                // its rules on leaving a field.
                Sai(t);
                EXPECT_EQ(t.DBEditValor->isEnabled(), c.valorAberto);
                if (*c.valor)
                    Digita(t, t.DBEditValor, QString::fromLatin1(c.valor));
                t.B_Grava->Click();
            });
            d.SpeedButton20->Click();
            // Keys come from a rising sequence that starts above the seeded ones, so the highest
            // key is the line just saved.
            EXPECT_EQ(
                Linhas("SEQUENCIAL_TRIBUTACAO_ENTRADA = (SELECT MAX(SEQUENCIAL_TRIBUTACAO_ENTRADA) FROM "
                       "TARVO_MAT.TRIBUTACAO_ENTRADA)"),
                QString::fromLatin1(c.linha));
        }
        EXPECT_EQ(d.Q_Outra_Tributacao->RecordCount(), 5)
            << "the IRRF the package calculated and the four typed";
    });
}

// Covers two refusals made at different moments. A type that is not an entry tax, or not one of
// the company's country, is accepted while typing and refused on saving. Under UTILIZA_NFE, a type
// that the settings generate is refused as soon as its field is left.
TEST_F(NotaEntradaTributacao, OtherTaxRefusals)
{
    // Not an entry tax; a tax of another country.
    for (const char* tipo : {"8", "9"}) {
        SCOPED_TRACE(tipo);
        Abre([&](TF_NotaEntradaDetalhe& d) {
            modal.On<TF_NotaEntradaDetalheOutraTributacao>([&](TF_NotaEntradaDetalheOutraTributacao& t) {
                Digita(t, t.DBEditImposto, QString::fromLatin1(tipo));
                Digita(t, t.DBEditBaseCalculo, QStringLiteral("100"));
                Sai(t);
                EXPECT_THROW(t.B_Grava->Click(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), QStringLiteral("Tipo imposto inválido !"));
                // The refused line is still pending, so leaving the dialog asks about it; No
                // discards it.
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                t.B_Sair->Click();
            });
            d.SpeedButton20->Click();
        });
        // Type 1 is left out because of the seeded ICMS line, and the calculated IRRF line falls
        // to the other condition, so anything listed here could come only from the refused dialog.
        EXPECT_EQ(Linhas("IMPOSTO_CALCULADO = 0 AND CODIGO_TIPO_IMPOSTO <> 1"), QString());
    }

    // An NF-e company types none of the taxes its settings generate, and cannot touch automatic lines.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1"));
    const QString manual =
        QStringLiteral("O imposto selecionado não pode ser incluído manualmente, ele deve ser "
                       "parametrizado no sistema para gerar automaticamente!");
    Abre([&](TF_NotaEntradaDetalhe& d) {
        EXPECT_FALSE(d.SpeedButton21->Enabled()) << "the package's IRRF line";
        EXPECT_FALSE(d.SpeedButton22->Enabled());
        // With this setting ICMS and IPI lines cannot be added by hand at all, so the button
        // itself is off; for the other taxes the button stays on and the refusal depends on the
        // type.
        EXPECT_FALSE(d.SpeedButton16->Enabled());
        // SetUp adds no rows for types 3 and 4, yet the same message is expected for them as for
        // 1, 2 and 11.
        for (const char* tipo : {"1", "2", "3", "4", "11"}) {
            SCOPED_TRACE(tipo);
            modal.On<TF_NotaEntradaDetalheOutraTributacao>([&](TF_NotaEntradaDetalheOutraTributacao& t) {
                // The type goes straight into the field and the exit handler is called by hand, so
                // that the abort comes directly to EXPECT_THROW instead of passing through the
                // handling of a focus change.
                t.MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))->AsString =
                    QString::fromLatin1(tipo);
                // Every type gives the same message, so without clearing, the text of the previous
                // round would satisfy the check.
                dialogs.Clear();
                EXPECT_THROW(t.DBEditImpostoExit(), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), manual);
                // The refusal holds the field until the type is taken away.
                t.MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO"))->Clear();
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                t.B_Sair->Click();
            });
            d.SpeedButton20->Click();
        }
    });
}

TEST_F(NotaEntradaTributacao, CompanyOutsideBrazilListsItsIcmsAndIpiAmongOtherTaxes)
{
    // Country 2 is linked to taxes 1 and 9, so the company now has another set of entry taxes than
    // in the other tests.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET ID_PAIS = 2"));
    // An ICMS line of kind 3 beside the seeded one of kind 1: the list read below has to leave it
    // out while still showing ICMS once.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                       "SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, "
                       "ALIQUOTA, IMPOSTO_CREDITADO) VALUES (3, 10, 1, 3, 500, 0, 0)"));
    Abre([&](TF_NotaEntradaDetalhe& d) {
        // With the ICMS and IPI page hidden, the list of other taxes is where this company's ICMS
        // line can be seen.
        EXPECT_FALSE(d.TabSheet3->TabVisible());
        QStringList impostos;
        for (d.Q_Outra_Tributacao->First(); !d.Q_Outra_Tributacao->Eof(); d.Q_Outra_Tributacao->Next())
            impostos << d.Q_Outra_Tributacao->FieldByName(QStringLiteral("NOME_IMPOSTO"))->AsString();
        EXPECT_EQ(impostos.join(QLatin1Char(',')), QStringLiteral("ICMS,IRRF")) << "only lines of kind 1";

        // Its own taxes are entry taxes of its country.
        modal.On<TF_NotaEntradaDetalheOutraTributacao>([&](TF_NotaEntradaDetalheOutraTributacao& t) {
            // Type 9 is refused for the Brazilian company in OtherTaxRefusals; here its country
            // has it, so its name appears and the save goes through. 1000 at 2 % gives the 20
            // expected below, and no nature was typed, hence the "-".
            Digita(t, t.DBEditImposto, QStringLiteral("9"));
            Digita(t, t.DBEditBaseCalculo, QStringLiteral("1000"));
            Digita(t, t.DBEditAliquota, QStringLiteral("2"));
            Sai(t);
            EXPECT_EQ(t.DBTextImposto->text(), QStringLiteral("IMESI"));
            t.B_Grava->Click();
        });
        d.SpeedButton20->Click();
        EXPECT_EQ(Linhas("CODIGO_TIPO_IMPOSTO = 9"), QStringLiteral("9:1:-:1000:2:20:0"));
    });
}

// Generation has three triggers: opening the page and closing the window act when there is no
// other-tax line, while the button acts even when there is one. The figures come from one item of
// 1000 and a rate of 3 %, which give a tax of 30.
TEST_F(NotaEntradaTributacao, InacLinesAreGeneratedOnceByOpeningThePage)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET INTEGRACAO_INAC = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET ID_PAIS = 2"));
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIS.PAIS_TIPO_IMPOSTO SET ALIQUOTA = 3 WHERE ID_PAIS = 2 AND CODIGO_TIPO_IMPOSTO = 9"));
    // All lines are removed because even the seeded IRRF line would count as an existing other tax
    // and hold back the generation.
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
        "DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 10, 'Frete', 'UN', 1, "
        "1000)"));
    Abre([&](TF_NotaEntradaDetalhe& d) {
        EXPECT_TRUE(d.SpeedButton27->Visible());
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        EXPECT_EQ(Linhas(), QStringLiteral("9:1:-:1000:3:30:1"));
        EXPECT_EQ(d.Q_Outra_Tributacao->RecordCount(), 1);
        // The invoice total drops by the tax as well: 1000 - 30 = 970.
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat(), 970)
            << "less the INAC taxes";

        // Typed away: opening the page again generates nothing while a line is there.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.TRIBUTACAO_ENTRADA SET IMPOSTO_CREDITADO = 31"));
        // The page has to be left first, since choosing the page already shown would be no change
        // and would trigger nothing.
        d.PageControl1->setCurrentWidget(d.TabSheet1);
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        EXPECT_EQ(Linhas(), QStringLiteral("9:1:-:1000:3:31:1"));
        // The button generates them again.
        d.SpeedButton27->Click();
        // Still one line, back at 30: the button replaces what was there instead of adding a
        // second line.
        EXPECT_EQ(Linhas(), QStringLiteral("9:1:-:1000:3:30:1"));
    });
    // Closing with no other-tax line generates them too.
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.TRIBUTACAO_ENTRADA"));
    // The empty action never shows the other-tax page, so the line found afterwards must come from
    // the closing.
    Abre([&](TF_NotaEntradaDetalhe&) {});
    EXPECT_EQ(Linhas(), QStringLiteral("9:1:-:1000:3:30:1"));

    // A new invoice not stored yet has nothing to generate from: its page and its closing pass quietly.
    dialogs.Clear();
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        EXPECT_TRUE(d.Q_Outra_Tributacao->IsEmpty());
        d.B_Sair->Click();
    });
    F_NotaEntrada->B_Novo->Click();
    // Shows that the new-invoice window did open and its handler ran; otherwise the empty dialog
    // list checked next would prove nothing.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
}

// Each action posts the header and calls the package as one unit of work, so a failure in the
// package has to undo both. The statements below give every procedure something to do: a CSLL rate
// of 2, an ICMS of 60 on the header, and an item with a PIS of 16.5, which is 1.65 % of 1000.
TEST_F(NotaEntradaTributacao, FailingPackageLeavesNoNewLinesAndTheHeaderAsStored)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET INTEGRACAO_INAC = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.PAIS_TIPO_IMPOSTO SET ALIQUOTA = 2 WHERE ID_PAIS = 1 AND "
                           "CODIGO_TIPO_IMPOSTO = 11"));
    db.exec(QStringLiteral(
        "UPDATE TARVO_MAT.NOTA_ENTRADA SET VALOR_ICMS = 60, BASE_ICMS = 500, ALIQUOTA_ICMS = 12"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
        "DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, VALOR_PIS_NFE, "
        "BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS) VALUES (1, 10, 'Frete', 'UN', 1, 1000, 16.5, 1000, "
        "1.65)"));
    const struct
    {
        const char* caso;
        const char* pacote;
        std::function<void(TF_NotaEntradaDetalhe&)> acao;
    } casos[] = {
        {"other taxes on leaving the nature", "TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.CALCULA_OUTROS_IMPOSTOS",
         [](TF_NotaEntradaDetalhe& d) { Natureza(d, "2101"); }},
        {"Executa", "TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIB_GADO_AVULSA",
         [](TF_NotaEntradaDetalhe& d) { d.SpeedButton19->Click(); }},
        {"INAC button", "TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_URUGUAI",
         [](TF_NotaEntradaDetalhe& d) { d.SpeedButton27->Click(); }},
    };
    // Taken once, before the loop: every case must leave the lines as they were, so the same text
    // serves them all.
    const QString antes = Linhas();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Abre([&](TF_NotaEntradaDetalhe& d) {
            // A header field that has nothing to do with taxes, empty in the stored row. If the
            // header were kept after the failure, the query below would find CAIXAS instead of
            // NULL.
            d.MainTable->FieldByName(QStringLiteral("ESPECIE_VOLUMES"))->AsString = QStringLiteral("CAIXAS");
            {
                // The named procedure fails for as long as this object lives, so the inner block
                // limits the failure to the one action and the checks run with the package
                // restored.
                PacoteComFalha falha(QString::fromLatin1(c.pacote));
                EXPECT_THROW(c.acao(d), platform::DatabaseError);
            }
            EXPECT_EQ(Linhas(), antes);
            EXPECT_TRUE(db.value(QStringLiteral("SELECT ESPECIE_VOLUMES FROM TARVO_MAT.NOTA_ENTRADA "
                                                "WHERE SEQUENCIAL_NOTA_ENTRADA = 10"))
                            .isNull());
            // The failed work must also be closed, not merely left unsaved; an open transaction
            // would carry over into whatever is done next.
            EXPECT_FALSE(db::Database::Get(QStringLiteral("Data_Base")).InTransaction());
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("ESPECIE_VOLUMES"))->AsString(),
                      QStringLiteral("CAIXAS"))
                << "the user's value stays for another try";
        });
    }

    // A new invoice whose generation fails is still new, and nothing of it is stored.
    const QVariant notas = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA"));
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        d.MainTable->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsInteger = 779;
        d.MainTable->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsInteger = 1001;
        {
            PacoteComFalha falha(QStringLiteral("TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIB_GADO_AVULSA"));
            EXPECT_THROW(d.SpeedButton19->Click(), platform::DatabaseError);
        }
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")), notas);
        // The record must still be in Insert: in any other state the next attempt would try to
        // update a row that the rollback has removed.
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Insert);
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsInteger(), 779);
        // The same click with the failure lifted. It stores the invoice just once, which shows
        // that the first attempt left behind neither a row nor a state that blocks a retry.
        d.SpeedButton19->Click();
        EXPECT_EQ(
            db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 779"))
                .toInt(),
            1);
        d.B_Sair->Click();
    });
    F_NotaEntrada->B_Novo->Click();
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(NotaEntradaTributacao, SearchesOfferNaturesOfThePartysSideAndTheTaxesACompanyMayType)
{
    // Reads the rows the next search offers by column and chooses the row of escolha.
    auto pesquisa = [this](const char* coluna, const QVariant& escolha, QStringList& oferecidos) {
        // The handler runs after pesquisa has returned, so the column and the choice are captured
        // by value. The list is captured by reference and must outlive the search. If the row is
        // not offered, ASSERT_TRUE leaves the handler before OK is clicked.
        modal.On<TF_PesquisaGlobal5>([=, &oferecidos](TF_PesquisaGlobal5& p) {
            const QString nome = QString::fromUtf8(coluna);
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidos << p.Query->FieldByName(nome)->AsString();
            ASSERT_TRUE(p.Query->Locate(nome, escolha));
            p.B_OK->Click();
        });
    };
    // A second nature of kind FE makes the offer more than one row and gives the search something
    // to choose other than the 2101 of the current line.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
        "TIPO_NATUREZA) VALUES (2102, 'Compra para revenda de outro estado', 'E', 'FE')"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1"));
    Abre([&](TF_NotaEntradaDetalhe& d) {
        // A party in another state: entry natures from outside the state; F3 in the combo searches.
        QStringList naturezas;
        pesquisa("Código Natureza", 2102, naturezas);
        int f3 = Qt::Key_F3;
        d.Edit1->OnKeyDown(f3, Qt::NoModifier);
        // Sorted because the order in which the search lists its rows is not what is being
        // checked.
        naturezas.sort();
        // The party is in another state, so 1101 (DE) and 3101 (EI) are not offered, and neither
        // is 5101, which is not an entry nature.
        EXPECT_EQ(naturezas, (QStringList{QStringLiteral("2101"), QStringLiteral("2102")}));
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("2102"));
        EXPECT_EQ(d.LabelNaturezaOperacao->Caption(), QStringLiteral("Compra para revenda de outro estado"));

        // An NF-e company types none of the taxes its settings generate.
        QStringList impostos;
        modal.On<TF_NotaEntradaDetalheOutraTributacao>([&](TF_NotaEntradaDetalheOutraTributacao& t) {
            // Registered inside the dialog's handler because the search opens from within that
            // dialog. Type 6 is chosen since its value is typed, so the open value field shows
            // that a searched type follows the same rules as a typed one.
            pesquisa("Código", 6, impostos);
            t.b_imposto->Click();
            EXPECT_EQ(t.DBTextImposto->text(), QStringLiteral("INSS"));
            EXPECT_TRUE(t.DBEditValor->isEnabled());
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            t.B_Sair->Click();
        });
        d.SpeedButton20->Click();
        impostos.sort();
        // Of the seeded types, 8 is no entry tax, 9 is not Brazil's, and 1, 2 and 11 are held back
        // by the NF-e setting, which leaves these three.
        EXPECT_EQ(impostos, (QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}))
            << "entry taxes of Brazil less ICMS, IPI and CSLL";
    });
    // The search form can outlive the search that created it; it is freed here so that no later
    // test finds it still open on this database. The pointer is null if no search form was
    // created.
    if (F_PesquisaGlobal5)
        F_PesquisaGlobal5->Free();
}

// Walks through both tax pages and their dialogs on the demo data and saves a picture of each.
// Nothing is meant to be changed, so the dialogs are left without saving, and the list of
// questions asked is checked at the end.
TEST(NotaEntradaTributacaoDemo, TaxPagesAndDialogsOnTheDemoInvoice)
{
    TestDb db;
    database::LoadDemo(db.session());
    // The company is set in the session before any form is created, so that the forms open with it
    // already in force.
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    // The demo company issues NF-e, whose ICMS lines come from its settings only: here it types them.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 0"));
    ScriptedDialogs dialogs;
    ModalDriver modal;
    ui::CreateForm(F_NotaEntrada);
    F_NotaEntrada->Show();
    TF_NotaEntrada& w = *F_NotaEntrada;
    w.RadioButton1->click();
    // The rest of the test is about this one invoice, so it stops here if the demo data does not
    // hold it.
    ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("NOTA_ENTRADA"), 1187));
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("1352"));
        EXPECT_EQ(d.LabelNaturezaOperacao->Caption(), QStringLiteral("Aquisição de serviço de transporte"));
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("NotaEntradaTributacaoIcmsIpi.png")));
        // Registered from within the window's handler, just before the click that opens the
        // dialog. No answer is scripted for its closing, as a line merely looked at should raise
        // no question.
        modal.On<TF_NotaEntradaDetalheTributacao>([](TF_NotaEntradaDetalheTributacao& t) {
            EXPECT_TRUE(ui::SaveScreenshot(t, QStringLiteral("NotaEntradaDetalheTributacao.png")));
            t.B_Sair->Click();
        });
        d.SpeedButton17->Click();
        d.PageControl1->setCurrentWidget(d.TabSheet4);
        EXPECT_EQ(d.Q_Outra_Tributacao->RecordCount(), 1);
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("NotaEntradaTributacaoOutras.png")));
        modal.On<TF_NotaEntradaDetalheOutraTributacao>([&](TF_NotaEntradaDetalheOutraTributacao& t) {
            EXPECT_TRUE(ui::SaveScreenshot(t, QStringLiteral("NotaEntradaDetalheOutraTributacao.png")));
            // Leaving the IRRF's type zeroes its rate: the value is typed.
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            t.B_Sair->Click();
        });
        d.SpeedButton21->Click();
        d.B_Sair->Click();
    });
    w.B_Altera->Click();
    EXPECT_EQ(modal.Pending(), 0);
    // Exactly one question in the whole walk, the one from the other-tax dialog. A second entry
    // would mean that the ICMS dialog or the window itself took mere viewing for a change.
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
    // This test created the form itself, with no fixture to clean up after it, so it also frees
    // it.
    w.Free();
}
