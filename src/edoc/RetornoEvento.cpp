#include "edoc/RetornoEvento.h"

#include "platform/Errors.h"

#include <QStringList>

namespace edoc {

RetornoEvento lerRetornoEvento(const QString& resposta, const QString& delimitador, const QString& servidor)
{
    QString texto = resposta;
    while (texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char('\r')))
        texto.chop(1);
    const QStringList partes = delimitador.isEmpty() ? QStringList{texto} : texto.split(delimitador);
    if (partes.size() < 3 || partes.at(1).trimmed().isEmpty())
        throw platform::Exception(
            QStringLiteral("A resposta do Manager eDoc (%1) ao evento não traz protocolo, código e mensagem: %2")
                .arg(servidor, texto.left(200)));
    return {partes.at(0).trimmed(), partes.at(1).trimmed(), partes.mid(2).join(delimitador).trimmed()};
}

} // namespace edoc
