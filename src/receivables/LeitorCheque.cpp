/*
 * Gives the reader's port defaults and packet marks, and cuts a received packet into cheque fields
 * once RemoveCaracteresInvalidos has cleaned it.
 */
#include "receivables/LeitorCheque.h"

#include "framework/RotinasTexto.h"

namespace receivables {

sys::SerialSettings PortaLeitorPadrao()
{
    sys::SerialSettings p;
    p.portName = QStringLiteral("COM2");
    p.baudRate = 2400;
    p.dataBits = QSerialPort::Data7;
    p.stopBits = QSerialPort::OneStop;
    p.parity = QSerialPort::NoParity;
    p.flowControl = QSerialPort::NoFlowControl;
    p.dataTerminalReady = false;
    p.requestToSend = false;
    return p;
}

QByteArray InicioPacoteCheque()
{
    return QByteArray("\x02<");
}

QByteArray FimPacoteCheque()
{
    return QByteArray(":\x03");
}

CamposCheque LeLinhaCmc7(const QString& pacote)
{
    const QString linha = RemoveCaracteresInvalidos(pacote);
    CamposCheque c;
    // Offsets count from zero on the cleaned line, so cutting before cleaning would shift the
    // fields; characters 8 to 11, 18 to 23 and 30 go only into codigoBarra.
    c.banco = linha.mid(0, 3);
    c.agencia = linha.mid(3, 4);
    c.cheque = linha.mid(11, 6);
    c.conta = linha.mid(23, 6);
    c.codigoBarra = linha;
    return c;
}

} // namespace receivables
