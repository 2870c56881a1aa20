// Saving and closing the re-invoicing order: an order left without items or with unpriced items
// is removed, and an order saved with "Grava" gets a loading list of its own with the orders
// handed over in TARVO.CLAUSULA_IN key 0.
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"

#include "framework/RotinasBanco.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

// Raises efetivado before the inherited save runs, because FormClose reads the flag to decide
// whether the order gets a loading list. If the inherited save closes the window itself, the flag
// must already be set by then.
void TF_DevolucaoDigitacaoPedido::B_GravaClick()
{
    efetivado = true;
    try {
        TF_DetailGrid2::B_GravaClick();
    } catch (...) {
        // A failed save must not count as one: left set, the flag would make a later plain close
        // create a loading list.
        efetivado = false;
        throw;
    }
}

// Decides the fate of the order at closing. The inherited handler runs first and may veto, then
// the stored items are read again, and one step either deletes the order or, after a "Grava",
// creates its loading list.
void TF_DevolucaoDigitacaoPedido::FormClose(ui::CloseAction& Action)
{
    // A row still in edit is dropped, so only items already stored count in the decision below.
    if (Q_Item_Pedido->State() != db::DataSetState::Browse)
        Q_Item_Pedido->Cancel();
    TF_DetailGrid2::FormClose(Action);
    if (Action == ui::CloseAction::caNone || !MainTable || NO_Update)
        return;
    db::Query& p = Pedido();
    // The order this window made: a record given up may have left the cursor on another one.
    const QVariant chave = F_DevolucaoMercadoriaAssistente
                               ? QVariant(F_DevolucaoMercadoriaAssistente->pedido)
                               : p.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    if (chave.isNull() || chave.toDouble() == 0)
        return;
    // An order that was never stored has nothing to delete and nothing to load, so the close
    // simply goes on.
    const bool gravado =
        ConsultaComParametros(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"),
                              {{QStringLiteral("P"), chave}})
            ->Fields(0)
            ->AsInteger() > 0;
    if (!gravado)
        return;
    // The query is pointed at chave explicitly, since the items on screen may belong to another
    // order.
    Q_Item_Pedido->Close();
    Q_Item_Pedido->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value = chave;
    Q_Item_Pedido->Open();
    // An order without items is deleted without a question. Otherwise the first item priced at 0
    // or less asks once, and a "yes" sets excluir, which also ends the loop.
    bool excluir = Q_Item_Pedido->IsEmpty();
    for (Q_Item_Pedido->First(); !excluir && !Q_Item_Pedido->Eof(); Q_Item_Pedido->Next()) {
        if (Q_Item_Pedido->FieldByName(QStringLiteral("VALOR_UNITARIO"))->AsFloat() > 0)
            continue;
        if (ui::MessageDlg(QStringLiteral("Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido "
                                          "será excluído. Deseja continuar?"),
                           ui::mtConfirmation, {ui::mbYes, ui::mbNo}) != ui::mrYes) {
            // A "no" keeps the window open and leaves the database untouched, so the user can
            // still fill in the prices.
            Action = ui::CloseAction::caNone;
            return;
        }
        excluir = true;
    }
    // One map serves the three deletes; only the link to the return uses D.
    const QVariantMap chaves{{QStringLiteral("P"), chave},
                             {QStringLiteral("D"), F_DevolucaoMercadoria->id_devolucao_pedido}};
    PassoDaUnidade(db::Database::Get(p.DatabaseName), QStringLiteral("FECHA_PEDIDO"), [&] {
        if (excluir) {
            // Nothing of the order stays: its items, its link to the return and the order.
            ExecutaComParametros(QStringLiteral("DELETE FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"), chaves);
            ExecutaComParametros(QStringLiteral("DELETE FROM TARVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO "
                                                "WHERE SEQUENCIAL_PEDIDO = :P AND ID_DEVOLUCAO_PEDIDO = :D"),
                                 chaves);
            ExecutaComParametros(QStringLiteral("DELETE FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"), chaves);
            return;
        }
        // Closing without "Grava" keeps a fully priced order but gives it no loading list.
        if (efetivado)
            CriaRomaneio(chave);
    });
}

// Creates the loading list from the order's own row plus the carrier data of the return, then
// attaches the orders to it. Runs inside the step opened by FormClose, after the order is known to
// be stored.
void TF_DevolucaoDigitacaoPedido::CriaRomaneio(const QVariant& chave)
{
    const TF_DevolucaoMercadoria& devolucao = *F_DevolucaoMercadoria;
    // The number is drawn beforehand because both the insert and the update need it.
    const double romaneio = ProximoSequencial(QStringLiteral("Tarvo_Ven.SQ_Romaneio"));
    // INSERT ... SELECT takes company, sales region and departure date from the order; if chave
    // matched no order, no list would be inserted. A carrier of 0 means none and is stored as
    // null.
    ExecutaComParametros(
        QStringLiteral(R"(INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_REGIAO_VENDA, DATA,
  DATA_SAIDA, USUARIO_VISTO, OBSERVACOES, PLACA_VEICULO, NUMERO_LACRE, SEQUENCIAL_TRANSPORTADORA, LIBERADO)
SELECT :R, P.CODIGO_EMPRESA, P.SEQUENCIAL_REGIAO_VENDA, SYSDATE, P.DATA_EMISSAO, :U, :O, :PL, :L, :T, 1
  FROM TARVO_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :P)"),
        {{QStringLiteral("R"), romaneio},
         {QStringLiteral("U"), RetornaUsuario()},
         {QStringLiteral("O"), Memo_ObsRomaneio->Text()},
         {QStringLiteral("PL"), devolucao.placa_veiculo},
         {QStringLiteral("L"), devolucao.numero_lacre},
         {QStringLiteral("T"), devolucao.sequencial_transportadora == 0 ? QVariant() : QVariant(devolucao.sequencial_transportadora)},
         {QStringLiteral("P"), chave}});
    // The orders attached are those listed under key 0, not chave as such, so that list must be
    // filled before the window closes.
    ExecutaComParametros(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 0, SEQUENCIAL_ROMANEIO = :R "
                                        "WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)"),
                         {{QStringLiteral("R"), romaneio}});
}
