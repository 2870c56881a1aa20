/*
 * Computes the total of an invoice item and holds the table of PIS/COFINS columns with the message
 * for each.
 */
#include "entry_invoices/RegrasItemNotaEntrada.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

// The unit must be exactly "KG"; "kg" falls back to the quantity. At 2.50 with quantity 10 and
// weight 350, "KG" gives 875 and another unit 25.
double ValorTotalItem(const QString& unidade, double valorUnitario, double quantidade, double peso)
{
    return unidade == QLatin1String("KG") ? valorUnitario * peso : valorUnitario * quantidade;
}

// Reads the row the query stands on without moving it, then applies the rule above, so both
// overloads agree.
double ValorTotalItem(const db::Query& item)
{
    auto f = [&item](const char* nome) { return item.FieldByName(QString::fromLatin1(nome)); };
    return ValorTotalItem(f("CODIGO_UNIDADE_MEDIDA")->AsString(), f("VALOR_UNITARIO")->AsFloat(),
                          f("QUANTIDADE")->AsFloat(), f("PESO")->AsFloat());
}

// The position in the table is the order of the checks, so moving an entry changes which message
// comes first. The size 9 is repeated in the header's declaration; adding a field means changing
// both.
const CampoPisCofins kCamposPisCofins[9] = {
    {"CODIGO_BASE_CREDITO_PISCOFINS",
     "É necessário informar a Base de Crédito no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! "},
    {"CODIGO_TIPO_CREDITO_PISCOFINS",
     "É necessário informar o Tipo de Crédito no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! "},
    {"SITUACAO_TRIBUTARIA_PIS",
     "É necessário informar a Situação Tributária no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! "},
    {"BASE_CALCULO_PIS",
     "É necessário informar a Base de Cálculo no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! "},
    {"ALIQUOTA_PERCENTUAL_PIS",
     "É necessário informar a Alíquota Pis no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! "},
    {"VALOR_PIS_NFE",
     "É necessário informar o Valor do PIS no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! "},
    {"ALIQUOTA_PERCENTUAL_COFINS",
     "É necessário informar a Alíquota Cofins no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! "},
    {"VALOR_COFINS_NFE",
     "É necessário informar o Valor do Cofins no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! "},
    {"CRED_PRESUMIDO_PISCOFINS",
     "É necessário informar o Crédito Presumido Pis/Cofins no Detalhes do Item da Nota de Entrada na Aba Pis/Cofins ! "},
};
