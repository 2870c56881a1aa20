#pragma once
// The follow-up window: one collection comment of a receivable title and the date of its next
// follow-up, edited on the detail window's comment query and saved in a transaction of its own.
#include "framework/TF_DetailGrid5.h"

namespace db {
class DataSource;
}

namespace ui {
class CheckBox;
class DBDateEdit;
class DBMemo;
class Label;
} // namespace ui

class TF_Acompanhamento_Titulo_Receber : public TF_DetailGrid5
{
    Q_OBJECT
public:
    // fonte: the comment query's data source of the detail window.
    TF_Acompanhamento_Titulo_Receber(QWidget* owner, db::DataSource* fonte);

    ui::Label* Label1;
    ui::DBMemo* DBRichEditComentario; // the whole comment, not the list's cut
    ui::CheckBox* cbProxAcompanhamento;
    ui::DBDateEdit* DBDateEditProxAcompanhamento;

    void FormCreate() override;
    void FormShow() override;
    void cbProxAcompanhamentoClick();

private:
    void HabilitaData(bool habilita);
};
