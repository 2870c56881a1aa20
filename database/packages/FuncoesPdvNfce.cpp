// The point-of-sale functions the NFC-e of a receipt reads: TARVO_PDV.FORMAT_VALOR_NFCE,
// FORMAT_DATE_NFCE, FORMAT_DATE_PDV, RETORNA_FORMA_PGTO_NFCE, SO_NUMERO, DESCRICAO_SITUACAO, and
// the lot and log numbers read by name alone, SQ_NUMERO_LOTE_NFE and SQ_PDV_LOG_TIPO_EMISSAO.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QHash>

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;
namespace f = db::sqlite::functions;

namespace {

bool nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A date argument as days, whether it came from SQL (days) or from a block (a date-time).
double emDias(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return f::toDays(v.toDateTime());
    return v.toDouble();
}

// The next value of a sequence, for the objects read by name alone.
db::sqlite::Function proximo(const QString& sequencia)
{
    return [sequencia](Engine& engine, const QVector<QVariant>&) -> QVariant {
        return scalar(engine, QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(sequencia));
    };
}

} // namespace

void RegisterFuncoesPdvNfce(db::sqlite::PackageRegistry& registry)
{
    // (value, decimals): the value rounded half away from zero, with a decimal point and exactly
    // that many decimals (2 when not given), as the layout takes money and quantities.
    registry.addFunction(
        QStringLiteral("TARVO_PDV.FORMAT_VALOR_NFCE"), 1, 2,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            if (nulo(args.value(0)))
                return QVariant();
            const int casas = nulo(args.value(1)) ? 2 : args.value(1).toInt();
            return QString::number(f::roundNumber(args.value(0).toDouble(), casas), 'f', casas);
        },
        true);
    // A receipt's time as the layout takes it, in Brasília time: "2026-12-28T14:05:09-03:00".
    registry.addFunction(
        QStringLiteral("TARVO_PDV.FORMAT_DATE_NFCE"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            if (nulo(args.value(0)))
                return QVariant();
            return f::dateToText(emDias(args.value(0)), QStringLiteral("YYYY-MM-DD\"T\"HH24:MI:SS")) +
                   QStringLiteral("-03:00");
        },
        true);
    // A date-time written by the front end ("dd/mm/yyyy hh24:mi:ss", the time optional) as a date.
    registry.addFunction(
        QStringLiteral("TARVO_PDV.FORMAT_DATE_PDV"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            const QString texto = args.value(0).toString().trimmed();
            if (texto.isEmpty())
                return QVariant();
            double dias = 0;
            QString erro;
            if (!f::textToDate(texto, texto.size() > 10 ? QStringLiteral("DD/MM/YYYY HH24:MI:SS")
                                                        : QStringLiteral("DD/MM/YYYY"),
                               &dias, &erro))
                raise(1830, erro.isEmpty() ? QStringLiteral("date format picture ends before converting entire "
                                                            "input string")
                                           : erro);
            return f::fromDays(dias);
        },
        true);
    // The payment indicator of a receipt for the old layout: 1 (deferred) when a payment is store
    // credit ("05"), else 0 (at sight).
    registry.addFunction(QStringLiteral("TARVO_PDV.RETORNA_FORMA_PGTO_NFCE"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             return scalar(engine, QStringLiteral(R"(SELECT CASE WHEN EXISTS (
  SELECT 1 FROM TARVO_PDV.CUPOM_RECEBIMENTO R
    JOIN TARVO_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO
   WHERE R.ID_CUPOM = :ID AND F.CODIGO_FORMA_PGTO_SEFAZ = '05') THEN 1 ELSE 0 END FROM DUAL)"),
                                           {{QStringLiteral("ID"), args.value(0)}});
                         });
    registry.addFunction(
        QStringLiteral("TARVO_PDV.SO_NUMERO"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            QString digitos;
            for (const QChar c : args.value(0).toString())
                if (c.isDigit())
                    digitos += c;
            return digitos.isEmpty() ? QVariant() : QVariant(digitos);
        },
        true);
    registry.addFunction(
        QStringLiteral("TARVO_PDV.DESCRICAO_SITUACAO"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            static const QHash<QString, QString> textos{
                {QStringLiteral("D"), QStringLiteral("Em Digitação")},
                {QStringLiteral("P"), QStringLiteral("Em Processamento")},
                {QStringLiteral("A"), QStringLiteral("Autorizada")},
                {QStringLiteral("G"), QStringLiteral("Denegada")},
                {QStringLiteral("C"), QStringLiteral("Cancelada")},
                {QStringLiteral("B"), QStringLiteral("Não Transmitida")},
                {QStringLiteral("I"), QStringLiteral("Ignorada")}};
            const QString letra = args.value(0).toString().trimmed().toUpper();
            return textos.contains(letra) ? QVariant(textos.value(letra)) : QVariant(letra);
        },
        true);
    registry.addFunction(QStringLiteral("TARVO_PDV.SQ_NUMERO_LOTE_NFE"), 0, 0,
                         proximo(QStringLiteral("TARVO_PDV.SQ_LOTE_NFE")));
    registry.addFunction(QStringLiteral("TARVO_PDV.SQ_PDV_LOG_TIPO_EMISSAO"), 0, 0,
                         proximo(QStringLiteral("TARVO_PDV.SQ_ID_PDV_LOG_TIPO_EMISSAO")));
}

} // namespace database::packages
