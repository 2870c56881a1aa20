// Instalments of a payable title: their numbers, due dates, values and cost rows, and a run that
// writes every instalment or none.
#include "TituloPagarFixture.h"

#include "database/ReferenceDatabase.h"
#include "payables/TF_GerarParcelasContasPagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace {

QString Datas(const QList<QDate>& datas)
{
    QStringList s;
    for (const QDate& d : datas)
        s << d.toString(QStringLiteral("dd/MM/yyyy"));
    return s.join(QLatin1Char(' '));
}

QString Valores(const QList<double>& valores)
{
    QStringList s;
    for (double v : valores)
        s << QString::number(v, 'f', 2);
    return s.join(QLatin1Char(' '));
}

} // namespace

TEST(ParcelasTituloPagar, NumbersContinueTheInstalmentTheTitleCarries)
{
    struct Caso
    {
        const char* numero;
        int quantidade;
        const char* esperado;
    };
    const Caso casos[] = {
        {"100-1/3", 2, "100-2/3 100-3/3"}, {"NF55", 2, "-1 -2"},  {"12345", 2, "-12346 -12347"},
        {"200-5", 2, "200-6 200-7"},       {"200/5", 1, "200-6"}, {"300-", 1, "300-2"},
        {"A-x-B", 2, "A-1/B A-2/B"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(payables::NumerosParcelas(QString::fromUtf8(c.numero), c.quantidade).join(QLatin1Char(' ')),
                  QString::fromUtf8(c.esperado));
    }
}

TEST(ParcelasTituloPagar, DueDatesFollowTheChosenRule)
{
    struct Caso
    {
        payables::RegraVencimento regra;
        QDate inicio;
        int dias;
        const char* esperado;
    };
    const Caso casos[] = {
        {payables::ProjecaoDias, QDate(2027, 1, 10), 30, "09/02/2027 11/03/2027"},
        {payables::DiaFixo, QDate(2027, 1, 31), 0, "28/02/2027 31/03/2027"},
        {payables::DiaFixo, QDate(2028, 1, 31), 0, "29/02/2028 31/03/2028"},
        // The last day of a month stays the last day.
        {payables::DiaFixo, QDate(2027, 2, 28), 0, "31/03/2027 30/04/2027"},
        {payables::DiaFixo, QDate(2027, 11, 15), 0, "15/12/2027 15/01/2028"},
        {payables::DataFixa, QDate(2027, 5, 20), 0, "20/05/2027 20/05/2027"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(Datas(payables::VencimentosParcelas(c.regra, c.inicio, c.dias, 2)),
                  QString::fromUtf8(c.esperado));
    }
}

TEST(ParcelasTituloPagar, LastInstalmentTakesWhatTheInvoiceHasLeft)
{
    // An invoice of 1,000.00 whose only title is worth 300.00.
    EXPECT_EQ(Valores(payables::ValoresParcelas(300, 3, 700)), QStringLiteral("300.00 300.00 100.00"));
    EXPECT_EQ(Valores(payables::ValoresParcelas(300, 2, 700)), QStringLiteral("300.00 400.00"));
    // Nothing left keeps the title's value; no invoice as well.
    EXPECT_EQ(Valores(payables::ValoresParcelas(300, 2, 300)), QStringLiteral("300.00 300.00"));
    EXPECT_EQ(Valores(payables::ValoresParcelas(300, 2, std::nullopt)), QStringLiteral("300.00 300.00"));
}

TEST(ParcelasTituloPagar, CostRowsAreSpreadInProportionAndAddUpToTheInstalment)
{
    const struct
    {
        QList<double> custos;
        double parcela;
        const char* esperado;
    } casos[] = {
        {{100, 200}, 50, "16.67 33.33"},
        {{100, 200}, 250, "83.33 166.67"},
        {{100, 200}, 400, "133.33 266.67"},
        {{0.1, 0.2}, 0.3, "0.10 0.20"},
        {{1, 1, 1}, 0.01, "0.00 0.00 0.01"},
        // Three shares rounded up pass the value: the cent comes back from the rows before.
        {{1, 1, 1, 0.001}, 0.02, "0.01 0.01 0.00 0.00"},
        {{0, 0}, 10, "0.00 10.00"},
        {{33.33, 33.33, 33.34}, 1000, "333.30 333.30 333.40"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        const QList<double> linhas = payables::CustosParcela(c.custos, c.parcela);
        EXPECT_EQ(Valores(linhas), QString::fromUtf8(c.esperado));
        double soma = 0;
        for (double v : linhas) {
            EXPECT_GE(v, 0);
            soma += v;
        }
        EXPECT_NEAR(soma, c.parcela, 1e-9);
    }
    EXPECT_TRUE(payables::CustosParcela({}, 250).isEmpty());
}

namespace {

class GeracaoParcelas : public TituloPagarFixture
{
protected:
    void SetUp() override
    {
        TituloPagarFixture::SetUp();
        // Title 70 of invoice 9 (1,000.00), worth 300.00, with two cost rows.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL) VALUES (9, 1000)"));
        Titulo(70, QStringLiteral("N"),
               {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("100-1/3")},
                {QStringLiteral("VALOR"), 300},
                {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 9},
                {QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral("B-77")}});
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
            "CODIGO_OBJETO_CUSTO, VALOR, ID_CUSTO_TITULO_PAGAR, ORIGEM) SELECT 70, 101, 301, 100, "
            "1, 'N' FROM DUAL UNION ALL SELECT 70, 102, 302, 200, 2, 'N' FROM DUAL"));
        Lista().AbreNaChave(70);
        ASSERT_TRUE(F_GerarParcelasContasPagar);
    }

    // The dialog as the detail fills it, on "Projeção Dias" from 10/01/2027.
    TF_GerarParcelasContasPagar& Dialogo(int quantidade)
    {
        TF_GerarParcelasContasPagar& p = *F_GerarParcelasContasPagar;
        p.Edit1->SetText(QString::number(quantidade));
        p.DezoveRadioGroup1->SetItemIndex(payables::ProjecaoDias);
        p.cxDateEdit1->SetDate(QDate(2027, 1, 10));
        p.cxRadioGroup1->SetItemIndex(0);
        p.v_new_sequencial = 0;
        return p;
    }

    // Each instalment as "number|due|value|cost rows".
    QString Parcelas() const
    {
        return db
            .value(QStringLiteral(
                "SELECT LISTAGG(T.NUMERO_TITULO || '|' || TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY') || '|' || "
                "TO_CHAR(T.VALOR) || '|' || T.NUMERO_TITULO_BANCO || '|' || (SELECT LISTAGG("
                "C.CODIGO_EMPENHO || ':' || TO_CHAR(C.VALOR), ',') WITHIN GROUP (ORDER BY "
                "C.ID_CUSTO_TITULO_PAGAR) FROM TARVO_FIN.CUSTO_TITULO_PAGAR C WHERE "
                "C.SEQUENCIAL_TITULO_PAGAR = "
                "T.SEQUENCIAL_TITULO_PAGAR), ' ') WITHIN GROUP (ORDER BY T.SEQUENCIAL_TITULO_PAGAR) "
                "FROM TARVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR <> 70"))
            .toString();
    }
};

} // namespace

