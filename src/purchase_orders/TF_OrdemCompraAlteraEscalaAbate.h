#pragma once
// "Altera Escala de Abate": the lots of one slaughter day and production line in slaughter
// sequence, moved earlier or later, a first lot added for the order, a lot without pens
// deleted. A day already exported to the outside scale system is read-only.
#include "framework/TF_EntryGrid5.h"

#include <QDate>
#include <QVariant>
#include <functional>

namespace ui {
class DateEdit;
class DBLookupComboBox;
class DBText;
class Label;
} // namespace ui

class TF_OrdemCompraAlteraEscalaAbate : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraAlteraEscalaAbate(QWidget* owner = nullptr);

    ui::Panel* PanelFiltro;
    ui::Label* Label1;
    ui::DBLookupComboBox* DBLookupComboBox1;
    ui::Label* Label2;
    ui::DateEdit* DezoveDateTimeEdit1;
    ui::Panel* PanelDireita;
    ui::SpeedButton* SpeedButton3;
    ui::SpeedButton* SpeedButton1;
    ui::DbGrid* DBGrid1;
    ui::Panel* PanelTotais;
    ui::DBText* txtTotalBoi;
    ui::DBText* txtTotalVaca;
    ui::DBText* txtTotalGeral;
    ui::DBText* txtTotalPrevisto;
    db::Query* Q_LinhaProducao;
    db::DataSource* DS_LinhaProducao;
    db::Query* Q_Parametros;
    db::Query* Q_Totais;
    db::DataSource* DS_Totais;

    // What the caller hands over: the order, its line, slaughter date and producer, and the
    // date of the lot focused in the order's lot list.
    double vIdOrdemCompraGado = 0;
    double vIdLinhaProducao = 0;
    QDate vDataAbate;
    QVariant vDataLote;
    QString vPecuarista;
    // The order window's check that the order may get a lot here (it shows its reason).
    std::function<bool(double)> LancarLoteAbatePreco;
    // Reloads the order window's lot list; the date of its focused lot.
    std::function<QVariant()> RecarregaLotes;

    void FormCreate() override;
    void FormShow() override;
    void B_LocalizaClick() override;
    void B_NovoClick() override;
    void B_ExcluiClick() override;
    void SpeedButton3Click();
    void SpeedButton1Click();

    // True while the day is read-only (exported, or the export could not be checked).
    bool DiaBloqueado() const { return m_bloqueado; }
    // The line chosen (0: every line), its company and the day shown.
    QVariant LinhaEscolhida() const;
    QVariant EmpresaDaLinha() const;
    QDate DataEscolhida() const;

private:
    void Move(const QString& procedimento);
    void AjustaBotoesMover();
    void VerificaExportacao();
    void DataDoLote(const QVariant& data);

    bool m_bloqueado = false;
};
