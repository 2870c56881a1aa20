/*
 * Shows the details of one return: its receivable title, the collection instructions on it, the
 * returned items with a discount and the agent's commission entries, with totals. AbreConsultas
 * opens the title query first, takes the order from it when none was passed, then opens the
 * order's queries and adds up their rows. The keys come from the approval window or, in history
 * mode, from members that the callback of DevolucaoDoHistorico sets before showing the window. The
 * title and the order can be opened from here read-only, and local guards free those windows on
 * leaving.
 */
#include "outgoing_invoices/returns/TF_AprovacaoTituloPagarDetalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

// A QPointer turns null when its window is destroyed, which is why the detail window tests it
// before reading the approval's keys or touching its timer.
QPointer<TF_AprovacaoTituloPagar> F_AprovacaoTituloPagar;

TF_AprovacaoTituloPagar::TF_AprovacaoTituloPagar(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_AprovacaoTituloPagar"));
    Timer1 = new ui::Timer(this, QStringLiteral("Timer1"), 60000);
}

namespace {

const QString kFormato = QStringLiteral("##,###,##0.00");

// The left joins keep the title when it has no order, or an order without agent. DISTINCT folds
// repeated links, yet a title linked to two orders still gives two rows, and AbreConsultas reads
// the first. LPAD pads the agent's code: 123 becomes 00000123.
const char* const kSqlDetalhes = R"(SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, R.SEQUENCIAL_PEDIDO,
       CASE WHEN A.CODIGO_REPRESENTANTE IS NOT NULL
            THEN LPAD(TO_CHAR(A.CODIGO_REPRESENTANTE), 8, '0') || ' - ' || A.RAZAO_SOCIAL END AGENTE,
       SUBSTR(TARVO_VEN.NOTAS_PEDIDO(R.SEQUENCIAL_PEDIDO), 1, 100) NOTA_SAIDA
  FROM TARVO_FIN.TITULO_RECEBER T
  LEFT JOIN (SELECT DISTINCT SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER) R
         ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO
  LEFT JOIN TARVO_FIN.REPRESENTANTE A ON A.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber)";

// The left joins keep an instruction that has no remittance or return, with those columns empty;
// one whose code is absent from INSTRUCAO_COBRANCA does not appear.
const char* const kSqlInstrucao = R"(SELECT I.DATA, I.USUARIO_CRIACAO, C.DESCRICAO, I.COMPLEMENTO,
       SUBSTR(I.OBSERVACAO, 1, 250) OBSERVACAO, RM.NUMERO_REMESSA, RM.DATA_REMESSA, RT.DATA_RETORNO
  FROM TARVO_FIN.INSTRUCAO_TITULO I
  JOIN TARVO_FIN.INSTRUCAO_COBRANCA C ON C.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA
  LEFT JOIN TARVO_FIN.REMESSA RM ON RM.SEQUENCIAL_REMESSA = I.SEQUENCIAL_REMESSA
  LEFT JOIN TARVO_FIN.RETORNO RT ON RT.SEQUENCIAL_RETORNO = I.SEQUENCIAL_RETORNO
 WHERE I.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
 ORDER BY I.DATA, I.SEQUENCIAL_INSTRUCAO_RECEBER)";

// DESC_COMISSAO and TOTAL_DESCONTO hold one figure repeated on the item rows, so summing either
// over the grid would multiply it: 30.00 on three items would give 90.00. A commission entry
// without a species counts as D, through the NVL. Items with a null or zero discount are left out.
const char* const kSqlComissao = R"(SELECT PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO PRODUTO, I.QUANTIDADE_DEVOLVIDA,
       I.DESCONTO, SUM(I.DESCONTO) OVER () TOTAL_DESCONTO, M.DESCRICAO MOTIVO,
       NVL((SELECT SUM(C.VALOR) FROM TARVO_FIN.CONTA_CORRENTE_AGENTE C
              LEFT JOIN TARVO_FIN.ESPECIE_COMISSAO E ON E.CODIGO_ESPECIE_COMISSAO = C.CODIGO_ESPECIE_COMISSAO
             WHERE C.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND NVL(E.OPERACAO, 'D') = 'D'), 0) DESC_COMISSAO,
       CASE I.TIPO_DEVOLUCAO WHEN 'D' THEN 'Devolução' WHEN 'B' THEN 'Bonificação' WHEN 'Q' THEN 'Quebra de Peso'
                             WHEN 'R' THEN 'Refaturamento' END TIPO_DEVOLUCAO
  FROM TARVO_VEN.ITEM_PEDIDO I
  JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  LEFT JOIN TARVO_VEN.MOTIVO_DEVOLUCAO_VENDA M ON M.CODIGO_MOTIVO_DEVOLUCAO_VENDA = I.CODIGO_MOTIVO_DEVOLUCAO
 WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido AND NVL(I.DESCONTO, 0) <> 0
 ORDER BY I.SEQUENCIAL_ITEM_PEDIDO)";

