#pragma once
// The REST trip-monitoring window: one shipping list's trip sent to the service the company's
// LAYOUT_INTEGRACAO names. The e-document manager drives it without showing it.
#include "framework/TF_Global_Form.h"

#include <QPointer>

namespace db {
class Query;
} // namespace db

namespace ui {
class Button;
class Memo;
} // namespace ui

class TF_IntegracaoMonitoramentoViagens : public TF_Global_Form
{
    Q_OBJECT
public:
    explicit TF_IntegracaoMonitoramentoViagens(QWidget* owner = nullptr);

    int vCodigoEmpresa = 0;
    double vSequencialRomaneio = 0;
    // True once the service took the trip.
    bool vViagemFaturada = false;

    ui::Button* btn_Envia;
    // The service's answer, or why there was none.
    ui::Memo* memoRetorno;
    db::Query* Q_Parametros;
    db::Query* Q_Romaneio;

    // Loads the company's parameters and the shipping list; works without the window showing.
    void FormShow() override;
    void btn_EnviaClick();
};

extern QPointer<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;
