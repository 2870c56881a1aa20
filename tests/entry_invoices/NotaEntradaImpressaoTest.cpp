// Printing and cancelling from the entry-invoice list: which invoices get NF-e text and which the
// installation's printout, the stops of a run, and the two ways of cancelling with their titles.
#include "NotaEntradaFixture.h"

#include "database/ReferenceDatabase.h"
#include "framework/ProcedimentosImpressao.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QRadioButton>
#include <vector>

namespace {

// Serves as both the configured name and the registered one; the printout is reached only while
// the two match.
const QString kProcedimento = QStringLiteral("ImprimeNotaServicoTeste");

// Reads the first column in the order the query returns it, with NULL turning into 0. A caller
// that compares several rows needs its own ORDER BY.
std::vector<int> Inteiros(TestDb& db, const QString& sql)
{
    std::vector<int> valores;
    const db::Result r = db.exec(sql);
    for (int i = 0; i < r.rowCount(); ++i)
        valores.push_back(r.at(i, 0).toInt());
    return valores;
}

// Observes a run from two sides: the keys it leaves in the IN-list table show which invoice got
// NF-e text, and the registered callback notes which ones reached the printout.
class ImpressaoNotaEntrada : public NotaEntradaFixture
{
protected:
    // The base rows come first, since the updates below change settings it inserts. Invoices 11
    // and 12 are dated two and three days back, after 10 at one day, and the tax-line test counts
    // on the list showing 10, 11, 12.
    void SetUp() override
    {
        NotaEntradaFixture::SetUp();
        Nota(11, 103, "F", "NFS", "U", 2);
        Nota(12, 104, "F", "NFS", "U", 3);
        // The web emitter without its conference print: a run leaves its keys under IN-list key 1.
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET TIPO_EMISSOR = 1, IMPRIME_DANFE_CONFERENCIA = 0"));
        Procedimento(kProcedimento);
        // Stands in for the installation's printout. Its arguments are the window and the
        // invoice's key, so invoice 10 is noted as 10 and not as its number 101.
        RegistraProcedimentoImpressao(kProcedimento, [this](const QVariantList& a) {
            EXPECT_EQ(a.value(0).value<QObject*>(), F_NotaEntrada.data());
            impressas.push_back(a.value(1).toInt());
        });
    }
    void TearDown() override
    {
        // The callback holds this fixture's address, so it must be gone before the fixture is
        // destroyed.
        RemoveProcedimentoImpressao(kProcedimento);
        NotaEntradaFixture::TearDown();
    }

    // An open window may still hold the old name; Imprime shows a new one, so call this before it.
    void Procedimento(const QString& nome)
    {
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET IMPRIME_NOTA_SERVICO_GADO = :N"),
                {{QStringLiteral("N"), nome}});
    }
    // The cases below use 1 for production and 2 for homologation. As with Procedimento, the
    // values count from the next Imprime on.
    void Ambiente(int utiliza, int ambiente)
    {
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = :U, IDENTIFICACAO_AMBIENTE_NFE = :A"),
                {{QStringLiteral("U"), utiliza}, {QStringLiteral("A"), ambiente}});
    }
    // The list shown afresh, so that it reads the settings again, with these invoices selected.
    void Imprime(const QList<int>& chaves)
    {
        // With the old window gone, Seleciona finds none and has Lista create another.
        if (F_NotaEntrada)
            F_NotaEntrada->Free();
        // Printouts and keys of an earlier run are dropped, so what a test reads afterwards comes
        // from this run alone.
        impressas.clear();
        db.exec(QStringLiteral("DELETE FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1"));
        Seleciona(chaves).B_Print->Click();
    }
    // Goes without ORDER BY because the tests expect at most one key here.
    std::vector<int> ComNFe() { return Inteiros(db, QStringLiteral("SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1")); }

    // Qt's empty lists trip the sanitizer when compared; vectors do not.
    std::vector<int> impressas;
};