TEST_F(GeracaoParcelas, WritesEveryInstalmentWithItsCostRowsInOneCommit)
{
    TF_GerarParcelasContasPagar& p = Dialogo(3);
    dialogs.Answer(ui::mrYes, QStringLiteral("Confirma a criação das parcelas?"));
    p.B_OK->Click();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Parcelas geradas com sucesso !"));
    EXPECT_EQ(Parcelas(), QStringLiteral("100-2/3|09/02/2027|300|B-77|101:100,102:200 "
                                         "100-3/3|11/03/2027|300|B-77|101:100,102:200 "
                                         "100-4/3|10/04/2027|100|B-77|101:33,33,102:66,67"));
    EXPECT_EQ(p.v_new_sequencial,
              db.value(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_FIN.TITULO_PAGAR "
                                      "WHERE NUMERO_TITULO = '100-4/3'"))
                  .toDouble());
    EXPECT_EQ(p.v_numero_titulo, QStringLiteral("100-4/3"));
    EXPECT_FALSE(db.database().InTransaction());
    // The source title is not changed.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT NUMERO_TITULO || '|' || VALOR FROM TARVO_FIN.TITULO_PAGAR WHERE "
                                "SEQUENCIAL_TITULO_PAGAR = 70"))
            .toString(),
        QStringLiteral("100-1/3|300"));
}

TEST_F(GeracaoParcelas, TwoInstalmentsLastTakesTheInvoicesRest)
{
    TF_GerarParcelasContasPagar& p = Dialogo(2);
    dialogs.Answer(ui::mrYes);
    p.B_OK->Click();
    EXPECT_EQ(Parcelas(), QStringLiteral("100-2/3|09/02/2027|300|B-77|101:100,102:200 "
                                         "100-3/3|11/03/2027|400|B-77|101:133,33,102:266,67"));
}

TEST_F(GeracaoParcelas, ARunPastWhatTheInvoiceHasLeftIsRefusedWithNothingWritten)
{
    // 700.00 left: three instalments of 300.00 and a fourth would make 1,200.00; an invoice with
    // nothing left takes none.
    for (const auto& [quantidade, restante] : {std::pair{4, "700,00"}, std::pair{1, "0,00"}}) {
        SCOPED_TRACE(quantidade);
        if (quantidade == 1)
            db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 300"));
        dialogs.Clear();
        dialogs.Answer(ui::mrYes);
        TF_GerarParcelasContasPagar& p = Dialogo(quantidade);
        EXPECT_THROW(p.B_OK->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Operação não permitida! As parcelas ultrapassam o valor restante da nota de "
                                 "entrada: %1!")
                      .arg(QLatin1String(restante)));
        EXPECT_EQ(Titulos(), 1);
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CUSTO_TITULO_PAGAR")).toInt(), 2);
        EXPECT_EQ(p.v_new_sequencial, 0);
        EXPECT_FALSE(db.database().InTransaction());
    }
}

