// Stand-in for the suite's host application: opens the database session and, for now, runs
// Oracle statements against the embedded database.
#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Script.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QLibrary>
#include <QWidget>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <exception>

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

void report(QTextStream& out, const QString& message)
{
    out.flush();
    std::fprintf(stderr, "ERROR: %s\n", message.toUtf8().constData());
}

// Prints a statement's rows tab-separated as they are read, a chunk at a time, so that memory
// stays flat however many rows come; a statement without rows prints nothing.
void printRows(db::Session& session, const QString& statement, QTextStream& out)
{
    constexpr int kChunk = 1000;
    db::Binds binds;
    const std::unique_ptr<db::sqlite::Cursor> cursor = session.Open(statement, binds);
    QVector<QVariant> cells;
    QString line;
    bool header = false;
    for (;;) {
        cells.clear();
        const int rows = cursor->fetch(kChunk, cells);
        const QVector<db::Column>& columns = cursor->columns();
        const int width = int(columns.size());
        if (width == 0)
            return;
        if (!header) {
            line.clear();
            for (int column = 0; column < width; ++column)
                line += (column ? QStringLiteral("\t") : QString()) + columns[column].name;
            out << line << '\n';
            header = true;
        }
        for (int row = 0; row < rows; ++row) {
            line.clear();
            for (int column = 0; column < width; ++column) {
                if (column)
                    line += QLatin1Char('\t');
                line += cellText(cells[row * width + column]);
            }
            out << line << '\n';
        }
        if (rows == 0 || cursor->atEnd())
            return;
    }
}

// Runs every statement of standard input; prints result sets tab-separated. A statement that
// fails, for whatever reason, is reported and the next one runs.
int runSql(db::Session& session)
{
    QTextStream in(stdin);
    QTextStream out(stdout);
    int status = 0;
    for (const QString& statement : db::SplitScript(in.readAll())) {
        try {
            printRows(session, statement, out);
        } catch (const platform::Exception& e) {
            report(out, e.message());
            status = 1;
        } catch (const std::bad_alloc&) {
            report(out, QStringLiteral("ORA-04030: out of process memory"));
            status = 1;
        } catch (const std::exception& e) {
            report(out, QString::fromLocal8Bit(e.what()));
            status = 1;
        }
    }
    return status;
}

// The session rows the suite's host writes for a module: "*BDE*" names in parameter order.
void escreveSessao(db::Session& session, const QList<QPair<QString, QString>>& parametros)
{
    session.Execute(QStringLiteral("DELETE TARVO.TARVO_SESSION WHERE NAME LIKE '*BDE*%'"));
    int ordem = 0;
    for (const auto& [nome, valor] : parametros) {
        db::Binds binds;
        binds.set(QStringLiteral("NAME"), QStringLiteral("*BDE*") + nome);
        binds.set(QStringLiteral("C_VALUE"), valor);
        binds.set(QStringLiteral("N_VALUE"), ++ordem);
        session.Execute(QStringLiteral("INSERT INTO TARVO.TARVO_SESSION (NAME, C_VALUE, N_VALUE) "
                                       "VALUES (:NAME, :C_VALUE, :N_VALUE)"),
                        binds);
    }
}

QWidget* janelaPrincipal()
{
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela->isVisible() && janela->windowTitle() == QStringLiteral("Faturamento de Entrada"))
            return janela;
    return nullptr;
}

struct Modulo
{
    using DBSync = void (*)(void*, void*);
    using ExFFaturamento = void (*)(void*, unsigned char);
    using LibExit = void (*)();
    DBSync dbSync = nullptr;
    ExFFaturamento exFFaturamento = nullptr;
    LibExit libExit = nullptr;
};

// Loads the module beside this program, as the suite loads a module.
Modulo carregaModulo(QLibrary& biblioteca)
{
    biblioteca.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/faturamento_entrada"));
    if (!biblioteca.load())
        throw platform::Exception(biblioteca.errorString());
    Modulo modulo;
    modulo.dbSync = reinterpret_cast<Modulo::DBSync>(biblioteca.resolve("DBSync"));
    modulo.exFFaturamento = reinterpret_cast<Modulo::ExFFaturamento>(biblioteca.resolve("Ex_F_Faturamento"));
    modulo.libExit = reinterpret_cast<Modulo::LibExit>(biblioteca.resolve("LibExit"));
    if (!modulo.dbSync || !modulo.exFFaturamento || !modulo.libExit)
        throw platform::Exception(QStringLiteral("O módulo não exporta DBSync, Ex_F_Faturamento e LibExit."));
    return modulo;
}

} // namespace

