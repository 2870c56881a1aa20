#pragma once
// The recalculation of an outgoing item (its value, discount, accessory share and ICMS) and of the
// note's totals, over plain values so the item window and the header only read and write fields.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

namespace calculo_item {

// Two decimals, half up judged by the third decimal alone (10.125 -> 10.13, 8.3325 -> 8.33); a
// negative value keeps the routine's historic result (-10.125 -> -10.12).
double Truncar(double valor);
// Round(vr * 10^casas) / 100, ties to the even cent (0.125 -> 0.12); every caller passes 2.
double RedondaValores(std::uint8_t casas, double vr);
// The decimals of the note's currency: none for a company of country 5860 with the note in the
// national currency, else 2.
int CasasMoeda(double paisEmpresa, const QVariant& indiceNota, const QVariant& moedaNacional);
// Rounded by the database (halves away from zero, 0.125 -> 0.13); one round trip per call.
double ArredondaMoeda(double valor, int casas);

// The item row's values the recalculation reads and writes (a null field reads 0).
struct Item
{
    double quantidade = 0, peso = 0, valorUnitario = 0;
    QString unidade;
    double valorTotal = 0, descontoValor = 0, descontoPercentual = 0, despesasAcessorias = 0;
    double ipi = 0, ipiValor = 0, baseCalculoIpi = 0;
    double icms = 0, reducaoBaseIcms = 0, baseIcmsManual = 0, baseCalculoIcms = 0, valorIcmsNfe = 0;
    double icmsDiferido = 0;
    double baseIcmsUfDestino = 0, valorIcmsInterUfDestino = 0;
    // Null until set: the final-consumer refresh writes them as 0.
    QVariant aliqInternaUfDestino, percentualCombatePobreza;
};

// The note, its header and the item window's state the recalculation depends on.
struct Contexto
{
    QString ramoAtividade;          // the company's branch of activity ("AGRI")
    double totalProdutosHeader = 0; // the products total shown in the header
    double despesasNota = 0;        // the note's DESPESAS_ACESSORIAS
    QVariant notaPdv;               // "0": an ordinary note; null or other: point of sale
    QString campoDesconto;          // "VALOR", "PERC" or anything else
    int notaComplementar = 0;
    int somaIpiBaseIcms = 0; // V_SomaIpiBaseCalculoIcms
    bool layoutIva = false;  // company of country 5860 with the "IVA" page on display
    int casasMoeda = 2;
    bool mudouQuantidadePesoUnitario = false;
    bool consumidorFinalContribuinte = false; // Q_Entidade: INDICADOR 1 and CONSUMIDOR_FINAL 1
    double nfeTransferenciaIcms = 0;
};

// The routines that belong to the IPI, PIS/COFINS, DIFAL, ISS and single-phase rules; until they
// are set the fields they own stay as they are and the IPI value is 0.
struct Regras
{
    std::function<double(const Item&, double g, double a, double d)> valorIpi;
    std::function<void(Item&, double g, double d)> pisCofins;
    std::function<void(Item&)> deduzIcmsPisCofins;
    std::function<void(Item&)> calculaDifal;
    std::function<void(Item&)> calculaValorIss;
    std::function<void(Item&)> monofasico;
    // The currency rounding; the database's when unset.
    std::function<double(double valor, int casas)> arredondaMoeda;
};

// The item window's kept state across calls.
struct Estado
{
    double valorTotalProdutosNota = 0;
    double baseCheia = 0;
};

// The item's gross value: weight x price in kilos (but for agriculture), else quantity x price.
double ValorBruto(const Item& item, const QString& ramoAtividade);
// From quantity (or weight) and unit price: value, discount, accessory share, IPI and ICMS.
void ValorTotal(Item& item, const Contexto& contexto, Estado& estado, const Regras& regras = {});
// From the typed total: the unit price (an ICMS-transfer note changes nothing).
void ValorUnitario(Item& item, const Contexto& contexto, Estado& estado, const Regras& regras = {});

// One item row as the note's totals read it (rates in percent).
struct ItemNota
{
    QString unidade;
    double quantidade = 0, peso = 0, valorUnitario = 0, valorTotal = 0;
    double descontoValor = 0, descontoPercentual = 0;
    double inss = 0, irrf = 0, iss = 0, ipi = 0, ipiValor = 0, valorIcmsSt = 0;
};

// The header's values the totals keep or add.
struct Cabecalho
{
    double totalProdutos = 0, valorIpi = 0, despesasAcessorias = 0, descontoValor = 0;
    double frete = 0;
    bool eletronica = false; // an NF-e: nothing withheld from its total
};

struct Totais
{
    double totalProdutos = 0, valorIpi = 0, valorTotal = 0, descontoValor = 0;
    double peso = 0, volumes = 0, valorIcmsSt = 0;
};

// The note's totals from its items; descontosNota is the sum of the header's discount rows.
Totais CalculaTotais(const std::vector<ItemNota>& itens, const Cabecalho& cabecalho, double descontosNota,
                     int incideIss, int lancarItemValorTotal, int notaComplementar);

} // namespace calculo_item
