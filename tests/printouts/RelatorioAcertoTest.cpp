// The producer's settlement statement: the figures of layouts A and B to the cent over a small
// order of 2 heads and 450 kg (9000,00 at 300,00 per arroba), the Funrural rate and age grouping
// from the database when no detail window is open on the order, the designed reports read back as
// text, and the demo's settled two-lot order previewed and printed in both layouts.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TextoImpresso.h"

#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <span>
#include <gtest/gtest.h>

namespace {

using Janela = TF_OrdemCompraDetalheRelAdiantamento;

// Company 1 prints the Funrural ("Funrural", 1.5 % for natural persons, 2.05 % for legal ones);
// order 900 of producer 90 (natural person, Funrural on the company's rate) bought by the arroba
// at dead weight, lot 91 (number 11, sequence 1) holding one line of 2 oxen, 450 kg at 300,00.
class RelatorioAcerto : public ::testing::Test
{
protected:
    // Tests that change the data for each case call NovoBanco again inside their loop.
    void SetUp() override { NovoBanco(); }

    // A fresh database with the small order; windows of the last one are freed first.
    void NovoBanco()
    {
        // The windows own queries over the old database, so they go before it.
        FechaJanelas();
        // Destroys the old database before the next one is built; the assignment alone would build
        // the new one while the old still exists.
        m_db.reset();
        m_db = std::make_unique<TestDb>();
        // The figures the tests build on: Funrural at 1.5 % for a natural person, a list value of
        // 4200 a head in MS, and unit 'A' for buying by the arroba. The state fund, the bonuses
        // and the discounts typed on the order are not set here; the cases that need them switch
        // them on.
        const char* linhas[] = {
            "INSERT INTO TARVO.CONFIG_TARVO (CODIGO_PAIS_EMPRESA) VALUES (55)",
            "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Teste')",
            "INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA, LAYOUT_ACERTO, IMPRIME_INSS, DESCRICAO_FUNRURAL, "
            "FUNRURAL_PESSOA_FISICA, FUNRURAL_PESSOA_JURIDICA, DESCRICAO_CAMPO_FUNDEPEC) "
            "VALUES (1, 'A', 1, 'Funrural', 1.5, 2.05, 'Fundepec')",
            "INSERT INTO TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, UNIDADE_COMPRA) VALUES (1, 'A')",
            "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'REAL')",
            "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (1, 'Campo Grande', 'MS')",
            "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79100-000', 1)",
            "INSERT INTO TARVO_MAT.ESTADO (UF, NOME) VALUES ('MS', 'Mato Grosso do Sul')",
            "INSERT INTO TARVO_PEC.PAUTA_COMPRA_GADO (ID_PAUTA_COMPRA_GADO, UF, ID_ESPECIE_GADO, VALOR) "
            "VALUES (1, 'MS', 1, 4200)",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, E_MAIL) "
            "VALUES (90, 90, 'Pecuarista Teste', 'pecuarista@example.com')",
            "INSERT INTO TARVO_PEC.PECUARISTA (ID_ENTIDADE, DESTACA_FUNRURAL, TIPO_PESSOA) VALUES (90, 1, 'F')",
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
            "VALUES (95, 90, 'Fazenda Teste', '79100-000')",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 'BOI')",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 1, 1, 'Pesado')",
            "INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA, GRAXARIA) "
            "VALUES (1, 'Normal', 'N', 0)",
            "INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (1, 'Mediano')",
            "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, PESO_MORTO, "
            "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL, CODIGO_INDICE) VALUES (900, 1, 1, 90, 95, 1)",
        };
        Executa(linhas);
        // 450 kg are 30 arrobas of 15 kg, so the line is worth 30 x 300,00 = 9000,00.
        Lote(91, 11, 1, 450);
    }

    // The reference ends with the next NovoBanco, which replaces the object behind it.
    TestDb& db() { return *m_db; }

    // Runs the statements in order. The literals hold accented text, hence fromUtf8; the span
    // accepts plain arrays and vectors alike.
    void Executa(std::span<const char* const> sqls)
    {
        for (const char* sql : sqls)
            db().exec(QString::fromUtf8(sql));
    }

    // A lot of the order with one line of 2 oxen of that net weight at 300,00.
    void Lote(int lote, int numero, int sequencia, double pesoLiquido)
    {
        // The lot and its price line share the same key, and the one weight fills both PESO and
        // PESO_LIQUIDO. Heads and unit price are fixed, so a test changes the money by weight
        // alone.
        db().exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, "
                               "SEQUENCIA) VALUES (:L, 900, :N, :S)"),
                {{QStringLiteral("L"), lote}, {QStringLiteral("N"), numero}, {QStringLiteral("S"), sequencia}});
        db().exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, "
                               "TIPO_PESO, ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, "
                               "ID_QUALIDADE_CARCACA, QUANTIDADE, PESO, PESO_LIQUIDO, VALOR_UNITARIO) "
                               "VALUES (:L, :L, 'M', 1, 1, 1, 1, 2, :P, :P, 300)"),
                {{QStringLiteral("L"), lote}, {QStringLiteral("P"), pesoLiquido}});
    }

    // A settlement of the order over the lots, with its Funrural rate and value.
    void Acerto(int acerto, std::initializer_list<int> lotes, double aliquota, double funrural, double adiantamento = 0)
    {
        // The settlement stores its own rate and value; some tests set the value apart from what
        // the rate would give, to tell a stored figure from a computed one. With no lots the
        // settlement row stands alone.
        db().exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
                               "ALIQUOTA_FUNRURAL, VALOR_FUNRURAL, VALOR_ADIANTAMENTO) VALUES (:A, 900, 1, :R, :F, :D)"),
                {{QStringLiteral("A"), acerto},
                 {QStringLiteral("R"), aliquota},
                 {QStringLiteral("F"), funrural},
                 {QStringLiteral("D"), adiantamento}});
        for (int lote : lotes)
            db().exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                                   "VALUES (:L, :A, :L)"),
                    {{QStringLiteral("A"), acerto}, {QStringLiteral("L"), lote}});
    }

    // The window as the settlement window opens it: every lot, no typed advance.
    Janela& Abre(const std::vector<int>& lotesFiltrados = {})
    {
        // CreateForm fills the global pointer, which the next call overwrites, so the window is
        // also recorded in janelas for FechaJanelas. Windows from earlier calls stay until then.
        ui::CreateForm(F_OrdemCompraDetalheRelAdiantamento);
        janelas.push_back(F_OrdemCompraDetalheRelAdiantamento);
        Janela& w = *F_OrdemCompraDetalheRelAdiantamento;
        w.vORDEM_COMPRA = 900;
        // List 1 lives outside the window, so lots chosen by an earlier case would still be in it
        // if it were not cleared.
        LimpaClausulaIn(1);
        for (int lote : lotesFiltrados)
            InsereClausulaIn(1, lote);
        // The flag tells the statement whether to look at list 1; with an empty choice the lots
        // are not filtered.
        w.vFILTRA_LOTE_ABATE = lotesFiltrados.size() ? 1 : 0;
        w.Show();
        return w;
    }

    // The statement's first line after AbreRelatorioAcerto with the window's own choices.
    db::Query& Linha(Janela& w, const char* layout = "A")
    {
        // AbreRelatorioAcerto takes no layout argument, so the choice is stored in the parameters
        // first. The query returned belongs to the window, is valid as long as the window is, and
        // stands on its first row.
        db().exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET LAYOUT_ACERTO = :L"),
                {{QStringLiteral("L"), QString::fromLatin1(layout)}});
        w.AbreRelatorioAcerto(w.ckbImprimirGraxaria->Checked() ? 1 : 0, w.vIMPRIME_RECIBO_UNICO, w.vINFORMA_ADTO,
                              w.vFILTRA_LOTE_ABATE, w.edtValorAdiantamento->Value(), w.vORDEM_COMPRA);
        db::Query& q = QString::fromLatin1(layout) == QLatin1String("A") ? *w.Q_RelatorioA : *w.Q_RelatorioB;
        // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile
        // in a function that returns a reference.
        EXPECT_TRUE(q.Active());
        q.First();
        return q;
    }

    static double Valor(db::Query& q, const char* campo)
    {
        return q.FieldByName(QLatin1String(campo))->AsFloat();
    }

    // The report of the window's layout as pdftotext reads it.
    QString Texto(Janela& w, const char* nome)
    {
        // Opens the data as Linha does but keeps the stored layout; RelatorioDoLayout then gives
        // the report to render. A null report fails the check and yields an empty text.
        w.AbreRelatorioAcerto(w.ckbImprimirGraxaria->Checked() ? 1 : 0, w.vIMPRIME_RECIBO_UNICO, w.vINFORMA_ADTO,
                              w.vFILTRA_LOTE_ABATE, w.edtValorAdiantamento->Value(), w.vORDEM_COMPRA);
        print::Report* r = w.RelatorioDoLayout();
        EXPECT_NE(r, nullptr);
        return r ? TextoImpresso(*r, QString::fromLatin1(nome)) : QString();
    }

    void FechaJanelas()
    {
        // An entry goes null when its window was destroyed elsewhere, so no window is freed twice.
        for (QPointer<Janela>& j : janelas)
            if (j)
                j->Free();
        janelas.clear();
    }

    // Runs before the fixture's members are destroyed, so the windows are gone before m_db.
    void TearDown() override { FechaJanelas(); }

    ScriptedDialogs dialogs;
    std::vector<QPointer<Janela>> janelas;

