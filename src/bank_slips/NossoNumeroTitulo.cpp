/*
 * Has the database package number a receivable title, then reads the number back from the title's
 * row, so what is returned is the stored value.
 */
#include "bank_slips/NossoNumeroTitulo.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

void GeraNossoNumero(const QVariant& titulo)
{
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&titulo] {
        db::Query numero;
        numero.SQL = QStringLiteral(
            "BEGIN TARVO_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(:p_sequencial_titulo_receber); END;");
        numero.ParamByName(QStringLiteral("p_sequencial_titulo_receber"))->Value = titulo;
        numero.ExecSQL();
    });
}

QString NossoNumeroTitulo(const QVariant& titulo)
{
    // Must come before the SELECT: the procedure call hands nothing back, so its result is seen
    // only in the row.
    GeraNossoNumero(titulo);
    db::Query nn;
    nn.SQL = QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER "
                            "WHERE sequencial_titulo_receber = :T");
    nn.ParamByName(QStringLiteral("T"))->Value = titulo;
    nn.Open();
    // Eof straight after Open means no row has this key; the result is then a null QString, for
    // which isEmpty() is true.
    return nn.Eof() ? QString() : QString(nn.Fields(0)->AsString());
}
