/*
 * Builds and frees the eight module-wide lists that map dataset columns to JSON keys. Each list is
 * written as a table of rows, which a local helper turns into owned field objects in row order.
 * The build function fills the pointers one after another, and one list is derived from another
 * rather than written out. The release function empties all of them, after which a new build
 * starts afresh.
 */
#include "tms_service/other_services/CamposRastreabilidade.h"

// The pointers start out null and point to const lists, so a list has to be complete before it is
// stored here; entries cannot be added through these pointers.
std::unique_ptr<const TListaCamposJSON> CamposEscalaAbate;
std::unique_ptr<const TListaCamposJSON> CamposNotasProdutor;
std::unique_ptr<const TListaCamposJSON> CamposCarcaca;
std::unique_ptr<const TListaCamposJSON> CamposPesagemLote;
std::unique_ptr<const TListaCamposJSON> CamposPesagem;
std::unique_ptr<const TListaCamposJSON> CamposBandaLote;
std::unique_ptr<const TListaCamposJSON> CamposLoteFornecedor;
std::unique_ptr<const TListaCamposJSON> CamposLadoCarcaca;

namespace {

using enum TJSONTipoCampo;

// One row of a layout. The first two members have the same type, so swapping column and key in a
// row still compiles. The pointers refer to string literals and are converted to QString before
// the row is dropped.
struct Entrada
{
    const char* coluna;
    const char* chaveApi;
    TJSONTipoCampo tipo;
};

// One entry per row, in order, each under its dataset column; " " is a key without a column.
std::unique_ptr<TListaCamposJSON> Lista(std::initializer_list<Entrada> entradas)
{
    // Held by a local owner while it fills, so an exception in the loop frees the partial list
    // instead of leaking it.
    auto lista = std::make_unique<TListaCamposJSON>();
    for (const Entrada& e : entradas) {
        const QString coluna = QString::fromUtf8(e.coluna);
        // The column is both the entry's key in the list and part of the field itself. For the row
        // PESO, in_peso, tpNumeric, the entry is stored under PESO and its field carries PESO,
        // in_peso and tpNumeric.
        lista->Add(coluna, std::make_unique<TDeDadosParaJSON>(coluna, QString::fromUtf8(e.chaveApi), e.tipo));
    }
    return lista;
}

} // namespace

