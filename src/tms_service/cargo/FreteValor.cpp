/*
 * Describes freight values, taxes and accounting types as plain data: one local list of types with
 * their members and one of array types, both appended to the UnitTable the caller passes in. Rows
 * refer to one another by the name in their first column, so FreteValor2 leads to ICMS2, ISS2 and,
 * through its array member, to ComponenteAdicional2 and from there to Componente2. The accounting
 * types stand beside these, with no member here that leads to them. Names are not checked here, so
 * a misspelt type name compiles and enters the table as written.
 */
#include "tms_service/cargo/WSCargas.h"

namespace tms {

// Only appends to the table, so rows of groups added earlier keep their places, and a second call
// on the same table would list these rows twice. Strings, anyType, arrays and the types with
// members of their own are "optional, nillable"; decimals, ints, booleans, TipoComponenteFrete and
// SituacaoRetornoFreteRota are "optional" alone. Keep that split when adding a member, and put it
// in its ordinal place, as in ICMS2, where CST comes before ExibirNaDacte.
void AddFreightValueTypes(UnitTable& table)
{
    // The namespace is part of what tells two types apart, so each row must take the right
    // constant. CentroResultado3 and CentroResultado4 both have CentroResultado in the third
    // column: the first is in financeiro with Codigo and Descricao, the second in
    // configuracaoContabil with CodigoIntegracao and Valor.
    const QString frete = QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.Frete");
    const QString icms = QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.ICMS");
    const QString iss = QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.ISS");
    const QString financeiro = QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.Financeiro");
    const QString configuracaoContabil =
        QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.ConfiguracaoContabil");
    // The lower-case elements of FreteRota2 sort after the capitalised ones, ordinally;
    // "CodigoIntegradao" of Justificativa2 is the service's own spelling.
    const std::vector<TypeRow> types = {
        {"FreteValor2",
         "FreteValor",
         "FreteValor",
         frete,
         {
             {"ComponentesAdicionais", "array of ComponenteAdicional2", "optional, nillable",
              "ComponenteAdicional"},
             {"FreteFilialEmissora", "decimal", "optional"},
             {"FreteProprio", "decimal", "optional"},
             {"ICMS", "ICMS2", "optional, nillable"},
             {"ISS", "ISS2", "optional, nillable"},
             {"ValorAReceberSemImpostoIncluso", "decimal", "optional"},
             {"ValorPrestacaoServico", "decimal", "optional"},
             {"ValorTotalAReceber", "decimal", "optional"},
         }},
        {"Componente2",
         "Componente",
         "Componente",
         frete,
         {
             {"CodigoIntegracao", "string", "optional, nillable"},
             {"Descricao", "string", "optional, nillable"},
             {"TipoComponenteFrete", "TipoComponenteFrete", "optional"},
         }},
        {"ComponenteAdicional2",
         "ComponenteAdicional",
         "ComponenteAdicional",
         frete,
         {
             {"Componente", "Componente2", "optional, nillable"},
             {"DescontarValorTotalAReceber", "boolean", "optional"},
             {"IncluirBaseCalculoICMS", "boolean", "optional"},
             {"ValorComponente", "decimal", "optional"},
         }},
        {"FreteRota2",
         "FreteRota",
         "FreteRota",
         frete,
         {
             {"Codigo", "string", "optional, nillable"},
             {"DescricaoDestinos", "string", "optional, nillable"},
             {"Destino", "string", "optional, nillable"},
             {"ModeloVeicularCarga", "string", "optional, nillable"},
             {"Origem", "string", "optional, nillable"},
             {"Tabela", "string", "optional, nillable"},
             {"TipoCarga", "string", "optional, nillable"},
             {"ValorFrete", "decimal", "optional"},
             {"ValorFreteAPagar", "decimal", "optional"},
             {"ValorFreteLeilao", "decimal", "optional"},
             {"ValorFreteOperador", "decimal", "optional"},
             {"ValorFreteTabelaFrete", "decimal", "optional"},
             {"ValorPedagio", "decimal", "optional"},
             {"rotaSemFrete", "anyType", "optional, nillable"},
             {"situacao", "SituacaoRetornoFreteRota", "optional"},
             {"tabelas", "anyType", "optional, nillable"},
         }},
        {"ICMS2",
         "ICMS",
         "ICMS",
         icms,
         {
             {"Aliquota", "decimal", "optional"},
             {"CST", "string", "optional, nillable"},
             {"ExibirNaDacte", "boolean", "optional"},
             {"IncluirICMSBC", "boolean", "optional"},
             {"ObservacaoCTe", "string", "optional, nillable"},
             {"PercentualInclusaoBC", "decimal", "optional"},
             {"PercentualReducaoBC", "decimal", "optional"},
             {"SimplesNacional", "boolean", "optional"},
             {"ValorBaseCalculoICMS", "decimal", "optional"},
             {"ValorCreditoPresumido", "decimal", "optional"},
             {"ValorICMS", "decimal", "optional"},
             {"ValorTotalTributos", "decimal", "optional"},
         }},
        {"ISS2",
         "ISS",
         "ISS",
         iss,
         {
             {"Aliquota", "decimal", "optional"},
             {"IncluirISSBaseCalculo", "boolean", "optional"},
             {"PercentualRetencao", "decimal", "optional"},
             {"ValorBaseCalculoISS", "decimal", "optional"},
             {"ValorISS", "decimal", "optional"},
             {"ValorRetencaoISS", "decimal", "optional"},
         }},
        {"CentroResultado3",
         "CentroResultado",
         "CentroResultado",
         financeiro,
         {
             {"Codigo", "int", "optional"},
             {"Descricao", "string", "optional, nillable"},
         }},
        {"Justificativa2",
         "Justificativa",
         "Justificativa",
         financeiro,
         {
             {"Codigo", "int", "optional"},
             {"CodigoIntegradao", "string", "optional, nillable"},
             {"Descricao", "string", "optional, nillable"},
         }},
        {"PlanoDeConta2",
         "PlanoDeConta",
         "PlanoDeConta",
         financeiro,
         {
             {"Codigo", "int", "optional"},
             {"CodigoIntegracao", "string", "optional, nillable"},
             {"Descricao", "string", "optional, nillable"},
             {"Plano", "string", "optional, nillable"},
         }},
        {"CentroResultado4",
         "CentroResultado2",
         "CentroResultado",
         configuracaoContabil,
         {
             {"CodigoIntegracao", "string", "optional, nillable"},
             {"Valor", "decimal", "optional"},
         }},
        {"ContaContabil2",
         "ContaContabil",
         "ContaContabil",
         configuracaoContabil,
         {
             {"CodigoIntegracao", "string", "optional, nillable"},
         }},
    };
    // Appending at the end keeps the order in which the groups are joined; the rows are copied,
    // since the local list is const and ends with the function.
    table.types.insert(table.types.end(), types.begin(), types.end());
    // An array row names its element type by that type's first column, then gives a second name.
    // For ArrayOfComponenteAdicional the pair is ComponenteAdicional2 and ComponenteAdicional, the
    // same pair that ComponentesAdicionais of FreteValor2 carries, so a change to one has to be
    // made in both.
    const std::vector<ArrayRow> arrays = {
        {"ArrayOfComponenteAdicional", "ArrayOfComponenteAdicional", frete, "ComponenteAdicional2",
         "ComponenteAdicional"},
        {"ArrayOfContaContabil", "ArrayOfContaContabil", configuracaoContabil, "ContaContabil2",
         "ContaContabil"},
    };
    table.arrays.insert(table.arrays.end(), arrays.begin(), arrays.end());
}

} // namespace tms
