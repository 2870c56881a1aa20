// The receipt window's first tab: the open-title search, the write-off types, the staging of a
// write-off and the hand-over to the window of each way of receipt.
#include "RecebimentoFixture.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "receivables/BaixaRecebimento.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>

using receivables::CalculaBaixa;
using receivables::ParametrosBaixa;
using receivables::TituloParaBaixa;

// Each row copies the base title, lets its own function change the copy, and compares the four
// amounts from CalculaBaixa. Gross and net are checked on every row as well, so no switch in
// ParametrosBaixa may change them.
TEST(CalculoBaixa, AdditionsForLateTitlesDiscountUpToItsDateRebateAlways)
{
    // 1,000.00 open, fine 20.00 and interest 3.30 at the base date, 5 % discount until 10/03.
    TituloParaBaixa base;
    base.valorAberto = 1000;
    // This is 1,000.00 + 20.00 + 3.30 - 10.00 = 1,013.30. CalculaBaixa must pass it through
    // unchanged, even in the row that sets the days late to 0.
    base.valorAtualizado = 1013.30;
    base.valorMulta = 20;
    base.valorMora = 3.30;
    base.diasAtraso = 3;
    base.desconto = 5;
    base.abatimento = 10;
    base.dataDesconto = QDate(2025, 3, 10);
    const QDate dia(2025, 3, 10);

    struct Caso
    {
        const char* nome;
        // The function takes the title, the switches and the receipt date by reference, so a row
        // can alter any of the three and states only what differs from the base.
        std::function<void(TituloParaBaixa&, ParametrosBaixa&, QDate&)> prepara;
        double a1, a2, d1, d2;
    };
    const Caso casos[] = {
        {"fine and interest into addition 1",
         [](TituloParaBaixa&, ParametrosBaixa& p, QDate&) { p.acrescimo1Multa = p.acrescimo1Mora = true; },
         23.30, 0, 0, 0},
        {"not late: no additions whatever the package says",
         [](TituloParaBaixa& t, ParametrosBaixa& p, QDate&) {
             // The fine of 20.00 and the interest of 3.30 stay in the title. The zeros can
             // therefore only come from the days late, which decide before the switches are looked
             // at.
             t.diasAtraso = 0;
             p.acrescimo1Multa = p.acrescimo1Mora = p.acrescimo2Mora = true;
         },
         0, 0, 0, 0},
        {"fine switched into both additions",
         [](TituloParaBaixa&, ParametrosBaixa& p, QDate&) {
             // The switches don't exclude each other. The fine counts in full on both sides,
             // giving 20.00 in addition 1 and 20.00 + 3.30 = 23.30 in addition 2.
             p.acrescimo1Multa = p.acrescimo2Multa = true;
             p.acrescimo2Mora = true;
         },
         20, 23.30, 0, 0},
        {"discount on its last day",
         [](TituloParaBaixa&, ParametrosBaixa& p, QDate&) { p.desconto1DescontoAte = true; }, 0, 0, 50, 0},
        {"discount the day after",
         [](TituloParaBaixa&, ParametrosBaixa& p, QDate& d) {
             // The limit is inclusive: 5 % of 1,000.00 gives 50.00 on 10/03, the row above, and
             // nothing on 11/03.
             p.desconto1DescontoAte = true;
             d = d.addDays(1);
         },
         0, 0, 0, 0},
        {"no discount date",
         [](TituloParaBaixa& t, ParametrosBaixa& p, QDate&) {
             // A null discount date means no discount at all, not a discount without a time limit,
             // although the title still carries its 5 %.
             t.dataDesconto = QDate();
             p.desconto1DescontoAte = p.desconto2DescontoAte = true;
         },
         0, 0, 0, 0},
        {"rebate into discount 2 always, the discount into both",
         [](TituloParaBaixa&, ParametrosBaixa& p, QDate& d) {
             // Thirty days past the limit the discount is gone from both sides, but the rebate of
             // 10.00 has no date of its own and still reaches discount 2.
             p.desconto2Abatimento = true;
             p.desconto1DescontoAte = p.desconto2DescontoAte = true;
             d = d.addDays(30);
         },
         0, 0, 0, 10},
        {"cents: 2.5 % of 1,000.00 plus a rebate of 0.005 rounds half up",
         [](TituloParaBaixa& t, ParametrosBaixa& p, QDate&) {
             // The sum is 25.00 + 0.005 = 25.005 and 25.01 is expected, so cutting off the third
             // decimal would fail here.
             t.desconto = 2.5;
             t.abatimento = 0.005;
             p.desconto1DescontoAte = p.desconto1Abatimento = true;
         },
         0, 0, 25.01, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Title, switches and date are made anew on each pass. Without that, one row's changes
        // would leak into the next and the result would depend on the order of the table.
        TituloParaBaixa t = base;
        ParametrosBaixa p;
        QDate d = dia;
        c.prepara(t, p, d);
        const auto v = CalculaBaixa(t, d, p);
        EXPECT_DOUBLE_EQ(v.valorBruto, 1000);
        EXPECT_DOUBLE_EQ(v.valorLiquido, 1013.30); // the package's value, not derived here
        EXPECT_DOUBLE_EQ(v.acrescimo1, c.a1);
        EXPECT_DOUBLE_EQ(v.acrescimo2, c.a2);
        EXPECT_DOUBLE_EQ(v.desconto1, c.d1);
        EXPECT_DOUBLE_EQ(v.desconto2, c.d2);
    }
}

TEST_F(Recebimento, OpensOnTheSessionsCompanyTodayAndTheKeyCriterion)
{
    EXPECT_EQ(w().Caption(), QStringLiteral("Liquidação de Títulos"));
    EXPECT_EQ(w().DBLookupComboBox1->KeyValue().toInt(), 1);
    // Key 0 is the "all companies" entry, so the search starts unrestricted by company while the
    // local company is already the session's.
    EXPECT_EQ(w().DBLookupComboBox3->KeyValue().toInt(), 0);
    EXPECT_TRUE(w().DBLookupComboBox3->Items().contains(QStringLiteral("(0) <Todas> ")));
    EXPECT_EQ(w().DataBase->Date(), hoje);
    EXPECT_EQ(w().ComboBox1->ItemIndex(), 0);
    // The key criterion reads the numeric field Edit1; the text field Edit4 serves the title
    // number and the bank number, and the search button the client and period criteria.
    EXPECT_TRUE(w().Edit1->Visible());
    EXPECT_FALSE(w().Edit4->Visible());
    EXPECT_FALSE(w().b_executa->Visible());
    // The write-off button waits for an accepted write-off type and the details button for a
    // listed title, so both start disabled.
    EXPECT_FALSE(w().b_baixar->Enabled());
    EXPECT_FALSE(w().b_detalhes->Enabled());
    EXPECT_EQ(w().permite_cancelar, 0);
}

TEST_F(Recebimento, StagesTheCurrentTitleWithItsChargesAndTheLocalCompanysAccounts)
{
    // Due three days ago: fine 2 % and 1.10 a day of 1,000.00; a rebate of 10.00.
    Titulo(1, 1000, diaRel(-3),
           {{QStringLiteral("MULTA"), 2},
            {QStringLiteral("MORA_DIARIA"), 1.1},
            {QStringLiteral("ABATIMENTO"), 10}});
    Lista({1});
    QStringList chamadas;
    // Vias records in chamadas which window the write-off is handed to. With 0 the receipt line is
    // left without saving; the next test passes 1 for a saved one.
    Vias(chamadas, 0);
    Tipo(4); // "D"
    // The charges are a fine of 2 % of 1,000.00 = 20.00 and three days at 1.10 = 3.30, together
    // 23.30. Less the rebate of 10.00 the net value is 1,013.30. In the staged row below, a dash
    // marks an empty column, as for the accounts of the unused additions and discounts.
    w().b_baixarClick();
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("linha 1")});
    // Addition 1 at the head office's account 3101; discount 2 is the rebate, but the account
    // 4102 belongs to a company that is neither the local one nor its head office.
    EXPECT_EQ(
        Trabalho("SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE, "
                 "CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, CONTA_ACRESCIMO1, "
                 "ACRESCIMO2, CONTA_ACRESCIMO2, DESCONTO1, CONTA_DESCONTO1, DESCONTO2, CONTA_DESCONTO2"),
        QStringLiteral("1 1 1 4 1000 1013.3 23.3 72 0 - 0 - 10 -"));
    // The staged date must be midnight of its day; any time of day would leave a negative fraction
    // here.
    EXPECT_EQ(db.value(QStringLiteral("SELECT TRUNC(DATA) - DATA FROM WORK_RECEBIMENTO")).toDouble(), 0);
    // Left through its exit: nothing recorded, the title still listed.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_FATURA")).toInt(), 0);
    EXPECT_EQ(Listados(), QList<int>{1});
}

