// Stand-alone functions of schema TARVO: tax-number formatting, the companies a user may see and
// a text without its blanks and line breaks.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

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
