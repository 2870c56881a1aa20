// Stand-alone functions of schema TARVO: tax-number and state-registration formatting, the
// companies a user may see and a text without its blanks and line breaks.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QHash>

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

namespace {

QVariant formata(const QVariant& valor, int digitos, const QString& mascara)
{
    if (valor.isNull() || valor.toString().isEmpty())
        return QVariant();
    QString numeros;
    for (const QChar c : valor.toString())
        if (c.isDigit())
            numeros += c;
    if (numeros.isEmpty())
        return QVariant();
    numeros = numeros.right(digitos).rightJustified(digitos, QLatin1Char('0'));
    QString texto;
    int i = 0;
    for (const QChar m : mascara)
        texto += m == QLatin1Char('9') ? numeros.at(i++) : m;
    return texto;
}

// The state registration masks the fiscal documents print, by state; a registration whose digits
// do not fill its state's mask is left as it was typed.
QString mascaraInscricao(const QString& uf)
{
    static const QHash<QString, QString> mascaras{
        {QStringLiteral("AC"), QStringLiteral("99.999.999/999-99")}, {QStringLiteral("AM"), QStringLiteral("99.999.999-9")},
        {QStringLiteral("CE"), QStringLiteral("99999999-9")},        {QStringLiteral("DF"), QStringLiteral("99999999999-99")},
        {QStringLiteral("ES"), QStringLiteral("99999999-9")},        {QStringLiteral("GO"), QStringLiteral("99.999.999-9")},
        {QStringLiteral("MG"), QStringLiteral("999.999.999/9999")},  {QStringLiteral("MS"), QStringLiteral("99.999.999-9")},
        {QStringLiteral("MT"), QStringLiteral("9999999999-9")},      {QStringLiteral("PA"), QStringLiteral("99-999999-9")},
        {QStringLiteral("PB"), QStringLiteral("99999999-9")},        {QStringLiteral("PE"), QStringLiteral("9999999-99")},
        {QStringLiteral("PR"), QStringLiteral("99999999-99")},       {QStringLiteral("RJ"), QStringLiteral("99.999.99-9")},
        {QStringLiteral("RN"), QStringLiteral("99.999.999-9")},      {QStringLiteral("RO"), QStringLiteral("9999999999999-9")},
        {QStringLiteral("RR"), QStringLiteral("99999999-9")},        {QStringLiteral("RS"), QStringLiteral("999/9999999")},
        {QStringLiteral("SC"), QStringLiteral("999.999.999")},       {QStringLiteral("SE"), QStringLiteral("99999999-9")},
        {QStringLiteral("SP"), QStringLiteral("999.999.999.999")},
    };
    return mascaras.value(uf.trimmed().toUpper());
}

// A legal person's state registration under its state's mask; a natural person's identity
// document, an exempt registration ("ISENTO") or one of another length as stored.
QVariant formataInscricao(const QVariant& inscricao, const QVariant& tipoPessoa, const QVariant& uf)
{
    if (inscricao.isNull())
        return QVariant();
    const QString texto = inscricao.toString().trimmed();
    const QString mascara = mascaraInscricao(uf.toString());
    if (tipoPessoa.toString().trimmed().toUpper() != QLatin1String("J") || mascara.isEmpty())
        return texto;
    QString digitos;
    for (const QChar c : texto) {
        if (c.isDigit())
            digitos += c;
        else if (c.isLetter())
            return texto;
    }
    if (digitos.size() != mascara.count(QLatin1Char('9')))
        return texto;
    return formata(digitos, int(digitos.size()), mascara);
}

} // namespace

void RegisterFuncoesTarvo(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(
        QStringLiteral("TARVO.FORMATA_CNPJ"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) {
            return formata(args.value(0), 14, QStringLiteral("99.999.999/9999-99"));
        },
        true);
    registry.addFunction(
        QStringLiteral("TARVO.FORMATA_CPF"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) {
            return formata(args.value(0), 11, QStringLiteral("999.999.999-99"));
        },
        true);
    registry.addFunction(
        QStringLiteral("TARVO.FORMATA_RG_INSCRICAO"), 3, 3,
        [](Engine&, const QVector<QVariant>& args) {
            return formataInscricao(args.value(0), args.value(1), args.value(2));
        },
        true);
    // The reference database has no per-user company restriction: every registered company.
    registry.addFunction(
        QStringLiteral("TARVO.PERMISSAO_EMPRESA"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            const QVariant n = scalar(
                engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                {{QStringLiteral("E"), args.value(0)}});
            return n.toLongLong() > 0 ? 1 : 0;
        });
    // RETIRA_ESPACOS_ENTER(text): the text without blanks, tabs and line breaks; null when nothing
    // is left (so that NVL and IS NULL see a template of blanks as none).
    registry.addFunction(
        QStringLiteral("TARVO.RETIRA_ESPACOS_ENTER"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            const QVariant valor = args.value(0);
            if (valor.isNull())
                return QVariant();
            QString texto = valor.toString();
            texto.remove(QLatin1Char(' '));
            texto.remove(QLatin1Char('\t'));
            texto.remove(QLatin1Char('\r'));
            texto.remove(QLatin1Char('\n'));
            return texto.isEmpty() ? QVariant() : QVariant(texto);
        },
        true);
}

} // namespace database::packages
