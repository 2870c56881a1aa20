#pragma once
// The arithmetic of an outgoing item's ICMS relief and of the single-phase fuel ICMS, over plain
// values so that tests call it without a window: who qualifies for the simple relief, what the
// benefit relief sets, the taxable quantity of a fuel, the single-phase defaults and values.
#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace desoneracao {

// SUFRAMA registered (a value other than blank or 0) and valid through the note's exit date on an
// operation other than "B", or a public body.
bool QualificaDesoneracaoSimples(const QVariant& suframa, const QDate& validadeSuframa, const QDate& dataSaida,
                                 const QString& operacao, int orgaoPublico);

// What the benefit relief reads.
struct Beneficio
{
    double valorTotal = 0;
    double base = 0;     // B, the base of the relief
    double aliquota = 0; // a, ALIQUOTA_DESONERACAO
    double reducao = 0;  // r, REDUCAO_BASE_ICMS
    int exigeBeneficio = 0;
    bool empresaPossuiBeneficio = false;
    int possuiResolucao = 0;
    int tipoTributacao = 0, diferimento = 0, tipoReducao = 0;
};

// Nothing, clear the relief (value 0, reason and code null) or set it to valor.
struct Acao
{
    enum Tipo { Nada, Limpa, Define } tipo = Nada;
    double valor = 0;
};

// A rate of 100 % or more would divide by zero or below: the relief is cleared instead.
Acao CalculaBeneficio(const Beneficio& b);

} // namespace desoneracao

namespace monofasico {

// A column of the item row by name, and the columns a rule writes, in order.
using Coluna = std::function<QVariant(const char*)>;
using Escritas = std::vector<std::pair<const char*, QVariant>>;

// The exact single-phase codes the triggers test ("002", "015", "053", "061").
bool CodigoMonofasico(const QString& cst);
// The last two characters of the CST read as a number (0 when they are not one).
int Sufixo(const QString& cst);
// A destination share above 2 is a percentage, otherwise already a factor.
double FatorDestino(double destino);
// The item quantity in the taxable unit of its classification.
double QuantidadeTributavel(const QString& unidadeItem, const QString& unidadeTributavel, double quantidade);

// The ad rem rates of the group item (all 0 and reason 9 when there is none).
struct Aliquotas
{
    double adRem = 0, reducao = 0, adRemRetido = 0, diferido = 0, destino = 0, indiceMistura = 0;
    int motivo = 9;
    QVariant codigoAnp;
};

// The ten single-phase columns of the item.
extern const char* const kColunas[10];

// The defaults the rate loading writes for the CST (cstMonofasico: the catalogue's test).
Escritas Padroes(const QString& cst, bool cstMonofasico, const Aliquotas& a);

// The single-phase values of the item for a single-phase CST, from its quantity in the taxable
// unit q and the row's rates.
Escritas Calcula(const QString& cst, double q, const Coluna& item);

} // namespace monofasico
