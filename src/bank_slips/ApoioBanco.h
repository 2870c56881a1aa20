#pragma once
// What the bank register's windows share: the cheque columns of a bank, the bank record the
// dialogs edit and short readings on the shared connection.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class Button;
class Form;
} // namespace ui

namespace banco {

struct ColunaCheque
{
    QString nome;
    int padrao; // what a new bank without the value takes
};

// Every cheque column of TARVO_FIN.BANCO: the form's size, the print options and, per item, its
// line and its columns on the first, second and third cheque of a form.
const QVector<ColunaCheque>& ColunasCheque();

// The record of the bank list (F_Banco), which every detail window and dialog edits; null
// without the list.
db::DataSource* RegistroBanco();

// The first column of the first row; null without a row.
QVariant PrimeiroValor(const QString& sql, const QVariantMap& params = {});
// Runs a statement without rows.
void Executa(const QString& sql, const QVariantMap& params = {});

// "&Ok" and "&Cancela" side by side, ending at the window's right margin; "&Cancela" closes with
// the Cancel result (Esc clicks it).
struct BotoesOkCancela
{
    ui::Button* ok;
    ui::Button* cancela;
};
BotoesOkCancela CriaBotoesOkCancela(ui::Form* janela, int y);

bool Editando(const db::Query* q);

} // namespace banco
