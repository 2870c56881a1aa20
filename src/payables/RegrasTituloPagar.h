#pragma once
// Rules of a payable title that need no window: the criteria sections of the title list, the
// issue-date window of hand-made titles, the numbers typed as occurrence complements and the
// refusal of a written-off title's deletion.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// Every criteria section of the list query ("CRITERIO-A" ... "CRITERIO-13").
QStringList SecoesTituloPagar();
// The sections that select titles by the "Abertos", "Liquidados" and "Vencidos" choices.
QStringList SecoesEstadoTituloPagar(bool abertos, bool liquidados, bool vencidos);
// The word-search section of field number campo (0 to 13).
QString SecaoPesquisaTituloPagar(int campo);

// The issue dates a new hand-made title may take: `dias` back from today, up to today.
struct JanelaEmissao
{
    QDate inicio;
    QDate fim;
    bool Permite(const QDate& emissao) const { return emissao >= inicio && emissao <= fim; }
};
JanelaEmissao JanelaEmissaoTitulo(const QDate& hoje, int dias);

// A complement typed as a number ("1.234,56", "150,5", "80.25"); nothing for other texts.
std::optional<double> NumeroComplemento(const QString& texto);

// The refusal to delete a title that has a write-off.
QString MensagemTituloBaixado(const QString& numero, qint64 chave, const QDate& baixa);
