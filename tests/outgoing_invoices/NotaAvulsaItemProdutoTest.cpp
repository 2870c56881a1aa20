// Choosing the product or service of a manual note's item: the ICMS group's rules on their own,
// then the item window on the demo's notes of company 2 filling a new or an altered item.
#include "NotaAvulsaDemo.h"

#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/items/GrupoIcmsItem.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

#include <map>

namespace {

using namespace Qt::StringLiterals;

// A group row given as column → value; absent columns are null.
grupo_icms::Coluna Linha(std::map<std::string, QVariant> valores)
{
    // The map is moved into the closure, so the reader owns its values and stays usable after the
    // caller's temporary map is gone. Keys are std::string, so a lookup compares the text of the
    // column name and not the pointer passed in.
    return [valores = std::move(valores)](const char* c) {
        const auto it = valores.find(c);
        return it == valores.end() ? QVariant() : it->second;
    };
}

// The two customer flags, Simples and final consumer, pick one of three column sets of a group
// row. The cases pin the precedence: Simples counts when the group has its exception, then the
// final consumer, then the plain columns.
TEST(GrupoIcmsItem, TheCustomerGetsTheVariantOfItsKindAndNullsFallBack)
{
    // The variants share no value, so the expected numbers tell which one was taken: 12/10/5 is
    // the plain set, 7/30/1 the Simples one and 17/20/2 the final consumer's. The exception flag
    // is absent here, which stands for a group without it.
    const std::map<std::string, QVariant> completo = {
        {"CODIGO_SITUACAO_TRIBUTARIA", u"000"_s}, {"ALIQUOTA", 12},       {"REDUCAO", 10},
        {"ICMS_DIFERIDO", 5},                     {"CST_SIMPLES_NACIONAL", u"020"_s},
        {"ALIQUOTA_SIMPLES_NACIONAL", 7},         {"REDUCAO_SIMPLES_NACIONAL", 30},
        {"ICMS_DIFERIDO_SIMPLES_NACIONAL", 1},    {"CST_CONSUMIDOR_FINAL", u"051"_s},
        {"ALIQUOTA_CONSUMIDOR_FINAL", 17},        {"REDUCAO_CONSUMIDOR_FINAL", 20},
        {"ICMS_DIFERIDO_CONSUMIDOR_FINAL", 2},
    };
    // With the four final consumer columns gone, a final consumer has to get 000 and 12/10/5 from
    // the plain columns.
    auto semConsumidor = completo;
    for (const char* c : {"CST_CONSUMIDOR_FINAL", "ALIQUOTA_CONSUMIDOR_FINAL", "REDUCAO_CONSUMIDOR_FINAL",
                          "ICMS_DIFERIDO_CONSUMIDOR_FINAL"})
        semConsumidor.erase(c);
    // The same row with the exception switched on; it is the base for the rows in which the
    // Simples columns win.
    auto excecao = completo;
    excecao["POSSUI_EXCEC_SIMPLES_NACIONAL"] = 1;
    // Both the Simples rate and the plain rate are removed, so no fallback can supply a number.
    // The rate must then be 0 while the other columns of the chosen variant still come through,
    // for example 020, 30 and 1 for a Simples customer.
    auto semAliquota = excecao;
    semAliquota.erase("ALIQUOTA_SIMPLES_NACIONAL");
    semAliquota.erase("ALIQUOTA");
    const struct
    {
        const char* caso;
        std::map<std::string, QVariant> grupo;
        // Flags given as 0 or 1. Three rows set both, which is what shows the order between the
        // two kinds: with the exception the result is 020 and 7, without it 051 and 17.
        int simples, consumidor;
        QString cst;
        double aliquota, reducao;
        QVariant diferido;
    } casos[] = {
        {"Simples with the group's exception", excecao, 1, 1, u"020"_s, 7, 30, 1},
        {"Simples without it, a final consumer", completo, 1, 1, u"051"_s, 17, 20, 2},
        {"final consumer, variant null", semConsumidor, 1, 1, u"000"_s, 12, 10, 5},
        {"Simples without it, other customer", completo, 1, 0, u"000"_s, 12, 10, 5},
        {"other customer", excecao, 0, 0, u"000"_s, 12, 10, 5},
        {"Simples rate null is 0", semAliquota, 1, 0, u"020"_s, 0, 30, 1},
        {"plain rate null is 0", semAliquota, 0, 0, u"000"_s, 0, 10, 5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const grupo_icms::Variante v = grupo_icms::EscolheVariante(Linha(c.grupo), c.simples, c.consumidor);
        EXPECT_EQ(v.cst.toString(), c.cst);
        EXPECT_DOUBLE_EQ(v.aliquota, c.aliquota);
        EXPECT_DOUBLE_EQ(v.reducao, c.reducao);
        // Compared as numbers because the column may carry another numeric type than the int
        // written in the table. A null would read as 0, and no row expects 0, so a lost value
        // still fails.
        EXPECT_EQ(v.diferido.toDouble(), c.diferido.toDouble());
    }
}

// The check looks at the four texts in a set order and reports the first one missing. Each row
// fills one more of them than the row before, so the message moves on to the next piece.
TEST(GrupoIcmsItem, EachMissingPieceOfThePresumedCreditIsNamedInOrder)
{
    // The expected message is put together from this opening, the missing piece and the closing
    // request, with nothing added between them. The state in it must match the one passed to the
    // call below.
    const QString inicio = u"ATENÇÃO: Grupo de ICMS possui alíquota de Crédito Presumido informada para o estado de MT"_s;
    const QString fim = u"Por favor, corrija a parametrização ou contacte o Suporte!"_s;
    const struct
    {
        // A single blank counts as missing, as the first and third rows show. In the first row all
        // four are missing and just the adjustment code is named. The trailing space in the second
        // row's text belongs to the exact message.
        const char *ajuste, *apuracao, *historico, *observacao;
        QString falta;
    } casos[] = {
        {" ", "", "", "", u", porém não foi informado o Código Ajuste Doc. Fiscal da Apuração e EFD"_s},
        {"MT10", "", "", "", u", porém não foi informado o Código Ajuste Apuração ICMS da Apuração e EFD "_s},
        {"MT10", "MT020", " ", "obs", u", porém não foi informado o Histórico da Apuração e EFD"_s},
        {"MT10", "MT020", "12", "", u", porém não foi informado a Observação da Apuração e EFD"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falta.toStdString());
        EXPECT_EQ(grupo_icms::FaltaNoCreditoPresumido(u"MT"_s, QString::fromLatin1(c.ajuste),
                                                      QString::fromLatin1(c.apuracao),
                                                      QString::fromLatin1(c.historico),
                                                      QString::fromLatin1(c.observacao)),
                  inicio + c.falta + fim);
    }
    // With all four pieces filled the result is an empty text, which is how the caller learns that
    // nothing is missing.
    EXPECT_TRUE(grupo_icms::FaltaNoCreditoPresumido(u"MT"_s, u"MT10"_s, u"MT020"_s, u"12"_s, u"obs"_s).isEmpty());
}

TEST(GrupoIcmsItem, TheSinglePhaseDefaultsFollowTheCst)
{
    // With these two columns, CST 015 gives 1.2 − 25 / 100 × 1.2 = 0.9 as the ICMS rate and keeps
    // the full 1.2 as the retention rate.
    const grupo_icms::Coluna grupo = Linha({{"ALIQUOTA", 1.2}, {"ADREMICMSRETEN", 25}});
    const struct
    {
        const char* cst;
        // An empty optional means that the CST sets no default at all, which differs from a
        // default of 0: 061 yields 0, while 000 yields nothing.
        std::optional<double> icms, adRemReten;
        bool combustivel;
    } casos[] = {
        {"002", 1.2, {}, false},
        {"053", 1.2, {}, false},
        {"015", 1.2 - 25.0 / 100 * 1.2, 1.2, true}, // A − A × ad rem retention / 100
        {"061", 0, {}, false},
        {"000", {}, {}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cst);
        const grupo_icms::Monofasico m = grupo_icms::PadraoMonofasico(QString::fromLatin1(c.cst), grupo);
        // The optionals are compared exactly, without a tolerance. The order of operations in the
        // expected value for 015 therefore matters, since a rearranged formula could differ in the
        // last bit.
        EXPECT_EQ(m.icms, c.icms);
        EXPECT_EQ(m.adRemReten, c.adRemReten);
        EXPECT_EQ(m.copiaCombustivel, c.combustivel);
    }
    // For a single-phase CST a group without a rate still gives a default, 0.0, and not an empty
    // optional.
    EXPECT_EQ(grupo_icms::PadraoMonofasico(u"002"_s, Linha({})).icms, 0.0);
}

TEST(GrupoIcmsItem, ThePovertyFundComesFromTheGroupOnlyForTypeG)
{
    // The second argument is the percentage to use when the group does not set its own. Type G
    // returns the group's 1.5; with type E the group's 1.5 is ignored and the 2 comes back.
    EXPECT_EQ(grupo_icms::PercentualFundoPobreza(
                  Linha({{"TIPO_FUNDO_POBREZA_DIFAL", u"G"_s}, {"ALIQUOTA_FUNDO_POBREZA_DIFAL", 1.5}}), 2),
              QVariant(1.5));
    EXPECT_EQ(grupo_icms::PercentualFundoPobreza(
                  Linha({{"TIPO_FUNDO_POBREZA_DIFAL", u"E"_s}, {"ALIQUOTA_FUNDO_POBREZA_DIFAL", 1.5}}), 2),
              QVariant(2));
}

// Adds to the demo fixture the steps of choosing a code and short readers for the item's columns.
// The tests run these inside the callback given to item(), while the item window is open.
class NotaAvulsaItemProduto : public NotaAvulsaItemDemo
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the update below needs its database. That
        // update has no condition and so activates every entity of the demo.
        NotaAvulsaItemDemo::SetUp();
        db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1"_s);
    }
    // Types the code as the user does (entering, typing, leaving); false when the exit stopped.
    bool escolhe(TF_Nota_Avulsa_Detalhe_Item& i, const QString& codigo, const char* tipo = "P")
    {
        // The type is touched just when it differs, and the click handler is then run by hand.
        // Passing an empty type for an item whose type is cleared skips the block, so the type
        // stays empty; the test of the calculation methods relies on this.
        if (itemCampo("TIPO")->AsString() != QLatin1String(tipo)) {
            itemCampo("TIPO")->AsString = QString::fromLatin1(tipo);
            i.rgTipoClick();
        }
        // The type is settled before this point because the code's column depends on it:
        // CODIGO_PRODUTO for a product, CODIGO_MATERIAL for a service. The edit is asked for its
        // bound field, so the same steps serve both.
        i.edtCodigo->OnEnter();
        i.edtCodigo->DataLink.Field()->AsString = codigo;
        try {
            // Abort is the signal of a refused code and becomes false. Any other exception passes
            // through and fails the test.
            i.edtCodigo->OnExit();
        } catch (const platform::Abort&) {
            return false;
        }
        return true;
    }
    QString texto(const char* nome) { return itemCampo(nome)->AsString(); }
    double numero(const char* nome) { return itemCampo(nome)->AsFloat(); }
};

