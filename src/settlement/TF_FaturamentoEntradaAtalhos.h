#pragma once
// "Atalhos para o Faturamento de Entrada": supervisory actions of billing, shown after the
// user has typed the password again and only to staff who may release settlements. The main
// window creates it once; the main window, its search panel and the settlement windows show it.
#include "framework/TF_Single_Form5.h"

#include <QPointer>

namespace db {
class Query;
}

namespace ui {
class CheckBox;
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

// Where the panel is opened from: each sets its own buttons.
enum class OrigemAtalhos { Principal, Pesquisa, Acerto, ItemAcerto };

class TF_FaturamentoEntradaAtalhos : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_FaturamentoEntradaAtalhos(QWidget* owner = nullptr);

    ui::SpeedButton* SpeedButton3; // "&Visualiza Todos os Registros"
    ui::SpeedButton* SpeedButton5; // "&Insere Acerto Real"
    ui::SpeedButton* SpeedButton2; // "&Recalcular Acerto sobre a Pauta"
    ui::SpeedButton* SpeedButton4; // "Visualiza &Alíquota " + the Funrural description
    ui::CheckBox* CheckBox1;       // "&Utilizar 2.3 para a Alíquota " + the description
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* VisualizaTodos1;
    ui::MenuItem* InsereAcertoReal1;
    ui::MenuItem* RecalcularAcerto1;
    ui::MenuItem* VisualizaAliquota1;
    ui::MenuItem* Utilizar1;
    db::Query* Q_Parametros;

    // The open settlement and its current row, while a settlement window is shown (it sets
    // them); the rate and the "2.3" rule read them.
    QPointer<db::Query> Q_Acerto;
    bool AcertoAberto = false;

    void FormShow() override;
    void SpeedButton3Click();
    void SpeedButton5Click();
    void SpeedButton2Click();
    void SpeedButton4Click();

    // The buttons each entry point enables.
    void AjustaBotoes(OrigemAtalhos origem);
};

extern QPointer<TF_FaturamentoEntradaAtalhos> F_FaturamentoEntradaAtalhos;

// The same steps from every entry point: the login, the staff right checked again for the
// user who typed the password, then the panel with that entry point's buttons.
void AbreAtalhosFaturamento(OrigemAtalhos origem);