// The table follows two rules. NF-e text is made when NF-e is in use and the invoice is not a
// legal entity's; the printout runs when there is no such text, or in homologation. Thus 1, 2, 0
// gives both, while 1, 1, 0 gives the text alone.
TEST_F(ImpressaoNotaEntrada, NFeTextAndPrintoutFollowTheEnvironmentAndTheLegalEntity)
{
    const struct
    {
        const char* caso;
        int utiliza, ambiente, pessoaJuridica;
        bool nfe, impressa;
    } casos[] = {
        {"legal entity in production", 1, 1, 1, false, true},
        {"other invoice in production", 1, 1, 0, true, false},
        {"homologation", 1, 2, 0, true, true},
        {"legal entity in homologation", 1, 2, 1, false, true},
        {"no NF-e", 0, 2, 0, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each pass sets all three inputs anew, so no case depends on the one before it.
        Ambiente(c.utiliza, c.ambiente);
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ACERTO_PESSOA_JURIDICA = :P WHERE "
                               "SEQUENCIAL_NOTA_ENTRADA = 10"),
                {{QStringLiteral("P"), c.pessoaJuridica}});
        // Clears the texts of earlier cases; the check for no dialogs below then speaks for this
        // case only.
        dialogs.Clear();
        Imprime({10});
        EXPECT_EQ(ComNFe(), c.nfe ? std::vector<int>{10} : std::vector<int>{});
        EXPECT_EQ(impressas, c.impressa ? std::vector<int>{10} : std::vector<int>{});
        EXPECT_EQ(dialogs.Texts(), QStringList{});
        // This is the invoice's number, which Nota gave to key 10, and not the key.
        EXPECT_EQ(F_NotaEntrada->numero_nota, 101);
    }
}

// Tries a null name, a blank one and one that nobody registered. Two invoices are selected so that
// a second error shows the run carried on after the first.
TEST_F(ImpressaoNotaEntrada, UnreachablePrintoutIsReportedAndTheRunGoesOn)
{
    // Homologation calls for both NF-e text and printout, so a failing printout can be seen not to
    // cost the invoice its text.
    Ambiente(1, 2);
    for (const QString& nome : {QString(), QStringLiteral("  "), QStringLiteral("NaoExiste")}) {
        SCOPED_TRACE(nome.toStdString());
        Procedimento(nome);
        dialogs.Clear();
        Imprime({10, 11});
        const QString erro = QStringLiteral("Não foi possível executar a impressão da(s) nota(s)!");
        // One error for each selected invoice, not one for the whole run.
        EXPECT_EQ(dialogs.Texts(), (QStringList{erro, erro}));
        EXPECT_EQ(dialogs.Records().value(0).type, ui::mtError);
        // Each row still got its NF-e text; the last run's key is the second row's.
        EXPECT_EQ(ComNFe(), std::vector<int>{11});
    }
}

// NF-e stays off as the base fixture sets it, so the printout is the only output expected here.
TEST_F(ImpressaoNotaEntrada, MissingTaxLinesOfABrazilianCompanyStopTheRun)
{
    // The tax check is provoked by tying the company to Brasil; the base fixture leaves its
    // country unset.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 55, 'Brasil')"));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET ID_PAIS = 1"));
    // Invoice 12 gets tax lines too. It would be printable, so its absence from the printouts
    // proves that the run stopped at 11 instead of skipping it. The invoice key doubles as the tax
    // line's key.
    for (int nota : {10, 12})
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                               "SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, "
                               "ALIQUOTA, IMPOSTO_CREDITADO) VALUES (:N, :N, 1, 1, 1000, 12, 120)"),
                {{QStringLiteral("N"), nota}});
    // In the list's order: 10, then 11 without tax lines, then 12 never reached.
    Imprime({10, 11, 12});
    EXPECT_EQ(impressas, std::vector<int>{10});
    // The message names the invoice by its number: 103 belongs to key 11.
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("Não foi incluído a Tributação de ICMS/IPI para a nota 103. Verifique!")});
    // The print data of the invoice printed were open for the printout.
    EXPECT_EQ(F_NotaEntrada->Q_Icm->RecordCount(), 1);
}

// Covers two separate refusals: no row selected while the ICMS group is set, then a row selected
// while the group is 0.
TEST_F(ImpressaoNotaEntrada, NothingIsPrintedWithoutSelectionOrIcmsGroup)
{
    Imprime({});
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("ATENÇÃO: É necessário selecionar a(s) nota(s) !"));
    // The fixture sets 7; 0 counts as not configured. The next Imprime opens a new window, which
    // reads the changed value.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SEQUENCIAL_GRUPO_ICMS = 0"));
    dialogs.Clear();
    Imprime({10});
    const QString aviso = QStringLiteral("Grupo de Icms não configurado nos parâmetros de Compra de Gado (Aba "
                                         "Faturamento) para a Empresa1.\r\nPara continuar faça a parametrização "
                                         "necessária.");
    // Once on showing, once on printing.
    EXPECT_EQ(dialogs.Texts(), (QStringList{aviso, aviso}));
    EXPECT_TRUE(impressas.empty());
    EXPECT_TRUE(ComNFe().empty());
}

