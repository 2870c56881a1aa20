#pragma once
// The serial CMC-7 cheque reader: its port set from the workstation's reader settings, the
// framing of its packets and the cheque fields cut from the magnetic line.
#include "platform/sys/SerialPort.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace receivables {

// The reader columns of the workstation's row of TARVO_PCP.PARAMETRO_BALANCA, as stored.
struct ParametrosLeitor
{
    QString porta;
    QVariant bitsSegundo;
    QVariant bitsDados;
    QVariant bitsParada;
    QString paridade;
    QString controleFluxo;
};

// The port as the reader window is designed: COM2, 2400 baud, 7 data bits, one stop bit, no
// parity, no flow control, DTR and RTS off.
sys::SerialSettings PortaLeitorPadrao();
// The settings of the row over the port's current ones: a speed or a number of data bits outside
// the reader's list, and an unknown flow control, leave the current value; any stop bits other
// than 1 and 1.5 are two, any parity other than the four names is space.
sys::SerialSettings ConfiguracaoLeitor(const ParametrosLeitor& parametros, sys::SerialSettings atual);

// The reader frames its line with STX "<" and ":" ETX.
QByteArray InicioPacoteCheque();
QByteArray FimPacoteCheque();

struct CamposCheque
{
    QString banco;       // positions 1-3 of the cleaned line
    QString agencia;     // 4-7
    QString cheque;      // 12-17
    QString conta;       // 24-29
    QString codigoBarra; // the whole cleaned line, 30 digits when read right
};
// The line without its separators, cut by position; a shorter line gives what it has.
CamposCheque LeLinhaCmc7(const QString& pacote);

} // namespace receivables