TEST_F(Recebimento, ASavedReceiptLineRecordsTheDirectReceiptAndTheTitleLeavesTheList)
{
    Titulo(1, 500, diaRel(10));
    Titulo(2, 300, diaRel(10));
    Lista({1, 2});
    QStringList chamadas;
    Vias(chamadas, 1);
    Tipo(6); // "N"
    // Atual goes by title key. Title 2 is made current so that a write-off that simply took the
    // first row would show up as title 1.
    Atual(2);
    w().b_baixarClick();
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("linha 1")});
    const db::Result r = db.exec(QStringLiteral(
        "SELECT SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, CONTA_ACRESCIMO1 "
        "FROM TARVO_FIN.RECEBIMENTO_FATURA"));
    // This has to be an assertion that ends the test, because the reads below need a first row.
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.at(0, 0).toInt(), 2);
    EXPECT_EQ(r.at(0, 1).toInt(), 6);
    EXPECT_EQ(r.at(0, 2).toDouble(), 300);
    EXPECT_EQ(r.at(0, 4).toDouble(), 0); // an empty account is written as 0
    // The list is refreshed after the saved receipt: title 2 is settled and drops out, title 1
    // stays.
    EXPECT_EQ(Listados(), QList<int>{1});
}

TEST_F(Recebimento, SingleTitleTypesTakeTheCurrentRowWhateverIsSelected)
{
    for (int k : {1, 2, 3})
        Titulo(k, 100 * k, diaRel(5));
    Lista({1, 2, 3});
    QStringList chamadas;
    Vias(chamadas, 0);
    Tipo(1); // "B": several rows may be selected
    // Seleciona counts grid rows from 0, unlike Atual, so rows 0 and 2 are titles 1 and 3. Neither
    // may turn up in the work table later.
    Seleciona(0);
    Seleciona(2);
    Tipo(5); // "F" turns multi-select off, and the selection with it
    EXPECT_FALSE(w().DBGrid3->MultiSelect());
    EXPECT_TRUE(w().DBGrid3->SelectedRows().isEmpty());
    // Title 2 is the one row that was never selected, so staging exactly "2" shows that nothing of
    // the earlier selection survived the change of type.
    Atual(2);
    w().b_baixarClick();
    EXPECT_EQ(Trabalho(), QStringLiteral("2"));
}

