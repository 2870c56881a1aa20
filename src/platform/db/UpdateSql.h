#pragma once
// The statements that write a dataset's cached changes back: each parameter takes the row's
// new value of the field of that name, and OLD_<field> its value as read (NEW_<field> also
// names the new value).
#include "platform/db/Strings.h"

#include <QObject>
#include <QStringList>

namespace db {

class Query;
enum class UpdateKind;

class UpdateSql : public QObject
{
    Q_OBJECT
public:
    explicit UpdateSql(QObject* parent = nullptr);

    Strings InsertSQL;
    Strings ModifySQL;
    Strings DeleteSQL;
    Strings& SQL(UpdateKind kind);

    // Runs the statement of that kind for the dataset's current record (a statement made of
    // comments only does nothing). Throws DatabaseError.
    void Apply(Query& dataSet, UpdateKind kind);

private:
    // What a statement text needs, read once per text (a save applies it row after row).
    struct Prepared
    {
        QString text;
        bool empty = true;
        bool block = false;
        QStringList names;
    };
    const Prepared& prepared(UpdateKind kind);
    Prepared m_prepared[3];
};

} // namespace db