TEST_F(NotaAvulsaItemProduto, TheDemoFuelBeefAndServiceFillANewItemFromTheirRegistersAndGroup)
{
    const struct
    {
        const char *caso, *tipo, *codigo;
        // Keyed by pointer, so the order of iteration is that of addresses and not of names. That
        // does no harm here, as the map is walked through and not searched.
        std::map<const char*, QVariant> esperado;
        bool monofasico;
    } casos[] = {
        {"beef by weight", "P", "7102",
         {{"DESCRICAO", u"CONTRAFILÉ BOVINO RESFRIADO"_s}, {"CODIGO_UNIDADE_MEDIDA", u"KG"_s},
          {"SEQUENCIAL_PRODUTO", 7102}, {"CODIGO_SITUACAO_TRIBUTARIA", u"000"_s}, {"ICMS", 12},
          {"REDUCAO_BASE_ICMS", 0}, {"CODIGO_NATUREZA_OPERACAO", 5101}, {"CODIGO_NCM", u"02013000"_s},
          {"ID_CLASSIFICACAO_FISCAL", 7002}, {"CODIGO_MATERIAL", u"M7102"_s}, {"CODIGO_ALMOXARIFADO", 7001},
          {"DESCRICAO_ALMOXARIFADO", u"Câmara Fria Expedição"_s}, {"SITUACAO_TRIBUTARIA_IPI", u"53"_s},
          {"DESCRICAO_SITUACAO_IPI", u"Saída não-tributada"_s}, {"TIPO", u"P"_s}, {"MOTREDADREM", 9},
          {"VALOR_UNITARIO_PAUTA", 0}},
         false},
        {"fuel", "P", "7101",
         {{"DESCRICAO", u"ÓLEO DIESEL S10"_s}, {"CODIGO_UNIDADE_MEDIDA", u"L"_s}, {"UNIDADE_MEDIDA", u"Litro"_s},
          {"CODIGO_SITUACAO_TRIBUTARIA", u"002"_s}, {"ICMS", 1.12}, {"CODIGO_NATUREZA_OPERACAO", 5656},
          {"CODIGO_PRODUTO_ANP", u"820101034"_s}, {"PERCENTUAL_INDICE_MISTURA", 14}, {"MOTREDADREM", 9},
          {"CODIGO_NCM", u"27101921"_s}, {"CODIGO_ALMOXARIFADO", 7002}},
         true},
        {"service", "S", "M7103",
         {{"DESCRICAO", u"Serviço de Abate Terceirizado"_s}, {"CODIGO_UNIDADE_MEDIDA", u"SV"_s},
          {"UNIDADE_MEDIDA", u"Serviço"_s}, {"SEQUENCIAL_PRODUTO", QVariant()}, {"CODIGO_NCM", QVariant()}}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // An empty second argument opens the window on a new item of note 7001. Other tests pass
        // an item number there to alter an existing one.
        item(7001, {}, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // A failed ASSERT inside the lambda leaves just the lambda, so the window still closes
            // and the next case runs.
            ASSERT_TRUE(escolhe(i, QString::fromLatin1(c.codigo), c.tipo));
            for (const auto& [coluna, valor] : c.esperado) {
                SCOPED_TRACE(coluna);
                // Texts and nulls are compared as text, so an expected null matches a null or an
                // empty column. The null test is needed here: read as a number, a null would be
                // taken for 0.
                if (valor.typeId() == QMetaType::QString || valor.isNull())
                    EXPECT_EQ(itemCampo(coluna)->Value().toString(), valor.toString());
                else
                    EXPECT_DOUBLE_EQ(numero(coluna), valor.toDouble());
            }
            // isVisibleTo asks whether the panel would show if its window were shown, so the
            // answer does not depend on the window being on screen.
            EXPECT_EQ(i.pnlMonofasico->isVisibleTo(&i), c.monofasico);
        });
    }
    // Nothing but the header's closing question was asked.
    EXPECT_EQ(dialogs.Texts().filter(u"Deseja gravar"_s).size(), dialogs.Count());
}

