/*
 * Leads a goods return through twelve pages, working on the data held by the goods-return window.
 * FormShow picks the first page by return kind; the reason on page 6 and, for an offset against
 * another sale, the order on page 10 lead to page 0, where B_GerarPedidoClick records the return
 * and its items as one unit. SpeedButton2Click then branches by kind. Handlers share their state
 * through Janela() and a few members, and the enabled state of the buttons keeps the steps in
 * order.
 */
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_MotivoDevolucao.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_DevolucaoMercadoriaAssistente> F_DevolucaoMercadoriaAssistente;

namespace devolucao {

// The weight break wins over the kind: Refaturamento gives R, but Q once quebraPeso is set.
// Devolucao, Instrucoes, DevolucaoRejeitada, Classificacao and TituloPagar share the default D.
// B_GerarPedidoClick passes the letter to the package.
QString LetraDevolucao(int tipo, bool quebraPeso)
{
    if (quebraPeso)
        return QStringLiteral("Q");
    switch (tipo) {
    case Refaturamento:
        return QStringLiteral("R");
    case Bonificacao:
    case RetornoBonificacao:
        return QStringLiteral("B");
    case AbatimentoOutraVenda:
        return QStringLiteral("O");
    default:
        return QStringLiteral("D");
    }
}

// Only Devolucao and Refaturamento distinguish whole from partial returns. Other kinds get an
// empty name, which a caller must test before using it as a column.
QString ColunaInstrucaoIntegral(int tipo, bool integral)
{
    if (tipo != Devolucao && tipo != Refaturamento)
        return {};
    return integral ? QStringLiteral("CODIGO_INSTRUCAO_INTEGRAL") : QStringLiteral("CODIGO_INSTRUCAO_PARCIAL");
}

// The tests run from special to general. Devolucao with quebraPeso gives CLASSIFICACAO_SEM_ENVIO
// whether whole or partial, while Refaturamento ignores quebraPeso and, when partial, gives
// CODIGO_INSTRUCAO_PARCIAL. Instrucoes, DevolucaoRejeitada and TituloPagar match nothing and end
// with an empty name.
QString ColunaInstrucao(int tipo, bool integral, bool quebraPeso)
{
    if (tipo == Classificacao || (tipo == Devolucao && quebraPeso))
        return QStringLiteral("CLASSIFICACAO_SEM_ENVIO");
    if (tipo == Bonificacao || tipo == RetornoBonificacao)
        return QStringLiteral("CODIGO_BONIFICACAO");
    if (tipo == AbatimentoOutraVenda)
        return QStringLiteral("DEVOLUCAO_OUTRA_VENDA_S_ENVIO");
    return ColunaInstrucaoIntegral(tipo, integral);
}

} // namespace devolucao

using namespace devolucao;

namespace {

// IN-list keys carrying the customer and the agent into the other-sale search.
constexpr int kChaveCliente = 140;
// The SQL in SpeedButton38Click repeats 140 and 141 as literals, so both places must change
// together or the search would read a list that was not filled for it.
constexpr int kChaveRepresentante = 141;

// The texts of each page, line by line.
const std::array<QStringList, 12> kTextos{{
    {QStringLiteral("Clique no Botão Atualiza Pedido Devolvido para atualizar"),
     QStringLiteral("os Valores de Desconto e quantidade devolvida no "),
     QStringLiteral("Pedido que está sendo devolvido."),
     QStringLiteral("Clique em Avançar  para continuar, e Cancelar para encerrar.")},
    {QStringLiteral("Clique no Botão Instrução para realizar o a Concessão de "), QStringLiteral("Abatimento.")},
    {QStringLiteral("Clique no Botão Instrução para realizar o a Devolução "), QStringLiteral("Integral.")},
    {QStringLiteral("Clique no Botão Baixa Título para efetuar a Baixa do(s) "), QStringLiteral("Título(s).")},
    {QStringLiteral("Clique no Botão Gerar Pedido para Gerar um Novo Pedido"),
     QStringLiteral("para os produtos devolvidos.")},
    {QStringLiteral("Clique no Botão Instrução para realizar a Instrução desejada.")},
    {QStringLiteral("Informe o motivo da Devolução:")},
    {QStringLiteral("Clique no botão abaixo para lançar o Título a Receber:")},
    {QStringLiteral("Se desejar tranportar os Produtos Expedidos do Pedido"),
     QStringLiteral("Devolvido para o Pedido a ser Refaturado, clique no"), QStringLiteral("botão abaixo.")},
    {QStringLiteral("Clique no Botão Instrução para realizar a Concessão de "),
     QStringLiteral("Abatimento, ou no Botão Titulo Pagar para fazer um "),
     QStringLiteral("lançamento no valor do desconto.")},
    {QStringLiteral("Informe o Pedido de Venda para Abatimento:")},
    {},
}};

} // namespace

