#pragma once
// "Gera Pesagem das Carcaças": fills a slaughter lot with generated carcass weighings (two
// sides per head drawn around a typed average, classed by weight, the lightest share of the run's
// rows marked with other qualities), replaces the lot's weighings, or takes back the newest
// generated ones nobody changed or registered since. Each run writes in one unit of work.
#include "framework/TF_Single_Form5.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <QVariant>
#include <functional>

namespace ui {
class Label;
class MaskEdit;
class NumericEdit;
class SpeedButton;
} // namespace ui

// The lot in hand, as the order detail window's lot list holds it.
struct TLotePesagem
{
    QVariant idLoteAbate;
    double quantidadePrevista = 0;
    QVariant dataInicio;
    QVariant numeroOrdem;
    QVariant dataAbate;
};

// Rounds a side weight up to the next half kilogram (250.3 -> 250.5, 250.7 -> 251).
double ArredondaMeioQuilo(double peso);

class TF_GeraPesagemCarcaca : public TF_Single_Form5
{
    Q_OBJECT
public:
    TF_GeraPesagemCarcaca(QWidget* owner, const TLotePesagem& lote);

    ui::SpeedButton* SpeedButton2; // undo
    ui::SpeedButton* SpeedButton1; // close
    ui::Label* LabelOrdem;
    ui::Label* LabelDataAbate;
    ui::Label* LabelLote;
    ui::NumericEdit* NumEdit1; // heads
    ui::NumericEdit* NumEdit3; // species
    ui::SpeedButton* SpeedButton12;
    ui::Label* Label9;
    ui::NumericEdit* NumEdit2; // average weight
    ui::MaskEdit* DezoveDateTimeEdit1;

    // A whole number from 0 to n - 1 (0 for n <= 0); seeded from the clock when shown.
    std::function<int(int)> Random;

    void FormShow() override;
    void B_SairClick() override; // "&Executa"
    void SpeedButton2Click();
    void SpeedButton1Click();
    void SpeedButton12Click();
    void NumEdit1Exit();
    void NumEdit3Exit();

private:
    void GeraPesagens();
    void SobrepoeCarcacas(const QList<QVariant>& chaves);
    void UpdateCarcacas();
    // The two side weights of one head, drawn around the average.
    std::pair<double, double> PesosLados();
    void GravaLinha(const QVariant& chave, bool insere, double peso1, double peso2);
    bool ExcedeLote(double cabecas);
    void DefineDataInicio();
    int PesagensReais(); // rows of the lot a replace may not overwrite

    TLotePesagem m_lote;
    QRandomGenerator m_gerador;
    double peso_minimo = 0;
    double peso_maximo = 0;
    double ValorPercentual = 0;
    double ValorRandomico = 0;
    double ValorCalculado = 0;
    int quantidade_cabecas = 0;
    int numero_carcaca = 0;
    double m_media = 0;
    double m_especie = 0;
    // Keys this run inserted or overwrote: the only rows its quality marking may touch.
    QSet<qint64> m_gravadas;
};