// TIPO is reduced to two letters: a null or unexpected TIPO_LANCAMENTO becomes C, and
// AbreConsultas then counts it as commission. The NVLs let the sums treat missing amounts as 0.
const char* const kSqlContaCorrente = R"(SELECT C.DATA_CRIACAO, C.DESCRICAO_ESPECIE_COMISSAO, C.DOCUMENTO,
       CASE WHEN C.TIPO_LANCAMENTO = 'D' THEN 'D' ELSE 'C' END TIPO, NVL(C.VALOR_BASE, 0) VALOR_BASE,
       C.ALIQUOTA ALIQUOTA_COMISSAO, NVL(C.VALOR, 0) VALOR, C.STATUS
  FROM TARVO_FIN.CONTA_CORRENTE_AGENTE C
 WHERE C.SEQUENCIAL_PEDIDO = :sequencial_pedido
 ORDER BY C.DATA_CRIACAO, C.ID_CONTA_CORRENTE_AGENTE)";

void Formata(db::Query& q, std::initializer_list<const char*> campos)
{
    // A name the query does not have is skipped, so a changed SELECT loses a format and raises no
    // error here.
    for (const char* nome : campos)
        if (db::Field* f = q.FindField(QLatin1String(nome)))
            f->DisplayFormat = kFormato;
}

} // namespace

