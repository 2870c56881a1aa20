#pragma once
// The window in which one receivable title is created, altered or consulted. It owns no query of
// the title: it edits the current row of the list's Q_Titulo_Receber through the list's data
// source. The list creates it with itself and frees it when it goes.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
}

namespace ui {
class SpeedButton;
class ToolSeparator;
} // namespace ui

class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo_Detalhe(QWidget* owner = nullptr);

    db::DataSource* DS_Titulo_Receber; // the list's
    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* b_parcela;

    void FormShow() override;

    // The title's queries that follow each opening of the list (its commission and the history of
    // cancelled receipts) join here with their tabs.
    void AbreConsultasDoTitulo();
};

extern QPointer<TF_Titulo_Receber_Novo_Detalhe> F_Titulo_Receber_Novo_Detalhe;
