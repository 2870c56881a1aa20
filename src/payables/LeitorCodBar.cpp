/*
 * Turns a workstation's stored reader columns into serial settings and tells which edit and which
 * light belong to a bar-code page. ParametrosDaLinha takes the columns as they are, and
 * ConfiguracaoLeitor interprets them over settings the caller supplies. EdicaoCodBarLeitor then
 * chooses the edit from the bank's tab description. Nothing here opens a port or touches a window.
 */
#include "payables/LeitorCodBar.h"

#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace leitor {

ParametrosLeitor ParametrosDaLinha(const db::Query& linha)
{
    const auto coluna = [&linha](const char* nome) {
        return linha.FieldByName(QLatin1String(nome))->Value();
    };
    ParametrosLeitor p;
    p.porta = coluna("porta_leitor").toString();
    p.bitsSegundo = coluna("bits_segundos_leitor");
    p.bitsDados = coluna("bits_dados_leitor");
    p.bitsParada = coluna("Bits_Parada_leitor");
    p.paridade = coluna("Paridade_leitor").toString();
    p.controleFluxo = coluna("Controle_Fluxo_leitor").toString();
    return p;
}

sys::SerialSettings ConfiguracaoLeitor(const ParametrosLeitor& parametros, sys::SerialSettings atual)
{
    // The port name is replaced even by an empty one, unlike the speed, which keeps its current
    // value when the row has none.
    atual.portName = parametros.porta.trimmed();
    const int velocidade = parametros.bitsSegundo.toInt();
    // A stored 9600 is applied; 115200 is not in the list, and a null reads as 0, so both leave
    // the current speed.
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
    // Exact comparison works because 1 and 1.5 have exact binary forms. A null reads as 0 and so
    // gives two stop bits.
    atual.stopBits = parada == 1     ? QSerialPort::OneStop
                     : parada == 1.5 ? QSerialPort::OneAndHalfStop
                                     : QSerialPort::TwoStop;
    const QString paridade = parametros.paridade.trimmed();
    // The names are matched with case and accent, after trimming; an empty parity therefore falls
    // through to space parity.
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
    // Fields not set above, such as dataTerminalReady, come back as the caller passed them.
    return atual;
}

sys::SerialSettings PortaLeitorCodBarPadrao()
{
    sys::SerialSettings p;
    p.portName = QStringLiteral("COM2");
    p.baudRate = 9600;
    p.dataBits = QSerialPort::Data8;
    p.parity = QSerialPort::NoParity;
    p.stopBits = QSerialPort::OneStop;
    // CTS watched and RTS raised by the port itself; DTR, which the reader does not use, off.
    p.flowControl = QSerialPort::HardwareControl;
    p.dataTerminalReady = false;
    return p;
}

QString EdicaoCodBarLeitor(int banco, const QString& modalidade, const QString& leiaute)
{
    // The parameter of the same name does not hide the namespace here, because a name before :: is
    // looked up among namespaces and types only.
    const modalidade::Aba* aba = modalidade::AbaDoBanco(banco, leiaute);
    if (!aba)
        return {};
    // Only the banks with a collection page read bills and tax slips apart from their slips.
    if (modalidade == kContasComCodigoBarras && !aba->tributo.pagina.isEmpty())
        return aba->tributo.codigo;
    // Also reached by form "11" when the bank has no collection page, so the code then goes to the
    // slip's edit.
    return aba->boleto.codigo;
}

const std::vector<Luz>& Luzes()
{
    // A tab with two pages appears twice, so a light is identified by tab and contas together;
    // entries without a fourth value have contas false. The order is not that of the numbers:
    // ComLed11 follows ComLed8. The list is static, so the reference returned stays valid.
    static const std::vector<Luz> luzes{
        {"ComLed1", "lblCodBarBrd", "TabBradesco"},
        {"ComLed2", "lblCodBarHSBC", "TabHSBC"},
        {"ComLed3", "lblCodBarBrasil", "TabBrasil"},
        {"ComLed4", "lblCodBarraReal", "TabReal"},
        {"ComLed5", "lblCodBarraUnb", "TabUnibanco"},
        {"ComLed6", "lblCodBarraCtb", "TabCitibank"},
        {"ComLed7", "lblCodBarraItau", "TabItau"},
        {"ComLed8", "lblCodBarraSantander", "TabSantander"},
        {"ComLed11", "Label269", "TabSantander", true},
        {"ComLed9", "Label235", "TabBradescoCNAB240"},
        {"ComLed10", "Label263", "TabBradescoCNAB240", true},
        {"ComLedSicoob", "LblCodBarSicoob", "TbSSicoob"},
        {"ComLedCtoSicoob", "LblCodBarCtoSicoob", "TbSSicoob", true},
        {"ComLed12", "lblSofisaLeitorCodBarraDesativado", "tabSofisa"},
        {"ComLed13", "lblBanrisulLeitorCodBarraDesativado", "tabBanrisul"},
        {"ComLed14", "lblSafraLeitorCodBarraDesativado", "tabSafra"},
    };
    return luzes;
}

} // namespace leitor