TEST_F(NotaAvulsaItemProduto, TheCustomersKindChoosesTheGroupsVariantInTheWindow)
{
    // The adjustments stay in the database from row to row, so the exception set in the second row
    // also holds for the two below it. Rate 17 marks the final consumer's variant. In the last row
    // just its CST is null: the CST falls back to the plain 020 while the rate remains 17, so the
    // fallback goes column by column.
    const struct
    {
        const char* caso;
        int cliente;
        const char* ajuste;
        const char* cst;
        double icms;
    } casos[] = {
        {"Simples without the group's exception", 7004, "", "000", 12},
        {"Simples with it", 7004, "UPDATE TARVO_VEN.ITEM_GRUPO_ICMS SET POSSUI_EXCEC_SIMPLES_NACIONAL = 1", "020", 7},
        {"final consumer", 7005, "", "000", 17},
        {"final consumer, its CST null", 7005,
         "UPDATE TARVO_VEN.ITEM_GRUPO_ICMS SET CST_CONSUMIDOR_FINAL = NULL, CODIGO_SITUACAO_TRIBUTARIA = '020' "
         "WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 7103",
         "020", 17},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The customer and the adjustment are stored before the window opens, so that it works
        // with them from the start.
        cliente(7001, c.cliente);
        if (*c.ajuste)
            db.exec(QString::fromLatin1(c.ajuste));
        item(7001, {}, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            ASSERT_TRUE(escolhe(i, u"7102"_s));
            EXPECT_EQ(texto("CODIGO_SITUACAO_TRIBUTARIA"), QString::fromLatin1(c.cst));
            EXPECT_DOUBLE_EQ(numero("ICMS"), c.icms);
            // The window keeps its own copy of the rate beside the field, and the two must agree
            // after the choice.
            EXPECT_DOUBLE_EQ(i.V_aliquota_ICMS, c.icms);
        });
    }
}