TEST_F(Recebimento, BankWriteOffStagesTheSelectedTitlesInListOrderOrElseTheCurrentOne)
{
    Titulo(1, 100, diaRel(5));
    Titulo(2, 200.5, diaRel(5));
    Titulo(3, 1300, diaRel(5));
    Lista({3, 1, 2});
    // The keys were added as 3, 1, 2 but are listed as 1, 2, 3, so the row positions used below
    // follow the list and not the order of entry.
    ASSERT_EQ(Listados(), (QList<int>{1, 2, 3}));
    QStringList chamadas;
    Vias(chamadas);
    Tipo(1); // "B"

    // Nothing selected: the current title, which under the key criterion is marked selected
    // only after the species check.
    Atual(2);
    w().b_baixarClick();
    EXPECT_EQ(Trabalho(), QStringLiteral("2"));
    // The recorded call holds the number of titles, the total, the title's number and the date.
    // takeFirst also removes it, so the next write-off's call is again the first entry.
    EXPECT_EQ(chamadas.takeFirst(), QStringLiteral("banco 1 200,50 T2 %1").arg(hoje.toString(Qt::ISODate)));

    // Selected rows: exactly those, in list order; under the key criterion the current row
    // joins them. The total is their net values.
    Seleciona(2);
    // Rows 2 and 0 are titles 3 and 1, chosen in reverse on purpose. With the current title 2 the
    // total is 100.00 + 200.50 + 1,300.00 = 1,600.50, and DIVERSOS replaces the single title's
    // number.
    Seleciona(0);
    Atual(2);
    w().b_baixarClick();
    EXPECT_EQ(Trabalho(), QStringLiteral("1 | 2 | 3"));
    EXPECT_EQ(Listados(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(chamadas.takeFirst(),
              QStringLiteral("banco 3 1.600,50 DIVERSOS %1").arg(hoje.toString(Qt::ISODate)));
    // The selection is dropped after the write-off, so a further click can't take the same rows
    // along again.
    EXPECT_TRUE(w().DBGrid3->SelectedRows().isEmpty());
}

TEST_F(Recebimento, SelectedTitlesUnderThePeriodCriterionAreStagedWithoutTheCurrentOne)
{
    for (int k : {1, 2, 3})
        Titulo(k, 100 * k, diaRel(k));
    // The criterion is what differs from the bank test: under the period search an existing
    // selection is staged as it is, whereas under the key criterion the current row would join it.
    Criterio(3);
    w().DateEdit1->SetDate(hoje);
    w().DateEdit2->SetDate(hoje.addDays(10));
    w().b_executaClick();
    ASSERT_EQ(Listados(), (QList<int>{1, 2, 3}));
    QStringList chamadas;
    Vias(chamadas);
    Tipo(2); // "C"
    Seleciona(2);
    Seleciona(0);
    // Title 2 lies between the selected titles 1 and 3, so it would be visible in the work table
    // if the current row were still added.
    Atual(2);
    w().b_baixarClick();
    EXPECT_EQ(Trabalho(), QStringLiteral("1 | 3"));
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("cheque 1 2")});
}

TEST_F(Recebimento, TheSpeciesCheckNamesTheSelectedTitlesAndStagesNothing)
{
    for (int k : {1, 2, 3})
        Titulo(k, 100, diaRel(5), {{QStringLiteral("ID_ESPECIE_COBRANCA"), k == 2 ? 8 : 9}});
    // A row in this table forbids the pair of write-off type and species, whatever its name
    // suggests: species 9 is entered for type 1, and the titles refused are 1 and 3, which have
    // it, not title 2 with species 8.
    Insere(QStringLiteral("TARVO_FIN.TIPO_BAIXA_ESPECIE_COBRANCA"),
           {{QStringLiteral("CODIGO_TIPO_BAIXA"), 1}, {QStringLiteral("ID_ESPECIE_COBRANCA"), 9}});
    Lista({1, 2, 3});
    QStringList chamadas;
    Vias(chamadas);
    Tipo(1);
    // This leftover row shows the order of steps. The table is empty after the refusal, so it is
    // cleared before the species check, and staging comes after the check.
    db.exec(QStringLiteral("INSERT INTO WORK_RECEBIMENTO (SEQUENCIAL_TITULO_RECEBER) VALUES (99)"));
    Seleciona(0);
    Seleciona(1);
    Seleciona(2);
    EXPECT_THROW(w().b_baixarClick(), platform::Abort);
    EXPECT_EQ(dialogs.Texts().last(),
              QStringLiteral("O tipo de baixa selecionado não é permitido para a espécie "
                             "de cobrança do(s) título(s): T1, T3!"));
    EXPECT_EQ(Trabalho(), QString());
    EXPECT_TRUE(chamadas.isEmpty());

    // A forbidden current row that nobody selected takes no part in the check.
    w().DBGrid3->ClearSelection();
    Atual(3);
    Tipo(1);
    w().b_baixarClick();
    EXPECT_EQ(Trabalho(), QStringLiteral("3"));
}

