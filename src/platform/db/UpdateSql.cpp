#include "platform/db/UpdateSql.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Lexer.h"

namespace db {

UpdateSql::UpdateSql(QObject* parent) : QObject(parent) {}

Strings& UpdateSql::SQL(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Insert: return InsertSQL;
    case UpdateKind::Delete: return DeleteSQL;
    case UpdateKind::Modify: break;
    }
    return ModifySQL;
}

void UpdateSql::Apply(Query& dataSet, UpdateKind kind)
{
    const QString sql = SQL(kind).Text();
    const QVector<sqlite::Token> tokens = sqlite::Tokenize(sql);
    if (tokens.isEmpty() || tokens.first().kind == sqlite::TokenKind::End)
        return;  // only comments: the rows live in memory only
    Binds binds;
    for (const QString& name : sqlite::ParameterNames(sql)) {
        QVariant value;
        Field* field = nullptr;
        if (name.startsWith(QLatin1String("OLD_")) && (field = dataSet.FindField(name.mid(4))))
            value = field->OldValue();
        else if (name.startsWith(QLatin1String("NEW_")) && (field = dataSet.FindField(name.mid(4))))
            value = field->Value();
        else if ((field = dataSet.FindField(name)))
            value = field->Value();
        else if (Param* param = dataSet.FindParam(name))
            value = param->BindValue();
        if (value.metaType().id() == QMetaType::Bool)
            value = qint64(value.toBool() ? 1 : 0);
        binds.set(name, value);
    }
    const Result result = Database::Get(dataSet.DatabaseName).session().Execute(sql, binds);
    const bool block = tokens.first().isWord("BEGIN") || tokens.first().isWord("DECLARE");
    if (!block && result.rowsAffected == 0)
        throw platform::DatabaseError(
            QStringLiteral("Falha na atualização: o registro não foi encontrado ou foi alterado por outro usuário."));
}

} // namespace db
