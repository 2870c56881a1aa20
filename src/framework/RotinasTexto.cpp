/*
 * Trims, pads, filters and converts text, and rounds numbers by way of their written decimal form.
 * The functions keep no changing state between calls: what they share are constants and lookup
 * tables, the accent table being built on the first call that needs it. The padding functions rest
 * on the two blank counters and on ReplicaCaractere, whose empty result for a count of zero or
 * less lets them pass a negative gap without a test. Unusable input mostly gives a fallback, such
 * as the text unchanged or the caller's default, while a month outside 1 to 12 throws.
 */
#include "RotinasTexto.h"

#include "platform/Errors.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const QChar Espaco(u' ');

int ContaBrancosEsquerda(const QString& texto)
{
    int i = 0;
    while (i < texto.size() && texto.at(i) == Espaco)
        ++i;
    return i;
}

// Counts from the end inwards; a text of blanks only gives its full length, so the caller's left()
// then yields an empty text.
int ContaBrancosDireita(const QString& texto)
{
    int i = 0;
    while (i < texto.size() && texto.at(texto.size() - 1 - i) == Espaco)
        ++i;
    return i;
}

// Blanks and control characters, as the line joiner trims them.
QString TiraControles(const QString& texto)
{
    // Everything up to code 32 goes, tabs included, unlike the blank counters, which stop at a
    // tab. The test inicio < fim ends the first loop on a text with nothing else in it, and the
    // second then has nothing to do.
    int inicio = 0;
    int fim = int(texto.size());
    while (inicio < fim && texto.at(inicio).unicode() <= 32)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 32)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

const QString Meses[12] = {
    QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
    QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
    QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
    QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro"),
};

// The range test must come before the index, since Meses counts from 0: month 3 reads Meses[2],
// "Março".
QString NomeDoMes(int mes)
{
    if (mes < 1 || mes > 12)
        throw platform::Exception(QStringLiteral("Mês inválido: %1").arg(mes));
    return Meses[mes - 1];
}

// Maps one UTF-16 unit to one replacement, so a text keeps its length when the table is applied. A
// code inserted twice would keep the later replacement.
QHash<char16_t, char16_t> MontaTabelaAcentos()
{
    QHash<char16_t, char16_t> tabela;
    const auto poe = [&](std::initializer_list<char16_t> codigos, char16_t novo) {
        for (char16_t c : codigos)
            tabela.insert(c, novo);
    };
    // Both ends are included. The upper end must stay below 0xFFFF, or the 16-bit counter would
    // wrap to 0 and the loop would not end.
    const auto faixa = [&](char16_t de, char16_t ate, char16_t novo) {
        for (char16_t c = de; c <= ate; ++c)
            tabela.insert(c, novo);
    };
    poe({34, 39, 163, 164, 169, 172, 177, 182, 188, 189, 190, 191, 222, 247, 254, 8221, 8224, 8225}, u' ');
    poe({161}, u'I');
    poe({162}, u'c');
    poe({165, 253, 255}, u'y');
    poe({166, 170}, u'a');
    poe({167, 176, 186}, u'o');
    poe({178}, u'2');
    poe({179}, u'3');
    poe({181}, u'u');
    faixa(192, 198, u'A');
    poe({199}, u'C');
    faixa(200, 203, u'E');
    faixa(204, 207, u'I');
    poe({208}, u'D');
    poe({209}, u'N');
    faixa(210, 214, u'O');
    poe({216}, u'O');
    faixa(217, 219, u'U');
    poe({221, 376}, u'Y');
    poe({223}, u'b');
    faixa(224, 230, u'a');
    poe({231}, u'c');
    faixa(232, 235, u'e');
    faixa(236, 239, u'i');
    poe({241}, u'n');
    faixa(242, 246, u'o');
    poe({248}, u'o');
    faixa(249, 251, u'u');
    poe({338}, u'R');
    poe({339, 352}, u'S');
    poe({381}, u'Z');
    poe({382}, u'z');
    poe({402}, u'f');
    return tabela;
}

} // namespace

QString TiraEspacosEsquerda(const QString& texto)
{
    return texto.mid(ContaBrancosEsquerda(texto));
}

QString TiraEspacosDireita(const QString& texto)
{
    return texto.left(texto.size() - ContaBrancosDireita(texto));
}

