// Stand-in for the suite's host application: opens the database session and, for now, runs
// Oracle statements against the embedded database.
#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Script.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

QString cellText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return value.toString();
    }
}

// Runs every statement of standard input; prints result sets tab-separated.
int runSql(db::Session& session)
{
    QTextStream in(stdin);
    QTextStream out(stdout);
    int status = 0;
    for (const QString& statement : db::SplitScript(in.readAll())) {
        try {
            const db::Result result = session.Execute(statement);
            if (result.columns.isEmpty())
                continue;
            QStringList names;
            for (const db::Column& column : result.columns)
                names << column.name;
            out << names.join(QLatin1Char('\t')) << '\n';
            for (int row = 0; row < result.rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < result.columnCount(); ++column)
                    cells << cellText(result.at(row, column));
                out << cells.join(QLatin1Char('\t')) << '\n';
            }
        } catch (const platform::Exception& e) {
            out.flush();
            std::fprintf(stderr, "ERROR: %s\n", e.message().toUtf8().constData());
            status = 1;
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Statements from standard input need no screen.
    bool sqlOnly = false;
    for (int i = 1; i < argc; ++i)
        sqlOnly = sqlOnly || QByteArray(argv[i]) == "--sql";
    std::unique_ptr<QCoreApplication> application(sqlOnly ? new QCoreApplication(argc, argv)
                                                         : new QApplication(argc, argv));
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("faturamento-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Faturamento de Entrada"));
    parser.addHelpOption();
    QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Embedded database file."), QStringLiteral("FILE"),
                                QStringLiteral("faturamento-demo.db"));
    QCommandLineOption sqlOption(QStringLiteral("sql"), QStringLiteral("Run Oracle statements from standard input."));
    parser.addOption(dbOption);
    parser.addOption(sqlOption);
    parser.process(app);

    try {
        auto session = database::OpenEmbedded(parser.value(dbOption), !parser.isSet(sqlOption));
        if (parser.isSet(sqlOption))
            return runSql(*session);
        std::fprintf(stderr, "faturamento-host: nothing to do yet (use --sql)\n");
        return 2;
    } catch (const platform::Exception& e) {
        std::fprintf(stderr, "ERROR: %s\n", e.message().toUtf8().constData());
        return 1;
    }
}
