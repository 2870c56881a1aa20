// The item pages of the entry-invoice detail window and their dialogs: the rules an item is saved
// under, what the dialogs compute and lock, and the item stored with its tax lines or not at all.
#include "NotaEntradaFixture.h"

#include "Digita.h"
#include "ModalDriver.h"
#include "PacoteComFalha.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "entry_invoices/TF_NotaEntradaDetalheItem.h"
#include "entry_invoices/TF_NotaEntradaDetalheItemEspecie.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <QRadioButton>
#include <QTest>
#include <utility>
#include <vector>

namespace {

// The whole text is compared, so the trailing space after the exclamation mark belongs to the
// expected message. VACA is species 2, which SetUp inserts without a unit of measure.
const QString kSemUnidade =
    QStringLiteral("É necessário cadastrar a unidade de Medida para a espécie VACA no Cadastro de Espécie de Gado! ");


// Adds the tax reference rows and a driver for modal windows to the entry-invoice fixture. A test
// body runs inside the open detail window, handed to Detalhe as a function, and an item dialog is
// handled by a further function registered within that body. Checks on what was finally stored
// come after Detalhe has returned and the window is closed.
class NotaEntradaItens : public NotaEntradaFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the UPDATE statements below change nothing unless the
        // company, the invoices, the parameters and species 1 already exist.
        NotaEntradaFixture::SetUp();
        // Company and invoices are put in MS, with nature 1101 inside the state and 2101 outside
        // it. MS and MT share the region CO, so in ICMS group 7 only the nature separates the two
        // situations: 1101 gives 090 and 2101 gives 000. Species 1 gets the unit KG, while species
        // 2 is left without one on purpose. Each PIS/COFINS situation stands for one branch: 01 is
        // the only one with operation S, and 73 is taxed but flagged for rate zero.
        const char* const linhas[] = {
            "UPDATE TARVO_FIS.EMPRESA SET UF = 'MS'",
            "UPDATE TARVO_MAT.NOTA_ENTRADA SET UF = 'MS'",
            "UPDATE TARVO_PEC.PARAMETROS SET NATUREZA_DENTRO_ESTADO = 1101, NATUREZA_FORA_ESTADO = 2101",
            "INSERT INTO TARVO_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('MS', 'Mato Grosso do Sul', 'CO')",
            "INSERT INTO TARVO_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('MT', 'Mato Grosso', 'CO')",
            "INSERT INTO TARVO_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, CODIGO_NATUREZA_OPERACAO, DESTINO, "
            "CODIGO_SITUACAO_TRIBUTARIA) VALUES (7, 1101, 'CO', '090')",
            "INSERT INTO TARVO_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, CODIGO_NATUREZA_OPERACAO, DESTINO, "
            "CODIGO_SITUACAO_TRIBUTARIA) VALUES (7, 2101, 'CO', '000')",
            "INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
            "CODIGO_TIPO_TRIBUTACAO) VALUES ('000', 'Tributada integralmente', 1)",
            "INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
            "CODIGO_TIPO_TRIBUTACAO) VALUES ('090', 'Outras', 3)",
            "INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) "
            "VALUES ('00', 'Entrada com recuperação de crédito', 1)",
            "INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) "
            "VALUES ('03', 'Entrada não-tributada', 2)",
            "INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, "
            "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO) VALUES ('01', 'Tributável', 'S', 1, 0)",
            "INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, "
            "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO) VALUES ('50', 'Com direito a crédito', 'E', 1, 0)",
            "INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, "
            "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO) VALUES ('70', 'Sem direito a crédito', 'E', 2, 0)",
            "INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, "
            "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO) VALUES ('73', 'Alíquota zero', 'E', 1, 1)",
            "INSERT INTO TARVO_FIS.BASE_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES ('2', 'Insumos')",
            "INSERT INTO TARVO_FIS.TIPO_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES ('6', 'Presumido')",
            "INSERT INTO TARVO_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', 'Quilograma')",
            "INSERT INTO TARVO_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'Unidade')",
            "UPDATE TARVO_PEC.ESPECIE_GADO SET CODIGO_UNIDADE_MEDIDA = 'KG' WHERE ID_ESPECIE_GADO = 1",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (2, 'VACA', 'F')",
            "DROP SEQUENCE TARVO_PEC.SQ_ITEM_ESPECIE_NOTA",
            "CREATE SEQUENCE TARVO_PEC.SQ_ITEM_ESPECIE_NOTA START WITH 1001 INCREMENT BY 1",
        };
        // The statements run in list order, which the DROP and CREATE of the same sequence depend
        // on. The texts hold accented letters, hence fromUtf8 and not fromLatin1.
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
    }

    // Invoice sequencial of the list under the service or the automatic filter, open in the detail
    // window for the body, then left.
    void Detalhe(int sequencial, bool automatica, const std::function<void(TF_NotaEntradaDetalhe&)>& corpo)
    {
        // The filter is clicked before the search because Locate finds only records that the list
        // currently holds.
        TF_NotaEntrada& w = Lista();
        (automatica ? w.RadioButton2 : w.RadioButton1)->click();
        // A failed ASSERT leaves this helper only. The calling test goes on, with its body never
        // run, so its later database checks may fail as a consequence.
        ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial));
        // Registered before the click that opens the window, since the function runs while that
        // window is open. It ends by clicking B_Sair, so a body must leave the detail window open
        // and must not close it itself.
        modal.On<TF_NotaEntradaDetalhe>([&corpo](TF_NotaEntradaDetalhe& d) {
            corpo(d);
            d.B_Sair->Click();
        });
        w.B_Altera->Click();
        // A handler still pending here means that its window never opened and that the checks
        // inside it never ran.
        EXPECT_EQ(modal.Pending(), 0);
    }

    // A free-description item that passes every rule: unit "UN", 2 × 50, no ICMS, IPI or PIS/COFINS.
    static void ItemValido(db::Query& q)
    {
        // The query must already be on a new record when this is called. The codes 090, 03, 70, 2
        // and 6 all exist in the rows inserted by SetUp, and the PIS base of 100 agrees with 2 ×
        // 50. Tests overwrite single values afterwards to break one rule at a time, so a change
        // here reaches every case built on it.
        const std::pair<const char*, QVariant> valores[] = {
            {"DESCRICAO", QStringLiteral("Frete")},
            {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("UN")},
            {"QUANTIDADE", 2},
            {"VALOR_UNITARIO", 50},
            {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("090")},
            {"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("03")},
            {"SITUACAO_TRIBUTARIA_PIS", QStringLiteral("70")},
            {"CODIGO_BASE_CREDITO_PISCOFINS", QStringLiteral("2")},
            {"CODIGO_TIPO_CREDITO_PISCOFINS", QStringLiteral("6")},
            {"BASE_CALCULO_PIS", 100},
            {"ALIQUOTA_PERCENTUAL_PIS", 0},
            {"ALIQUOTA_PERCENTUAL_COFINS", 0},
            {"VALOR_PIS_NFE", 0},
            {"VALOR_COFINS_NFE", 0},
            {"CRED_PRESUMIDO_PISCOFINS", 0},
        };
        for (const auto& [campo, valor] : valores)
            q.FieldByName(QString::fromLatin1(campo))->Value = valor;
    }

    int Itens(int nota)
    {
        // Counts rows in the table itself, so a record that exists only in a window's query is not
        // included.
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_DESCRICAO_NOTA "
                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                        {{QStringLiteral("N"), nota}})
            .toInt();
    }

    int LinhasTributacao(int nota)
    {
        // The lines are counted for the whole invoice, not for one item.
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.TRIBUTACAO_ENTRADA "
                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                        {{QStringLiteral("N"), nota}})
            .toInt();
    }

    // Handlers are registered by window type and have to be in place before the click that opens
    // the window.
    ModalDriver modal;
};

} // namespace

