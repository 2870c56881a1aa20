#pragma once
// A call of a stored procedure or package function ("SCHEMA.PKG.NAME") with IN, OUT and
// IN OUT parameters, run as an anonymous block on the connection.
#include "platform/db/Param.h"

#include <QObject>
#include <QString>

namespace db {

class StoredProc : public QObject
{
    Q_OBJECT
public:
    explicit StoredProc(QObject* parent = nullptr);

    QString DatabaseName = QStringLiteral("Data_Base");
    QString StoredProcName;

    // The arguments in call order; a ParamType::Result parameter receives a function's value.
    db::Params& ParamList() { return m_params; }
    int ParamCount() const { return m_params.Count(); }
    Param* Params(int index) const { return m_params[index]; }
    Param* AddParam(const QString& name, ParamType paramType = ParamType::Input,
                    FieldType type = FieldType::Unknown);
    Param* ParamByName(const QString& name) const { return m_params.ParamByName(name); }
    Param* FindParam(const QString& name) const { return m_params.FindParam(name); }

    void Prepare() {}
    // Calls the routine; OUT, IN OUT and Result parameters receive their values.
    void ExecProc();
    // The block ExecProc runs.
    QString CallText() const;

private:
    db::Params m_params;
};

} // namespace db
