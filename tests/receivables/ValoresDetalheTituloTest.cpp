// The amounts of the receivable detail and its read-only tabs: the charges a collection species
// gives, the converted values of a new title, the currency lock, the discount date, the receipt
// history and its totals per currency with the summary's layout, the negotiation batch, the
// conversions, the commissions moved by a conversion and the slip buttons of a tab change.
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/EncargosTitulo.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QRadioButton>
#include <functional>

using namespace receivables;

// The two methods work in opposite ways. Interest by METODO_C keeps the rate as it is (2 stays 2),
// while the other names turn it into an amount: 1000 * 2 / 100 = 20. A fine by METODO_C becomes
// the amount 1000 * 10 / 100 = 100, while the other names keep the 10.
TEST(EncargosTitulo, TheSpeciesRatesGiveTheChargesByTheInstallationsMethods)
{
    // The rows cover both branches of each charge. They also pin that an empty method name counts
    // as "not C", and that case and surrounding blanks are ignored (" Metodo_C " still gives a
    // fine of 100).
    struct Caso
    {
        const char* nome;
        double mora, multa;
        const char *calculoMora, *calculoMulta;
        // An empty optional means the species gives no such charge, so the caller has to leave the
        // typed one alone. That is different from a charge of 0, which would overwrite it.
        std::optional<double> moraDiaria, multaTitulo;
    } casos[] = {
        {"interest by method C, fine by another", 2, 10, "METODO_C", "METODO_A", 2, 10},
        {"both by method C", 2, 10, "METODO_C", "METODO_C", 2, 100},
        {"neither by method C", 2, 10, "METODO_A", "METODO_B", 20, 10},
        {"methods that cannot be read", 2, 10, "", "", 20, 10},
        {"method named in lower case", 2, 10, "metodo_c", " Metodo_C ", 2, 100},
        {"no interest rate: the typed one stays", 0, 10, "METODO_C", "METODO_C", std::nullopt, 100},
        {"no rates at all", 0, 0, "METODO_C", "METODO_C", std::nullopt, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The last argument is the title's value. The round 1000 makes a rate kept as it is (2,
        // 10) easy to tell from one turned into an amount (20, 100).
        const Encargos e = CalculaEncargos(c.mora, c.multa, QString::fromLatin1(c.calculoMora),
                                           QString::fromLatin1(c.calculoMulta), 1000);
        EXPECT_EQ(e.moraDiaria, c.moraDiaria);
        EXPECT_EQ(e.multa, c.multaTitulo);
        // A lock depends only on its own rate being non-zero, whatever the method. With rates 0
        // and 10 the interest stays open while the fine is locked.
        EXPECT_EQ(e.moraTravada, c.mora != 0);
        EXPECT_EQ(e.multaTravada, c.multa != 0);
    }
}

// The receipt currencies win over the configured ones: with "€" and "US$" received, the lines read
// "€", "US$" although "US$", "€" are configured. The configured pair serves only when nothing was
// received abroad and the second member is 0. With 1 there and nothing received, both lines stay
// hidden.
TEST(EncargosTitulo, TheForeignLinesOfTheSummaryAndWhereTheOpenLineFalls)
{
    struct Caso
    {
        const char* nome;
        // Filled by position: whether the symbols were read, the count-by-receipt-currency
        // setting, the two configured symbols, then the two received ones. A false first member
        // hides both lines even when the other symbols are filled, as the first row shows.
        MoedasResumo m;
        bool linha1, linha2;
        const char *simbolo1, *simbolo2;
        // The tops of the open line's label and value, then the panel's height. Label and value
        // share a top except for the configured currencies, where they are 76 and 78, so the two
        // must stay separate results.
        int topoRotulo, topoValor, altura;
    } casos[] = {
        {"symbols not read", {false, 0, "US$", "€", "US$", "€"}, false, false, "", "", 58, 58, 74},
        {"no foreign currency anywhere", {true, 0, "", "", "", ""}, false, false, "", "", 58, 58, 74},
        {"configured currencies, nothing received abroad",
         {true, 0, "US$", "€", "", ""},
         true,
         true,
         "US$",
         "€",
         76,
         78,
         93},
        {"counted by receipt currency, none received",
         {true, 1, "US$", "€", "", ""},
         false,
         false,
         "",
         "",
         60,
         60,
         80},
        {"one receipt currency", {true, 1, "US$", "€", "¥", ""}, true, false, "¥", "", 73, 73, 87},
        {"two receipt currencies", {true, 0, "US$", "€", "€", "US$"}, true, true, "€", "US$", 87, 87, 104},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const LayoutResumo l = CalculaLayoutResumo(c.m);
        EXPECT_EQ(l.linha1, c.linha1);
        EXPECT_EQ(l.linha2, c.linha2);
        // A symbol is compared only when its line is shown, so what the layout holds for a hidden
        // line is left open.
        if (l.linha1) {
            EXPECT_EQ(l.simbolo1, QString::fromUtf8(c.simbolo1));
        }
        if (l.linha2) {
            EXPECT_EQ(l.simbolo2, QString::fromUtf8(c.simbolo2));
        }
        EXPECT_EQ(l.topoRotulo, c.topoRotulo);
        EXPECT_EQ(l.topoValor, c.topoValor);
        EXPECT_EQ(l.altura, c.altura);
    }
    // The trailing blank belongs to the result. The form's captions are compared with it further
    // down, so trimming it here would break those tests too.
    EXPECT_EQ(ComCifra(QStringLiteral("Liquidado"), QStringLiteral("US$")),
              QStringLiteral("Liquidado (US$) "));
}

namespace {

// Midnight of a day counted from today. The rates and receipts are stored on whole days, so a time
// of day here would make the equality checks on dates fail.
QVariant hoje(int dias = 0)
{
    return QDateTime(QDate::currentDate().addDays(dias), QTime(0, 0));
}

// Adds to the shared fixture the currencies, rates, species and settings these tests count on.
// GoogleTest builds a new object for each test, so the movement counter starts again each time.
class ValoresDetalhe : public Recebiveis
{
protected:
    void SetUp() override
    {
        // Currency 1 is the national one, and 2 and 3 are the configured foreign ones. Currency 4
        // has no rate on purpose, for the conversion that gives zero. Currency 2 has an old rate
        // of 4 and today's of 5, so a result shows which was used: 500 gives 2500 by today's and
        // 2000 by the old one.
        for (const char* linha : {
                 "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
                 "INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1, "
                 "MOEDA_ESTRANGEIRA2, CONTA_MOEDA_INTERNACIONAL, CALCULO_MORA, CALCULO_MULTA) "
                 "VALUES (0, 1, 2, 3, 0, 'METODO_C', 'METODO_A')",
                 "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, "
                 "'Frigorífico', 1)",
                 "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA, "
                 "CODIGO_ESPECIE_COBRANCA) VALUES (1, 1, '-', 5)",
                 "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
                 "VALUES (301, 'Venda de Carne', 1, 1)",
                 "INSERT INTO TARVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, "
                 "DESCRICAO) "
                 "VALUES (1, 'DUP', 'Duplicata')",
                 "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
                 "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$')",
                 "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', '€')",
                 "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (4, 'Iene', '¥')",
                 "INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, "
                 "TRUNC(SYSDATE) - "
                 "400, 4)",
                 "INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, "
                 "TRUNC(SYSDATE), 5)",
                 "INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (3, "
                 "TRUNC(SYSDATE), 6)",
                 // Species 7 collects by bank with its rates, species 8 has no interest rate, 9 is a
                 // portfolio of portfolio 1.
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
                 "PERCENTUAL_MORA_DIARIA, MULTA, CODIGO_CARTEIRA) VALUES (7, 'Cobrança', 'CO', 2, 10, 2)",
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
                 "PERCENTUAL_MORA_DIARIA, MULTA, CODIGO_CARTEIRA) VALUES (8, 'Cobrança sem mora', 'CO', 0, "
                 "10, 2)",
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
                 "PERCENTUAL_MORA_DIARIA, MULTA, CODIGO_CARTEIRA) VALUES (9, 'Carteira', 'CA', 0, 0, 1)",
             })
            db.exec(QString::fromUtf8(linha));
        TiposBaixa();
        // USER is the database account of the session, so the employee row belongs to whoever runs
        // the tests and gives that account the right to alter titles.
        db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ALTERAR_TITULO) "
                               "VALUES (1, USER, '1')"));
        // Created last, so that whatever the form reads while it is being built already finds the
        // rows above.
        ui::CreateForm(F_Titulo_Receber_Novo);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed, and the form may not exist by then.
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    // A title the list shows: company 1, species DUP, cost head 301.
    void Fonte(int chave, double valor, int indice, const QVariantMap& extras = {})
    {
        // The number is made from the key, so title 501 is "T501"; the history and the conversion
        // tests compare that text. The issue date of five days ago lies between the two rates of
        // currency 2.
        QVariantMap v{{QStringLiteral("NUMERO_TITULO"), QStringLiteral("T%1").arg(chave)},
                      {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), dia(2030, 1, 10)},
                      {QStringLiteral("DATA_EMISSAO"), hoje(-5)},
                      {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 1},
                      {QStringLiteral("CODIGO_EMPENHO"), 301},
                      {QStringLiteral("CODIGO_INDICE"), indice},
                      {QStringLiteral("ORIGEM"), QStringLiteral("D")}};
        // Inserting one map into another replaces the keys they share, so a test can override a
        // default above as well as add columns.
        v.insert(extras);
        Titulo(chave, valor, dia(2030, 1, 10), v);
    }

    // Several tests keep the reference from their first call and go on using it after opening
    // another title. They count on the same form being reused, not on a new one for each title.
    static TF_Titulo_Receber_Novo_Detalhe& Abre(int chave) { return AbreDetalhe(chave); }

    db::Field* Campo(const char* nome) const
    {
        // The detail edits the list form's own dataset, so a field read or set here is that of the
        // title now open. After another Abre the same name gives the new title's value.
        return F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QLatin1String(nome));
    }

    // A receipt by bank in a currency, with its movement on account 1 of bank 341, agency "0917".
    void RecebeBanco(int titulo, double liquido, const QVariant& data, int moeda, double cotacao = 1)
    {
        // Raised before use, so a test's first movement is 101 and its document "MOV101", which
        // the history test expects.
        const int movimento = ++m_movimento;
        // The agency and the account are shared by all movements and have fixed keys, so only the
        // first call may insert them; a second insert would repeat key 1.
        if (db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONTA_CORRENTE")).toInt() == 0) {
            db.exec(QStringLiteral(
                "INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) "
                "VALUES (1, 341, '0917')"));
            db.exec(QStringLiteral(
                "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, "
                "NUMERO_CONTA, SEQUENCIAL_AGENCIA) VALUES (1, 341, '22310', 1)"));
        }
        // The movement goes in before the receipt, which refers to it by key.
        Insere(QStringLiteral("TARVO_FIN.MOVIMENTO_BANCARIO"),
               {{QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), movimento},
                {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 1},
                {QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("COB")},
                {QStringLiteral("DOCUMENTO"), QStringLiteral("MOV%1").arg(movimento)},
                {QStringLiteral("DATA"), data}});
        // Gross and net are the same amount here. A test that needs surcharges or discounts sets
        // them afterwards with an UPDATE, and the net stays as passed.
        Insere(QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO"),
               {{QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), movimento},
                {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo},
                {QStringLiteral("CODIGO_TIPO_BAIXA"), 1},
                {QStringLiteral("VALOR_BRUTO"), liquido},
                {QStringLiteral("VALOR_LIQUIDO"), liquido},
                {QStringLiteral("DATA"), data},
                {QStringLiteral("MOEDA_RECEBIMENTO"), moeda},
                {QStringLiteral("VALOR_COTACAO"), cotacao}});
    }

    int m_movimento = 100;
    ScriptedDialogs dialogs;
};

} // namespace

