#pragma once
// The record-editing window of the older generation: fixed Portuguese questions, a sizeable
// border, and virtual Novo and Grava that the buttons call in their overriding versions.
#include "framework/TF_DetailGridBase.h"

class TF_DetailGrid2 : public TF_DetailGridBase
{
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* owner = nullptr);

    QPointer<QObject> CurrentComponent;

    // Asks, then deletes the current row of MTable; a user without the delete right is refused.
    void ExcluiRegistro(db::Query& MTable);

    virtual void Novo();
    // Runs ExecutaOnExit, then saves.
    virtual void Grava();

protected:
    void ChamaNovo() override;
    void ChamaGrava() override;
};