TEST_F(GeracaoParcelas, RefusalOrFailureLeavesNothing)
{
    // A second run from the same title meets its first number already taken.
    dialogs.Answer(ui::mrYes);
    Dialogo(2).B_OK->Click();
    const QString primeira = Parcelas();
    dialogs.Clear();
    dialogs.Answer(ui::mrYes);
    TF_GerarParcelasContasPagar& p = Dialogo(3);
    EXPECT_THROW(p.B_OK->Click(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Operação não permitida! Já existe um título a pagar com este "
                             "mesmo número, fornecedor, espécie e empresa!"));
    EXPECT_EQ(dialogs.Records().last().type, ui::mtWarning);
    EXPECT_EQ(Parcelas(), primeira);
    EXPECT_EQ(p.v_new_sequencial, 0);

    // A count that is not a whole number above 0.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR <> 70"));
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR <> 70"));
    for (const char* texto : {"0", "-2", "dois", "1.5"}) {
        SCOPED_TRACE(texto);
        dialogs.Clear();
        dialogs.Answer(ui::mrYes);
        p.Edit1->SetText(QString::fromUtf8(texto));
        EXPECT_THROW(p.B_OK->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Digite a quantidade de parcelas !"));
        EXPECT_EQ(Titulos(), 1);
    }

    // The second instalment's write fails: the first goes with it.
    ASSERT_EQ(
        sqlite3_exec(db.session().engine()->handle(),
                     "CREATE TRIGGER falha BEFORE INSERT ON \"TARVO_FIN.TITULO_PAGAR\" "
                     "WHEN NEW.NUMERO_TITULO = '100-3/3' BEGIN SELECT RAISE(ABORT, 'falha de escrita'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    dialogs.Clear();
    dialogs.Answer(ui::mrYes);
    Dialogo(2);
    EXPECT_THROW(p.B_OK->Click(), platform::DatabaseError);
    EXPECT_EQ(Titulos(), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CUSTO_TITULO_PAGAR")).toInt(), 2);
    EXPECT_EQ(p.v_new_sequencial, 0);
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_FALSE(dialogs.Texts().contains(QStringLiteral("Parcelas geradas com sucesso !")));
}

TEST_F(GeracaoParcelas, TwoWorkstationsSplittingOneTitleAtOnceNeverStoreOneNumberTwice)
{
    // The other workstation has written its first instalment and not yet committed; it commits
    // while this one's run waits for the lock.
    auto outra = database::OpenEmbedded(db.path(), false);
    outra->Execute(QStringLiteral(
        "INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
        "CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM, VALOR, DATA_EMISSAO, DATA_VENCIMENTO, SEQUENCIAL_ESPECIE_TITULO, "
        "CODIGO_INDICE) SELECT 900, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, '100-2/3', ORIGEM, 300, "
        "DATA_EMISSAO, DATA_VENCIMENTO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE FROM TARVO_FIN.TITULO_PAGAR "
        "WHERE SEQUENCIAL_TITULO_PAGAR = 70"));
    std::thread confirma([&outra] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        outra->Commit();
    });
    dialogs.Answer(ui::mrYes);
    TF_GerarParcelasContasPagar& p = Dialogo(2);
    // This run waits for the other's unit and then meets its number.
    EXPECT_THROW(p.B_OK->Click(), platform::Abort);
    confirma.join();
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Operação não permitida! Já existe um título a pagar com este "
                             "mesmo número, fornecedor, espécie e empresa!"));
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(p.v_new_sequencial, 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '100-2/3'"))
                  .toInt(),
              1);
    EXPECT_EQ(Titulos(), 2);
}

TEST_F(GeracaoParcelas, ForecastInstalmentsTakeTheDialogsCompanyAndIssueDate)
{
    TF_GerarParcelasContasPagar& p = Dialogo(1);
    p.cxRadioGroup1->SetItemIndex(1);
    EXPECT_TRUE(p.Panel2->isVisibleTo(&p));
    EXPECT_EQ(p.EditEmpresaLocal->Text(), QStringLiteral("1"));
    EXPECT_EQ(p.Label10->Caption(), QStringLiteral("Frigorífico Teste"));
    p.EditEmpresaLocal->SetText(QString());
    dialogs.Answer(ui::mrYes);
    EXPECT_THROW(p.B_OK->Click(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("É necessário informar a Empresa Local!  "));
    p.EditEmpresaLocal->SetText(QStringLiteral("2"));
    p.cxDateEdit2->SetDate(QDate(2027, 1, 5));
    dialogs.Answer(ui::mrYes);
    p.B_OK->Click();
    // A forecast keeps the title's value: the invoice's rest is for its own instalments.
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT ORIGEM || '|' || CODIGO_EMPRESA_LOCAL || '|' || "
                           "TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') || '|' || VALOR FROM TARVO_FIN.TITULO_PAGAR "
                           "WHERE SEQUENCIAL_TITULO_PAGAR <> 70"))
                  .toString(),
              QStringLiteral("P|2|05/01/2027|300"));
}