TEST_F(NotaAvulsaItemProduto, TheGroupsDifalPovertyFundReliefAndSinglePhaseRatesGoToANewItem)
{
    // Beef to Manaus: region SU, the relief benefit "ID" of 12 %, the state's poverty fund of 2 %;
    // a reduced base needs a CST with a reduction.
    db.exec(u"UPDATE TARVO_VEN.ITEM_GRUPO_ICMS SET REDUCAO = 10, ALIQUOTA_INTERNA_DEST_DIFAL = 18, "
            "CODIGO_SITUACAO_TRIBUTARIA = '020' "
            "WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 7106"_s);
    cliente(7001, 7006);
    item(7001, {}, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        ASSERT_TRUE(escolhe(i, u"7102"_s));
        // The group does not have fund type G yet, so the state's 2 % applies. The second pass
        // below gives it type G and gets 1.5.
        EXPECT_DOUBLE_EQ(numero("PERCENTUAL_COMBATE_POBREZA"), 2);
        EXPECT_DOUBLE_EQ(numero("ALIQUOTA_DESONERACAO"), 12);
        EXPECT_DOUBLE_EQ(numero("ALIQ_ICMS_INTERNA_UF_DESTINO"), 18);
        // The interstate share is 100 when the group has an internal rate for the destination,
        // here 18. With that rate at 0 in the second pass, the share must be null or 0.
        EXPECT_DOUBLE_EQ(numero("PERCENTUAL_ICMS_INTER_PART"), 100);
        // The group's reduction stays; the benefit's rate is not the base's reduction.
        EXPECT_DOUBLE_EQ(numero("REDUCAO_BASE_ICMS"), 10);
        EXPECT_EQ(i.V_AliquotaBeneficioFiscal, 12);
        // Without the resolution the relief carries no adjustment code.
        EXPECT_EQ(i.V_CodigoAjusteIcmsDesonerado, QString());
    });
    // Changes the same group item again; the reduction of 10 and CST 020 set above remain in
    // force.
    db.exec(u"UPDATE TARVO_VEN.ITEM_GRUPO_ICMS SET TIPO_FUNDO_POBREZA_DIFAL = 'G', ALIQUOTA_FUNDO_POBREZA_DIFAL = 1.5, "
            "ALIQUOTA_INTERNA_DEST_DIFAL = 0 WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 7106"_s);
    // With the resolution switched on, the same relief now brings its adjustment code, and the
    // item records the resolution as 1.
    db.exec(u"UPDATE TARVO_VEN.GRUPO_ICMS_BENEFICIO_FISCAL SET POSSUI_RESOLUCAO_SEFAZ_33 = 1"_s);
    item(7001, {}, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        ASSERT_TRUE(escolhe(i, u"7102"_s));
        EXPECT_DOUBLE_EQ(numero("PERCENTUAL_COMBATE_POBREZA"), 1.5);
        EXPECT_TRUE(itemCampo("PERCENTUAL_ICMS_INTER_PART")->IsNull() || numero("PERCENTUAL_ICMS_INTER_PART") == 0);
        EXPECT_EQ(i.V_CodigoAjusteIcmsDesonerado, u"AM000001"_s);
        EXPECT_EQ(numero("POSSUI_RESOLUCAO_ICMS_SEFAZ"), 1);
    });

    // Fuel to São Paulo: CST 015 takes the rate less its ad rem retention share.
    db.exec(u"UPDATE TARVO_VEN.ITEM_GRUPO_ICMS SET ADREMICMSRETEN = 10 WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 7102"_s);
    cliente(7001, 7002);
    item(7001, {}, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        ASSERT_TRUE(escolhe(i, u"7101"_s));
        EXPECT_EQ(texto("CODIGO_SITUACAO_TRIBUTARIA"), u"015"_s);
        // The group's rate is 1.12 and its retention 10, so the item gets 1.12 − 0.112 = 1.008. A
        // tolerance is used because the rounding may differ from that of this expression.
        EXPECT_NEAR(numero("ICMS"), 1.12 - 1.12 * 10 / 100, 1e-9);
        // The item's retention column receives the full rate of 1.12, not the 10 held by the group
        // column of the same name.
        EXPECT_DOUBLE_EQ(numero("ADREMICMSRETEN"), 1.12);
        EXPECT_DOUBLE_EQ(numero("PERCENTUAL_DESTINO"), 100);
        EXPECT_DOUBLE_EQ(numero("PERCENTUAL_INDICE_MISTURA"), 14);
        EXPECT_EQ(texto("CODIGO_PRODUTO_ANP"), u"820101034"_s);
        // The operation code is that of the new destination: 6656, where the same fuel got 5656 on
        // the note's original customer.
        EXPECT_DOUBLE_EQ(numero("CODIGO_NATUREZA_OPERACAO"), 6656);
    });
}

