#pragma once
// The item dialog of a manual note: it edits the note's item rows; its fields and rules come with
// the item window's own work.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_Nota_Avulsa_Detalhe_Item : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Item(QWidget* owner = nullptr);
};

extern QPointer<TF_Nota_Avulsa_Detalhe_Item> F_Nota_Avulsa_Detalhe_Item;
