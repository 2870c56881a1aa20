#include "receivables/TituloReceber.h"

namespace receivables {

QVector<OrigemTitulo> OrigensTitulo(bool utilizaAcademico)
{
    QVector<OrigemTitulo> origens{
        {QLatin1Char('D'), QStringLiteral("Diversos")},     {QLatin1Char('P'), QStringLiteral("Previsões")},
        {QLatin1Char('F'), QStringLiteral("Faturamento")},  {QLatin1Char('T'), QStringLiteral("Contrato")},
        {QLatin1Char('A'), QStringLiteral("Adiantamento")},
    };
    if (utilizaAcademico)
        origens.push_back({QLatin1Char('M'), QStringLiteral("Mensalidades")});
    origens.push_back({QLatin1Char('O'), QStringLiteral("Conversão")});
    return origens;
}

QString RotuloOrigem(const QString& letra)
{
    for (const OrigemTitulo& o : OrigensTitulo(true))
        if (letra.size() == 1 && o.letra == letra.at(0))
            return o.rotulo;
    return QString();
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
    for (const LetraTipoBaixa& l : LetrasTipoBaixa())
        if (letra.size() == 1 && l.letra == letra.at(0))
            return &l;
    return nullptr;
}

} // namespace receivables
