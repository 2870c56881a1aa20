// Payment lines of a settlement: the values a line takes when posted, the grid's column layout,
// and the payment-line dialogs of the four windows on the demo database.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"
#include "settlement/RegrasPagamentoAcerto.h"
#include "settlement/TF_DetalheAcertoFormaPagamento.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Payment-line rules are checked here at two levels. Plain tests feed tables of cases to the
// calculation functions without a database; fixture tests then run the handlers of four dialogs
// against the demo data. In the fixture one cached query holds the current line: a dialog gets it
// as its MainTable, a test writes its fields and calls the enter and exit handlers directly, and
// the results are read back from the same row. The context must be filled and the row put in
// insert or edit before FormShow. Loops cancel the row before the next case inserts another.
const QString kPorcentagem = QStringLiteral("Porcentagem não deve ultrapassar a 100% !");
const QString kValorTotal = QStringLiteral("Valor ultrapassou o Valor Total da Nota Fiscal! ");

// A share is refused when the rounded sum of shares passes 100, a value when the lines together
// pass the base. The refusals differ in recusaErro, which is set for the value message and clear
// for the percentage one.
TEST(CalculaLinhaPagamento, LimitsSharesAndFollowsTypedValues)
{
    // An empty recusa means the line is accepted. The share is compared in every case, the three
    // amounts just for accepted lines, so the amounts written beside a refusal are not checked.
    struct Case
    {
        const char* nome;
        EntradaLinhaPagamento e;
        QString recusa;
        double percentagem, valor, adiantamento, ocorrencia;
    };
    // For a new line somaPercentagens holds the other lines alone, so the typed share is added
    // whole: 100 + 0.01 is refused, while 100 + 0.001 rounds back to 100 and passes.
    auto nova = [](double s, double p) {
        EntradaLinhaPagamento e;
        e.nova = true;
        e.somaPercentagens = s;
        e.percentagem = p;
        e.base = 1000;
        e.percentagemAlterada = true;
        return e;
    };
    // For an existing line the sum already contains its earlier share, which has to come out
    // before the new one goes in: 100 - 40 + 45 = 105 is refused, 100 - 40 + 40 = 100 passes.
    auto alterada = [](double s, double anterior, double p) {
        EntradaLinhaPagamento e;
        e.somaPercentagens = s;
        e.porcentagemAnterior = anterior;
        e.percentagem = p;
        e.base = 1000;
        e.percentagemAlterada = true;
        return e;
    };
    // A typed value on a line of 30 % in an invoice whose other lines hold 600.00.
    auto digitado = [](double valor, double base) {
        // percentagemAlterada is left at its default, so the changed value leads and the share
        // follows: 350 of a base of 1000 gives 35 %, an advance share of 35 % of 200 = 70 and an
        // occurrence share of 35 % of -50 = -17.50.
        EntradaLinhaPagamento e;
        e.somaPercentagens = 90;
        e.porcentagemAnterior = 30;
        e.percentagem = 30;
        // This total includes the line's own earlier 300, leaving 600 for the others. With a base
        // of 1000 a typed 400.00 would just fit, and 400.01 makes 1000.01.
        e.valorTotal = 900;
        e.valorAnterior = 300;
        e.valor = valor;
        e.base = base;
        e.adiantamentoAcerto = 200;
        e.ocorrencias = -50;
        e.valorAdiantamentoLinha = 60;
        // Deliberately not 30 % of -50, which would be -15: when neither value nor share changes,
        // the result must return the stored 60 and 0 and not recalculated shares.
        e.valorOcorrenciaLinha = 0;
        return e;
    };
    // Occurrences change the amount the share is taken from: 50 % of 1000 - 100 is 450. The
    // advance share is 50 % of 300 = 150 and the occurrence share 50 % of -100 = -50.
    EntradaLinhaPagamento comOcorrencias = nova(0, 50);
    comOcorrencias.ocorrencias = -100;
    comOcorrencias.adiantamentoAcerto = 300;
    // Once a line holds an occurrence share, its value for the check comes from the percentage.
    // The other lines hold 995 - 300 = 695, so 31 % of 1000 brings the sum to 1005 and is refused,
    // whereas the typed 300 would have stopped at 995.
    EntradaLinhaPagamento ocorrenciaNaLinha = digitado(300, 1000);
    ocorrenciaNaLinha.valorOcorrenciaLinha = -15;
    ocorrenciaNaLinha.percentagem = 31;
    ocorrenciaNaLinha.valorTotal = 995; // 300.00 typed would fit; 310.00 of the share does not
    const Case cases[] = {
        {"0.001 % over 60 + 40 rounds to 100", nova(100, 0.001), {}, 0.001, 0.01, 0, 0},
        {"0.01 % over 60 + 40", nova(100, 0.01), kPorcentagem, 0.01, 0, 0, 0},
        {"40 % altered to 45 %", alterada(100, 40, 45), kPorcentagem, 45, 0, 0, 0},
        {"40 % altered back to 40 %", alterada(100, 40, 40), {}, 40, 400, 0, 0},
        {"30 % of a net 1,000.00", nova(0, 30), {}, 30, 300, 0, 0},
        {"50 % with occurrences of -100.00", comOcorrencias, {}, 50, 450, 150, -50},
        {"350.00 typed on the 30 % line", digitado(350, 1000), {}, 35, 350, 70, -17.5},
        {"400.01 typed: the invoice's lines pass its total", digitado(400.01, 1000), kValorTotal, 30, 400.01, 0, 0},
        {"nothing changed keeps the line's shares", digitado(300, 1000), {}, 30, 300, 60, 0},
        // With no base the share has nothing to follow; the value is checked all the same.
        {"a value typed on a settlement without net value", digitado(350, 0), kValorTotal, 30, 350, 0, 0},
        {"an occurrence share takes the value from the share", ocorrenciaNaLinha, kValorTotal, 31, 300, 0, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const ResultadoLinhaPagamento r = CalculaLinhaPagamento(c.e);
        EXPECT_EQ(r.recusa, c.recusa);
        EXPECT_EQ(r.recusaErro, c.recusa == kValorTotal);
        // Compared for refused lines too: a refusal hands back the share it was given, not one
        // derived from the refused value.
        EXPECT_EQ(r.percentagem, c.percentagem);
        if (c.recusa.isEmpty()) {
            EXPECT_EQ(r.valor, c.valor);
            EXPECT_EQ(r.valorAdiantamento, c.adiantamento);
            EXPECT_EQ(r.valorOcorrencia, c.ocorrencia);
        }
    }
    // A base of 0 keeps the share as typed instead of dividing by zero.
    EntradaLinhaPagamento semBase = digitado(350, 0);
    semBase.valorTotal = 0;
    semBase.valorAnterior = 0;
    EXPECT_EQ(CalculaLinhaPagamento(semBase).recusa, kValorTotal);
    // The value now differs from the earlier 10, so it counts as changed, yet the sum does not
    // rise above the base of 0 and the line is accepted. That reaches the step where a share would
    // be value divided by base, and the 30 has to survive it.
    semBase.valor = 0;
    semBase.valorAnterior = 10;
    const ResultadoLinhaPagamento r = CalculaLinhaPagamento(semBase);
    EXPECT_TRUE(r.recusa.isEmpty());
    EXPECT_EQ(r.percentagem, 30);
}

// An advance share opens columns 4, 5 and 6; a return deduction opens 4 and 7. Either one also
// squeezes the first four columns, from 120, 200, 100 and 100 to 74, 95, 80 and 78.
TEST(LayoutColunasPagamento, ShowsTheSharesAndTheReturnOnlyWhenTheLineHasThem)
{
    // Each case starts from this same untouched layout and not from the previous result, so the
    // order of the cases does not matter.
    const LayoutColunasPagamento inicial{};
    struct Case
    {
        const char* nome;
        double adiantamento, ocorrencia, devolucao;
        std::array<bool, 11> visivel;
        std::array<int, 11> largura;
    };
    const Case cases[] = {
        {"plain line", 0, 0, 0, {false, false, false, false, false, false, false, false, false, false, false},
         {120, 200, 100, 100, 0, 0, 0, 130, 0, 0, 0}},
        {"advance share", 10, 0, 0, {false, false, false, false, true, true, true, false, false, false, false},
         {74, 95, 80, 78, 70, 80, 82, 90, 0, 0, 0}},
        {"return deduction only", 0, 0, 5, {false, false, false, false, true, false, false, true, false, false, false},
         {74, 95, 80, 78, 70, 80, 82, 90, 90, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const LayoutColunasPagamento l = CalculaLayoutColunasPagamento(inicial, c.adiantamento, c.ocorrencia, c.devolucao);
        // Visibility is compared for these four columns alone; the other entries in the table are
        // fillers. Widths are compared for all eleven, hidden columns included.
        for (size_t i : {4u, 5u, 6u, 7u})
            EXPECT_EQ(l.visivel[i], c.visivel[i]) << i;
        EXPECT_EQ(l.largura, c.largura);
    }
}

// The transfer flag is decided before the term, so 0 and 30 days both give the transfer's cost
// head. Otherwise 10 days is still cash, 11 is term, and a form with no days at all counts as
// cash.
TEST(EmpenhoPadraoFormaPagamento, CashUpToTenDaysTermAfterTransferAlways)
{
    // Three different codes, so that a wrong branch cannot return the expected value by chance.
    const QVariant transf(7), vista(101), prazo(102);
    struct Case
    {
        bool transferencia;
        QVariant dias;
        QVariant esperado;
    };
    const Case cases[] = {{false, 10, vista}, {false, 11, prazo}, {false, QVariant(), vista},
                          {true, 30, transf}, {true, 0, transf}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.dias.toString() + (c.transferencia ? " transfer" : "")).toStdString());
        EXPECT_EQ(EmpenhoPadraoFormaPagamento(c.transferencia, c.dias, transf, vista, prazo), c.esperado);
    }
}

// The dialogs over a line of demo settlement 403 held in a query of the test's own, as the
// opening windows hand theirs.
class DialogoFormaPagamento : public ::testing::Test
{
protected:
    // The demo has to be loaded before the extra rows, and the query opens last so that it reads
    // the finished data.
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        // Forms 10 and 11 sit on the two sides of the ten-day limit, 12 has a null term, and 99 is
        // the form that leaves the due date open for typing.
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS, TIPO) "
                               "VALUES (10, '10 Dias', 10, 'PR')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS, TIPO) "
                               "VALUES (11, '11 Dias', 11, 'PR')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS, TIPO) "
                               "VALUES (12, 'Sem prazo', NULL, 'PR')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS, TIPO) "
                               "VALUES (99, 'Outros', 0, 'PR')"));
        // This is the head the context later names for transfers. It needs a row of its own
        // because the tests also expect its description to be found.
        db.exec(QStringLiteral("INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                               "CODIGO_GRUPO_EMPENHO) VALUES (110, 'Transferência', 1, 1, 1)"));
        linha = std::make_unique<db::Query>();
        // The quoted aliases are the field names the tests look up. DATA is selected as text,
        // which is why due dates are compared as dd/mm/yyyy strings and not as dates.
        linha->SQL = QStringLiteral(R"(SELECT FP.ID_ACERTO_FORMA_PAGAMENTO, FP.ID_ACERTO, FP.CODIGO_FORMA_PAGAMENTO,
       F.DESCRICAO AS "Forma Pagamento", FP.SEQUENCIAL_ESPECIE_TITULO, TO_CHAR(FP.DATA, 'DD/MM/YYYY') AS DATA,
       FP.PERCENTAGEM, FP.VALOR, FP.CODIGO_EMPENHO, E.DESCRICAO AS "Empenho"
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO FP
  LEFT JOIN TARVO_MAT.FORMA_PAGAMENTO F ON F.CODIGO_FORMA_PAGAMENTO = FP.CODIGO_FORMA_PAGAMENTO
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = FP.CODIGO_EMPENHO
 WHERE FP.ID_ACERTO = :ID_ACERTO ORDER BY FP.ID_ACERTO_FORMA_PAGAMENTO)");
        // With cached updates a change stays in the query until it is applied. The tests here
        // cancel their rows instead, so the stored lines of settlement 403 are not altered through
        // it.
        linha->CachedUpdates = true;
        linha->ParamByName(QStringLiteral("ID_ACERTO"))->AsFloat = 403;
        linha->Open();
    }

    // A dialog of that member on a new line of settlement 403, shown as its window shows it.
    template <class T> std::unique_ptr<T> novaLinha(QPointer<T>& instancia)
    {
        auto d = std::unique_ptr<T>(new T());
        // The window's global pointer is set as the application would have it; being a QPointer,
        // it goes back to null when the returned dialog is destroyed.
        instancia = d.get();
        d->Contexto.empresa = 1;
        d->Contexto.formaCalculoVencimento = QStringLiteral("D");
        // Slaughter and settlement are two days apart so that a due date shows which one it was
        // counted from: 30 days give 07/02/2024 from the first and 09/02/2024 from the second.
        d->Contexto.dataAbate = QDate(2024, 1, 8);
        d->Contexto.dataAcerto = QDate(2024, 1, 10);
        d->Contexto.base = 1000;
        d->Contexto.empenhoTransferencia = 110;
        // The dialog borrows the query, which stays owned by the fixture. Dialogs are locals of
        // the tests, so they are gone before it is destroyed.
        d->MainTable = linha.get();
        // The row must be in insert before FormShow, since the dialog opens on the query's current
        // row.
        linha->Insert();
        campo("ID_ACERTO")->AsFloat = 403;
        d->FormShow();
        return d;
    }

    db::Field* campo(const char* nome) const { return linha->FieldByName(QString::fromUtf8(nome)); }

    // Types a payment form and leaves the field.
    void forma(TF_DetalheAcertoFormaPagamento& d, int codigo)
    {
        campo("CODIGO_FORMA_PAGAMENTO")->AsInteger = codigo;
        // Nothing moves the focus here, so the exit handler is called by hand; it fills in the
        // description and due date and, in some dialogs, the default cost head.
        d.DBEdit1Exit();
    }

    // Declared first and therefore destroyed last: the query below must close while its session
    // still exists.
    TestDb db;
    ScriptedDialogs dialogs;
    std::unique_ptr<db::Query> linha;
};

