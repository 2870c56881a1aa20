#pragma once
// "Exportação de Produtos Expedidos": moves shipped boxes (rows of TARVO_VEN.ITEM_PEDIDO_LOTE)
// from one sales order to another, each order found in the local database or behind the link
// MASTER. A move re-attaches the box to an item of the other order, recomputes the items'
// shipped quantities and records the move in TARVO_VEN.CONTROLE_ETIQUETA. Used by a user, by
// the goods-return wizard (all boxes of the returned order to its re-invoicing order) and by
// the e-document cancellation (a voided invoice's boxes to its new order, and back).
#include "framework/TF_Single_Form.h"

#include <QPointer>
#include <QString>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DbGrid;
class GroupBox;
class Label;
class NumericEdit;
class Panel;
class SpeedButton;
} // namespace ui

class TF_ExportacaoProdutosExpedidos : public TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_ExportacaoProdutosExpedidos(QWidget* owner = nullptr);

    // --- state ---------------------------------------------------------------------------
    // Set by the goods-return wizard: no billed-order check, no recomputation of the origin.
    bool executandoDevolucao = false;
    // Set for an e-document cancellation: a billed origin is accepted, ">>" and "<<" ask
    // nothing, the move runs on show and completion is computed on close.
    bool executandoCancelamentoNFe = false;
    // Undo of a cancellation's move: never shown, silent when there is nothing to move.
    bool vDesfazerTransferenciaPedido = false;
    // The origin order holds a composite or similar product: boxes move item by item.
    bool vSimilarComposicao = true;
    // For the e-document cancellation: no box of the origin order is left.
    bool vFinalizadaTransferencia = false;
    // The order number last looked up in each order field.
    double pedidoOrigemAntigo = 0;
    double pedidoDestinoAntigo = 0;
    // The order item chosen on each side; 0 for every item.
    double nSeqItemPedidoOrigem = 0;
    double nSeqItemPedidoDestino = 0;
    // The move running: 0 the selected boxes, 1 all origin to destination, 2 all back.
    double nTodos = 0;
    // Where each order was found: "LOCAL" or "REMOTO"; empty before the lookup.
    QString link_PedidoOrigem;
    QString link_PedidoDestino;

    // --- controls ------------------------------------------------------------------------
    ui::Panel* pnlOrigem;
    ui::GroupBox* gbOrigem;
    ui::Label* lblPedOrigem; // "Pedido"
    ui::NumericEdit* nedtPedOrigem;
    ui::SpeedButton* btnPsqPedOrigem;
    ui::Label* lblPedidoOrigem; // the origin order's customer
    ui::Label* lblItemOrigem;   // "Item"
    ui::NumericEdit* Edt_ItemOrigem;
    ui::SpeedButton* b_item_origem;
    ui::Label* lb_ItemOrigem;
    ui::DbGrid* cxGridOrigem;

    ui::Panel* pnlBotoes;
    ui::SpeedButton* btnOrigemDestino;      // ">"
    ui::SpeedButton* btnOrigemDestinoTodos; // ">>"
    ui::SpeedButton* btnDestinoOrigem;      // "<"
    ui::SpeedButton* btnDestinoOrigemTodos; // "<<"

    ui::Panel* pnlDestino;
    ui::GroupBox* gbDestino;
    ui::Label* lblPedDestino;
    ui::NumericEdit* nedtPedDestino;
    ui::SpeedButton* btnPsqPedDestino;
    ui::Label* lblPedidoDestino;
    ui::Label* lblItemDestino;
    ui::NumericEdit* Edt_ItemDestino;
    ui::SpeedButton* b_item_destino;
    ui::Label* Lb_ItemDestino;
    ui::DbGrid* cxGridDestino;

    // --- queries -------------------------------------------------------------------------
    // The box lists behind the grids; each takes the text of Q_Pedido_Normal (a local order)
    // or Q_Pedido_DBLink (an order behind MASTER) before it opens.
    db::Query* Q_Origem;
    db::Query* Q_Destino;
    db::DataSource* DS_Origem;
    db::DataSource* DS_Destino;
    db::Query* Q_Pedido_Normal;
    db::Query* Q_Pedido_DBLink;
    // Composite and similar products of the origin order, here and behind the link.
    db::Query* Q_Verifica_Composto;
    db::Query* Q_Verifica_Composto_DBLink;
    db::Query* Q_Verifica_Similar;
    db::Query* Q_Verifica_Similar_DBLink;
    // The item of the to-order that takes a box: the text of the local or the remote one.
    db::Query* Q_Item_Pedido_Destino;
    db::Query* Q_Item_Pedido_DestinoLocal;
    db::Query* Q_Item_Pedido_DestinoRemoto;

    // --- handlers ------------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void nedtPedOrigemExit();
    void nedtPedDestinoExit();
    void Edt_ItemOrigemExit();
    void Edt_ItemDestinoExit();
    void btnPsqPedOrigemClick();
    void btnPsqPedDestinoClick();
    void b_item_origemClick();
    void b_item_destinoClick();
    void btnOrigemDestinoClick();
    void btnOrigemDestinoTodosClick();
    void btnDestinoOrigemClick();
    void btnDestinoOrigemTodosClick();

    // --- what the e-document cancellation calls ------------------------------------------
    // Moves every box of order AOrigem to ADestino on a modal showing (nothing when either is 0);
    // vFinalizadaTransferencia tells afterwards whether none is left.
    void SetarPedidoOrigemDestino(double AOrigem, double ADestino);
    // Moves the boxes back from ADestino to AOrigem without showing the window; false (with its
    // message) when a composite or similar origin still has boxes on ADestino.
    bool DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino);

    // One side of the window, for the routines that work on either.
    struct Lado
    {
        ui::NumericEdit* pedido;
        ui::NumericEdit* item;
        ui::Label* cliente;
        ui::Label* descricaoItem;
        ui::DbGrid* grade;
        ui::Panel* painel;
        db::Query* lista;
        QString* link;
        double* antigo;
        double* nSeqItem;
        bool origem;
    };

protected:
    // The two sides share the width left by the buttons.
    void resizeEvent(QResizeEvent* event) override;

private:
    void montaLado(Lado& lado, ui::Panel* painel, const QString& sufixo, const QString& legenda);
    void buscaPedido(Lado& lado);
    void buscaItem(Lado& lado);
    void pesquisaPedido(Lado& lado);
    void pesquisaItem(Lado& lado);
    // The composite and similar checks of the origin order; true when it has such a product.
    // With avisa a found one shows its message, clears the item label and focuses the item field.
    bool verificaComposto(bool remoto, bool avisa);
    void abreLista(Lado& lado, const QString& link, double codigo);
    void atualizaBotoes();
    // Moves the chosen boxes of one side's grid to the other side's order.
    void transfere(bool origemParaDestino);
    // Deletes the control row of a move between these two orders (either way) and reports
    // whether there was one.
    bool alternaControleEtiqueta(const QString& caixa, double pedidoDe, double pedidoPara);

    Lado m_origem;
    Lado m_destino;
};

extern QPointer<TF_ExportacaoProdutosExpedidos> F_ExportacaoProdutosExpedidos;