TF_AprovacaoTituloPagarDetalhe::TF_AprovacaoTituloPagarDetalhe(QWidget* owner) : TF_Consult_Form(owner)
{
    setObjectName(QStringLiteral("F_AprovacaoTituloPagarDetalhe"));
    SetCaption(QStringLiteral("Detalhes da Devolução"));
    resize(820, 520);
    B_TituloReceber = new ui::SpeedButton(ToolBar1, QStringLiteral("B_TituloReceber"), QStringLiteral("&Título Receber"),
                                          QStringLiteral("Mostra o título a receber"));
    B_Pedido = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Pedido"), QStringLiteral("&Pedido"),
                                   QStringLiteral("Mostra o pedido"));
    B_TituloReceber->OnClick = [this] { B_TituloReceberClick(); };
    B_Pedido->OnClick = [this] { B_PedidoClick(); };
    TituloReceber1 = new ui::MenuItem(PopupMenu3, QStringLiteral("TituloReceber1"), QStringLiteral("Título Receber"));
    TituloReceber1->OnClick = [this] { B_TituloReceberClick(); };

    Q_Detalhes = CriaConsulta(this, QStringLiteral("Q_Detalhes"), QString::fromUtf8(kSqlDetalhes));
    Q_Instrucao = CriaConsulta(this, QStringLiteral("Q_Instrucao"), QString::fromUtf8(kSqlInstrucao));
    Q_Comissao = CriaConsulta(this, QStringLiteral("Q_Comissao"), QString::fromUtf8(kSqlComissao));
    Q_ContaCorrente = CriaConsulta(this, QStringLiteral("Q_ContaCorrente"), QString::fromUtf8(kSqlContaCorrente));
    // Formats are set in AfterOpen so that they are applied again when AbreConsultas reopens the
    // query.
    Q_Comissao->AfterOpen = [](db::Query& q) { Formata(q, {"QUANTIDADE_DEVOLVIDA", "DESCONTO", "DESC_COMISSAO", "TOTAL_DESCONTO"}); };
    Q_ContaCorrente->AfterOpen = [](db::Query& q) { Formata(q, {"VALOR", "VALOR_BASE", "ALIQUOTA_COMISSAO"}); };
    DS_Detalhes = new db::DataSource(this);
    DS_Detalhes->SetDataSet(Q_Detalhes);
    DS_Instrucao = new db::DataSource(this);
    DS_Instrucao->SetDataSet(Q_Instrucao);
    DS_Comissao = new db::DataSource(this);
    DS_Comissao->SetDataSet(Q_Comissao);
    DS_ContaCorrente = new db::DataSource(this);
    DS_ContaCorrente->SetDataSet(Q_ContaCorrente);

    Panel_Cabecalho = new ui::Panel(this, QStringLiteral("Panel_Cabecalho"));
    Panel_Cabecalho->SetAlign(ui::Align::alTop);
    Panel_Cabecalho->setFixedHeight(48);
    // Builds a caption with a bold data text under it. The positions passed in leave a gap of 6
    // between neighbours: Pedido ends at 8 + 90 = 98 and Nota starts at 104.
    const auto campo = [this](const char* nome, const QString& legenda, const char* coluna, int x, int w) {
        auto* l = new ui::Label(Panel_Cabecalho, QStringLiteral("Label_") + QLatin1String(nome), legenda);
        l->SetBounds(x, 4, w, 15);
        auto* t = new ui::DBText(Panel_Cabecalho, QStringLiteral("DBText_") + QLatin1String(nome), DS_Detalhes,
                                 QLatin1String(coluna));
        t->SetBounds(x, 22, w, 18);
        t->setStyleSheet(QStringLiteral("font-weight: bold"));
        return t;
    };
    DBText_Pedido = campo("Pedido", QStringLiteral("Pedido"), "SEQUENCIAL_PEDIDO", 8, 90);
    DBText_Nota = campo("Nota", QStringLiteral("Nota Fiscal"), "NOTA_SAIDA", 104, 160);
    DBText_Titulo = campo("Titulo", QStringLiteral("Título"), "NUMERO_TITULO", 270, 110);
    DBText_Agente = campo("Agente", QStringLiteral("Agente"), "AGENTE", 386, 420);

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    // The sheet is the result and the grid goes back through the reference parameter. The grid's
    // name drops the nine characters of TabSheet_, so TabSheet_Itens gets DBGrid_Itens; a sheet
    // name without that prefix would lose part of itself.
    const auto aba = [this](const char* nome, const QString& titulo, db::DataSource* fonte, ui::DbGrid*& grade, int altura) {
        auto* t = new ui::TabSheet(PageControl1, QLatin1String(nome), titulo);
        grade = new ui::DbGrid(t, QStringLiteral("DBGrid_") + QLatin1String(nome).mid(9), fonte);
        grade->SetBounds(4, 4, 796, altura);
        grade->SetReadOnly(true);
        return t;
    };
    TabSheet_Instrucoes = aba("TabSheet_Instrucoes", QStringLiteral("Instruções"), DS_Instrucao, DBGrid_Instrucao, 380);
    // The entries need one common tuple type, here two texts and an int, or the braced list cannot
    // be looped over. The captions go through fromUtf8 because some have accents.
    for (const auto& [campoGrade, titulo, largura] :
         {std::tuple{"DATA", "Data", 80}, std::tuple{"USUARIO_CRIACAO", "Usuário", 90},
          std::tuple{"DESCRICAO", "Descrição", 180}, std::tuple{"COMPLEMENTO", "Complemento", 100},
          std::tuple{"OBSERVACAO", "Observação", 160}, std::tuple{"NUMERO_REMESSA", "Remessa", 60},
          std::tuple{"DATA_REMESSA", "Data Remessa", 80}, std::tuple{"DATA_RETORNO", "Data Retorno", 80}})
        DBGrid_Instrucao->AddColumn(QLatin1String(campoGrade), QString::fromUtf8(titulo), largura);
    TabSheet_Itens = aba("TabSheet_Itens", QStringLiteral("Itens Devolvidos"), DS_Comissao, DBGrid_Comissao, 350);
    for (const auto& [campoGrade, titulo, largura] :
         {std::tuple{"PRODUTO", "Produto", 240}, std::tuple{"QUANTIDADE_DEVOLVIDA", "Qtd Devolvida", 90},
          std::tuple{"DESCONTO", "Desconto", 90}, std::tuple{"MOTIVO", "Motivo", 150},
          std::tuple{"DESC_COMISSAO", "Desc. Comissão", 100}, std::tuple{"TIPO_DEVOLUCAO", "Tipo", 100}})
        DBGrid_Comissao->AddColumn(QLatin1String(campoGrade), QString::fromUtf8(titulo), largura);
    Label_TotalDesconto = new ui::Label(TabSheet_Itens, QStringLiteral("Label_TotalDesconto"), QString());
    Label_TotalDesconto->SetBounds(4, 360, 300, 16);
    TabSheet_ContaCorrente =
        aba("TabSheet_ContaCorrente", QStringLiteral("Conta Corrente"), DS_ContaCorrente, DBGrid_ContaCorrente, 330);
    for (const auto& [campoGrade, titulo, largura] :
         {std::tuple{"DATA_CRIACAO", "Data", 80}, std::tuple{"DESCRICAO_ESPECIE_COMISSAO", "Espécie", 180},
          std::tuple{"DOCUMENTO", "Documento", 100}, std::tuple{"TIPO", "Tipo", 40},
          std::tuple{"VALOR_BASE", "Valor Base", 100}, std::tuple{"ALIQUOTA_COMISSAO", "Alíquota", 70},
          std::tuple{"VALOR", "Valor", 100}, std::tuple{"STATUS", "Situação", 90}})
        DBGrid_ContaCorrente->AddColumn(QLatin1String(campoGrade), QString::fromUtf8(titulo), largura);
    // The three labels, 250 wide, stand side by side: 4 to 254, 270 to 520 and 536 to 786. Their
    // top at 342 clears the grid, which ends at 4 + 330 = 334.
    const auto total = [this](const char* nome, int x) {
        auto* l = new ui::Label(TabSheet_ContaCorrente, QLatin1String(nome), QString());
        l->SetBounds(x, 342, 250, 16);
        return l;
    };
    Label_TotalValorBase = total("Label_TotalValorBase", 4);
    Label_Comissao = total("Label_Comissao", 270);
    Label_ExtornoComissao = total("Label_ExtornoComissao", 536);
}

