#include "payables/ChavePix.h"

#include <QByteArray>
#include <QSet>

#include <algorithm>
#include <cctype>

namespace pix {

namespace {

bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

struct CampoEmv
{
    int id = -1;
    QString valor;
    qsizetype inicio = 0; // where its id starts
};

// Walks id (2 digits), length (2 digits) and value to the very end; false when anything is left
// over or a length runs past the end.
bool campos(const QString& texto, QList<CampoEmv>& lidos)
{
    qsizetype i = 0;
    while (i < texto.size()) {
        if (i + 4 > texto.size())
            return false;
        const QString id = texto.mid(i, 2);
        const QString tamanho = texto.mid(i + 2, 2);
        if (!digito(id[0]) || !digito(id[1]) || !digito(tamanho[0]) || !digito(tamanho[1]))
            return false;
        const int n = tamanho.toInt();
        if (i + 4 + n > texto.size())
            return false;
        lidos.push_back({id.toInt(), texto.mid(i + 4, n), i});
        i += 4 + n;
    }
    return true;
}

} // namespace

int TamanhoMaximoChave(int tipo)
{
    switch (tipo) {
    case Telefone:
        return 14;
    case Email:
        return 77;
    case CpfCnpj:
        return 14;
    default:
        return 40;
    }
}

bool TeclaAceitaNaChave(int tipo, QChar tecla)
{
    if (tipo == Telefone || tipo == CpfCnpj)
        return digito(tecla) || tecla == QChar(8);
    return true;
}

QString PrefixoTelefone(int tipo, const QString& texto)
{
    if (tipo == Telefone && texto.size() == 1 && digito(texto.at(0)))
        return QStringLiteral("+55") + texto;
    return texto;
}

Conferencia ConfereChave(int tipo, const QString& chave)
{
    if (chave.trimmed().isEmpty())
        return Conferencia::Valida;
    if (tipo == Email && !chave.contains(u'@'))
        return Conferencia::Email;
    if (tipo == CpfCnpj) {
        const qsizetype n = chave.trimmed().size();
        if (n != 11 && n != 14)
            return Conferencia::CpfCnpj;
    }
    return Conferencia::Valida;
}

quint16 Crc16Pix(const QString& texto)
{
    quint16 crc = 0xFFFF;
    for (const char byte : texto.toUtf8()) {
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QString AparaBrCode(const QString& codigo)
{
    return codigo.trimmed();
}

bool ConfereBrCode(const QString& codigo)
{
    const QString texto = AparaBrCode(codigo);
    QList<CampoEmv> lidos;
    if (!campos(texto, lidos) || lidos.size() < 2)
        return false;
    const CampoEmv& primeiro = lidos.front();
    if (primeiro.id != 0 || primeiro.valor != QLatin1String("01"))
        return false;
    const CampoEmv& crc = lidos.back();
    if (crc.id != 63 || crc.valor.size() != 4)
        return false;
    const bool hex = std::all_of(crc.valor.cbegin(), crc.valor.cend(), [](QChar c) {
        return c.unicode() < 128 && std::isxdigit(c.unicode()) != 0;
    });
    if (!hex || crc.valor.toUInt(nullptr, 16) != Crc16Pix(texto.left(crc.inicio + 4)))
        return false;
    QSet<int> presentes;
    bool contaPix = false;
    for (const CampoEmv& c : lidos) {
        if (c.id == 63 && &c != &crc)
            return false;
        presentes.insert(c.id);
        if (c.id >= 26 && c.id <= 51) {
            QList<CampoEmv> sub;
            if (campos(c.valor, sub))
                for (const CampoEmv& s : sub)
                    if (s.id == 0 &&
                        s.valor.compare(QLatin1String("br.gov.bcb.pix"), Qt::CaseInsensitive) == 0)
                        contaPix = true;
        }
        if (c.id == 53 && c.valor != QLatin1String("986"))
            return false;
        if (c.id == 58 && c.valor != QLatin1String("BR"))
            return false;
    }
    for (int obrigatorio : {52, 53, 58, 59, 60})
        if (!presentes.contains(obrigatorio))
            return false;
    return contaPix;
}

} // namespace pix
