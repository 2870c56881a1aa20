#pragma once
// The set-up of a serial reader's port (the cheque reader, the bar-code reader) for the life of
// the reader's window: port, speed, data bits, parity, stop bits and flow control, started from
// the port's current settings. Nothing is stored.
#include "framework/TFilter.h"
#include "platform/sys/SerialPort.h"

#include <optional>

namespace ui {
class ComboBox;
class Label;
} // namespace ui

class TF_ConfiguraPortaLeitor : public TFilter
{
    Q_OBJECT
public:
    TF_ConfiguraPortaLeitor(QWidget* owner, const sys::SerialSettings& atual);

    ui::ComboBox* ComboPorta; // editable: a port the system does not list can be typed
    ui::ComboBox* ComboVelocidade;
    ui::ComboBox* ComboBitsDados;
    ui::ComboBox* ComboParidade;
    ui::ComboBox* ComboBitsParada;
    ui::ComboBox* ComboFluxo;

    void B_OKClick() override;
    const sys::SerialSettings& Configuracao() const { return m_configuracao; }

private:
    sys::SerialSettings m_configuracao;
};

// Shows the set-up over the current settings; the settings chosen, none when cancelled.
std::optional<sys::SerialSettings> ConfiguraPortaLeitor(QWidget* dono, const sys::SerialSettings& atual);

// The reader's set-up button: the port closed, set up over its settings and opened again with those
// chosen (as it was when cancelled). Nothing is shown when it fails: the port stays closed.
void ReconfiguraPortaLeitor(QWidget* dono, sys::SerialPort& porta);