TF_DevolucaoMercadoriaAssistente::TF_DevolucaoMercadoriaAssistente(QWidget* owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_DevolucaoMercadoriaAssistente"));
    SetCaption(QStringLiteral("Assistente - Devolução Mercadoria"));
    resize(520, 260);

    Q_Pedido = CriaConsulta(this, QStringLiteral("Q_Pedido"), QString());
    UPD_Pedido = new db::UpdateSql(this);
    UPD_Pedido->setObjectName(QStringLiteral("UPD_Pedido"));
    Q_Pedido->UpdateObject = UPD_Pedido;
    DS_Pedido = new db::DataSource(this);
    DS_Pedido->SetDataSet(Q_Pedido);
    I_OcorrenciaPedido = CriaConsulta(this, QStringLiteral("I_OcorrenciaPedido"), QString());
    MontaPedido();
    StoredProc1 = new db::StoredProc(this);
    StoredProc1->setObjectName(QStringLiteral("StoredProc1"));
    StoredProc1->StoredProcName = QStringLiteral("TARVO_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO");
    StoredProc1->AddParam(QStringLiteral("p_sequencial_pedido"));
    StoredProc1->AddParam(QStringLiteral("p_sequencial_nota_saida"));
    StoredProc1->AddParam(QStringLiteral("p_codigo_motivo_devolucao"));
    StoredProc1->AddParam(QStringLiteral("p_sequencial_pedido_abatimento"), db::ParamType::Input, db::FieldType::Float);
    StoredProc1->AddParam(QStringLiteral("p_tipo_devolucao"));
    StoredProc1->AddParam(QStringLiteral("p_id_devolucao_pedido"), db::ParamType::Output, db::FieldType::Float);
    // Repeats the conditions of the search in SpeedButton38Click: same customer, same agent and at
    // least one related title without a settlement date. Keep the two in step, otherwise the
    // search could offer an order that this check then refuses.
    Q_ValidaPedido = CriaConsulta(this, QStringLiteral("Q_ValidaPedido"), QStringLiteral(R"(SELECT /* PRG #5123 */ P.SEQUENCIAL_PEDIDO "Pedido", P.CODIGO_EMPRESA "Empresa",
       P.SEQUENCIAL_ROMANEIO "Romaneio", P.DATA_EMISSAO "Emissão"
  FROM TARVO_VEN.PEDIDO P
 WHERE P.CODIGO_CLIENTE = :codigo_cliente
   AND P.CODIGO_REPRESENTANTE = :codigo_representante
   AND P.SEQUENCIAL_PEDIDO = :sequencial_pedido
   AND EXISTS (SELECT 1 FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
                 JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
                WHERE R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND T.DATA_BAIXA IS NULL))"));
    // Goes from an order contained in a distribution to the order that distribution belongs to,
    // and to its outgoing invoice, provided a receivable title is related to it. PedidoAgrupado
    // reads the first row only, so the ORDER BY makes the lowest order number win.
    Q_PedidoAgrupado = CriaConsulta(this, QStringLiteral("Q_PedidoAgrupado"), QStringLiteral(R"(SELECT D.SEQUENCIAL_PEDIDO, N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.VALOR_TOTAL
  FROM TARVO_VEN.DISTRIBUICAO_PEDIDO D
  JOIN TARVO_VEN.ITEM_DISTRIBUICAO_PEDIDO I ON I.ID_DISTRIBUICAO_PEDIDO = D.ID_DISTRIBUICAO_PEDIDO
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO
 WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido
   AND EXISTS (SELECT 1 FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
                WHERE R.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO)
 ORDER BY D.SEQUENCIAL_PEDIDO)"));
    Q_Verifica_Categoria = CriaConsulta(this, QStringLiteral("Q_Verifica_Categoria"), QStringLiteral(R"(SELECT P.SEQUENCIAL_PEDIDO, C.DESCRICAO DESCRICAO_CATEGORIA, C.OPERACAO OPERACAO_CATEGORIA
  FROM TARVO_VEN.PEDIDO P
  JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)"));

    Notebook1 = new ui::PageControl(this, QStringLiteral("Notebook1"));
    Notebook1->SetBounds(0, 0, 520, 260);
    // With the tabs hidden the user moves by the page buttons, whose enabled state holds back a
    // step that is not ready.
    Notebook1->tabBar()->hide();
    for (int i = 0; i < 12; ++i) {
        Pagina[i] = new ui::TabSheet(Notebook1, QStringLiteral("Pagina%1").arg(i), QString());
        int y = 16;
        // Lines are 20 pixels apart from 16 down. The four lines of page 0 start at 16, 36, 56 and
        // 76 and end at 94, just above B_GerarPedido at 110, so a fifth line would run into the
        // button. Page 11 has no lines and gets no labels.
        for (const QString& linha : kTextos[i]) {
            auto* l = new ui::Label(Pagina[i], QStringLiteral("Texto%1_%2").arg(i).arg(y), linha);
            l->SetBounds(16, y, 480, 18);
            y += 20;
        }
        // Page 6 has no back button, which is why Botoes tests the pointer before using it.
        if (i != 6) {
            Voltar[i] = new ui::SpeedButton(Pagina[i], QStringLiteral("Voltar%1").arg(i), QStringLiteral("< &Voltar"));
            Voltar[i]->SetBounds(170, 200, 100, 26);
            // The page number is captured by value, so each button keeps its own after the loop
            // has moved on.
            Voltar[i]->OnClick = [this, i] { VoltarClick(i); };
        }
        Cancelar[i] = new ui::SpeedButton(Pagina[i], QStringLiteral("Cancelar%1").arg(i), QStringLiteral("&Cancelar"));
        Cancelar[i]->SetBounds(390, 200, 100, 26);
        Cancelar[i]->OnClick = [this, i] {
            // Cancel on page 6 goes straight to Cancela; on the other pages the user is asked
            // first.
            if (i == 6)
                Cancela();
            else
                SpeedButton25Click();
        };
    }
    // Builds a button on an existing page, so it can be used only after the loop above has created
    // Pagina.
    auto botao = [this](int pagina, const QString& nome, const QString& texto, int x, int y, int largura,
                        std::function<void()> clique) {
        auto* b = new ui::SpeedButton(Pagina[pagina], nome, texto);
        b->SetFlat(false);
        b->SetBounds(x, y, largura, 26);
        b->OnClick = std::move(clique);
        return b;
    };
    // Also stores the button in Avancar, where Botoes finds it. A next button made with botao
    // alone would not be switched on and off with its page.
    auto avancar = [&](int pagina, const QString& nome, const QString& texto, std::function<void()> clique) {
        Avancar[pagina] = botao(pagina, nome, texto, 280, 200, 100, std::move(clique));
        return Avancar[pagina];
    };
    B_GerarPedido = botao(0, QStringLiteral("B_GerarPedido"), QStringLiteral("&Atualiza Pedido Devolvido"), 16, 110,
                          200, [this] { B_GerarPedidoClick(); });
    SpeedButton2 = avancar(0, QStringLiteral("SpeedButton2"), kAvancar, [this] { SpeedButton2Click(); });
    B_Instrucao = botao(1, QStringLiteral("B_Instrucao"), QStringLiteral("&Instrução"), 16, 80, 140,
                        [this] { B_InstrucaoClick(); });
    SpeedButton3 = avancar(1, QStringLiteral("SpeedButton3"), kConcluir, [this] { SpeedButton3Click(); });
    SpeedButton6 = botao(2, QStringLiteral("SpeedButton6"), QStringLiteral("&Instrução"), 16, 80, 140,
                         [this] { SpeedButton6Click(); });
    SpeedButton7 = avancar(2, QStringLiteral("SpeedButton7"), kAvancar, [this] { SpeedButton7Click(); });
    B_BaixaTitulo = botao(3, QStringLiteral("B_BaixaTitulo"), QStringLiteral("&Baixa Título"), 16, 80, 140,
                          [this] { B_BaixaTituloClick(); });
    // Pages 3, 5, 7 and 9 end the wizard: their next button calls Conclui directly, so nothing
    // more is checked after the click and the button must stay disabled until the page's work is
    // done.
    SpeedButton10 = avancar(3, QStringLiteral("SpeedButton10"), kConcluir, [this] { Conclui(); });
    b_Pedido = botao(4, QStringLiteral("b_Pedido"), QStringLiteral("&Gerar Pedido"), 16, 80, 140,
                     [this] { b_PedidoClick(); });
    SpeedButton15 = avancar(4, QStringLiteral("SpeedButton15"), kAvancar, [this] { SpeedButton15Click(); });
    // The instruction buttons of pages 1, 5 and 9 share B_InstrucaoClick, so a change there
    // affects all three; page 2 has a handler of its own.
    SpeedButton4 = botao(5, QStringLiteral("SpeedButton4"), QStringLiteral("&Instrução"), 16, 60, 140,
                         [this] { B_InstrucaoClick(); });
    SpeedButton8 = avancar(5, QStringLiteral("SpeedButton8"), kConcluir, [this] { Conclui(); });

    auto* motivo = new ui::Label(Pagina[6], QStringLiteral("Label_Motivo"), QStringLiteral("Motivo"));
    motivo->SetBounds(16, 50, 50, 18);
    CurrencyEdit1 = new ui::NumericEdit(Pagina[6], QStringLiteral("CurrencyEdit1"));
    CurrencyEdit1->DisplayFormat = QStringLiteral("0");
    CurrencyEdit1->DecimalPlaces = 0;
    CurrencyEdit1->SetBounds(70, 46, 80, 22);
    CurrencyEdit1->OnExit = [this] { CurrencyEdit1Exit(); };
    // Enter does not count on the field losing focus: it runs the same check as OnExit directly.
    // F3 opens the search.
    CurrencyEdit1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3)
            SpeedButton17Click();
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            CurrencyEdit1Exit();
    };
    SpeedButton17 = botao(6, QStringLiteral("SpeedButton17"), QStringLiteral("..."), 152, 46, 24,
                          [this] { SpeedButton17Click(); });
    SpeedButton21 = botao(6, QStringLiteral("SpeedButton21"), QStringLiteral("+"), 178, 46, 24,
                          [this] { SpeedButton21Click(); });
    Lb_Motivo = new ui::Label(Pagina[6], QStringLiteral("Lb_Motivo"));
    Lb_Motivo->SetBounds(210, 50, 290, 18);
    SpeedButton14 = avancar(6, QStringLiteral("SpeedButton14"), QStringLiteral("&Avançar>"), [this] { SpeedButton14Click(); });

    SpeedButton20 = botao(7, QStringLiteral("SpeedButton20"), QStringLiteral("&Título a Receber"), 16, 60, 160,
                          [this] { SpeedButton20Click(); });
    SpeedButton18 = avancar(7, QStringLiteral("SpeedButton18"), kConcluir, [this] { Conclui(); });
    SpeedButton22 = botao(8, QStringLiteral("SpeedButton22"), QStringLiteral("Exportação dos Produtos Expedidos"), 16,
                          90, 260, [this] { SpeedButton22Click(); });
    b_ExpManual = botao(8, QStringLiteral("b_ExpManual"), QStringLiteral("Exportação dos Produtos - Manual"), 16, 122,
                        260, [this] { b_ExpManualClick(); });
    SpeedButton23 = avancar(8, QStringLiteral("SpeedButton23"), kAvancar, [this] { SpeedButton23Click(); });
    SpeedButton33 = botao(9, QStringLiteral("SpeedButton33"), QStringLiteral("&Instrução"), 16, 90, 140,
                          [this] { B_InstrucaoClick(); });
    SpeedButton37 = botao(9, QStringLiteral("SpeedButton37"), QStringLiteral("&Título Pagar"), 170, 90, 140,
                          [this] { SpeedButton37Click(); });
    SpeedButton34 = avancar(9, QStringLiteral("SpeedButton34"), kConcluir, [this] { Conclui(); });

    auto* pedidoLabel = new ui::Label(Pagina[10], QStringLiteral("Label_Pedido"), QStringLiteral("Pedido"));
    pedidoLabel->SetBounds(16, 50, 50, 18);
    CurrencyEdit2 = new ui::NumericEdit(Pagina[10], QStringLiteral("CurrencyEdit2"));
    CurrencyEdit2->DisplayFormat = QStringLiteral("0");
    CurrencyEdit2->DecimalPlaces = 0;
    // The order can come only from the search, so this field has no OnExit; SpeedButton38Click
    // sets the value and calls CurrencyEdit2Exit itself.
    CurrencyEdit2->SetReadOnly(true);
    CurrencyEdit2->SetBounds(70, 46, 100, 22);
    CurrencyEdit2->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3)
            SpeedButton38Click();
    };
    SpeedButton38 = botao(10, QStringLiteral("SpeedButton38"), QStringLiteral("..."), 172, 46, 24,
                          [this] { SpeedButton38Click(); });
    SpeedButton39 = avancar(10, QStringLiteral("SpeedButton39"), kAvancar, [this] { SpeedButton39Click(); });

    cxRadioGroup1 = new ui::RadioGroup(Pagina[11], QStringLiteral("cxRadioGroup1"));
    cxRadioGroup1->SetItems({QStringLiteral("Instrução"), QStringLiteral("Título a Pagar")});
    cxRadioGroup1->SetItemIndex(0);
    cxRadioGroup1->SetBounds(16, 16, 300, 90);
    SpeedButton42 = avancar(11, QStringLiteral("SpeedButton42"), kAvancar, [this] { SpeedButton42Click(); });
}