// Invoices 10 and 11 by hand, 20 and 21 from settlements 7 and 8; each has an open title.
class CancelamentoNotaEntrada : public NotaEntradaFixture
{
protected:
    // Adds a second invoice of each kind, so that a test can tell the cancelled ones from those
    // that must stay as they are.
    void SetUp() override
    {
        NotaEntradaFixture::SetUp();
        Nota(11, 103, "F", "NFS", "U", 2);
        Nota(21, 7, "F", "NFE", "1", 2);
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
            "ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (2, 21, 1, 5, 100, 500)"));
        // Settlement 7 belongs to invoice 20 and 8 to invoice 21. :A also fills the purchase
        // order's key.
        for (int acerto : {7, 8})
            db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
                                   "SITUACAO_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (:A, :A, 1, 'C', :N)"),
                    {{QStringLiteral("A"), acerto}, {QStringLiteral("N"), acerto == 7 ? 20 : 21}});
        // Title keys are 500 plus the invoice key: 510, 511, 520, 521 and 530. Invoice 40 gets
        // none, while the already cancelled 30 keeps one that no cancel may touch.
        for (int nota : {10, 11, 20, 21, 30})
            Titulo(500 + nota, nota);
        // The settlement's title hangs from its payment line.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                               "SEQUENCIAL_NOTA_ENTRADA, SITUACAO_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, VALOR) "
                               "VALUES (1, 7, 20, 'C', 520, 1000)"));
    }
    // Without baixa the bound value is null, TO_DATE yields NULL and the title stays open; a date
    // in the form 2026-12-01 makes it a paid one. The title number is derived from the key, such
    // as 510/1.
    void Titulo(int chave, int nota, const char* baixa = nullptr)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                               "CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, SEQUENCIAL_NOTA_ENTRADA, "
                               "DATA_BAIXA) VALUES (:T, 1, 1001, :T || '/1', 1000, TRUNC(SYSDATE) + 30, :N, "
                               "TO_DATE(:B, 'YYYY-MM-DD'))"),
                {{QStringLiteral("T"), chave},
                 {QStringLiteral("N"), nota},
                 {QStringLiteral("B"), baixa ? QVariant(QString::fromLatin1(baixa)) : QVariant()}});
    }
    // Puts key and state of every invoice in one line, at first 10F,11F,20F,21F,30C,40R. Comparing
    // the whole line also reveals a change to an invoice that was not meant.
    QString Estado()
    {
        return db
            .value(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_NOTA_ENTRADA || SITUACAO, ',') WITHIN GROUP "
                                  "(ORDER BY SEQUENCIAL_NOTA_ENTRADA) FROM TARVO_MAT.NOTA_ENTRADA"))
            .toString();
    }
    // Sorted by key so that the result can be compared with a written-out list.
    std::vector<int> Titulos()
    {
        return Inteiros(db, QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_FIN.TITULO_PAGAR ORDER BY 1"));
    }
    // The list under the filter with these invoices selected and the first of them current.
    TF_NotaEntrada& Marca(BotaoRadio* TCF_NotaEntrada::*filtro, const QList<int>& chaves)
    {
        // The filter is clicked before the search, because it decides which rows the list holds.
        // Locate then sets the cursor and Seleciona marks the rows without moving the grid's
        // current index.
        TF_NotaEntrada& w = F_NotaEntrada ? *F_NotaEntrada : Lista();
        (w.*filtro)->click();
        // Calling first() on an empty list is not allowed. EXPECT is used because ASSERT needs a
        // function that returns nothing.
        if (!chaves.isEmpty()) {
            EXPECT_TRUE(w.MainTable->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chaves.first()));
        }
        return Seleciona(chaves);
    }
};

