/*
 * Finds the number for a new note with a single query over two tables. Each side yields its
 * highest number, and the larger of the two goes up by one before it passes through
 * AjustaNumeroNota.
 */
#include "outgoing_invoices/manual_notes/NumeracaoNotaAvulsa.h"

#include "entry_invoices/NumeracaoNotaEntrada.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

// An empty text filters nothing, as a null does.
QVariant Filtro(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : QVariant(v.toString().trimmed());
}

} // namespace

double ProximoNumeroNotaAvulsa(const QVariant& empresa, const FiltroNumeracao& filtro)
{
    const QVariant especie = Filtro(filtro.especieSaida);
    const QVariant serie = Filtro(filtro.serieSaida);
    // If the outgoing side gives 120 and the entry side 135, the result is 136; with both sides
    // empty, NVL makes it 1. FILTRA_ENTRADA at 0 leaves the entry side limited only by company and
    // origin, and CAIXA at 1 adds an upper-case comparison of the species to the exact one.
    auto numero = ConsultaComParametros(QStringLiteral(R"(SELECT NVL(MAX(NUMERO), 0) + 1 NUMERO_NOTA
  FROM (SELECT /*PRG #4486*/ MAX(S.NOTA_SAIDA) NUMERO
          FROM TARVO_MAT.NOTA_SAIDA S
         WHERE S.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND (:ESPECIE IS NULL OR S.ESPECIE = :ESPECIE OR (:CAIXA = 1 AND UPPER(S.ESPECIE) = UPPER(:ESPECIE)))
           AND (:SERIE IS NULL OR S.SERIE = :SERIE)
        UNION ALL
        SELECT /*PRG# 4488*/ MAX(E.NOTA_ENTRADA) NUMERO
          FROM TARVO_MAT.NOTA_ENTRADA E
         WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND E.ORIGEM IN ('D', 'F')
           AND (:FILTRA_ENTRADA = 0
                OR ((:ESPECIE IS NULL OR E.ESPECIE = :ESPECIE OR (:CAIXA = 1 AND UPPER(E.ESPECIE) = UPPER(:ESPECIE)))
                    AND (:SERIE IS NULL OR E.SERIE = :SERIE)))))"),
                                        {{QStringLiteral("CODIGO_EMPRESA"), empresa},
                                         {QStringLiteral("ESPECIE"), especie},
                                         {QStringLiteral("SERIE"), serie},
                                         {QStringLiteral("CAIXA"), filtro.ignoraCaixa ? 1 : 0},
                                         {QStringLiteral("FILTRA_ENTRADA"), filtro.entradaFiltrada ? 1 : 0}});
    return AjustaNumeroNota(numero->Fields(0)->AsFloat);
}