void TF_AprovacaoTituloPagarDetalhe::AbreConsultas(const QVariant& titulo, const QVariant& pedido)
{
    // The title query opens first because the order key below may come from it. Closing before
    // setting the parameter lets the method run again for another title.
    Q_Detalhes->Close();
    Q_Detalhes->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = titulo;
    Q_Detalhes->Open();
    Q_Instrucao->Close();
    Q_Instrucao->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value =
        Q_Detalhes->IsEmpty() ? titulo : Q_Detalhes->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    Q_Instrucao->Open();
    // An order passed in wins over the title's own. isValid tells a given argument from an empty
    // QVariant, and a null but valid value counts as given.
    const QVariant chave = pedido.isValid() ? pedido : Q_Detalhes->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    for (db::Query* q : {Q_Comissao, Q_ContaCorrente}) {
        q->Close();
        q->ParamByName(QStringLiteral("sequencial_pedido"))->Value = chave;
        q->Open();
    }
    const QString formato = kFormato;
    double desconto = 0, base = 0, comissao = 0, extorno = 0;
    for (Q_Comissao->First(); !Q_Comissao->Eof(); Q_Comissao->Next())
        desconto += Q_Comissao->FieldByName(QStringLiteral("DESCONTO"))->AsFloat();
    for (Q_ContaCorrente->First(); !Q_ContaCorrente->Eof(); Q_ContaCorrente->Next()) {
        const double valor = Q_ContaCorrente->FieldByName(QStringLiteral("VALOR"))->AsFloat();
        // Debits go to the reversal total and leave the base alone. Credits of 100 on 2000 and 50
        // on 1000 with a debit of 30 on 600 give commission 150, base 3000 and reversal 30.
        if (Q_ContaCorrente->FieldByName(QStringLiteral("TIPO"))->AsString() == QLatin1String("D")) {
            extorno += valor;
        } else {
            comissao += valor;
            base += Q_ContaCorrente->FieldByName(QStringLiteral("VALOR_BASE"))->AsFloat();
        }
    }
    // The loops leave both queries at the end, so the grids are put back on the first row.
    Q_Comissao->First();
    Q_ContaCorrente->First();
    Label_TotalDesconto->SetCaption(QStringLiteral("Total Desconto: ") + db::FormatFloat(formato, desconto));
    Label_TotalValorBase->SetCaption(QStringLiteral("Total Valor Base: ") + db::FormatFloat(formato, base));
    Label_Comissao->SetCaption(QStringLiteral("Comissão: ") + db::FormatFloat(formato, comissao));
    Label_ExtornoComissao->SetCaption(QStringLiteral("Extorno Comissão: ") + db::FormatFloat(formato, extorno));
}

