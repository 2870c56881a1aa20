#pragma once
// "Cancelamento": the dialog every cancellation of the e-document manager shows. It always asks
// the justification; for notes of a shipping list whose orders were shipped with box readers it
// also asks why: the sale was withdrawn (a closed physical reception is named) or the goods are
// invoiced again on another order, to which the shipped boxes move. It works on the manager's
// selection of notes and hands its answers over through the manager's dadosCancelamento.
#include "framework/TF_Single_Form5.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

class QRadioButton;
class TF_eDoc;

namespace db {
class DataSource;
class Field;
class Query;
} // namespace db

namespace ui {
class CheckBox;
class Column;
class DbGrid;
class Edit;
class GroupBox;
class Label;
class Memo;
class Panel;
class SpeedButton;
} // namespace ui

class TF_eDocCancelamento : public TF_Single_Form5
{
    Q_OBJECT
public:
    TF_eDocCancelamento(QWidget* owner, TF_eDoc* manager);
    ~TF_eDocCancelamento() override;

    // --- state ---------------------------------------------------------------------------
    QString vMotivoCancelamento; // "D" or "N"
    int vRecepcaoFisica = 0;
    int vPedidoDestino = 0;
    int vQtdNfeSelecComLeitor = 0;
    bool vExistePedidoItensLeitor = false;
    bool vConfirma = false;
    double oldPedido = 0;
    double newPedido = 0;
    bool vExigeRecepcaoFisicaDesistencia = false;
    // Set by the manager before showing: it is on its shipping-list page.
    bool vNotaFaturamento = false;
    bool vRecepcaoAutomatica = false;
    bool vVariosDocumentosComLeitor = false;
    int imprime = 0;

    // --- controls, top to bottom -----------------------------------------------------------
    ui::SpeedButton* SpeedButton3; // "&OK"
    ui::Panel* pnlJustificativa;
    ui::Label* lblJustificativa;
    ui::Memo* MemoJustificativaCancelamento;
    ui::Panel* pnlMotivoCancelamento;
    ui::Label* lblMotivo;
    QRadioButton* rdbDesistenciaVenda;
    QRadioButton* rdbNovoFaturamento;
    ui::Panel* pnlRecepcaoFisica;
    ui::Label* lblRecepcaoFisica;
    ui::Edit* edtRecepcaoFisica;
    ui::SpeedButton* spBtnPesquisaRecepFisica;
    ui::Panel* pnlPedidoDestino;
    ui::Label* lblPedidoDestino;
    ui::Edit* edtPedidoDestino;
    ui::SpeedButton* spBtnPesquisaPedidoDestino;
    ui::SpeedButton* btnTranferenciaExpedicao;
    ui::Panel* pnlDocumentosItensLeitor;
    ui::GroupBox* gbDocumentosComLeitor;
    ui::DbGrid* cxGrid2;
    ui::Column* cxGrid2Level1NotasFatDocumento;
    ui::Column* cxGrid2Level1NotasFatRecepcaoFisica;
    ui::Column* cxGrid2Level1NotasFatPedidoDestino;
    ui::Column* cxGrid2Level1NotasFatTransferenciaExpedicao;
    ui::Column* cxGrid2Level1NotasFatbotaoTranferenciaExpedicao;
    ui::Panel* pnlRealizouTransferencia;
    ui::CheckBox* ckbRealizaTransferencia;
    db::DataSource* dtsDocumentosComLeitor;

    // --- handlers ------------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void rdbDesistenciaVendaClick();
    void rdbNovoFaturamentoClick();
    void edtRecepcaoFisicaExit();
    void edtRecepcaoFisicaKeyDown(int& key);
    void spBtnPesquisaRecepFisicaClick();
    void edtPedidoDestinoExit();
    void edtPedidoDestinoKeyDown(int& key);
    void spBtnPesquisaPedidoDestinoClick();
    void cxGrid2Level1NotasFatRecepcaoFisicaPropertiesButtonClick();
    void cxGrid2Level1NotasFatPedidoDestinoPropertiesButtonClick();
    void cxGrid2Level1NotasFatbotaoTranferenciaExpedicaoPropertiesButtonClick();
    void cxGrid2Level1NotasFatEditKeyDown(int& key);
    void dtsDocumentosComLeitorDataChange();
    void btnTranferenciaExpedicaoClick();
    void SpeedButton3Click(); // OK
    void B_SairClick() override;

    // --- routines --------------------------------------------------------------------------
    // The managers call it with the selection's document-type flag; nothing to do here.
    void validaReimpressao(const QString& tipo);
    bool validaJustificativa(const QString& justificativa);
    bool ValidarRecepcaoFisica();
    bool ValidaPedido(double vOrigem, double vDestino, double vOldDestino);
    bool ValidaPedidoDestino();
    bool verificarItensLeitor();
    void prepararDocumentosComLeitor();
    void configurarPaineis();
    void ajustarControlesMotivo();
    void ajustarControlesTransferencia();
    bool desfazerTransferencias();
    bool desfazerTransferencia(double destino, double origem);
    bool transferenciaConcluida();
    void coletarDadosMotivo();
    // The searches of the current note's company (and note).
    QString sqlPesquisaRecepcao() const;
    QString sqlPesquisaPedidoDestino() const;

    // What the shipping of an order looks like, for the destination checks.
    struct ExpedicaoPedido
    {
        int total = 0;
        int expedido = 0;
        int expedidoPedido = 0;
        int expedidoPedidoAtual = 0;
    };
    ExpedicaoPedido expedicaoPedido(double pedido) const;

private:
    bool selecaoAberta() const;
    db::Query* selecao() const;
    db::Field* campo(const char* nome) const;
    bool desistencia() const;
    bool umDocumento() const;
    void mostraDocumentos(bool visivel);
    void removeFiltro();
    // Every row of the selection in turn, the current row kept.
    void paraCadaLinha(const std::function<void()>& acao);
    // A new destination for the current row: a transfer of its boxes made towards another
    // order is undone first; false (the cell keeping that order) when the undo is refused.
    bool trocaDestinoDaLinha(double novo);
    // The chosen value of a search of the current note's company; null when cancelled.
    QVariant pesquisa(const QString& sql, int colunaPadrao, bool comNota);
    // The same into an edit, focused first; false when cancelled.
    bool pesquisaNaEdicao(ui::Edit* edicao, const QString& sql, int colunaPadrao, bool comNota);
    // The moved boxes of each row (by note) and of the single note, to be undone on leaving.
    QHash<qint64, double> m_transferidos;
    double m_pedidoTransferido = 0;
    bool m_percorrendo = false;
    QPointer<TF_eDoc> m_manager;
};

extern QPointer<TF_eDocCancelamento> F_eDocCancelamento;
