#pragma once
// A short-lived query on the shared connection, opened with its binds.
#include "platform/db/Query.h"

#include <QVariantMap>
#include <memory>

inline std::unique_ptr<db::Query> ConsultaAberta(const QString& sql, const QVariantMap& binds = {})
{
    auto q = std::make_unique<db::Query>();
    q->SQL = sql;
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q->ParamByName(it.key())->Value = it.value();
    q->Open();
    return q;
}

// A statement on the shared connection, run with its binds.
inline void ExecutaComando(const QString& sql, const QVariantMap& binds = {})
{
    db::Query q;
    q.SQL = sql;
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.ParamByName(it.key())->Value = it.value();
    q.ExecSQL();
}
