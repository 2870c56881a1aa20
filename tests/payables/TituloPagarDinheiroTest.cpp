// The money of a payable title on its row: what the fields derive from one another while typed,
// the net value read from the row, the discount-date check, a new title's amounts in each index
// and the exchange closing of a national title at show.
#include "TituloPagarFixture.h"

#include "framework/RotinasTexto.h"
#include "payables/RegrasValorTituloPagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <functional>

namespace {

using Acao = std::function<void(TF_Titulo_Pagar_Detalhe&)>;

// Checks the value rules in two ways: directly on an unsaved row from Novo, and through the detail
// window on a stored title opened by Abre. The direct tests fill fields through F, call the rule
// functions and cancel the row, so their values are never posted. The window tests store a title
// with Titulo and pass Abre a callback, which fires the window's events and must leave by B_Sair.
// Quotations follow the date given to Servidor, so that call has to come before the lookups that
// depend on it.
class TituloPagarDinheiro : public TituloPagarFixture
{
protected:
    // The name must be a field of the row, since the result is dereferenced at once.
    db::Field& F(db::Query& t, const char* nome) { return *t.FieldByName(QLatin1String(nome)); }

    // Opens a stored title in full edit, as the list's "Altera" does.
    void Abre(int chave, const Acao& acao)
    {
        TF_Titulo_Pagar& lista = Lista();
        lista.AbreNaChave(chave);
        // Returns from Abre only, before a callback or an answer is queued, so the calling test
        // continues.
        ASSERT_FALSE(lista.Q_TituloPagar->IsEmpty());
        modal.On<TF_Titulo_Pagar_Detalhe>(acao);
        // Leaving without saving what the rules changed.
        dialogs.AnswerWhenAsked(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
        // The mode is set before AlteraRegistro because that call shows the window and returns
        // only after the callback has run.
        detalhe.AtivaOuDesativa = 1;
        detalhe.AlteraRegistro(*lista.Q_TituloPagar);
        EXPECT_EQ(modal.Pending(), 0);
    }
};

TEST_F(TituloPagarDinheiro, FieldsDeriveAndExcludeEachOtherWhileTyped)
{
    // Each case has three steps: digita fills the fields as typing would, sai runs the rule of the
    // field being left, and confere reads the outcome from the same row.
    const struct
    {
        const char* caso;
        std::function<void(db::Query&)> digita;
        std::function<void(db::Query&)> sai;
        std::function<void(db::Query&)> confere;
    } casos[] = {
        {"fine from its percentage",
         [this](db::Query& t) { F(t, "JUROS_MULTA").Value = 2.5; },
         [](db::Query& t) { RegraJurosMulta(t); },
         [this](db::Query& t) { EXPECT_DOUBLE_EQ(F(t, "MULTA").AsFloat(), 2.5); }},
        {"daily interest from its percentage clears the interest value",
         [this](db::Query& t) {
             // The interest value is filled first so that the zero expected below can only come
             // from the rule.
             F(t, "VALOR_JUROS").Value = 7;
             F(t, "JUROS_MORA").Value = 0.3;
         },
         [](db::Query& t) { RegraJurosMora(t); },
         [this](db::Query& t) {
             // Compared with a tolerance because 0.3 has no exact binary form and the percentage
             // calculation may differ in the last bits.
             EXPECT_NEAR(F(t, "MORA_DIARIA").AsFloat(), 0.30, 1e-9);
             EXPECT_EQ(F(t, "VALOR_JUROS").AsFloat(), 0);
         }},
        {"an interest value clears the daily interest and its percentage",
         [this](db::Query& t) {
             // The three fields are filled together although they exclude each other: the two
             // zeros then show the clearing, and the remaining 7 shows that the field just left
             // wins.
             F(t, "JUROS_MORA").Value = 0.3;
             F(t, "MORA_DIARIA").Value = 0.3;
             F(t, "VALOR_JUROS").Value = 7;
         },
         [](db::Query& t) { RegraValorJuros(t); },
         [this](db::Query& t) {
             EXPECT_EQ(F(t, "MORA_DIARIA").AsFloat(), 0);
             EXPECT_EQ(F(t, "JUROS_MORA").AsFloat(), 0);
             EXPECT_EQ(F(t, "VALOR_JUROS").AsFloat(), 7);
         }},
        {"a daily discount clears the fixed discount and its date",
         [this](db::Query& t) {
             F(t, "DESCONTO").Value = 10;
             // The date needs a value beforehand, or finding it null afterwards would prove
             // nothing.
             F(t, "DATA_DESCONTO").AsDateTime = QDateTime(QDate::currentDate(), QTime());
             F(t, "DESCONTO_DIARIO").Value = 1;
         },
         [](db::Query& t) { RegraDescontoDiario(t); },
         [this](db::Query& t) {
             EXPECT_EQ(F(t, "DESCONTO").AsFloat(), 0);
             EXPECT_TRUE(F(t, "DATA_DESCONTO").IsNull());
             EXPECT_EQ(F(t, "DESCONTO_DIARIO").AsFloat(), 1);
         }},
        {"a fixed discount clears the daily one and opens its date",
         [this](db::Query& t) {
             F(t, "DESCONTO_DIARIO").Value = 1;
             F(t, "DESCONTO").Value = 10;
         },
         [](db::Query& t) {
             // The rule changes only the row and returns what the page has to do: a discount of 10
             // opens the limit date and sends the focus to the discount type. The next case, with
             // 0, gets the opposite answer for the date and the focus on the daily discount.
             const EstadoDesconto e = RegraDesconto(t, false);
             EXPECT_TRUE(e.habilitaLimite);
             EXPECT_TRUE(e.focaTipo);
         },
         [this](db::Query& t) {
             EXPECT_EQ(F(t, "DESCONTO_DIARIO").AsFloat(), 0);
             EXPECT_EQ(F(t, "DESCONTO").AsFloat(), 10);
         }},
        {"no discount empties its date",
         [this](db::Query& t) {
             // A date left over from an earlier discount; with the discount at 0 it has nothing to
             // limit and must become null.
             F(t, "DATA_DESCONTO").AsDateTime = QDateTime(QDate::currentDate(), QTime());
             F(t, "DESCONTO").Value = 0;
         },
         [](db::Query& t) {
             const EstadoDesconto e = RegraDesconto(t, true);
             EXPECT_FALSE(e.habilitaLimite);
             EXPECT_TRUE(e.focaDiario);
         },
         [this](db::Query& t) { EXPECT_TRUE(F(t, "DATA_DESCONTO").IsNull()); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A fresh row for each case, dropped by Cancel at the end, keeps one case's amounts from
        // reaching the next.
        db::Query& t = Novo();
        c.digita(t);
        c.sai(t);
        c.confere(t);
        t.Cancel();
    }
}

TEST_F(TituloPagarDinheiro, NetValueIsReadFromTheRowToTheCent)
{
    db::Query& t = Novo();
    F(t, "VALOR").Value = 1000;
    F(t, "DATA_VENCIMENTO_ORIGINAL").AsDateTime = QDateTime(QDate(2026, 3, 14), QTime()); // a Saturday
    F(t, "MULTA").Value = 20;
    F(t, "MORA_DIARIA").Value = 1.5;
    // The due date falls on a Saturday, so payment on Monday is still on time and carries neither
    // fine nor interest.
    EXPECT_DOUBLE_EQ(RetornaValorLiquido(t, QDate(2026, 3, 16)), 1000);      // Monday
    // Once late, the days run from the original Saturday and not from Monday: 1000 + 20 + 3 x 1.5
    // = 1024.50.
    EXPECT_DOUBLE_EQ(RetornaValorLiquido(t, QDate(2026, 3, 17)), 1024.5);    // Tuesday: 3 days
    F(t, "DESCONTO").Value = 10;
    F(t, "DATA_DESCONTO").AsDateTime = QDateTime(QDate(2026, 3, 13), QTime());
    F(t, "DESC_TIPO_DESCONTO").Value = QStringLiteral("%");
    // Paid on the 12th, within the limit of the 13th: 10% of 1000 is 100, leaving 900. The title
    // is not yet due, so the fine and interest stay out.
    EXPECT_DOUBLE_EQ(RetornaValorLiquido(t, QDate(2026, 3, 12)), 900);
    F(t, "DESC_TIPO_DESCONTO").Value = QStringLiteral("$");
    // The same 10 is now an amount in money: 1000 - 10 = 990.
    EXPECT_DOUBLE_EQ(RetornaValorLiquido(t, QDate(2026, 3, 12)), 990);
    F(t, "TAXA_BOLETO").Value = 3.45;
    // The slip fee is added after the discount: 990 + 3.45 = 993.45.
    EXPECT_DOUBLE_EQ(RetornaValorLiquido(t, QDate(2026, 3, 12)), 993.45);
    F(t, "DATA_BAIXA").AsDateTime = QDateTime(QDate(2026, 3, 12), QTime());
    // A write-off date makes the net value 0, even on the 17th, when fine and interest would
    // otherwise count.
    EXPECT_DOUBLE_EQ(RetornaValorLiquido(t, QDate(2026, 3, 17)), 0);
    t.Cancel();

    // Cents rounded half to even.
    EXPECT_DOUBLE_EQ(ArredondaCasas(0.125, 2), 0.12);
    // 0.375 is exact in binary, so this is a true tie and goes up to the even 8, just as 0.125
    // went down to the even 2.
    EXPECT_DOUBLE_EQ(ArredondaCasas(0.375, 2), 0.38);
    // The stored double lies slightly below 2.675, and rounding it as it stands would give 2.67.
    // The expected 2.68 requires treating it as the decimal tie it was written as.
    EXPECT_DOUBLE_EQ(ArredondaCasas(2.675, 2), 2.68);
}

TEST_F(TituloPagarDinheiro, NewTitleAmountsFollowItsIndexAndTheDaysQuotation)
{
    // A fixed day ties the server date to the one quotation inserted below.
    const QDate hoje(2026, 3, 16);
    Servidor(hoje);
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, :D, 5.15)"),
            {{QStringLiteral("D"), QDateTime(hoje, QTime())}});
    EXPECT_DOUBLE_EQ(RetornaCotacaoIndice(2), 5.15);
    // Index 1 is the national currency and yields 1 without a quotation having been inserted here.
    EXPECT_DOUBLE_EQ(RetornaCotacaoIndice(1), 1);
    EXPECT_EQ(RetornaCifraMoeda(2), QStringLiteral("US$"));

    db::Query& t = Novo();
    F(t, "VALOR").Value = 1000;
    ConverteValorNovoTitulo(t, RetornaCotacaoIndice(1), RetornaCotacaoIndice(1));
    EXPECT_DOUBLE_EQ(F(t, "VALOR_TITULO").AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(F(t, "VALOR_TOTAL").AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(F(t, "VALOR_ABERTO").AsFloat(), 1000);

    F(t, "CODIGO_INDICE").Value = 2;
    ConverteValorNovoTitulo(t, RetornaCotacaoIndice(2), RetornaCotacaoIndice(1));
    // 1000 x 5.15 = 5150 in national currency, while VALOR_TOTAL stays at 1000 in the title's own
    // currency.
    EXPECT_DOUBLE_EQ(F(t, "VALOR_TITULO").AsFloat(), 5150);
    EXPECT_DOUBLE_EQ(F(t, "VALOR_TOTAL").AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(F(t, "VALOR_ATUALIZADO").AsFloat(), 5150);

    // Before the index's first quotation: one to one.
    Servidor(hoje.addDays(-1));
    // The day before has no quotation for index 2, so the rate falls back to one. The same row is
    // converted again and 1000 replaces 5150, which shows that the calculation starts from VALOR
    // and not from its last result.
    ConverteValorNovoTitulo(t, RetornaCotacaoIndice(2), RetornaCotacaoIndice(1));
    EXPECT_DOUBLE_EQ(F(t, "VALOR_TITULO").AsFloat(), 1000);
    t.Cancel();
}

TEST_F(TituloPagarDinheiro, DiscountLimitAfterTheDueDateIsRefusedWhicheverDateIsLeftLast)
{
    const QDateTime vencimento(QDate::currentDate().addDays(30), QTime());
    // No limit is accepted, and so is a limit on the due date itself; one day later is refused.
    EXPECT_TRUE(DataDescontoAceita(vencimento, QVariant()));
    EXPECT_TRUE(DataDescontoAceita(vencimento, vencimento));
    EXPECT_FALSE(DataDescontoAceita(vencimento, vencimento.addDays(1)));

    // The title carries a discount because a discount of zero would empty the date by itself and
    // hide the check.
    Titulo(7001, QStringLiteral("D"), {{QStringLiteral("DESCONTO"), 10}});
    // Both passes use the same title. Abre answers no to saving, so the second pass starts from
    // the stored values again.
    for (const bool limitePorUltimo : {true, false}) {
        SCOPED_TRACE(limitePorUltimo ? "limit date left last" : "due date left last");
        Abre(7001, [&](TF_Titulo_Pagar_Detalhe& d) {
            db::Query& t = *d.MainTable;
            t.FieldByName(QStringLiteral("DATA_DESCONTO"))->AsDateTime = vencimento.addDays(5);
            // Queued before OnExit, which raises the message and waits for its answer.
            dialogs.Answer(ui::mrOk, kDataDescontoMaiorVencimento);
            if (limitePorUltimo)
                d.DBDateEdit4->OnExit();
            else
                d.DBDateEdit3->OnExit();
            // Whichever date was left last, it is the discount limit that is cleared, not the due
            // date.
            EXPECT_TRUE(t.FieldByName(QStringLiteral("DATA_DESCONTO"))->IsNull());
            EXPECT_EQ(dialogs.LastText(), kDataDescontoMaiorVencimento);
            d.B_Sair->Click();
        });
    }
}

TEST_F(TituloPagarDinheiro, NationalTitleLosesItsExchangeClosingAtShow)
{
    // Title 7002 keeps the fixture's national index and title 7003 takes index 2; both are stored
    // with a closing value, so the index alone decides whether it survives.
    Titulo(7002, QStringLiteral("D"),
           {{QStringLiteral("DATA_FECHAMENTO_CAMBIO"), QDateTime(QDate::currentDate(), QTime())},
            {QStringLiteral("VALOR_FECHAMENTO_CAMBIO"), 5.2}});
    Titulo(7003, QStringLiteral("D"),
           {{QStringLiteral("CODIGO_INDICE"), 2}, {QStringLiteral("VALOR_FECHAMENTO_CAMBIO"), 5.2}});
    Abre(7002, [](TF_Titulo_Pagar_Detalhe& d) {
        db::Query& t = *d.MainTable;
        EXPECT_FALSE(d.pnlFechamentoCambio->Visible());
        // Nothing has been typed yet, so the closing was removed while the window was being shown.
        EXPECT_TRUE(t.FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO"))->IsNull());
        EXPECT_EQ(t.FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO"))->AsFloat(), 0);
        EXPECT_FALSE(d.DBTextCotacaoDia->Visible());
        d.B_Sair->Click();
    });
    Abre(7003, [](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.pnlFechamentoCambio->Visible());
        EXPECT_DOUBLE_EQ(d.MainTable->FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO"))->AsFloat(), 5.2);
        // The main foreign currency has no daily quotation on the page.
        EXPECT_FALSE(d.DBTextCotacaoDia->Visible());
        d.B_Sair->Click();
    });
}

} // namespace