// D counts from the settlement date and A from the slaughter date. The holiday of Friday 09/02
// moves the date to Monday 12/02 only when ativaAlcadaCompra is 1; with 0 the holiday itself
// remains the due date.
TEST_F(DialogoFormaPagamento, DueDateCountsTheFormsDaysFromTheSettlementOrTheSlaughter)
{
    // 09/02/2024 is a holiday of the company: the business day is the Monday after.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.FERIADO (CODIGO_EMPRESA, DATA, DESCRICAO) "
                           "VALUES (1, TO_DATE('09/02/2024', 'DD/MM/YYYY'), 'Feriado')"));
    struct Case
    {
        const char* calculo;
        int alcada;
        const char* vencimento;
    };
    const Case cases[] = {{"D", 0, "09/02/2024"}, {"D", 1, "12/02/2024"}, {"A", 0, "07/02/2024"}};
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.calculo) + QString::number(c.alcada)).toStdString());
        auto d = novaLinha(F_DetalheAcertoFormaPagamento);
        // Changed after FormShow on purpose: the exit handler reads the context when it runs, so
        // the new values still decide the date.
        d->Contexto.formaCalculoVencimento = QLatin1String(c.calculo);
        d->Contexto.ativaAlcadaCompra = c.alcada;
        forma(*d, 2);
        EXPECT_EQ(campo("DATA")->AsString(), QLatin1String(c.vencimento));
        EXPECT_EQ(campo("Forma Pagamento")->AsString(), QStringLiteral("30 Dias"));
        EXPECT_FALSE(d->DezoveDBDateTimeEdit1->Enabled());
        linha->Cancel();
    }
}

