#pragma once
// "Detalhes Título Receber": the replacement title just created, read only, as label and value
// pairs over the replacement window's query of it.
#include "framework/TF_Consult_Form5.h"

#include <QPointer>

namespace db {
class DataSource;
}
namespace ui {
class DBText;
class Panel;
} // namespace ui

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza : public TF_Consult_Form5
{
    Q_OBJECT
public:
    // The owner is the replacement window, whose current new title is shown.
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(QWidget* owner = nullptr);

    ui::Panel* Panel1;
    // The value shown for a column of the title (its DB text), null when there is none.
    ui::DBText* Valor(const QString& coluna) const;
};

extern QPointer<TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza>
    F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza;