// Each case takes the valid item, overwrites the listed fields and tries to post it. As the rest
// stays valid, the message shown identifies the rule that stopped it. A last item that breaks no
// rule is then stored, to show what posting fills in by itself.
TEST_F(NotaEntradaItens, AnItemIsRefusedByTheFirstRuleItBreaksAndNothingIsStored)
{
    const struct
    {
        const char* caso;
        // Only the differences from ItemValido are listed, and a null QVariant empties the field.
        // In the zero COFINS rate case PIS gets 1.65 while COFINS keeps the 0 of the valid item.
        // The next case gives both rates and a PIS value, so the COFINS value, still 0, is what
        // gets refused.
        std::vector<std::pair<const char*, QVariant>> valores;
        const char* mensagem;
    } casos[] = {
        {"unknown ICMS situation",
         {{"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("999")}},
         "Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"},
        {"taxed ICMS at rate 0",
         {{"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("000")}, {"ALIQUOTA_ICMS", 0}},
         "A alíquota de ICMS deve ser maior que zero. Por favor verifique!"},
        {"no IPI situation", {{"SITUACAO_TRIBUTARIA_IPI", QVariant()}}, "Situação Tributária do IPI inválida!"},
        {"unknown IPI situation", {{"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("77")}},
         "Situação Tributária do IPI inválida!"},
        {"unknown PIS/COFINS situation",
         {{"SITUACAO_TRIBUTARIA_PIS", QStringLiteral("99")}},
         "Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!"},
        {"PIS/COFINS situation of an exit",
         {{"SITUACAO_TRIBUTARIA_PIS", QStringLiteral("01")}},
         "Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por Favor verifique!"},
        {"taxed PIS/COFINS with a zero COFINS rate",
         {{"SITUACAO_TRIBUTARIA_PIS", QStringLiteral("50")}, {"ALIQUOTA_PERCENTUAL_PIS", 1.65}},
         "A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!"},
        {"taxed PIS/COFINS with rates but a zero COFINS value",
         {{"SITUACAO_TRIBUTARIA_PIS", QStringLiteral("50")},
          {"ALIQUOTA_PERCENTUAL_PIS", 1.65},
          {"ALIQUOTA_PERCENTUAL_COFINS", 7.6},
          {"VALOR_PIS_NFE", 1.65}},
         "O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!"},
        {"no PIS/COFINS credit type",
         {{"CODIGO_TIPO_CREDITO_PISCOFINS", QVariant()}},
         "É necessário informar o Tipo de Crédito no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! "},
    };
    Detalhe(10, false, [&](TF_NotaEntradaDetalhe& d) {
        db::Query& q = *d.Q_ItemNota;
        for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            q.Append();
            ItemValido(q);
            // These values have to be written after ItemValido, which would otherwise put the
            // valid ones back.
            for (const auto& [campo, valor] : c.valores)
                q.FieldByName(QString::fromLatin1(campo))->Value = valor;
            // A broken rule shows its message and then raises Abort, so the exception and the
            // dialog are checked separately.
            EXPECT_THROW(q.Post(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.mensagem));
            EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
            // Discards the refused record, so that the next case appends to a query with nothing
            // left over from this one.
            q.CancelUpdates();
            EXPECT_EQ(Itens(10), 0);
        }
        // A situation taxed at rate zero asks for no rate; the rest is copied before the item is stored.
        q.Append();
        ItemValido(q);
        q.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"))->AsString = QStringLiteral("73");
        // The COFINS base is deliberately set to 1, unlike the PIS base of 100. Reading 100 back
        // below proves that posting overwrites it with the PIS base. In the same way only the PIS
        // situation is set to 73, and the COFINS one must follow.
        q.FieldByName(QStringLiteral("BASE_CALCULO_COFINS"))->AsFloat = 1;
        q.Post();
        q.CommitUpdates();
    });
    const auto r = db.exec(QStringLiteral("SELECT VALOR_TOTAL_ITEM, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS "
                                          "FROM TARVO_PEC.ITEM_DESCRICAO_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 10"));
    // A single row also shows that none of the refused items reached the table. Its total of 100
    // is 2 × 50, which the test never wrote to that field.
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.at(0, 0).toDouble(), 100);
    EXPECT_EQ(r.at(0, 1).toString(), QStringLiteral("73"));
    EXPECT_EQ(r.at(0, 2).toDouble(), 100);
}

// One record is posted again and again, with one more field filled after each refusal, until it
// passes. A second record, with just its species set, then goes through without any question once
// the method is METODO_A.
TEST_F(NotaEntradaItens, PisCofinsDataIsAskedForFieldByFieldUnlessTheMethodIsA)
{
    Detalhe(20, true, [&](TF_NotaEntradaDetalhe& d) {
        db::Query& q = *d.Q_ItemEspecieNota;
        q.Append();
        q.FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->AsInteger = 1;
        q.FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))->AsString = QStringLiteral("090");
        // The order is the order in which the rule asks. Entry i here belongs to message i below,
        // so a field added or moved must change in both lists, and the loop bound of 9 must
        // follow. The zeros are real answers: the rule asks for a missing value, not for a
        // positive one.
        const std::pair<const char*, QVariant> campos[] = {
            {"CODIGO_BASE_CREDITO_PISCOFINS", QStringLiteral("2")},
            {"CODIGO_TIPO_CREDITO_PISCOFINS", QStringLiteral("6")},
            {"SITUACAO_TRIBUTARIA_PIS", QStringLiteral("70")},
            {"BASE_CALCULO_PIS", 0},
            {"ALIQUOTA_PERCENTUAL_PIS", 0},
            {"VALOR_PIS_NFE", 0},
            {"ALIQUOTA_PERCENTUAL_COFINS", 0},
            {"VALOR_COFINS_NFE", 0},
            {"CRED_PRESUMIDO_PISCOFINS", 0},
        };
        const char* const mensagens[] = {
            "É necessário informar a Base de Crédito no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! ",
            "É necessário informar o Tipo de Crédito no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! ",
            "É necessário informar a Situação Tributária no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! ",
            "É necessário informar a Base de Cálculo no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! ",
            "É necessário informar a Alíquota Pis no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! ",
            "É necessário informar o Valor do PIS no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! ",
            "É necessário informar a Alíquota Cofins no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! ",
            "É necessário informar o Valor do Cofins no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! ",
            "É necessário informar o Crédito Presumido Pis/Cofins no Detalhes do Item da Nota de Entrada na Aba "
            "Pis/Cofins ! ",
        };
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(campos[i].first);
            // In pass i the fields before i are filled, so the message must name field i. With i =
            // 3, for instance, credit base, credit type and situation are present and the missing
            // calculation base is reported. The refused record stays open, which lets the next
            // line fill the field and the loop post again.
            EXPECT_THROW(q.Post(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(mensagens[i]));
            q.FieldByName(QString::fromLatin1(campos[i].first))->Value = campos[i].second;
        }
        q.Post();
        q.CommitUpdates();
        // The test never sets a unit; KG comes from species 1.
        EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))->AsString(), QStringLiteral("KG"));

        // The setting changes while the detail window is open and the next item already obeys it,
        // so it must not be read just once when the window opens.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_A'"));
        q.Append();
        q.FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->AsInteger = 1;
        // An unchanged count proves that posting asked nothing, whatever dialogs the refusals
        // above have left on record.
        const int antes = dialogs.Count();
        q.Post();
        q.CommitUpdates();
        EXPECT_EQ(dialogs.Count(), antes);
    });
    // Three rows are the species item the invoice already had plus the two stored here.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA "
                                      "WHERE SEQUENCIAL_NOTA_ENTRADA = 20"))
                  .toInt(),
              3);
}

