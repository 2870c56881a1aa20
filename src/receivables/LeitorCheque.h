#pragma once
// The serial CMC-7 cheque reader: its port set from the workstation's reader settings, the
// framing of its packets and the cheque fields cut from the magnetic line.
#include "payables/LeitorCodBar.h"
#include "platform/sys/SerialPort.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace receivables {

// The workstation's reader settings, read as every serial reader of the suite reads them.
using leitor::ConfiguracaoLeitor;
using leitor::ParametrosLeitor;

// The port as the reader window is designed: COM2, 2400 baud, 7 data bits, one stop bit, no
// parity, no flow control, DTR and RTS off.
sys::SerialSettings PortaLeitorPadrao();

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
