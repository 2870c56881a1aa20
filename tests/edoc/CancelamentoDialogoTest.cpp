// The cancellation dialog over the demo's shipping list 7301, whose notes 7 and 8 (orders 7201 and
// 7202) were shipped with box readers: the panels each case shows, the justification, the
// reception and destination checks, the transfer of the shipped boxes to a destination order and
// its undo, and what OK and Sair hand to the manager.
#include "DemoNFe.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocCancelamento.h"
#include "framework/ClausulaIn.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "outgoing_invoices/shipped_boxes/TF_ExportacaoProdutosExpedidos.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int kNota7 = 7021;   // order 7201, a closed reception 15901
constexpr int kNota8 = 7022;   // order 7202, an open reception 15902
// A note without boxes read by a reader, so it never gets a row among the dialog's reader notes.
constexpr int kSemLeitor = 7004;
const QString kJustificativa = u"Cliente desistiu da compra"_s;
// The part that two messages share. OK puts a heading before it and closes it at once, while the
// refused undo goes on with more words, so the constant stops where they part.
const QString kSemTransferencia =
    u"Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos para o "
    u"Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição"_s;

// These tests stop at the dialog: the manager opens it over a selection, a handler plays the user,
// and what is left in vDadosCancelamento, in the selected rows and in the box table is then
// checked. No note is cancelled here.
class CancelamentoDialogo : public ::testing::Test
{
protected:
    CancelamentoDialogo() : db(demoNFe()) {}
    ~CancelamentoDialogo() override
    {
        // Both windows are globals that may still exist when a test ends early. They are freed
        // before the members, while the database and the manager window are alive.
        if (F_eDocCancelamento)
            F_eDocCancelamento->Free();
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
    }

    // Both rules are set on each call, so a test does not depend on the demo's values. It has to
    // run before the dialog opens to have an effect there.
    void parametros(int exige, int automatica)
    {
        db->exec(u"UPDATE TARVO_VEN.PARAMETROS SET EXIGE_RECEPCAO_CANCELAMENTO = :E, REALIZA_RECEPCAO_AUTO = :A "
                 u"WHERE CODIGO_EMPRESA = 2"_s,
                 {{u"E"_s, exige}, {u"A"_s, automatica}});
    }

    void seleciona(std::initializer_list<int> notas)
    {
        // The list is emptied before it is filled and the query reopened after, so the selection
        // is exactly these notes.
        LimpaClausulaIn(1);
        for (int n : notas)
            InsereClausulaIn(1, n);
        janela.Q_NFeSelecionada->Close();
        janela.Q_NFeSelecionada->Open();
    }

    // Shows the dialog through the manager as a cancellation does; true when confirmed.
    bool pergunta(const std::function<void(TF_eDocCancelamento&)>& acao, bool romaneio = true)
    {
        // The active page is part of the case: away from the shipping list the dialog asks for the
        // motive's details no longer. The handler runs inside perguntarCancelamento, so it may
        // capture the test's locals by reference.
        janela.PageControl1->SetActivePage(romaneio ? janela.TabSheetRomaneio : janela.TabSheetNFe);
        modal.On<TF_eDocCancelamento>(acao);
        return janela.perguntarCancelamento(u"1"_s);
    }

    // The order whose item holds each box of an origin order's item.
    int caixasNoPedido(int pedido) const
    {
        // Counts boxes through the items of the order. A transfer changes the item a box belongs
        // to, so moving note 7's boxes takes order 7201 from 6 to 0 and the destination from 0 to
        // 6.
        return db->value(u"SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO_LOTE L JOIN TARVO_VEN.ITEM_PEDIDO I ON "
                         u"I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_PEDIDO = :P"_s,
                         {{u"P"_s, pedido}})
            .toInt();
    }

    // The box-moving window of the next transfer: in a cancellation it moves everything on show.
    void transferenciaAutomatica()
    {
        // Closing is enough for that reason. The handler is for one window, so this has to be
        // called again before each transfer button is clicked.
        modal.On<TF_ExportacaoProdutosExpedidos>([](TF_ExportacaoProdutosExpedidos& j) { j.Close(); });
    }