// Runs the rules of CalculaEncargos through the form: leaving the species and then the value must
// write the charges to the title and lock the boxes the rates decide.
TEST_F(ValoresDetalhe, LeavingTheValueFillsTheChargesOfTheSpeciesAndLocksWhatTheyFix)
{
    struct Caso
    {
        const char* nome;
        int especie;
        const char *calculoMora, *calculoMulta;
        double moraDiaria, multa;
        // True only for species 8, whose interest rate is 0; the title's stored 0.5 must then
        // survive and its box stay editable.
        bool moraAberta;
    } casos[] = {
        {"interest method C, another fine method", 7, "METODO_C", "METODO_A", 2, 10, false},
        {"both method C", 7, "METODO_C", "METODO_C", 2, 100, false},
        {"neither method C", 7, "METODO_A", "METODO_A", 20, 10, false},
        {"no interest rate keeps the typed interest open", 8, "METODO_C", "METODO_C", 0.5, 100, true},
    };
    // The 0.5 plays the part of interest typed by the user. It differs from the 2 and 20 that
    // species 7 gives, so the last case can tell a kept value from a calculated one.
    Fonte(501, 1000, 1, {{QStringLiteral("MORA_DIARIA"), 0.5}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_MORA = :A, CALCULO_MULTA = :B"),
                {{QStringLiteral("A"), QString::fromLatin1(c.calculoMora)},
                 {QStringLiteral("B"), QString::fromLatin1(c.calculoMulta)}});
        // Nothing is saved between cases, so opening again brings back the stored title. The last
        // case relies on it: it expects 0.5, not the 20 the case before it wrote.
        TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
        Campo("ID_ESPECIE_COBRANCA")->Value = c.especie;
        // The species is left first, so that its rates are known when leaving the value works out
        // the charges.
        d.DBEditEspecieCobrancaExit();
        d.DBEditValorExit();
        EXPECT_DOUBLE_EQ(Campo("MORA_DIARIA")->AsFloat(), c.moraDiaria);
        EXPECT_DOUBLE_EQ(Campo("MULTA")->AsFloat(), c.multa);
        EXPECT_EQ(d.DBEditMoraDiaria->Enabled(), c.moraAberta);
        // Both species carry a fine rate of 10, so the fine is locked in every case, even where
        // the interest stays open.
        EXPECT_FALSE(d.DBEditMulta->Enabled());
        // Works both ways: an open box must be white, and a locked one must not be.
        EXPECT_EQ(d.DBEditMoraDiaria->palette().color(QPalette::Base) == QColor(Qt::white), c.moraAberta);
    }
    // An invoice title keeps its charges whatever its species.
    Campo("ORIGEM")->Value = QStringLiteral("F");
    // A fine of 3 is none of the results species 8 could give (10 or 100), so finding it unchanged
    // shows that leaving the value calculated nothing.
    Campo("MULTA")->Value = 3;
    F_Titulo_Receber_Novo_Detalhe->DBEditValorExit();
    EXPECT_EQ(Campo("MULTA")->AsFloat(), 3);
}