// The global is a QPointer, which turns null when the window is destroyed. A handler running
// without the window thus ends in a readable exception and not in a dangling reference.
TF_DevolucaoMercadoria& TF_DevolucaoMercadoriaAssistente::Janela() const
{
    if (!F_DevolucaoMercadoria)
        throw platform::Exception(QStringLiteral("A devolução de produtos não está aberta."));
    return *F_DevolucaoMercadoria;
}

// Read from the window on each call and not copied, so a change of the radio group takes effect at
// once. The order of its items must match the kind constants.
int TF_DevolucaoMercadoriaAssistente::Tipo() const
{
    return Janela().DezoveRadioGroup1->ItemIndex();
}

// Item 1 is "Integral"; any other index counts as partial.
bool TF_DevolucaoMercadoriaAssistente::Integral() const
{
    return Janela().DezoveRadioGroup2->ItemIndex() == 1;
}

bool TF_DevolucaoMercadoriaAssistente::QuebraPeso() const
{
    return Janela().CheckBox1->Checked();
}

// Gives -1 when no page is active, which matches none of the pages 0 to 11.
int TF_DevolucaoMercadoriaAssistente::PaginaAtual() const
{
    const ui::TabSheet* ativa = Notebook1->ActivePage();
    return ativa ? ativa->PageIndex() : -1;
}