    // Writes straight into the dialog's rows, not through the grid's cell, so it does not stand
    // for a user leaving the cell: a test that wants the cell's own check presses Enter there. The
    // row written stays the current one.
    static void linha(TF_eDocCancelamento& d, int nota, const char* campo, const QVariant& valor)
    {
        db::Query* q = d.dtsDocumentosComLeitor->DataSet();
        ASSERT_TRUE(q->Locate(u"ID_NOTA_FISCAL"_s, nota));
        q->Edit();
        q->FieldByName(QLatin1String(campo))->Value = valor;
        q->Post();
    }

    // Gives one "note number:value" pair for each row, as in "7:15933 8:", where note 8 has no
    // value. It walks the query to its end, so a test that needs a given row afterwards has to
    // locate it again.
    static QString linhas(db::Query& q, const char* campo)
    {
        QStringList valores;
        for (q.First(); !q.Eof(); q.Next())
            valores << q.FieldByName(u"NUMERO_DOCUMENTO"_s)->AsString() + u":"_s +
                           q.FieldByName(QLatin1String(campo))->AsString();
        return valores.join(u' ');
    }

    // Destroyed from the last to the first: the manager window goes while the database and the
    // scripted dialogs are still there.
    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_eDoc janela;
};

} // namespace

TEST_F(CancelamentoDialogo, ThePanelsFollowTheReaderNotesTheCompanysRulesTheMotiveAndThePage)
{
    // Reading one row: "111000---" shows the motive, reception and destination panels, hides the
    // documents panel, the transfer button and its check, and has dashes for the three columns
    // because the grid is hidden.
    const struct
    {
        const char* nome;
        std::initializer_list<int> notas;
        int exige, automatica;
        bool romaneio, novoFaturamento;
        // motive, reception, destination, documents, transfer button, transfer check, reception
        // column, destination column, transfer columns
        const char* visiveis;
        // Counts the rows left by the dialog's filter, shown in a grid or not. Notes 7021 and 7004
        // together give 1, because 7004 has no reader boxes; this is why that selection is treated
        // as a single note.
        int linhasNaGrade;
        bool recepcaoHabilitada, destinoHabilitado;
    } casos[] = {
        {"no reader note", {kSemLeitor}, 1, 0, true, false, "000000---", 0, false, false},
        {"one note, withdrawal required", {kNota7, kSemLeitor}, 1, 0, true, false, "111000---", 1, true, false},
        {"one note, new invoicing (the panel the default motive showed stays, its edit off)", {kNota7}, 0, 0, true, true, "111011---", 1, false, true},
        {"two notes, withdrawal required", {kNota7, kNota8}, 1, 0, true, false, "100100100", 2, false, false},
        {"two notes, withdrawal not required", {kNota7, kNota8}, 0, 0, true, false, "100000---", 2, false, false},
        {"two notes, automatic reception", {kNota7, kNota8}, 0, 1, true, false, "100100100", 2, false, false},
        {"two notes, new invoicing", {kNota7, kNota8}, 0, 0, true, true, "100100011", 2, false, false},
        {"outside the shipping-list page", {kNota7, kNota8}, 1, 1, false, false, "000000---", 2, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rules and the selection are in place before the dialog opens, since it chooses its
        // panels from them.
        parametros(c.exige, c.automatica);
        seleciona(c.notas);
        pergunta(
            [&](TF_eDocCancelamento& d) {
                // The dialog opens with the withdrawal as its motive, so only the new invoicing
                // needs a click. That click is what makes the panels change.
                if (c.novoFaturamento)
                    d.rdbNovoFaturamento->click();
                QString visiveis;
                for (bool v : {d.pnlMotivoCancelamento->Visible(), d.pnlRecepcaoFisica->Visible(),
                               d.pnlPedidoDestino->Visible(), d.pnlDocumentosItensLeitor->Visible(),
                               d.btnTranferenciaExpedicao->Visible(), d.pnlRealizouTransferencia->Visible()})
                    visiveis += v ? u'1' : u'0';
                // The grid's columns matter only while the grid is shown.
                const bool grade = d.pnlDocumentosItensLeitor->Visible();
                for (bool v : {d.cxGrid2Level1NotasFatRecepcaoFisica->Visible(),
                               d.cxGrid2Level1NotasFatPedidoDestino->Visible(),
                               d.cxGrid2Level1NotasFatTransferenciaExpedicao->Visible()})
                    visiveis += grade ? (v ? u'1' : u'0') : u'-';
                if (grade) {
                    // With automatic reception the column is still shown but cannot be typed in,
                    // as the user has no reception to give.
                    EXPECT_EQ(d.cxGrid2Level1NotasFatRecepcaoFisica->ReadOnly, c.automatica == 1);
                }
                EXPECT_EQ(visiveis, QLatin1String(c.visiveis));
                EXPECT_EQ(d.dtsDocumentosComLeitor->DataSet()->RecordCount(), c.linhasNaGrade);
                EXPECT_EQ(d.edtRecepcaoFisica->Enabled(), c.recepcaoHabilitada);
                EXPECT_EQ(d.edtPedidoDestino->Enabled(), c.destinoHabilitado);
                // The manager uses this flag to know whether the destinations are in the rows or
                // in the single edit, so it has to agree with the panel on show.
                EXPECT_EQ(janela.vVariosDocumentosComLeitor, d.pnlDocumentosItensLeitor->Visible());
                d.B_Sair->Click();
            },
            c.romaneio);
        // Sair takes the filter away: the manager walks every selected note again.
        EXPECT_FALSE(janela.Q_NFeSelecionada->Filtered());
        // Sair must not count as a confirmation, whatever was chosen before it.
        EXPECT_FALSE(janela.vDadosCancelamento.cancelamento_nota);
        // Each cancellation has a dialog of its own.
        F_eDocCancelamento->Free();
    }
}

TEST_F(CancelamentoDialogo, TheJustificationNeedsFifteenCharactersAndOutsideTheShippingListOkPassesAWithdrawal)
{
    // The note has reader boxes and the company demands a reception, yet away from the
    // shipping-list page OK asks for none.
    seleciona({kNota7});
    parametros(1, 0);
    const bool confirmado = pergunta(
        [&](TF_eDocCancelamento& d) {
            // 14 characters, blanks alone, or 14 padded with blanks to well past 15.
            for (const QString& curta : {u"Nota com erro."_s, QString(20, QLatin1Char(' ')), u"   Nota com erro.   "_s}) {
                SCOPED_TRACE(curta.toStdString());
                dialogs.Clear();
                // The length is taken after trimming: "Nota com erro." has 14 characters, and the
                // blanks around it or the twenty blanks alone do not help.
                d.MemoJustificativaCancelamento->SetText(curta);
                d.SpeedButton3->Click();
                EXPECT_EQ(dialogs.LastText(), u"A justificativa deve conter mais de 15 caracteres!"_s);
                // A refusal leaves the dialog open, so the user can correct the text.
                EXPECT_TRUE(d.isVisible());
            }
            dialogs.Clear();
            // "Nota com erros." has exactly 15 characters, which is accepted. The blank before it
            // and the line break after it do not reach the manager.
            d.MemoJustificativaCancelamento->SetText(u" Nota com erros.\n"_s); // 15 once trimmed
            d.imprime = 1;
            d.SpeedButton3->Click();
        },
        false);
    EXPECT_TRUE(confirmado);
    EXPECT_EQ(dialogs.Count(), 0);
    const auto& p = janela.vDadosCancelamento;
    EXPECT_EQ(p.justificativa, u"Nota com erros."_s);
    EXPECT_EQ(p.motivo, u"D"_s);
    EXPECT_EQ(p.reimprime, 1) << "kept while the company does not use NF-e";
    EXPECT_EQ(p.id_recepcao_produto, 0);
    EXPECT_EQ(p.sequencial_pedido_destino, 0);

    // A company issuing NF-e never reprints the paper form.
    db->exec(u"UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = 2"_s);
    // The manager's sales parameters are opened for company 2 after the update, so this second
    // dialog sees a company that issues NF-e.
    janela.Q_ParametrosVendas->ParamByName(u"codigo_empresa"_s)->AsInteger = 2;
    janela.Q_ParametrosVendas->Open();
    EXPECT_TRUE(pergunta(
        [&](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->SetText(kJustificativa);
            d.imprime = 1;
            d.SpeedButton3->Click();
        },
        false));
    // The same imprime = 1 as before now gives 0, which shows that the company's setting decides
    // and not the button alone.
    EXPECT_EQ(janela.vDadosCancelamento.reimprime, 0);
    EXPECT_EQ(janela.vDadosCancelamento.justificativa, kJustificativa);
}

TEST_F(CancelamentoDialogo, TheDestinationOrderIsCheckedWhenLeftAndTheSearchOffersOpenOrdersWithoutBoxes)
{
    seleciona({kNota7});
    parametros(0, 0);
    pergunta([&](TF_eDocCancelamento& d) {
        // The destination can be typed only under the new invoicing; the motive the dialog starts
        // with keeps that edit off.
        d.rdbNovoFaturamento->click();
        // The search: the company's open orders on a shipping list that have no box yet.
        QStringList oferecidos;
        // The search opens inside the cancellation dialog, so its handler is set from within the
        // first one, just before the button that needs it.
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                oferecidos << p.Query->FieldByName(u"Nº Pedido Destino"_s)->AsString() + u" "_s +
                                  p.Query->FieldByName(u"Nome Fantasia"_s)->AsString();
            // The walk has left the query at its end. OK takes the current row, so the wanted
            // order is located again first.
            p.Query->Locate(u"Nº Pedido Destino"_s, 15933);
            p.B_OK->Click();
        });
        d.spBtnPesquisaPedidoDestinoClick();
        EXPECT_EQ(oferecidos, (QStringList{u"15935 Super Cuiabá"_s, u"15934 Casa de Carnes Várzea"_s,
                                           u"15933 Super Cuiabá"_s}));
        EXPECT_EQ(d.edtPedidoDestino->Text(), u"15933"_s);
        // The order accepted last is remembered; it is what the edit goes back to when the note's
        // own order is typed.
        EXPECT_EQ(d.oldPedido, 15933);
        EXPECT_EQ(dialogs.Count(), 0);

        // The cases build on each other. The first expects 15933 back because the search has just
        // put it there, so its place at the top matters. What stays in the edit depends on the
        // refusal: the former order, nothing, or the number as typed.
        const struct
        {
            const char* nome;
            const char* digitado;
            QStringList textos;
            const char* fica;
        } casos[] = {
            {"the note's own order (billed, so not valid either) keeps the previous one",
             "7201",
             {u"Não é possível cancelar a Nota porque o Pedido informado não é valido, não possui Romaneio ou não "
              u"está na situação de Aprovado! Por favor, verifique!"_s,
              u"O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! "_s},
             "15933"},
            {"an order on a shipping list already shipped with another order's boxes is cleared",
             "15935",
             {u"Não é possível cancelar a Nota porque o Pedido informado possui Romaneio Expedido! Por favor, "
              u"verifique!"_s},
             ""},
            {"an order with boxes of its own on a shipped list is cleared",
             "15936",
             {u"Não é possível cancelar a Nota porque o Pedido informado possui expedição! Por favor, verifique!"_s},
             ""},
            {"an order that is not open", "7202",
             {u"Não é possível cancelar a Nota porque o Pedido informado não é valido, não possui Romaneio ou não "
              u"está na situação de Aprovado! Por favor, verifique!"_s},
             "7202"},
            {"a good order", "15934", {}, "15934"},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            dialogs.Clear();
            d.edtPedidoDestino->SetText(QLatin1String(c.digitado));
            // Setting the text from code does not leave the edit, so its exit check is called by
            // hand.
            d.edtPedidoDestinoExit();
            EXPECT_EQ(dialogs.Texts(), c.textos);
            EXPECT_EQ(d.edtPedidoDestino->Text(), QLatin1String(c.fica));
        }

        // Composite or similar goods on the destination: the boxes must be moved by hand.
        db->exec(u"INSERT INTO TARVO_VEN.GRUPO_PRODUTO (SEQUENCIAL_PRODUTO, PRODUTO_SUBSTITUIDO) VALUES (7102, 7108)"_s);
        // Order 15933 itself has not changed and was accepted without a word above. It is the new
        // substitution between products 7102 and 7108 that now brings up the warning.
        dialogs.Clear();
        d.edtPedidoDestino->SetText(u"15933"_s);
        d.edtPedidoDestinoExit();
        EXPECT_EQ(dialogs.Texts(), QStringList{u"O Pedido de Destino informado possui itens de Composição ou Similares e "
                                               u"será obrigado a fazer a transferência de produtos Expedidos "
                                               u"manualmente! "_s});
        // No boxes were moved in this test, so Sair has nothing to take back.
        d.B_Sair->Click();
    });
}

