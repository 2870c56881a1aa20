#include "Criptografia.h"

#include "ErroConversao.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <vector>

namespace {

// The key the snapshots on file were enciphered with when no setting overrides it.
constexpr char ChavePadrao[] = "Tv7#qL2!mZ9$wR4%xN8&kB3*pD6(hF1)jG5-sC0+yE@uAoK";
static_assert(sizeof(ChavePadrao) - 1 == 47);

QByteArray BytesLatin1(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() > 255)
            throw ErroConversao(
                QStringLiteral("O caractere '%1' (código %2) não cabe em um byte.").arg(c).arg(c.unicode()));
    return texto.toLatin1();
}

char DigitoHex(int valor)
{
    return "0123456789ABCDEF"[valor & 0x0F];
}

int ValorHex(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

std::vector<int> CodigosChave(const QString& chave)
{
    const QString completa = chave + ChaveCriptografia();
    std::vector<int> codigos;
    codigos.reserve(completa.size());
    for (QChar c : completa) {
        // The key is never shown, not even the offending character.
        if (c.unicode() > 255)
            throw ErroConversao(
                QStringLiteral("A chave de criptografia contém um caractere que não cabe em um byte."));
        codigos.push_back(c.unicode());
    }
    return codigos;
}

// Walks the key cyclically: 1, 2, ..., L, 1, ...
class PosicaoChave
{
public:
    explicit PosicaoChave(const std::vector<int>& chave) : m_chave(chave) {}
    int proximo()
    {
        m_posicao = m_posicao < m_chave.size() ? m_posicao + 1 : 1;
        return m_chave[m_posicao - 1];
    }

private:
    const std::vector<int>& m_chave;
    std::size_t m_posicao = 0;
};

QString Cifra(const QString& texto, const std::vector<int>& chave)
{
    const QByteArray bytes = BytesLatin1(texto);
    QString saida;
    // A character of code 255 that follows a byte of 255 would come back as code 0; another
    // starting byte changes the whole chain, so a few draws are enough to avoid it.
    for (int tentativa = 0; tentativa < 32; ++tentativa) {
        int s = int(QRandomGenerator::global()->bounded(256));
        saida.clear();
        saida += QChar(DigitoHex(s >> 4));
        saida += QChar(DigitoHex(s));
        bool colide = false;
        PosicaoChave posicao(chave);
        for (char ch : bytes) {
            const int c = static_cast<unsigned char>(ch);
            if (c == 255 && s == 255)
                colide = true;
            s = ((s + c) % 255) ^ posicao.proximo();
            saida += QChar(DigitoHex(s >> 4));
            saida += QChar(DigitoHex(s));
        }
        if (!colide)
            break;
    }
    return saida;
}

QString Decifra(const QString& texto, const std::vector<int>& chave)
{
    if (texto.isEmpty())
        return QString();
    std::vector<int> pares;
    bool valido = texto.size() % 2 == 0;
    for (qsizetype i = 0; valido && i < texto.size(); i += 2) {
        const int alto = ValorHex(texto.at(i));
        const int baixo = ValorHex(texto.at(i + 1));
        valido = alto >= 0 && baixo >= 0;
        pares.push_back(alto * 16 + baixo);
    }
    if (!valido)
        throw ErroConversao(QStringLiteral("Texto criptografado inválido."));

    QString plano;
    PosicaoChave posicao(chave);
    int b = pares.front();
    for (std::size_t i = 1; i < pares.size(); ++i) {
        const int e = pares[i];
        const int d = e ^ posicao.proximo();
        plano += QChar(char16_t(b < d ? d - b : d - b + 255));
        b = e;
    }
    return plano;
}

} // namespace

DigestSHA1 CalculaSHA1(const QString& texto)
{
    const QByteArray hash = QCryptographicHash::hash(BytesLatin1(texto), QCryptographicHash::Sha1);
    DigestSHA1 digest{};
    std::copy(hash.cbegin(), hash.cend(), digest.begin());
    return digest;
}

QString SHA1Hex(const DigestSHA1& digest)
{
    QString hex;
    hex.reserve(40);
    for (unsigned char byte : digest) {
        hex += QChar(u"0123456789abcdef"[byte >> 4]);
        hex += QChar(u"0123456789abcdef"[byte & 0x0F]);
    }
    return hex;
}

QString Codifica64(const QString& texto)
{
    static const char Alfabeto[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    QString saida;
    unsigned acumulador = 0;
    int pendentes = 0;
    for (char ch : BytesLatin1(texto)) {
        acumulador = acumulador * 256 + static_cast<unsigned char>(ch);
        pendentes += 8;
        while (pendentes >= 6) {
            pendentes -= 6;
            saida += QChar(Alfabeto[acumulador >> pendentes]);
            acumulador &= (1u << pendentes) - 1;
        }
    }
    if (pendentes > 0)
        saida += QChar(Alfabeto[acumulador << (6 - pendentes)]);
    return saida;
}

const QString& ChaveCriptografia()
{
    static const QString chave = [] {
        const QString configurada = qEnvironmentVariable("TARVO_CHAVE_CRIPTOGRAFIA");
        return configurada.isEmpty() ? QString::fromLatin1(ChavePadrao) : configurada;
    }();
    return chave;
}

void CriptografaTexto(const QString& modo, const QString& texto, const QString& chave, QString& resultado)
{
    resultado.clear();
    if (modo == QStringLiteral("E"))
        resultado = Cifra(texto, CodigosChave(chave));
    else if (modo == QStringLiteral("D"))
        resultado = Decifra(texto, CodigosChave(chave));
}