// Both item queries are given a new record, and its ICMS situation is read before anything is
// typed. The expected codes follow from SetUp: nature 1101 leads to 090 inside the state and
// nature 2101 to 000 outside it.
TEST_F(NotaEntradaItens, ANewItemTakesTheIcmsSituationOfTheNatureInsideOrOutsideTheState)
{
    const struct
    {
        QVariant propriedade;
        const char* situacao;
        const char* descricao;
    } casos[] = {
        {QVariant(), "090", "Outras"},                 // the invoice's own state, the company's
        {2001, "000", "Tributada integralmente"},       // a property in Mato Grosso
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        // The property is written before the window opens, so the invoice is loaded with it. A
        // null takes the property away again, leaving the invoice's own state to decide.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = :P"),
                {{QStringLiteral("P"), c.propriedade}});
        Detalhe(10, false, [&](TF_NotaEntradaDetalhe& d) {
            for (db::Query* q : {d.Q_ItemNota, d.Q_ItemEspecieNota}) {
                q->Append();
                EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))->AsString(),
                          QString::fromLatin1(c.situacao));
                EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"))->AsString(),
                          QString::fromUtf8(c.descricao));
                // Drops the new record so that the window can close without an unfinished item.
                q->Cancel();
            }
        });
        // The list is freed so that the next case does not work on rows read before its own
        // UPDATE.
        F_NotaEntrada->Free();
    }
}