TEST_F(CancelamentoDialogo, OneNoteItsBoxesMoveToTheDestinationAndAWithdrawalBringsThemBack)
{
    seleciona({kNota7});
    parametros(1, 0);
    EXPECT_TRUE(pergunta([&](TF_eDocCancelamento& d) {
        d.MemoJustificativaCancelamento->SetText(kJustificativa);
        d.rdbNovoFaturamento->click();
        // Everything else is filled in, so this refusal is about the missing destination alone.
        d.SpeedButton3->Click();
        EXPECT_EQ(dialogs.LastText(), u"ATENÇÃO! Para o motivo \"Novo Faturamento\" é obrigatório informar uma Pedido "
                                      u"de Destino e o mesmo se encontra sem preenchimento! Por favor, verifique!"_s);
        d.edtPedidoDestino->SetText(u"15933"_s);
        d.edtPedidoDestinoExit();
        // A valid destination is not enough either: while the boxes are still on order 7201, OK
        // refuses.
        d.SpeedButton3->Click();
        EXPECT_EQ(dialogs.LastText(), u"ATENÇÃO!\r"_s + kSemTransferencia + u".\""_s);

        transferenciaAutomatica();
        d.btnTranferenciaExpedicao->Click();
        EXPECT_EQ(dialogs.LastText(), u"Transferência Concluída"_s);
        EXPECT_TRUE(d.ckbRealizaTransferencia->Checked());
        // Both orders are counted, so boxes lost or copied on the way would show as well as boxes
        // left behind.
        EXPECT_EQ(caixasNoPedido(15933), 6);
        EXPECT_EQ(caixasNoPedido(7201), 0);

        // The sale is withdrawn after all: the boxes go back first.
        d.rdbDesistenciaVenda->click();
        // The undo happens on the click itself, before OK. The check mark and the destination are
        // cleared with it, so a later confirmation cannot hand over an order that no longer holds
        // the boxes.
        EXPECT_EQ(caixasNoPedido(7201), 6);
        EXPECT_EQ(caixasNoPedido(15933), 0);
        EXPECT_FALSE(d.ckbRealizaTransferencia->Checked());
        EXPECT_EQ(d.edtPedidoDestino->Text(), QString());

        // The reception must be closed and of this note's goods.
        d.SpeedButton3->Click();
        EXPECT_EQ(dialogs.LastText(), u"ATENÇÃO! Para o motivo \"Desistência da Venda\" é obrigatório informar uma "
                                      u"Recepção Física encerrada e a mesma se encontra sem preenchimento! Por favor, "
                                      u"verifique!"_s);
        // 15902 exists but is still open; "abc" is no number at all. The texts are not cleared
        // between the two, so finding the message once shows that it came for just one of them.
        for (const char* recepcao : {"15902", "abc"}) {
            d.edtRecepcaoFisica->SetText(QLatin1String(recepcao));
            d.edtRecepcaoFisicaExit();
        }
        EXPECT_EQ(dialogs.Texts().filter(u"não foi Encerrado"_s),
                  QStringList{u"Não é possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! "
                              u"Por favor, verifique!"_s});
        // Typed without leaving the edit this time, as when the user goes straight to the button.
        // OK has to repeat the check itself.
        d.edtRecepcaoFisica->SetText(u"15902"_s);
        const int antes = dialogs.Count();
        d.SpeedButton3->Click();
        EXPECT_EQ(dialogs.Count(), antes + 1) << "an open reception typed is refused by OK too";
        EXPECT_TRUE(d.isVisible());
        QStringList recepcoes;
        // The search leaves out the open reception 15902, so the single row it offers is the one
        // OK takes.
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                recepcoes << p.Query->FieldByName(u"Nº Recepção Física"_s)->AsString();
            p.B_OK->Click();
        });
        d.spBtnPesquisaRecepFisicaClick();
        EXPECT_EQ(recepcoes, QStringList{u"15901"_s});
        EXPECT_EQ(d.edtRecepcaoFisica->Text(), u"15901"_s);
        d.SpeedButton3->Click();
    }));
    const auto& p = janela.vDadosCancelamento;
    EXPECT_EQ(p.motivo, u"D"_s);
    // What the manager gets is the reception of the final choice. The destination is 0, though an
    // order had been typed and used before the user changed the motive.
    EXPECT_EQ(p.id_recepcao_produto, 15901);
    EXPECT_EQ(p.sequencial_pedido_destino, 0);
    EXPECT_EQ(p.justificativa, kJustificativa);
    EXPECT_EQ(caixasNoPedido(7201), 6);
}

