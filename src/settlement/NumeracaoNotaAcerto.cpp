/*
 * Chooses the number, series and species of the entry invoice a settlement generates.
 * LeConfigNumeracaoNota gathers the settings, and EscolheNumeroNotaAcerto decides from them
 * between the invoice's own key and the next number, which it gets from ProximoNumeroNFAcerto.
 * Those two test the settings separately, and their conditions must stay in step so that a number
 * belongs to the series stored with it.
 */
#include "settlement/NumeracaoNotaAcerto.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"

#include <memory>

using ordem_compra_detalhe::abre;
using ordem_compra_detalhe::primeiroValor;

namespace {

bool nfeProducao(const ConfigNumeracaoNota& c) { return c.utilizaNfe == 1 && c.tipoAmbiente == 1; }
bool nfeHomologacaoOuSem(const ConfigNumeracaoNota& c)
{
    return c.utilizaNfe == 0 || (c.utilizaNfe == 1 && c.tipoAmbiente == 2);
}

} // namespace

ConfigNumeracaoNota LeConfigNumeracaoNota(double empresa, int utilizaNfe, int tipoAmbiente, double categoria)
{
    ConfigNumeracaoNota c;
    c.empresa = empresa;
    c.utilizaNfe = utilizaNfe;
    c.tipoAmbiente = tipoAmbiente;
    c.calculoFaturamento = BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString().trimmed();
    auto venda = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(CONTROLA_NUMERACAO_NOTA, 0) AS CONTROLA,
       SERIE_MATERIA_PRIMA, ESPECIE_MATERIA_PRIMA
  FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
                      {{QStringLiteral("E"), empresa}});
    // Without a sales parameter row the numbering control stays 0 and the raw-material series and
    // species stay null.
    if (!venda->IsEmpty()) {
        c.controlaNumeracao = venda->FieldByName(QStringLiteral("CONTROLA"))->AsFloat();
        c.serieMateriaPrima = venda->FieldByName(QStringLiteral("SERIE_MATERIA_PRIMA"))->Value();
        c.especieMateriaPrima = venda->FieldByName(QStringLiteral("ESPECIE_MATERIA_PRIMA"))->Value();
    }
    c.serieGado = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3321*/ SERIE FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
        {{QStringLiteral("E"), empresa}});
    c.categoriaContabiliza = CategoriaEntradaContabiliza(categoria);
    return c;
}

// If the outgoing notes reach 120 and the entry notes 134, the result is 135; with no notes at all
// it is 1. A null series or species matches nothing in SQL and so also gives 1.
double ProximoNumeroEspecieSerie(double empresa, const QVariant& especie, const QVariant& serie)
{
    return primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(MAX(NUMERO), 0) + 1
  FROM (SELECT MAX(S.NOTA_SAIDA) AS NUMERO
          FROM TARVO_MAT.NOTA_SAIDA S
         WHERE S.CODIGO_EMPRESA = :E AND UPPER(S.ESPECIE) = UPPER(:ESPECIE) AND S.SERIE = :SERIE
        UNION ALL
        SELECT MAX(N.NOTA_ENTRADA) AS NUMERO
          FROM TARVO_MAT.NOTA_ENTRADA N
         WHERE N.CODIGO_EMPRESA = :E AND UPPER(N.ESPECIE) = UPPER(:ESPECIE) AND N.SERIE = :SERIE
           AND N.ORIGEM IN ('F', 'D')))"),
                         {{QStringLiteral("E"), empresa}, {QStringLiteral("ESPECIE"), especie}, {QStringLiteral("SERIE"), serie}})
        .toDouble();
}

double ProximoNumeroNFAcerto(const ConfigNumeracaoNota& c)
{
    // For example, homologation NF-e with controlaNumeracao 0 is not continued and falls to the
    // livestock series below.
    const bool continuada =
        (c.calculoFaturamento != QLatin1String("METODO_C") && c.controlaNumeracao != 0) ||
        (c.utilizaNfe != 0 && !(c.utilizaNfe == 1 && c.tipoAmbiente == 2));
    if (continuada) {
        // Outgoing and entry invoices of the raw-material series share one numbering.
        double numero = ProximoNumeroEspecieSerie(c.empresa, c.especieMateriaPrima, c.serieMateriaPrima);
        // In production the database generator's number replaces the one just computed.
        if (nfeProducao(c))
            numero = primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ TARVO_MAT.GERAR_NUMERO_NFE(:E, 'NE') FROM DUAL"),
                                   {{QStringLiteral("E"), c.empresa}})
                         .toDouble();
        return numero;
    }
    return primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(MAX(N.NOTA_ENTRADA), 0) + 1
  FROM TARVO_MAT.NOTA_ENTRADA N
 WHERE N.CODIGO_EMPRESA = :E AND N.SERIE = :SERIE AND N.ORIGEM IN ('F', 'D'))"),
                         {{QStringLiteral("E"), c.empresa}, {QStringLiteral("SERIE"), c.serieGado}})
        .toDouble();
}

NumeroNotaAcerto EscolheNumeroNotaAcerto(const ConfigNumeracaoNota& c, double chave)
{
    NumeroNotaAcerto r;
    r.serie = c.serieGado;
    r.especie = QStringLiteral("NF");
    // Under these conditions ProximoNumeroNFAcerto takes its livestock branch, so the number fits
    // the serieGado set above.
    if (c.calculoFaturamento == QLatin1String("METODO_C") && nfeHomologacaoOuSem(c)) {
        r.numero = c.serieGado.toString() == QLatin1String("3") ? TextoNumeroNota(chave)
                                                                : TextoNumeroNota(ProximoNumeroNFAcerto(c));
        return r;
    }
    // Cases that get here and pass this test are continued ones in ProximoNumeroNFAcerto, so the
    // number and the raw-material series agree.
    if ((c.controlaNumeracao == 1 || nfeProducao(c)) && c.categoriaContabiliza == 1) {
        r.numero = TextoNumeroNota(ProximoNumeroNFAcerto(c));
        r.serie = c.serieMateriaPrima;
        r.especie = c.especieMateriaPrima;
        return r;
    }
    r.numero = TextoNumeroNota(chave);
    return r;
}

QString TextoNumeroNota(double numero)
{
    // 1250 gives "1250" and 12.5 gives "12.500000"; the 'f' format keeps large keys out of
    // exponent notation.
    return QString::number(numero, 'f', numero == static_cast<double>(static_cast<long long>(numero)) ? 0 : 6);
}
