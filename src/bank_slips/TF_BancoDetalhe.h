#pragma once
// "Banco Detalhe": one bank of the list, its default account, the slip field layout that cuts a
// paid slip's code into payable-title columns, the slip print procedure and the cheque
// positions. Layout rows need a stored bank, so the bank is saved before any of them changes.
#include "bank_slips/TCF_BancoDetalhe.h"

#include <QPointer>

namespace db {
class Query;
class UpdateSql;
} // namespace db

class TF_BancoDetalhe : public TCF_BancoDetalhe
{
    Q_OBJECT
public:
    explicit TF_BancoDetalhe(QWidget* owner = nullptr);

    db::Query* Q_Config_Boleto;
    db::UpdateSql* Upd_Config_Boleto;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    // Saves and closes, then shows the cheque positions ("C&heque" runs it too).
    void B_GravaClick() override;
    void DBEdit4Exit();
    void b_contaClick();
    void Q_Config_BoletoNewRecord();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void B_BoletoClick();

private:
    // A bank being inserted or edited is saved and put back into edit.
    void GravaBanco();
    void AbreConfigBoleto();
};

extern QPointer<TF_BancoDetalhe> F_BancoDetalhe;