// The converted value is in national currency: 500 at 5 gives 2500, and without a rate it is 0
// rather than the plain 500. The total holds the amount in the foreign currency, so it is 500 for
// both foreign cases and 0 for a national title, which has no foreign amount.
TEST_F(ValoresDetalhe, ANewTitleConvertsItsValueAtTodaysRateAndACurrencyWithoutOneGivesZero)
{
    Fonte(501, 100, 1);
    struct Caso
    {
        int indice;
        double convertido, total;
        bool paineis;
        const char* cifra;
    } casos[] = {{2, 2500, 500, true, "US$"}, {4, 0, 500, true, "¥"}, {1, 500, 0, false, ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.indice);
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        // The case before leaves its new title unsaved. That edit has to be dropped before the
        // list can be given new parameters and opened again.
        if (lista.Q_Titulo_Receber->State() != db::DataSetState::Browse)
            lista.Q_Titulo_Receber->Cancel();
        lista.Parametros(0, 501, QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        lista.Q_Titulo_Receber->Insert();
        TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
        // This path inserts a record instead of going through Abre, so the form's show step is
        // called by hand, after Insert, to find a new title and not a stored one.
        d.FormShow();
        Campo("ORIGEM")->Value = QStringLiteral("D");
        // Issued today, the title has the same rate whether it is looked up by issue date or by
        // the current day: 5, not the old 4.
        Campo("DATA_EMISSAO")->Value = hoje();
        Campo("CODIGO_INDICE")->Value = c.indice;
        Campo("VALOR")->Value = 500;
        // Leaving the value box starts the conversion, so the currency, the issue date and the
        // amount must all be set before it.
        d.DBEditValorExit();
        EXPECT_DOUBLE_EQ(Campo("VALOR_CONVERTIDO")->AsFloat(), c.convertido);
        EXPECT_DOUBLE_EQ(Campo("VALOR_ATUALIZADO")->AsFloat(), c.convertido);
        EXPECT_DOUBLE_EQ(Campo("VALOR_TOTAL_CONVERTIDO")->AsFloat(), c.total);
        // The open value is checked for the foreign titles only; the test says nothing about it
        // for a national one.
        if (c.indice != 1) {
            EXPECT_DOUBLE_EQ(Campo("VALOR_ABERTO")->AsFloat(), c.convertido);
        }
        EXPECT_EQ(d.PanelCotacao->Visible(), c.paineis);
        EXPECT_EQ(d.PanelMoedaEstrangeira->Visible(), c.paineis);
        if (c.paineis) {
            EXPECT_EQ(d.lbMoedaEstrangeira->Caption(), QString::fromUtf8(c.cifra));
        }
    }
}

// One title goes through three states: no receipts, 40 of 100 received, all received. Any receipt
// locks the currency, but only an open value of 0 takes away today's rate.
TEST_F(ValoresDetalhe, ATitleWithReceiptsKeepsItsCurrencyAndASettledOneShowsNoCurrentRate)
{
    Fonte(501, 100, 2);
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    EXPECT_TRUE(d.DBEditMoeda->Enabled());
    EXPECT_TRUE(d.b_Moeda->Enabled());
    EXPECT_TRUE(d.LabelCotacaoDia->Visible());
    // COTACAO_HOJE is filled by the tab change, not by opening the title, so each state calls it
    // before looking at the rate.
    d.PageControl1Change();
    EXPECT_DOUBLE_EQ(Campo("COTACAO_HOJE")->AsFloat(), 5);

    Recebe(Via::Fatura, 501, 40, hoje(-2), 4);
    Abre(501);
    EXPECT_FALSE(d.DBEditMoeda->Enabled());
    EXPECT_FALSE(d.b_Moeda->Enabled());
    d.PageControl1Change();
    EXPECT_DOUBLE_EQ(Campo("COTACAO_HOJE")->AsFloat(), 5); // still open

    // 40 + 60 settles the 100 exactly.
    Recebe(Via::Fatura, 501, 60, hoje(-1), 4);
    Abre(501);
    // Stops the test if the title is not settled, since the zero rate below would then prove
    // nothing.
    ASSERT_DOUBLE_EQ(Campo("VALOR_ABERTO")->AsFloat(), 0);
    d.PageControl1Change();
    EXPECT_DOUBLE_EQ(Campo("COTACAO_HOJE")->AsFloat(), 0);
    // Only viewed, the title has nothing to save.
    EXPECT_FALSE(F_Titulo_Receber_Novo->Q_Titulo_Receber->Modified());
}

// The rule has three parts: a zero discount may not keep a date, a discount opens the date, and a
// locked discount locks the date without erasing it.
TEST_F(ValoresDetalhe, TheDiscountDateFollowsTheDiscount)
{
    // Stored with a date but no discount, a pair the form must tidy up on opening; 502 has the
    // same date with a discount of 5 and must keep it.
    Fonte(501, 100, 1,
          {{QStringLiteral("DESCONTO"), 0}, {QStringLiteral("DATA_DESCONTO"), dia(2029, 12, 1)}});
    Fonte(502, 100, 1,
          {{QStringLiteral("DESCONTO"), 5}, {QStringLiteral("DATA_DESCONTO"), dia(2029, 12, 1)}});
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    EXPECT_TRUE(Campo("DATA_DESCONTO")->IsNull());
    EXPECT_TRUE(d.DBDateEditDesconto->ReadOnly());
    // Typing a discount opens the date; emptying it stores 0 and clears and locks the date again.
    d.DBEditDescontoEnter();
    // Entering the discount box is enough to open the date; no amount has been typed yet.
    EXPECT_FALSE(d.DBDateEditDesconto->ReadOnly());
    Campo("DATA_DESCONTO")->Value = dia(2029, 12, 2);
    Campo("DESCONTO")->Clear();
    d.DBEditDescontoExit();
    // Both checks are needed: the first proves the emptied discount was stored as a value, the
    // second that this value is 0.
    EXPECT_FALSE(Campo("DESCONTO")->IsNull());
    EXPECT_EQ(Campo("DESCONTO")->AsFloat(), 0);
    EXPECT_TRUE(Campo("DATA_DESCONTO")->IsNull());
    EXPECT_TRUE(d.DBDateEditDesconto->ReadOnly());

    // Opening a title with a discount must also undo the lock left by the title before, since the
    // form is the same.
    Abre(502);
    EXPECT_EQ(Campo("DATA_DESCONTO")->AsDateTime().date(), QDate(2029, 12, 1));
    EXPECT_FALSE(d.DBDateEditDesconto->ReadOnly());
    // A locked discount locks its date, whatever it holds.
    d.DBEditDesconto->SetEnabled(false);
    d.AjustaDataDesconto();
    EXPECT_TRUE(d.DBDateEditDesconto->ReadOnly());
    EXPECT_EQ(Campo("DATA_DESCONTO")->AsDateTime().date(), QDate(2029, 12, 1));
}

// The title is national: 250 less the 50 received leaves 200 open. The due date in 2030 has no
// rate of its own, so the latest one, 5, applies and gives 1000. Using the full value would give
// 1250.
TEST_F(ValoresDetalhe, TheGainOrLossIsTheOpenValueAtTheChosenIndexOnTheDueDate)
{
    // Set before the title is opened, because the visibility of the tab is checked right after
    // opening.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CONTROLA_LUCRO_PERDA = 1"));
    Fonte(501, 250, 1);
    Recebe(Via::Fatura, 501, 50, hoje(-1), 4);
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    EXPECT_TRUE(d.TabSheet7->TabVisible());
    Campo("CODIGO_INDICE_LUCRO_PERDA")->Value = 2;
    d.DBLookupIndiceLucroPerdaExit();
    EXPECT_DOUBLE_EQ(Campo("VALOR_LUCRO_PERDA")->AsFloat(), 200 * 5.0);
}

// Rows from four tables must come out as one list in date order, each with its own way of finding
// bank, document and symbol. The second half covers a title that has a write-off but no receipt
// row.
TEST_F(ValoresDetalhe, TheHistoryListsEveryReceiptInDateOrderAndAWriteOffWithoutReceipts)
{
    Fonte(501, 1000, 1);
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_TIPO_BAIXA, CODIGO_TRANSACAO, "
        "TIPO) VALUES (1, 'TR-CHQ', 'C')"));
    // A cheque on day -4, the bank on -3, cash on -2 and an invoice receipt awaiting approval on -1;
    // an approved one of the approval table is already a receipt and does not show.
    Insere(QStringLiteral("TARVO_FIN.CHEQUE_PRE"),
           {{QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), 1},
            {QStringLiteral("CODIGO_BANCO"), QStringLiteral("001")},
            {QStringLiteral("CODIGO_AGENCIA"), QStringLiteral("3315")},
            {QStringLiteral("NUMERO_CONTA"), QStringLiteral("558012")},
            {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("000874")}});
    Recebe(Via::Cheque, 501, 100, hoje(-4), 2);
    // Gives the cheque receipt the national currency, from which its row gets the symbol "R$".
    db.exec(QStringLiteral("UPDATE TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE SET MOEDA_RECEBIMENTO = 1"));
    // 901 is the key the fixture gives the first cheque receipt. The link ties it to cheque 1,
    // where the row finds its document, bank, agency and account.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.LINK_RECEBIMENTO_CHEQUE (ID_LINK_RECEBIMENTO_CHEQUE, "
                           "ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_CHEQUE_PRE) VALUES (1, 901, 1)"));
    // Ties the same cheque to the transaction type above; this is how "TR-CHQ" reaches the
    // cheque's row and no other.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TRANSACAO_BAIXAS_EFETUADAS (ID_TRANSACAO_BAIXAS_EFETUADAS, "
                           "ID_TRANSACAO_TIPO_BAIXA, SEQUENCIAL_CHEQUE_PRE) VALUES (1, 1, 1)"));
    RecebeBanco(501, 200, hoje(-3), 1);
    // The two surcharges are shown as one sum, 5 + 1 = 6, and the discount as 2. The stored net is
    // not touched, so the row must show 200 and not 204.
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIN.RECEBIMENTO_TITULO SET ACRESCIMO1 = 5, ACRESCIMO2 = 1, DESCONTO1 = 2"));
    Recebe(Via::Fatura, 501, 300, hoje(-2), 4);
    // 300 characters, more than the 240 the history keeps, so that the cut can be seen.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.RECEBIMENTO_FATURA SET OBSERVACAO = :O, NUMERO_FATURA = 'F-9'"),
            {{QStringLiteral("O"), QString(300, QLatin1Char('x'))}});
    // Two equal rows that differ only in their status: "P" must appear as awaiting approval, and
    // "A" must be left out.
    for (const auto& [chave, situacao] : {std::pair{1, "P"}, std::pair{2, "A"}})
        Insere(QStringLiteral("TARVO_GER.RECEBIMENTO_FATURA_WF"),
               {{QStringLiteral("ID_RECEBIMENTO_FATURA_WF"), chave},
                {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 501},
                {QStringLiteral("CODIGO_TIPO_BAIXA"), 4},
                {QStringLiteral("VALOR_BRUTO"), 150},
                {QStringLiteral("VALOR_LIQUIDO"), 150},
                {QStringLiteral("DATA"), hoje(-1)},
                {QStringLiteral("SITUACAO"), QString::fromLatin1(situacao)}});

    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    // The reference is kept for the second title too; opening 502 refills this same query.
    db::Query& b = *d.Q_Baixa;
    struct Linha
    {
        const char *especie, *documento;
        int banco;
        const char *agencia, *conta, *situacao, *cifra, *transacao;
        double valor, acrescimos, descontos, liquido;
    } esperado[] = {
        {"PRE", "000874", 1, "3315", "558012", "Aprovação", "R$", "TR-CHQ", 100, 0, 0, 100},
        {"COB", "MOV101", 341, "0917", "22310", "Aprovação", "R$", "", 200, 6, 2, 200},
        {"FAT", "T501", 0, "", "0", "Aprovação", "R$", "", 300, 0, 0, 300},
        {"FAT", "T501", 0, "", "0", "Aguardando Aprovação", "R$", "", 150, 0, 0, 150},
    };
    // Five receipts went in and four must show. It stops the test on any other count, because the
    // loop below indexes the expected rows by position and would run past their end.
    ASSERT_EQ(b.RecordCount(), 4);
    auto f = [&b](const char* n) { return b.FieldByName(QLatin1String(n)); };
    int i = 0;
    // The received total is the same on every row: 100 + 200 + 300 = 600. The 150 still awaiting
    // approval is listed but not counted.
    for (b.First(); !b.Eof(); b.Next(), ++i) {
        const Linha& e = esperado[i];
        SCOPED_TRACE(e.especie);
        EXPECT_EQ(f("ESPECIE")->AsString(), QLatin1String(e.especie));
        EXPECT_EQ(f("DOCUMENTO")->AsString(), QLatin1String(e.documento));
        // The bank is compared as a number, so the cheque's "001" reads as 1, and a receipt
        // without a bank reads as 0.
        EXPECT_EQ(f("BANCO")->AsInteger(), e.banco);
        EXPECT_EQ(f("AGENCIA")->AsString(), QLatin1String(e.agencia));
        EXPECT_EQ(f("CONTA")->AsString(), QLatin1String(e.conta));
        EXPECT_EQ(f("SITUACAO")->AsString(), QString::fromUtf8(e.situacao));
        EXPECT_EQ(f("CIFRA")->AsString(), QString::fromUtf8(e.cifra));
        EXPECT_EQ(f("ID_TRANSACAO_LIQUIDACAO")->AsString(), QLatin1String(e.transacao));
        EXPECT_DOUBLE_EQ(f("VALOR")->AsFloat(), e.valor);
        EXPECT_DOUBLE_EQ(f("ACRESCIMOS")->AsFloat(), e.acrescimos);
        EXPECT_DOUBLE_EQ(f("DESCONTOS")->AsFloat(), e.descontos);
        EXPECT_DOUBLE_EQ(f("VALOR_LIQUIDO")->AsFloat(), e.liquido);
        // Bank, invoice receipts of cash type and the cheque.
        EXPECT_DOUBLE_EQ(f("valor_recebido")->AsFloat(), 600);
    }
    b.First();
    // The cheque has no settlement date, so the field must be empty rather than repeat the
    // receipt's date; the bank row after it shows its own.
    EXPECT_EQ(f("DATA_LIQUIDACAO")->Value(), QVariant());
    b.Next();
    EXPECT_EQ(f("DATA_LIQUIDACAO")->AsDateTime(), hoje(-3).toDateTime());
    b.Next();
    EXPECT_EQ(f("OBSERVACAO")->AsString().size(), 240);
    EXPECT_EQ(f("NUMERO_FATURA")->AsString(), QStringLiteral("F-9"));
    EXPECT_EQ(f("VALOR")->DisplayText(), QStringLiteral("300,00"));
    EXPECT_EQ(f("DOCUMENTO")->Size, 40);
    // Fixes the first and a late column by position, so adding or moving a grid column shows up
    // here.
    EXPECT_EQ(d.DBGridBaixa->Columns(0)->Title(), QStringLiteral("Recebimento"));
    EXPECT_EQ(d.DBGridBaixa->Columns(22)->Title(), QStringLiteral("Observação"));

    // A title written off without any receipt row shows its own write-off.
    Fonte(502, 250, 1);
    // Received 240 for a title of 250. The row must show both amounts as they are, with no
    // surcharge made out of the difference.
    db.exec(
        QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = :D, VALOR_RECEBIDO = 240, "
                       "CODIGO_TIPO_BAIXA = 4, USUARIO_BAIXA = 'ANA' WHERE SEQUENCIAL_TITULO_RECEBER = 502"),
        {{QStringLiteral("D"), hoje(-7)}});
    Abre(502);
    // No receipt table has a row for this title, so the single line can only come from the title
    // itself.
    ASSERT_EQ(b.RecordCount(), 1);
    EXPECT_EQ(f("ESPECIE")->AsString(), QStringLiteral("BAI"));
    EXPECT_EQ(f("DOCUMENTO")->AsString(), QStringLiteral("T502"));
    EXPECT_DOUBLE_EQ(f("VALOR")->AsFloat(), 250);
    EXPECT_DOUBLE_EQ(f("VALOR_LIQUIDO")->AsFloat(), 240);
    EXPECT_DOUBLE_EQ(f("ACRESCIMOS")->AsFloat(), 0);
    EXPECT_EQ(f("DESCRICAO_BAIXA")->AsString(), QStringLiteral("Tipo D"));
    EXPECT_EQ(f("USUARIO")->AsString(), QStringLiteral("ANA"));
}

