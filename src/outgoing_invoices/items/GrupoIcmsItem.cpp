/*
 * Turns the columns of an ICMS group row, read one at a time through the Coluna callback, into the
 * values an outgoing item takes over. Nothing is kept between calls and the row is never written,
 * so each result depends on the arguments alone. Null rates and reductions become 0 through
 * OuZero, while the CST and the deferral stay QVariant so that a null can still be told from a
 * value.
 */
#include "outgoing_invoices/items/GrupoIcmsItem.h"

namespace grupo_icms {

namespace {

double OuZero(const QVariant& v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// The first of the columns that is not null; null when all are.
QVariant Primeiro(const Coluna& grupo, std::initializer_list<const char*> colunas)
{
    // An empty string is passed over like a null, but 0 counts as filled:
    // ALIQUOTA_CONSUMIDOR_FINAL 0 with ALIQUOTA 18 gives 0.
    for (const char* c : colunas)
        if (QVariant v = grupo(c); !v.isNull() && !v.toString().isEmpty())
            return v;
    return {};
}

} // namespace

Variante EscolheVariante(const Coluna& grupo, int simplesNacional, int consumidorFinal)
{
    Variante v;
    // A Simples customer without the group's exception is taken as any other customer.
    if (simplesNacional == 1 && grupo("POSSUI_EXCEC_SIMPLES_NACIONAL").toInt() == 1) {
        // These columns have no fallback to the general ones: an empty Simples rate reads as 0.
        v.cst = grupo("CST_SIMPLES_NACIONAL");
        v.aliquota = OuZero(grupo("ALIQUOTA_SIMPLES_NACIONAL"));
        v.reducao = OuZero(grupo("REDUCAO_SIMPLES_NACIONAL"));
        v.diferido = grupo("ICMS_DIFERIDO_SIMPLES_NACIONAL");
    } else if (consumidorFinal == 1) {
        // Each value falls back by itself, so a group with only a final-consumer rate pairs it
        // with the general CST, reduction and deferral.
        v.cst = Primeiro(grupo, {"CST_CONSUMIDOR_FINAL", "CODIGO_SITUACAO_TRIBUTARIA"});
        v.aliquota = OuZero(Primeiro(grupo, {"ALIQUOTA_CONSUMIDOR_FINAL", "ALIQUOTA"}));
        v.reducao = OuZero(Primeiro(grupo, {"REDUCAO_CONSUMIDOR_FINAL", "REDUCAO"}));
        v.diferido = Primeiro(grupo, {"ICMS_DIFERIDO_CONSUMIDOR_FINAL", "ICMS_DIFERIDO"});
    } else {
        v.cst = grupo("CODIGO_SITUACAO_TRIBUTARIA");
        v.aliquota = OuZero(grupo("ALIQUOTA"));
        v.reducao = OuZero(grupo("REDUCAO"));
        v.diferido = grupo("ICMS_DIFERIDO");
    }
    return v;
}

QVariant PercentualFundoPobreza(const Coluna& grupo, const QVariant& percentualEstado)
{
    // A null rate under type "G" is returned as null; the state's rate does not step in.
    if (grupo("TIPO_FUNDO_POBREZA_DIFAL").toString() == QLatin1String("G"))
        return grupo("ALIQUOTA_FUNDO_POBREZA_DIFAL");
    return percentualEstado;
}

QString FaltaNoCreditoPresumido(const QString& uf, const QString& codigoAjuste, const QString& codigoAjusteApuracao,
                                const QString& idHistorico, const QString& observacao)
{
    // Text made only of spaces counts as missing, since each value is trimmed before the test.
    const char* falta = nullptr;
    if (codigoAjuste.trimmed().isEmpty())
        falta = ", porém não foi informado o Código Ajuste Doc. Fiscal da Apuração e EFD";
    else if (codigoAjusteApuracao.trimmed().isEmpty())
        falta = ", porém não foi informado o Código Ajuste Apuração ICMS da Apuração e EFD ";
    else if (idHistorico.trimmed().isEmpty())
        falta = ", porém não foi informado o Histórico da Apuração e EFD";
    else if (observacao.trimmed().isEmpty())
        falta = ", porém não foi informado a Observação da Apuração e EFD";
    if (!falta)
        return {};
    return QStringLiteral("ATENÇÃO: Grupo de ICMS possui alíquota de Crédito Presumido informada para o estado de ") +
           uf + QString::fromUtf8(falta) + QStringLiteral("Por favor, corrija a parametrização ou contacte o Suporte!");
}

Monofasico PadraoMonofasico(const QString& cst, const Coluna& grupo)
{
    Monofasico m;
    // Any other CST returns both optionals empty, which differs from the explicit 0 that "061"
    // gets.
    if (cst != QLatin1String("002") && cst != QLatin1String("015") && cst != QLatin1String("053") &&
        cst != QLatin1String("061"))
        return m;
    const double a = OuZero(grupo("ALIQUOTA"));
    m.icms = a;
    if (cst == QLatin1String("015")) {
        // With ALIQUOTA 20 and ADREMICMSRETEN 25, icms is 20 - 25 / 100 * 20 = 15, while
        // adRemReten takes the full 20.
        m.icms = a - OuZero(grupo("ADREMICMSRETEN")) / 100 * a;
        m.adRemReten = a;
        m.copiaCombustivel = true;
    } else if (cst == QLatin1String("061")) {
        m.icms = 0;
    }
    return m;
}

} // namespace grupo_icms
