#pragma once
// The record-editing window of the newer generation (texts follow the module's language).
// Novo and Grava are not virtual: the buttons always run these.
#include "framework/TF_DetailGridBase.h"

namespace ui {
class Column;
}

class TF_DetailGrid5 : public TF_DetailGridBase
{
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* owner = nullptr);

    // Deletes the current row of MTable: Pergunta asks the user, otherwise Retorno is the
    // answer already given (6, yes, deletes). A user without the delete right is refused.
    void ExcluiRegistro(db::Query& MTable, bool Pergunta = true, int Retorno = ui::mrYes);

    void Novo();
    void Grava();

    // Attached by descendants to their grids' title clicks: ascending sort by the column.
    void CliqueTitulo(ui::Column& Column);

protected:
    // Whether a deletion goes ahead: the user's right checked, then the question asked (Pergunta)
    // or the answer already given (Retorno).
    bool ConfirmaExclusao(bool Pergunta, int Retorno);
    void ChamaNovo() override;
    void ChamaGrava() override;
};