TEST_F(CancelamentoDialogo, ARefusedUndoKeepsNewInvoicingAndKeepsTheDialogOpen)
{
    db->AttachLink(u"MASTER"_s);
    seleciona({kNota7});
    parametros(0, 0);
    pergunta([&](TF_eDocCancelamento& d) {
        d.rdbNovoFaturamento->click();
        d.edtPedidoDestino->SetText(u"15933"_s);
        d.edtPedidoDestinoExit();
        // A composite origin: the user moves the boxes item by item, and the undo only checks.
        db->exec(u"UPDATE TARVO_MAT.MATERIAL SET COMPOSICAO_VIRTUAL = 1 WHERE CODIGO_MATERIAL = 'M7102'"_s);
        // Here the window does not move the boxes by itself. The item is given on both sides, each
        // exit handler is called by hand because setting a value does not leave the edit, and only
        // then are the boxes moved.
        modal.On<TF_ExportacaoProdutosExpedidos>([](TF_ExportacaoProdutosExpedidos& j) {
            j.Edt_ItemOrigem->SetValue(7102); // the contrafilé on both sides
            j.Edt_ItemOrigemExit();
            j.Edt_ItemDestino->SetValue(7102);
            j.Edt_ItemDestinoExit();
            j.btnOrigemDestinoTodos->Click();
            j.Close();
        });
        d.btnTranferenciaExpedicao->Click();
        // Assertions, because the refused undo below means nothing unless the six boxes have
        // really reached the destination.
        ASSERT_TRUE(d.ckbRealizaTransferencia->Checked());
        ASSERT_EQ(caixasNoPedido(15933), 6);

        dialogs.Clear();
        d.rdbDesistenciaVenda->click();
        EXPECT_EQ(dialogs.Texts(), QStringList{u"Não é possível prosseguir com o Cancelamento porque restaram itens da "
                                               u"expedição pra serem transferidos para o Pedido de Destino! Por favor, "
                                               u"clique novamente em \"Transferência Expedição\" de todos os Pedidos "
                                               u"de Destino"_s});
        // The motive goes back to the new invoicing, in step with where the boxes are. Were the
        // withdrawal kept, the note could be confirmed as withdrawn with its boxes on another
        // order.
        EXPECT_TRUE(d.rdbNovoFaturamento->isChecked());
        EXPECT_TRUE(d.edtPedidoDestino->Enabled());

        d.B_Sair->Click();
        // Sair would undo the transfer as well, and that is refused for the same reason. The modal
        // loop is asked directly whether it would end.
        EXPECT_FALSE(d.ModalLoopStep()) << "the close is refused while the boxes cannot go back";
        EXPECT_TRUE(d.isVisible());
        // Closing takes the filter away, so finding it still on shows that the dialog gave up the
        // close before changing anything.
        EXPECT_TRUE(d.dtsDocumentosComLeitor->DataSet()->Filtered());

        // The user moved them back by hand: now Sair closes.
        db->exec(u"UPDATE TARVO_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_ITEM_PEDIDO = 7201 WHERE SEQUENCIAL_ITEM_PEDIDO = 15933"_s);
        d.B_Sair->Click();
    });
    EXPECT_FALSE(janela.vDadosCancelamento.cancelamento_nota);
    // The motive is handed over even without a confirmation; whether to cancel is told by
    // cancelamento_nota alone.
    EXPECT_EQ(janela.vDadosCancelamento.motivo, u"N"_s);
}