// The right side is counted on the text already trimmed on the left, so in a text of blanks only
// no blank is counted twice.
QString TiraEspacos(const QString& texto)
{
    return TiraEspacosDireita(TiraEspacosEsquerda(texto));
}

QString ReplicaCaractere(QChar caractere, int quantidade)
{
    return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString ReplicaTexto(const QString& texto, int quantidade)
{
    return quantidade > 0 ? texto.repeated(quantidade) : QString();
}

// The gap comes from the untrimmed length: for " ab" and 5 it is 5 - 3 = 2, giving "  ab". A text
// longer than tamanho is not cut.
QString CompletaEsquerda(const QString& texto, int tamanho)
{
    return ReplicaCaractere(Espaco, tamanho - int(texto.size())) + TiraEspacos(texto);
}

// Whether to cut is decided on the trimmed length, and the first characters are the ones kept. The
// max turns a negative width into an empty result, because left() with a negative count would
// return the whole text.
QString CompletaEsquerdaCorta(const QString& texto, int tamanho)
{
    const QString aparado = TiraEspacos(texto);
    if (aparado.size() > tamanho)
        return aparado.left(std::max(tamanho, 0));
    return CompletaEsquerda(texto, tamanho);
}

QString CompletaDireita(const QString& texto, int tamanho)
{
    return TiraEspacos(texto) + ReplicaCaractere(Espaco, tamanho - int(texto.size()));
}

QString CompletaDireitaCorta(const QString& texto, int tamanho)
{
    const QString aparado = TiraEspacos(texto);
    if (aparado.size() > tamanho)
        return aparado.left(std::max(tamanho, 0));
    return CompletaDireita(texto, tamanho);
}

// Fills on the left only, with half the gap rounded down: "abc" in 8 gets (8 - 3) / 2 = 2 blanks
// and comes back 5 characters long.
QString Centraliza(const QString& texto, int tamanho)
{
    return ReplicaCaractere(Espaco, (tamanho - int(texto.size())) / 2) + TiraEspacos(texto);
}

QString CompletaZeros(const QString& texto, int tamanho)
{
    return ReplicaCaractere(u'0', tamanho - int(texto.size())) + TiraEspacos(texto);
}

QString SomenteNumeros(const QString& texto)
{
    QString numeros;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            numeros += c;
    return numeros;
}

// A start outside the text or a count below 1 returns the text as it is. A count running past the
// end removes up to the end; "abcdef" with 2 and 3 gives "aef".
QString RemoveTrecho(const QString& texto, int posicao, int quantidade)
{
    if (posicao < 1 || posicao > texto.size() || quantidade <= 0)
        return texto;
    QString resultado = texto;
    resultado.remove(posicao - 1, quantidade);
    return resultado;
}

QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo)
{
    // An empty search text would match at the same place again and again without moving de
    // forward, so the loop below would not end.
    if (antigo.isEmpty())
        return texto;
    QString resultado;
    qsizetype de = 0;
    for (qsizetype achou = texto.indexOf(antigo, de); achou >= 0; achou = texto.indexOf(antigo, de)) {
        resultado += QStringView(texto).mid(de, achou - de);
        resultado += novo;
        // The search resumes behind the match in the source text, so inserted text is not searched
        // again and novo may contain antigo. With "aaa", "aa" to "b" gives "ba".
        de = achou + antigo.size();
    }
    resultado += QStringView(texto).mid(de);
    return resultado;
}

QString TextoEmUmaLinha(const QString& texto)
{
    QString normalizado = texto;
    // The pair "\r\n" goes first; replacing a lone "\r" before it would make two breaks of one,
    // and so an empty line and an extra blank.
    normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList linhas = normalizado.split(u'\n');
    for (QString& linha : linhas)
        linha = TiraControles(linha);
    // The outer trim removes the blanks that empty first or last lines leave after joining. Empty
    // lines in the middle still add theirs: "a\n\nb" becomes "a", two blanks and "b".
    return TiraControles(linhas.join(Espaco));
}

bool TemCaracteresDeControle(const QString& texto, bool quebras)
{
    return std::any_of(texto.cbegin(), texto.cend(), [quebras](QChar c) {
        return c.category() == QChar::Other_Control && !(quebras && (c == u'\n' || c == u'\r' || c == u'\t'));
    });
}