// Form 77 does not exist: its description comes out empty, yet the line still gets the cash head
// 101, as for a form without a term. Form 2 in a transfer purchase gets 110 despite its 30 days.
TEST_F(DialogoFormaPagamento, FormNinetyNineOpensTheDateAndEveryFormSetsItsDefaultCostHead)
{
    struct Case
    {
        int forma;
        bool transferencia;
        int empenho;
        const char* descricaoForma;
    };
    const Case cases[] = {{10, false, 101, "10 Dias"}, {11, false, 102, "11 Dias"}, {12, false, 101, "Sem prazo"},
                          {77, false, 101, ""},        {2, true, 110, "30 Dias"},   {99, false, 101, "Outros"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forma);
        auto d = novaLinha(F_DetalheAcertoFormaPagamento);
        d->Contexto.compraTransferencia = c.transferencia;
        campo("CODIGO_EMPENHO")->AsInteger = 103; // chosen before: replaced
        // Form 2 goes first because its exit closes the date field. The check below then shows
        // that 99 opens it again and that the unknown 77 leaves it closed.
        forma(*d, 2);
        forma(*d, c.forma);
        EXPECT_EQ(campo("CODIGO_EMPENHO")->AsInteger, c.empenho);
        EXPECT_FALSE(campo("Empenho")->IsNull());
        EXPECT_EQ(campo("Forma Pagamento")->AsString(), QString::fromUtf8(c.descricaoForma));
        // Form 99 opens the date again; an unknown form leaves it as the form before left it.
        EXPECT_EQ(d->DezoveDBDateTimeEdit1->Enabled(), c.forma == 99);
        linha->Cancel();
    }
}

