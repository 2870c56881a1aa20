#pragma once
// The item dialog of a manual note: it edits the note's item rows; its fields and rules come with
// the item window's own work.
#include "outgoing_invoices/items/CalculoItem.h"
#include "platform/ui/Form.h"

#include <QPointer>

class TF_Nota_Avulsa_Detalhe_Item : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Item(QWidget* owner = nullptr);

    // 1: the category's items are entered by their total value.
    int v_lancar_item_valor_total = 0;
    // 1: the note complements a referenced document.
    int v_nota_complementar = 0;
    // Two decimals, judged by the third.
    static double Truncar(double valor) { return calculo_item::Truncar(valor); }
};

extern QPointer<TF_Nota_Avulsa_Detalhe_Item> F_Nota_Avulsa_Detalhe_Item;
