// The wizard's hand-offs to the windows of other areas: instructions, write-off, receivable and
// payable titles, the re-invoicing order and its boxes. Each runs as one unit of work, committed
// when the window closes normally and rolled back on an error.
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "outgoing_invoices/returns/TF_DevolucaoExportacaoProdutosManual.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/shipped_boxes/TF_ExportacaoProdutosExpedidos.h"
#include "payables/TF_Titulo_Pagar.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Instrucao_Titulo.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

#include <QDate>

using namespace devolucao;

// Runs trabalho through UnidadeDeTrabalho on the Data_Base connection and turns the outcome into a
// bool for the click handlers. An Abort ends in false without a message, while any other
// platform::Exception is first shown as translated by RetornaMensagemErroPkg. A plain return
// inside trabalho still counts as true, so a step that can be given up quietly needs its own sign
// of success, as gerou_titulo is for the payable title.
bool TF_DevolucaoMercadoriaAssistente::Etapa(const std::function<void()>& trabalho)
{
    try {
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), trabalho);
        return true;
    } catch (const platform::Abort&) {
        return false;
    } catch (const platform::Exception& e) {
        ui::MessageDlg(RetornaMensagemErroPkg(e.message()), ui::mtError, {ui::mbOK});
        return false;
    }
}

// --- instructions and write-off (pages 1, 2, 3, 5, 9) -------------------------------------------

void TF_DevolucaoMercadoriaAssistente::Instrucao(bool integral)
{
    // The key starts as the returned order and is replaced only when the parameter integral is
    // false: type "O" takes the abatement order, and otherwise a grouped order takes the one
    // PedidoAgrupado finds. That parameter says which instruction is being given and is separate
    // from Integral(), the wizard's own state, so false may well be passed for an integral return.
    TF_DevolucaoMercadoria& d = Janela();
    const int tipo = Tipo();
    QVariant chave = d.sequencial_pedido_devolvido;
    if (!integral) {
        if (tipo_devolucao == QLatin1String("O")) {
            chave = sequencial_pedido_abatimento;
        } else if (d.pedido_agrupado == 1) {
            // A null answer keeps the returned order as the key, so the title query below still
            // gets a value.
            const QVariant agrupado = PedidoAgrupado(QStringLiteral("SEQUENCIAL_PEDIDO"));
            if (!agrupado.isNull())
                chave = agrupado;
        }
    }
    const QString coluna =
        integral ? ColunaInstrucaoIntegral(tipo, Integral()) : ColunaInstrucao(tipo, Integral(), QuebraPeso());
    // Stays null when the case has no column, when the parameters query is empty or when the
    // column itself is null. The window then opens without a suggested instruction.
    QVariant codigo;
    if (!coluna.isEmpty()) {
        d.AbreParametros();
        if (!d.Q_Parametros->IsEmpty())
            codigo = d.Q_Parametros->FieldByName(coluna)->Value();
    }
    EtapaModal<TF_Instrucao_Titulo>(
        F_Instrucao_Titulo,
        [&](TF_Instrucao_Titulo& w) {
            w.devolucao = true;
            receivables::ContextoDevolucao& c = w.contextoDevolucao;
            c.tipoDevolucao = tipo;
            c.parcialIntegral = Integral() ? 1 : 0;
            c.sequencialPedido = chave;
            c.pedidosAgrupados = d.pedido_agrupado == 1 ? 1 : 0;
            c.idDevolucaoPedido = d.id_devolucao_pedido;
            c.sqlTitulos = d.Q_InstrucaoTitulo->SQL.Text();
            // The query is closed before its statement is swapped, and the key is bound before it
            // opens. The statement comes from Q_InstrucaoTitulo, which must therefore keep a
            // parameter called SEQUENCIAL_PEDIDO.
            w.Q_Titulo->Close();
            w.Q_Titulo->SQL = c.sqlTitulos;
            w.Q_Titulo->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value = chave;
            w.Q_Titulo->Open();
            // The search controls are locked so that the list stays the one just opened for this
            // key.
            w.ComboBox1->SetEnabled(false);
            w.ComboBox2->SetEnabled(false);
            w.B_Pesquisar->SetEnabled(false);
            // Without integral, the lookup and the select-all button are locked as well, so titles
            // are picked one by one.
            if (!integral) {
                w.DBLookupComboBox1->SetEnabled(false);
                w.B_SelecionarTodos->SetEnabled(false);
            }
            if (!codigo.isNull()) {
                w.Edit_Instrucao->SetText(NumeroChave(codigo.toDouble()));
                w.Lb_Instrucao->SetCaption(BuscaCampo(QStringLiteral("TARVO_FIN.INSTRUCAO_COBRANCA"),
                                                      QStringLiteral("DESCRICAO"),
                                                      QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(), codigo)
                                               .toString());
            }
        },
        [](TF_Instrucao_Titulo& w) { w.devolucao = false; });
}

