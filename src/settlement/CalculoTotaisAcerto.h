#pragma once
// The totals of a settlement as its lots make them: the Funrural discount rate, the invoice
// subtotal of the lot prices, the bonuses and the settlement value inside or outside the
// company's state. Each routine takes what it needs as arguments and reads the shared
// connection, so the item window and the tests call them alike.
#include <QString>
#include <QVariant>

// What decides the Funrural discount rate of a lot being added.
struct FonteAliquotaFunrural
{
    bool utilizaAliquotaDesconto = false; // the company rates apply to the producer
    bool pecuaristaEncontrado = false;    // the entity has a rancher row
    QString incidencia;                   // the rancher's incidence ('R' or empty: the company's rates)
    QString tipoEntidade;                 // "F" natural person, "J" legal entity
    QVariant aliquotaPecuarista;          // the rancher's own rate
    QVariant funruralPessoaFisica;        // company settings; null when not set
    QVariant funruralPessoaJuridica;
    bool acertoNovo = false;              // situacao_acerto "N": no entry invoice yet
    double aliquotaAcerto = 0;            // the settlement's stored rate
    bool utilizar23 = false;              // the shortcut panel's "Utilizar 2.3" ticked
    bool funruralLivre = false;           // the order is Funrural-free
};

struct AliquotaFunruralDecidida
{
    double aliquota = 0;
    QString recusa; // the message that refuses the lot; empty when decided
};

// A tax rate never comes from chance: where the company's natural- or legal-person rate is
// the source and it is not set, the lot is refused.
AliquotaFunruralDecidida DecideAliquotaFunrural(const FonteAliquotaFunrural& fonte);
FonteAliquotaFunrural LeFonteAliquotaFunrural(double empresa, const QVariant& codigoEntidade, double ordem);

// What the totals of a settlement are computed from when a lot is added or removed.
struct EntradaTotaisAcerto
{
    double empresa = 0;
    QString ufEmpresa;
    double ordem = 0;
    double acerto = 0;
    double lote = 0;          // the lot being added (or the first left after a removal)
    double aliquota = 0;      // the Funrural discount rate
    QString ufPropriedade;
    double despesa = 0;       // the settlement window's desconto_pf
    double adiantamento = 0;  // the settlement window's adiantamento
    double adiantamentoCompra = 0;
    double incentivo = 0;     // early-slaughter incentive, four-decimal currency
    bool pessoaJuridica = false;
    bool deduzAdiantamento = false; // the window's deduz_adiantamento
};

struct TotaisAcerto
{
    bool loteExiste = false;
    double valor_bruto = 0;
    double despesas_acessorias = 0; // ICMS of origin
    double icms_frete = 0;          // freight ICMS of origin
    double subtotal = 0;
    double subtotal_nota = 0;
    double desconto = 0;            // Funrural
    double aliquota_funrural = 0;
    double adiantamento = 0;
    double total_liquido = 0;
    double bonus_fidelidade = 0;
    double bonus_qualidade = 0;
    double perc_bonus_fidelidade = 0;
    double perc_bonus_qualidade = 0;
    double incentivo = 0;
};

// The invoice subtotal of the settlement's lots plus the lot (Q_CalculaSubTotal).
struct SubtotalNota
{
    double subtotal_nota = 0;
    double subtotalSemAdianta = 0;
    double quantidade_cabecas_lote = 0;
    double quantidade_cabecas_nota = 0;
    double funrural = 0;
};

struct EntradaSubtotal
{
    double empresa = 0;
    double acerto = 0;
    double lote = 0;
    double aliquota = 0;
    int situacao = 1;         // 1 the lot is settled whole
    double despesa = 0;
    QString uf;               // the property's state
    double adiantamentoIcms = 0;
    double quantidadeItem = 1;
    double incentivo = 0;
};

SubtotalNota CalculaSubTotal(const EntradaSubtotal& e);
// Distinct lot and species pairs of the settlement's lots and the lot (Q_Quantidade_Itens).
double QuantidadeItens(double acerto, double lote);
// Its text, with the parameters ID_ACERTO and ID_LOTE_ABATE and the column QUANTIDADE_ITEM.
QString SqlQuantidadeItens();
// The invoice subtotal of the lot alone that the bonuses are computed on (Q_CalculaSubTotalBonus).
double SubTotalBonus(const EntradaSubtotal& e);

struct BonusLote
{
    bool encontrado = false;
    double bonus_fidelidade = 0;
    double bonus_qualidade = 0;
    double perc_bonus_fidelidade = 0;
    double perc_bonus_qualidade = 0;
};
BonusLote CalculaBonus(double lote, double valorBrutoNota, double acerto);

// Steps that compute a settlement's totals for a lot (its price lines, ICMS of origin, bonuses,
// the value in or out of the company's state).
TotaisAcerto CalculaTotaisAcerto(const EntradaTotaisAcerto& e);

// The lots' gross value and Funrural without the advances, for the deletion of the advances.
struct ValorSemAdiantamentos
{
    double valorBruto = 0;
    double funrural = 0;
};
ValorSemAdiantamentos RecalculaSemAdiantamentos(const EntradaTotaisAcerto& e, double aliquotaAcerto);

// Available lots of the property for a settlement of the order (Q_ContaLotes): whole lots in no
// settlement and partial lots offered again; their number and the first one.
struct LotesDisponiveis
{
    int quantidade = 0;
    double lote = 0;
};
LotesDisponiveis ContaLotes(const QVariant& propriedade, double ordem);

// The whole-lot flag as the lot's price lines give it, read in key order.
int LoteIntegral(double lote);
