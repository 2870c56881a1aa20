// The eight traceability field maps: their layout, built once and freed whole.
#include "tms_service/other_services/CamposRastreabilidade.h"

#include <gtest/gtest.h>

namespace {

using enum TJSONTipoCampo;

// The maps are globals, so each test builds them before it starts and frees them afterwards, and
// none sees the lists of another. A test may free or rebuild them in between, because both
// functions can be called again at any point.
struct Maps : ::testing::Test
{
    void SetUp() override { CriaListasCamposRastreabilidade(); }
    void TearDown() override { LiberaListasCamposRastreabilidade(); }
};

// Pointers to the smart pointers and not to the lists, because a test empties and refills the
// globals: an address taken with get() would still name the old list after a rebuild.
const std::unique_ptr<const TListaCamposJSON>* const allMaps[] = {
    &CamposEscalaAbate, &CamposNotasProdutor,  &CamposCarcaca,   &CamposPesagemLote,
    &CamposPesagem,     &CamposLoteFornecedor, &CamposBandaLote, &CamposLadoCarcaca,
};

} // namespace

// Checks the size of all eight lists, then chosen entries by index, then two peculiarities: the
// items without a source column and the entries that two lists have in common.
TEST_F(Maps, HoldTheLayoutInOrder)
{
    struct Size
    {
        const char* map;
        const TListaCamposJSON& list;
        int count;
    };
    // The references are made by dereferencing the globals, which SetUp has to have filled first.
    const Size sizes[] = {
        {"CamposEscalaAbate", *CamposEscalaAbate, 36},
        {"CamposNotasProdutor", *CamposNotasProdutor, 3},
        {"CamposCarcaca", *CamposCarcaca, 23},
        {"CamposPesagemLote", *CamposPesagemLote, 5},
        {"CamposPesagem", *CamposPesagem, 4},
        {"CamposBandaLote", *CamposBandaLote, 4},
        {"CamposLoteFornecedor", *CamposLoteFornecedor, 8},
        {"CamposLadoCarcaca", *CamposLadoCarcaca, 4},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.map);
        EXPECT_EQ(s.list.Count(), s.count);
        // Each item is keyed by its own entry's column.
        for (int i = 0; i < s.list.Count(); ++i)
            EXPECT_EQ(s.list.at(i).chave, s.list.at(i).campo->NomeColunaDataSet());
    }

    struct Entry
    {
        const TListaCamposJSON& list;
        int index;
        const char* column;
        const char* key;
        TJSONTipoCampo kind;
    };
    // The last entry of each list is among the rows, at its count less one: 35 of 36, 2 of 3, 22
    // of 23. A list of the right length that ends in another entry therefore fails here.
    const Entry entries[] = {
        {*CamposEscalaAbate, 0, "NUMERO_ORDEM_PRODUCAO", "nr_op", tpString},
        {*CamposEscalaAbate, 16, "SEQUENCIA", "nr_escala_abate", tpString},
        {*CamposEscalaAbate, 20, "QUANTIDADE", "qtde", tpInteger},
        {*CamposEscalaAbate, 28, "DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate},
        {*CamposEscalaAbate, 34, " ", "dt_alteracao_escala", tpDate},
        {*CamposEscalaAbate, 35, "NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString},
        {*CamposNotasProdutor, 2, "SERIE", "serie", tpString},
        {*CamposCarcaca, 3, "data_abate", "in_dt_abate", tpDate},
        {*CamposCarcaca, 5, "id_destino_mercado", "in_id_destino_mercado", tpNumeric},
        {*CamposCarcaca, 14, "nr_lote_abate", "in_nr_lote_abate", tpString},
        {*CamposCarcaca, 21, "in_dif", "in_dif", tpString},
        {*CamposCarcaca, 22, "cod_barra_ind", "in_cod_barra_ind", tpString},
        {*CamposPesagemLote, 0, "DATA_ABATE", "in_dt_abate", tpDate},
        {*CamposPesagemLote, 1, "SEQUENCIA", "in_nr_sequencial", tpInteger},
        {*CamposPesagemLote, 4, "ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
        {*CamposPesagem, 1, "SEQUENCIA", "in_nr_sequencial", tpInteger},
        {*CamposPesagem, 3, "PESO", "in_peso", tpNumeric},
        {*CamposBandaLote, 3, "ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
        {*CamposLoteFornecedor, 3, "forn_nfs", "v_forn_nfes", tpString},
        {*CamposLoteFornecedor, 7, "id_escala_abate", "v_nr_escala_abate", tpInteger},
        {*CamposLadoCarcaca, 0, "dt_abate", "in_dt_abate", tpDate},
        {*CamposLadoCarcaca, 3, "nr_lado", "in_nr_lado", tpInteger},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::string(e.column) + " at " + std::to_string(e.index));
        const TDeDadosParaJSON& campo = *e.list.at(e.index).campo;
        EXPECT_EQ(campo.NomeColunaDataSet(), e.column);
        EXPECT_EQ(campo.NomeColunaAPI(), e.key);
        EXPECT_EQ(campo.TipoDoCampoJSON(), e.kind);
    }

    // The five keys without a source column keep their places under the one-space item text.
    std::vector<int> spaces;
    // Collects the positions instead of counting them, so that a key moved elsewhere fails though
    // there are still five.
    for (int i = 0; i < CamposEscalaAbate->Count(); ++i)
        if (CamposEscalaAbate->at(i).chave == " ")
            spaces.push_back(i);
    // Position 9 has a column of its own, which breaks the run. The five items share one text, so
    // the list must accept duplicate keys, and the text alone cannot tell them apart.
    EXPECT_EQ(spaces, (std::vector<int>{6, 7, 8, 10, 34}));

    // The weighing without batch holds copies of its own, equal to the first four with batch.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // CamposPesagem has 4 entries and CamposPesagemLote 5, so indexes 0 to 3 cover the first
        // list whole and leave out the batch column at 4.
        const TDeDadosParaJSON& copy = *CamposPesagem->at(i).campo;
        const TDeDadosParaJSON& original = *CamposPesagemLote->at(i).campo;
        // The addresses must differ because each list frees its own entries: one held by both
        // would be released twice.
        EXPECT_NE(&copy, &original);
        EXPECT_EQ(copy.NomeColunaDataSet(), original.NomeColunaDataSet());
        EXPECT_EQ(copy.NomeColunaAPI(), original.NomeColunaAPI());
        EXPECT_EQ(copy.TipoDoCampoJSON(), original.TipoDoCampoJSON());
    }
}

TEST_F(Maps, AreBuiltOnceAndFreedWhole)
{
    const TListaCamposJSON* first = CamposEscalaAbate.get();
    CriaListasCamposRastreabilidade();
    // Same address and same count: the second build neither replaced the list nor appended to it,
    // which would have given 72 entries.
    EXPECT_EQ(CamposEscalaAbate.get(), first);
    EXPECT_EQ(CamposEscalaAbate->Count(), 36);
    EXPECT_EQ(CamposLadoCarcaca->Count(), 4);

    // Freed at unload, every list and with it every entry (under ASan a leak would show); a second
    // release finds nothing to free.
    LiberaListasCamposRastreabilidade();
    for (const auto* map : allMaps)
        EXPECT_EQ(map->get(), nullptr);
    LiberaListasCamposRastreabilidade();

    // A later load builds them anew.
    CriaListasCamposRastreabilidade();
    for (const auto* map : allMaps)
        EXPECT_NE(map->get(), nullptr);
}
