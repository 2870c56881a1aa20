#pragma once
// A tax line typed by hand on a manual note: it edits the current row of the header's tax lines;
// the header fixes the line's key, defaults and checks before it is posted.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBEdit;
class DBRadioGroup;
class DBText;
class Label;
class SpeedButton;
} // namespace ui

class TF_Nota_Avulsa_Detalhe_Tributacao : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Tributacao(QWidget* owner = nullptr);

    ui::DBEdit* DBEdit1; // "Natureza Operação"
    ui::SpeedButton* b_nop;
    ui::DBText* DBText1;
    ui::DBEdit* DBEdit3; // "Imposto"
    ui::SpeedButton* b_imposto;
    ui::DBText* DBText3;
    ui::DBRadioGroup* DezoveDBRadioGroup2; // "Tipo"
    ui::Label* lblBase;
    ui::DBEdit* DBEdit4; // base
    ui::DBEdit* DBEdit5; // rate
    ui::DBEdit* DBEdit2; // value
    ui::DBEdit* DBEdit6; // corresponding rate
    ui::DBEdit* DBEdit7; // remarks

    // The header's tax lines, its note row and its query of the recipient's state.
    void Vincula(db::DataSource* linhas, TF_DetailGridBase* cabecalho, db::Query* ufNota);

    void FormShow() override;
    void b_nopClick();
    void DBEdit1Exit();
    void b_impostoClick();
    void DBEdit3Exit();
    void DezoveDBRadioGroup2Click();
    void DezoveDBRadioGroup2Exit();
    void DBEdit5Exit();
    void HabilitaDesabilita();

private:
    QString ufEmpresa() const;
    QString ufNota() const;
    void escreve(const char* campo, const QVariant& valor);
    // "Substituição Tributária" only for tax type 1 (or none yet); a chosen one goes back to "Tributado".
    void LiberaSubstituicao();

    db::Query* nota() const { return m_cabecalho ? m_cabecalho->MainTable : nullptr; }
    QPointer<TF_DetailGridBase> m_cabecalho;
    db::Query* m_ufNota = nullptr;
};

// round(rate × base) / 100: the product rounded to whole hundredths, ties to the even one.
double ImpostoDebitado(double aliquota, double base);

extern QPointer<TF_Nota_Avulsa_Detalhe_Tributacao> F_Nota_Avulsa_Detalhe_Tributacao;
