#pragma once
// One instruction of a receivable title, edited on the current row of the detail's instruction
// tab: a new one takes its date, code and complement; a stored one only its observation.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
}

namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class Label;
class SpeedButton;
} // namespace ui

class TF_Titulo_Receber_Novo_Detalhe_Instrucao : public TF_DetailGrid2
{
    Q_OBJECT
public:
    TF_Titulo_Receber_Novo_Detalhe_Instrucao(QWidget* owner, db::DataSource* DSQ_Instrucao_Titulo);

    db::DataSource* DSQ_Instrucao_Titulo;
    ui::DBDateEdit* DBDateEditData;
    ui::DBEdit* DBEditInstrucao;
    ui::SpeedButton* b_Instrucao;
    ui::DBEdit* DBEditDescricao;
    ui::DBEdit* DBEditComplemento;
    ui::DBMemo* DBMemoObservacao;

    void FormShow() override;
    void Novo() override;
    void B_NovoClick() override;
    void DBEditInstrucaoExit();
    void b_InstrucaoClick();
};
