#pragma once
// Resident memory of a process, for tests and benchmarks that show a big result is not held
// whole.
#include <QFile>
#include <QString>

// Resident memory of this process now, in MiB.
inline double ResidentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024 * 1024) : 0;
}

// A size line of a process's status in MiB: "VmRSS:" (resident now) or "VmHWM:" (its peak);
// process "self" or a pid. 0 once the process has ended.
inline double StatusMiB(const QString& process, const char* line)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& text : status.readAll().split('\n'))
        if (text.startsWith(line))
            return text.mid(int(qstrlen(line))).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}
