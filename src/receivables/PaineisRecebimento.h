#pragma once
// What the bank and cheque windows of a write-off share: the company bank account that receives
// it, as they check and search it (active, permitted for the write-off type and, when the
// installation limits accounts to the local company, of that company or of one it is a branch
// of), its panel, and the grid of the staged titles with its pop-up menu.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

class QWidget;

namespace db {
class DataSource;
} // namespace db

namespace ui {
class DbGrid;
class Edit;
class Label;
class MenuItem;
class PopupMenu;
class SpeedButton;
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
// The account panel of the bank and cheque windows, from the top y: the title, the number with its
// search button, and the labels of the account's name, bank code and name, agency code and name.
struct PainelConta
{
    ui::Label* titulo;
    ui::Edit* numero;
    ui::SpeedButton* pesquisa;
    std::array<ui::Label*, 5> descricoes;
};
PainelConta CriaPainelConta(QWidget* janela, const QString& titulo, int y);

// The account's name, bank code and name, agency code and name in the labels; empty for none.
void MostraContaRecebimento(const std::optional<ContaRecebimento>& conta,
                            const std::array<ui::Label*, 5>& rotulos);
// The search dialog over those accounts in word-search style ("Conta", "Nome", "Agência", with
// comBanco also "Banco"); the chosen account number, null when cancelled.
QVariant PesquisaContaRecebimento(int tipoBaixa, const QVariant& empresaLocal, bool comBanco);

// The staged titles, read-only, at top y and of that height; the gross value titled tituloBruto.
// Enter in the grid modifies, Ctrl+Del deletes.
struct GradeTitulos
{
    ui::DbGrid* grade;
    ui::PopupMenu* menu;
    ui::MenuItem* modifica;
    ui::MenuItem* exclui;
};
GradeTitulos CriaGradeTitulos(QWidget* janela, db::DataSource* titulos, const QString& tituloBruto, int y,
                              int largura, int altura);

} // namespace receivables