TEST_F(CancelamentoDialogo, SeveralNotesOkWantsEachRowsDestinationAndItsFinishedTransfer)
{
    // Two notes with reader boxes bring up the grid. The third has none: it stays out of the grid
    // but must come back in the manager's selection at the end.
    seleciona({kNota7, kNota8, kSemLeitor});
    parametros(0, 0);
    EXPECT_TRUE(pergunta([&](TF_eDocCancelamento& d) {
        d.MemoJustificativaCancelamento->SetText(kJustificativa);
        d.rdbNovoFaturamento->click();
        ASSERT_TRUE(d.pnlDocumentosItensLeitor->Visible());
        // OK walks the rows in order and stops at the first one at fault, so note 8 is named only
        // once note 7 has its destination.
        d.SpeedButton3->Click();
        EXPECT_EQ(dialogs.LastText(), u"ATENÇÃO!\rPara o motivo \"Novo Faturamento\" é obrigatório informar um Pedido de "
                                      u"Destino para Documento Nº 7,\r e o mesmo se encontra sem preenchimento! Por "
                                      u"favor, verifique!"_s);
        linha(d, kNota7, "SEQUENCIAL_PEDIDO_DESTINO", 15933);
        d.SpeedButton3->Click();
        EXPECT_TRUE(dialogs.LastText().contains(u"Documento Nº 8,"_s));
        linha(d, kNota8, "SEQUENCIAL_PEDIDO_DESTINO", 15934);
        // Both destinations are given now, but no box has moved, so the next demand is the
        // transfer.
        d.SpeedButton3->Click();
        EXPECT_EQ(dialogs.LastText(), u"ATENÇÃO!\r"_s + kSemTransferencia + u".\""_s);

        // Each row's button moves that note's boxes.
        for (int nota : {kNota7, kNota8}) {
            // The button in the cell acts on the current row, so the note is located before each
            // click.
            ASSERT_TRUE(d.dtsDocumentosComLeitor->DataSet()->Locate(u"ID_NOTA_FISCAL"_s, nota));
            transferenciaAutomatica();
            d.cxGrid2->ClickCellButton(*d.cxGrid2Level1NotasFatbotaoTranferenciaExpedicao);
            EXPECT_EQ(dialogs.LastText(), u"Transferência Concluída"_s);
        }
        EXPECT_EQ(linhas(*d.dtsDocumentosComLeitor->DataSet(), "FINALIZADA_TRANFERENCIA_PEDIDO"), u"7:1 8:1"_s);
        // The field holds 1 and is displayed as a word. The row read is the one where the walk in
        // linhas ended.
        EXPECT_EQ(d.dtsDocumentosComLeitor->DataSet()->FieldByName(u"FINALIZADA_TRANFERENCIA_PEDIDO"_s)->DisplayText(),
                  u"Marcado"_s);

        // A row given another destination takes its boxes back from the first one (Enter in the cell).
        linha(d, kNota8, "SEQUENCIAL_PEDIDO_DESTINO", 15935);
        // The column is selected and the grid given the focus first, so that Enter reaches the
        // destination cell of note 8, the row just written.
        d.cxGrid2->SetSelectedIndex(d.cxGrid2Level1NotasFatPedidoDestino->Index());
        d.cxGrid2->SetFocus();
        QTest::keyClick(d.cxGrid2, Qt::Key_Return);
        EXPECT_EQ(d.cxGrid2->SelectedIndex(), d.cxGrid2Level1NotasFatPedidoDestino->Index()) << "Enter stays in the column";
        // The eight boxes return to order 7202 although the new destination is then refused: the
        // undo belongs to leaving the old order, not to accepting the new one.
        EXPECT_EQ(caixasNoPedido(15934), 0);
        EXPECT_EQ(caixasNoPedido(7202), 8);
        EXPECT_EQ(linhas(*d.dtsDocumentosComLeitor->DataSet(), "SEQUENCIAL_PEDIDO_DESTINO"), u"7:15933 8:"_s)
            << "15935's shipped list refuses it and clears the cell";
        linha(d, kNota8, "SEQUENCIAL_PEDIDO_DESTINO", 15934);
        // Listing the rows moved the cursor, and the button must act on note 8. This second
        // transfer is needed because the first was taken back.
        ASSERT_TRUE(d.dtsDocumentosComLeitor->DataSet()->Locate(u"ID_NOTA_FISCAL"_s, kNota8));
        transferenciaAutomatica();
        d.cxGrid2->ClickCellButton(*d.cxGrid2Level1NotasFatbotaoTranferenciaExpedicao);
        d.SpeedButton3->Click();
    }));
    // Confirmed: the moves stay, and the manager reads each row's own destination.
    EXPECT_EQ(caixasNoPedido(15933), 6);
    EXPECT_EQ(caixasNoPedido(15934), 8);
    EXPECT_TRUE(janela.vVariosDocumentosComLeitor);
    EXPECT_EQ(janela.vDadosCancelamento.motivo, u"N"_s);
    EXPECT_FALSE(janela.Q_NFeSelecionada->Filtered());
    // With the filter gone, note 4 is there again with an empty destination, and the other two
    // keep their own.
    EXPECT_EQ(linhas(*janela.Q_NFeSelecionada, "SEQUENCIAL_PEDIDO_DESTINO"), u"4: 7:15933 8:15934"_s);
}

