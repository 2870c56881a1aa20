#pragma once
// The bank dialog of a write-off by bank: the user confirms or picks the bank account, the bank
// history, the movement species, the date and the document, may change or drop staged lines, and
// OK writes one bank movement (ORIGEM "R") of the staged net values with one bank receipt per
// staged title, in one unit of work.
#include "framework/TFilter.h"

#include <QPointer>

namespace db {
class Query;
} // namespace db

namespace ui {
class DateEdit;
class DbGrid;
class Edit;
class Label;
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

class TF_Recebimento_Titulo;

class TF_Recebimento_Titulo_Banco : public TFilter
{
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Banco(QWidget* owner = nullptr);

    // "N": a new movement, the only one the receipt window asks for.
    QString operacao = QStringLiteral("N");

    ui::Label* Label_Conta;
    ui::Edit* Edit3; // account number
    ui::SpeedButton* b_conta;
    ui::Label* Label12; // account name
    ui::Label* Label6;  // bank code
    ui::Label* Label22; // bank name
    ui::Label* Label16; // agency code
    ui::Label* Label11; // agency name
    ui::Label* Label_Historico;
    ui::Edit* Edit5; // bank history
    ui::SpeedButton* b_historico;
    ui::Label* Label13; // history description
    ui::Label* Label_Especie;
    ui::Edit* Edit6; // movement species
    ui::SpeedButton* b_especie;
    ui::Label* Label_Data;
    ui::DateEdit* DateEdit1;
    ui::Label* Label_Documento;
    ui::Edit* Edit7;
    ui::Label* Label_Total;
    ui::Label* Label9; // the staged net total
    ui::Label* Label_Indice;
    ui::Label* Label14; // index description
    ui::Label* Label_Titulos;
    ui::DbGrid* DBGrid1; // "Títulos Selecionados"
    ui::SpeedButton* b_modifica;
    ui::SpeedButton* b_exclui;
    ui::PopupMenu* PopupMenu_Titulos;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui1;
    db::Query* Q_Work_Recebimento;

    void FormCreate() override;
    void FormShow() override;
    void B_OKClick() override;
    void B_CancelaClick() override;

    void Edit3Exit();
    void b_contaClick();
    // porControle: left by the user (an empty history is refused with a message).
    void Edit5Exit(bool porControle = true);
    void b_historicoClick();
    void b_especieClick();
    void Edit7Exit();
    void b_modificaClick();
    void b_excluiClick();

    double SeqConta() const { return seq_conta; }
    double SeqMovimentoBancario() const { return seq_movimento_bancario; }

private:
    // The account of the number typed, active, permitted for the type and of the local company
    // (when the installation limits accounts to it); with avisa an unknown one is refused.
    bool LocalizaConta(bool avisa);
    void AtualizaTotal();

    double seq_conta = 0;
    double seq_movimento_bancario = 0;
    bool m_documentoSequencial = false;
};

extern QPointer<TF_Recebimento_Titulo_Banco> F_Recebimento_Titulo_Banco;