// The item is typed field by field as a user would, and the fields computed from it are checked
// along the way. Effects are checked after another field has been typed or after Sai, that is,
// once the field has been left, so new steps should keep that order. The item is then saved, its
// effect on the invoice checked, and the item deleted again.
TEST_F(NotaEntradaItens, AnItemTypedInItsDialogIsStoredWithTotalsAndTaxLinesAndLocksTheCategory)
{
    Detalhe(10, false, [&](TF_NotaEntradaDetalhe& d) {
        EXPECT_TRUE(d.DBEditCategoria->Enabled() || d.MainTable->State() != db::DataSetState::Insert);
        modal.On<TF_NotaEntradaDetalheItem>([&](TF_NotaEntradaDetalheItem& i) {
            EXPECT_EQ(i.windowTitle(), QStringLiteral("Detalhe dos Itens  da Nota de Entrada"));
            db::Query& q = *i.MainTable;
            auto f = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
            // Nothing has been typed yet, so both credit codes must be defaults of a new item.
            EXPECT_EQ(f("CODIGO_BASE_CREDITO_PISCOFINS")->AsString(), QStringLiteral("2"));
            EXPECT_EQ(f("CODIGO_TIPO_CREDITO_PISCOFINS")->AsString(), QStringLiteral("6"));
            f("DESCRICAO")->AsString = QStringLiteral("Frete de gado");
            Digita(i, i.DBEditUnidade, QStringLiteral("KG"));
            // Quantity 7 and weight 3 differ so that the total shows which one was used: at a unit
            // value of 10, the weight gives 30 where the quantity would give 70.
            Digita(i, i.DBEditQuantidade, QStringLiteral("7"));
            Digita(i, i.DBEditValorUnitario, QStringLiteral("10"));
            Digita(i, i.DBEditPeso, QStringLiteral("3"));
            // A taxed ICMS situation opens the rate; another closes and zeroes it.
            Digita(i, i.DBEditSituacaoICMS, QStringLiteral("000"));
            // The rate of 12 is typed to have something to lose: after the change to 090 the field
            // must read 0 and be locked.
            Digita(i, i.DBEditAliquotaICMS, QStringLiteral("12"));
            EXPECT_TRUE(i.DBEditAliquotaICMS->Enabled());
            Digita(i, i.DBEditSituacaoICMS, QStringLiteral("090"));
            Digita(i, i.DBEditSituacaoIPI, QStringLiteral("00"));
            EXPECT_FALSE(i.DBEditAliquotaICMS->Enabled());
            EXPECT_EQ(f("ALIQUOTA_ICMS")->AsFloat(), 0);
            EXPECT_EQ(f("Valor Total")->AsFloat(), 30) << "unit value times weight, whatever the quantity";
            EXPECT_EQ(f("DESCRICAO_UNIDADE_MEDIDA")->AsString(), QStringLiteral("Quilograma"));
            Digita(i, i.DBEditAliquotaIPI, QStringLiteral("10"));
            Digita(i, i.DBEditSituacaoPis, QStringLiteral("50"));
            EXPECT_TRUE(i.DBEditAliquotaIPI->Enabled());
            // 10 % of the total of 30.
            EXPECT_EQ(f("VALOR_IPI")->AsFloat(), 3);
            Digita(i, i.DBEditAliquotaPis, QStringLiteral("2"));
            Digita(i, i.DBEditAliquotaCofins, QStringLiteral("7.6"));
            Sai(i);
            // 2 % of 30 is 0.6 and 7.6 % of 30 is 2.28. EXPECT_EQ compares the doubles exactly, so
            // even a difference in the last binary digit would fail here.
            EXPECT_EQ(f("VALOR_PIS_NFE")->AsFloat(), 0.6);
            EXPECT_EQ(f("VALOR_COFINS_NFE")->AsFloat(), 2.28);
            // A situation without PIS/COFINS zeroes and locks rates and values.
            Digita(i, i.DBEditSituacaoPis, QStringLiteral("70"));
            Digita(i, i.DBEditBaseCredito, QStringLiteral("2"));
            Sai(i);
            EXPECT_EQ(f("DESCRICAO_SITUACAO_PIS_COFINS")->AsString(), QStringLiteral("Sem direito a crédito"));
            for (const char* c :
                 {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE"})
                EXPECT_EQ(f(c)->AsFloat(), 0) << c;
            for (ui::DBEdit* e : {i.DBEditAliquotaPis, i.DBEditAliquotaCofins, i.DBEditValorPis, i.DBEditValorCofins})
                EXPECT_FALSE(e->Enabled()) << e->Name().toStdString();
            i.B_Grava->Click();
        });
        // Opens the dialog on a new item and returns once the handler above has saved and closed
        // it. The checks that follow see the detail window after the save.
        d.SpeedButton13->Click();
        EXPECT_FALSE(d.DBEditCategoria->Enabled()) << "the category of an invoice with items stays";
        EXPECT_FALSE(d.SpeedButton1->Enabled());
        EXPECT_EQ(d.Q_ItemNota->RecordCount(), 1);
        // The invoice total must have taken up the 30 of the new item without the test reloading
        // anything.
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("TOTAL_PRODUTOS"))->AsFloat(), 30);
        EXPECT_EQ(d.Q_Tributacao->RecordCount(), 1) << "the ICMS line of the tax package";

        // The answer is queued before the click, because the question appears during the deletion
        // itself.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        d.SpeedButton15->Click();
        EXPECT_TRUE(d.DBEditCategoria->Enabled()) << "free again after the last item";
        EXPECT_TRUE(d.SpeedButton1->Enabled());
    });
    EXPECT_EQ(Itens(10), 0);
    // After the deletion the invoice is expected to have exactly one tax line, marked as
    // calculated, even though no item is left.
    const auto r = db.exec(QStringLiteral("SELECT COUNT(*), MAX(IMPOSTO_CALCULADO) FROM TARVO_MAT.TRIBUTACAO_ENTRADA "
                                          "WHERE SEQUENCIAL_NOTA_ENTRADA = 10"));
    EXPECT_EQ(r.at(0, 0).toInt(), 1);
    EXPECT_EQ(r.at(0, 1).toInt(), 1);
}