TEST_F(Recebimento, ConversionRefusesTitlesOfTwoClients)
{
    Titulo(1, 100, diaRel(5), {{QStringLiteral("CODIGO_CLIENTE"), 10}});
    Titulo(2, 100, diaRel(5), {{QStringLiteral("CODIGO_CLIENTE"), 10}});
    Titulo(3, 100, diaRel(5), {{QStringLiteral("CODIGO_CLIENTE"), 11}});
    Lista({1, 2, 3});
    QStringList chamadas;
    Vias(chamadas);
    Tipo(3); // "V"
    // Rows 0 and 2 belong to clients 10 and 11. The client check runs on titles that are already
    // staged, unlike the species check, which is why it leaves rows behind.
    Seleciona(0);
    Seleciona(2);
    EXPECT_THROW(w().b_baixarClick(), platform::Abort);
    EXPECT_EQ(dialogs.Texts().last(), QStringLiteral("ATENÇÃO: Os titulos devem ser do mesmo cliente !"));
    EXPECT_EQ(Trabalho(), QStringLiteral("1 | 3")); // the staged rows stay
    EXPECT_TRUE(chamadas.isEmpty());

    // Under the key criterion the current row joins the selection: here another of client 10.
    w().DBGrid3->ClearSelection();
    Seleciona(0);
    Atual(2);
    // The rows left by the refusal must not count in this attempt. Titles 1 and 2 share client 10,
    // so the conversion goes ahead with two titles and without the earlier title 3.
    w().b_baixarClick();
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("conversao 2")});
}

TEST_F(Recebimento, TwoSessionsWritingOffSideBySideKeepTheirOwnStagedRows)
{
    Titulo(1, 100, diaRel(5));
    // A second session on the same database file, with a staged row of its own that the first
    // session's clearing and staging must not touch.
    auto outra = database::OpenEmbedded(db.path(), false);
    db::Binds b;
    b.set(QStringLiteral("T"), 77);
    outra->Execute(
        QStringLiteral("INSERT INTO WORK_RECEBIMENTO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE, "
                       "SEQUENCIAL_TITULO_RECEBER) VALUES (1, 1, :T)"),
        b);
    Lista({1});
    QStringList chamadas;
    Vias(chamadas);
    Tipo(1);
    w().b_baixarClick();
    EXPECT_EQ(Trabalho(), QStringLiteral("1"));
    // The check reads through the second session itself, because each session sees only its own
    // staged rows; from the first one the 77 would not appear.
    EXPECT_EQ(outra
                  ->Execute(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_TITULO_RECEBER, ',') WITHIN GROUP "
                                           "(ORDER BY SEQUENCIAL_TITULO_RECEBER) FROM WORK_RECEBIMENTO"))
                  .at(0, 0)
                  .toString(),
              QStringLiteral("77"));
}

