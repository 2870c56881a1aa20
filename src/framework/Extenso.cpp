#include "framework/Extenso.h"

#include "platform/db/Query.h"

QString TExtenso::Texto(double valor) const
{
    // The suite's own words function, so every printout of the module words amounts alike.
    db::Query q;
    q.SQL = QStringLiteral("SELECT TARVO.EXTENSO(:VALOR, 1) FROM DUAL");
    q.ParamByName(QStringLiteral("VALOR"))->Value = valor;
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
}
