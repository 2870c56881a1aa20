#pragma once
// "Título Adiantamento": the supplier's open advance titles, offered to the entry-invoice detail
// window's maturities; the selected ones are attached to the invoice.
#include "framework/TF_Single_Form5.h"

#include <QPointer>
#include <QVariant>
#include <functional>

namespace db {
class DataSource;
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

    // The invoice the selected titles are attached to.
    QVariant SequencialNotaEntrada;
    // Runs after titles were attached (the detail window reopens its maturities).
    std::function<void()> AoAdicionar;

    // Opens the titles of that supplier's tax id and company.
    void Abre(const QVariant& cgc, const QVariant& empresa);
    void B_AdicionaVencimentoClick();
};

extern QPointer<TF_NotaEntradaDetalheTituloAdiantamento> F_NotaEntradaDetalheTituloAdiantamento;