int main(int argc, char** argv)
{
    // Statements from standard input need no screen; a screenshot needs no display.
    bool sqlOnly = false;
    bool screenshot = false;
    for (int i = 1; i < argc; ++i) {
        sqlOnly = sqlOnly || QByteArray(argv[i]) == "--sql";
        screenshot = screenshot || QByteArray(argv[i]) == "--screenshot";
    }
    if (screenshot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application(sqlOnly ? new QCoreApplication(argc, argv)
                                                         : new QApplication(argc, argv));
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("faturamento-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Faturamento de Entrada"));
    parser.addHelpOption();
    QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Embedded database file (created with demo rows)."),
                                QStringLiteral("FILE"), QStringLiteral("faturamento-demo.db"));
    QCommandLineOption sqlOption(QStringLiteral("sql"), QStringLiteral("Run Oracle statements from standard input."));
    QCommandLineOption driverOption(QStringLiteral("driver"), QStringLiteral("Qt SQL driver of a real Oracle (QOCI, QODBC); "
                                    "user and password from TARVO_USER_NAME and TARVO_PASSWORD."),
                                    QStringLiteral("DRIVER"));
    QCommandLineOption dsnOption(QStringLiteral("dsn"), QStringLiteral("Data source of the real Oracle."),
                                 QStringLiteral("DSN"));
    QCommandLineOption modelessOption(QStringLiteral("modeless"), QStringLiteral("Open the main window modeless."));
    QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                      QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption companyOption(QStringLiteral("company"), QStringLiteral("Default company."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Render the main window offscreen to a PNG file and exit."),
                                        QStringLiteral("FILE"));
    parser.addOptions({dbOption, sqlOption, driverOption, dsnOption, modelessOption, languageOption, companyOption,
                       screenshotOption});
    parser.process(app);

    try {
        std::shared_ptr<db::Session> session;
        QString servidor;
        const QString usuario = QString::fromLocal8Bit(qgetenv("TARVO_USER_NAME"));
        const QString senha = QString::fromLocal8Bit(qgetenv("TARVO_PASSWORD"));
        if (parser.isSet(driverOption)) {
            servidor = parser.value(dsnOption);
            session = db::Session::Driver(parser.value(driverOption), servidor, usuario, senha);
        } else {
            servidor = parser.value(dbOption);
            session = database::OpenEmbedded(servidor, !parser.isSet(sqlOption));
        }
        if (parser.isSet(sqlOption))
            return runSql(*session);

        QList<QPair<QString, QString>> parametros = {
            {QStringLiteral("SERVER NAME"), servidor},
            {QStringLiteral("USER NAME"), usuario},
            {QStringLiteral("LANGUAGE"), parser.value(languageOption)},
            {QStringLiteral("DEFAULT COMPANY"), parser.value(companyOption)},
        };
        if (!senha.isEmpty())
            parametros.append({QStringLiteral("PASSWORD"), senha});
        escreveSessao(*session, parametros);

        QLibrary biblioteca;
        const Modulo modulo = carregaModulo(biblioteca);
        modulo.dbSync(nullptr, &session);
        int status = 0;
        if (parser.isSet(screenshotOption)) {
            modulo.exFFaturamento(nullptr, 0);
            QCoreApplication::processEvents();  // let the window lay itself out first
            QWidget* janela = janelaPrincipal();
            if (!janela || !janela->grab().save(parser.value(screenshotOption), "PNG")) {
                std::fprintf(stderr, "ERROR: a janela principal não pôde ser salva.\n");
                status = 1;
            }
            if (janela)
                janela->close();
        } else if (parser.isSet(modelessOption)) {
            modulo.exFFaturamento(nullptr, 0);
            status = app.exec();
        } else {
            modulo.exFFaturamento(nullptr, 1);
        }
        modulo.libExit();
        biblioteca.unload();
        return status;
    } catch (const platform::Exception& e) {
        std::fprintf(stderr, "ERROR: %s\n", e.message().toUtf8().constData());
        return 1;
    }
}
