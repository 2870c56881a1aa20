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

sys::SerialSettings ConfiguracaoLeitor(const ParametrosLeitor& parametros, sys::SerialSettings atual)
{
    atual.portName = parametros.porta.trimmed();
    const int velocidade = parametros.bitsSegundo.toInt();
    for (int v : {2400, 4800, 9600, 14400, 19200, 38400})
        if (velocidade == v)
            atual.baudRate = v;
    switch (parametros.bitsDados.toInt()) {
    case 5:
        atual.dataBits = QSerialPort::Data5;
        break;
    case 6:
        atual.dataBits = QSerialPort::Data6;
        break;
    case 7:
        atual.dataBits = QSerialPort::Data7;
        break;
    case 8:
        atual.dataBits = QSerialPort::Data8;
        break;
    default:
        break;
    }
    const double parada = parametros.bitsParada.toDouble();
    atual.stopBits = parada == 1     ? QSerialPort::OneStop
                     : parada == 1.5 ? QSerialPort::OneAndHalfStop
                                     : QSerialPort::TwoStop;
    const QString paridade = parametros.paridade.trimmed();
    atual.parity = paridade == u"Nenhum"  ? QSerialPort::NoParity
                   : paridade == u"Par"   ? QSerialPort::EvenParity
                   : paridade == u"Ímpar" ? QSerialPort::OddParity
                   : paridade == u"Marca" ? QSerialPort::MarkParity
                                          : QSerialPort::SpaceParity;
    const QString fluxo = parametros.controleFluxo.trimmed();
    if (fluxo == u"Nenhum")
        atual.flowControl = QSerialPort::NoFlowControl;
    else if (fluxo == u"Hardware")
        atual.flowControl = QSerialPort::HardwareControl;
    else if (fluxo == u"Software")
        atual.flowControl = QSerialPort::SoftwareControl;
    return atual;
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
    c.banco = linha.mid(0, 3);
    c.agencia = linha.mid(3, 4);
    c.cheque = linha.mid(11, 6);
    c.conta = linha.mid(23, 6);
    c.codigoBarra = linha;
    return c;
}

} // namespace receivables
