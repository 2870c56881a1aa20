/*
 * Keeps the routines in one vector, with a hash from upper-case name to position. The three add
 * methods each fill a Routine with one kind of body and hand it to add, and find and functions
 * return pointers into the vector. Those pointers hold only until the next registration, which may
 * move or overwrite the entries.
 */
#include "platform/db/sqlite/Packages.h"

namespace db::sqlite {

// Created on the first call and shared by the whole process.
PackageRegistry& PackageRegistry::global()
{
    static PackageRegistry registry;
    return registry;
}

void PackageRegistry::addProcedure(const QString& name, QVector<ParamMode> modes, Procedure body)
{
    // Zero minimum arguments: a call may leave out trailing ones.
    Routine r;
    r.name = name.trimmed().toUpper();
    r.minArgs = 0;
    r.maxArgs = int(modes.size());
    r.modes = std::move(modes);
    r.procedure = std::move(body);
    add(std::move(r));
}

void PackageRegistry::addFunction(const QString& name, int minArgs, int maxArgs, Function body,
                                  bool deterministic)
{
    Routine r;
    r.name = name.trimmed().toUpper();
    r.minArgs = minArgs;
    r.maxArgs = maxArgs;
    r.function = std::move(body);
    r.deterministic = deterministic;
    add(std::move(r));
}

void PackageRegistry::addTableFunction(const QString& name, int minArgs, int maxArgs,
                                       QVector<TableColumn> columns, TableFunction body)
{
    Routine r;
    r.name = name.trimmed().toUpper();
    r.minArgs = minArgs;
    r.maxArgs = maxArgs;
    for (TableColumn& c : columns)
        c.name = c.name.toUpper();
    r.columns = std::move(columns);
    r.table = std::move(body);
    add(std::move(r));
}

// Registering a name again replaces the routine in its old position, so the index stays right.
void PackageRegistry::add(Routine r)
{
    auto it = m_index.constFind(r.name);
    if (it != m_index.constEnd()) {
        m_routines[it.value()] = std::move(r);
        return;
    }
    // Must come before the move, which takes the name out of r.
    m_index.insert(r.name, m_routines.size());
    m_routines.push_back(std::move(r));
}

const Routine* PackageRegistry::find(const QString& name) const
{
    // Calls from SQL name the routine as it was registered: no copy for those.
    auto it = m_index.constFind(name);
    if (it == m_index.constEnd())
        it = m_index.constFind(name.trimmed().toUpper());
    return it == m_index.constEnd() ? nullptr : &m_routines[it.value()];
}

// Procedures and table functions have no function body and are left out.
QVector<const Routine*> PackageRegistry::functions() const
{
    QVector<const Routine*> result;
    for (const Routine& r : m_routines) {
        if (r.function)
            result.push_back(&r);
    }
    return result;
}

} // namespace db::sqlite
