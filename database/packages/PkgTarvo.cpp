// The session package of the suite (current company and user rights), the error-message
// package and the national-language set-up.
#include "database/packages/Packages.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/Engine.h"

#include <QRegularExpression>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;

namespace {

const QString kEmpresa = QStringLiteral("TARVO.PKG_TARVO.G_EMPRESA");
const QString kUsuario = QStringLiteral("TARVO.PKG_TARVO.G_USUARIO");

// 1 when the session user has that restriction in TARVO.USUARIO_RESTRICAO, else 0.
QVariant restricao(Engine& engine, const char* column)
{
    db::sqlite::Binds binds;
    binds.set(QStringLiteral("USUARIO"), engine.user());
    const auto result = engine.execute(
        QStringLiteral("SELECT NVL(%1, 0) V FROM TARVO.USUARIO_RESTRICAO WHERE USUARIO = :USUARIO")
            .arg(QLatin1String(column)),
        binds);
    return result.rowCount() ? result.at(0, 0) : QVariant(0);
}

// The user text of a technical database message: the text of an application error, a
// plain sentence for the constraint errors users meet, else the technical text itself.
QString mensagemErro(const QString& tecnica)
{
    static const QRegularExpression appError(QStringLiteral("ORA-20\\d\\d\\d:\\s*([^\\n]*)"));
    const auto match = appError.match(tecnica);
    if (match.hasMatch())
        return match.captured(1).trimmed();
    struct Known { const char* code; const char* text; };
    static const Known known[] = {
        {"ORA-00001", "Registro já cadastrado."},
        {"ORA-01400", "Campo obrigatório não informado."},
        {"ORA-02291", "Registro relacionado não encontrado."},
        {"ORA-02292", "Registro possui dependentes e não pode ser excluído."},
        {"ORA-01476", "Divisão por zero."},
    };
    for (const Known& k : known)
        if (tecnica.contains(QLatin1String(k.code)))
            return QString::fromUtf8(k.text);
    return tecnica;
}

} // namespace

void RegisterTarvo(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(QStringLiteral("TARVO.PKG_TARVO.SET_EMPRESA"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) {
                              engine.setPackageVariable(kEmpresa, args.value(0));
                          });
    registry.addFunction(QStringLiteral("TARVO.PKG_TARVO.GET_EMPRESA"), 0, 0,
                         [](Engine& engine, const QVector<QVariant>&) { return engine.packageVariable(kEmpresa); });
    registry.addProcedure(QStringLiteral("TARVO.PKG_TARVO.SET_USUARIO"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) {
                              engine.setPackageVariable(kUsuario, args.value(0));
                          });
    registry.addFunction(QStringLiteral("TARVO.PKG_TARVO.GET_USUARIO"), 0, 0,
                         [](Engine& engine, const QVector<QVariant>&) { return engine.packageVariable(kUsuario); });
    registry.addFunction(QStringLiteral("TARVO.PKG_TARVO.GET_NO_INSERT"), 0, 0,
                         [](Engine& engine, const QVector<QVariant>&) { return restricao(engine, "NO_INSERT"); });
    registry.addFunction(QStringLiteral("TARVO.PKG_TARVO.GET_NO_UPDATE"), 0, 0,
                         [](Engine& engine, const QVector<QVariant>&) { return restricao(engine, "NO_UPDATE"); });
    registry.addFunction(QStringLiteral("TARVO.PKG_TARVO.GET_NO_DELETE"), 0, 0,
                         [](Engine& engine, const QVector<QVariant>&) { return restricao(engine, "NO_DELETE"); });

    const auto mensagem = [](Engine&, const QVector<QVariant>& args) -> QVariant {
        return mensagemErro(args.value(0).toString());
    };
    registry.addFunction(QStringLiteral("TARVO.PKG_ERRO.MENSAGEM_ERRO"), 1, 1, mensagem, true);
    registry.addFunction(QStringLiteral("TARVO.PKG_ERRO.MENSAGEM_PKG"), 1, 1, mensagem, true);
    // RECUSA(code, text): raises the application error, so that a database hook fails its statement.
    registry.addFunction(QStringLiteral("TARVO.PKG_ERRO.RECUSA"), 2, 2,
                         [](Engine&, const QVector<QVariant>& args) -> QVariant {
                             const int code = args.value(0).toInt();
                             throw platform::DatabaseError(
                                 QStringLiteral("ORA-%1: %2").arg(code).arg(args.value(1).toString()), code);
                         });

    // The module's texts are Brazilian: a decimal comma and a point between thousands (amounts of
    // the reports through D and G, numbers turned into text); the e-document files and exports
    // write their points through pictures of their own. Dates already read DD/MM/YYYY.
    registry.addProcedure(QStringLiteral("TARVO.SET_NLS_PARAMETERS"), {}, [](Engine& engine, QVector<QVariant>&) {
        engine.execute(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'"));
    });
}

} // namespace database::packages
