/*
 * Supplies fixed letter tables and SQL fragments for receivable titles. The letter lookups scan
 * the same tables that the lists are built from, so a letter added to a table is found by its
 * lookup too. SqlValoresTitulo yields only select-list text: the query that uses it must name the
 * title T, include the SqlMoedasConfiguracao join and bind :HOJE.
 */
#include "receivables/TituloReceber.h"

namespace receivables {

QVector<OrigemTitulo> OrigensTitulo(bool utilizaAcademico)
{
    QVector<OrigemTitulo> origens{
        {QLatin1Char('D'), QStringLiteral("Diversos")},     {QLatin1Char('P'), QStringLiteral("Previsões")},
        {QLatin1Char('F'), QStringLiteral("Faturamento")},  {QLatin1Char('T'), QStringLiteral("Contrato")},
        {QLatin1Char('A'), QStringLiteral("Adiantamento")},
    };
    // Inserted here so that "Conversão" stays last with or without it.
    if (utilizaAcademico)
        origens.push_back({QLatin1Char('M'), QStringLiteral("Mensalidades")});
    origens.push_back({QLatin1Char('O'), QStringLiteral("Conversão")});
    return origens;
}

QString RotuloOrigem(const QString& letra)
{
    // Asks for the full list, so 'M' gets its label even where the windows do not offer it. The
    // size test comes first because at(0) needs a non-empty string.
    for (const OrigemTitulo& o : OrigensTitulo(true))
        if (letra.size() == 1 && o.letra == letra.at(0))
            return o.rotulo;
    return QString();
}

QString SqlValoresTitulo()
{
    // NOT IN is never true once its list holds a NULL, so this test relies on the NVL defaults of
    // SqlMoedasConfiguracao.
    const QString configurada =
        QStringLiteral("T.CODIGO_INDICE NOT IN (CFG.MOEDA_NACIONAL, CFG.MOEDA_ESTRANGEIRA1, CFG.MOEDA_ESTRANGEIRA2)");
    // Both values share the THEN branch, so a title in a currency outside the configuration shows
    // the same figure as updated and as open value.
    const auto naMoeda = [&configurada](const char* funcao) {
        return QStringLiteral(R"(CASE WHEN %1
            THEN T.VALOR - ROUND(TARVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE, T.CODIGO_INDICE), 2)
            ELSE TARVO_FIN.PKG_TITULO_RECEBER.%2(T.SEQUENCIAL_TITULO_RECEBER) END)")
            .arg(configurada, QLatin1String(funcao));
    };
    const QString cotacao = QStringLiteral(
        "CASE WHEN T.CODIGO_INDICE <> CFG.MOEDA_NACIONAL THEN TARVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) ELSE 1 END");
    const QString atualizado = naMoeda("VALOR_ATUALIZADO");
    const QString aberto = naMoeda("VALOR_ABERTO");
    // A title open at 100 with a day's rate of 5 gives VALOR_ABERTO 500 and VALOR_ABERTO_DOLAR
    // 100; in the national currency the factor is 1 and both give 100.
    return QStringLiteral("%1\n       * %2 VALOR_ATUALIZADO,\n       %1 VALOR_ATUALIZADO_DOLAR,\n"
                          "       %3\n       * %2 VALOR_ABERTO,\n       %3 VALOR_ABERTO_DOLAR")
        .arg(atualizado, cotacao, aberto);
}

QString SqlMoedasConfiguracao()
{
    // MAX without GROUP BY returns one row even from an empty table, so the join neither drops nor
    // repeats titles.
    return QStringLiteral(
        R"(JOIN (SELECT NVL(MAX(CT.MOEDA_NACIONAL), 1) MOEDA_NACIONAL, NVL(MAX(CT.MOEDA_ESTRANGEIRA1), -1) MOEDA_ESTRANGEIRA1,
               NVL(MAX(CT.MOEDA_ESTRANGEIRA2), -1) MOEDA_ESTRANGEIRA2
          FROM TARVO.CONFIG_TARVO CT) CFG ON 1 = 1)");
}

QString DescricaoSituacaoAprovacao(const QString& situacao)
{
    if (situacao == QLatin1String("P"))
        return QStringLiteral("Pendente");
    if (situacao == QLatin1String("N"))
        return QStringLiteral("Aguardando Aprovação");
    if (situacao == QLatin1String("R"))
        return QStringLiteral("Reprovado");
    return QStringLiteral("Aprovado");
}

const QVector<LetraTipoBaixa>& LetrasTipoBaixa()
{
    static const QVector<LetraTipoBaixa> letras{
        {QLatin1Char('B'), QStringLiteral("Banco"), true},
        {QLatin1Char('C'), QStringLiteral("Cheque Pré-Datado"), true},
        {QLatin1Char('V'), QStringLiteral("Conversão"), true},
        {QLatin1Char('D'), QStringLiteral("A Vista"), false},
        {QLatin1Char('F'), QStringLiteral("Desconto Folha"), false},
        {QLatin1Char('N'), QStringLiteral("Cancelamento"), false},
    };
    return letras;
}

const LetraTipoBaixa* TipoBaixaDaLetra(const QString& letra)
{
    // Iterates by reference over the static table, so the returned pointer stays valid after the
    // call and must not be deleted.
    for (const LetraTipoBaixa& l : LetrasTipoBaixa())
        if (letra.size() == 1 && l.letra == letra.at(0))
            return &l;
    return nullptr;
}

} // namespace receivables