// Each amount is summed twice: in the currency it was received in (national, first and second
// foreign) and in the title's currency, as a whole and split by the same three lines. The whole
// must equal its parts, for example 0 + 150 + 120 = 270.
TEST_F(ValoresDetalhe, TheTotalsSumEachCurrencyOfEachRoad)
{
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, SEQUENCIAL_TITULO_PAGAR) "
                       "VALUES (1, 1)"));
    // 40 at 5.4321 makes 217.284, while the case expects 217.28. The tolerance of 1e-9 therefore
    // also proves the rounding to two decimals.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, "
                           "ID_CONTRATO_CAMBIO, VALOR, TAXA_CONVERSAO) VALUES (1, 1, 40, 5.4321)"));
    struct Caso
    {
        const char* nome;
        int indice;
        // Makes the case's receipts for the title key passed in, which is known only once the loop
        // has created the title.
        std::function<void(int)> recebe;
        double nacional, e1, e2;
        // In the title's currency: everything, and each line's receipts.
        double dolar, dolarN, dolarE1, dolarE2;
    };
    int chave = 600;
    const Caso casos[] = {
        {"bank in reais", 1, [this](int t) { RecebeBanco(t, 100, hoje(-3), 1); }, 100, 0, 0, 100, 100, 0, 0},
        {"bank in dollars and euros", 1,
         [this](int t) {
             // For a title in reais each receipt is multiplied by its own rate: 30 * 5 = 150 on
             // the first line and 20 * 6 = 120 on the second.
             RecebeBanco(t, 30, hoje(-3), 2, 5);
             RecebeBanco(t, 20, hoje(-2), 3, 6);
         },
         0, 30, 20, 270, 0, 150, 120},
        {"cheque in reais", 1, [this](int t) { Recebe(Via::Cheque, t, 50, hoje(-3), 2); }, 50, 0, 0, 50, 50, 0, 0},
        {"invoice receipt of a dollar title by exchange contract", 2,
         [this](int t) {
             // With an exchange contract the 40 stays 40 in the title's currency, and the national
             // total comes from the contract's rate.
             Recebe(Via::Fatura, t, 40, hoje(-3), 4);
             db.exec(
                 QStringLiteral("UPDATE TARVO_FIN.RECEBIMENTO_FATURA SET ID_MOVIMENTO_CONTRATO_CAMBIO = 1 "
                                "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                 {{QStringLiteral("T"), t}});
         },
         217.28, 40, 0, 40, 0, 40, 0},
        {"invoice receipt of a dollar title at its rate", 2,
         [this](int t) {
             // Without a contract the national total is 0. The first foreign line keeps 40, and
             // its counterpart in the title's currency is divided by the receipt's rate: 40 / 5 =
             // 8.
             Recebe(Via::Fatura, t, 40, hoje(-3), 4);
             // Limited to this title, because the receipts of the earlier cases are still in the
             // table.
             db.exec(QStringLiteral("UPDATE TARVO_FIN.RECEBIMENTO_FATURA SET VALOR_COTACAO = 5 "
                                    "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                     {{QStringLiteral("T"), t}});
         },
         0, 40, 0, 8, 0, 8, 0},
        {"invoice receipt of a real title", 1, [this](int t) { Recebe(Via::Fatura, t, 70, hoje(-3), 4); }, 70,
         0, 0, 70, 70, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Fonte(++chave, 1000, c.indice);
        c.recebe(chave);
        TF_Titulo_Receber_Novo_Detalhe& d = Abre(chave);
        db::Query& r = *d.Q_Resumo;
        ASSERT_EQ(r.RecordCount(), 1);
        EXPECT_NEAR(r.FieldByName(QStringLiteral("VALOR_LIQUIDO_N"))->AsFloat(), c.nacional, 1e-9);
        EXPECT_NEAR(r.FieldByName(QStringLiteral("VALOR_LIQUIDO_E1"))->AsFloat(), c.e1, 1e-9);
        EXPECT_NEAR(r.FieldByName(QStringLiteral("VALOR_LIQUIDO_E2"))->AsFloat(), c.e2, 1e-9);
        EXPECT_NEAR(r.FieldByName(QStringLiteral("VALOR_LIQUIDO_DOLAR"))->AsFloat(), c.dolar, 1e-9);
        EXPECT_NEAR(r.FieldByName(QStringLiteral("VALOR_LIQUIDO_DOLAR_N"))->AsFloat(), c.dolarN, 1e-9);
        EXPECT_NEAR(r.FieldByName(QStringLiteral("VALOR_LIQUIDO_DOLAR_E1"))->AsFloat(), c.dolarE1, 1e-9);
        EXPECT_NEAR(r.FieldByName(QStringLiteral("VALOR_LIQUIDO_DOLAR_E2"))->AsFloat(), c.dolarE2, 1e-9);
    }
    // Counted by receipt currency, a currency outside the configured ones still has its column.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CONTA_MOEDA_INTERNACIONAL = 1"));
    Fonte(++chave, 1000, 1);
    // Received a day before the dollars, currency 4 takes the first column although it is not
    // configured, and the dollars take the second. The amounts stay in their own currencies, 12
    // and 30, with no conversion.
    RecebeBanco(chave, 12, hoje(-3), 4);
    RecebeBanco(chave, 30, hoje(-2), 2);
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(chave);
    EXPECT_EQ(d.Q_ConfigTarvo->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1"))->AsInteger(), 4);
    EXPECT_EQ(d.Q_ConfigTarvo->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2"))->AsInteger(), 2);
    EXPECT_DOUBLE_EQ(d.Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDO_E1"))->AsFloat(), 12);
    EXPECT_DOUBLE_EQ(d.Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDO_E2"))->AsFloat(), 30);
}

// Checks on the real form what CalculaLayoutResumo gives on its own, with the same tops and
// heights, plus the place of the panels that show only for a foreign title.
TEST_F(ValoresDetalhe, TheSummaryPlacesItsLinesAndPanelsByTheCurrencies)
{
    struct Caso
    {
        const char* nome;
        const char* estrangeira1; // MOEDA_ESTRANGEIRA1, null when empty
        // In the order received, which also decides the lines: 3 before 2 puts "€" above "US$",
        // the reverse of the configured order.
        std::vector<int> moedasRecebidas;
        int indiceTitulo;
        bool linha1, linha2;
        const char *legenda1, *legenda2;
        int topo, altura;
    } casos[] = {
        {"no foreign currency", nullptr, {}, 1, false, false, "Liquidado", "Liquidado", 58, 74},
        {"configured foreign currencies",
         "2",
         {},
         1,
         true,
         true,
         "Liquidado (US$) ",
         "Liquidado (€) ",
         76,
         93},
        {"received in two currencies",
         "2",
         {3, 2},
         2,
         true,
         true,
         "Liquidado (€) ",
         "Liquidado (US$) ",
         87,
         104},
    };
    int chave = 700;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only the first foreign currency is changed, and the second stays at 3. An empty first
        // one is therefore enough to hide both lines.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET MOEDA_ESTRANGEIRA1 = :E"),
                {{QStringLiteral("E"),
                  c.estrangeira1 ? QVariant(QString::fromLatin1(c.estrangeira1)) : QVariant()}});
        Fonte(++chave, 1000, c.indiceTitulo);
        // Raised before each use, so the receipts fall on days -9 and -8, and their dates follow
        // the order of the list.
        int dias = -10;
        for (int moeda : c.moedasRecebidas)
            RecebeBanco(chave, 10, hoje(++dias), moeda);
        TF_Titulo_Receber_Novo_Detalhe& d = Abre(chave);
        EXPECT_EQ(d.LabelLiquidado2->Visible(), c.linha1);
        EXPECT_EQ(d.LabelLiquidado3->Visible(), c.linha2);
        EXPECT_EQ(d.DBTextLiquidadoE1->Visible(), c.linha1);
        EXPECT_EQ(d.DBTextLiquidadoDolarE2->Visible(), c.linha2);
        // A hidden line keeps its plain caption; the symbol is added only when the line is shown.
        EXPECT_EQ(d.LabelLiquidado2->Caption(), QString::fromUtf8(c.legenda1));
        EXPECT_EQ(d.LabelLiquidado3->Caption(), QString::fromUtf8(c.legenda2));
        EXPECT_EQ(d.LabelEmAberto->y(), c.topo);
        EXPECT_EQ(d.PanelMoedaNacional->height(), c.altura);
        EXPECT_EQ(d.LabelMoedaNacional->Caption(), QStringLiteral("Moeda Nacional (R$) "));
        const bool estrangeira = c.indiceTitulo != 1;
        EXPECT_EQ(d.PanelCotacao->Visible(), estrangeira);
        EXPECT_EQ(d.PanelMoedaEstrangeira->Visible(), estrangeira);
        if (estrangeira) {
            // The national panel narrows to make room: 185 + 409 ends at 594, 8 before the rate
            // panel at 602. With no foreign panels it widens to 608.
            EXPECT_EQ(d.PanelCotacao->x(), 602);
            EXPECT_EQ(d.PanelMoedaEstrangeira->x(), 680);
            EXPECT_EQ(d.PanelMoedaNacional->x(), 185);
            EXPECT_EQ(d.PanelMoedaNacional->width(), 409);
            EXPECT_EQ(d.lbMoedaEstrangeira->Caption(), QStringLiteral("US$"));
        } else {
            EXPECT_EQ(d.PanelMoedaNacional->width(), 608);
        }
    }
    // Closing gives the captions back.
    ui::CloseAction acao = ui::CloseAction::caHide;
    // Drops any pending edit first, so that closing has no open change to deal with.
    F_Titulo_Receber_Novo->Q_Titulo_Receber->Cancel();
    F_Titulo_Receber_Novo_Detalhe->FormClose(acao);
    // The last case left a symbol in both captions, so finding the plain texts shows that closing
    // restored them.
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe->LabelMoedaNacional->Caption(), QStringLiteral("Moeda Nacional"));
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe->LabelLiquidado2->Caption(), QStringLiteral("Liquidado"));
}

// A title keeps the number of its batch after going back to its species' portfolio, so the number
// alone can't decide the tab: the batch's portfolio must also be the title's current one.
TEST_F(ValoresDetalhe, TheNegotiationTabShowsOnlyABatchOfTheTitlesCurrentPortfolio)
{
    for (const char* linha : {
             "INSERT INTO TARVO_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO) VALUES (1, 'Simples')",
             "INSERT INTO TARVO_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO) VALUES (2, 'Descontada')",
             "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú')",
             "INSERT INTO TARVO_FIN.FACTORING (CODIGO_FACTORING, RAZAO_SOCIAL) VALUES (5, 'Fomento Sul')",
             "INSERT INTO TARVO_FIN.BORDERO (SEQUENCIAL_BORDERO, CODIGO_CARTEIRA, CODIGO_BANCO, TAXA, "
             "VALOR_BRUTO, "
             "VALOR_JUROS) VALUES (10, 2, 341, 1.5, 1000, 12.34)",
             "INSERT INTO TARVO_FIN.BORDERO (SEQUENCIAL_BORDERO, CODIGO_CARTEIRA, CODIGO_FACTORING) VALUES "
             "(11, 2, 5)",
         })
        db.exec(QString::fromUtf8(linha));
    // The species belongs to portfolio 1 and the batch to 2. The tab still shows, because without
    // the returned flag the batch's portfolio counts as the current one.
    Fonte(501, 100, 1,
          {{QStringLiteral("SEQUENCIAL_BORDERO"), 10}, {QStringLiteral("ID_ESPECIE_COBRANCA"), 9}});
    Fonte(502, 100, 1,
          {{QStringLiteral("SEQUENCIAL_BORDERO"), 11}, {QStringLiteral("ID_ESPECIE_COBRANCA"), 9}});
    // Back in the collection portfolio of its species (1), the title no longer belongs to batch 10's.
    Fonte(503, 100, 1,
          {{QStringLiteral("SEQUENCIAL_BORDERO"), 10},
           {QStringLiteral("ID_ESPECIE_COBRANCA"), 9},
           {QStringLiteral("RETORNADO_CARTEIRA_COBRANCA"), 1}});

    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    ASSERT_TRUE(d.TabSheet4->TabVisible());
    db::Query& b = *d.Q_Bordero;
    // Titles 501 and 503 both point to batch 10. The returned one still counts, though its own tab
    // is hidden.
    EXPECT_EQ(b.FieldByName(QStringLiteral("QTD_TITULOS"))->AsInteger(), 2);
    EXPECT_EQ(b.FieldByName(QStringLiteral("CARTEIRA"))->AsString(), QStringLiteral("2 Descontada"));
    EXPECT_EQ(b.FieldByName(QStringLiteral("NOME_BANCO"))->AsString(), QStringLiteral("341 Itaú"));
    EXPECT_EQ(b.FieldByName(QStringLiteral("VALOR_JUROS"))->DisplayText(), QStringLiteral("12,34"));
    // Batch 10 was stored without a repurchase amount, and the field must read 0.
    EXPECT_DOUBLE_EQ(b.FieldByName(QStringLiteral("RECOMPRA"))->AsFloat(), 0);
    // The choice follows the code the batch carries: batch 10 has a bank, and batch 11 only a
    // factoring company.
    EXPECT_TRUE(d.rbBanco->isChecked());
    EXPECT_FALSE(d.rbFactoring->isChecked());
    // The returned mark is set by the tab change, so it is called again for title 503 before its
    // mark is checked.
    d.PageControl1Change();
    EXPECT_FALSE(d.CB_RetornadoCarteira->Checked());

    Abre(502);
    ASSERT_TRUE(d.TabSheet4->TabVisible());
    EXPECT_FALSE(d.rbBanco->isChecked());
    EXPECT_TRUE(d.rbFactoring->isChecked());
    EXPECT_EQ(b.FieldByName(QStringLiteral("FACTORING"))->AsString(), QStringLiteral("5 Fomento Sul"));

    Abre(503);
    EXPECT_FALSE(d.TabSheet4->TabVisible());
    d.PageControl1Change();
    EXPECT_TRUE(d.CB_RetornadoCarteira->Checked());
}

// Title 600 came out of one conversion and went into the next, so it tells the two rules apart:
// the origins come from both conversions, the destinations only from the later one.
TEST_F(ValoresDetalhe, ConversionsShowTheOriginsOfEveryConversionAndTheDestinationsOfTheLast)
{
    // The write-off type of the conversion decides whether a commission transfer is shown: type 3
    // is set to 2 here and does, while type 7 below has 0 and doesn't.
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIN.TIPO_BAIXA SET GERAR_ESTORNO_COMISSAO = 2 WHERE CODIGO_TIPO_BAIXA = 3"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER, "
                           "GERAR_ESTORNO_COMISSAO) VALUES (7, 'Conversão sem comissão', 'V', 1, 0)"));
    for (int chave : {600, 601, 602, 603, 604, 605})
        Fonte(chave, chave - 500, 1);
    // Conversion 5 turned 604 into 600 and 605; conversion 10 turned 600 and 601 into 602 and 603,
    // moving the commission.
    auto item = [this](int item, int conversao, const QVariant& origem, const QVariant& destino, int tipo) {
        // An item names either an origin or a destination and leaves the other empty, so a
        // conversion of two titles into two takes four items.
        Insere(QStringLiteral("TARVO_FIN.ITEM_CONVERSAO_RECEBER"),
               {{QStringLiteral("SEQUENCIAL_ITEM_CONVERSAO"), item},
                {QStringLiteral("SEQUENCIAL_CONVERSAO"), conversao},
                {QStringLiteral("SEQUENCIAL_TITULO_ORIGEM"), origem},
                {QStringLiteral("SEQUENCIAL_TITULO_DESTINO"), destino},
                {QStringLiteral("TIPO_BAIXA"), tipo}});
    };
    item(1, 5, 604, {}, 7);
    item(2, 5, {}, 600, 7);
    item(3, 5, {}, 605, 7);
    item(4, 10, 600, {}, 3);
    item(5, 10, 601, {}, 3);
    item(6, 10, {}, 602, 3);
    item(7, 10, {}, 603, 3);
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, "
                           "SEQUENCIAL_TITULO_RECEBER, CODIGO_REPRESENTANTE, VALOR_BASE, VALOR_COMISSAO) "
                           "VALUES (1, 600, 9, 100, 3)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) "
                           "VALUES (9, 'Carlos Mendes')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CANCELAMENTO_TIT_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                           "DATA_BAIXA, VALOR) VALUES (600, TRUNC(SYSDATE) - 3, 100)"));

    TF_Titulo_Receber_Novo_Detalhe& d = Abre(600);
    d.PageControl1Change();
    // Walks the whole query and leaves it at its end, so a field read afterwards needs a fresh
    // First.
    auto chaves = [](db::Query& q, const char* coluna) {
        QList<int> lista;
        for (q.First(); !q.Eof(); q.Next())
            lista << q.FieldByName(QLatin1String(coluna))->AsInteger();
        return lista;
    };
    EXPECT_EQ(chaves(*d.Q_Conversao, "SEQUENCIAL_CONVERSAO"), (QList<int>{5, 10}));
    // The origin of the earlier conversion comes first, then the two of the later one, title 600
    // itself among them.
    EXPECT_EQ(chaves(*d.Q_Origem, "SEQUENCIAL_TITULO_ORIGEM"), (QList<int>{604, 600, 601}));
    EXPECT_EQ(chaves(*d.Q_Destino, "SEQUENCIAL_TITULO_DESTINO"), (QList<int>{602, 603}));
    // Each title is worth its key less 500. The destinations give 102 + 103 = 205 and the origins
    // 104 + 100 + 101 = 305, so a missing or repeated row would change a footer.
    EXPECT_EQ(d.DBGridDestino->FooterText(d.DBGridDestino->ColumnCount() - 1), QStringLiteral("205,00"));
    EXPECT_EQ(d.DBGridOrigem->FooterText(d.DBGridOrigem->ColumnCount() - 1), QStringLiteral("305,00"));

    // The commission went to both destinations, one per line.
    EXPECT_EQ(d.Lbl_TituloConversao->Caption(), QStringLiteral("T602, chave 602\nT603, chave 603\n"));
    // A shown transfer fills its area; the check on title 604 below finds the same panel folded to
    // height 0.
    EXPECT_EQ(d.Pnl_ComissaoConversao->GetAlign(), ui::Align::alClient);
    ASSERT_EQ(d.Q_Comissao->RecordCount(), 1);
    EXPECT_EQ(d.Q_Comissao->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(),
              QStringLiteral("Carlos Mendes"));
    ASSERT_EQ(d.Q_HistCancelamentoBaixa->RecordCount(), 1);
    EXPECT_EQ(d.Q_HistCancelamentoBaixa->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(),
              QStringLiteral("T600"));
    // The first column of the grid must exist but stay hidden from the user.
    EXPECT_FALSE(d.DBGridHistCancelamentoBaixa->Columns(0)->Visible());

    // A title of a conversion that kept the commission shows no transfer.
    Abre(604);
    d.PageControl1Change();
    // For 604 the last conversion is number 5. Its destinations are therefore listed, including
    // 600, although 600 was converted again later.
    EXPECT_EQ(chaves(*d.Q_Destino, "SEQUENCIAL_TITULO_DESTINO"), (QList<int>{600, 605}));
    EXPECT_EQ(d.Pnl_ComissaoConversao->height(), 0);
    EXPECT_EQ(d.Q_Comissao->RecordCount(), 0);
}

// METODO_A enables the buttons for a title that has a species and no invoice. Otherwise the
// species decides: a bank collection one ("CO") enables them and a portfolio one ("CA") doesn't. A
// title with no species but of invoice origin has them too.
TEST_F(ValoresDetalhe, TheSlipButtonsFollowTheSpeciesTheOriginAndTheInvoicingMethod)
{
    struct Caso
    {
        const char* nome;
        const char* metodo;
        // An empty variant clears the field, which is how a case says "no species" or, below, "no
        // invoice".
        QVariant especie;
        const char* origem;
        QVariant notaSaida;
        bool habilitados;
    } casos[] = {
        {"method A, species, no invoice", "METODO_A", 9, "D", {}, true},
        {"method A with an invoice falls to the species rule", "METODO_A", 9, "D", 77, false},
        {"bank collection species", "METODO_B", 7, "D", {}, true},
        {"portfolio species", "METODO_B", 9, "D", {}, false},
        {"invoice origin without species", "METODO_B", {}, "F", {}, true},
    };
    Fonte(501, 100, 1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :M"),
                {{QStringLiteral("M"), QString::fromLatin1(c.metodo)}});
        // Opened after the setting was changed, so that each case runs under its own invoicing
        // method.
        TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
        Campo("ID_ESPECIE_COBRANCA")->Value = c.especie;
        Campo("ORIGEM")->Value = QString::fromLatin1(c.origem);
        Campo("SEQUENCIAL_NOTA_SAIDA")->Value = c.notaSaida;
        // The buttons are worked out on the tab change, so species, origin and invoice must be set
        // first.
        d.PageControl1Change();
        // The five buttons must agree in every case; the name added to the message tells which one
        // did not.
        for (ui::SpeedButton* b :
             {d.btnVisualizaBoleto, d.btnEnvia, d.btnNovoBoleto, d.btnSubstituirBoleto, d.btnComplementar})
            EXPECT_EQ(b->Enabled(), c.habilitados) << b->Name().toStdString();
    }
}

