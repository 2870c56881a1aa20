#pragma once
// "Romaneio de Abate" in its designed layout M: the lot's carcasses by species with their sides in
// kilograms and arrobas (kg / 15 cut to 4 decimals, then rounded to 3), the species totals, and the
// summaries: per species the price classes, typifications and qualities, the lot's priced total,
// the value per species, the condemned carcasses and the lot's totals.
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"

#include <QHash>
#include <QString>

namespace db {
class Query;
}

// The statements of the layout's data sets (each tagged for the program).
namespace romaneio_layout_m {
const QString& SqlLayoutM();          // :ID_LOTE_ABATE, one row per carcass
const QString& SqlTotalGeral();       // :LOTE_ABATE, :PRIMEIRA_CABECA, :ULTIMA_CABECA, per species
const QString& SqlClassificacao();    // :ID_LOTE_ABATE, :ID_ESPECIE_GADO
const QString& SqlTipificacao();      // :ID_LOTE_ABATE, :ID_ESPECIE_GADO, :PRIMEIRA_CABECA, :ULTIMA_CABECA
const QString& SqlQualidade();        // the same
const QString& SqlTotalGeralClassi(); // :ID_LOTE_ABATE
const QString& SqlAnimaisDetalhe();   // :ID_LOTE_ABATE
const QString& SqlCondenados();       // :ID_LOTE_ABATE
} // namespace romaneio_layout_m

// The data sets the report walks; the summaries per species are reopened as each species prints.
struct TConsultasLayoutM
{
    db::Query* Q_LayoutM = nullptr;
    db::Query* Q_TotalGeral = nullptr;
    db::Query* Q_Classificacao = nullptr;
    db::Query* Q_Tipificacao = nullptr;
    db::Query* Q_Qualidade = nullptr;
    db::Query* Q_TotalGeral_Classi = nullptr;
    db::Query* Q_Animais_Detalhe = nullptr;
    db::Query* Q_Condenados = nullptr;
};

class TRomaneioLayoutM
{
public:
    explicit TRomaneioLayoutM(const TConsultasLayoutM& consultas);
    TRomaneioLayoutM(const TRomaneioLayoutM&) = delete;
    TRomaneioLayoutM& operator=(const TRomaneioLayoutM&) = delete;

    print::Report Report;
    // The logo is read the first time the report prints (the picture's tag); a logo that cannot be
    // read leaves the picture empty.
    bool LogoCarregado = false;

private:
    void MontaCabecalho();
    void MontaCarcacas();
    void MontaResumoEspecie();
    void MontaTotais();
    void MontaCondenados();
    void MontaFechamento();
    void AntesDeImprimir();
    void AbreResumosDaEspecie();

    TConsultasLayoutM m_consultas;
    print::QueryData m_dados;
    print::QueryData m_dadosTotalGeral;
    print::QueryData m_dadosClassificacao;
    print::QueryData m_dadosTipificacao;
    print::QueryData m_dadosQualidade;
    print::QueryData m_dadosTotalClassi;
    print::QueryData m_dadosAnimais;
    print::QueryData m_dadosCondenados;
    print::Report m_totalGeral;
    print::Report m_classificacao;
    print::Report m_tipificacao;
    print::Report m_qualidade;
    print::Report m_totalClassi;
    print::Report m_animais;
    print::Report m_condenados;
    print::Report m_fechamento;
    QHash<QString, QString> m_totaisLote;
};