// Item and tax lines have to be stored together. The tax procedure is made to fail during the
// first save, both tables are checked to be empty, and the same dialog then saves again with the
// procedure restored.
TEST_F(NotaEntradaItens, AnItemWhoseTaxGenerationFailsIsNotStoredAndCanBeSavedAgain)
{
    PacoteComFalha pacote(QStringLiteral("TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIB_GADO_AVULSA"));
    Detalhe(10, false, [&](TF_NotaEntradaDetalhe& d) {
        modal.On<TF_NotaEntradaDetalheItem>([&](TF_NotaEntradaDetalheItem& i) {
            // The item passes every rule, so the failing procedure is the only thing that can stop
            // the first save.
            ItemValido(*i.MainTable);
            // A DatabaseError is expected here, not the Abort of a broken rule, so a refusal by
            // validation would not pass for the failure under test.
            EXPECT_THROW(i.B_Grava->Click(), platform::DatabaseError);
            EXPECT_EQ(Itens(10), 0);
            EXPECT_EQ(LinhasTributacao(10), 0);
            EXPECT_EQ(i.MainTable->State(), db::DataSetState::Edit) << "the typed item stays in the dialog";
            EXPECT_EQ(i.MainTable->FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("Frete"));
            pacote.Restaura();
            // The same record is saved without typing anything again. The single item and single
            // tax line counted at the end show that the first attempt left nothing behind to be
            // doubled.
            i.B_Grava->Click();
        });
        d.SpeedButton13->Click();
    });
    EXPECT_EQ(Itens(10), 1);
    EXPECT_EQ(LinhasTributacao(10), 1);
}

