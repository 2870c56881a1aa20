#pragma once
// "Detalhes Ocorrências": records one occurrence of a payable title, on the title detail's
// Q_HistoricoOcorrencia. The kind decides whether and how a complement is asked.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
}

namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBText;
class Label;
class MaskEdit;
class SpeedButton;
} // namespace ui

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(QWidget* owner = nullptr);

    db::DataSource* DS_Ocorrencia;
    ui::Label* Label1;
    ui::DBDateEdit* DBDateEdit1; // "Data"
    ui::Label* Label2;
    ui::DBEdit* DBEdit1; // "Ocorrência"
    ui::SpeedButton* b_ocorrencia;
    ui::DBText* DBText1; // the kind's description
    ui::Label* Label3;
    ui::MaskEdit* DezoveMaskEdit1; // "Complemento"
    ui::Label* Label4;
    ui::DBMemo* DBMemo1; // "Observação"

    void FormShow() override;
    void B_NovoClick() override;
    void b_ocorrenciaClick();
    void DBEdit1Exit();
    void DezoveMaskEdit1Change();
    void MainTableBeforePost();

private:
    // The error of a kind the user may not use.
    void SemPermissao(const QString& descricao);
};

extern QPointer<TF_Titulo_Pagar_Detalhe_Ocorrencia> F_Titulo_Pagar_Detalhe_Ocorrencia;