TEST_F(NotaAvulsaItemProduto, EachRefusalOfTheCodeShowsItsTextAndStopsTheExit)
{
    const struct
    {
        const char* caso;
        const char* ajuste;
        const char *tipo, *codigo;
        QString mensagem;
        // An optional step run after the type is set and before the code is typed. Rows that leave
        // it out hold an empty function, which tests as false.
        std::function<void(TF_Nota_Avulsa_Detalhe_Item&)> antes = {};
    } casos[] = { // the adjustments add up: each case keeps those above it

        {"unknown product", "", "P", "9999", u"Código de produto inexistente. Por favor informe um produto válido!"_s},
        {"unknown service", "", "S", "M7101", u"Código de serviço inexistente. Por favor informe um serviço válido!"_s},
        // The item's material is a service, but that does not make a wrong product code valid.
        {"unknown product over a service material", "", "P", "9999",
         u"Código de produto inexistente. Por favor informe um produto válido!"_s,
         [](TF_Nota_Avulsa_Detalhe_Item&) {
             F_Nota_Avulsa_Detalhe->Q_Item_Servico->FieldByName(u"CODIGO_MATERIAL"_s)->AsString = u"M7103"_s;
         }},
        {"service without unit", "UPDATE TARVO_MAT.MATERIAL SET CODIGO_UNIDADE_MEDIDA = NULL WHERE CODIGO_MATERIAL = 'M7103'",
         "S", "M7103",
         u"ATENÇÃO: O serviço informado não possui unidade de medida cadastrado. Por favor verifique no cadastro de "
         "serviços!"_s},
        {"presumed credit without its history",
         "INSERT INTO TARVO_VEN.GRUPO_ICMS_BENEFICIO_FISCAL (ID_GRUPO_ICMS_BENEFICIO_FISCAL, SEQUENCIAL_ITEM_GRUPO_ICMS, "
         "CODIGO_EMPRESA, BENEFICIO_FISCAL, UF, ALIQUOTA_CREDITO_PRESUMIDO, CODIGO_AJUSTE, CODIGO_AJUSTE_APURACAO, "
         "OBSERVACAO) VALUES (7102, 7103, 2, 'CP', 'MT', 3, 'MT10', 'MT020', 'Crédito presumido')",
         "P", "7102",
         u"ATENÇÃO: Grupo de ICMS possui alíquota de Crédito Presumido informada para o estado de MT, porém não foi "
         "informado o Histórico da Apuração e EFDPor favor, corrija a parametrização ou contacte o Suporte!"_s},
        {"no group item for the region and category",
         "UPDATE TARVO_MAT.NOTA_SAIDA SET CODIGO_CLIENTE = 7003 WHERE SEQUENCIAL_NOTA_SAIDA = 7001", "P", "7102",
         u"Verifique o Grupo de ICMS: CARNE. Não localizado Item para o Destino: EX e Categoria: 701"_s},
        {"product without unit", "UPDATE TARVO_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA = NULL WHERE SEQUENCIAL_PRODUTO = 7102",
         "P", "7102",
         u"ATENÇÃO: O produto informado não possui unidade de medida cadastrado. Por favor verifique no cadastro de "
         "produtos!"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Read as UTF-8 because one of the adjustments carries an accented text.
        if (*c.ajuste)
            db.exec(QString::fromUtf8(c.ajuste));
        // Emptied for each case, so that the last text checked below cannot come from the case
        // before.
        dialogs.Clear();
        item(7001, {}, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            if (c.antes) {
                // Setting the type here makes escolhe find it already right and skip the type's
                // click handler, so nothing from that click comes between the prepared state and
                // the typed code.
                itemCampo("TIPO")->AsString = QString::fromLatin1(c.tipo);
                c.antes(i);
            }
            const bool passou = escolhe(i, QString::fromLatin1(c.codigo), c.tipo);
            // The order of the checks shows here too: the last row still has the customer without
            // a group item, yet the text expected is the one about the missing unit.
            EXPECT_EQ(dialogs.LastText(), c.mensagem);
            // An unknown code is refused by the check, which the post runs again.
            EXPECT_FALSE(passou && i.ValidaProdutoServico());
        });
    }
}

