#pragma once
// A serial reader's port set from the workstation's row of TARVO_PCP.PARAMETRO_BALANCA, and where
// the modality window puts each bar code the reader sends: the bar-code edit of the paying bank's
// page, or of its collection page when the row pays a bill or tax slip by bar code.
#include "platform/sys/SerialPort.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace db {
class Query;
} // namespace db

namespace leitor {

// The reader columns of the workstation's row, as stored.
struct ParametrosLeitor
{
    QString porta;
    QVariant bitsSegundo;
    QVariant bitsDados;
    QVariant bitsParada;
    QString paridade;
    QString controleFluxo;
};

// The reader columns of the current row of a query over TARVO_PCP.PARAMETRO_BALANCA.
ParametrosLeitor ParametrosDaLinha(const db::Query& linha);

// The settings of the row over the port's current ones: a speed or a number of data bits outside
// the reader's list, and an unknown flow control, leave the current value; any stop bits other
// than 1 and 1.5 are two, any parity other than the four names is space.
sys::SerialSettings ConfiguracaoLeitor(const ParametrosLeitor& parametros, sys::SerialSettings atual);

// The bar-code reader's port as the modality window is designed: COM2, 9600 baud, 8 data bits,
// no parity, one stop bit, hardware handshake (CTS and RTS) with DTR off.
sys::SerialSettings PortaLeitorCodBarPadrao();

// The launch form of bills and tax slips paid by bar code.
inline const QString kContasComCodigoBarras = QStringLiteral("11");

// The bar-code edit a read code goes to for the row's paying bank, launch form and the bank's
// payment-file layout; empty for a bank without a bar-code page.
QString EdicaoCodBarLeitor(int banco, const QString& modalidade, const QString& leiaute);

// A bar-code page's light on the port's open state and the label beside it: the slip page of a
// bank tab, or its collection page.
struct Luz
{
    const char* nome;
    const char* rotulo;
    const char* aba;
    bool contas = false;
};
// One per bar-code page, in the window's order.
const std::vector<Luz>& Luzes();

} // namespace leitor