TEST_F(CancelamentoDialogo, SeveralNotesAWithdrawalWantsAClosedReceptionOfEachNote)
{
    seleciona({kNota7, kNota8});
    parametros(1, 0);
    pergunta([&](TF_eDocCancelamento& d) {
        d.MemoJustificativaCancelamento->SetText(kJustificativa);
        // The withdrawal is the motive the dialog opens with, so no radio button is clicked here.
        d.SpeedButton3->Click();
        EXPECT_EQ(dialogs.LastText(), u"ATENÇÃO!\rPara o motivo \"Desistência da Venda\" é obrigatório informar uma "
                                      u"Recepção Física encerrada para Documento Nº 7,\r e a mesma se encontra sem "
                                      u"preenchimento! Por favor, verifique!"_s);
        linha(d, kNota7, "ID_RECEPCAO_PRODUTO", 15901);
        // One closed reception and one open: note 7 passes, and the message has to name note 8.
        linha(d, kNota8, "ID_RECEPCAO_PRODUTO", 15902);
        d.SpeedButton3->Click();
        EXPECT_EQ(dialogs.LastText(), u"Documento Nº 8, não será possível cancelar a Nota porque a Recepção Física "
                                      u"informada não foi Encerrado! Por favor, verifique!"_s);
        // Note 7's reception is no reception of note 8's goods.
        linha(d, kNota8, "ID_RECEPCAO_PRODUTO", 15901);
        dialogs.Clear();
        d.SpeedButton3->Click();
        // Reception 15901 is closed, so this refusal is about the goods. Only the number of
        // messages and the open dialog are checked, not the wording.
        EXPECT_EQ(dialogs.Count(), 1);
        EXPECT_TRUE(d.isVisible());
        d.B_Sair->Click();
    });
    EXPECT_EQ(janela.vDadosCancelamento.motivo, u"D"_s);
}