// Uses the strict form of the control test, so tabs and line breaks are refused too. When both
// problems apply, the control characters are the one reported.
QString ProblemaTextoPesquisa(const QString& texto)
{
    if (TemCaracteresDeControle(texto))
        return QStringLiteral("contém caracteres de controle");
    if (texto.size() > kTamanhoMaximoPesquisa)
        return QStringLiteral("passa de %1 caracteres").arg(kTamanhoMaximoPesquisa);
    return QString();
}

// Each character of delimitador separates by itself, not the string as a whole: "a;b,c" split by
// ";," gives three pieces. With an empty delimitador the text comes back as one piece.
QStringList SeparaTexto(const QString& texto, const QString& delimitador)
{
    QString semQuebras = texto;
    semQuebras.remove(u'\r').remove(u'\n');
    if (semQuebras.isEmpty())
        return {};
    QStringList pecas;
    QString peca;
    for (QChar c : semQuebras) {
        if (delimitador.contains(c)) {
            pecas << peca;
            peca.clear();
        } else {
            peca += c;
        }
    }
    // The last piece has no delimiter after it and is added here, even when empty: "a;" gives "a"
    // and "".
    pecas << peca;
    return pecas;
}

QString RemoveCaracteresInvalidos(const QString& texto)
{
    static const QString Invalidos = QStringLiteral("!:<>?Çç");
    QString resultado;
    for (QChar c : texto)
        if (!Invalidos.contains(c))
            resultado += c;
    return resultado;
}

QString NomeArquivoValido(const QString& texto)
{
    static const QString Proibidos = QStringLiteral("\"*/:<>?\\|");
    QString resultado = texto;
    for (QChar& c : resultado)
        if (Proibidos.contains(c))
            c = u'-';
    return resultado;
}

// Characters that the table does not hold pass through unchanged, so the result is not necessarily
// plain ASCII.
QString TiraAcentos(const QString& texto)
{
    static const QHash<char16_t, char16_t> Tabela = MontaTabelaAcentos();
    QString resultado = texto;
    for (QChar& c : resultado) {
        const auto achou = Tabela.constFind(c.unicode());
        if (achou != Tabela.constEnd())
            c = QChar(achou.value());
    }
    return resultado;
}

QString CodificaURL(const QString& texto)
{
    static const QByteArray Mantidos = QByteArrayLiteral("!$'()*-.@_");
    static const char Hex[] = "0123456789ABCDEF";
    QString resultado;
    // Bytes below 128 of the UTF-8 form are exactly the ASCII characters of the text.
    for (char ch : texto.toUtf8()) {
        // Unsigned, because a plain char may be negative for bytes from 128 up, and b >> 4 would
        // then index outside Hex. "é" is the bytes C3 A9 and becomes "%C3%A9".
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            Mantidos.contains(ch)) {
            resultado += QChar(b);
        } else if (b == ' ') {
            // A real "+" is not in Mantidos and becomes "%2B", which keeps it distinct from an
            // encoded blank.
            resultado += u'+';
        } else {
            resultado += u'%';
            resultado += QChar(Hex[b >> 4]);
            resultado += QChar(Hex[b & 0x0F]);
        }
    }
    return resultado;
}

QString MesExtenso(int mes)
{
    return NomeDoMes(mes);
}

QString NomeMes(int mes)
{
    return NomeDoMes(mes);
}

PartesDataHora DecompoeDataHora(const QDateTime& dataHora)
{
    PartesDataHora partes;
    if (!dataHora.isValid())
        return partes;
    const QDate data = dataHora.date();
    const QTime hora = dataHora.time();
    partes.ano = quint16(data.year());
    partes.mes = quint16(data.month());
    partes.dia = quint16(data.day());
    partes.hora = quint16(hora.hour());
    partes.minuto = quint16(hora.minute());
    partes.segundo = quint16(hora.second());
    partes.milissegundo = quint16(hora.msec());
    return partes;
}

// "12.345-6" gives "000000000123456". A text without digits gives fifteen zeros, and more than 15
// significant digits come back whole.
QString FormataNumero15(const QString& texto)
{
    // Read as a whole number: leading zeros go, then at least 15 digits come back.
    QString numero = SomenteNumeros(texto);
    qsizetype zeros = 0;
    while (zeros < numero.size() && numero.at(zeros) == u'0')
        ++zeros;
    numero.remove(0, zeros);
    return ReplicaCaractere(u'0', 15 - int(numero.size())) + numero;
}