// Leaving the currency does two jobs: it looks up the description and today's rate, and it copies
// the value's number format to the other amounts.
TEST_F(ValoresDetalhe, LeavingTheCurrencyShowsTodaysRateOfAForeignOneAndGivesTheValuesFormat)
{
    Fonte(501, 100, 1);
    TF_Titulo_Receber_Novo_Detalhe& d = Abre(501);
    EXPECT_FALSE(d.LabelCotacaoDia->Visible());
    Campo("CODIGO_INDICE")->Value = 2;
    // Three decimals, set on the value field alone, so finding this format on the other fields
    // shows that it was copied.
    Campo("VALOR")->DisplayFormat = QStringLiteral(",0.000");
    d.DBEditMoedaExit();
    EXPECT_EQ(Campo("DESCRICAO_INDICE")->AsString(), QStringLiteral("Dólar"));
    // Only the end of the text is compared: the national symbol and the rate with five decimals.
    // What comes before the dash is left open.
    EXPECT_TRUE(Campo("COTACAO_DIA")->AsString().endsWith(QStringLiteral(" - R$ 5,00000")))
        << Campo("COTACAO_DIA")->AsString().toStdString();
    EXPECT_TRUE(d.LabelCotacaoDia->Visible());
    EXPECT_TRUE(d.DBTextCifraNacional1->Visible());
    for (const char* nome :
         {"MULTA", "VALOR_ATUALIZADO", "VALOR_CONVERTIDO", "VALOR_ABERTO", "DESPESAS", "ABATIMENTO"})
        EXPECT_EQ(Campo(nome)->DisplayFormat, QStringLiteral(",0.000")) << nome;
    // The received total belongs to the history query, not to the title, and must still follow the
    // title's format.
    EXPECT_EQ(d.Q_Baixa->FieldByName(QStringLiteral("valor_recebido"))->DisplayFormat,
              QStringLiteral(",0.000"));
    // Back to the national currency: no rate line.
    Campo("CODIGO_INDICE")->Value = 1;
    // The same step must also undo its work: returning to currency 1 hides the rate line and the
    // national symbols shown before.
    d.DBEditMoedaExit();
    EXPECT_FALSE(d.LabelCotacaoDia->Visible());
    EXPECT_FALSE(d.DBTextCifraNacional2->Visible());
}
