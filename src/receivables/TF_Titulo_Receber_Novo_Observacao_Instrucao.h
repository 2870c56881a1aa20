#pragma once
// The observation of the current instruction of a receivable title, read-only; a vertical scroll
// bar from 501 characters on.
#include "framework/TFilter.h"

namespace db {
class DataSource;
}

namespace ui {
class Button;
class DBMemo;
} // namespace ui

class TF_Titulo_Receber_Novo_Observacao_Instrucao : public TFilter
{
    Q_OBJECT
public:
    TF_Titulo_Receber_Novo_Observacao_Instrucao(QWidget* owner, db::DataSource* DSQ_Instrucao_Titulo);

    ui::DBMemo* DBMemo1;
    ui::Button* B_Sair;

    void FormShow() override;
};
