/*
 * Lists addresses, countries, regions, borders, customer sub-areas and branches as rows of data
 * and appends them to the caller's UnitTable. The links between rows are names, not pointers:
 * Filial4 takes its address from Endereco2, which in turn names EnderecoDadosComplementares2.
 * Because of that a row may name one that stands further down, and renaming a first column means
 * renaming each member that uses it.
 */
#include "tms_service/cargo/WSCargas.h"

namespace tms {

// Call it once per table, since it appends without looking for rows already there. Members stand
// in ordinal order, capitals before lower case: in Endereco2, CEP and CEPSemFormato precede Cidade
// because "E" sorts before "i", and DDDTelefone precedes DadosComplementares for the same reason.
// Fronteira2 names itself in FronteiraOutroLado, so code that follows member types through the
// table must be ready for a cycle.
void AddLocationTypes(UnitTable& table)
{
    // Localidade2, used by Endereco2 and Fronteira2, has no row in this group although the
    // localidade namespace is declared here; the table needs it from elsewhere.
    const QString localidade = QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.Localidade");
    const QString logistica = QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.Logistica");
    const QString filial = QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.Filial");
    // Filial4 shares the XML name "Filial" with Filial3 of another namespace.
    const std::vector<TypeRow> types = {
        {"Endereco2",
         "Endereco",
         "Endereco",
         localidade,
         {
             {"Bairro", "string", "optional, nillable"},
             {"CEP", "string", "optional, nillable"},
             {"CEPSemFormato", "string", "optional, nillable"},
             {"Cidade", "Localidade2", "optional, nillable"},
             {"CodigoIntegracao", "string", "optional, nillable"},
             {"CodigoTelefonicoPais", "string", "optional, nillable"},
             {"Complemento", "string", "optional, nillable"},
             {"DDDTelefone", "string", "optional, nillable"},
             {"DadosComplementares", "EnderecoDadosComplementares2", "optional, nillable"},
             {"EnderecoConcatenado", "string", "optional, nillable"},
             {"InscricaoEstadual", "string", "optional, nillable"},
             {"Latitude", "string", "optional, nillable"},
             {"Logradouro", "string", "optional, nillable"},
             {"Longitude", "string", "optional, nillable"},
             {"Numero", "string", "optional, nillable"},
             {"Telefone", "string", "optional, nillable"},
             {"Telefone2", "string", "optional, nillable"},
             {"UF", "string", "optional, nillable"},
         }},
        {"EnderecoDadosComplementares2",
         "EnderecoDadosComplementares",
         "EnderecoDadosComplementares",
         localidade,
         {
             {"Bairro", "string", "optional, nillable"},
             {"Complemento", "string", "optional, nillable"},
             {"Endereco", "string", "optional, nillable"},
             {"NumeroLote", "string", "optional, nillable"},
         }},
        {"Pais2",
         "Pais",
         "Pais",
         localidade,
         {
             {"CodigoPais", "int", "optional"},
             {"NomePais", "string", "optional, nillable"},
             {"SiglaPais", "string", "optional, nillable"},
         }},
        {"Regiao2",
         "Regiao",
         "Regiao",
         localidade,
         {
             {"CodigoIntegracao", "string", "optional, nillable"},
             {"CodigoIntegracaoLocalidadePolo", "string", "optional, nillable"},
             {"Descricao", "string", "optional, nillable"},
             {"IBGELocalidadePolo", "int", "optional"},
         }},
        {"Fronteira2",
         "Fronteira",
         "Fronteira",
         logistica,
         {
             {"CodigoFronteiraZevevuzuro", "string", "optional, nillable"},
             {"CodigoIntegracao", "string", "optional, nillable"},
             {"Descricao", "string", "optional, nillable"},
             {"FronteiraOutroLado", "Fronteira2", "optional, nillable"},
             {"Localidade", "Localidade2", "optional, nillable"},
         }},
        {"SubareaCliente2",
         "SubareaCliente",
         "SubareaCliente",
         logistica,
         {
             {"Area", "string", "optional, nillable"},
             {"Codigo", "int", "optional"},
             {"CodigoCliente", "double", "optional"},
             {"Descricao", "string", "optional, nillable"},
             {"TipoSubarea", "TipoTipoSubareaCliente", "optional"},
         }},
        {"Filial4",
         "Filial2",
         "Filial",
         filial,
         {
             {"Ativo", "boolean", "optional"},
             {"CNPJ", "string", "optional, nillable"},
             {"CodigoAtividade", "int", "optional"},
             {"CodigoIntegracao", "string", "optional, nillable"},
             {"Descricao", "string", "optional, nillable"},
             {"Endereco", "Endereco2", "optional, nillable"},
             {"TipoFilial", "TipoFilial", "optional"},
         }},
    };
    // Types and arrays go to separate vectors of the table, so the order of the two inserts does
    // not matter; the order of the rows within each does carry over.
    table.types.insert(table.types.end(), types.begin(), types.end());
    // SubareaCliente2 is the one type of this group with an array row; the row repeats its first
    // column as the element type.
    const std::vector<ArrayRow> arrays = {
        {"ArrayOfSubareaCliente", "ArrayOfSubareaCliente", logistica, "SubareaCliente2", "SubareaCliente"},
    };
    table.arrays.insert(table.arrays.end(), arrays.begin(), arrays.end());
}

} // namespace tms
