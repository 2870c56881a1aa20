/*
 * Writes one dataset record back with the statement for its update kind. Apply gets the parsed
 * facts from prepared(), fills each parameter from the record's fields or the dataset's
 * parameters, and executes the text on the dataset's session.
 */
#include "platform/db/UpdateSql.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Lexer.h"

namespace db {

UpdateSql::UpdateSql(QObject* parent) : QObject(parent) {}

Strings& UpdateSql::SQL(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Insert:
        return InsertSQL;
    case UpdateKind::Delete:
        return DeleteSQL;
    case UpdateKind::Modify:
        break;
    }
    return ModifySQL;
}

const UpdateSql::Prepared& UpdateSql::prepared(UpdateKind kind)
{
    // The enum value is the index, so it must stay within the three slots.
    Prepared& p = m_prepared[int(kind)];
    const QString text = SQL(kind).Text();
    // A null text marks a slot not filled yet; an edited statement differs from the stored text
    // and is parsed again.
    if (text == p.text && !p.text.isNull())
        return p;
    const QVector<sqlite::Token> tokens = sqlite::Tokenize(text);
    p.text = text;
    p.empty = tokens.isEmpty() || tokens.first().kind == sqlite::TokenKind::End;
    p.block = !p.empty && (tokens.first().isWord("BEGIN") || tokens.first().isWord("DECLARE"));
    p.names = p.empty ? QStringList() : sqlite::ParameterNames(text);
    return p;
}

void UpdateSql::Apply(Query& dataSet, UpdateKind kind)
{
    const Prepared& statement = prepared(kind);
    if (statement.empty)
        return; // only comments: the rows live in memory only
    Binds binds;
    for (const QString& name : statement.names) {
        QVariant value;
        Field* field = nullptr;
        // OLD_PRICE takes the old value of field PRICE. Without such a field, the whole name is
        // tried as a field and then as a parameter; a name found nowhere binds null.
        if (name.startsWith(QLatin1String("OLD_")) && (field = dataSet.FindField(name.mid(4))))
            value = field->OldValue();
        else if (name.startsWith(QLatin1String("NEW_")) && (field = dataSet.FindField(name.mid(4))))
            value = field->Value();
        else if ((field = dataSet.FindField(name)))
            value = field->Value();
        else if (Param* param = dataSet.FindParam(name))
            value = param->BindValue();
        // Booleans are bound as the numbers 1 and 0.
        if (value.metaType().id() == QMetaType::Bool)
            value = qint64(value.toBool() ? 1 : 0);
        binds.set(name, value);
    }
    const Result result = Database::Get(dataSet.DatabaseName).session().Execute(statement.text, binds);
    // A block's row count says nothing about the record, so only plain statements are checked. A
    // count of -1 (unknown) also passes.
    if (!statement.block && result.rowsAffected == 0)
        throw platform::DatabaseError(QStringLiteral(
            "Falha na atualização: o registro não foi encontrado ou foi alterado por outro usuário."));
}

} // namespace db