// The occurrence is stored as 100 and read as -100, so half of the base is 50 % of 900 = 450. A
// value typed afterwards must survive a visit to the share field that changes nothing.
TEST_F(DialogoFormaPagamento, ShareOfTheNetValueWithOccurrencesKeepsATypedValue)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.OCORRENCIA_ACERTO (ID_OCORRENCIA_ACERTO, ID_ACERTO, CODIGO_OCORRENCIA, "
                           "VALOR) VALUES (9001, 403, 1, 100)"));
    auto d = novaLinha(F_DetalheAcertoFormaPagamento);
    // Entering the field notes the share as it stands, and leaving compares with it. Without this
    // call the exit would have no proper earlier share to compare.
    d->DBEdit3Enter();
    campo("PERCENTAGEM")->AsFloat = 50;
    d->DBEdit3Exit();
    EXPECT_EQ(d->VvalorOcorrencia, -100);
    EXPECT_EQ(campo("VALOR")->AsFloat, 450);
    campo("VALOR")->AsFloat = 470;
    // Old and new share are both 50 this time, so the exit does not recalculate and 470 is not put
    // back to 450.
    d->DBEdit3Enter();
    d->DBEdit3Exit();
    EXPECT_EQ(campo("VALOR")->AsFloat, 470);
    EXPECT_EQ(d->Old_Porcentagem, d->New_Porcentagem);
    // The value is edited raw and shown formatted again.
    d->DBEdit4Enter();
    EXPECT_TRUE(campo("VALOR")->DisplayFormat.isEmpty());
    d->DBEdit4Exit();
    EXPECT_EQ(campo("VALOR")->DisplayFormat, QStringLiteral("##,###,##0.00"));
}

