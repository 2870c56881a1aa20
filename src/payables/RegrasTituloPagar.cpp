#include "payables/RegrasTituloPagar.h"

#include <QLocale>

QStringList SecoesTituloPagar()
{
    QStringList secoes;
    for (const char* s : {"A", "B", "C", "D", "F", "U", "U2", "E", "R"})
        secoes << QStringLiteral("CRITERIO-") + QLatin1String(s);
    for (int campo = 0; campo <= 13; ++campo)
        secoes << SecaoPesquisaTituloPagar(campo);
    return secoes;
}

QString SecaoPesquisaTituloPagar(int campo)
{
    return QStringLiteral("CRITERIO-%1").arg(campo, 2, 10, QLatin1Char('0'));
}

QStringList SecoesEstadoTituloPagar(bool abertos, bool liquidados, bool vencidos)
{
    QStringList letras;
    if (abertos && !liquidados && !vencidos)
        letras = {QStringLiteral("A"), QStringLiteral("B")}; // open, not yet due
    else if (abertos && liquidados && !vencidos)
        letras = {QStringLiteral("F")}; // not yet due, or settled
    else if (abertos && !liquidados && vencidos)
        letras = {QStringLiteral("A")}; // all open
    else if (!abertos && liquidados && !vencidos)
        letras = {QStringLiteral("D")}; // settled
    else if (!abertos && liquidados && vencidos)
        letras = {QStringLiteral("C")}; // due before today, open or settled
    else if (!abertos && !liquidados && vencidos)
        letras = {QStringLiteral("A"), QStringLiteral("C")}; // open and overdue
    QStringList secoes;
    for (const QString& l : letras)
        secoes << QStringLiteral("CRITERIO-") + l;
    return secoes;
}

JanelaEmissao JanelaEmissaoTitulo(const QDate& hoje, int dias)
{
    return {hoje.addDays(-dias), hoje};
}

std::optional<double> NumeroComplemento(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The plant types numbers the Brazilian way; a plain decimal point is taken too.
    double valor = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok)
        valor = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(valor) : std::nullopt;
}

QString MensagemTituloBaixado(const QString& numero, qint64 chave, const QDate& baixa)
{
    return QStringLiteral("Atenção! O título %1 (chave %2) foi baixado em %3 e não pode ser excluído.")
        .arg(numero)
        .arg(chave)
        .arg(baixa.toString(QStringLiteral("dd/MM/yyyy")));
}