void TF_DevolucaoMercadoriaAssistente::MostraPagina(int pagina)
{
    Notebook1->SetActivePage(Pagina[pagina]);
}

// Sets the common buttons of one page without showing it, so it can be called before or after
// MostraPagina. Passing false for avancar holds the user on the page until its own action enables
// the button.
void TF_DevolucaoMercadoriaAssistente::Botoes(int pagina, bool voltar, bool avancar, bool cancelar)
{
    if (Voltar[pagina])
        Voltar[pagina]->SetEnabled(voltar);
    if (Avancar[pagina])
        Avancar[pagina]->SetEnabled(avancar);
    Cancelar[pagina]->SetEnabled(cancelar);
}

void TF_DevolucaoMercadoriaAssistente::FormShow()
{
    F_DevolucaoMercadoriaAssistente = this;
    // The form can be shown more than once, so the state of the last return is cleared first. A
    // leftover order would be sent to the package as the offset of this return, and a leftover
    // atualiza_item would make Cancela report work this return never did.
    sequencial_pedido_abatimento = 0;
    atualiza_item = false;
    // Each showing is a return of its own: no order nor title of an earlier one is named by it.
    pedido = 0;
    gerou_titulo = 0;
    B_GerarPedido->SetEnabled(true);
    // Instrucoes does not update a returned order, so it skips the reason and page 0 and starts at
    // page 5, with neither going back nor finishing possible yet.
    if (Tipo() == Instrucoes) {
        MostraPagina(5);
        SpeedButton8->SetCaption(kConcluir);
        Botoes(5, false, false);
    } else {
        MostraPagina(6);
        // CurrencyEdit1Exit enables it once a reason is entered.
        SpeedButton14->SetEnabled(false);
    }
    Voltar[0]->SetEnabled(false);
    Janela().assistente_ativo = 1;
}

