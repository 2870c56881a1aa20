#pragma once
// The receivable title record as every receivable and slip window reads it: its origin letters,
// in the order the detail window offers them, the approval situations and the write-off type
// letters of the receipts. The values and the write-off upkeep belong to the database
// (TARVO_FIN.PKG_TITULO_RECEBER and the hooks of TARVO_FIN.TITULO_RECEBER).
#include <QChar>
#include <QString>
#include <QVector>

namespace receivables {

struct OrigemTitulo
{
    QChar letra;
    QString rotulo;
};

// "Diversos", "Previsões", "Faturamento", "Contrato", "Adiantamento", "Mensalidades" (only in
// installations with utiliza_academico = 1) and "Conversão".
QVector<OrigemTitulo> OrigensTitulo(bool utilizaAcademico);
// The label of an origin letter; empty for a letter that is none.
QString RotuloOrigem(const QString& letra);

// The select-list columns VALOR_ATUALIZADO and VALOR_ABERTO (in reais) and VALOR_ATUALIZADO_DOLAR
// and VALOR_ABERTO_DOLAR (in the title's currency) of the title T at :HOJE. Each value is read once
// in the title's currency and converted once, at the day's rate: a title in a currency other than
// the configured ones counts its value less what it received, the others the package's values.
// The configuration's currencies come from the join of SqlMoedasConfiguracao as CFG.
QString SqlValoresTitulo();
// "JOIN (...) CFG ON 1 = 1": MOEDA_NACIONAL (1 when unset) and MOEDA_ESTRANGEIRA1/2 (-1 when unset).
QString SqlMoedasConfiguracao();

// The approval situation as the windows show it: "Pendente" (P), "Aguardando Aprovação" (N),
// "Reprovado" (R) and "Aprovado" for A, an empty situation and anything else.
QString DescricaoSituacaoAprovacao(const QString& situacao);

// Write-off types of receipts: their letter (TIPO of TARVO_FIN.TIPO_BAIXA), the name the receipt
// window shows and whether one write-off takes several titles.
struct LetraTipoBaixa
{
    QChar letra;
    QString nome;
    bool variosTitulos;
};

const QVector<LetraTipoBaixa>& LetrasTipoBaixa();
// The write-off letter's entry; nullptr for a letter the receipts do not take.
const LetraTipoBaixa* TipoBaixaDaLetra(const QString& letra);

} // namespace receivables
