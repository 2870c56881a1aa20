#pragma once
// "Detalhes da Nota Fiscal de Entrada": the editor of the current row of the entry-invoice list.
// Its header controls are bound to the list's data source; the list's save checks read the
// return and condemnation boxes and the property edit, and its account check locks or frees the
// cost object.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

namespace db {
class DataSource;
}

namespace ui {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBText;
class Label;
class Panel;
class SpeedButton;
} // namespace ui

class TF_NotaEntradaDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_NotaEntradaDetalhe(QWidget* owner = nullptr);

    ui::Panel* Panel1;
    ui::DBEdit* DBEditNotaEntrada;
    ui::DBEdit* DBEditEspecie;
    ui::DBEdit* DBEditSerie;
    ui::DBEdit* DBEditFornecedor;
    ui::DBText* DBTextFornecedor;
    ui::DBEdit* DBEditPropriedade;
    ui::DBText* DBTextPropriedade;
    ui::Panel* Panel2;
    ui::DBEdit* DBEditCategoria;
    ui::DBText* DBTextCategoria;
    ui::Label* LabelEmpenho;
    ui::DBEdit* DBEditEmpenho;
    ui::DBText* DBTextEmpenho;
    ui::DBEdit* DBEditObjetoCusto;
    ui::SpeedButton* SpeedButton2;
    ui::DBText* DBTextObjetoCusto;
    ui::DBEdit* DBEditTransportadora;
    ui::DBText* DBTextTransportadora;
    ui::DBDateEdit* DBDateEmissao;
    ui::DBDateEdit* DBDateEntrada;
    ui::DBEdit* DBEditValorTotal;
    ui::DBCheckBox* DBCheckBoxDevolucao;
    ui::DBCheckBox* DBCheckBoxCondenacao;

    // Binds the header controls to the list's data source.
    void Vincula(db::DataSource* fonte);
};

extern QPointer<TF_NotaEntradaDetalhe> F_NotaEntradaDetalhe;