// --- reason and other sale (pages 6 and 10) -------------------------------------------------

void TF_DevolucaoMercadoriaAssistente::CurrencyEdit1Exit()
{
    // The value is cut to a whole number before the test, so 0.4 counts as missing just like 0.
    // The user is then kept on the page and the focus goes back to the field.
    if (static_cast<qlonglong>(CurrencyEdit1->Value()) == 0) {
        ui::MessageDlg(QStringLiteral("É necessário informar o motivo da Devolução! "), ui::mtWarning, {ui::mbOK});
        SpeedButton14->SetEnabled(false);
        if (CurrencyEdit1->CanFocus())
            CurrencyEdit1->SetFocus();
        return;
    }
    Lb_Motivo->SetCaption(BuscaCampo(QStringLiteral("TARVO_VEN.MOTIVO_DEVOLUCAO_VENDA"), QStringLiteral("DESCRICAO"),
                                     QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), QString(),
                                     CurrencyEdit1->Value())
                              .toString());
    SpeedButton14->SetEnabled(true);
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton17Click()
{
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant codigo = F_PesquisaGlobal2->Open(
        QStringLiteral(R"(SELECT /* PRG #5123 */ CODIGO_MOTIVO_DEVOLUCAO_VENDA "Código", DESCRICAO "Descrição"
  FROM TARVO_VEN.MOTIVO_DEVOLUCAO_VENDA
/* Clausula WHERE */
/* Clausula ORDER BY */ ORDER BY 2)"),
        1, 2, 0, pgWordSearch);
    if (codigo.isNull())
        return;
    // A reason picked in the search passes the same check as a typed one, which also fills the
    // description and enables the next button.
    CurrencyEdit1->SetValue(codigo.toDouble());
    CurrencyEdit1Exit();
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton21Click()
{
    ui::CreateForm(F_MotivoDevolucao, this);
    F_MotivoDevolucao->ShowModal();
    // The form is created anew for each click and freed here. The pointer is tested again because
    // the form may already be gone when ShowModal returns.
    if (F_MotivoDevolucao)
        F_MotivoDevolucao->Free();
}

// Leaves page 6 by kind. AbatimentoOutraVenda must name the other order first and goes to page 10.
// DevolucaoRejeitada and Instrucoes have no page to go to and stay. The rest go to page 0, where
// the next button stays off until the order has been updated.
void TF_DevolucaoMercadoriaAssistente::SpeedButton14Click()
{
    const int tipo = Tipo();
    if (tipo == AbatimentoOutraVenda) {
        MostraPagina(10);
        Botoes(10, true, false);
        return;
    }
    if (tipo == DevolucaoRejeitada || tipo == Instrucoes)
        return;
    MostraPagina(0);
    Voltar[0]->SetEnabled(true);
    SpeedButton2->SetEnabled(false);
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton38Click()
{
    TF_DevolucaoMercadoria& d = Janela();
    // The customer and the agent reach the search as bound keys, never as text of it.
    LimpaClausulaIn(kChaveCliente);
    // Both lists are emptied before they are filled, since a number left from an earlier search
    // would bring in orders of another customer or agent. The agent is the one of the returned
    // order.
    LimpaClausulaIn(kChaveRepresentante);
    InsereClausulaIn(kChaveCliente, d.codigo_cliente);
    InsereClausulaIn(kChaveRepresentante,
                     BuscaCampo(QStringLiteral("TARVO_VEN.PEDIDO"), QStringLiteral("CODIGO_REPRESENTANTE"),
                                QStringLiteral("SEQUENCIAL_PEDIDO"), QString(), d.sequencial_pedido_devolvido)
                         .toDouble());
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant escolhido = F_PesquisaGlobal2->Open(
        QStringLiteral(R"(SELECT /* PRG #5123 */ P.SEQUENCIAL_PEDIDO "Pedido", P.CODIGO_EMPRESA "Empresa",
       P.SEQUENCIAL_ROMANEIO "Romaneio", P.DATA_EMISSAO "Emissão"
  FROM TARVO_VEN.PEDIDO P
 WHERE P.CODIGO_CLIENTE IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 140)
   AND P.CODIGO_REPRESENTANTE IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 141)
   AND EXISTS (SELECT 1 FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
                 JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
                WHERE R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND T.DATA_BAIXA IS NULL)
/* Clausula WHERE */)"),
        1, 1, 0, pgWordSearch);
    if (escolhido.isNull())
        return;
    // Setting the number is not enough: CurrencyEdit2Exit checks it, stores it for the package
    // calls and enables the next button.
    CurrencyEdit2->SetValue(escolhido.toDouble());
    CurrencyEdit2Exit();
}

