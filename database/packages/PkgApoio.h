#pragma once
// Small helpers the package bodies share: statements with named binds and application errors.
#include "platform/Errors.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <QStringList>
#include <QVariantMap>

namespace database::packages::apoio {

inline db::sqlite::Result query(db::sqlite::Engine& engine, const QString& sql,
                                const QVariantMap& values = {})
{
    db::sqlite::Binds binds;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        binds.set(it.key(), it.value());
    return engine.execute(sql, binds);
}

// The first column of the first row; null without a row.
inline QVariant scalar(db::sqlite::Engine& engine, const QString& sql, const QVariantMap& values = {})
{
    const db::sqlite::Result r = query(engine, sql, values);
    return r.rowCount() ? r.at(0, 0) : QVariant();
}

// The distinct non-empty texts of the first column, in order, joined; null without any.
inline QVariant juntar(const db::sqlite::Result& r, const QString& separador)
{
    QStringList partes;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString t = r.at(i, 0).toString();
        if (!t.isEmpty() && !partes.contains(t))
            partes << t;
    }
    return partes.isEmpty() ? QVariant() : QVariant(partes.join(separador));
}

// What RAISE_APPLICATION_ERROR raises in a stored routine.
[[noreturn]] inline void raise(int code, const QString& message)
{
    throw platform::DatabaseError(QStringLiteral("ORA-%1: %2").arg(code).arg(message), code);
}

// Dates that reach a routine from SQL are day counts; from a block they may be date-times.
inline QVariant asDate(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return value;
    bool ok = false;
    const double days = value.toDouble(&ok);
    if (ok)
        return db::sqlite::functions::fromDays(days);
    return value;
}

// A written-off receivable title is never deleted nor changed by a package: the first title the
// condition names (over TITULO_RECEBER T) that has a write-off is refused with its date.
inline void recusaTitulosBaixados(db::sqlite::Engine& engine, const QString& condicao,
                                  const QVariantMap& binds)
{
    const db::sqlite::Result r =
        query(engine,
              QStringLiteral("SELECT NVL(T.NUMERO_TITULO, TO_CHAR(T.SEQUENCIAL_TITULO_RECEBER)), "
                             "T.DATA_BAIXA FROM TARVO_FIN.TITULO_RECEBER T WHERE T.DATA_BAIXA IS NOT "
                             "NULL AND (%1) ORDER BY T.SEQUENCIAL_TITULO_RECEBER")
                  .arg(condicao),
              binds);
    if (r.rowCount())
        raise(20142,
              QStringLiteral("O título a receber %1 foi baixado em %2 e não pode ser excluído nem alterado.")
                  .arg(r.at(0, 0).toString(),
                       asDate(r.at(0, 1)).toDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

// The receivable titles that meet the condition (alias T), with their bank instructions and links.
inline void apagaTitulos(db::sqlite::Engine& engine, const QString& condicao, const QVariantMap& binds)
{
    const QString titulos =
        QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.TITULO_RECEBER T WHERE %1").arg(condicao);
    query(engine,
          QStringLiteral("DELETE FROM TARVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER IN (%1)").arg(titulos),
          binds);
    query(engine,
          QStringLiteral("DELETE FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (%1)")
              .arg(titulos),
          binds);
    query(engine,
          QStringLiteral("DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (%1)").arg(titulos),
          binds);
}

// An electronic document (TARVO_NFE.NOTA_FISCAL) the routine works on must exist, so that a call
// never reports success having changed nothing.
inline void exigeDocumentoEletronico(db::sqlite::Engine& engine, const QVariant& id)
{
    if (scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
               {{QStringLiteral("ID"), id}})
            .toInt() == 0)
        raise(20146, QStringLiteral("Documento eletrônico %1 não encontrado.").arg(id.toLongLong()));
}

// Whether the currency is the national one (MOEDA_NACIONAL, 1 when unset); no currency counts as
// national, as the slips read an empty index.
inline bool moedaNacional(db::sqlite::Engine& engine, const QVariant& moeda)
{
    if (!moeda.isValid() || moeda.isNull())
        return true;
    return scalar(engine,
                  QStringLiteral("SELECT COUNT(*) FROM TARVO.CONFIG_TARVO WHERE NVL(MOEDA_NACIONAL, 1) = :I"),
                  {{QStringLiteral("I"), moeda}})
               .toInt() > 0;
}

// The national value of one unit of the currency on the day (today without one): 1 for the
// national currency, else its last quote on or before the day; null without a quote.
inline QVariant cotacaoMoeda(db::sqlite::Engine& engine, const QVariant& moeda, const QVariant& dia)
{
    if (moedaNacional(engine, moeda))
        return 1;
    return scalar(engine,
                  QStringLiteral(R"(SELECT VALOR FROM TARVO_FIN.COTACAO_INDICE
 WHERE CODIGO_INDICE = :I AND DATA <= NVL(:D, SYSDATE) ORDER BY DATA DESC FETCH FIRST 1 ROWS ONLY)"),
                  {{QStringLiteral("I"), moeda}, {QStringLiteral("D"), dia}});
}

// `valor` in currency `de` brought into `para` through the national currency. Each foreign side
// counts at the movement's own rate the caller knows for it (`taxaDe`, `taxaPara`; 0 when none),
// else at its quote on the day. Null when a quote is missing.
inline QVariant converteMoeda(db::sqlite::Engine& engine, double valor, const QVariant& de, double taxaDe,
                              const QVariant& para, double taxaPara, const QVariant& dia)
{
    if (de.isNull() == para.isNull() && (de.isNull() || de.toLongLong() == para.toLongLong()))
        return valor;
    const auto taxa = [&](const QVariant& moeda, double conhecida) -> QVariant {
        if (moedaNacional(engine, moeda))
            return 1;
        return conhecida > 0 ? QVariant(conhecida) : cotacaoMoeda(engine, moeda, dia);
    };
    const QVariant origem = taxa(de, taxaDe);
    const QVariant destino = taxa(para, taxaPara);
    if (origem.isNull() || destino.isNull() || destino.toDouble() == 0)
        return QVariant();
    return valor * origem.toDouble() / destino.toDouble();
}

// What a generation of an outgoing note's titles takes from its caller instead of the note (null:
// the note's own): the sales agent, the collection species and the payment condition's key.
struct GeracaoTitulosNota
{
    QVariant agente;
    QVariant especie;
    QVariant condicao;
};

// The note's receivable titles, one per instalment of the condition (PkgNotaSaida.cpp).
void geraTitulosNota(db::sqlite::Engine& engine, const QVariant& nota, const GeracaoTitulosNota& geracao);

} // namespace database::packages::apoio