// A refused head shows one warning and then raises Abort out of the exit handler. Code 555 has no
// row at all and passes without a message, just like the valid 101.
TEST_F(DialogoFormaPagamento, InactiveAndNonFinancialCostHeadsKeepTheFocus)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                           "CODIGO_GRUPO_EMPENHO) VALUES (120, 'Inativo', 0, 1, 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                           "CODIGO_GRUPO_EMPENHO) VALUES (121, 'Só contábil', 1, 0, 1)"));
    struct Case
    {
        int empenho;
        QString mensagem;
    };
    const Case cases[] = {{120, QStringLiteral("Empenho Desativado!!")},
                          {121, QStringLiteral("Empenho não ativado para Financeiro!!")},
                          {101, QString()},
                          {555, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empenho);
        dialogs.Clear();
        auto d = novaLinha(F_DetalheAcertoFormaPagamento);
        campo("CODIGO_EMPENHO")->AsInteger = c.empenho;
        d->DBEdit2->SetText(QString::number(c.empenho));
        if (c.mensagem.isEmpty()) {
            EXPECT_NO_THROW(d->DBEdit2Exit());
            EXPECT_EQ(dialogs.Count(), 0);
        } else {
            EXPECT_THROW(d->DBEdit2Exit(), platform::Abort);
            EXPECT_EQ(dialogs.Texts(), QStringList{c.mensagem});
            EXPECT_EQ(dialogs.Records().front().type, ui::mtWarning);
        }
        linha->Cancel();
    }
}

