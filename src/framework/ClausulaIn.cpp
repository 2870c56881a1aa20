#include "framework/ClausulaIn.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"

#include <QDateTime>

namespace {
// The column line of the insert for a value's type; empty for a type the table cannot take.
QString linhaColuna(const QVariant& dado)
{
    if (!dado.isValid() || dado.isNull())
        return QString();
    switch (dado.metaType().id()) {
    case QMetaType::Short: case QMetaType::Int: case QMetaType::Float: case QMetaType::Double:
    case QMetaType::UChar: case QMetaType::Char: case QMetaType::SChar:
        return QStringLiteral("NUMERO ) ");
    case QMetaType::QDateTime: case QMetaType::QDate:
        return QStringLiteral("DATA )");
    case QMetaType::QString:
        return QStringLiteral("CARACTER ) ");
    default:  // Boolean, 64-bit and unsigned integers, lists ...
        return QString();
    }
}
} // namespace

void LimpaClausulaIn(int chave)
{
    db::Query consulta;
    consulta.SQL = QStringLiteral("DELETE TARVO.CLAUSULA_IN WHERE CHAVE = :Chave");
    consulta.ParamByName(QStringLiteral("Chave"))->AsInteger = chave;
    consulta.ExecSQL();
}

void InsereClausulaIn(int chave, const QVariant& dado)
{
    const QString coluna = linhaColuna(dado);
    if (coluna.isEmpty())
        throw platform::Exception(QStringLiteral("Tipo de dado inválido!"));
    db::Query consulta;
    consulta.SQL = QStringList{QStringLiteral("INSERT INTO TARVO.CLAUSULA_IN ( CHAVE , "), coluna,
                               QStringLiteral("VALUES ( :CHAVE , :DADOS )")};
    consulta.ParamByName(QStringLiteral("CHAVE"))->AsInteger = chave;
    // Bound with its own type: the engine stores numbers and dates as such.
    consulta.ParamByName(QStringLiteral("DADOS"))->Value = dado;
    consulta.ExecSQL();
}