TEST_F(NotaEntradaItens, TheChosenPisSituationOfAnEntryGoesToBothSituations)
{
    // F3 in each dialog's PIS situation: the item searches with one dialog, the species item with the other.
    QStringList oferecidos;
    // Takes the base class that both item dialogs share, so the same checks serve both. The key
    // handler returns only after the search dialog has closed, which is why the chosen situation
    // can be read straight after it.
    auto confere = [&](TCF_NotaEntradaDetalheItem& i) {
        int f3 = Qt::Key_F3;
        i.DBEditSituacaoPis->OnKeyDown(f3, Qt::NoModifier);
        db::Query& q = *i.MainTable;
        EXPECT_EQ(q.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"))->AsString(), QStringLiteral("70"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_COFINS"))->AsString(), QStringLiteral("70"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_PIS_COFINS"))->AsString(),
                  QStringLiteral("Sem direito a crédito"));
        EXPECT_FALSE(i.DBEditAliquotaPis->Enabled());
        i.B_Sair->Click();
    };
    // The whole list is walked first to record the codes on offer, and only then is the cursor
    // placed on 70, the record that the OK button will take. Clearing the list keeps the codes of
    // the first dialog out of the second comparison.
    auto escolhe = [&](db::Query& lista) {
        oferecidos.clear();
        for (lista.First(); !lista.Eof(); lista.Next())
            oferecidos << lista.Fields(0)->AsString();
        ASSERT_TRUE(lista.Locate(lista.Fields(0)->FieldName(), QStringLiteral("70")));
    };
    // Situation 01 is absent because its operation is S; the three with operation E are offered.
    // The comparison also fixes their order.
    const QStringList entradas{QStringLiteral("50"), QStringLiteral("70"), QStringLiteral("73")};
    Detalhe(10, false, [&](TF_NotaEntradaDetalhe& d) {
        modal.On<TF_NotaEntradaDetalheItem>([&](TF_NotaEntradaDetalheItem& i) {
            modal.On<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
                escolhe(*p.Query);
                p.B_OK->Click();
            });
            // Leaving the dialog with changes raises this question, so the answer must be queued
            // before confere clicks B_Sair.
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            confere(i);
        });
        d.SpeedButton13->Click();
    });
    EXPECT_EQ(oferecidos, entradas);
    F_NotaEntrada->Free();
    Detalhe(20, true, [&](TF_NotaEntradaDetalhe& d) {
        modal.On<TF_NotaEntradaDetalheItemEspecie>([&](TF_NotaEntradaDetalheItemEspecie& i) {
            modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                escolhe(*p.Query);
                p.B_OK->Click();
            });
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            confere(i);
        });
        d.SpeedButton9->Click();
    });
    EXPECT_EQ(oferecidos, entradas);
    // The count covers the whole table, so the 70 chosen in the dialog must have been dropped by
    // the answer No.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA "
                                      "WHERE SITUACAO_TRIBUTARIA_PIS IS NOT NULL"))
                  .toInt(),
              0)
        << "nothing saved";
    // The search forms are global and outlive their dialogs, so they are freed here if they exist,
    // to keep them from reaching later tests.
    if (F_PesquisaGlobal2)
        F_PesquisaGlobal2->Free();
    if (F_PesquisaGlobal5)
        F_PesquisaGlobal5->Free();
}

