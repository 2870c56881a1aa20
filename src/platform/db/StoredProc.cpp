/*
 * Turns the parameter list into an anonymous block, runs it on the session of DatabaseName and
 * stores the returned values in the parameters. Arguments are passed by position, so the order of
 * AddParam calls matters, while values travel by parameter name.
 */
#include "platform/db/StoredProc.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"

namespace db {

StoredProc::StoredProc(QObject* parent) : QObject(parent) {}

Param* StoredProc::AddParam(const QString& name, ParamType paramType, FieldType type)
{
    Param* p = m_params.Add(name, paramType);
    p->DataType = type;
    return p;
}

// With Result R and arguments A and B, PKG.F gives "BEGIN :R := PKG.F(:A, :B); END;". Without
// arguments the parentheses are left out.
QString StoredProc::CallText() const
{
    QString result;
    QStringList args;
    for (const auto& p : m_params) {
        if (p->ParamKind == ParamType::Result)
            result = QLatin1Char(':') + p->Name() + QLatin1String(" := ");
        else
            args.append(QLatin1Char(':') + p->Name());
    }
    QString call = QStringLiteral("BEGIN ") + result + StoredProcName.trimmed();
    if (!args.isEmpty())
        call += QLatin1Char('(') + args.join(QLatin1String(", ")) + QLatin1Char(')');
    return call + QLatin1String("; END;");
}

void StoredProc::ExecProc()
{
    if (StoredProcName.trimmed().isEmpty())
        throw platform::DatabaseError(QStringLiteral("%1: procedimento não informado.").arg(objectName()));
    Binds binds;
    // Output and Result parameters go in as null, so a value left from an earlier call is not
    // sent.
    for (const auto& p : m_params)
        binds.set(p->Name(), p->ParamKind == ParamType::Output || p->ParamKind == ParamType::Result
                                 ? QVariant()
                                 : p->BindValue());
    Database::Get(DatabaseName).session().Execute(CallText(), binds);
    for (const auto& p : m_params) {
        if (p->ParamKind == ParamType::Input)
            continue;
        // Remembered before Value is assigned and restored for a null result, so the parameter
        // keeps its declared type.
        const FieldType type = p->DataType;
        p->Value = binds.value(p->Name());
        if (p->IsNull())
            p->DataType = type;
    }
}

} // namespace db
