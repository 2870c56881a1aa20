/*
 * Checks a database link name before it is used in SQL text. The name must look like an identifier
 * and also be found by LinkExiste, which asks the session's engine when it has one and
 * ALL_DB_LINKS otherwise.
 */
#include "framework/LinkBanco.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"

#include <QRegularExpression>

namespace {

bool LinkExiste(const QString& link)
{
    db::Session& sessao = db::Database::Get(QStringLiteral("Data_Base")).session();
    if (sessao.engine())
        return sessao.engine()->links().contains(link.toUpper());
    // Compares the whole name in upper case.
    return ConsultaComParametros(QStringLiteral("SELECT COUNT(*) FROM ALL_DB_LINKS WHERE DB_LINK = :LINK"),
                                 {{QStringLiteral("LINK"), link.toUpper()}})
               ->Fields(0)
               ->AsInteger() > 0;
}

} // namespace

QString LinkBancoConhecido(const QString& dblink)
{
    // The name is pasted into the statement after "@": only an identifier, and only a real link.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    const QString link = dblink.trimmed();
    // The pattern is tested first, so an empty or malformed name costs no lookup.
    if (!identificador.match(link).hasMatch() || !LinkExiste(link))
        return QString();
    return link;
}
