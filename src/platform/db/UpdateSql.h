#pragma once
// The statements that write a dataset's cached changes back: each parameter takes the row's
// new value of the field of that name, and OLD_<field> its value as read (NEW_<field> also
// names the new value).
#include "platform/db/Strings.h"

#include <QObject>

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
};

} // namespace db
