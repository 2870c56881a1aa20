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
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "printouts/RelatorioAcerto.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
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
    void SetUp() override { NovoBanco(); }

    // A fresh database with the small order; windows of the last one are freed first.
    void NovoBanco()
    {
        FechaJanelas();
        m_db.reset();
        m_db = std::make_unique<TestDb>();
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
        Lote(91, 11, 1, 450);
    }

    TestDb& db() { return *m_db; }

    void Executa(std::span<const char* const> sqls)
    {
        for (const char* sql : sqls)
            db().exec(QString::fromUtf8(sql));
    }

    // A lot of the order with one line of 2 oxen of that net weight at 300,00.
    void Lote(int lote, int numero, int sequencia, double pesoLiquido)
    {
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
        ui::CreateForm(F_OrdemCompraDetalheRelAdiantamento);
        janelas.push_back(F_OrdemCompraDetalheRelAdiantamento);
        Janela& w = *F_OrdemCompraDetalheRelAdiantamento;
        w.vORDEM_COMPRA = 900;
        LimpaClausulaIn(1);
        for (int lote : lotesFiltrados)
            InsereClausulaIn(1, lote);
        w.vFILTRA_LOTE_ABATE = lotesFiltrados.size() ? 1 : 0;
        w.Show();
        return w;
    }

    // The statement's first line after AbreRelatorioAcerto with the window's own choices.
    db::Query& Linha(Janela& w, const char* layout = "A")
    {
        db().exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET LAYOUT_ACERTO = :L"),
                {{QStringLiteral("L"), QString::fromLatin1(layout)}});
        w.AbreRelatorioAcerto(w.ckbImprimirGraxaria->Checked() ? 1 : 0, w.vIMPRIME_RECIBO_UNICO, w.vINFORMA_ADTO,
                              w.vFILTRA_LOTE_ABATE, w.edtValorAdiantamento->Value(), w.vORDEM_COMPRA);
        db::Query& q = QString::fromLatin1(layout) == QLatin1String("A") ? *w.Q_RelatorioA : *w.Q_RelatorioB;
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
        w.AbreRelatorioAcerto(w.ckbImprimirGraxaria->Checked() ? 1 : 0, w.vIMPRIME_RECIBO_UNICO, w.vINFORMA_ADTO,
                              w.vFILTRA_LOTE_ABATE, w.edtValorAdiantamento->Value(), w.vORDEM_COMPRA);
        print::Report* r = w.RelatorioDoLayout();
        EXPECT_NE(r, nullptr);
        return r ? TextoImpresso(*r, QString::fromLatin1(nome)) : QString();
    }

    void FechaJanelas()
    {
        for (QPointer<Janela>& j : janelas)
            if (j)
                j->Free();
        janelas.clear();
    }

    void TearDown() override { FechaJanelas(); }

    ScriptedDialogs dialogs;
    std::vector<QPointer<Janela>> janelas;

private:
    std::unique_ptr<TestDb> m_db;
};

struct Esperado
{
    const char* campo;
    double valor;
};

} // namespace

TEST_F(RelatorioAcerto, LayoutAFiguresToTheCent)
{
    using Sqls = std::vector<const char*>;
    struct Caso
    {
        const char* nome;
        Sqls sqls;                                     // run on the fresh order
        std::function<void()> prepara;                 // then this
        std::vector<int> lotes;                        // the lots chosen; empty: every lot
        std::vector<Esperado> esperado;
        std::function<void(Janela&)> naJanela = {};
    };
    const Sqls acertoComNota = {"UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_ENTRADA = 801"};
    auto doisLotes = [this]() {
        // Lot 92: 150,5 kg = 3010,00, a share of 45,15; the settlement's 180,16 leaves 135,01 to lot 91.
        Lote(92, 12, 2, 150.5);
        Acerto(95, {91, 92}, 1.5, 180.16);
    };
    const Sqls bonus = {"UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET PROGRAMA_BONUS = 1",
                        "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PARTICIPA_PROGRAMA_BONUS = 1",
                        "INSERT INTO TARVO_PEC.BONUS_PECUARISTA (ID_BONUS_PECUARISTA, ID_ORDEM_COMPRA_GADO, "
                        "BONUS_FIDELIDADE) VALUES (1, 900, 1)",
                        "INSERT INTO TARVO_PEC.BONUS_PECUARISTA_LOTE (ID_BONUS_PECUARISTA_LOTE, ID_BONUS_PECUARISTA, "
                        "ID_LOTE_ABATE, BONUS_UE, BONUS_PESO, BONUS_ACABAMENTO, BONUS_IDADE) "
                        "VALUES (1, 1, 91, 0.5, 0.2, 0.3, 0.1)"};
    Sqls bonusUe = bonus;
    bonusUe.push_back("UPDATE TARVO_PEC.PROPRIEDADE_RURAL SET HABILITADO_UE = 1");
    const Sqls fundepec = {"UPDATE TARVO_PEC.PARAMETROS SET DESCONTAR_FUNDEPEC = 1, ALIQUOTA_FUNDEPEC = 0.2"};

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
        if (c.prepara)
            c.prepara();
        Executa(c.sqls);
        Janela& w = Abre(c.lotes);
        if (c.naJanela)
            c.naJanela(w);
        db::Query& q = Linha(w);
        for (const Esperado& e : c.esperado)
            EXPECT_NEAR(Valor(q, e.campo), e.valor, 0.0001) << e.campo;
    }
}
