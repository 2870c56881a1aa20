#pragma once
// "Acréscimo Pauta Gado": the surcharges per head added to the state price table of a species
// on one day, listed for the date chosen; each is kept in "Detalhes Acréscimo Pauta".
#include "framework/TF_DetailGrid5.h"
#include "framework/TF_EntryGrid5.h"

#include <QPointer>

namespace db {
class DataSource;
}

namespace ui {
class DBEdit;
class DateEdit;
class DbGrid;
class Label;
class Panel;
class SpeedButton;
} // namespace ui

class TF_AcrescimoPauta : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_AcrescimoPauta(QWidget* owner = nullptr);

    ui::Panel* Panel1;
    ui::Label* Label1;
    ui::DateEdit* DateEdit1;
    ui::DbGrid* DBGrid1;

    void FormShow() override;
    void B_LocalizaClick() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void MainTableAfterOpen() override;

private:
    // new, alter or delete through the record dialog, released afterwards.
    void Detalhe(int operacao);
};

class TF_AcrescimoPautaDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_AcrescimoPautaDetalhe(QWidget* owner = nullptr);

    db::DataSource* DS_Acrescimo; // the list's row
    ui::DBEdit* DBEditEspecie;
    ui::SpeedButton* SpeedButtonEspecie;
    ui::DBEdit* DBEditDescricao;
    ui::DBEdit* DBEditValor;

    void FormShow() override;
    void SpeedButtonEspecieClick();
    void DBEditEspecieExit();
};

extern QPointer<TF_AcrescimoPauta> F_AcrescimoPauta;
extern QPointer<TF_AcrescimoPautaDetalhe> F_AcrescimoPautaDetalhe;
