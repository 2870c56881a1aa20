#pragma once
// The complement, date and observation of the instructions being listed in the instruction
// window: it edits the list's new row and checks the complement by the instruction's kind.
#include "framework/TFilter.h"

#include <QPointer>

namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class Label;
} // namespace ui

class TF_Instrucao_Titulo;

class TF_Instrucao_Titulo_Detalhe : public TFilter
{
    Q_OBJECT
public:
    explicit TF_Instrucao_Titulo_Detalhe(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::DBEdit* DBEditComplemento;
    ui::Label* Label2;
    ui::DBDateEdit* DBDateEditData;
    ui::Label* Label3;
    ui::DBMemo* DBMemoObservacao;

    void FormShow() override;
    void B_OKClick() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    TF_Instrucao_Titulo* Janela() const;
};

extern QPointer<TF_Instrucao_Titulo_Detalhe> F_Instrucao_Titulo_Detalhe;
