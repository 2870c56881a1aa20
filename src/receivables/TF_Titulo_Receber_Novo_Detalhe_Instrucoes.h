#pragma once
// The "Instruções" tab of the receivable-title detail: the title's instructions, the checks
// before one is stored or deleted, the rights, the buttons' states, and the discount and local
// company locks the instructions put on the title. It adds, modifies and deletes through the
// instruction dialog, whose save runs the title's re-reading inside its transaction.
#include <QObject>
#include <QPointer>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DbGrid;
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

class TF_Titulo_Receber_Novo_Detalhe;
class TF_Titulo_Receber_Novo_Detalhe_Instrucao;

class PaginaInstrucoesTitulo : public QObject
{
    Q_OBJECT
public:
    explicit PaginaInstrucoesTitulo(TF_Titulo_Receber_Novo_Detalhe& detalhe);
    ~PaginaInstrucoesTitulo() override;

    db::Query* Q_Instrucao;
    db::UpdateSql* UpdateInstrucao;
    db::DataSource* DSQ_Instrucao_Titulo;
    ui::DbGrid* DBGridInstrucao;
    ui::SpeedButton* b_AdicionaInstrucao;
    ui::SpeedButton* b_ModificaInstrucao;
    ui::SpeedButton* b_ExcluiInstrucao;
    ui::PopupMenu* PopupInstrucao;
    ui::MenuItem* Adiciona1;
    ui::MenuItem* Exclui1;
    // The instruction dialog, owned by the detail window.
    QPointer<TF_Titulo_Receber_Novo_Detalhe_Instrucao> F_Detalhe_Instrucao;

    // The title's instructions read again, the buttons set and the locks applied.
    void Abre();
    void Q_InstrucaoAfterScroll();
    void Q_InstrucaoNewRecord();
    void Q_InstrucaoBeforePost();
    void Q_InstrucaoBeforeDelete();
    void b_AdicionaInstrucaoClick();
    void b_ModificaInstrucaoClick();
    void b_ExcluiInstrucaoClick();
    void DBGridInstrucaoDblClick();

    // Whether the title has an instruction whose type changes that field letter.
    bool ExisteInstrucaoCampo(const QString& campo) const;
    void HabilitaDesconto(bool habilitado);
    void HabilitaEmpresaLocal(bool habilitado);
    // The discount open only without a "T" instruction, the local company without an "L" one.
    void AtualizaTravas();

private:
    void InstalaAtualizacao();
    void DescartaNaoGravado();
    void TituloEmEdicao();
    bool ModoConsulta() const;

    TF_Titulo_Receber_Novo_Detalhe& m_detalhe;
    bool m_travouDesconto = false;
    bool m_travouEmpresaLocal = false;
};