// Species 2 is typed to reach the missing unit. The computed fields are checked first, then the
// refused save, and finally that leaving the dialog keeps nothing of the item.
TEST_F(NotaEntradaItens, ASpeciesItemNeedsItsSpeciesUnitAndZeroesThePresumedCreditWithoutPisCofins)
{
    Detalhe(20, true, [&](TF_NotaEntradaDetalhe& d) {
        modal.On<TF_NotaEntradaDetalheItemEspecie>([&](TF_NotaEntradaDetalheItemEspecie& i) {
            EXPECT_EQ(i.windowTitle(), QStringLiteral("Detalhes dos Itens da Nota de Entrada"));
            db::Query& q = *i.MainTable;
            auto f = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
            // Starts at 1 so that the 0 found below must come from choosing situation 70.
            f("CRED_PRESUMIDO_PISCOFINS")->AsFloat = 1;
            Digita(i, i.DBEditEspecie, QStringLiteral("2"));
            Digita(i, i.DBEditQuantidade, QStringLiteral("5"));
            Digita(i, i.DBEditValorUnitario, QStringLiteral("100"));
            Digita(i, i.DBEditSituacaoPis, QStringLiteral("70"));
            Sai(i);
            EXPECT_EQ(f("DESCRICAO")->AsString(), QStringLiteral("VACA"));
            // 5 × 100, from quantity and unit value; the free-description item multiplies by
            // weight instead.
            EXPECT_EQ(f("VALOR_TOTAL")->AsFloat(), 500);
            EXPECT_EQ(f("CRED_PRESUMIDO_PISCOFINS")->AsFloat(), 0);
            EXPECT_FALSE(i.DBEditValorPis->Enabled());
            EXPECT_THROW(i.B_Grava->Click(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), kSemUnidade);
            // The refused item is still unsaved in the dialog, so leaving it raises the question.
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            i.B_Sair->Click();
        });
        d.SpeedButton6->Click();
        // The one record is the item the invoice already had; the refused one must be gone from
        // the page as well as from the table.
        EXPECT_EQ(d.Q_ItemEspecieNota->RecordCount(), 1);
    });
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA")).toInt(), 1);
}