// Confirms the chosen order with Q_ValidaPedido before it becomes sequencial_pedido_abatimento,
// the value that B_GerarPedidoClick sends. Zero and negative numbers are ignored and leave the
// button as it is; an order that returns no row disables it.
void TF_DevolucaoMercadoriaAssistente::CurrencyEdit2Exit()
{
    const double valor = CurrencyEdit2->Value();
    if (valor <= 0)
        return;
    TF_DevolucaoMercadoria& d = Janela();
    Q_ValidaPedido->Close();
    Q_ValidaPedido->ParamByName(QStringLiteral("codigo_cliente"))->AsFloat = d.codigo_cliente;
    Q_ValidaPedido->ParamByName(QStringLiteral("codigo_representante"))->Value =
        BuscaCampo(QStringLiteral("TARVO_VEN.PEDIDO"), QStringLiteral("CODIGO_REPRESENTANTE"),
                   QStringLiteral("SEQUENCIAL_PEDIDO"), QString(), d.sequencial_pedido_devolvido);
    Q_ValidaPedido->ParamByName(QStringLiteral("sequencial_pedido"))->AsFloat = valor;
    Q_ValidaPedido->Open();
    if (Q_ValidaPedido->IsEmpty()) {
        SpeedButton39->SetEnabled(false);
        return;
    }
    sequencial_pedido_abatimento = valor;
    SpeedButton39->SetEnabled(true);
}

// Joins the other kinds at page 0, in the same button state that SpeedButton14Click leaves.
void TF_DevolucaoMercadoriaAssistente::SpeedButton39Click()
{
    MostraPagina(0);
    Voltar[0]->SetEnabled(true);
    SpeedButton2->SetEnabled(false);
}

// --- the returned order (page 0) ---------------------------------------------------------------

QVariant TF_DevolucaoMercadoriaAssistente::PedidoAgrupado(const QString& coluna) const
{
    // Runs the query again on each call, because the returned order may differ from the last one.
    // Without a row the result is a null QVariant, which tells the caller to keep its own value.
    Q_PedidoAgrupado->Close();
    Q_PedidoAgrupado->ParamByName(QStringLiteral("sequencial_pedido"))->AsFloat =
        Janela().sequencial_pedido_devolvido;
    Q_PedidoAgrupado->Open();
    if (Q_PedidoAgrupado->IsEmpty())
        return {};
    return Q_PedidoAgrupado->FieldByName(coluna)->Value();
}