// With the unified chart on, a cost head is offered when an account of the same number is a leaf
// of the company or of a company that has it as a branch. The search SQL, the single-code check
// and the dialog's button must agree on this.
TEST_F(DialogoFormaPagamento, UnifiedChartListsLeafAccountsOfTheCompanyOrItsParent)
{
    // Has to be set before the dialog is built: the dialog takes the setting over into its own
    // field and chooses its label by it.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = 1"));
    // 101 a leaf account of company 1, 102 one of company 5 that has company 1 as a branch, 103
    // an account of company 1 with children, 104 a leaf account of company 7 only.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (5, 1)"));
    // The columns are key, company, account and parent key. The fourth row names key 3 as its
    // parent, which is what stops account 103 from being a leaf.
    for (const char* linhaConta : {"1, 1, 101, NULL", "2, 5, 102, NULL", "3, 1, 103, NULL", "4, 1, 9103, 3",
                                   "5, 7, 104, NULL"})
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, "
                               "CODIGO_CONTA_CONTABIL_PAI) VALUES (%1)")
                    .arg(QLatin1String(linhaConta)));
    auto d = novaLinha(F_DetalheAcertoFormaPagamento);
    EXPECT_EQ(d->plano_contas_unificado, 1);
    EXPECT_EQ(d->Label6->Caption(), QStringLiteral("Conta Contábil"));
    db::Query pesquisa;
    pesquisa.SQL = TF_DetalheAcertoFormaPagamento::SqlPesquisaEmpenho("/*PRG# 3312*/", true) +
                   QStringLiteral(" ORDER BY 1");
    pesquisa.ParamByName(QStringLiteral("GRUPO_EMPENHO"))->AsInteger = 1;
    pesquisa.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = 1;
    pesquisa.Open();
    QList<int> codigos;
    for (pesquisa.First(); !pesquisa.Eof(); pesquisa.Next())
        codigos << pesquisa.Fields(0)->AsInteger;
    EXPECT_EQ(codigos, (QList<int>{101, 102}));
    // The same rule asked code by code. 110 is a cost head for which no account was inserted, so
    // it is refused along with 103 and 104.
    for (int conta : {101, 102, 103, 104, 110})
        EXPECT_EQ(EmpenhoContaContabilValida(conta, 1), conta == 101 || conta == 102) << conta;

    // Through the dialog's buttons: the chosen code goes into the line and its exit runs.
    ModalDriver modal;
    QStringList oferecidos;
    // Registered before the click because the click opens the search modally and returns only
    // after this handler has closed it. A failing ASSERT in here leaves the handler, not the test.
    modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
        ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 2));
        p.B_OK->Click();
    });
    d->SpeedButton12->Click();
    EXPECT_EQ(campo("CODIGO_FORMA_PAGAMENTO")->AsInteger, 2);
    EXPECT_EQ(campo("DATA")->AsString(), QStringLiteral("09/02/2024"));
    // Choosing form 2 also runs its exit: 30 days from 10/01 for the date, and head 102 because
    // the term is over ten days.
    EXPECT_EQ(campo("CODIGO_EMPENHO")->AsInteger, 102);
    modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
            oferecidos << p.Query->FieldByName(QStringLiteral("Código"))->AsString();
        ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 101));
        p.B_OK->Click();
    });
    d->SpeedButton1->Click();
    // Sorted before comparing, since the order in which the search lists its rows is not what is
    // being checked.
    oferecidos.sort();
    EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_EQ(campo("CODIGO_EMPENHO")->AsInteger, 101);
    EXPECT_EQ(campo("Empenho")->AsString(), QStringLiteral("Compra de Gado à Vista"));
    linha->Cancel();
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = 0"));
    auto semPlano = novaLinha(F_DetalheAcertoFormaPagamento);
    EXPECT_EQ(semPlano->Label6->Caption(), QStringLiteral("Empenho"));
    linha->Cancel();
}