TEST_F(NotaEntradaItens, AnNfeCompanysStoredSpeciesItemKeepsSpeciesQuantityAndUnitValue)
{
    // The lock needs both conditions, UTILIZA_NFE at 1 and a stored item being changed. The second
    // and third cases each alter one of them, and either change alone must leave the fields open.
    const struct
    {
        int nfe;
        TF_NotaEntradaDetalhe::AcaoItem acao;
        bool editavel;
    } casos[] = {
        {1, TF_NotaEntradaDetalhe::AcaoItem::Modifica, false},
        {1, TF_NotaEntradaDetalhe::AcaoItem::Adiciona, true},
        {0, TF_NotaEntradaDetalhe::AcaoItem::Modifica, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nfe * 10 + int(c.acao));
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = :N"), {{QStringLiteral("N"), c.nfe}});
        Detalhe(20, true, [&](TF_NotaEntradaDetalhe& d) {
            modal.On<TF_NotaEntradaDetalheItemEspecie>([&](TF_NotaEntradaDetalheItemEspecie& i) {
                // The edits are locked through ReadOnly, but the species search button through
                // Enabled, so the two are checked differently.
                for (ui::DBEdit* e : {i.DBEditEspecie, i.DBEditQuantidade, i.DBEditValorUnitario})
                    EXPECT_EQ(e->ReadOnly(), !c.editavel) << e->Name().toStdString();
                EXPECT_EQ(i.SpeedButtonEspecie->Enabled(), c.editavel);
                // Only a new item counts as changed on leaving. A stored item opened and left
                // untouched must ask nothing, so no answer is queued for it.
                if (c.acao == TF_NotaEntradaDetalhe::AcaoItem::Adiciona)
                    dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                i.B_Sair->Click();
            });
            // The handler is called directly because its argument decides whether the dialog adds
            // an item or opens the stored one.
            d.SpeedButton6Click(c.acao);
        });
        F_NotaEntrada->Free();
    }
}

// Uses a database of its own with the demo data instead of the fixture, whose rows would alter the
// pages being captured. For one invoice of each item kind it captures the item page and both views
// of the dialog, then saves the stored item unchanged.
TEST(NotaEntradaItensDemo, ItemPagesAndDialogsOnTheDemoDatabase)
{
    TestDb db;
    database::LoadDemo(db.session());
    // The company is set in the session before the form is created and loads its data.
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ScriptedDialogs dialogs;
    ModalDriver modal;
    ui::CreateForm(F_NotaEntrada);
    F_NotaEntrada->Show();
    TF_NotaEntrada& w = *F_NotaEntrada;
    const struct
    {
        BotaoRadio* radio;
        int nota;
        const char* pagina;
        const char* dialogo;
    } casos[] = {
        {w.RadioButton1, 501, "NotaEntradaDetalheItens.png", "NotaEntradaDetalheItem.png"},
        {w.RadioButton2, 403, "NotaEntradaDetalheItensEspecie.png", "NotaEntradaDetalheItemEspecie.png"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nota);
        c.radio->click();
        ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), c.nota));
        modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
            const bool especie = c.radio == w.RadioButton2;
            d.PageControl1->SetActivePage(especie ? d.TabSheet5 : d.TabSheet2);
            // The dialog is opened on an existing item below, so the demo invoice must have at
            // least one.
            EXPECT_GT((especie ? d.Q_ItemEspecieNota : d.Q_ItemNota)->RecordCount(), 0);
            EXPECT_TRUE(ui::SaveScreenshot(d, QString::fromLatin1(c.pagina)));
            modal.On<TCF_NotaEntradaDetalheItem>([&](TCF_NotaEntradaDetalheItem& item) {
                EXPECT_TRUE(ui::SaveScreenshot(item, QString::fromLatin1(c.dialogo)));
                item.PageControl1->SetActivePage(item.TabSheetPisCofins);
                // The second capture gets its name from the first: NotaEntradaDetalheItem.png
                // becomes NotaEntradaDetalheItemPisCofins.png.
                EXPECT_TRUE(ui::SaveScreenshot(item, QString::fromLatin1(c.dialogo).replace(
                                                         QStringLiteral(".png"), QStringLiteral("PisCofins.png"))));
                // Saved unchanged: the demo item passes every rule.
                item.B_Grava->Click();
            });
            if (especie)
                d.SpeedButton9->Click();
            else
                d.SpeedButton14->Click();
            d.B_Sair->Click();
        });
        w.B_Altera->Click();
    }
    EXPECT_EQ(modal.Pending(), 0);
    // No dialog text at all means that no rule refused the unchanged items and that nothing asked
    // about unsaved changes. If one did appear, the failure prints the texts joined by a bar.
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    // The form is global while the database is local to this test, so it is freed before the
    // database goes out of scope.
    F_NotaEntrada->Free();
}