TEST_F(NotaAvulsaItemProduto, MethodCDefaultsNeitherTheCfopNorTheKindNorTheIpiRate)
{
    // The product is made subject to IPI and its classification gets a rate of 5. Without both
    // changes a missing default could not be told from a rate that is 0 anyway.
    db.exec(u"UPDATE TARVO_VEN.PRODUTO SET TRIBUTA_IPI = 1 WHERE SEQUENCIAL_PRODUTO = 7102"_s);
    db.exec(u"UPDATE TARVO_FIS.CLASSIFICACAO_FISCAL SET ALIQUOTA_IPI = 5 WHERE ID_CLASSIFICACAO_FISCAL = 7002"_s);
    for (const char* metodo : {"METODO_A", "METODO_C"}) {
        SCOPED_TRACE(metodo);
        const bool c = QLatin1String(metodo) == QLatin1String("METODO_C");
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = '%1'"_s.arg(QLatin1String(metodo)));
        item(7001, {}, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // The type is cleared first so that a default becomes visible: METODO_A must put P
            // back, METODO_C must leave it empty. The empty type passed to escolhe keeps the
            // helper from setting it.
            itemCampo("TIPO")->Clear();
            ASSERT_TRUE(escolhe(i, u"7102"_s, ""));
            EXPECT_EQ(numero("CODIGO_NATUREZA_OPERACAO"), c ? 0 : 5101);
            EXPECT_EQ(numero("IPI"), c ? 0 : 5);
            EXPECT_EQ(texto("TIPO"), c ? QString() : u"P"_s);
        });
    }
}