// These two dialogs count from the server's date and ignore the January 2024 dates in the context.
// They differ in the cost head: the first leaves it null, the second sets 102 for the 11-day form.
TEST_F(DialogoFormaPagamento, OtherMembersDateFromTheServerWithoutDefaultCostHead)
{
    const QDate hoje = RetornaDataHoraServidor().date();
    {
        auto d = novaLinha(F_CalculoDetalheAcertoFormaPagamento);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Detalhes da Forma de Pagamento"));
        // Switched on to show that it has no effect here: the date is exactly 30 days ahead,
        // whatever weekday that falls on.
        d->Contexto.ativaAlcadaCompra = 1;
        forma(*d, 2);
        EXPECT_EQ(campo("DATA")->AsString(), hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_TRUE(campo("CODIGO_EMPENHO")->IsNull());
        // Leaving the share computes nothing in this member.
        campo("PERCENTAGEM")->AsFloat = 40;
        d->DBEdit3Exit();
        EXPECT_TRUE(campo("VALOR")->IsNull());
        linha->Cancel();
    }
    {
        auto d = novaLinha(F_AcertoDetalheItem);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Itens do Acerto Forma de Pagamento"));
        forma(*d, 11);
        EXPECT_EQ(campo("DATA")->AsString(), hoje.addDays(11).toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(campo("CODIGO_EMPENHO")->AsInteger, 102);
        campo("PERCENTAGEM")->AsFloat = 33.335;
        d->DBEdit3Exit();
        // 33.335 % of 1000. The second exit further down finds the share unchanged and so keeps
        // the typed 100.
        EXPECT_EQ(campo("VALOR")->AsFloat, 333.35);
        campo("VALOR")->AsFloat = 100;
        d->DBEdit3Exit();
        EXPECT_EQ(campo("VALOR")->AsFloat, 100);
        linha->Cancel();
    }
}

// This dialog edits a stored line, so it is built directly and not through the helper, which
// inserts a new one. Its base of 2000 makes a value of 500 worth 25 %.
TEST_F(DialogoFormaPagamento, SituationMemberWarnsAboveAHundredAndFollowsTheValue)
{
    // Stored lines of 70 % and 30 % (the demo's two lines of 50 % changed).
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET PERCENTAGEM = 70 WHERE ID_ACERTO_FORMA_PAGAMENTO = 4031"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET PERCENTAGEM = 30 WHERE ID_ACERTO_FORMA_PAGAMENTO = 4032"));
    // The query had read the lines before the two updates, so it is reopened to see 70 and 30.
    linha->Close();
    linha->Open();
    TF_DetalheAcertoFormaPagamentoSituacao d;
    F_DetalheAcertoFormaPagamentoSituacao = &d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Detalhes Forma Pagamento"));
    d.Contexto.base = 2000;
    d.MainTable = linha.get();
    ASSERT_TRUE(linha->Locate(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"), 4032));
    linha->Edit();
    d.FormShow();
    d.DBEdit3Enter();
    campo("PERCENTAGEM")->AsFloat = 35;
    // The other stored line holds 70, so 35 makes 105. The refused share stays in the field for
    // correction, and going back to 30 makes exactly 100, which passes.
    EXPECT_THROW(d.DBEdit3Exit(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{kPorcentagem});
    EXPECT_EQ(campo("PERCENTAGEM")->AsFloat, 35);
    campo("PERCENTAGEM")->AsFloat = 30;
    EXPECT_NO_THROW(d.DBEdit3Exit());
    // A changed value turns into the share of the net value, unrounded; with no net value the
    // share stays.
    campo("VALOR")->AsFloat = 500;
    d.DBEdit4Exit();
    EXPECT_EQ(campo("PERCENTAGEM")->AsFloat, 25);
    campo("VALOR")->AsFloat = 700;
    d.Contexto.base = 0;
    d.DBEdit4Exit();
    EXPECT_EQ(campo("PERCENTAGEM")->AsFloat, 25);
    linha->Cancel();

    // A new line of 1 % over the stored 100 %.
    d.Contexto.linhaNova = true;
    linha->Insert();
    campo("ID_ACERTO")->AsFloat = 403;
    campo("PERCENTAGEM")->AsFloat = 1;
    EXPECT_THROW(d.DBEdit3Exit(), platform::Abort);
    linha->Cancel();
}

} // namespace
