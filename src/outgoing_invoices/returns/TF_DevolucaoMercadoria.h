#pragma once
// The goods-return window's state as the goods-return wizard reads and writes it. The window
// itself (choosing the customer, the returned invoice and items) belongs to the sales module;
// this object stands in its place: whoever shows the wizard fills it first.
#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>

namespace db {
class Query;
} // namespace db

namespace ui {
class CheckBox;
class LookupComboBox;
class RadioGroup;
class SpeedButton;
} // namespace ui

class TF_DevolucaoMercadoria : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_DevolucaoMercadoria(QWidget* owner = nullptr);

    // Return kind, index 0 to 8 (see TiposDevolucao in the wizard).
    ui::RadioGroup* DezoveRadioGroup1;
    // 0 "Parcial", 1 "Integral".
    ui::RadioGroup* DezoveRadioGroup2;
    ui::CheckBox* CheckBox1; // "Quebra de Peso"
    // Company of the return: its key value (CODIGO_EMPRESA).
    ui::LookupComboBox* DBLookupComboBox1;
    // TARVO_FIN.PARAMETROS of the company (AbreParametros).
    db::Query* Q_Parametros;
    // Open receivable titles related to an order (:SEQUENCIAL_PEDIDO); its text goes to the
    // instruction window.
    db::Query* Q_InstrucaoTitulo;
    // The returned items of TARVO_VEN.TEMP_ITEM_PEDIDO: product, quantity, discount, and the unit,
    // prices and billing criteria they were sold with.
    db::Query* Q_WorkItemPedido;
    // Removes the current returned item.
    ui::SpeedButton* SpeedButton4;

    double sequencial_pedido_devolvido = 0;
    double sequencial_nota_saida = 0;
    double pedido_agrupado = 0;
    double codigo_cliente = 0;
    double cliente_devolucao = 0;
    double valor_devolucao = 0;
    QString placa_veiculo;
    QString numero_lacre;
    double sequencial_transportadora = 0;
    // Written by the wizard.
    double id_devolucao_pedido = 0;
    bool devolucao_concluida = false;
    int assistente_ativo = 0;

    // Opens Q_Parametros for the company of DBLookupComboBox1.
    void AbreParametros();
    void SpeedButton4Click();
};

extern QPointer<TF_DevolucaoMercadoria> F_DevolucaoMercadoria;
