/*
 * Checks, splits and reads collection codes by character position, counting from 0 where the
 * header counts from 1. The value identifier picks the modulus, and that modulus serves both the
 * general digit and the four block digits. DecompoeCodBarFEBRABAN tests neither length nor check
 * digits, so ConfereCodigoTributo has to pass first.
 */
#include "payables/CodigoBarrasTributo.h"

#include "framework/DigitosVerificadores.h"

#include <algorithm>

namespace tributo {

namespace {

bool soDigitos(const QString& texto)
{
    // QChar::isDigit would also take digits of other scripts, hence the plain range. An empty text
    // passes, so the length needs its own test.
    return std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString bloco(const QString& codigo, int indice, int modulo)
{
    const QString onze = codigo.mid(indice * 11, 11);
    return onze + QString::number(DigitoTributo(onze, modulo));
}

} // namespace

int ModuloTributo(const QString& codigo)
{
    const QChar identificador = codigo.size() >= 3 ? codigo.at(2) : QChar();
    return identificador == u'6' || identificador == u'7' ? 10 : 11;
}

int DigitoTributo(const QString& digitos, int modulo)
{
    // The framework's modulus 11 already gives 0 for remainders 0 and 1, as collection codes want;
    // a bank slip's rule (0, 1 and 10 giving 1) is never applied here.
    return DigitoModulo(digitos, modulo);
}

int DigitoGeralTributo(const QString& codigo)
{
    return DigitoTributo(codigo.left(3) + codigo.mid(4), ModuloTributo(codigo));
}

QDate VencimentoTributo(const QString& codigo, const QDate& emissao)
{
    const QString campo = codigo.mid(codigo.mid(1, 1) == QLatin1String("6") ? 23 : 19, 8);
    if (campo.size() != 8 || !soDigitos(campo))
        return {};
    // 20240230 splits into 2024, 2 and 30, which QDate holds as invalid, so digits that form no
    // date give no due date.
    const QDate data(campo.left(4).toInt(), campo.mid(4, 2).toInt(), campo.mid(6, 2).toInt());
    if (!data.isValid() || (emissao.isValid() && emissao > data))
        return {};
    return data;
}

Recusa ConfereCodigoTributo(const QString& codigo)
{
    // The length goes first because at() needs positions 0, 2 and 3 to exist. The digit test
    // precedes the identifier's, which has only a lower bound and relies on nothing above 9
    // arriving.
    if (codigo.size() != 44)
        return Recusa::Quantidade;
    if (!soDigitos(codigo))
        return Recusa::Digito;
    if (codigo.at(0) != u'8')
        return Recusa::Produto;
    if (codigo.at(2) < u'6')
        return Recusa::Identificador;
    if (DigitoGeralTributo(codigo) != codigo.at(3).digitValue())
        return Recusa::Digito;
    return Recusa::Nenhuma;
}

TCodBarFEBRABAN DecompoeCodBarFEBRABAN(const QString& codigo, const QDate& emissao)
{
    const int modulo = ModuloTributo(codigo);
    TCodBarFEBRABAN d;
    d.codigoBarra = codigo;
    d.linhaDigitavelBloco1 = bloco(codigo, 0, modulo);
    d.linhaDigitavelBloco2 = bloco(codigo, 1, modulo);
    d.linhaDigitavelBloco3 = bloco(codigo, 2, modulo);
    d.linhaDigitavelBloco4 = bloco(codigo, 3, modulo);
    d.DataVencimento = VencimentoTributo(codigo, emissao);
    const QString valor = codigo.mid(4, 11);
    bool ok = false;
    const qlonglong centavos = valor.toLongLong(&ok);
    // Eleven digits of cents: 00000012345 gives 12345, then 123.45. soDigitos turns away the signs
    // and blanks toLongLong would accept.
    d.Valor = ok && soDigitos(valor) ? double(centavos) / 100 : 0;
    return d;
}

bool CodBarTemVencimento(const QString& codigo, const QDate& emissao)
{
    return codigo.size() == 44 && VencimentoTributo(codigo, emissao).isValid();
}

bool ConfereBlocoTributo(const QString& bloco, int modulo)
{
    return bloco.size() == 12 && soDigitos(bloco) &&
           DigitoTributo(bloco.left(11), modulo) == bloco.at(11).digitValue();
}

} // namespace tributo