TEST_F(Recebimento, TypesAndRefusalsBeforeStaging)
{
    Titulo(1, 100, diaRel(5));
    // Two types that are refused for different reasons: 7 has a letter the window doesn't handle
    // and gets a message, while 8 has the valid letter B but isn't meant for receivables.
    Insere(QStringLiteral("TARVO_FIN.TIPO_BAIXA"), {{QStringLiteral("CODIGO_TIPO_BAIXA"), 7},
                                                    {QStringLiteral("DESCRICAO"), QStringLiteral("Outra")},
                                                    {QStringLiteral("TIPO"), QStringLiteral("X")},
                                                    {QStringLiteral("RECEBER"), 1}});
    Insere(QStringLiteral("TARVO_FIN.TIPO_BAIXA"), {{QStringLiteral("CODIGO_TIPO_BAIXA"), 8},
                                                    {QStringLiteral("DESCRICAO"), QStringLiteral("Só pagar")},
                                                    {QStringLiteral("TIPO"), QStringLiteral("B")},
                                                    {QStringLiteral("RECEBER"), 0}});
    Tipo(1);
    EXPECT_TRUE(w().b_baixar->Enabled());
    EXPECT_EQ(w().Label4->Caption(), QStringLiteral("Tipo B"));
    EXPECT_THROW(Tipo(7), platform::Abort);
    EXPECT_EQ(
        dialogs.Texts().last(),
        QStringLiteral("Tipo de baixa inválida !\nSó serão permitidas os tipos de baixa 'Cheque Pré-Datado', "
                       "'Banco', 'Cancelamento', 'Desconto Folha', 'Conversão' e 'A Vista'."));
    EXPECT_FALSE(w().b_baixar->Enabled());
    // An accepted type switches the button on again. Otherwise it would still be off from the
    // refusal of type 7 and the check after type 8 would prove nothing.
    Tipo(1);
    const int antes = int(dialogs.Texts().size());
    EXPECT_THROW(Tipo(8), platform::Abort); // not for receivables: silent
    EXPECT_EQ(int(dialogs.Texts().size()), antes);
    EXPECT_FALSE(w().b_baixar->Enabled());

    // The value is set without running the field's exit handler, so this refusal comes from the
    // click itself, which checks the type again and doesn't rely on the button's state.
    w().Edit3->SetValue(0);
    EXPECT_THROW(w().b_baixarClick(), platform::Abort);
    EXPECT_EQ(dialogs.Texts().last(), QStringLiteral("Tipo de baixa inválida !"));

    // No title listed: refused before the work table is touched.
    db.exec(QStringLiteral("INSERT INTO WORK_RECEBIMENTO (SEQUENCIAL_TITULO_RECEBER) VALUES (99)"));
    Tipo(1);
    EXPECT_THROW(w().b_baixarClick(), platform::Abort);
    EXPECT_EQ(dialogs.Texts().last(), QStringLiteral("Nenhum título listado para baixar !"));
    // The leftover 99 is still there, so the check for listed titles comes before the work table
    // is cleared. In the species test the same kind of row is gone after the refusal.
    EXPECT_EQ(Trabalho(), QStringLiteral("99"));

    // No financial parameters for the local company.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.PARAMETROS"));
    Lista({1});
    Tipo(1);
    EXPECT_THROW(w().b_baixarClick(), platform::Abort);
    EXPECT_EQ(dialogs.Texts().last(),
              QStringLiteral("Atenção! É preciso configurar a tabela de parâmetros financeiros!"));
}

