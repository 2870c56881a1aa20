#pragma once
// The "Observações" tab of the receivable-title detail: invoice reference lines of the title,
// typed straight into the grid and written with the title's save, in its transaction.
#include <QObject>

class TF_Titulo_Receber_Novo_Detalhe;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class Column;
class DbGrid;
class Panel;
class SpeedButton;
} // namespace ui

class AbaObservacoesTitulo : public QObject
{
    Q_OBJECT
public:
    // Fills the window's TabSheet3.
    explicit AbaObservacoesTitulo(TF_Titulo_Receber_Novo_Detalhe& janela);

    ui::Panel* Panel_Observacao;
    ui::SpeedButton* b_add_pagar;
    ui::SpeedButton* b_modifica_pagar;
    ui::SpeedButton* b_exclui_pagar;
    ui::DbGrid* DBGrid3;
    db::Query* Q_Observacao;
    db::UpdateSql* Upd_Observacao;
    db::DataSource* DS_Observacao;

    void b_add_pagarClick();
    void b_modifica_pagarClick();
    void b_exclui_pagarClick();
    void Q_ObservacaoAfterOpen();
    void Q_ObservacaoAfterInsert();
    void Q_ObservacaoAfterPost();
    void DBGrid3TitleClick(ui::Column& Column);

    // The title's rows, read again at each opening of the window.
    void Carrega();
    // Before the title's save: the current row posted, so that an incomplete one goes.
    void PostaLinhaAtual();
    // Inside the title's transaction: the cached rows written.
    void Aplica();
    // After the title's commit: the cache forgotten (kept inside a goods return).
    void Confirma();
    // Inside a goods return the rows go with the title, the way the title goes: applied and
    // kept in the cache.
    void AplicaNaDevolucao();

private:
    TF_Titulo_Receber_Novo_Detalhe& m_janela;
};
