#include "DigitosVerificadores.h"

#include "ErroConversao.h"
#include "RotinasTexto.h"

namespace {

int Digito(QChar c)
{
    if (c < u'0' || c > u'9')
        throw ErroConversao(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(c.isNull() ? QString() : QString(c)));
    return c.unicode() - u'0';
}

// Weights 2, 1, 2, 1 ... from the right; a two-digit product counts as the sum of its digits.
int DigitoCampoLinha(QStringView campo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = campo.size() - 1; i >= 0; --i) {
        const int produto = Digito(campo.at(i)) * peso;
        soma += produto >= 10 ? produto / 10 + produto % 10 : produto;
        peso = peso == 2 ? 1 : 2;
    }
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

} // namespace

bool ValidaCodigoBarras(const QString& codigo)
{
    if (codigo.size() > 44 || codigo.size() < 5)
        return false;
    const QString completo = codigo.leftJustified(44, u'0');
    const int informado = Digito(completo.at(4));
    int soma = 0;
    int peso = 2;
    for (int i = 43; i >= 0; --i) {
        if (i == 4)
            continue;
        soma += Digito(completo.at(i)) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    const int calculado = (resto == 0 || resto == 1 || resto == 10) ? 1 : 11 - resto;
    return informado == calculado;
}

bool ValidaLinhaDigitavel(const QString& linha)
{
    if (linha.size() > 47 || linha.size() < 32)
        return false;
    const QStringView texto(linha);
    struct Campo
    {
        int inicio, tamanho, posicaoDigito;
    };
    // Positions counted from 0; the fourth and fifth fields are not checked here.
    const Campo campos[] = {{0, 9, 9}, {10, 10, 20}, {21, 10, 31}};
    bool valida = true;
    for (const Campo& campo : campos) {
        // Every field is read, so a non-digit anywhere in them fails the same way.
        if (DigitoCampoLinha(texto.mid(campo.inicio, campo.tamanho)) != Digito(texto.at(campo.posicaoDigito)))
            valida = false;
    }
    return valida;
}

int DigitoModulo(const QString& numero, int modulo)
{
    if (modulo != 10 && modulo != 11)
        return 0;
    int soma = 0;
    int peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        const QChar c = numero.at(i);
        if (c < u'0' || c > u'9')
            continue;
        const int produto = Digito(c) * peso;
        if (modulo == 10) {
            soma += produto >= 10 ? produto / 10 + produto % 10 : produto;
            peso = peso == 2 ? 1 : 2;
        } else {
            soma += produto;
            peso = peso == 9 ? 2 : peso + 1;
        }
    }
    const int resto = soma % modulo;
    if (modulo == 10)
        return resto == 0 ? 0 : 10 - resto;
    return resto <= 1 ? 0 : 11 - resto;
}

QString DigitoModulo11(const QString& numero, int pesoMaximo, bool retornaResto)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        soma += Digito(numero.at(i)) * peso;
        peso = peso >= pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    if (retornaResto)
        return QString::number(resto);
    return QString::number(resto <= 1 ? 0 : 11 - resto);
}

QString DigitoAgenciaContaBradesco(const QString& numero)
{
    static const int Pesos[7] = {2, 7, 6, 5, 4, 3, 2};
    const QString completo = CompletaZeros(numero, 7);
    int soma = 0;
    for (int i = 0; i < 7; ++i) {
        // A number with trailing blanks is shorter than 7 after trimming: the gap is no digit.
        soma += Digito(i < completo.size() ? completo.at(i) : QChar()) * Pesos[i];
    }
    const int resto = soma % 11;
    return QString::number(resto <= 1 ? 0 : 11 - resto);
}

namespace {

// The digits of a formatted document, or empty when it holds anything else.
QString digitosDocumento(const QString& documento)
{
    QString digitos;
    for (const QChar c : documento) {
        if (c.isDigit())
            digitos += c;
        else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char(' '))
            return {};
    }
    return digitos;
}

// The modulus 11 check digit of the first `n` digits under the given weights (0 for a remainder below 2).
int digitoDocumento(const QString& d, const int* pesos, int n)
{
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += d[i].digitValue() * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool documentoValido(const QString& documento, int tamanho, const int* pesos1, const int* pesos2)
{
    const QString d = digitosDocumento(documento);
    if (d.size() != tamanho || d.count(d[0]) == tamanho)
        return false;
    return digitoDocumento(d, pesos1, tamanho - 2) == d[tamanho - 2].digitValue() &&
           digitoDocumento(d, pesos2, tamanho - 1) == d[tamanho - 1].digitValue();
}

} // namespace

bool ValidaCPF(const QString& cpf)
{
    static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return documentoValido(cpf, 11, p1, p2);
}

bool ValidaCNPJ(const QString& cnpj)
{
    static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return documentoValido(cnpj, 14, p1, p2);
}