TEST_F(Recebimento, AddingTitlesByKeyNumberOrBankNumber)
{
    Titulo(1, 100, diaRel(5), {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF-7")}});
    Titulo(2, 100, diaRel(5), {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF-7")}});
    // Title 3 was written off yesterday. It is refused by key and by number, but the search by
    // bank number accepts it.
    Titulo(3, 100, diaRel(5),
           {{QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral("000123")},
            {QStringLiteral("DATA_BAIXA"), diaRel(-1)}});
    Titulo(4, 100, diaRel(5), {{QStringLiteral("CODIGO_EMPRESA_LOCAL"), 2}});

    // The same key twice lists it once; another local company's title is not found.
    Lista({1, 1});
    EXPECT_EQ(Listados(), QList<int>{1});
    struct Caso
    {
        int criterio;
        QString texto;
        QString mensagem;
    };
    // The texts are compared to the letter, including the blank before the exclamation mark that
    // only the key search has. The bank number's message doesn't mention settled titles, since
    // that search doesn't ask for an open one.
    const Caso recusas[] = {
        {0, QStringLiteral("3"),
         QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !")},
        {0, QStringLiteral("4"),
         QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !")},
        {1, QStringLiteral("T3"),
         QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!")},
        {4, QStringLiteral("999"), QStringLiteral("Título receber inexistente nesta empresa!")},
    };
    for (const Caso& c : recusas) {
        SCOPED_TRACE(c.texto.toStdString());
        Criterio(c.criterio);
        // The key goes into the numeric field, while title number and bank number go into the text
        // field, so the row's criterion decides which control is filled.
        if (c.criterio == 0)
            w().Edit1->SetValue(c.texto.toDouble());
        else
            w().Edit4->SetText(c.texto);
        EXPECT_THROW(w().InsereTitulo(), platform::Abort);
        EXPECT_EQ(dialogs.Texts().last(), c.mensagem);
    }

    // A number two titles share adds the first.
    Criterio(1);
    // The blanks around the number must be trimmed or nothing would be found. Titles 1 and 2 both
    // carry NF-7, yet only title 1 is listed, and the field is emptied for the next entry.
    w().Edit4->SetText(QStringLiteral(" NF-7 "));
    w().InsereTitulo();
    EXPECT_EQ(Listados(), QList<int>{1});
    EXPECT_TRUE(w().Edit4->Text().isEmpty());
    EXPECT_TRUE(w().b_detalhes->Enabled());

    // The bank number finds a written-off title (the open list then has nothing of it).
    Criterio(4);
    w().Edit4->SetText(QStringLiteral("000123"));
    w().InsereTitulo();
    // No refusal is raised here, yet the list is empty and title 1 from the previous criterion is
    // gone too. With no row to show, the details button goes off again.
    EXPECT_TRUE(Listados().isEmpty());
    EXPECT_FALSE(w().b_detalhes->Enabled());
}

TEST_F(Recebimento, ClientSearchByMonthAndThePeriodCheck)
{
    // Every due date is the 15th of its month at midnight, so the cases differ only in year and
    // month.
    const auto vence = [](int ano, int mes) { return QVariant(QDateTime(QDate(ano, mes, 15), QTime(0, 0))); };
    Titulo(1, 100, vence(2024, 3), {{QStringLiteral("CODIGO_CLIENTE"), 10}});
    Titulo(2, 100, vence(2025, 3), {{QStringLiteral("CODIGO_CLIENTE"), 10}});
    Titulo(3, 100, vence(2025, 4), {{QStringLiteral("CODIGO_CLIENTE"), 10}});
    Titulo(4, 100, vence(2025, 3), {{QStringLiteral("CODIGO_CLIENTE"), 11}});
    Insere(QStringLiteral("TARVO_FIN.CLIENTE"),
           {{QStringLiteral("CODIGO_CLIENTE"), 10},
            {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Frigorífico Sul")}});
    Criterio(2);
    EXPECT_TRUE(w().b_executa->Visible());
    EXPECT_FALSE(w().Edit1->Visible());
    w().b_executaClick(); // client 0: nothing searched
    EXPECT_FALSE(w().Q_Titulo_Aberto->Active());
    w().Edit2->SetValue(10);
    w().Edit2Exit();
    EXPECT_EQ(w().Label2->Caption(), QStringLiteral("Frigorífico Sul"));
    // Month 0 means no limit by month. Month 3 means March of any year, so it finds title 1 of
    // 2024 and title 2 of 2025 but not title 3 of April. Title 4 is due in March as well but
    // belongs to client 11.
    for (const auto& [mes, esperado] : {std::pair{0, QList<int>{1, 2, 3}}, std::pair{3, QList<int>{1, 2}}}) {
        SCOPED_TRACE(mes);
        w().Edit_Mes->SetValue(mes);
        w().b_executaClick();
        QList<int> l = Listados();
        // The comparison is on which titles are found, so the list is sorted first and its own
        // order doesn't matter.
        std::sort(l.begin(), l.end());
        EXPECT_EQ(l, esperado);
    }

    Criterio(3);
    w().DateEdit1->SetDate(QDate(2025, 4, 1));
    // The end lies before the start. The search reports this without throwing, empties the start
    // date and leaves the query closed, although the client searches above had opened it.
    w().DateEdit2->SetDate(QDate(2025, 3, 1));
    w().b_executaClick();
    EXPECT_EQ(dialogs.Texts().last(), QStringLiteral("Data Inicial não pode ser maior que Data Final !"));
    EXPECT_TRUE(w().DateEdit1->IsEmpty());
    EXPECT_FALSE(w().Q_Titulo_Aberto->Active());
}

TEST_F(Recebimento, ANewBaseDateRecomputesTheListedTitles)
{
    // 1,000.00 due today, fine 2 % and 1.10 a day.
    Titulo(1, 1000, diaRel(0), {{QStringLiteral("MULTA"), 2}, {QStringLiteral("MORA_DIARIA"), 1.1}});
    Lista({1});
    // A function rather than a stored value, because the field has to be read afresh from the
    // current row after each change of date.
    const auto atualizado = [&] {
        return w().Q_Titulo_Aberto->FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat();
    };
    EXPECT_DOUBLE_EQ(atualizado(), 1000);
    // The enter and exit handlers are called by hand around the change, as moving the focus would
    // do. Three days later the title costs 1,000.00 + 20.00 + 3 x 1.10 = 1,023.30.
    w().DataBaseEnter();
    w().DataBase->SetDate(hoje.addDays(3));
    w().DataBaseExit();
    EXPECT_DOUBLE_EQ(atualizado(), 1023.30);
    EXPECT_DOUBLE_EQ(w().Q_Titulo_Aberto->FieldByName(QStringLiteral("VALOR_MULTA"))->AsFloat(), 20);
    // Left unchanged: no refresh (a changed title would show only after one).
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET VALOR = 2000"));
    // A refresh would show 2,000.00 + 40.00 + 3.30 = 2,043.30, so the old value shows that
    // entering and leaving with the same date doesn't run the query again.
    w().DataBaseEnter();
    w().DataBaseExit();
    EXPECT_DOUBLE_EQ(atualizado(), 1023.30);
}

TEST_F(Recebimento, TheLocalListIsCopiedIntoTheCompanyList)
{
    w().DBLookupComboBox1->SetKeyValue(2);
    // The company list opens on 0, so the 2 can only have been copied by this handler.
    w().DBLookupComboBox1Exit();
    EXPECT_EQ(w().DBLookupComboBox3->KeyValue().toInt(), 2);
}

TEST_F(Recebimento, ChequesOfAWriteOffTakeTheLocalCompanyAndRefuseAnUnknownAccount)
{
    // Representative 7 belongs to the title and has to turn up on the cheque, which is never given
    // one directly.
    Titulo(1, 100, diaRel(5), {{QStringLiteral("CODIGO_REPRESENTANTE"), 7}});
    Insere(QStringLiteral("TARVO_FIN.CONTA_CORRENTE"),
           {{QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 5},
            {QStringLiteral("CODIGO_EMPRESA"), 1},
            {QStringLiteral("NUMERO_CONTA"), QStringLiteral("12345")}});
    Insere(QStringLiteral("TARVO_FIN.ESPECIE_TITULO"),
           {{QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), 40},
            {QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("CHQ")},
            {QStringLiteral("DESCRICAO"), QStringLiteral("Cheque")}});
    Insere(QStringLiteral("TARVO_FIN.AGENCIA"), {{QStringLiteral("SEQUENCIAL_AGENCIA"), 9},
                                                 {QStringLiteral("CODIGO_BANCO"), 1},
                                                 {QStringLiteral("CODIGO_AGENCIA"), QStringLiteral("0001")}});
    db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET SEQUENCIAL_ESPECIE_CHEQUE = 40"));
    // A cheque entered before the write-off, the same day, is not one of its cheques.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, VALOR, DATA) "
                           "VALUES (TARVO_FIN.SQ_CHEQUE_PRE.NEXTVAL, 10, TRUNC(SYSDATE))"));
    Lista({1});
    // The account number is typed in the cheque window, which isn't opened here. This field takes
    // its place through ContaCheque, and the receipt window is its parent and so deletes it.
    auto* conta = new ui::Edit(&w(), QStringLiteral("Edit3_Cheque"));
    w().vias.ContaCheque = [conta] { return conta; };
    bool chamado = false;
    // The function runs inside b_baixarClick in place of the cheque window, so its checks see the
    // cheque query just as the write-off has prepared it.
    w().vias.Cheque = [&](TF_Recebimento_Titulo& r) {
        chamado = true;
        db::Query& c = *r.Q_Cheque_Pre;
        EXPECT_EQ(c.RecordCount(), 0);
        conta->SetText(QStringLiteral("999"));
        EXPECT_THROW(c.Append(), platform::Abort);
        EXPECT_EQ(dialogs.Texts().last(), QStringLiteral("Número de Conta Corrente Inválido !"));
        // The refused append must leave no half-filled row behind, or it would be written together
        // with the valid cheque below.
        EXPECT_FALSE(c.UpdatesPending());
        conta->SetText(QStringLiteral("12345"));
        c.Append();
        EXPECT_EQ(r.v_total_cheques_inserido, 0);
        // Only bank, agency and value are entered here. Bank 1 with agency 0001 must lead to the
        // agency's key 9, and the remaining columns are filled by the window's own handlers.
        c.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value = QStringLiteral("1");
        c.FieldByName(QStringLiteral("CODIGO_AGENCIA"))->Value = QStringLiteral("0001");
        c.FieldByName(QStringLiteral("VALOR"))->Value = 100;
        c.Post();
        // Post leaves the row among the cached updates. ApplyUpdates writes it to the database,
        // and CommitUpdates comes last because it gives up the cached changes.
        c.ApplyUpdates();
        c.CommitUpdates();
    };
    Tipo(2);
    w().b_baixarClick();
    // Without this check the test would pass even if the write-off never reached the cheque
    // window, since the expectations inside the function would simply not run.
    ASSERT_TRUE(chamado);
    const db::Result r = db.exec(QStringLiteral(
        "SELECT TIPO_PESSOA, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_COBRANCA, TRUNC(SYSDATE) - DATA, "
        "CODIGO_REPRESENTANTE, SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, SEQUENCIAL_ESPECIE_TITULO "
        "FROM TARVO_FIN.CHEQUE_PRE WHERE VALOR = 100"));
    ASSERT_EQ(r.rowCount(), 1);
    QStringList valores;
    for (int j = 0; j < r.columnCount(); ++j)
        valores << r.at(0, j).toString();
    // In column order: person type F, company and local company 1, collection number 0, dated
    // today, representative 7 from the title, account 5 for number 12345, agency 9, and species 40
    // from the parameters.
    EXPECT_EQ(valores.join(u' '), QStringLiteral("F 1 1 0 0 7 5 9 40"));
}

TEST_F(Recebimento, ReturnModeListsTheReturnsTitlesAndStagesZerosInTheCallersTransaction)
{
    // The fixture's window is already set up for normal use, so it is freed and a new one is
    // prepared the way the wizard does it.
    w().Free();
    Titulo(1, 100, diaRel(-5), {{QStringLiteral("CODIGO_CLIENTE"), 10}, {QStringLiteral("MULTA"), 10}});
    Titulo(2, 100, diaRel(-5), {{QStringLiteral("CODIGO_CLIENTE"), 11}});
    Titulo(3, 100, diaRel(-5),
           {{QStringLiteral("CODIGO_CLIENTE"), 10}, {QStringLiteral("CODIGO_EMPRESA_LOCAL"), 2}});
    // The goods-return wizard's preparation.
    ui::CreateForm(F_Recebimento_Titulo);
    TF_Recebimento_Titulo& r = w();
    // The mode, the query and the criteria must all be in place before Show. There is no click on
    // the search button: showing the window in this mode runs the search by itself.
    r.devolucao = true;
    r.devolucao_integral = true;
    r.sql_titulos_devolucao = QStringLiteral(R"(SELECT V.*,
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MULTA,
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MORA,
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO
  FROM TARVO_FIN.V_TITULO_RECEBER_ABERTO V
 WHERE V.SEQUENCIAL_TITULO_RECEBER IN (1, 2, 3)
)");
    // The local list borrows the company list's query, so that it too offers key 0 and the search
    // isn't tied to one local company.
    r.Q_Local->SQL = r.Q_Empresa->SQL.Text();
    r.Q_Local->Open();
    r.Q_Empresa->Open();
    r.DBLookupComboBox1->SetKeyValue(0);
    r.DBLookupComboBox3->SetKeyValue(0);
    r.DataBase->SetDate(hoje);
    r.ComboBox1->SetItemIndex(2);
    r.ComboBox1Change();
    r.Edit2->SetValue(10);
    r.Show();
    QList<int> l = Listados();
    std::sort(l.begin(), l.end());
    // The query names all three titles. Title 2 falls out because the search still filters by
    // client 10, while title 3 of local company 2 stays because both company lists are on 0.
    EXPECT_EQ(l, (QList<int>{1, 3}));

    QStringList chamadas;
    Vias(chamadas, 1);
    // The transaction belongs to the caller. The click must work inside it and neither commit nor
    // roll back, which is checked right after the click.
    db.session().StartTransaction();
    Tipo(4);
    Atual(1);
    r.b_baixarClick();
    EXPECT_TRUE(db.session().InTransaction());
    // The title is open, five days late and has a fine of 10 %, yet gross, net and addition are
    // all staged as 0 for this full return.
    EXPECT_EQ(Trabalho("SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, CONTA_ACRESCIMO1"),
              QStringLiteral("1 0 0 0 -"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_FATURA")).toInt(), 1);
    // The receipt was visible within the session before this line and is gone after it, so the
    // window hadn't committed it.
    db.session().Rollback();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_FATURA")).toInt(), 0);
}

// --- the demo database ---------------------------------------------------------------------------

namespace {

// This fixture doesn't create the window. Each test loads the demo data and sets the company
// first, because the window takes the session's company when it opens, and frees the window before
// the database goes away.
class RecebimentoDemo : public ::testing::Test
{
protected:
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(RecebimentoDemo, ShowsTheOverdueTitlesOfTheDemoAtABaseDate)
{
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Recebimento_Titulo);
    TF_Recebimento_Titulo& w = *F_Recebimento_Titulo;
    w.resize(1100, 560);
    w.Show();
    // Today is taken from the database server, so the dates typed below agree with those the
    // queries work with.
    const QDate hoje = RetornaDataHoraServidor().date();
    w.DataBaseEnter();
    // The period below ends today, so with this base date the listed titles are between 5 and 95
    // days late and charges can show.
    w.DataBase->SetDate(hoje.addDays(5));
    w.DataBaseExit();
    w.ComboBox1->SetItemIndex(3);
    w.ComboBox1Change();
    w.DateEdit1->SetDate(hoje.addDays(-90));
    w.DateEdit2->SetDate(hoje);
    w.b_executaClick();
    db::Query& q = *w.Q_Titulo_Aberto;
    ASSERT_GE(q.RecordCount(), 3);
    // The overdue bank-collection titles cost their fine and interest on top at the base date.
    int comEncargos = 0;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat() >
            q.FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat())
            ++comEncargos;
    EXPECT_GE(comEncargos, 1);
    // The loop has left the query at its end. Going back to the first row gives the picture a
    // current title that matches the selected row.
    q.First();
    w.Edit3->SetValue(31);
    w.Edit3Exit();
    EXPECT_EQ(w.Label4->Caption(), QStringLiteral("Recebimento Bancário"));
    w.DBGrid3->selectionModel()->select(w.DBGrid3->model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(ui::SaveScreenshot(
        w,
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("RecebimentoTituloDemo.png"))));
    w.Free();
}

TEST_F(RecebimentoDemo, DetailsShowTheTitleInTheReceivableListWithItsControlsOff)
{
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Recebimento_Titulo);
    TF_Recebimento_Titulo& w = *F_Recebimento_Titulo;
    w.Show();
    // Two titles are listed so that the details have to follow the current row, which is set
    // explicitly below, and not just the only one there is.
    for (int chave : {3003, 3006}) {
        w.Edit1->SetValue(chave);
        w.InsereTitulo();
    }
    ASSERT_TRUE(w.Q_Titulo_Aberto->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 3006));
    bool mostrado = false;
    // The handler must be registered before the click, because the details open as a modal window.
    // It also has to close that window through its exit button, or the click wouldn't return.
    modal.On<TF_Titulo_Receber_Novo>([&](TF_Titulo_Receber_Novo& lista) {
        mostrado = true;
        EXPECT_EQ(lista.Q_Titulo_Receber->RecordCount(), 1);
        EXPECT_EQ(lista.Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->AsInteger(), 3006);
        // New entries are switched off when the list only shows details, but the exit must stay
        // enabled.
        EXPECT_FALSE(lista.B_Novo->Enabled());
        EXPECT_TRUE(lista.B_Sair->Enabled());
        lista.B_Sair->Click();
    });
    w.b_detalhesClick();
    // This guards the expectations inside the handler, which would be skipped without notice if
    // the list never opened.
    EXPECT_TRUE(mostrado);
    w.Free();
}