TEST_F(NotaAvulsaItemProduto, ChangingTheProductOfAnItemRefreshesItsDescriptionAndUnitButKeepsItsTaxes)
{
    // Existing item 7001 is beef. Switching it to fuel must bring the new description, unit and
    // NCM, while CST 000, rate 12 and operation 5101 stay; a new fuel item would get 002, 1.12 and
    // 5656.
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        ASSERT_TRUE(escolhe(i, u"7101"_s));
        EXPECT_EQ(texto("DESCRICAO"), u"ÓLEO DIESEL S10"_s);
        EXPECT_EQ(texto("CODIGO_UNIDADE_MEDIDA"), u"L"_s);
        EXPECT_EQ(texto("CODIGO_NCM"), u"27101921"_s);
        EXPECT_EQ(texto("CODIGO_SITUACAO_TRIBUTARIA"), u"000"_s);
        EXPECT_DOUBLE_EQ(numero("ICMS"), 12);
        EXPECT_DOUBLE_EQ(numero("CODIGO_NATUREZA_OPERACAO"), 5101);
        // Leaving the same code again reads nothing anew.
        itemCampo("DESCRICAO")->AsString = u"Óleo diesel para a frota"_s;
        // The typed description must survive, which shows that leaving an unchanged code does not
        // load the product's description over it.
        ASSERT_TRUE(escolhe(i, u"7101"_s));
        EXPECT_EQ(texto("DESCRICAO"), u"Óleo diesel para a frota"_s);
    });
}

TEST_F(NotaAvulsaItemProduto, TheDefaultCfopIsTheLargestOfTheNotesRegionAndCategory)
{
    // With false the search covers all groups and finds 5656; with true it keeps to the group of
    // the item's product and finds 5101. The row added to group 72 carries 5949, the largest in
    // both searches. It is for destination CO, so once the note's region is EX it no longer counts
    // and both searches return 0.
    const struct
    {
        const char* caso;
        const char* ajuste;
        double semProduto, comProduto;
    } casos[] = {
        {"each group's own", "", 5656, 5101},
        {"the largest of the group",
         "INSERT INTO TARVO_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS, "
         "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_NATUREZA_OPERACAO, DESTINO) VALUES (7199, 72, 701, 5949, 'CO')",
         5949, 5949},
        {"none for the note's region", "UPDATE TARVO_MAT.NOTA_SAIDA SET UF = 'EX' WHERE SEQUENCIAL_NOTA_SAIDA = 7001", 0,
         0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (*c.ajuste)
            db.exec(QString::fromLatin1(c.ajuste));
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            EXPECT_EQ(i.BuscaCfopRegiao(false), c.semProduto);
            EXPECT_EQ(i.BuscaCfopRegiao(true), c.comProduto);
        });
    }
}

TEST_F(NotaAvulsaItemProduto, AComplementNoteCopiesTheTaxesOfTheReferencedItemOrOfItsFirst)
{
    // Note 7007 complements NF-e 7004, which gets a fuel item after its beef item.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL_REFERENCIA = 7004 WHERE SEQUENCIAL_NOTA_SAIDA = 7007"_s);
    // The fuel item differs from the beef item in operation code, CST, rate and PIS, so the
    // expected values reveal which of the two was copied. Its codes are stored without leading
    // zeros.
    db.exec(u"INSERT INTO TARVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, CFOP, CST_ICMS, "
            "ALIQUOTA_ICMS, ALIQUOTA_REDUCAO, CST_IPI, ALIQUOTA_IPI, CST_PIS, ALIQUOTA_PIS, CST_COFINS, ALIQUOTA_COFINS, "
            "PERCENTUAL_COMBATE_POBREZA) VALUES (7005, 7004, '7101', 5656, '60', 0, 0, '53', 0, '4', 0, '4', 0, 1)"_s);
    // At first product 7101 is found on the referenced note and its own item is copied. The second
    // row renames that item's product to 9999, so nothing matches and the note's first item, the
    // beef with 5101 and 12, is used.
    const struct
    {
        const char* caso;
        const char* ajuste;
        double cfop, icms;
        const char *cst, *pis;
    } casos[] = {
        {"the product's item", "", 5656, 0, "060", "04"},
        {"the first item", "UPDATE TARVO_NFE.ITEM_NOTA SET CODIGO_PRODUTO = '9999' WHERE ID_ITEM_NOTA = 7005", 5101, 12,
         "000", "01"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (*c.ajuste)
            db.exec(QString::fromLatin1(c.ajuste));
        item(7007, {}, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            ASSERT_TRUE(escolhe(i, u"7101"_s));
            EXPECT_DOUBLE_EQ(numero("CODIGO_NATUREZA_OPERACAO"), c.cfop);
            // The copied codes are padded with zeros to the width the item uses: 60 becomes 060, 4
            // becomes 04 for PIS and COFINS, and 53 becomes 053 for IPI.
            EXPECT_EQ(texto("CODIGO_SITUACAO_TRIBUTARIA"), QString::fromLatin1(c.cst));
            EXPECT_DOUBLE_EQ(numero("ICMS"), c.icms);
            EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_PIS"), QString::fromLatin1(c.pis));
            EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_COFINS"), QString::fromLatin1(c.pis));
            EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_IPI"), u"053"_s);
        });
    }
    // An item being altered keeps its taxes.
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        ASSERT_TRUE(escolhe(i, u"7101"_s));
        EXPECT_DOUBLE_EQ(numero("CODIGO_NATUREZA_OPERACAO"), 5101);
        EXPECT_EQ(texto("SITUACAO_TRIBUTARIA_PIS"), u"01"_s);
    });
}

