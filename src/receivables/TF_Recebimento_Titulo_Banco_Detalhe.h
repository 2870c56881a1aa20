#pragma once
// The receipt-line window: edits one receipt line of the receipt window's staged rows (or a stored
// receipt brought into them): gross and net value, two additions and two discounts with their
// ledger accounts, date and observation. It keeps net = gross + additions - discounts by the value
// the user chose to type. Its Tag tells how it ended: 1 saved, 0 left.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>
#include <array>

class BotaoRadio;

namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBText;
class Label;
class SpeedButton;
} // namespace ui

class TF_Recebimento_Titulo_Banco_Detalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Banco_Detalhe(QWidget* owner = nullptr);

    ui::Label* Label_Especie;
    ui::DBText* DBText_Especie; // CODIGO_ESPECIE
    ui::Label* Label_Titulo;
    ui::DBText* DBText_Titulo; // NUMERO_TITULO
    ui::Label* Label_Vencimento;
    ui::DBText* DBText_Vencimento;
    ui::Label* Label_Valor;
    ui::DBText* DBText_Valor;
    ui::Label* Label_ValorAberto;
    ui::DBText* DBText_ValorAberto;

    BotaoRadio* Radio_Bruto;
    BotaoRadio* Radio_Liquido;
    ui::DBEdit* DBEdit1; // VALOR_BRUTO
    ui::DBEdit* DBEdit6; // VALOR_LIQUIDO
    ui::Label* Label_Acrescimo1;
    ui::DBEdit* DBEdit7; // ACRESCIMO1
    ui::Label* Label_Acrescimo2;
    ui::DBEdit* DBEdit8; // ACRESCIMO2
    ui::Label* Label_Desconto1;
    ui::DBEdit* DBEdit9; // DESCONTO1
    ui::Label* Label_Desconto2;
    ui::DBEdit* DBEdit10; // DESCONTO2
    ui::DBEdit* DBEdit11; // CONTA_CA1
    ui::SpeedButton* b_ca1;
    ui::Label* Label22;
    ui::DBEdit* DBEdit12; // CONTA_CA2
    ui::SpeedButton* b_ca2;
    ui::Label* Label1;
    ui::DBEdit* DBEdit13; // CONTA_CD1
    ui::SpeedButton* b_cd1;
    ui::Label* Label2;
    ui::DBEdit* DBEdit14; // CONTA_CD2
    ui::SpeedButton* b_cd2;
    ui::Label* Label3;
    ui::Label* Label_Data;
    ui::DBDateEdit* DezoveDBDateTimeEdit1; // DATA, disabled unless the caller enables it
    ui::Label* Label_Observacao;
    ui::DBMemo* DBMemo1; // OBSERVACAO

    int Tag = 0;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void B_GravaClick() override;
    void B_SairClick() override;
    void Grava() override;

    void Verifica_Opcao();
    void Atualiza_Valor();
    // The description of account line i (0 addition 1 ... 3 discount 2) and its search.
    void ContaExit(int linha);
    void ContaClick(int linha);

private:
    // In return mode the caller's transaction holds everything and the caller reads the row.
    bool Devolucao() const;
    QVariant EmpresaLocal() const;
    db::Query* Linha() const;
    // The display totals of the additions and discounts, then an amount without its account is
    // refused.
    void VerificaContas();

    std::array<ui::DBEdit*, 4> m_valores{};
    std::array<ui::DBEdit*, 4> m_contas{};
    std::array<ui::SpeedButton*, 4> m_botoes{};
    std::array<ui::Label*, 4> m_descricoes{};
};

extern QPointer<TF_Recebimento_Titulo_Banco_Detalhe> F_Recebimento_Titulo_Banco_Detalhe;
