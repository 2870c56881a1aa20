#pragma once
// The promissory note of a receivable title: one note per title under key 0 of TARVO.CLAUSULA_IN,
// with the due date and the amount written out in words over two lines each, and under it the
// titles whose receipts it pays.
#include "framework/TF_Relatorio_Default.h"

#include <QDate>
#include <QFont>
#include <QString>
#include <memory>
#include <utility>

namespace db {
class Query;
}
namespace print {
class QueryData;
}

namespace receivables {

// "trinta e um dia(s) do mês de Março do ano de dois mil e vinte e cinco"
QString VencimentoPorExtenso(int dia, const QString& mes, int ano);
// The two lines a text in words prints in: the text with a run of " *" after it wrapped at the
// first line's font and width, each wrapped line followed by more " *" and cut at its label.
std::pair<QString, QString> LinhasPorExtenso(const QString& texto, const QFont& fonte1, double largura1,
                                             const QFont& fonte2, double largura2);

} // namespace receivables

class TF_RRelatorioNotaPromissoria : public TF_Relatorio_Default
{
public:
    TF_RRelatorioNotaPromissoria();
    ~TF_RRelatorioNotaPromissoria() override;

    std::unique_ptr<db::Query> Q_Relatorio;
    std::unique_ptr<db::Query> Q_Titulos;

private:
    void DetailBandBeforePrint(print::ReportBand& banda);

    print::Report m_titulos; // the sub-detail
    std::unique_ptr<print::QueryData> m_dadosRelatorio;
    std::unique_ptr<print::QueryData> m_dadosTitulos;
    bool m_legenda = false;
};

extern std::unique_ptr<TF_RRelatorioNotaPromissoria> F_RRelatorioNotaPromissoria;

// The notes of the titles under key 0 of TARVO.CLAUSULA_IN in the preview window.
void VisualizaNotasPromissorias();
