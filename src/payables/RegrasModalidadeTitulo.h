#pragma once
// What a payment row of a payable title must pass before it is saved: the rules of its paying bank
// and launch form (PIX keys, the favoured party's CPF or CNPJ, bank pairings, slip data), the total
// of the title's rows against its net value and the slip value against the title's. One function
// of the row, the title's values and the settings, so each rule is checked without a window.
#include "platform/ui/Dialogs.h"

#include <QString>
#include <functional>
#include <optional>

namespace db {
class Query;
}

namespace modalidade {

struct ValoresDoTitulo
{
    double valor = 0;
    double valorAberto = 0;
    double valorAtualizado = 0;
    double valorLiquido = 0;
    // What the title's other rows pay: the stored rows less those paid and, for a stored row, its
    // stored value.
    double outrasLinhas = 0;
};

struct AjustesDaGravacao
{
    bool validarCnpjCpf = false;
    // The paying bank's layout is "CNAB 240".
    bool cnab240 = false;
    // Writes the slip fields of the window back into the row before the values are checked.
    std::function<void()> escreveGrade = {};
};

// Where the refusal sends the user.
enum class FocoRecusa { Nenhum, Valor, Modalidade };

struct Recusa
{
    QString texto;
    ui::MsgDlgType tipo;
    FocoRecusa foco = FocoRecusa::Nenhum;
};

// The row (current record of `linha`, in edit or insert) checked in order; the values the rules
// write (account type "01"/"02", Bradesco check digits, Santander's cleared bar code, the paying
// bank as the row's bank) stay in the row also when it is refused.
std::optional<Recusa> ConfereLinhaModalidade(db::Query& linha, const ValoresDoTitulo& titulo,
                                             const AjustesDaGravacao& ajustes);

} // namespace modalidade