// Records the return in two stages: INCLUI_DEVOLUCAO creates it and gives back an id, then
// atualiza_pedido runs once for each row of Q_WorkItemPedido with that id. Success opens the next
// step; a platform exception is shown and leaves the user on page 0, free to try again.
void TF_DevolucaoMercadoriaAssistente::B_GerarPedidoClick()
{
    if (ui::MessageDlg(QStringLiteral("Confirma atualização do pedido? "), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    TF_DevolucaoMercadoria& d = Janela();
    // Worked out once and kept in a member, so the return and each of its items get the same
    // letter.
    tipo_devolucao = LetraDevolucao(Tipo(), QuebraPeso());
    QVariant nota = d.sequencial_nota_saida;
    // A grouped order is invoiced through the order of its distribution, so that invoice replaces
    // the one from the window. If the lookup finds none, the window's invoice stays.
    if (d.pedido_agrupado == 1) {
        const QVariant agrupada = PedidoAgrupado(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
        if (!agrupada.isNull())
            nota = agrupada;
    }
    // Zero means that no other sale was chosen. It is sent as a null of type double, so the
    // package does not receive 0 as an order number.
    const QVariant abatimento =
        sequencial_pedido_abatimento != 0 ? QVariant(sequencial_pedido_abatimento) : QVariant(QMetaType(QMetaType::Double));
    const double motivo = CurrencyEdit1->Value();
    // The return and every item's update are one unit: a failure leaves neither.
    try {
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            StoredProc1->ParamByName(QStringLiteral("p_sequencial_pedido"))->AsFloat = d.sequencial_pedido_devolvido;
            StoredProc1->ParamByName(QStringLiteral("p_sequencial_nota_saida"))->Value = nota;
            StoredProc1->ParamByName(QStringLiteral("p_codigo_motivo_devolucao"))->AsFloat = motivo;
            StoredProc1->ParamByName(QStringLiteral("p_sequencial_pedido_abatimento"))->Value = abatimento;
            StoredProc1->ParamByName(QStringLiteral("p_tipo_devolucao"))->AsString = tipo_devolucao;
            StoredProc1->ExecProc();
            // The output parameter has its value only after ExecProc, and the item calls need it,
            // so the return must be created before the loop.
            const double id = StoredProc1->ParamByName(QStringLiteral("p_id_devolucao_pedido"))->AsFloat;
            db::Query& itens = *d.Q_WorkItemPedido;
            if (!itens.Active())
                itens.Open();
            // An already open query may stand on any row, for example the one selected in the
            // window. Without First the items above it would be left out of the return.
            for (itens.First(); !itens.Eof(); itens.Next())
                ExecutaComParametros(
                    QStringLiteral("BEGIN /* PRG #5123 */ tarvo_ven.pkg_devolucao_pedido.atualiza_pedido(:id_devolucao_pedido, "
                                   ":sequencial_pedido, :codigo_motivo_devolucao, :sequencial_produto, :tipo_devolucao, "
                                   ":desconto, :quantidade_devolvida, :sequencial_pedido_abatimento); END;"),
                    {{QStringLiteral("id_devolucao_pedido"), id},
                     {QStringLiteral("sequencial_pedido"), d.sequencial_pedido_devolvido},
                     {QStringLiteral("codigo_motivo_devolucao"), motivo},
                     {QStringLiteral("sequencial_produto"), itens.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->Value()},
                     {QStringLiteral("tipo_devolucao"), tipo_devolucao},
                     {QStringLiteral("desconto"), itens.FieldByName(QStringLiteral("DESCONTO"))->Value()},
                     {QStringLiteral("quantidade_devolvida"), itens.FieldByName(QStringLiteral("QUANTIDADE"))->Value()},
                     {QStringLiteral("sequencial_pedido_abatimento"), abatimento}});
            d.id_devolucao_pedido = id;
        });
    } catch (const platform::Exception& e) {
        // The id is assigned inside the unit of work, so a failure after that point would leave
        // the window holding the id of a return that was rolled back.
        d.id_devolucao_pedido = 0;
        ui::MessageDlg(RetornaMensagemErroPkg(e.message()), ui::mtError, {ui::mbOK});
        // The user may go back and change the reason, but cannot go on. B_GerarPedido is not
        // touched and stays enabled for another attempt.
        Voltar[0]->SetEnabled(true);
        SpeedButton2->SetEnabled(false);
        return;
    }
    ui::MessageDlg(QStringLiteral("Processamento Concluído!"), ui::mtInformation, {ui::mbOK});
    atualiza_item = true;
    // The update is now recorded, so the button and the way back are closed: a second run would
    // return the same items twice.
    B_GerarPedido->SetEnabled(false);
    Voltar[0]->SetEnabled(false);
    SpeedButton2->SetEnabled(true);
}

// Chooses the page that follows the updated order. Pages 1, 4, 5 and 9 open with their next button
// disabled, while TituloPagar does its work on page 0 itself.
void TF_DevolucaoMercadoriaAssistente::SpeedButton2Click()
{
    switch (Tipo()) {
    case Devolucao:
    case Bonificacao:
        MostraPagina(1);
        SpeedButton3->SetCaption(kConcluir);
        Botoes(1, true, false);
        break;
    case Refaturamento:
        MostraPagina(4);
        Botoes(4, true, false);
        break;
    case Classificacao:
        MostraPagina(9);
        SpeedButton33->SetEnabled(true);
        SpeedButton37->SetEnabled(true);
        SpeedButton34->SetEnabled(false);
        break;
    case RetornoBonificacao: {
        Q_Verifica_Categoria->Close();
        Q_Verifica_Categoria->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat =
            Janela().sequencial_pedido_devolvido;
        Q_Verifica_Categoria->Open();
        // A returned order whose category has operation B needs no further page and the wizard
        // finishes here. Another operation, or no category row at all, continues on page 1.
        if (!Q_Verifica_Categoria->IsEmpty() &&
            Q_Verifica_Categoria->FieldByName(QStringLiteral("OPERACAO_CATEGORIA"))->AsString() == QLatin1String("B")) {
            Conclui();
            return;
        }
        MostraPagina(1);
        // Several kinds share this button, so each route to page 1 has to set the caption;
        // otherwise the text of an earlier route would remain.
        SpeedButton3->SetCaption(kAvancar);
        Botoes(1, true, false);
        break;
    }
    case TituloPagar: {
        // The caption doubles as the state of this step. The first click calls
        // TituloPagarDevolucao and, on success, turns the caption into kConcluir; the second click
        // finds that caption and finishes, so no second title is requested. Changing the caption
        // elsewhere changes what the click does.
        if (SpeedButton2->Caption() == kConcluir) {
            Conclui();
            return;
        }
        const bool gravou = TituloPagarDevolucao();
        SpeedButton2->SetCaption(gravou ? kConcluir : QStringLiteral("&Avançar"));
        SpeedButton2->SetEnabled(true);
        // Once the title is recorded, going back and cancelling are closed and finishing is the
        // only button left. If it is not, both open again, but B_GerarPedido stays off while
        // atualiza_item says the order was already updated.
        Voltar[0]->SetEnabled(!gravou);
        Cancelar[0]->SetEnabled(!gravou);
        B_GerarPedido->SetEnabled(!gravou && !atualiza_item);
        break;
    }
    case AbatimentoOutraVenda:
        MostraPagina(5);
        SpeedButton8->SetCaption(kConcluir);
        Botoes(5, true, false);
        break;
    default:
        break;
    }
}

// --- going back, finishing, cancelling ---------------------------------------------------------

void TF_DevolucaoMercadoriaAssistente::VoltarClick(int pagina)
{
    // The way back depends on the page and, in part, on the kind. Refaturamento goes from page 5
    // to 11, then 8, then 4, while Devolucao goes from page 1 straight to 0. A page without an
    // entry leaves the wizard where it is.
    const int tipo = Tipo();
    int destino = -1;
    switch (pagina) {
    case 1:
    case 5:
    case 9:
        destino = tipo == Refaturamento ? 11 : 0;
        break;
    case 0:
        // Page 10 is passed over on the way back. For AbatimentoOutraVenda, going forward from
        // page 6 shows it again with its next button disabled, so the other order has to be picked
        // once more.
        destino = 6;
        break;
    case 2:
        destino = tipo == Refaturamento ? 4 : 0;
        break;
    case 3:
        destino = 2;
        break;
    case 4:
        destino = 0;
        break;
    case 7:
        destino = 1;
        break;
    case 8:
        destino = 4;
        break;
    case 10:
        destino = 6;
        break;
    case 11:
        destino = 8;
        break;
    default:
        return;
    }
    MostraPagina(destino);
    if (destino == 4) {
        // Page 4 is reached backwards from pages 2 and 8. From here the user can go forward again
        // or cancel, but no longer return to page 0, where the order was updated.
        Voltar[4]->SetEnabled(false);
        SpeedButton15->SetEnabled(true);
    } else if (destino == 1 && pagina == 7) {
        // Page 1 opens as it did the first time, with its next button disabled.
        Botoes(1, true, false);
    }
}

void TF_DevolucaoMercadoriaAssistente::Conclui()
{
    // Set before Close, so code that runs during or after the closing already sees the return as
    // finished.
    Janela().devolucao_concluida = true;
    Close();
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton25Click()
{
    if (ui::MessageDlg(QStringLiteral("Todo processo já realizado será desfeito! Deseja Continuar o Cancelamento? "),
                       ui::mtWarning, ui::mbYesNo) != ui::mrYes)
        return;
    // Reached only on an explicit yes; any other answer keeps the wizard open with its state
    // unchanged.
    Cancela();
}

// Removes the returned items one by one, marks the return as not finished and closes. It deletes
// through the window's own button, so the list is read again after each removal and the loop can
// see its progress.
void TF_DevolucaoMercadoriaAssistente::Cancela()
{
    TF_DevolucaoMercadoria& d = Janela();
    db::Query& itens = *d.Q_WorkItemPedido;
    if (!itens.Active())
        itens.Open();
    while (!itens.IsEmpty()) {
        // A click gives no result, so the row count tells whether it worked: 3 rows becoming 2
        // continues the loop, 3 staying 3 ends it.
        const int antes = itens.RecordCount();
        // This is the remove button of the goods-return window, not the wizard's own SpeedButton4,
        // which is the instruction button of page 5.
        d.SpeedButton4->Click();
        if (itens.RecordCount() >= antes)
            break; // the window's removal refused: stop rather than loop
    }
    d.devolucao_concluida = false;
    // What earlier steps recorded is not undone by a cancel: name all of it rather than let the
    // question's promise stand.
    if (atualiza_item)
        ui::MessageDlg(OQuePermanece(), ui::mtInformation, {ui::mbOK});
    Close();
}
