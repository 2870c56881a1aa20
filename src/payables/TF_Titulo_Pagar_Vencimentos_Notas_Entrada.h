#pragma once
// "Vencimentos da Nota de Entrada": every payable title of one entry invoice (advances and
// instalments of every origin), oldest issue first, read-only.
#include "platform/ui/Form.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DbGrid;
}

class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* owner = nullptr);

    db::Query* Q_VencimentosNotaEntrada;
    db::DataSource* DS_VencimentosNotaEntrada;
    ui::DbGrid* DBGrid1;

    // The entry invoice, set by the opener before showing.
    qint64 pb_Sequencial_Nota_Entrada = 0;

    void FormShow() override;
};

extern QPointer<TF_Titulo_Pagar_Vencimentos_Notas_Entrada> F_Titulo_Pagar_Vencimentos_Notas_Entrada;