// Answers no first and yes afterwards with the same selection, so the refusal must leave both the
// states and the marked rows as they were.
TEST_F(CancelamentoNotaEntrada, HandEnteredInvoicesAreCancelledWithTheirOpenTitles)
{
    const QString pergunta = QStringLiteral("Deseja realmente cancelar a(s) nota(s) selecionada(s), e fazer a "
                                            "exclusão dos títulos relacionados à ela?");
    const QString antes = Estado();
    TF_NotaEntrada& w = Marca(&TCF_NotaEntrada::RadioButton1, {10, 11});
    dialogs.Answer(ui::mrNo, pergunta);
    w.SpeedButton2->Click();
    EXPECT_EQ(Estado(), antes);

    dialogs.Answer(ui::mrYes, pergunta);
    w.SpeedButton2->Click();
    EXPECT_EQ(Estado(), QStringLiteral("10C,11C,20F,21F,30C,40R"));
    // Only 510 and 511 are deleted. Title 530 remains although its invoice is cancelled, since 30
    // was not selected.
    EXPECT_EQ(Titulos(), (std::vector<int>{520, 521, 530}));
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Nota(s) cancelada(s) com sucesso!"));
    // Both hand-entered invoices drop out of this filter once cancelled, which leaves the list
    // empty and the cancel button disabled.
    EXPECT_EQ(Numeros(), QStringList{});
    EXPECT_FALSE(w.SpeedButton2->Enabled());
}

// Separates the invoice's own title, which is deleted, from advances merely attached to it, which
// survive without the link. Titles 700 and 701 carry origins A and T to cover both.
TEST_F(CancelamentoNotaEntrada, AdvanceTitlesAreDetachedAndTheInvoicesPaymentsFreed)
{
    // Invoice 10 took two open advances of the supplier, one of them partly paid through it and
    // through invoice 11.
    for (const auto& [titulo, origem] : {std::pair{700, "A"}, std::pair{701, "T"}}) {
        Titulo(titulo, 10);
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET ORIGEM = :O WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                {{QStringLiteral("O"), QString::fromLatin1(origem)}, {QStringLiteral("T"), titulo}});
    }
    // Title 701 is paid 300 through invoice 10 and 200 through 11; cancelling 10 may remove the
    // first payment only.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
                           "CODIGO_FORNECEDOR, VALOR_PAGO) VALUES (10, 701, 1001, 300)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
                           "CODIGO_FORNECEDOR, VALOR_PAGO) VALUES (11, 701, 1001, 200)"));
    TF_NotaEntrada& w = Marca(&TCF_NotaEntrada::RadioButton1, {10});
    dialogs.Answer(ui::mrYes);
    w.SpeedButton2->Click();

    EXPECT_EQ(Estado(), QStringLiteral("10C,11F,20F,21F,30C,40R"));
    EXPECT_EQ(Titulos(), (std::vector<int>{511, 520, 521, 530, 700, 701})) << "the invoice's own title 510 went";
    // MAX skips nulls, so a null result means that neither title still points to an invoice. The
    // list of titles above has already shown that both rows exist.
    EXPECT_TRUE(db.value(QStringLiteral("SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM TARVO_FIN.TITULO_PAGAR "
                                        "WHERE SEQUENCIAL_TITULO_PAGAR IN (700, 701)"))
                    .isNull());
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_NOTA_ENTRADA || ':' || VALOR_PAGO, ',') WITHIN GROUP "
                                      "(ORDER BY SEQUENCIAL_NOTA_ENTRADA) FROM TARVO_MAT.VENCIMENTOS_NOTA"))
                  .toString(),
              QStringLiteral("11:200"));
}

// One paid title is enough to refuse everything: in the first case it belongs to 11 alone, yet 10
// stays in force as well.
TEST_F(CancelamentoNotaEntrada, PaidTitleRefusesTheWholeCancel)
{
    const struct
    {
        const char* caso;
        BotaoRadio* TCF_NotaEntrada::*filtro;
        QList<int> chaves;
        int titulo, nota;
        const char* linha;
    } casos[] = {
        {"by hand", &TCF_NotaEntrada::RadioButton1, {10, 11}, 600, 11, "600    01/12/2026\r"},
        // Tied to the invoice only through the settlement's payment line.
        {"from a settlement", &TCF_NotaEntrada::RadioButton2, {20}, 601, 0, "601    02/12/2026\r"},
    };
    // Both cases share one database. Title 600 is still there in the second pass but belongs to
    // invoice 11, so the message for 20 must list only 601.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Titulo(c.titulo, c.nota, c.titulo == 600 ? "2026-12-01" : "2026-12-02");
        // Title 601 carries 0 as its invoice, so the link runs through the payment line, moved
        // here from 520. That line is the only one in the table, hence no WHERE.
        if (c.nota == 0)
            db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET SEQUENCIAL_TITULO_PAGAR = 601"));
        // States and titles are recorded after the paid title is added, so the comparison below
        // covers the cancel attempt alone.
        const QString antes = Estado();
        const std::vector<int> titulos = Titulos();
        dialogs.Clear();
        Marca(c.filtro, c.chaves).SpeedButton2->Click();
        // The refusal is the only dialog text recorded. It lists the title's key and the payment
        // date with the day first: 2026-12-01 shows as 01/12/2026.
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Atenção!\r\rA(s) nota(s) não pode(m) ser "
                                                              "cancelada(s). Existem títulos a pagar baixados.\r"
                                                              "Chave     Data Baixa\r") +
                                               QString::fromLatin1(c.linha)});
        EXPECT_EQ(Estado(), antes);
        EXPECT_EQ(Titulos(), titulos);
    }
}