private:
    // Private, so test bodies reach it through db() and cannot replace it without closing the
    // windows.
    std::unique_ptr<TestDb> m_db;
};

// A column of the report query and the figure it must hold.
struct Esperado
{
    const char* campo;
    double valor;
};

} // namespace

TEST_F(RelatorioAcerto, LayoutAFiguresToTheCent)
{
    using Sqls = std::vector<const char*>;
    // One statement of layout A: what differs from the plain order, and the figures to check.
    // naJanela runs on the opened window just before the query is opened, for choices a user makes
    // by hand.
    struct Caso
    {
        const char* nome;
        Sqls sqls;                                     // run on the fresh order
        std::function<void()> prepara;                 // then this
        std::vector<int> lotes;                        // the lots chosen; empty: every lot
        std::vector<Esperado> esperado;
        std::function<void(Janela&)> naJanela = {};
    };
    // Ties the settlement to invoice 801. It updates rows, so it has an effect only after Acerto
    // has inserted one.
    const Sqls acertoComNota = {"UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_ENTRADA = 801"};
    // 180,16 is one cent above 1,5 % of 12010,00 (180,15), which lets the cases see that the
    // stored value is shared out rather than worked out again for each lot.
    auto doisLotes = [this]() {
        // Lot 92: 150,5 kg = 3010,00, a share of 45,15; the settlement's 180,16 leaves 135,01 to lot 91.
        Lote(92, 12, 2, 150.5);
        Acerto(95, {91, 92}, 1.5, 180.16);
    };
    // On the base of 8865,00 the UE bonus is 44,325, which must come out as 44,33; the other two,
    // 88,65 and 53,19, need no rounding.
    const Sqls bonus = {"UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET PROGRAMA_BONUS = 1",
                        "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PARTICIPA_PROGRAMA_BONUS = 1",
                        "INSERT INTO TARVO_PEC.BONUS_PECUARISTA (ID_BONUS_PECUARISTA, ID_ORDEM_COMPRA_GADO, "
                        "BONUS_FIDELIDADE) VALUES (1, 900, 1)",
                        "INSERT INTO TARVO_PEC.BONUS_PECUARISTA_LOTE (ID_BONUS_PECUARISTA_LOTE, ID_BONUS_PECUARISTA, "
                        "ID_LOTE_ABATE, BONUS_UE, BONUS_PESO, BONUS_ACABAMENTO, BONUS_IDADE) "
                        "VALUES (1, 1, 91, 0.5, 0.2, 0.3, 0.1)"};
    // A copy with one more statement, so that bonus itself still serves the case where the
    // property is not enabled.
    Sqls bonusUe = bonus;
    bonusUe.push_back("UPDATE TARVO_PEC.PROPRIEDADE_RURAL SET HABILITADO_UE = 1");
    // Before a settlement, 4200 x 2 heads x 0.2 % gives 16,80.
    const Sqls fundepec = {"UPDATE TARVO_PEC.PARAMETROS SET DESCONTAR_FUNDEPEC = 1, ALIQUOTA_FUNDEPEC = 0.2"};

    // The unit decides how weight turns into money: by the arroba 450 / 15 x 300 = 9000,00, by the
    // kilogram 450 x 300 = 135000,00, with 1,5 % Funrural of 135,00 and 2025,00. A figure left out
    // of a case is not checked.
    const Caso casos[] = {
        {"per arroba, Funrural at the database's rate",
         {},
         {},
         {},
         {{"TOTAL", 9000},
          {"TOTAL_GERAL", 9000},
          {"VALOR_DESCONTO_FUNRURAL", 135},
          {"VALOR_FUNRURAL", 135},
          {"VALOR_UNITARIO_MEDIO", 300},
          {"VALOR_TOTAL_GERAL", 8865}}},
        {"per kilogram",
         {"UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UNIDADE_COMPRA = 'K'"},
         {},
         {},
         {{"TOTAL", 135000}, {"TOTAL_GERAL", 135000}, {"VALOR_UNITARIO_MEDIO", 300}, {"VALOR_FUNRURAL", 2025}}},
        {"Funrural-free order",
         {"UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET FUNRURAL_LIVRE = 1"},
         {},
         {},
         {{"VALOR_DESCONTO_FUNRURAL", 0}, {"VALOR_FUNRURAL", 0}, {"VALOR_TOTAL_GERAL", 9000}}},
        {"the valid settlements' advance",
         {"UPDATE TARVO_PEC.ACERTO SET CANCELADO = 1 WHERE ID_ACERTO = 96"},
         [this]() {
             // Settlement 96 is cancelled by the case's statement, so its 700,00 must not join the
             // 1000,00. Settlement 95 stores a Funrural of 0, yet the net still loses 135,00: the
             // zero does not displace the rate from the database.
             Acerto(95, {91}, 0, 0, 1000);
             Acerto(96, {}, 0, 0, 700);
         },
         {},
         {{"VALOR_ADIANTAMENTO", 1000}, {"VALOR_TOTAL_GERAL", 9000 - 135 - 1000}}},
        {"a typed advance instead of the settlements'",
         {},
         [this]() { Acerto(95, {91}, 0, 0, 1000); },
         {},
         {{"VALOR_ADIANTAMENTO", 250.5}, {"VALOR_TOTAL_GERAL", 9000 - 135 - 250.5}},
         [](Janela& w) { w.edtValorAdiantamento->SetValue(250.5); }},
        {"no advance when the box is cleared",
         {},
         [this]() { Acerto(95, {91}, 0, 0, 1000); },
         {},
         {{"VALOR_ADIANTAMENTO", 1000}},
         [](Janela& w) { w.ckbInformaValorAdiantamento->SetChecked(false); }},
        {"two-lot settlement, first lot alone",
         {},
         doisLotes,
         {91},
         {{"FUNRURAL", 135.01}, {"VALOR_FUNRURAL", 135.01}, {"VALOR_TOTAL_GERAL", 9000 - 135.01}}},
        {"two-lot settlement, second lot alone",
         {},
         doisLotes,
         {92},
         {{"TOTAL_GERAL", 3010}, {"FUNRURAL", 45.15}, {"VALOR_TOTAL_GERAL", 3010 - 45.15}}},
        {"two-lot settlement, both lots",
         {},
         doisLotes,
         {},
         {{"TOTAL_GERAL", 12010}, {"FUNRURAL", 180.16}, {"VALOR_FUNRURAL", 180.16}}},
        // The settlement's own invoice and a producer's invoice count; the complement ("C") does not,
        // nor a tax line of another taxation type.
        {"IRRF and CSLL without the complement",
         {"INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
          "SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 95, 'J', 802)",
          "INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
          "SEQUENCIAL_NOTA_ENTRADA) VALUES (2, 95, 'C', 803)",
          "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
          "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) VALUES (1, 801, 5, 1, 12.34)",
          "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
          "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) VALUES (2, 802, 11, 1, 5.55)",
          "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
          "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) VALUES (3, 803, 5, 1, 99.99)",
          "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
          "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) VALUES (4, 801, 5, 2, 7.77)"},
         [&]() {
             // Of the four tax lines two count: 12,34 of type 5 on invoice 801 and 5,55 of type 11
             // on 802. The net is 9000 - 135 - 12,34 - 5,55 = 8847,11.
             Acerto(95, {91}, 0, 0);
             Executa(acertoComNota);
         },
         {},
         {{"VALOR_IRRF", 12.34}, {"VALOR_CSLL", 5.55}, {"VALOR_TOTAL_GERAL", 9000 - 135 - 12.34 - 5.55}}},
        // On 9000,00 less the Funrural of 135,00: 1 % fidelity, 0,5 % UE, 0,2 + 0,3 + 0,1 % quality.
        {"the three bonuses",
         bonusUe,
         {},
         {},
         {{"BONUS_FIDELIDADE", 88.65},
          {"BONUS_UE", 44.33},
          {"BONUS_QUALIDADE", 53.19},
          {"VALOR_TOTAL_GERAL", 9000 - 135 + 88.65 + 44.33 + 53.19}}},
        {"no UE bonus where the property is not enabled",
         bonus,
         {},
         {},
         {{"BONUS_FIDELIDADE", 88.65}, {"BONUS_UE", 0}, {"BONUS_QUALIDADE", 53.19}}},
        {"state fund before any settlement: list value x heads x company rate",
         fundepec,
         {},
         {},
         {{"VALOR_FUNDEPEC", 16.80}, {"VALOR_TOTAL_GERAL", 9000 - 135 - 16.80}}},
        {"state fund after the settlement: its invoice items at its rate",
         fundepec,
         [&]() {
             // The company's rate stays at 0.2 while the settlement gets 0.3: 4200 x 2 x 0.3 % =
             // 25,20, against 16,80 at the company's rate.
             Acerto(95, {91}, 1.5, 135);
             Executa(acertoComNota);
             Executa(Sqls{"UPDATE TARVO_PEC.ACERTO SET ALIQUOTA_FUNDEPEC = 0.3",
                            "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SITUACAO) VALUES (801, 'F')",
                            "INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
                            "ID_ESPECIE_GADO, QUANTIDADE_CABECAS) VALUES (1, 801, 1, 2)"});
         },
         {},
         {{"VALOR_FUNDEPEC", 25.20}, {"VALOR_TOTAL_GERAL", 9000 - 135 - 25.20}}},
        // Expenses 40,00; commission 100,00 less 30,00 (a freight party's entry not counted); freight
        // 50,00; GTA 25,50; TFSA 12,00 on the settlement's invoice; Fundesa 1,50 a head in the fund's place.
        {"net total in its order of rounding",
         {"UPDATE TARVO_PEC.PARAMETROS SET IMPR_FRETE_COMISS_DESPESA_GTA = 1"},
         [&]() {
             // Worked through: 9000 - 40 - 135 + 70 + 50 + 25,50 - 12 - 3 = 8955,50. The Funrural
             // column reads 147 because it holds 135 plus the TFSA of 12, and Fundesa is 1,50 x 2
             // heads.
             Acerto(95, {91}, 1.5, 135);
             Executa(acertoComNota);
             Executa(Sqls{
                 "UPDATE TARVO_PEC.ACERTO SET VALOR_DESPESAS = 40, VALOR_FUNDESA_CABECA = 1.5",
                 "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, DESCONTO_TFSA) VALUES (801, 12)",
                 "INSERT INTO TARVO_PEC.CONTA_CORRENTE_ACERTO (ID_CONTA_CORRENTE_ACERTO, ID_ACERTO, TIPO_ENTIDADE, "
                 "TIPO, OPERACAO, VALOR) VALUES (1, 95, 10, 'CG', 'C', 100)",
                 "INSERT INTO TARVO_PEC.CONTA_CORRENTE_ACERTO (ID_CONTA_CORRENTE_ACERTO, ID_ACERTO, TIPO_ENTIDADE, "
                 "TIPO, OPERACAO, VALOR) VALUES (2, 95, 10, 'CG', 'D', 30)",
                 "INSERT INTO TARVO_PEC.CONTA_CORRENTE_ACERTO (ID_CONTA_CORRENTE_ACERTO, ID_ACERTO, TIPO_ENTIDADE, "
                 "TIPO, OPERACAO, VALOR) VALUES (3, 95, 7, 'FG', 'C', 50)",
                 "INSERT INTO TARVO_PEC.CONTA_CORRENTE_ACERTO (ID_CONTA_CORRENTE_ACERTO, ID_ACERTO, TIPO_ENTIDADE, "
                 "TIPO, OPERACAO, VALOR) VALUES (4, 95, 7, 'CG', 'C', 999)",
                 "INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO) VALUES (97, 900)",
                 "INSERT INTO TARVO_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, VALOR_GTA) VALUES (1, 97, 25.5)"});
         },
         {},
         {{"DESPESAS", 40},
          {"VALOR_COMISSAO", 70},
          {"VALOR_FRETE", 50},
          {"VALOR_GTA", 25.5},
          {"VALOR_FUNRURAL", 147},
          {"VALOR_FUNDESA", 3},
          {"VALOR_FUNDEPEC", 3},
          {"VALOR_TOTAL_GERAL", 9000 - 40 - 135 + 70 + 50 + 25.5 - 12 - 3}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        NovoBanco();
        // prepara goes before sqls, because the statements may update what it inserts: cancelling
        // settlement 96 does nothing unless the row is already there.
        if (c.prepara)
            c.prepara();
        Executa(c.sqls);
        // Opened once the data is complete: as the demo test below shows, the advance is already
        // filled in when the window appears.
        Janela& w = Abre(c.lotes);
        if (c.naJanela)
            c.naJanela(w);
        db::Query& q = Linha(w);
        // The tolerance is far below a cent, so a figure off by one cent fails.
        for (const Esperado& e : c.esperado)
            EXPECT_NEAR(Valor(q, e.campo), e.valor, 0.0001) << e.campo;
    }
}

TEST_F(RelatorioAcerto, LayoutBSectionsPerLotOrOneUnderASingleReceipt)
{
    // Lot 91 stays without a settlement and lot 92 gets one, so one statement mixes a Funrural
    // worked out from the rate with a stored one.
    Lote(92, 12, 2, 150.5);
    Acerto(95, {92}, 1.5, 45.15, 100);
    struct Caso
    {
        const char* nome;
        double reciboUnico;
        QStringList secoes; // caption of each section, in order
    };
    const Caso casos[] = {
        {"one section per lot", 0, {QStringLiteral("11 / 1"), QStringLiteral("12 / 2")}},
        {"all lots under a single receipt", 1, {QStringLiteral("11, 12")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The database is kept between these windows; what changes is the receipt choice alone.
        Janela& w = Abre();
        w.vIMPRIME_RECIBO_UNICO = c.reciboUnico;
        db::Query& q = Linha(w, "B");
        QStringList secoes;
        // Collects the captions in order of first appearance, because a section may span several
        // rows.
        for (q.First(); !q.Eof(); q.Next()) {
            const QString lote = q.FieldByName(QStringLiteral("LOTE"))->AsString();
            if (!secoes.contains(lote))
                secoes << lote;
            // Lots 11 and 12 have sequences 1 and 2, hence the lot number less 10. A single
            // receipt covers both and shows 0.
            EXPECT_EQ(q.FieldByName(QStringLiteral("SEQUENCIA"))->AsInteger(),
                      c.reciboUnico == 1 ? 0 : q.FieldByName(QStringLiteral("LOTE_LINHA"))->AsInteger() - 10);
        }
        EXPECT_EQ(secoes, c.secoes);
    }

    // Lot 11 alone: 30 arrobas at 300,00; the Funrural at the rate the order shows (1,5 %); the
    // settlement's advance of 100,00 on the only section.
    Janela& w = Abre({91});
    // With the box cleared the advance is expected from the settlement, not from the field.
    w.ckbInformaValorAdiantamento->SetChecked(false);
    db::Query& q = Linha(w, "B");
    // The 2 heads share the 30 arrobas, 15 each; the net is 9000 - 135 - 100 = 8765. The advance
    // comes from settlement 95, which covers lot 92, yet it shows with lot 91 alone chosen.
    const Esperado esperado[] = {
        {"ARROBAS", 30},       {"MEDIA_ARROBA", 15},      {"VALOR_TOTAL", 9000},    {"VALOR_FUNRURAL", 135},
        {"VALOR_ADIANTAMENTO", 100}, {"VALOR_LIQUIDO", 8765}, {"TOTAL_ARROBA", 15}, {"MEDIA_VALOR_UNITARIO", 300},
    };
    for (const Esperado& e : esperado)
        EXPECT_NEAR(Valor(q, e.campo), e.valor, 0.0001) << e.campo;

    // Both lots in sections: lot 12's Funrural is its settlement's; the advance counts once.
    Janela& ambos = Abre();
    ambos.ckbInformaValorAdiantamento->SetChecked(false);
    db::Query& b = Linha(ambos, "B");
    // Summed over the rows: an advance repeated in both sections would give 200.
    double adiantamentos = 0;
    for (b.First(); !b.Eof(); b.Next()) {
        adiantamentos += Valor(b, "VALOR_ADIANTAMENTO");
        if (b.FieldByName(QStringLiteral("LOTE_LINHA"))->AsInteger() == 12) {
            EXPECT_NEAR(Valor(b, "VALOR_FUNRURAL"), 45.15, 0.0001);
        }
    }
    EXPECT_NEAR(adiantamentos, 100, 0.0001);
}

TEST_F(RelatorioAcerto, TheRateComesFromTheDetailWindowOnlyWhenItIsOpenOnThisOrder)
{
    // detalhe stands for an open detail window; nullopt means that none is open.
    struct Caso
    {
        const char* nome;
        const char* layout;
        std::optional<TDetalheOrdemAcerto> detalhe;
        double funrural;
    };
    // On 9000,00 a rate of 1,5 % gives 135 and the shown 2 % gives 180. For layout B the text
    // counts, not the number beside it: "2,5" next to a 2 gives 225. Order 901 is not the one
    // printed, so its rate is passed over.
    const Caso casos[] = {
        {"no detail window: the database's rate", "A", std::nullopt, 135},
        {"the detail window on this order", "A", TDetalheOrdemAcerto{900, 2, QStringLiteral("2"), false}, 180},
        {"the detail window on another order", "A", TDetalheOrdemAcerto{901, 2, QStringLiteral("2"), false}, 135},
        {"layout B reads the rate shown", "B", TDetalheOrdemAcerto{900, 2, QStringLiteral("2,5"), false}, 225},
        {"a shown rate that is not a number counts as 0", "B",
         TDetalheOrdemAcerto{900, 2, QStringLiteral("abc"), false}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Janela& w = Abre();
        // Set before Linha, since the rate is read when the statement is opened.
        w.DetalheOrdem = c.detalhe;
        db::Query& q = Linha(w, c.layout);
        EXPECT_NEAR(Valor(q, QString::fromLatin1(c.layout) == QLatin1String("A") ? "VALOR_DESCONTO_FUNRURAL"
                                                                                  : "VALOR_FUNRURAL"),
                    c.funrural, 0.0001);
    }
    // The rate that is not a number must pass without a message, too.
    EXPECT_EQ(dialogs.Count(), 0);

    // Without the company's natural-person rate the statement refuses and opens nothing.
    db().exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET FUNRURAL_PESSOA_FISICA = NULL"));
    Janela& w = Abre();
    // Records the modal windows shown from here on; the refusal must come before a preview.
    ModalDriver modal;
    // Abort leaves the click as an exception once the message has been shown, so nothing after the
    // refusal runs.
    EXPECT_THROW(w.B_Visualiza->Click(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral(
                                   "Alíquota do Funrural de pessoa física não configurada!\rInforme-a nos Parâmetros "
                                   "da empresa antes de imprimir o acerto.")});
    EXPECT_FALSE(w.Q_RelatorioA->Active());
    EXPECT_TRUE(modal.Shown().isEmpty());
}

TEST_F(RelatorioAcerto, TheStatementShowsTheCompanysCaptionsCurrencyAndAccounts)
{
    using Sqls = std::vector<const char*>;
    // Account 1 is a current account, 1234-5 / 56789-0; account 2 is a savings one without an
    // agency digit, 4321 / 11223-4. The cases tell by these numbers which account was printed.
    const char* const contaPecuarista =
        "INSERT INTO TARVO_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, "
        "AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, ATIVA, TIPO_CONTA) VALUES (1, 90, 1, '1234', '5', '56789', "
        "'0', 1, 1)";
    const char* const contaPoupanca =
        "INSERT INTO TARVO_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, "
        "AGENCIA, CONTA, DIGITO_CONTA, ATIVA, TIPO_CONTA) VALUES (2, 90, 1, '4321', '11223', '4', 1, 2)";
    // Turns on the block of accounts at the statement's end.
    const char* const favorecido = "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET CONTA_BANCARIA_FAVORECIDO = 1";
    struct Caso
    {
        const char* nome;
        Sqls sqls;
        // Ticks the box for the accounts in the header.
        bool contasNoCabecalho;
        QStringList contem;
        QStringList naoContem;
    };
    // The search is case-sensitive, so "CONTAS BANCÁRIAS" finds the header block and "Contas
    // Bancárias para Depósito" the one at the end. For guaranis the excluded "GS 9.000," would
    // catch decimals, which that currency is printed without. Fundesa 3,00 is 1,50 for each of 2
    // heads.
    const Caso casos[] = {
        {"reais in Brazil",
         {},
         false,
         {QStringLiteral("Total Geral 9.000,00"), QStringLiteral("(-) Despesas"), QStringLiteral("(-) Funrural 135,00"),
          QStringLiteral("(-) Fundepec"), QStringLiteral("Valor Líquido 8.865,00"),
          QStringLiteral("Usuário: TARVO_APP")},
         {QStringLiteral("Moneda:"), QStringLiteral("Descontos"), QStringLiteral("Idade"), QStringLiteral("CONTAS"),
          QStringLiteral("Contas Bancárias")}},
        {"dollars outside Brazil",
         {"UPDATE TARVO_FIN.INDICE SET DESCRICAO = 'Dolar'", "UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 595"},
         false,
         {QStringLiteral("Total Geral USD 9.000,00"), QStringLiteral("Moneda:"), QStringLiteral("DOLAR")},
         {}},
        {"guaranis",
         {"UPDATE TARVO_FIN.INDICE SET DESCRICAO = 'GUARANI'"},
         false,
         {QStringLiteral("Total Geral GS 9.000"), QStringLiteral("Valor Líquido GS 8.865")},
         {QStringLiteral("GS 9.000,")}},
        {"discounts typed on the order, no Funrural printed, settled by age",
         {"UPDATE TARVO_PEC.PARAMETROS SET DIGITA_FUNRURAL_ORDEM_COMPRA = 1, IMPRIME_INSS = 0",
          "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET ACERTO_POR_IDADE_ANIMAL = 1"},
         false,
         {QStringLiteral("(-) Descontos"), QStringLiteral("Idade")},
         {QStringLiteral("Despesas"), QStringLiteral("Funrural")}},
        {"Fundesa in the fund's place",
         {"INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, VALOR_FUNDESA_CABECA) VALUES (95, 900, 1.5)",
          "INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (1, 95, 91)"},
         false,
         {QStringLiteral("(-) Fundesa 3,00")},
         {QStringLiteral("Fundepec")}},
        {"the producer's accounts in the header",
         {contaPecuarista, contaPoupanca},
         true,
         {QStringLiteral("CONTAS BANCÁRIAS"), QStringLiteral("1234-5"), QStringLiteral("56789-0"),
          QStringLiteral("Corrente"), QStringLiteral("11223-4"), QStringLiteral("Poupança")},
         {QStringLiteral("Contas Bancárias para Depósito")}},
        {"the account chosen for the order at the end",
         {contaPecuarista, contaPoupanca, favorecido,
          "INSERT INTO TARVO_PEC.ACERTO_CONTA_BANCARIA (ID_ACERTO_CONTA_BANCARIA, ID_ORDEM_COMPRA_GADO, "
          "ID_CONTA_CORRENTE_ENTIDADE) VALUES (1, 900, 2)"},
         false,
         {QStringLiteral("Contas Bancárias para Depósito"), QStringLiteral("11223-4")},
         {QStringLiteral("56789-0"), QStringLiteral("CONTAS BANCÁRIAS")}},
        {"every producer's account when the order has none chosen",
         {contaPecuarista, contaPoupanca, favorecido},
         false,
         {QStringLiteral("Contas Bancárias para Depósito"), QStringLiteral("56789-0"), QStringLiteral("11223-4")},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        NovoBanco();
        Executa(c.sqls);
        Janela& w = Abre();
        // Set after Abre, so the case's choice is the one in force when the report opens.
        w.ckbImprimirContasBancarias->SetChecked(c.contasNoCabecalho);
        // Collapses runs of blanks and line breaks to one space, so that a label and its figure
        // can be searched as one string however wide the gap between the columns is.
        const QString texto = Texto(w, "RelatorioAcertoCaso.txt").simplified();
        for (const QString& t : c.contem)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        for (const QString& t : c.naoContem)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    }
}

namespace {

// The demo database as company 1 sees it, with the statement of the settled two-lot order 470 opened
// as the purchase-order detail window opens it (both lots chosen).
class RelatorioAcertoDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        // The company is state of the database session, so it is set on this connection before the
        // window opens.
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        ui::CreateForm(F_OrdemCompraDetalheRelAdiantamento);
        Janela& w = *F_OrdemCompraDetalheRelAdiantamento;
        w.vORDEM_COMPRA = 470;
        w.vFILTRA_LOTE_ABATE = 1;
        // The list is cleared first because it outlives the windows of other tests. 471 and 472
        // are the lots' keys; their printed numbers are 171 and 172.
        LimpaClausulaIn(1);
        InsereClausulaIn(1, 471);
        InsereClausulaIn(1, 472);
        w.Show();
    }

    // Frees the window while db still exists; the members are destroyed after this.
    void TearDown() override
    {
        if (F_OrdemCompraDetalheRelAdiantamento)
            F_OrdemCompraDetalheRelAdiantamento->Free();
    }

    Janela& janela() { return *F_OrdemCompraDetalheRelAdiantamento; }

    // The preview's report as text; the text and its first page are left under nome.
    QString Visualiza(const char* nome)
    {
        // The click does not return until the preview closes, so the handler reads the report
        // while the preview is open and then closes it. Without the Close the test would hang.
        QString texto;
        ModalDriver modal;
        modal.On<TF_Preview>([&](TF_Preview& p) {
            texto = TextoImpresso(*p.ppViewer1->Report(), QString::fromLatin1(nome));
            p.Close();
        });
        janela().B_Visualiza->Click();
        // A handler still waiting means that no preview came up.
        EXPECT_EQ(modal.Pending(), 0);
        return texto.simplified();
    }

    // "&Imprime" on the printer chosen in the dialog, the pages written as a PDF there; its text.
    QString Imprime()
    {
        // Deleted with its contents on return, so the PDF is read before that.
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("impresso.pdf"));
        QString impressora;
        // Takes the place of the printer: the chosen name is noted and a copy of the setup is
        // pointed at the PDF file. It captures locals by reference, so it holds good for this
        // call, and the next Imprime installs its own.
        janela().Impressora = [&](print::Report& r, const print::PrintSetup& setup) {
            impressora = setup.printerName;
            print::PrintSetup arquivo = setup;
            arquivo.device = pdf;
            r.Print(arquivo);
        };
        dialogs.AnswerPrint(true);
        janela().B_Imprime->Click();
        // The printer name given by the scripted dialog must reach the print job.
        EXPECT_EQ(impressora, QStringLiteral("Scripted"));
        QProcess p;
        // Needs pdftotext on the path. The -layout option keeps the columns side by side and the
        // last argument sends the text to standard output. If the tool cannot be started, the text
        // is empty and the callers' checks fail.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    // Formats a stored amount as the report prints it, with thousands separators and two decimals,
    // so that expected texts follow the demo data.
    QString Dinheiro(const char* sql) const
    {
        return db::FormatFloat(QStringLiteral(",0.00"), db.value(QString::fromUtf8(sql)).toDouble());
    }

    TestDb db;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(RelatorioAcertoDemo, PreviewsAndPrintsTheSettledTwoLotOrderInBothLayouts)
{
    Janela& w = janela();
    EXPECT_EQ(w.lblPecuarista->Caption(), QStringLiteral("João Batista Ferreira"));
    EXPECT_EQ(w.lblEmail->Caption(), QStringLiteral("joao.ferreira@example.com;joao.batista@example.com"));
    EXPECT_TRUE(w.ckbInformaValorAdiantamento->Checked());
    // The settlement's advance is already in the field when the window opens.
    EXPECT_DOUBLE_EQ(w.edtValorAdiantamento->Value(), 1500);
    EXPECT_TRUE(w.B_Envia->Visible());
    w.ckbImprimirContasBancarias->SetChecked(true);
    EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("RelatorioAcerto.png")));

    // Layout A: the company prints the Funrural it takes off; the due dates are the settlement's
    // instalments'.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET IMPRIME_INSS = 1 WHERE CODIGO_EMPRESA = 1"));
    const QString vencimentos =
        db.value(QStringLiteral("SELECT TARVO_PEC.PKG_LOTE_ABATE.VENCIMENTO_ACERTO(471) FROM DUAL")).toString();
    // Two slashes a date: four mean two instalments.
    EXPECT_EQ(vencimentos.count(QLatin1Char('/')), 4) << vencimentos.toStdString();
    const QString a = Visualiza("RelatorioAcertoDemoA.txt");
    // The Funrural and the due dates are read from the database instead of being written out here.
    // The fetus line ends in three figures that add up: 2,450 + 0,350 = 2,800.
    for (const QString& t :
         {QStringLiteral("Lotes: 171, 172"), QStringLiteral("Pecuarista: João Batista Ferreira"),
          QStringLiteral("Assessor: Carlos Roberto Assessoria Pecuária"), QStringLiteral("CONTAS BANCÁRIAS"),
          QStringLiteral("56789-0"), QStringLiteral("(-) Adiantamento 1.500,00"),
          QStringLiteral("(-) Funrural ") + Dinheiro("SELECT VALOR_FUNRURAL FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 470"),
          QStringLiteral("Vencimento(s): ") + vencimentos,
          QStringLiteral("Pesagem de Fetos"), QStringLiteral("3 2,450 0,350 2,800")})
        EXPECT_TRUE(a.contains(t)) << t.toStdString() << "\n" << a.toStdString();
    // Printing takes another path than the preview, so one line is checked to show that the same
    // statement reached the printer.
    const QString impressoA = Imprime();
    EXPECT_TRUE(impressoA.contains(QStringLiteral("Lotes: 171, 172"))) << impressoA.toStdString();

    // Layout B: one section per lot, each with its finish summary; the ages at the end.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET LAYOUT_ACERTO = 'B' WHERE CODIGO_EMPRESA = 1"));
    const QString b = Visualiza("RelatorioAcertoDemoB.txt");
    for (const QString& t : {QStringLiteral("Lote: 171 / 1"), QStringLiteral("Lote: 172 / 2"),
                             QStringLiteral("Resumo por Acabamento de Carcaça"), QStringLiteral("Resumo por Idade do Animal"),
                             QStringLiteral("Até 24 meses"), QStringLiteral("Acima de 36 meses"),
                             QStringLiteral("Pesagem de Fetos")})
        EXPECT_TRUE(b.contains(t)) << t.toStdString() << "\n" << b.toStdString();
    // One finish summary for each of the two lots.
    EXPECT_EQ(b.count(QStringLiteral("Resumo por Acabamento de Carcaça")), 2);
    EXPECT_EQ(b.count(QStringLiteral("Pesagem de Fetos")), 1); // only the cows' lot had a fetus
    EXPECT_TRUE(Imprime().contains(QStringLiteral("Lote: 172 / 2")));

    // Any other layout produces nothing.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET LAYOUT_ACERTO = 'X' WHERE CODIGO_EMPRESA = 1"));
    ModalDriver modal;
    // With layout 'X' the click returns without a preview and without a dialog: the count below
    // still holds just the two from Imprime.
    w.B_Visualiza->Click();
    EXPECT_TRUE(modal.Shown().isEmpty());
    EXPECT_EQ(dialogs.Count(), 2); // the two print dialogs
}

TEST_F(RelatorioAcertoDemo, ThePrintedLinesAddUpToTheTotalAndTheNetValue)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET IMPRIME_INSS = 1 WHERE CODIGO_EMPRESA = 1"));
    const QString a = Visualiza("RelatorioAcertoDemoSoma.txt");
    // Figures as printed, in cents.
    auto centavos = [](const QString& texto) { return qint64(QString(texto).remove(u'.').remove(u',').toLongLong()); };
    // One to three digits, then groups of three, a comma and two digits: 5.498,13, which centavos
    // turns into 549813. Whole cents are compared so that no binary fraction can blur a sum.
    const QString dinheiro = QStringLiteral(R"((\d{1,3}(?:\.\d{3})*,\d{2}))");
    // The label is escaped because "(-)" would be read as a group. The lookahead refuses a third
    // decimal, so a weight such as 2,450 is not taken for money.
    auto figura = [&](const QString& rotulo) {
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(rotulo) + u' ' + dinheiro + QStringLiteral("(?!\\d)")).match(a);
        EXPECT_TRUE(m.hasMatch()) << rotulo.toStdString() << "\n" << a.toStdString();
        return centavos(m.captured(1));
    };
    // Each line: weight, net weight, unit price and total.
    const qsizetype inicio = a.indexOf(QStringLiteral("Valor Unit. Total"));
    // The table lies between its heading and the total. indexOf gives -1 for a text that is not
    // found, and the two checks below stop the test before mid cuts out a wrong piece.
    const qsizetype fim = a.indexOf(QStringLiteral("Total Geral"));
    ASSERT_GT(inicio, 0);
    ASSERT_GT(fim, inicio);
    QStringList numeros;
    for (const auto& m : QRegularExpression(dinheiro).globalMatch(a.mid(inicio, fim - inicio)))
        numeros << m.captured(1);
    // Three lines of four figures. Another count would shift the steps of the loop below onto the
    // wrong column.
    ASSERT_EQ(numeros.size(), 12) << numeros.join(u' ').toStdString();
    qint64 linhas = 0;
    // Indexes 3, 7 and 11 hold the total of each line.
    for (qsizetype i = 3; i < numeros.size(); i += 4)
        linhas += centavos(numeros.at(i));
    const qint64 totalGeral = figura(QStringLiteral("Total Geral"));
    EXPECT_EQ(linhas, totalGeral);
    // The oxen's two lines round to one cent above the species' value: the larger line gives it back.
    EXPECT_EQ(totalGeral, 5263844); // 5.498,13 + 17.411,15 + 29.729,16
    auto acerto = [&](const char* coluna) {
        // Rounded, not cut: an amount such as 1.15 times 100 falls just short of 115 in binary.
        return qRound64(db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 470")
                                     .arg(QLatin1String(coluna)))
                            .toDouble() *
                        100);
    };
    // The statement ends on what the settlement stored and its titles pay.
    EXPECT_EQ(totalGeral, acerto("VALOR_BRUTO"));
    // The printed net must match the stored one; the next check rebuilds the same net from the
    // printed deductions.
    EXPECT_EQ(figura(QStringLiteral("Valor Líquido")), acerto("VALOR_LIQUIDO"));
    EXPECT_EQ(figura(QStringLiteral("Valor Líquido")),
              totalGeral - figura(QStringLiteral("(-) Adiantamento")) - figura(QStringLiteral("(-) Funrural")) -
                  figura(QStringLiteral("(-) IRRF")) - figura(QStringLiteral("(-) CSLL")) -
                  figura(QStringLiteral("(-) Despesas")));
}