TEST_F(CancelamentoDialogo, ScreenshotOfTwoReaderNotesWithTheirReceptionsAndDestinations)
{
    seleciona({kNota7, kNota8});
    parametros(1, 0);
    // The manager window is shown here because the test saves pictures of the dialog over it; the
    // other tests do without.
    janela.show();
    pergunta([&](TF_eDocCancelamento& d) {
        d.MemoJustificativaCancelamento->SetText(u"Cliente cancelou o pedido por telefone."_s);
        linha(d, kNota7, "ID_RECEPCAO_PRODUTO", 15901);
        EXPECT_TRUE(ui::SaveScreenshot(d, u"EDocCancelamentoRecepcao.png"_s));
        // Changing the motive swaps the reception column for the destination and transfer ones,
        // which gives the second picture.
        d.rdbNovoFaturamento->click();
        linha(d, kNota7, "SEQUENCIAL_PEDIDO_DESTINO", 15933);
        linha(d, kNota8, "SEQUENCIAL_PEDIDO_DESTINO", 15934);
        // Only note 7's boxes are moved, so the picture has one finished row and one still to do,
        // and the undo at the end has six boxes to bring back.
        ASSERT_TRUE(d.dtsDocumentosComLeitor->DataSet()->Locate(u"ID_NOTA_FISCAL"_s, kNota7));
        transferenciaAutomatica();
        d.cxGrid2->ClickCellButton(*d.cxGrid2Level1NotasFatbotaoTranferenciaExpedicao);
        EXPECT_EQ(linhas(*d.dtsDocumentosComLeitor->DataSet(), "SEQUENCIAL_PEDIDO_DESTINO"), u"7:15933 8:15934"_s);
        EXPECT_TRUE(ui::SaveScreenshot(d, u"EDocCancelamentoPedidoDestino.png"_s));
        d.B_Sair->Click();
    });
    // Left without OK: the move is undone.
    EXPECT_EQ(caixasNoPedido(15933), 0);
    EXPECT_EQ(caixasNoPedido(7201), 6);
}