// Only invoice 11 has an NF-e record, but the attempt is refused for 10 too.
TEST_F(CancelamentoNotaEntrada, OwnNFeInProductionIsCancelledInTheEmitter)
{
    // NF-e in use, production and the web emitter are set together, since the base fixture has all
    // three otherwise.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1, IDENTIFICACAO_AMBIENTE_NFE = 1, "
                           "TIPO_EMISSOR = 1"));
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, TIPO_NOTA, "
                           "EMITENTE) VALUES (9001, 11, 'NE', 0)"));
    const QString antes = Estado();
    Marca(&TCF_NotaEntrada::RadioButton1, {10, 11}).SpeedButton2->Click();
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Tarvo.")});
    EXPECT_EQ(Estado(), antes);
    // The five titles from SetUp are all still there.
    EXPECT_EQ(Titulos().size(), 5);
}

// Runs both answers in turn on two settlements: no cancels invoice 20 for good, yes cancels the
// number of 21 but leaves its settlement with a valid invoice.
TEST_F(CancelamentoNotaEntrada, SettlementInvoiceIsCancelledByThePackageAndLeavesTheList)
{
    const QString pergunta = QStringLiteral("Gerar uma nova nota para reimpressão?");
    // Both selected: only the current one is cancelled, without a new invoice.
    TF_NotaEntrada& w = Marca(&TCF_NotaEntrada::RadioButton2, {20, 21});
    dialogs.Answer(ui::mrNo, pergunta);
    w.SpeedButton2->Click();
    // Invoice 20 is current because Marca locates the first key given. Though 21 is selected as
    // well, it keeps state F and its title 521.
    EXPECT_EQ(Estado(), QStringLiteral("10F,11F,20C,21F,30C,40R"));
    EXPECT_EQ(Titulos(), (std::vector<int>{510, 511, 521, 530}));
    // The 7 expected here is the settlement's key; the "7" in the list check that follows is the
    // number of invoice 21.
    EXPECT_EQ(db.value(QStringLiteral("SELECT ID_ACERTO FROM TARVO_PEC.ACERTO_NOTA_CANCELADA WHERE "
                                      "SEQUENCIAL_NOTA_ENTRADA = 20"))
                  .toInt(),
              7);
    EXPECT_EQ(Numeros(), QStringList{"7"});

    // With a new invoice the settlement keeps 21 under a new number; a cancelled copy keeps 7.
    Marca(&TCF_NotaEntrada::RadioButton2, {21});
    dialogs.Answer(ui::mrYes, pergunta);
    w.SpeedButton2->Click();
    // The cancelled copy has a key of its own, so it is found through settlement 8 rather than
    // through key 21.
    EXPECT_EQ(db.value(QStringLiteral("SELECT NE.NOTA_ENTRADA || NE.SITUACAO FROM TARVO_PEC.ACERTO_NOTA_CANCELADA C "
                                      "JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = "
                                      "C.SEQUENCIAL_NOTA_ENTRADA WHERE C.ID_ACERTO = 8"))
                  .toString(),
              QStringLiteral("7C"));
    const QString nova = db.value(QStringLiteral("SELECT NOTA_ENTRADA FROM TARVO_MAT.NOTA_ENTRADA WHERE "
                                                 "SEQUENCIAL_NOTA_ENTRADA = 21 AND SITUACAO = 'F'"))
                             .toString();
    // Without this check an empty result, meaning no invoice in force under key 21, would pass the
    // comparison with "7".
    EXPECT_FALSE(nova.isEmpty());
    EXPECT_NE(nova, QStringLiteral("7"));
    EXPECT_EQ(Numeros(), QStringList{nova});
    // Shows that both scripted answers were used, so the question really was asked each time.
    EXPECT_EQ(dialogs.Pending(), 0);
}