void TF_AprovacaoTituloPagarDetalhe::FormShow()
{
    TF_Consult_Form::FormShow();
    // The history flag wins over an approval window that happens to be open. With neither source
    // the queries are not opened here.
    if (titulo_historico)
        AbreConsultas(tituloHistorico, pedidoHistorico);
    else if (F_AprovacaoTituloPagar)
        AbreConsultas(F_AprovacaoTituloPagar->SEQUENCIAL_TITULO_RECEBER);
    PageControl1->SetActivePage(TabSheet_Instrucoes);
    // In history mode the caller is already an order window, and B_PedidoClick would create and
    // then free F_DevolucaoDigitacaoPedido.
    B_Pedido->SetEnabled(!titulo_historico);
}

void TF_AprovacaoTituloPagarDetalhe::B_TituloReceberClick()
{
    // The guard is set up before the list window is created, so its destructor also runs when a
    // later line throws. In history mode the approval's timer is not touched.
    struct Libera
    {
        bool aprovacao;
        ~Libera()
        {
            if (F_Titulo_Receber_Novo)
                F_Titulo_Receber_Novo->Free();
            if (aprovacao && F_AprovacaoTituloPagar)
                F_AprovacaoTituloPagar->Timer1->SetEnabled(true);
        }
    } libera{!titulo_historico};
    const QVariant empresa = titulo_historico      ? RetornaEmpresa()
                             : F_AprovacaoTituloPagar ? F_AprovacaoTituloPagar->CODIGO_EMPRESA
                                                      : QVariant();
    ui::CreateForm(F_Titulo_Receber_Novo, this);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    lista.Parametros(empresa, Q_Detalhes->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value(),
                     QStringLiteral("S"));
    lista.Q_Titulo_Receber->Open();
    // Has to precede the click, which brings up the detail; the guard frees the list once Click
    // has returned.
    F_Titulo_Receber_Novo_Detalhe->somenteLeitura = true;
    lista.B_Altera->Click();
}

void TF_AprovacaoTituloPagarDetalhe::B_PedidoClick()
{
    // A wizard of its own holds the order's record; the order window shows it read-only.
    QPointer<TF_DevolucaoMercadoriaAssistente> anterior = F_DevolucaoMercadoriaAssistente;
    // CreateForm overwrites the global pointer, so the wizard that was there is remembered in
    // anterior and put back on leaving.
    ui::CreateForm(F_DevolucaoMercadoriaAssistente, this);
    QPointer<TF_DevolucaoMercadoriaAssistente> assistente = F_DevolucaoMercadoriaAssistente;
    // The order window goes first because it works on the record of the wizard's Q_Pedido, then
    // the wizard, and the global pointer is restored last. The guard holds references, so both
    // pointers must be declared before it to outlive it.
    struct Libera
    {
        QPointer<TF_DevolucaoMercadoriaAssistente>& a;
        QPointer<TF_DevolucaoMercadoriaAssistente>& anterior;
        ~Libera()
        {
            if (F_DevolucaoDigitacaoPedido)
                F_DevolucaoDigitacaoPedido->Free();
            if (a)
                a->Free();
            F_DevolucaoMercadoriaAssistente = anterior;
        }
    } libera{assistente, anterior};
    db::Query& pedido = *assistente->Q_Pedido;
    pedido.Close();
    pedido.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value =
        Q_Detalhes->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    pedido.Open();
    ui::CreateForm(F_DevolucaoDigitacaoPedido, this);
    // The controls are disabled first and B_Sair enabled after; the other way round the exit
    // button would be disabled too.
    HabilitaControles(F_DevolucaoDigitacaoPedido, false);
    F_DevolucaoDigitacaoPedido->B_Sair->SetEnabled(true);
    F_DevolucaoDigitacaoPedido->somenteLeitura = true;
    F_DevolucaoDigitacaoPedido->AlteraRegistro(pedido);
}

// The callback may run long after this call, so the query is held in a QPointer and tested. If it
// was destroyed, closed or is empty, the title stays unset and the window still opens with the
// order's key.
std::function<void(TF_DevolucaoDigitacaoPedido&)> DevolucaoDoHistorico(db::Query& historico)
{
    return [h = QPointer<db::Query>(&historico)](TF_DevolucaoDigitacaoPedido& janela) {
        auto* d = ui::CreateForm<TF_AprovacaoTituloPagarDetalhe>(&janela);
        struct Libera
        {
            TF_AprovacaoTituloPagarDetalhe* d;
            ~Libera() { d->Free(); }
        } libera{d};
        // FormShow reads the flag and both keys, so they are set before ShowModal.
        d->titulo_historico = true;
        if (h && h->Active() && !h->IsEmpty())
            d->tituloHistorico = h->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
        d->pedidoHistorico = janela.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
        d->ShowModal();
    };
}
