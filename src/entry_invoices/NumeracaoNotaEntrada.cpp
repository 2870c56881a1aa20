/*
 * Proposes invoice numbers and, while a note is being saved, settles the number it is stored with.
 * ProximoNumeroNF and ProximoNumeroEspecieSerie only read the current maximum, so two workstations
 * can be offered the same number. The save closes that gap: TravaNumeracaoNotas locks the tables
 * first, then NumeroFiscalLivre keeps the proposed number or replaces it with a free one. The
 * remaining functions word the messages for a changed or repeated number.
 */
#include "entry_invoices/NumeracaoNotaEntrada.h"

#include "entry_invoices/ConsultaParametros.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"

namespace {

// Gives a null value when the query has no row, so callers need not test for one before reading
// the first column.
QVariant PrimeiroValor(db::Query& q)
{
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

} // namespace

// Tries three sources in turn and returns from the first that applies: the NF-e function, the
// range shared with outgoing invoices, then the last emission day. Nothing is reserved by the two
// queries on maximums, and AjustaNumeroNota is not applied to the result here.
QVariant ProximoNumeroNF(double codigoEmpresa, int utilizaNfe, int tipoAmbiente, const QString& tipoNota)
{
    const QVariant empresa = codigoEmpresa;
    auto parametros =
        ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3336*/ CONTROLA_NUMERACAO_NOTA, ESPECIE_MATERIA_PRIMA,
       SERIE_MATERIA_PRIMA
  FROM TARVO_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                       {{QStringLiteral("CODIGO_EMPRESA"), empresa}});

    // Both flags must be 1; any other combination falls through to the numbering read from the
    // tables. A null note type reaches the function as 'NE'.
    if (utilizaNfe == 1 && tipoAmbiente == 1) {
        auto numero =
            ConsultaAberta(QStringLiteral("SELECT /*PRG #4486*/ TARVO_MAT.GERAR_NUMERO_NFE(:CODIGO_EMPRESA,"
                                          "NVL(:TIPO, 'NE')) NUMERO_NOTA FROM DUAL"),
                           {{QStringLiteral("CODIGO_EMPRESA"), empresa}, {QStringLiteral("TIPO"), tipoNota}});
        return PrimeiroValor(*numero);
    }

    // A missing setting differs from every value, so only a stored "METODO_C" counts as one.
    const bool metodoC =
        BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_C");
    // A company without a parameter row counts as not controlling its numbering. The test also
    // protects the species and series read from that row further down.
    const bool controla = !parametros->IsEmpty() &&
                          parametros->FieldByName(QStringLiteral("CONTROLA_NUMERACAO_NOTA"))->AsFloat() != 0;
    if (!metodoC && controla) {
        // Each half yields its own maximum and the outer MAX takes the larger: 120 among outgoing
        // and 118 among entry invoices gives 121. When both halves are null, NVL makes the result
        // 1.
        auto numero =
            ConsultaAberta(QStringLiteral(R"(SELECT /*PRG #1754*/ nvl(MAX(nota_saida),0) + 1 NUMERO_NOTA
  FROM (SELECT MAX(S.NOTA_SAIDA) NOTA_SAIDA
          FROM TARVO_MAT.NOTA_SAIDA S
         WHERE S.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND UPPER(S.ESPECIE) = UPPER(:ESPECIE)
           AND S.SERIE = :SERIE
        UNION
        SELECT MAX(E.NOTA_ENTRADA) NOTA_SAIDA
          FROM TARVO_MAT.NOTA_ENTRADA E
         WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND UPPER(E.ESPECIE) = UPPER(:ESPECIE)
           AND E.SERIE = :SERIE
           AND E.ORIGEM IN ('F', 'D')))"),
                           {{QStringLiteral("CODIGO_EMPRESA"), empresa},
                            {QStringLiteral("ESPECIE"),
                             parametros->FieldByName(QStringLiteral("ESPECIE_MATERIA_PRIMA"))->Value()},
                            {QStringLiteral("SERIE"),
                             parametros->FieldByName(QStringLiteral("SERIE_MATERIA_PRIMA"))->Value()}});
        return PrimeiroValor(*numero);
    }