void TF_DevolucaoMercadoriaAssistente::B_InstrucaoClick()
{
    // Instrucao returns nothing, so the button changes here do not depend on how its window ended.
    // SpeedButton37, which launches the payable title, goes off before the window opens, and the
    // way back from pages 1 and 9 closes after it. Avancar is indexed by page number.
    SpeedButton37->SetEnabled(false);
    Instrucao(false);
    Voltar[1]->SetEnabled(false);
    Voltar[9]->SetEnabled(false);
    for (int pagina : {1, 5, 9})
        Avancar[pagina]->SetEnabled(true);
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton3Click()
{
    // The caption doubles as state. SpeedButton23Click and SpeedButton42Click set it to kConcluir
    // when page 1 is the last step, and the click then ends the wizard instead of moving on to
    // page 7. Changing the caption elsewhere changes what this button does.
    if (SpeedButton3->Caption() == kConcluir) {
        Conclui();
        return;
    }
    MostraPagina(7);
    Botoes(7, true, false);
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton6Click()
{
    // Passing true keeps the returned order as the key and takes the instruction column from
    // ColunaInstrucaoIntegral.
    Instrucao(true);
    Botoes(2, false, true);
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton7Click()
{
    MostraPagina(3);
    Botoes(3, true, false);
}

void TF_DevolucaoMercadoriaAssistente::B_BaixaTituloClick()
{
    TF_DevolucaoMercadoria& d = Janela();
    const int tipo = Tipo();
    EtapaModal<TF_Recebimento_Titulo>(
        F_Recebimento_Titulo,
        [&](TF_Recebimento_Titulo& w) {
            w.devolucao = true;
            // True only for an integral Devolucao or Refaturamento; an integral return of another
            // type still passes false.
            w.devolucao_integral = (tipo == Devolucao || tipo == Refaturamento) && Integral();
            // Company 0 ("<Todas>") must be a choice of the local-company list too.
            w.Q_Local->Close();
            w.Q_Local->SQL = w.Q_Empresa->SQL.Text();
            w.Q_Local->Open();
            w.DBLookupComboBox1->SetKeyValue(0);
            w.DBLookupComboBox3->SetKeyValue(0);
            w.DataBase->SetDate(QDate::currentDate());
            // The change handler is called explicitly once index 2 is in place, and the customer
            // is filled in after it.
            w.ComboBox1->SetItemIndex(2);
            w.ComboBox1Change();
            w.Edit2->SetValue(d.codigo_cliente);
            w.Label2->SetCaption(BuscaCampo(QStringLiteral("TARVO_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                                            QStringLiteral("CODIGO_CLIENTE"), QString(), d.codigo_cliente)
                                     .toString());
            // What was filled in above is locked, together with the month field and the customer
            // button, so the write-off stays on this customer, today's date and company 0.
            for (QWidget* c : std::initializer_list<QWidget*>{w.DBLookupComboBox1, w.DBLookupComboBox3, w.DataBase,
                                                              w.ComboBox1, w.Edit2, w.Label2, w.Edit_Mes, w.b_cliente})
                c->setEnabled(false);
        },
        [](TF_Recebimento_Titulo& w) { w.devolucao = false; });
    Botoes(3, false, true);
}

// --- re-invoicing order and its boxes (pages 4, 8) -----------------------------------------------

void TF_DevolucaoMercadoriaAssistente::b_PedidoClick()
{
    // Q_Pedido is reopened on the returned order, and the entry window then adds the new order
    // through that same query. digitacaoPedido is the callback MontaPedido installs; when it is
    // empty the user gets a message instead. It runs inside Etapa, so an error in it rolls back
    // what the window saved.
    Q_Pedido->Close();
    Q_Pedido->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat = Janela().sequencial_pedido_devolvido;
    Q_Pedido->Open();
    LimpaClausulaIn(0);
    if (digitacaoPedido)
        Etapa([this] { digitacaoPedido(*this); });
    else
        ui::MessageDlg(QStringLiteral("Digitação do pedido de refaturamento não disponível neste módulo !"),
                       ui::mtInformation, {ui::mbOK});
    Botoes(4, false, true);
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton15Click()
{
    MostraPagina(8);
    // The setting is read again on each entry to page 8, and the manual export button shows only
    // for METODO_E.
    b_ExpManual->setVisible(BuscaValorConfig(QStringLiteral("CALCULO_FATURAMENTO")).toString() ==
                            QLatin1String("METODO_E"));
    Botoes(8, true, true);
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton22Click()
{
    // Boxes go from the returned order to the new one in pedido. An integral re-invoicing asks
    // once and then moves them all by driving the export window from code; any other case opens
    // the same window for the user with both orders filled in.
    const double origem = Janela().sequencial_pedido_devolvido;
    if (Tipo() == Refaturamento && Integral()) {
        if (ui::MessageDlg(QStringLiteral("Deseja exportar todas as caixas do pedido origem (") + NumeroChave(origem) +
                               QStringLiteral(") para o pedido destino (") + NumeroChave(pedido) +
                               QStringLiteral(") gerado?"),
                           ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            return;
        Etapa([&] {
            ui::CreateForm(F_ExportacaoProdutosExpedidos, this);
            TF_ExportacaoProdutosExpedidos& w = *F_ExportacaoProdutosExpedidos;
            w.executandoDevolucao = true;
            // Setting a value from code does not move the focus out of a field, so each Exit
            // handler is called by hand, in the order a user would leave the fields: origin,
            // destination, item.
            w.nedtPedOrigem->SetValue(origem);
            w.nedtPedOrigemExit();
            w.nedtPedDestino->SetValue(pedido);
            w.nedtPedDestinoExit();
            w.Edt_ItemOrigem->SetValue(0);
            w.Edt_ItemOrigemExit();
            // The window is shown and hidden at once, because the button is pressed from code and
            // nobody works in it.
            w.Show();
            w.Hide();
            w.btnOrigemDestinoTodos->Click();
            w.Free();
        });
        // An exception in the step skips the Free at its end; the window is then still there and
        // is freed here.
        if (F_ExportacaoProdutosExpedidos)
            F_ExportacaoProdutosExpedidos->Free();
        return;
    }
    EtapaModal<TF_ExportacaoProdutosExpedidos>(F_ExportacaoProdutosExpedidos, [&](TF_ExportacaoProdutosExpedidos& w) {
        w.executandoDevolucao = true;
        w.nedtPedOrigem->SetValue(origem);
        w.nedtPedDestino->SetValue(pedido);
    });
}

void TF_DevolucaoMercadoriaAssistente::b_ExpManualClick()
{
    EtapaModal<TF_DevolucaoExportacaoProdutosManual>(F_DevolucaoExportacaoProdutosManual, {});
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton23Click()
{
    // The next page depends on the type: a re-invoicing goes to 11, an integral return to 2 and
    // TituloPagar to 1 as the last step. In any other case, such as a partial Devolucao, the click
    // changes nothing.
    const int tipo = Tipo();
    if (tipo == Refaturamento) {
        MostraPagina(11);
        // SpeedButton42Click decides by this caption, so a kConcluir left from an earlier pass
        // would end the wizard instead of offering the choice on page 11.
        SpeedButton42->SetCaption(kAvancar);
        Botoes(11, true, true);
    } else if (tipo == Devolucao && Integral()) {
        MostraPagina(2);
        Botoes(2, true, false);
    } else if (tipo == TituloPagar) {
        MostraPagina(1);
        SpeedButton3->SetCaption(kConcluir);
        SpeedButton3->SetEnabled(false);
    }
}

// --- receivable and payable titles (pages 0, 7, 9, 11) -------------------------------------------

void TF_DevolucaoMercadoriaAssistente::SpeedButton20Click()
{
    Etapa([this] {
        ui::CreateForm(F_Titulo_Receber_Novo, this);
        TF_Titulo_Receber_Novo& w = *F_Titulo_Receber_Novo;
        w.Q_Empresa->Close();
        w.Q_Empresa->Open();
        // The first company the query returns is used, or 0 when it returns none.
        w.Parametros(w.Q_Empresa->IsEmpty() ? QVariant(0) : w.Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value(),
                     0, QStringLiteral("S"));
        w.Q_Titulo_Receber->Open();
        titulo_devolucao = true;
        w.B_NovoClick();
    });
    // Freed outside the step, so the window also goes away when the step ended in an error.
    if (F_Titulo_Receber_Novo)
        F_Titulo_Receber_Novo->Free();
    SpeedButton18->SetEnabled(true);
}

namespace {

// The number of the payable title a return already paid out with; empty when none.
QString TituloDaDevolucao(double id_devolucao)
{
    // The link row alone proves that a title exists. Its number is only looked up through the LEFT
    // JOIN, so a link to title 812 whose number is null, or whose row is not found, still answers
    // "812" instead of looking like no title. With several links, the one with the lowest
    // ID_DEVOLUCAO_PEDIDO_PAGAR is reported.
    const auto titulo = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #5123*/ NVL(T.NUMERO_TITULO, TO_CHAR(D.SEQUENCIAL_TITULO_PAGAR))
  FROM TARVO_VEN.DEVOLUCAO_PEDIDO_PAGAR D
  LEFT JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = D.SEQUENCIAL_TITULO_PAGAR
 WHERE D.ID_DEVOLUCAO_PEDIDO = :ID_DEVOLUCAO_PEDIDO
 ORDER BY D.ID_DEVOLUCAO_PEDIDO_PAGAR)"),
        {{QStringLiteral("ID_DEVOLUCAO_PEDIDO"), id_devolucao}});
    return titulo->IsEmpty() ? QString() : titulo->Fields(0)->AsString();
}

QString TextoTituloJaGerado(double id_devolucao, const QString& titulo)
{
    // The two-argument form of arg replaces both markers in one pass, so a title number that
    // happens to contain a percent marker is not expanded again.
    return QStringLiteral("A devolução %1 já gerou o título a pagar %2. Uma devolução gera um só título a pagar.")
        .arg(NumeroChave(id_devolucao), titulo);
}

} // namespace

// Answers true only when the title and its link to the return are both saved, leaving the title's
// key in gerou_titulo, which is 0 in every other case. The link is checked twice: before the
// window opens, to spare useless typing, and again after the title is entered, because the window
// may stay open for a long time.
bool TF_DevolucaoMercadoriaAssistente::TituloPagarDevolucao()
{
    TF_DevolucaoMercadoria& d = Janela();
    gerou_titulo = 0;
    // The title pays a recorded return, and only once.
    if (d.id_devolucao_pedido == 0) {
        ui::MessageDlg(QStringLiteral("A devolução ainda não foi registrada: clique em Atualiza Pedido Devolvido antes "
                                      "de lançar o título a pagar."),
                       ui::mtWarning, {ui::mbOK});
        return false;
    }
    if (const QString primeiro = TituloDaDevolucao(d.id_devolucao_pedido); !primeiro.isEmpty()) {
        ui::MessageDlg(TextoTituloJaGerado(d.id_devolucao_pedido, primeiro), ui::mtWarning, {ui::mbOK});
        return false;
    }
    const bool feito = Etapa([&] {
        ui::CreateForm(F_Titulo_Pagar, this);
        F_Titulo_Pagar->Q_Empresa->Close();
        F_Titulo_Pagar->Q_Empresa->Open();
        gerou_titulo = F_Titulo_Pagar->NovoTituloDevolucao(d.DBLookupComboBox1->KeyValue().toDouble(),
                                                           d.cliente_devolucao, d.valor_devolucao)
                           .toDouble();
        // Nothing was entered. This return ends the step normally and Etapa answers true, so the
        // final test on gerou_titulo is what reports the failure.
        if (gerou_titulo == 0)
            return;
        // Another workstation may have paid the return out meanwhile: its title stands, this one goes.
        if (const QString primeiro = TituloDaDevolucao(d.id_devolucao_pedido); !primeiro.isEmpty())
            throw platform::Exception(TextoTituloJaGerado(d.id_devolucao_pedido, primeiro));
        // The link is written in the same unit of work as the title, so neither remains without
        // the other. It is also the row TituloDaDevolucao looks for, which makes a later attempt
        // stop at the first check.
        ExecutaComParametros(QStringLiteral(R"(INSERT /*PRG #5123*/ INTO TARVO_VEN.DEVOLUCAO_PEDIDO_PAGAR
  (ID_DEVOLUCAO_PEDIDO_PAGAR, ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_TITULO_PAGAR)
VALUES (TARVO_VEN.SQ_DEVOLUCAO_PEDIDO_PAGAR.NEXTVAL, :ID_DEVOLUCAO_PEDIDO, :SEQUENCIAL_TITULO_PAGAR))"),
                             {{QStringLiteral("ID_DEVOLUCAO_PEDIDO"), d.id_devolucao_pedido},
                              {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), gerou_titulo}});
    });
    // A title whose link failed was rolled back with it.
    if (!feito)
        gerou_titulo = 0;
    if (F_Titulo_Pagar)
        F_Titulo_Pagar->Free();
    return gerou_titulo != 0;
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton37Click()
{
    // A saved title closes the way back and the cancel button and enables SpeedButton34. Without
    // one those two stay open and SpeedButton37 keeps its state, so the user can try again;
    // B_GerarPedido comes back only if atualiza_item is not set either.
    const bool gravou = TituloPagarDevolucao();
    Voltar[9]->SetEnabled(!gravou);
    SpeedButton34->SetEnabled(gravou);
    Cancelar[0]->SetEnabled(!gravou);
    B_GerarPedido->SetEnabled(!gravou && !atualiza_item);
    // The return is paid out: no second title, nor an abatement on top of it.
    if (gravou) {
        SpeedButton37->SetEnabled(false);
        SpeedButton33->SetEnabled(false);
    }
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton42Click()
{
    // This button works in two stages: the first click carries out the choice on page 11 and the
    // caption then turns to kConcluir, so the next click ends the wizard. assistente_ativo is
    // already 0 when Conclui runs.
    if (SpeedButton42->Caption() == kConcluir) {
        Janela().assistente_ativo = 0;
        Conclui();
        return;
    }
    if (cxRadioGroup1->ItemIndex() == 0) {
        MostraPagina(1);
        SpeedButton3->SetCaption(kConcluir);
        Botoes(1, true, false);
        return;
    }
    // A false answer leaves the page and caption as they are, so the same click can be repeated or
    // the other option chosen.
    if (TituloPagarDevolucao()) {
        SpeedButton42->SetCaption(kConcluir);
        Botoes(11, false, true, true);
    }
}

// --- what a cancel leaves ------------------------------------------------------------------------

QString TF_DevolucaoMercadoriaAssistente::OQuePermanece() const
{
    // The text is built from what the database holds now, not from what the wizard remembers
    // doing. The first line is added without a check, so call this only when id_devolucao_pedido
    // belongs to a recorded return.
    const TF_DevolucaoMercadoria& d = Janela();
    QStringList linhas{QStringLiteral("A devolução %1 permanece registrada.").arg(NumeroChave(d.id_devolucao_pedido))};
    if (const QString titulo = TituloDaDevolucao(d.id_devolucao_pedido); !titulo.isEmpty())
        linhas << QStringLiteral("O título a pagar %1 permanece lançado.").arg(titulo);
    // A non-zero pedido proves only that NovoPedido drew a number; the order may never have been
    // saved. The count is a subselect, so a saved order gives one row even with no boxes, and an
    // empty result means there is no order to mention.
    if (pedido != 0) {
        const auto refaturado = ConsultaComParametros(
            QStringLiteral(R"(SELECT (SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
          JOIN TARVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) CAIXAS
  FROM TARVO_VEN.PEDIDO P
 WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO)"),
            {{QStringLiteral("PEDIDO"), pedido}});
        if (!refaturado->IsEmpty()) {
            const int caixas = refaturado->Fields(0)->AsInteger();
            // The plus binds tighter than the stream operator, so both parts form one line. With
            // order 9001, returned order 8990 and 3 boxes it ends in ", com 3 caixa(s)
            // transferida(s) do pedido 8990."; with 0 boxes it ends in a full stop.
            linhas << QStringLiteral("O pedido de refaturamento %1 permanece gravado").arg(NumeroChave(pedido)) +
                          (caixas > 0 ? QStringLiteral(", com %1 caixa(s) transferida(s) do pedido %2.")
                                            .arg(caixas)
                                            .arg(NumeroChave(d.sequencial_pedido_devolvido))
                                      : QStringLiteral("."));
        }
    }
    return linhas.join(u'\r');
}
