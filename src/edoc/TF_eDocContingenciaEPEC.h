#pragma once
// "Documentos em Contingência EPEC não Autorizados": the NF-e issued while the server was in EPEC
// and still waiting, transmitted again in normal mode through the manager's resolve, optionally
// rebuilt from their origin first. Every note handed over stays listed (IN-list key 2) so the
// counters show how many were authorised.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

class QTextEdit;
class TF_eDoc;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class Button;
class DbGrid;
class GroupBox;
class Label;
class Panel;
} // namespace ui

class TF_eDocContingenciaEPEC : public TF_DetailGrid5
{
    Q_OBJECT
public:
    TF_eDocContingenciaEPEC(QWidget* owner, TF_eDoc* manager);

    bool vEnviandoSefaz = false;
    int qtdEnvio = 0;

    db::Query* Q_Nota;
    db::UpdateSql* upd_Nota; // no statements: the selection stays in memory
    db::DataSource* DS_Nota;

    ui::Panel* pnlContadores;
    ui::Label* lblTransmQTD;
    ui::Label* lblAutorizadosQTD;
    ui::Label* lblErrosQTD;
    ui::DbGrid* cxGridNFe;
    ui::Button* b_SelecionarTodos;
    ui::Button* b_DesmarcarTodos;
    ui::Button* b_InverterSelecao;
    ui::Button* b_Localiza;
    ui::Button* b_Resolver;
    ui::Button* b_Grava;
    ui::Button* b_Sair;
    ui::Button* btnExportaRomaneioExcel;
    ui::GroupBox* GroupBoxProgresso;
    QTextEdit* RichProgresso;

    void FormCreate() override;
    void FormShow() override;
    void B_GravaClick() override;
    void B_SairClick() override;
    void b_localizaClick();
    void b_SelecionarTodosClick() { marcarNotas(1); }
    void b_DesmarcarTodosClick() { marcarNotas(0); }
    void b_InverterSelecaoClick() { marcarNotas(2); }
    void b_ResolverClick() { transmitirNotas(true); }
    void btnExportaRomaneioExcelClick();
    void Q_NotaAfterOpen();
    void Q_NotaAfterScroll();

    // 1 checks, 0 unchecks and 2 inverts each row the grid shows, by its "Chave" (the note id).
    void marcarNotas(int modo);
    // The checked notes (rebuilt first when asked) handed to the manager's resolve; the controls
    // come back whatever happens, and an error goes on to the caller.
    void transmitirNotas(bool regerar);
    // The note's NF-e rebuilt from its origin, in one block outside the replication, committed.
    static void regerarNFe(double idNota);

private:
    void habilitaControles(bool habilita);
    void adicionaLog(const QString& texto, const QColor& cor, bool negrito);
    TF_eDoc* m_manager;
};

extern QPointer<TF_eDocContingenciaEPEC> F_eDocContingenciaEPEC;