// Every print query of the window runs for a settlement's invoice of the demo database.
TEST(NotaEntradaImpressaoDemo, PrintDataOpenForADemoSettlementInvoice)
{
    TestDb db;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ScriptedDialogs dialogs;
    ui::CreateForm(F_NotaEntrada);
    TF_NotaEntrada& w = *F_NotaEntrada;
    // Sized before it is shown, for the screenshot at the end.
    w.resize(1100, 520);
    w.Show();
    w.RadioButton2->click();
    ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 403));

    // Values are looked up by parameter name, and in the demo data 403 serves as invoice,
    // settlement, order and lot alike. A name missing from this map yields an invalid QVariant, so
    // a new parameter needs an entry here.
    const QVariantMap chaves{
        {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 403}, {QStringLiteral("ID_ACERTO"), 403},
        {QStringLiteral("ID_ORDEM_COMPRA_GADO"), 403},    {QStringLiteral("ID_LOTE_ABATE"), 403},
        {QStringLiteral("CODIGO_EMPRESA"), 1},            {QStringLiteral("UF"), QStringLiteral("MS")},
        {QStringLiteral("SEQUENCIAL_GRUPO_ICMS"), 1},
    };
    const QList<db::Query*> consultas = {
        w.Q_Impressao_Nota, w.Q_ItemNota,   w.Q_ItemDescricaoNota, w.Q_Acerto,    w.Q_AcertoFormaPagamento,
        w.Q_ImprimeTitulo,  w.Q_Transportadora, w.Q_TranspOC,      w.Q_TranspAvulsa, w.Q_Fatura,
        w.Q_NotaFiscalProdutor, w.Q_NotaFiscalProdutorEspecie, w.Q_NFPAcerto, w.Q_NFPEspecieAcerto,
        w.Q_LoteAbate,      w.Q_LoteAbatePreco, w.Q_PautaGado,     w.Q_PautaGadoAcerto, w.Q_PautaGadoDevolucao,
        w.Q_Icm,            w.Q_Ipi,        w.Q_Tributacao,        w.Q_ImpostoRenda, w.Q_Titulo_Pagar,
        w.Q_TituloPagarGeral, w.Q_UpdateTitulo, w.Q_UFEmpresa,     w.Q_GrupoICMS, w.Q_Parametros, w.Q_SomaPesoNotas,
    };
    for (db::Query* q : consultas) {
        SCOPED_TRACE(q->objectName().toStdString());
        // Closed first, as the window may have opened it with other parameters.
        q->Close();
        for (int i = 0; i < q->ParamCount(); ++i)
            q->Params(i)->Value = chaves.value(q->Params(i)->Name());
        // A query that throws is reported under its object name and the loop still tries the rest.
        EXPECT_NO_THROW(q->Open());
    }
    EXPECT_EQ(w.Q_Impressao_Nota->RecordCount(), 1);
    EXPECT_EQ(w.Q_Impressao_Nota->FieldByName(QStringLiteral("ID_ACERTO"))->AsInteger(), 403);
    // The tax number has to arrive without punctuation, so a dot would mean it was already
    // formatted.
    EXPECT_FALSE(w.Q_Impressao_Nota->FieldByName(QStringLiteral("CPF_CNPJ_ENTIDADE"))->AsString().contains(u'.'));
    EXPECT_GT(w.Q_ItemNota->RecordCount(), 0);
    EXPECT_GT(w.Q_Tributacao->RecordCount(), 0);
    EXPECT_EQ(w.Q_Acerto->RecordCount(), 1);

    // The printout narrows these at their markers.
    EXPECT_TRUE(w.SQL_NFP_Acerto.contains(QStringLiteral("/*FILTRO*/")));
    EXPECT_TRUE(w.SQL_NFP_Acerto.contains(QStringLiteral("/*FILTROA*/")));
    for (const QString* sql : {&w.SQL_PautaGadoAcerto, &w.SQL_NFPEspecieAcerto})
        EXPECT_TRUE(sql->contains(QStringLiteral("/*FILTRO*/")));
    EXPECT_FALSE(w.SQL_AcertoFormaPagamento.isEmpty());

    w.DBGrid1->SelectAll();
    EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("NotaEntradaImpressao.png")));
    w.Free();
}

} // namespace