    // Only the latest emission day of the series counts: if it holds 200 and 203 the result is
    // 204, even when an earlier day holds 300. MAX returns one row even without invoices, so that
    // case arrives as a null value and not as an empty result.
    auto sequencia = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ MAX(N.NOTA_ENTRADA + 1) NUMERO_NOTA
  FROM TARVO_MAT.NOTA_ENTRADA N
  JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND P.SERIE = N.SERIE
 WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND N.ORIGEM IN ('F', 'D')
   AND N.DATA_EMISSAO = (SELECT MAX(U.DATA_EMISSAO)
                           FROM TARVO_MAT.NOTA_ENTRADA U
                          WHERE U.CODIGO_EMPRESA = N.CODIGO_EMPRESA
                            AND U.SERIE = N.SERIE
                            AND U.ORIGEM IN ('F', 'E', 'D')))"),
                                    {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    return PrimeiroValor(*sequencia);
}

// NVL around an ungrouped MAX guarantees one row with a value, which is why the first field is
// read without testing for an empty result. Species and series are compared untrimmed, and a null
// in either matches no invoice, giving 1; NumeroFiscalEmUso treats both cases differently.
double ProximoNumeroEspecieSerie(const QVariant& codigoEmpresa, const QVariant& especie, const QVariant& serie)
{
    auto numero = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ NVL(MAX(NUMERO), 0) + 1 NUMERO_NOTA
  FROM (SELECT MAX(S.NOTA_SAIDA) NUMERO
          FROM TARVO_MAT.NOTA_SAIDA S
         WHERE S.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND UPPER(S.ESPECIE) = UPPER(:ESPECIE)
           AND S.SERIE = :SERIE
        UNION ALL
        SELECT MAX(E.NOTA_ENTRADA) NUMERO
          FROM TARVO_MAT.NOTA_ENTRADA E
         WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND UPPER(E.ESPECIE) = UPPER(:ESPECIE)
           AND E.SERIE = :SERIE
           AND (E.ORIGEM IN ('D', 'F') OR :SERIE = '6')))"),
                                 {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa},
                                  {QStringLiteral("ESPECIE"), especie},
                                  {QStringLiteral("SERIE"), serie}});
    return numero->Fields(0)->AsFloat();
}

namespace {

// An empty species or series is no species or series.
QVariant TextoOuNulo(const QVariant& v)
{
    // Trimmed to match the TRIM on the columns: " NF " becomes "NF", and a text of blanks becomes
    // null, which the queries' NVL then equates with a null or blank column.
    return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : QVariant(v.toString().trimmed());
}

} // namespace

// The note being saved is left out by its key, so saving it again with the same number is no
// conflict. NVL turns a null key into -1; without it, comparing with null would never be true and
// that half of the query would find nothing.
bool NumeroFiscalEmUso(const QVariant& empresa, const QVariant& especie, const QVariant& serie, double numero,
                       const NotaPropria& propria)
{
    return !ConsultaAberta(QStringLiteral(R"(SELECT 1 FROM TARVO_MAT.NOTA_SAIDA S
 WHERE S.CODIGO_EMPRESA = :CODIGO_EMPRESA AND S.NOTA_SAIDA = :NUMERO
   AND NVL(UPPER(TRIM(S.ESPECIE)), ' ') = NVL(UPPER(:ESPECIE), ' ') AND NVL(TRIM(S.SERIE), ' ') = NVL(:SERIE, ' ')
   AND S.SEQUENCIAL_NOTA_SAIDA <> NVL(:SAIDA, -1)
UNION ALL
SELECT 1 FROM TARVO_MAT.NOTA_ENTRADA E
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA AND E.NOTA_ENTRADA = :NUMERO AND E.ORIGEM IN ('D', 'F')
   AND NVL(UPPER(TRIM(E.ESPECIE)), ' ') = NVL(UPPER(:ESPECIE), ' ') AND NVL(TRIM(E.SERIE), ' ') = NVL(:SERIE, ' ')
   AND E.SEQUENCIAL_NOTA_ENTRADA <> NVL(:ENTRADA, -1))"),
                           {{QStringLiteral("CODIGO_EMPRESA"), empresa},
                            {QStringLiteral("NUMERO"), numero},
                            {QStringLiteral("ESPECIE"), TextoOuNulo(especie)},
                            {QStringLiteral("SERIE"), TextoOuNulo(serie)},
                            {QStringLiteral("SAIDA"), propria.saida},
                            {QStringLiteral("ENTRADA"), propria.entrada}})
                ->IsEmpty();
}

