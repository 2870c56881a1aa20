#pragma once
// The company bank account a write-off receives into, as the bank and cheque windows check and
// search it: active, permitted for the write-off type and, when the installation limits accounts
// to the local company, of that company or of one it is a branch of.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

namespace ui {
class Label;
} // namespace ui

namespace receivables {

struct ContaRecebimento
{
    double sequencial = 0;
    QString nome, codigoBanco, nomeBanco, codigoAgencia, nomeAgencia;
};

// The account of that number; none when no account of that number may receive the write-off.
std::optional<ContaRecebimento> LocalizaContaRecebimento(int tipoBaixa, const QString& numero,
                                                         const QVariant& empresaLocal);
// The account's name, bank code and name, agency code and name in the labels; empty for none.
void MostraContaRecebimento(const std::optional<ContaRecebimento>& conta,
                            const std::array<ui::Label*, 5>& rotulos);
// The search dialog over those accounts in word-search style ("Conta", "Nome", "Agência", with
// comBanco also "Banco"); the chosen account number, null when cancelled.
QVariant PesquisaContaRecebimento(int tipoBaixa, const QVariant& empresaLocal, bool comBanco);

} // namespace receivables
