#pragma once
// The cheque window of a write-off by post-dated cheque: the staged titles above, the account
// that receives the cheques, and the cheques entered one by one below; OK records one cheque
// receipt per title, linked to every cheque, when the cheques add up to the titles. The whole
// write-off is one unit of work held from the window's opening: cheques and changed titles are
// written inside it, OK commits it, Cancel (or leaving any other way) takes it all back.
#include "receivables/UnidadeBaixa.h"

#include <QPointer>

namespace db {
class Query;
} // namespace db

namespace ui {
class DbGrid;
class Edit;
class Label;
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

class TF_Recebimento_Titulo;

class TF_Recebimento_Titulo_Cheque : public receivables::JanelaBaixa
{
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Cheque(QWidget* owner = nullptr);
    ~TF_Recebimento_Titulo_Cheque() override;

    // "N": a new receipt, the only one the receipt window asks for; any other value shows the
    // write-off without adding or deleting and records nothing.
    QString operacao_cheque;
    // "N" while a cheque is added, "A" while one is modified.
    QString operacao;

    ui::Label* Label_Titulos;
    ui::DbGrid* DBGrid1; // the staged titles
    ui::SpeedButton* b_modifica;
    ui::SpeedButton* b_exclui;
    ui::Label* Label_Total;
    ui::Label* lbTotalTitulos; // Q_Total
    ui::Label* Label_Conta;
    ui::Edit* Edit3; // account number
    ui::SpeedButton* b_conta;
    ui::Label* Label12; // account name
    ui::Label* Label6;  // bank code
    ui::Label* Label22; // bank name
    ui::Label* Label16; // agency code
    ui::Label* Label11; // agency name
    ui::Label* Label_Cheques;
    ui::DbGrid* DBGrid2;           // the cheques
    ui::SpeedButton* SpeedButton1; // "Adiciona"
    ui::SpeedButton* SpeedButton2; // "Modifica"
    ui::SpeedButton* SpeedButton3; // "Exclui"
    ui::Label* Label_TotalCheque;
    ui::Label* lbTotalCheque;
    ui::PopupMenu* PopupMenu_Titulos;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui1;
    ui::PopupMenu* PopupMenu_Cheques;
    ui::MenuItem* Adiciona2;
    ui::MenuItem* Modifica2;
    ui::MenuItem* Exclui2;
    db::Query* Q_Total;

    void FormCreate() override;
    void FormShow() override;
    void B_OKClick() override;

    void Edit3Exit();
    void b_contaClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void b_modificaClick();
    void b_excluiClick();

private:
    // The account typed, shown with its bank and agency; with avisa an unknown one is refused.
    bool LocalizaConta(bool avisa);
    // Several titles are paid by one cheque only.
    void EstadoAdiciona();
    void ReabreTotal();
    void MostraTotalCheque();
    QList<db::Query*> ListasDaUnidade() const override;

};

extern QPointer<TF_Recebimento_Titulo_Cheque> F_Recebimento_Titulo_Cheque;