// A number of zero or less is returned unchecked. If 57 is taken and the highest number is 90, the
// result is 91: gaps are not filled. The maximum uses the same species, series and origin
// conditions as NumeroFiscalEmUso, so one above it is held by no note. The note being saved is not
// left out of the maximum, which can only raise the result.
double NumeroFiscalLivre(const QVariant& empresa, const QVariant& especie, const QVariant& serie, double numero,
                         const NotaPropria& propria)
{
    if (numero <= 0 || !NumeroFiscalEmUso(empresa, especie, serie, numero, propria))
        return numero;
    auto proximo = ConsultaAberta(QStringLiteral(R"(SELECT NVL(MAX(NUMERO), 0) + 1 NUMERO_NOTA
  FROM (SELECT MAX(S.NOTA_SAIDA) NUMERO
          FROM TARVO_MAT.NOTA_SAIDA S
         WHERE S.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND NVL(UPPER(TRIM(S.ESPECIE)), ' ') = NVL(UPPER(:ESPECIE), ' ') AND NVL(TRIM(S.SERIE), ' ') = NVL(:SERIE, ' ')
        UNION ALL
        SELECT MAX(E.NOTA_ENTRADA) NUMERO
          FROM TARVO_MAT.NOTA_ENTRADA E
         WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA AND E.ORIGEM IN ('D', 'F')
           AND NVL(UPPER(TRIM(E.ESPECIE)), ' ') = NVL(UPPER(:ESPECIE), ' ') AND NVL(TRIM(E.SERIE), ' ') = NVL(:SERIE, ' ')))"),
                                  {{QStringLiteral("CODIGO_EMPRESA"), empresa},
                                   {QStringLiteral("ESPECIE"), TextoOuNulo(especie)},
                                   {QStringLiteral("SERIE"), TextoOuNulo(serie)}});
    return AjustaNumeroNota(proximo->Fields(0)->AsFloat());
}

// Call this inside the transaction of the save and before NumeroFiscalLivre, because the locks
// last until that transaction ends. Error 54 is Oracle's "resource busy", raised when a lock is
// not obtained in time; any other database error passes on unchanged.
void TravaNumeracaoNotas(const QString& sql)
{
    try {
        ExecutaComando(sql);
    } catch (const platform::DatabaseError& erro) {
        // Another workstation holds the note tables: nothing is stored and the user may simply
        // save again.
        if (erro.code() != 54)
            throw;
        throw platform::Exception(QStringLiteral("Outra estação está gravando uma nota fiscal neste momento. "
                                                 "Nada foi gravado: aguarde alguns instantes e grave novamente."));
    }
}

QString AvisoNumeroAlterado(double proposto, double gravado)
{
    return QStringLiteral("O número %1 proposto para a nota já foi usado por outra nota gravada nesse meio tempo.\r"
                          "A nota foi gravada com o número %2.")
        .arg(db::NumberText(proposto), db::NumberText(gravado));
}

// The three texts are passed in one arg call, so a "%" sequence inside a species or series is not
// taken for a placeholder.
QString MensagemNumeroRepetido(const QVariant& numero, const QVariant& especie, const QVariant& serie)
{
    return QStringLiteral("O número %1 da espécie %2, série %3 já pertence a outra nota da empresa. A nota não foi "
                          "gravada.")
        .arg(numero.toString(), especie.toString(), serie.toString());
}

// Works on the last six characters of the number's text. For 1000000 they are "000000", so the
// result is 1000001; for 2500000 they are "500000" and the number stays. If they do not read as a
// number, it also stays as it is.
double AjustaNumeroNota(double numero)
{
    const QString texto = db::NumberText(numero);
    if (texto.size() > 6) {
        bool ok = false;
        const double fim = texto.right(6).toDouble(&ok);
        if (ok && fim == 0)
            return numero + 1;
    }
    return numero;
}