TEST_F(NotaAvulsaItemProduto, TheDeductionFlagsComeFromTheCompanyAndTheItemsGroup)
{
    // The company and the group each get one flag set to 1 and one set to null, so both sources
    // are tested for reading a null as 0.
    db.exec(u"UPDATE TARVO_FIS.EMPRESA SET DEDUZ_ICMS_PIS = 1, DEDUZ_FECP_BASE_COFINS = NULL WHERE CODIGO_EMPRESA = 2"_s);
    db.exec(u"UPDATE TARVO_VEN.ITEM_GRUPO_ICMS SET DEDUZ_ICMS_BASE_COFINS = 1, DEDUZ_FECP_BASE_PIS = NULL "
            "WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 7103"_s);
    // No code is typed here: the flags must already be loaded when the window opens on an existing
    // item.
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_EQ(i.v_empresa_deduz_icms_pis, 1);
        EXPECT_EQ(i.v_empresa_deduz_fecp_base_cofins, 0);
        EXPECT_EQ(i.v_grupo_icms_deduz_icms_base_cofins, 1);
        EXPECT_EQ(i.v_grupo_icms_deduz_fecp_base_pis, 0);
    });
}

TEST_F(NotaAvulsaItemProduto, TheSearchOffersProductsOrServicesAndTheChosenOneFillsTheItem)
{
    const struct
    {
        // coluna is the heading of the code in the search's result, while campo is the item's
        // column that receives it; the two differ, so both are listed.
        const char *tipo, *coluna, *codigo, *campo, *descricao;
        int resultado;
        const char* ausente; // a code the search must not offer
    } casos[] = {
        {"S", "Código", "M7103", "CODIGO_MATERIAL", "Serviço de Abate Terceirizado", 1, "M7101"},
        {"P", "Código", "7101", "CODIGO_PRODUTO", "ÓLEO DIESEL S10", 2, "M7103"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        item(7001, {}, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            itemCampo("TIPO")->AsString = QString::fromLatin1(c.tipo);
            i.rgTipoClick();
            QString sql;
            QStringList oferecidos;
            // The handler is registered before the button is clicked because the search opens
            // during that click. It fills the two local variables, which are checked once the
            // click has returned.
            modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
                sql = p.Query->SQL.Text();
                EXPECT_EQ(p.ResultField, c.resultado);
                EXPECT_TRUE(p.WordSearch);
                const QString coluna = QString::fromUtf8(c.coluna);
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    oferecidos << p.Query->FieldByName(coluna)->AsString();
                // The loop above leaves the query past its last row, so the cursor must be put
                // back on the wanted code before OK takes the current row.
                ASSERT_TRUE(p.Query->Locate(coluna, QString::fromLatin1(c.codigo)));
                p.B_OK->Click();
            });
            i.b_codigo->Click();
            // The text stays empty if the search did not open, so this line also proves that the
            // handler ran.
            EXPECT_TRUE(sql.contains(u"/*PRG# 4489*/"_s));
            EXPECT_TRUE(oferecidos.contains(QString::fromLatin1(c.codigo)));
            EXPECT_FALSE(oferecidos.contains(QString::fromLatin1(c.ausente)));
            EXPECT_EQ(texto(c.campo), QString::fromLatin1(c.codigo));
            // The code's exit ran on the choice.
            EXPECT_EQ(texto("DESCRICAO"), QString::fromUtf8(c.descricao));
            if (*c.tipo == 'P') {
                // The screenshot after the product is chosen.
                const QString pasta = QCoreApplication::applicationDirPath();
                EXPECT_TRUE(ui::SaveScreenshot(i, QDir(pasta).filePath(u"NotaAvulsaItemProduto.png"_s)));
            }
        });
    }
}

} // namespace
