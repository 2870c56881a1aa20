#pragma once
// The "Comentários" tab of the receivable-title detail: the collection follow-up comments of the
// title, newest first, written by the follow-up window's own transactions; who may change or
// delete a comment is decided here.
#include <QObject>
#include <QPointer>
#include <QString>

class TF_Acompanhamento_Titulo_Receber;
class TF_Titulo_Receber_Novo_Detalhe;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DbGrid;
class Panel;
class SpeedButton;
} // namespace ui

namespace receivables {

// The sales parameters of the title's company as the delete rule reads them; a company without
// a parameter row allows nothing.
struct ParametroExclusaoComentario
{
    bool existe = false;
    bool permiteUsuario = false;  // BO_PERMITE_USUARIO_EXCLUIR = 1
    bool permiteOutros = false;   // BO_PERMITE_OUTROS_EXCLUIR = 1
    bool usuarioCobranca = false; // the user is a collection user of the company
};

// Whether `usuario` may delete a comment written by `autor`.
bool PodeExcluirComentario(const ParametroExclusaoComentario& p, const QString& autor,
                           const QString& usuario);

} // namespace receivables

class AbaComentariosTitulo : public QObject
{
    Q_OBJECT
public:
    // Fills the window's TabSheet6 and creates the follow-up window the buttons open.
    explicit AbaComentariosTitulo(TF_Titulo_Receber_Novo_Detalhe& janela);

    ui::Panel* Panel_Comentario;
    ui::SpeedButton* b_add_adiciona;
    ui::SpeedButton* b_Mod_Comentario;
    ui::SpeedButton* b_Del_comentario;
    ui::DbGrid* DBGrid4;
    db::Query* Q_Comentario;
    db::UpdateSql* Upd_Comentario;
    db::DataSource* DS_Comentario;
    db::Query* QParametroVenda;
    QPointer<TF_Acompanhamento_Titulo_Receber> F_Acompanhamento;

    void b_add_adicionaClick();
    void b_Mod_ComentarioClick();
    void DBGrid4DblClick();
    void b_exclui_comentarioClick();
    void Q_ComentarioAfterInsert();

    // The title's comments read again (each time the tab is selected).
    void Carrega();

    static const QString kRecusaAlteracao;
    static const QString kRecusaExclusao;
    static const QString kCaption;

private:
    TF_Titulo_Receber_Novo_Detalhe& m_janela;
};
