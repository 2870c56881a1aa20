#pragma once
// A settlement recalculated from the state price table of cattle: the rows per species and
// ICMS rate, the price-table figures, the figures with part of the difference embedded, and
// the update that writes them into the settlement, its entry invoice and its species items.
#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

// One species (and ICMS rate) of the settlement's price lines in scope.
struct LinhaPauta
{
    double especie = 0;          // ID_ESPECIE_GADO_NOTA
    QString descricao;
    double quantidade = 0;
    double valor = 0;            // price-table value per head, averaged over the species' groups
    double aliquotaIcms = 0;
    double acrescimo = 0;        // the day's surcharge per head (surcharge variants only)
    bool funruralLivre = false;  // the order's FUNRURAL_LIVRE
    QString ufEmpresa;
};

// What the figures depend on besides the rows.
struct ParametrosPauta
{
    QString ufEmpresa;
    QString regiao;              // CODIGO_REGIAO_UF of the settlement's state
    bool destacaFunrural = false; // DESTACA_FUNRURAL_NOTA (D)
    double aliquotaFunrural = 0; // aF, percent; 0 for a legal person
    double romaneio = 0;         // R
    double adiantamento = 0;     // A
};

struct FiguraLinhaPauta
{
    double apurado = 0;          // VALOR APURADO / VALOR UNITARIO EMBUTIDO
    double total = 0;            // VALOR TOTAL / VALOR TOTAL EMBUTIDO
    double totalSemEmbutir = 0;  // VALOR TOTAL of the calculation rows
};

// The price-table grid (upper) figures.
struct FigurasPauta
{
    std::vector<FiguraLinhaPauta> linhas;
    double valorIcms = 0;
    double funrural = 0;    // F, VALOR FUNRURAL
    double funrural2 = 0;   // F2
    double subtotal = 0;
    double totalLiquido = 0;
    double totalRomaneio = 0;
    double diferenca = 0;
};

// The calculation grid (lower) figures.
struct FigurasCalculo
{
    std::vector<FiguraLinhaPauta> linhas;
    double aEmbutir = 0;
    double embutirPorCabeca = 0;
    double valorIcms = 0;
    double valorProdutosNF = 0;
    double valorFunrural = 0;
    double subtotal = 0;
    double totalLiquido = 0;
    double np = 0;
};

FigurasPauta CalculaFigurasPauta(const std::vector<LinhaPauta>& linhas, const ParametrosPauta& p);
// percentual of the difference embedded over totalCabecas settled heads.
FigurasCalculo CalculaFigurasEmbutidas(const std::vector<LinhaPauta>& linhas, const ParametrosPauta& p,
                                       double percentual, double diferenca, double totalCabecas);

// The price lines in scope: every lot of the order, or the lots listed under key 0 of the
// IN-list table.
struct EscopoPauta
{
    bool porLote = true;
    double ordem = 0;
    double entidade = 0;   // the producer (by-lot invoices)
    QString uf;            // the settlement's state
    int situacao = 1;      // 1 settled quantities, 0 those still to settle
    bool comAcrescimo = false;
    QDate data;            // the surcharges' day
};

enum class ConsultaPauta { Pauta, PautaAcrescimo, Calculo, Romaneio };
// The stored text of a variant, as the window keeps it.
QString TextoConsultaPauta(ConsultaPauta consulta, bool porLote);

std::vector<LinhaPauta> LeLinhasPauta(const EscopoPauta& escopo);
// The romaneio value R before the purchase advance and the expense deduction are taken off.
double SomaRomaneio(const EscopoPauta& escopo);
// E / H in the database, so settled heads adding up to 0 raise the database's division error.
double EmbutirPorCabeca(const EscopoPauta& escopo, double aEmbutir, double* totalCabecas);
// The last surcharge entered per species on a day.
double AcrescimoDoDia(double especie, const QDate& data);
// The region code of a state.
QString RegiaoUf(const QString& uf);

// What the update writes and where.
struct AtualizacaoAcerto
{
    double acerto = 0;
    double notaEntrada = 0;
    double empresa = 0;
    double empenhoFunrural = 0;
    double lote = 0;
    int situacaoAtual = 0;
    double valorDespesas = 0;
    bool daPauta = true;            // from the price-table grid
    double subtotal = 0;
    double valorIcms = 0;
    double aliquotaFunrural = 0;
    double valorFunrural = 0;
    double adiantamento = 0;
    double totalLiquido = 0;
    double aliquotaIcms = 0;        // the current row's
    struct Item
    {
        double especie = 0;
        double quantidade = 0;
        double unitario = 0;
        double aliquotaIcms = 0;
        double total = 0;
    };
    std::vector<Item> itens;
};

// Runs the ten statements as one unit of work; returns the new situacao (or the given one).
int AtualizaAcertoPauta(const AtualizacaoAcerto& a, int situacao);
// The net value shared by the payment lines' percentages, each part to the cent and the cents the
// parts miss of the whole share on the first.
std::vector<double> PartesDoLiquido(double liquido, const std::vector<double>& percentagens);

// The Funrural rate of the recalculation: the company's natural-person rate for a natural
// person, 0 for a legal person; refused when the natural-person rate is not set.
struct AliquotaPauta
{
    double aliquota = 0;
    QString recusa;
};
AliquotaPauta DecideAliquotaPauta(const QString& tipoEntidade, const QVariant& funruralPessoaFisica);
