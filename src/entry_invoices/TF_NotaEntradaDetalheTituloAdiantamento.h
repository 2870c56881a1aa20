#pragma once
// "Título Adiantamento": the supplier's open advance titles, offered to the entry-invoice detail
// window's maturities; the selected ones are attached to the invoice.
#include "framework/TF_Single_Form5.h"
#include "platform/Errors.h"

#include <QPointer>
#include <QVariant>
#include <QVector>
#include <functional>

namespace db {
class DataSource;
class Database;
class Query;
} // namespace db

namespace ui {
class DbGrid;
class SpeedButton;
} // namespace ui

class TF_NotaEntradaDetalheTituloAdiantamento : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_NotaEntradaDetalheTituloAdiantamento(QWidget* owner = nullptr);

    ui::DbGrid* DBGrid1;
    ui::SpeedButton* B_AdicionaVencimento; // "Adiciona no Vencimento"
    // Parameters CGC (the invoice supplier's tax id) and CODIGO_EMPRESA (the invoice's company).
    db::Query* Q_Titulo_Adiantamento;
    db::DataSource* DS_Titulo_Adiantamento;

    // The invoice the selected titles are attached to, and its supplier.
    QVariant SequencialNotaEntrada;
    QVariant CodigoFornecedor;
    // Runs after titles were attached (the detail window reopens its maturities).
    std::function<void()> AoAdicionar;

    // Opens the titles of that supplier's tax id and company.
    void Abre(const QVariant& cgc, const QVariant& empresa);
    void B_AdicionaVencimentoClick();
};

// An advance title and what of it pays the invoice.
struct AdiantamentoNaNota
{
    QVariant titulo;
    double valor = 0;
};

// A title that has less left than the invoice would take of it; its message names the title and
// the value left.
class RecusaAdiantamento : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

// Attaches the titles to the invoice, each paying it with its value through a maturity row, in one
// unit of work on banco. Each title row is locked while what is left of it is read again, so two
// workstations cannot both take the same rest: a value above it throws RecusaAdiantamento and
// nothing is stored.
void AnexaTitulosAdiantamento(db::Database& banco, const QVariant& nota, const QVariant& fornecedor,
                              const QVector<AdiantamentoNaNota>& titulos);

extern QPointer<TF_NotaEntradaDetalheTituloAdiantamento> F_NotaEntradaDetalheTituloAdiantamento;
