// TARVO_FIS.PKG_MDFE: the texts of a manifest's situation, emission form and issuer type.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QHash>

namespace database::packages {

using db::sqlite::Engine;

namespace {

// A text by a letter or code; null in, null out, as the database functions answer.
void registraTexto(db::sqlite::PackageRegistry& registry, const QString& nome, QHash<QString, QString> textos)
{
    // The map is moved into the lambda, which must own it: the registry calls the function long
    // after registraTexto has returned.
    registry.addFunction(
        nome, 1, 1,
        [textos = std::move(textos)](Engine&, const QVector<QVariant>& args) -> QVariant {
            if (args.value(0).isNull())
                return QVariant();
            // The code is trimmed and put in upper case before the search, so " a " finds "A" and
            // gives "Autorizada". The keys of each map must therefore be in upper case and without
            // spaces.
            const QString chave = args.value(0).toString().trimmed().toUpper();
            const auto texto = textos.constFind(chave);
            // A code without a text comes back in its normalised form, so "x" gives "X" and not
            // null.
            return texto == textos.cend() ? QVariant(chave) : QVariant(*texto);
        },
        true);
}

} // namespace

// Each call below gives one function its own map; a new code needs only another pair there.
void RegisterMdfe(db::sqlite::PackageRegistry& registry)
{
    registraTexto(registry, QStringLiteral("TARVO_FIS.PKG_MDFE.DESCRICAO_SITUACAO"),
                  {{QStringLiteral("D"), QStringLiteral("Digitação")},
                   {QStringLiteral("P"), QStringLiteral("Em Processamento")},
                   {QStringLiteral("A"), QStringLiteral("Autorizada")},
                   {QStringLiteral("C"), QStringLiteral("Cancelada")},
                   {QStringLiteral("G"), QStringLiteral("Denegada")},
                   {QStringLiteral("E"), QStringLiteral("Encerrada")}});
    // The keys are text although they look like numbers: a numeric argument 2 becomes "2" through
    // toString and finds "Contingência".
    registraTexto(registry, QStringLiteral("TARVO_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO"),
                  {{QStringLiteral("1"), QStringLiteral("Normal")}, {QStringLiteral("2"), QStringLiteral("Contingência")}});
    registraTexto(registry, QStringLiteral("TARVO_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE"),
                  {{QStringLiteral("1"), QStringLiteral("Prestador de serviço de transporte")},
                   {QStringLiteral("2"), QStringLiteral("Transportador de carga própria")},
                   {QStringLiteral("3"), QStringLiteral("Prestador de serviço de transporte com CT-e globalizado")}});
}

} // namespace database::packages