double TextoParaValor(const QString& texto, double padrao)
{
    return TextoParaValor(texto, padrao, QLocale());
}

double TextoParaValor(const QString& texto, double padrao, const QLocale& regiao)
{
    // The dots are removed below as thousands separators; under a locale whose decimal separator
    // is the point, that would turn 12.5 into 125.
    if (regiao.decimalPoint() != QStringLiteral(","))
        return padrao;
    QString semMilhar = texto;
    semMilhar.remove(u'.');
    bool ok = false;
    const double valor = regiao.toDouble(semMilhar.trimmed(), &ok);
    return ok ? valor : padrao;
}

double ArredondaCasas(double valor, std::uint8_t casas)
{
    // Infinity and NaN are written without an exponent, so the search for 'e' below would find
    // nothing.
    if (!std::isfinite(valor))
        return valor;
    // The value as the user reads it: 15 significant digits, d.dddddddddddddde[+-]x. Rounding
    // that decimal text, not the binary product, is what makes 2.675 give 2.68.
    char texto[64];
    // Precision 14 counts the digits after the point, which makes 15 with the one before it. The
    // longest form takes 22 characters, well within the buffer.
    const auto escrito = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::scientific, 14);
    const std::string_view forma(texto, std::size_t(escrito.ptr - texto));
    const bool negativo = forma.front() == '-';
    const std::size_t inicio = negativo ? 1 : 0;
    const std::size_t e = forma.find('e');
    std::string digitos;
    for (std::size_t i = inicio; i < e; ++i)
        if (forma[i] != '.')
            digitos += forma[i];
    int expoente = 0;
    // from_chars accepts a minus but not a plus, so a plus is skipped by hand.
    std::from_chars(forma.data() + e + (forma[e + 1] == '+' ? 2 : 1), forma.data() + forma.size(), expoente);

    // Digits that stay: the integer ones plus the places asked for.
    const int ficam = expoente + 1 + int(casas);
    std::int64_t inteiro = 0;
    // No digit lies beyond the places asked for, so nothing is rounded. The 15 digits fit in 64
    // bits, and the exponent drops by 14 because they are now read as a whole number.
    if (ficam >= int(digitos.size())) {
        for (char d : digitos)
            inteiro = inteiro * 10 + (d - '0');
        expoente -= int(digitos.size()) - 1;
    } else {
        bool sobe = false;
        // For 2.675 and 2 places, ficam is 3: 267 stays, the next digit is 5 with only zeros after
        // it, and 267 is odd, so it rises to 268 and is read back from "268e-2". With ficam 0 the
        // first digit alone decides between 0 and 1 in the last place; below 0 the value is under
        // a tenth of that place and becomes zero.
        if (ficam >= 0) {
            for (int i = 0; i < ficam; ++i)
                inteiro = inteiro * 10 + (digitos[std::size_t(i)] - '0');
            const char seguinte = digitos[std::size_t(ficam)];
            const bool restoZero =
                digitos.find_first_not_of('0', std::size_t(ficam) + 1) == std::string::npos;
            // A tie goes to the even neighbour.
            sobe = seguinte > '5' || (seguinte == '5' && (!restoZero || inteiro % 2 == 1));
        }
        inteiro += sobe ? 1 : 0;
        expoente = -int(casas);
    }
    const std::string resultado =
        (negativo ? "-" : "") + std::to_string(inteiro) + 'e' + std::to_string(expoente);
    double arredondado = 0;
    std::from_chars(resultado.data(), resultado.data() + resultado.size(), arredondado);
    return arredondado;
}

// casas is narrowed to 8 bits and must lie between 0 and 255; -1 would arrive as 255 places.
double ArredondaValor(int casas, double valor)
{
    return ArredondaCasas(valor, static_cast<std::uint8_t>(casas));
}

QVariant Nvl(const QVariant& primeiro, const QVariant& segundo)
{
    return primeiro.isNull() ? segundo : primeiro;
}

// Both alternatives are evaluated by the caller before the choice, so neither may depend on the
// condition to be valid.
QVariant Iif(const QVariant& condicao, const QVariant& seVerdadeiro, const QVariant& seFalso)
{
    return condicao.toBool() ? seVerdadeiro : seFalso;
}