void CriaListasCamposRastreabilidade()
{
    // The first list stands for all eight: once it is set, a further call returns without
    // replacing lists that readers may hold.
    if (CamposEscalaAbate)
        return;
    // The blank column occurs five times here, so a column name does not identify an entry in this
    // list; the JSON key does.
    CamposEscalaAbate = Lista({
        {"NUMERO_ORDEM_PRODUCAO", "nr_op", tpString},
        {"DATA_ABATE", "dt_abate", tpDate},
        {"CNPJ_FRIGORIFICO", "cnpj_emp_destino", tpString},
        {"PROPRIEDADE_RURAL", "faz_nome", tpString},
        {"NUMERO_CAR", "faz_num_car", tpString},
        {"INCRA", "faz_num_incra", tpString},
        {" ", "faz_num_lar_lau", tpString},
        {" ", "faz_num_licenca_ambiental", tpString},
        {" ", "faz_num_licenca_operacao", tpString},
        {"NIRF", "faz_num_nirf", tpString},
        {" ", "faz_num_sisbov", tpString},
        {"PROPRIEDADE_ENDERECO", "faz_endereco", tpString},
        {"PROPRIEDADE_CIDADE", "faz_cidade", tpString},
        {"PROPRIEDADE_ESTADO", "faz_estado", tpString},
        {"PROPRIEDADE_CEP", "faz_cep", tpString},
        {"ID_LOTE_ECOTRACE", "nr_lote_abate", tpString},
        {"SEQUENCIA", "nr_escala_abate", tpString},
        {"SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", tpString},
        {"CURRAIS", "nr_currais", tpString},
        {"SIGLA", "mercado", tpString},
        {"QUANTIDADE", "qtde", tpInteger},
        {"ESPECIE", "tipo_animal", tpString},
        {"GTAS", "gtas", tpString},
        {"NOME_PRODUTOR", "prod_nome_razaosocial", tpString},
        {"CNPJ_PROPRIEDADE", "prod_cpf_cnpj", tpString},
        {"INSCRICAO_PRODUTOR", "prod_num_ie", tpString},
        {"NUMERO_RG", "prod_rg", tpString},
        {"RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", tpString},
        {"DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate},
        {"ENDERECO", "prod_endereco", tpString},
        {"CIDADE", "prod_cidade", tpString},
        {"UF", "prod_estado", tpString},
        {"CEP", "prod_cep", tpString},
        {"E_MAIL", "prod_email", tpString},
        {" ", "dt_alteracao_escala", tpDate},
        {"NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString},
    });
    // All three values are text, the invoice number and series included.
    CamposNotasProdutor = Lista({
        {"CHAVE_ACESSO", "chave", tpString},
        {"NUMERO_NOTA_FISCAL_PRODUTOR", "numero", tpString},
        {"SERIE", "serie", tpString},
    });
    // The kind does not follow from the column's prefix: id_empresa_abate goes as a string and
    // id_destino_mercado as tpNumeric, while the other id_ columns are integers.
    CamposCarcaca = Lista({
        {"id_acabamento", "in_id_acabamento", tpInteger},
        {"id_conformacao", "in_id_conformacao", tpInteger},
        {"id_contusao", "in_flag_contusao", tpInteger},
        {"data_abate", "in_dt_abate", tpDate},
        {"id_destino_abate", "in_id_destino_abate", tpInteger},
        {"id_destino_mercado", "in_id_destino_mercado", tpNumeric},
        {"st_genero_animal", "in_st_genero_animal", tpString},
        {"st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", tpString},
        {"id_escala_abate", "in_nr_escala_abate", tpInteger},
        {"id_empresa_abate", "in_id_empresa_abate", tpString},
        {"st_forn_ie", "in_st_forn_ie", tpString},
        {"id_status_integracao", "in_id_status_integracao", tpInteger},
        {"nr_banda", "in_nr_banda", tpInteger},
        {"id_maturidade", "in_id_maturidade", tpInteger},
        {"nr_lote_abate", "in_nr_lote_abate", tpString},
        {"id_raca", "in_id_raca", tpInteger},
        {"nr_sequencial", "in_nr_sequencial", tpInteger},
        {"nr_sequencial_final", "in_nr_sequencial_final", tpInteger},
        {"st_sisbov", "in_st_sisbov", tpString},
        {"st_chip", "in_st_chip", tpString},
        {"peso", "in_peso", tpNumeric},
        {"in_dif", "in_dif", tpString},
        {"cod_barra_ind", "in_cod_barra_ind", tpString},
    });
    // Row order matters beyond this list, because the loop below copies by position. The batch row
    // has to stay after the first four.
    auto pesagemLote = Lista({
        {"DATA_ABATE", "in_dt_abate", tpDate},
        {"SEQUENCIA", "in_nr_sequencial", tpInteger},
        {"CARCACA", "in_nr_banda", tpInteger},
        {"PESO", "in_peso", tpNumeric},
        {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
    });
    // The weighing without batch: copies of the first four entries of the weighing with batch.
    auto pesagem = std::make_unique<TListaCamposJSON>();
    // Indexes 0 to 3 are DATA_ABATE, SEQUENCIA, CARCACA and PESO; index 4, the batch, is left out.
    // Each field is copied into a new object because both lists own and free their entries.
    for (int i = 0; i < 4; ++i)
        pesagem->Add(pesagemLote->at(i).chave, std::make_unique<TDeDadosParaJSON>(*pesagemLote->at(i).campo));
    // Moved only after the copying, since the move leaves the local pointer null.
    CamposPesagemLote = std::move(pesagemLote);
    CamposPesagem = std::move(pesagem);
    // The weighing with batch without its PESO row. That row sits before the batch, so copying a
    // leading run of entries would not give this list.
    CamposBandaLote = Lista({
        {"DATA_ABATE", "in_dt_abate", tpDate},
        {"SEQUENCIA", "in_nr_sequencial", tpInteger},
        {"CARCACA", "in_nr_banda", tpInteger},
        {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
    });
    // The keys here begin with v_, not in_ as in the carcass and weighing lists, so rows cannot be
    // carried over unchanged.
    CamposLoteFornecedor = Lista({
        {"data_abate", "v_dt_abate", tpDate},
        {"st_forn_cpf_cnpj", "v_forn_cpf_cnpj", tpString},
        {"st_forn_ie", "v_forn_ie", tpString},
        {"forn_nfs", "v_forn_nfes", tpString},
        {"nr_lote_abate", "v_nr_lote_abate", tpString},
        {"nr_sequencial", "v_nr_sequencial", tpInteger},
        {"nr_sequencial_final", "v_nr_sequencial_final", tpInteger},
        {"id_escala_abate", "v_nr_escala_abate", tpInteger},
    });
    CamposLadoCarcaca = Lista({
        {"dt_abate", "in_dt_abate", tpDate},
        {"nr_sequencial", "in_nr_sequencial", tpInteger},
        {"nr_lote_abate", "in_nr_lote_abate", tpString},
        {"nr_lado", "in_nr_lado", tpInteger},
    });
}

// Resetting a null pointer does nothing, so this may run before a build or twice. References or
// raw pointers taken from the lists dangle afterwards.
void LiberaListasCamposRastreabilidade()
{
    // Each list owns its entries: freeing a list frees them, and cannot fail half-way.
    CamposEscalaAbate.reset();
    CamposNotasProdutor.reset();
    CamposCarcaca.reset();
    CamposPesagemLote.reset();
    CamposPesagem.reset();
    CamposBandaLote.reset();
    CamposLoteFornecedor.reset();
    CamposLadoCarcaca.reset();
}
