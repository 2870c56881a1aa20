// The second tab of the receipt window, "Títulos Liquidados": the receipts recorded in a period
// (direct receipts, bank movements, post-dated cheques and conversions), the titles each settled,
// their cancellation, the change of a settled title's ledger accounts and the promissory notes of
// a conversion.
#include "receivables/TF_Recebimento_Titulo.h"

#include "framework/ClausulaIn.h"
#include "framework/OrdenaPorColuna.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/TF_Recebimento_Titulo_Banco_Detalhe.h"

#include <QScopeGuard>

using receivables::TipoLancamento;

namespace {

// TARVO.CLAUSULA_IN key of the titles whose promissory notes are printed.
constexpr int kNotasPromissorias = 0;

// Each selection keeps to receivable write-off types the user may use and to titles of the local
// company (and of the chosen company, 0 any). TRUNC keeps the database off the titles' company
// indexes: the period on the receipt tables selects the rows.
const char* const kCondicoesBaixa = R"(   AND TB.RECEBER = 1
   AND TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(TB.CODIGO_TIPO_BAIXA) = 1
   AND TRUNC(T.CODIGO_EMPRESA) = DECODE(:EMPRESA, 0, TRUNC(T.CODIGO_EMPRESA), :EMPRESA)
   AND TRUNC(T.CODIGO_EMPRESA_LOCAL) = :LOCAL
)";

// Builds the list of entries as a union of four receipt kinds with the same columns. Each branch
// fills its own key column and puts 0 in those it does not use: a direct receipt fills TITULO and
// SEQUENCIAL_RECEBIMENTO_FATURA, a movement MOVIMENTO_BANCARIO, a cheque CHEQUE_PRE. A conversion
// puts its own number in SEQUENCIAL_RECEBIMENTO_FATURA and leaves TITULO at 0. Lancamento tells
// the kinds apart by these zeros, so a change to the key columns of one branch must be matched
// there and in Q_BaixaAfterScroll.
QString SqlBaixa()
{
    const QString condicoes = QLatin1String(kCondicoesBaixa);
    // The joins to the titles repeat a movement, cheque or conversion once per title, and DISTINCT
    // folds the repeats: a movement that settled three titles with one write-off type is one row,
    // and its value enters VALOR_TOTAL once. The outer OVER() totals stand on every row, after the
    // type filter, where 0 lets any type through. The single arg fills all four %1 marks.
    return QStringLiteral(R"(SELECT /*PRG #5161*/ V.*, SUM( V.VALOR ) OVER() VALOR_TOTAL,
       COUNT( 1 )     OVER() QUANTIDADE_TOTAL
  FROM (
SELECT DISTINCT RF.DATA, 'T I T' ESPECIE, T.NUMERO_TITULO DOCUMENTO, RF.VALOR_LIQUIDO VALOR,
       RF.SEQUENCIAL_RECEBIMENTO_FATURA, T.SEQUENCIAL_TITULO_RECEBER TITULO, 0 MOVIMENTO_BANCARIO, 0 CHEQUE_PRE,
       TB.DESCRICAO DESCRICAO_HISTORICO, RF.CODIGO_TIPO_BAIXA
  FROM TARVO_FIN.RECEBIMENTO_FATURA RF
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = RF.CODIGO_TIPO_BAIXA
 WHERE TB.TIPO <> 'V'
%1   AND RF.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
UNION ALL
SELECT DISTINCT TRUNC(M.DATA), M.CODIGO_ESPECIE_MOVIMENTO, M.DOCUMENTO, M.VALOR, 0, 0,
       M.SEQUENCIAL_MOVIMENTO_BANCARIO, 0, H.DESCRICAO, RT.CODIGO_TIPO_BAIXA
  FROM TARVO_FIN.RECEBIMENTO_TITULO RT
  JOIN TARVO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = RT.SEQUENCIAL_MOVIMENTO_BANCARIO
  LEFT JOIN TARVO_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = RT.CODIGO_TIPO_BAIXA
 WHERE T.VALOR_RECEBIDO IS NOT NULL
%1   AND RT.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
UNION ALL
SELECT DISTINCT TRUNC(CP.DATA), 'P R E', TO_CHAR(CP.NUMERO_CHEQUE), CP.VALOR, 0, 0, 0, CP.SEQUENCIAL_CHEQUE_PRE,
       TB.DESCRICAO, RC.CODIGO_TIPO_BAIXA
  FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE RC
  JOIN TARVO_FIN.LINK_RECEBIMENTO_CHEQUE L ON L.ID_RECEBIMENTO_TITULO_CHEQUE = RC.ID_RECEBIMENTO_TITULO_CHEQUE
  JOIN TARVO_FIN.CHEQUE_PRE CP ON CP.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RC.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = RC.CODIGO_TIPO_BAIXA
 WHERE T.VALOR_RECEBIDO IS NOT NULL
%1   AND RC.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
UNION ALL
SELECT DISTINCT C.DATA, 'CONV.', TO_CHAR(C.SEQUENCIAL_CONVERSAO),
       (SELECT SUM(D.VALOR)
          FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER ID
          JOIN TARVO_FIN.TITULO_RECEBER D ON D.SEQUENCIAL_TITULO_RECEBER = ID.SEQUENCIAL_TITULO_DESTINO
         WHERE ID.SEQUENCIAL_CONVERSAO = C.SEQUENCIAL_CONVERSAO),
       C.SEQUENCIAL_CONVERSAO, 0, 0, 0, 'CONVERSÃO DE TÍTULOS', RF.CODIGO_TIPO_BAIXA
  FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER C
  JOIN TARVO_FIN.ITEM_CONVERSAO_RECEBER I ON I.SEQUENCIAL_CONVERSAO = C.SEQUENCIAL_CONVERSAO
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM
  JOIN TARVO_FIN.RECEBIMENTO_FATURA RF ON RF.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = RF.CODIGO_TIPO_BAIXA
 WHERE TB.TIPO = 'V'
%1   AND C.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
) V
 WHERE V.CODIGO_TIPO_BAIXA = DECODE(:TIPO_BAIXA, 0, V.CODIGO_TIPO_BAIXA, :TIPO_BAIXA)
 ORDER BY V.DATA)")
        .arg(condicoes);
}

// The titles an entry settled, from its receipt table R.
QString SqlTitulos(const char* tabela, const char* chave, const char* condicao)
{
    // The four receipt tables give the same column names, so one grid can show the result of any
    // of them. The last column, %2, is the receipt's key under its own name; b_modificaClick reads
    // it to find the row to change. The left join keeps a title whose species is not found.
    return QStringLiteral(
               R"(SELECT /*PRG #5162*/ E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER,
       T.CODIGO_CLIENTE, SUBSTR(TARVO_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) DESCRICAO,
       R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0) ACRESCIMOS,
       NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0) DESCONTOS, R.VALOR_LIQUIDO, R.%2
  FROM %1 R
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE %3
 ORDER BY E.CODIGO_ESPECIE, T.NUMERO_TITULO)")
        .arg(QLatin1String(tabela), QLatin1String(chave), QLatin1String(condicao));
}

// Runs one statement that returns no rows, binding the map's values by name, so the order of the
// map does not matter. Its callers run it inside UnidadeDeTrabalho, which makes several calls in a
// row, such as a movement's receipts and then the movement, succeed or fail together.
void Executa(const QString& sql, const QVariantMap& parametros)
{
    db::Query q;
    q.SQL = sql;
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.ParamByName(it.key())->Value = it.value();
    q.ExecSQL();
}

// A missing query, a closed one and one without rows all count as empty. The order of the tests
// matters: the pointer is checked before it is used, and IsEmpty is asked only of an open query.
bool Vazio(const db::Query* q)
{
    return !q || !q->Active() || q->IsEmpty();
}

} // namespace

// Builds the tab from the data outwards: queries, data sources, then the controls bound to them.
// No query is opened here, and none may be, because the open and scroll handlers of Q_Baixa use
// buttons that are created further down. The first open comes from PageControl1Change or from the
// query button.
void TF_Recebimento_Titulo::CriaLiquidados()
{
    // The queries of this tab are owned by the window and read-only: cancellations go through
    // Executa, and account changes through Q_Recebimento_Titulo, not through these.
    const auto consulta = [this](const char* nome, const QString& sql) {
        auto* q = new db::Query(this);
        q->setObjectName(QLatin1String(nome));
        q->SQL = sql;
        q->ReadOnly = true;
        AddComponent(q, ui::ComponentKind::Query);
        return q;
    };
    Q_Baixa = consulta("Q_Baixa", SqlBaixa());
    // The formats are set again at each open, before the buttons are brought in line with the new
    // result.
    Q_Baixa->AfterOpen = [this](db::Query& q) {
        for (const char* c : {"VALOR", "VALOR_TOTAL"})
            q.FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral("##,###,##0.00");
        Q_BaixaAfterOpen();
    };
    Q_Baixa->AfterScroll = [this](db::Query&) { Q_BaixaAfterScroll(); };
    DS_Baixa = new db::DataSource(this);
    DS_Baixa->SetDataSet(Q_Baixa);
    Q_Tipo_Baixa =
        consulta("Q_Tipo_Baixa", QStringLiteral(R"(SELECT /*PRG #5163*/ CODIGO_TIPO_BAIXA, DESCRICAO
  FROM TARVO_FIN.TIPO_BAIXA
 WHERE TIPO IN ('C', 'B', 'N', 'D', 'F', 'V')
   AND RECEBER = 1
   AND TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) = 1
UNION ALL
SELECT 0, '<Todos>' FROM DUAL
 ORDER BY 1)"));
    DS_Tipo_Baixa = new db::DataSource(this);
    DS_Tipo_Baixa->SetDataSet(Q_Tipo_Baixa);

    // One query per kind of entry, each with its own parameter. Q_BaixaAfterScroll picks the one
    // for the current entry, fills the parameter and opens it. This one is keyed by the receipt
    // itself, so it shows the single title of a direct receipt.
    Q_Recebimento_Fatura =
        consulta("Q_Recebimento_Fatura",
                 SqlTitulos("TARVO_FIN.RECEBIMENTO_FATURA", "SEQUENCIAL_RECEBIMENTO_FATURA",
                            "R.SEQUENCIAL_RECEBIMENTO_FATURA = :SEQUENCIAL_RECEBIMENTO_FATURA"));
    // Keyed by the movement, not by the receipt: a movement that settled several titles lists them
    // all, and SpeedButton2Click can then take out one of them.
    Q_Recebimento =
        consulta("Q_Recebimento", SqlTitulos("TARVO_FIN.RECEBIMENTO_TITULO", "SEQUENCIAL_MOVIMENTO_BANCARIO",
                                             "R.SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO_BANCARIO"));
    // The cheque reaches its receipts through the link table. With IN instead of a join, a receipt
    // is listed once however many link rows lead to it.
    Q_Recebimento_Titulo_Cheque =
        consulta("Q_Recebimento_Titulo_Cheque",
                 SqlTitulos("TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE", "ID_RECEBIMENTO_TITULO_CHEQUE",
                            R"(R.ID_RECEBIMENTO_TITULO_CHEQUE IN (SELECT L.ID_RECEBIMENTO_TITULO_CHEQUE
                                           FROM TARVO_FIN.LINK_RECEBIMENTO_CHEQUE L
                                          WHERE L.SEQUENCIAL_CHEQUE_PRE = :CHEQUE_PRE))"));
    // The write-offs of the conversion's origin titles (types of letter "V").
    Q_Recebimento_Conversao =
        consulta("Q_Recebimento_Conversao",
                 SqlTitulos("TARVO_FIN.RECEBIMENTO_FATURA", "SEQUENCIAL_RECEBIMENTO_FATURA",
                            R"(R.SEQUENCIAL_TITULO_RECEBER IN (SELECT I.SEQUENCIAL_TITULO_ORIGEM
                                        FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER I
                                       WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO)
   AND R.CODIGO_TIPO_BAIXA IN (SELECT TB.CODIGO_TIPO_BAIXA FROM TARVO_FIN.TIPO_BAIXA TB WHERE TB.TIPO = 'V'))"));
    // The handler works on the query it is given and captures nothing, so the same one serves all
    // four.
    for (db::Query* q :
         {Q_Recebimento_Fatura, Q_Recebimento, Q_Recebimento_Titulo_Cheque, Q_Recebimento_Conversao})
        q->AfterOpen = [](db::Query& t) {
            for (const char* c : {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO"})
                t.FieldByName(QLatin1String(c))->DisplayFormat = QStringLiteral(",0.00");
        };
    // The grid below is bound to this data source and not to a query, so Q_BaixaAfterScroll can
    // change the query behind it without touching the columns. Until then it holds a closed query,
    // which b_modificaClick treats as empty.
    DS_Titulos = new db::DataSource(this);
    DS_Titulos->SetDataSet(Q_Recebimento_Fatura);
    // What is left of a movement after SpeedButton2Click has removed a receipt. The count is
    // needed beside the sum because SUM over no rows is null, while COUNT gives a plain 0.
    Q_Soma_Liquido = consulta("Q_Soma_Liquido", QStringLiteral(R"(SELECT /*PRG #5164*/ COUNT(*) CONTADOR,
       SUM(VALOR_LIQUIDO) VALOR
  FROM TARVO_FIN.RECEBIMENTO_TITULO
 WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :movimento_bancario)"));
    // Created without a statement: the table and key depend on the kind of entry, so
    // b_modificaClick writes ModifySQL each time before use.
    Upd_Recebimento_Liquidado = new db::UpdateSql(this);
    Upd_Recebimento_Liquidado->setObjectName(QStringLiteral("Upd_Recebimento_Liquidado"));

    // The period, the type and the totals.
    Panel_Liquidados = new ui::Panel(TabSheet2, QStringLiteral("Panel_Liquidados"));
    Panel_Liquidados->SetAlign(ui::Align::alTop);
    Panel_Liquidados->setFixedHeight(56);
    auto* p = Panel_Liquidados;
    Label_Periodo = new ui::Label(p, QStringLiteral("Label_Periodo"), QStringLiteral("Período"));
    Label_Periodo->SetBounds(8, 6, 100, 15);
    DezoveDateTimeEdit1 = new ui::DateEdit(p, QStringLiteral("DezoveDateTimeEdit1"));
    DezoveDateTimeEdit1->SetBounds(8, 22, 100, 22);
    Label_Periodo->SetFocusControl(DezoveDateTimeEdit1);
    (new ui::Label(p, QStringLiteral("Label_A"), QStringLiteral("a")))->SetBounds(112, 26, 12, 15);
    DezoveDateTimeEdit2 = new ui::DateEdit(p, QStringLiteral("DezoveDateTimeEdit2"));
    DezoveDateTimeEdit2->SetBounds(126, 22, 100, 22);
    Label_TipoBaixa = new ui::Label(p, QStringLiteral("Label_TipoBaixa"), QStringLiteral("Tipo Baixa"));
    Label_TipoBaixa->SetBounds(236, 6, 100, 15);
    DBLookupComboBox2 = new ui::LookupComboBox(p, QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->SetBounds(236, 22, 260, 22);
    DBLookupComboBox2->SetListSource(DS_Tipo_Baixa);
    DBLookupComboBox2->SetKeyField(QStringLiteral("CODIGO_TIPO_BAIXA"));
    DBLookupComboBox2->SetListField(QStringLiteral("DESCRICAO;CODIGO_TIPO_BAIXA"));
    Label_TipoBaixa->SetFocusControl(DBLookupComboBox2);
    SpeedButton1 = new ui::SpeedButton(p, QStringLiteral("SpeedButton1"), QStringLiteral("Consultar"),
                                       QStringLiteral("Executa Consulta (F9)"));
    SpeedButton1->SetBounds(504, 20, 90, 26);
    Label_ValorTotal = new ui::Label(p, QStringLiteral("Label_ValorTotal"), QStringLiteral("Valor Total"));
    Label_ValorTotal->SetBounds(610, 6, 120, 15);
    // The total is a column of the list itself, repeated on each row, so it reads the same
    // whichever entry is current and needs no second query.
    DBText_ValorTotal =
        new ui::DBText(p, QStringLiteral("DBText_ValorTotal"), DS_Baixa, QStringLiteral("VALOR_TOTAL"));
    DBText_ValorTotal->SetBounds(610, 24, 120, 18);
    DBText_ValorTotal->setStyleSheet(QStringLiteral("font-weight: bold"));
    Label_Quantidade = new ui::Label(p, QStringLiteral("Label_Quantidade"), QStringLiteral("Quantidade"));
    Label_Quantidade->SetBounds(740, 6, 80, 15);
    DBText_Quantidade =
        new ui::DBText(p, QStringLiteral("DBText_Quantidade"), DS_Baixa, QStringLiteral("QUANTIDADE_TOTAL"));
    DBText_Quantidade->SetBounds(740, 24, 80, 18);
    DBText_Quantidade->setStyleSheet(QStringLiteral("font-weight: bold"));
    auto* menu = new ui::PopupMenu(p, QStringLiteral("PopupMenu_Liquidados"));
    // F9 and the menu item run the same handler as the button, so there is one way to start the
    // query.
    ExecutaConsulta2 = new ui::MenuItem(menu, QStringLiteral("ExecutaConsulta2"),
                                        QStringLiteral("Executa Consulta"), Qt::Key_F9);
    ExecutaConsulta2->OnClick = [this] { SpeedButton1Click(); };
    Panel_Liquidados->SetPopupMenu(menu);

    // The titles of the current entry, under the entries.
    Panel_Detalhes = new ui::Panel(TabSheet2, QStringLiteral("Panel_Detalhes"));
    Panel_Detalhes->SetAlign(ui::Align::alBottom);
    Panel_Detalhes->setFixedHeight(210);
    auto* faixaDetalhes = new ui::Panel(Panel_Detalhes, QStringLiteral("Panel_BotoesDetalhes"));
    faixaDetalhes->SetAlign(ui::Align::alTop);
    faixaDetalhes->setFixedHeight(30);
    (new ui::Label(faixaDetalhes, QStringLiteral("Label_Detalhes"), QStringLiteral("Detalhes do Movimento")))
        ->SetBounds(8, 8, 200, 15);
    // Takes only the current title out of a bank movement, whereas b_cancelar above the entries
    // undoes the whole entry.
    SpeedButton2 =
        new ui::SpeedButton(faixaDetalhes, QStringLiteral("SpeedButton2"), QStringLiteral("Ca&ncelar"),
                            QStringLiteral("Cancela a baixa do título"));
    SpeedButton2->SetBounds(220, 3, 90, 24);
    b_modifica = new ui::SpeedButton(faixaDetalhes, QStringLiteral("b_modifica"), QStringLiteral("&Modifica"),
                                     QStringLiteral("Modifica as contas contábeis do título"));
    b_modifica->SetBounds(314, 3, 90, 24);
    DBGrid2 = new ui::DbGrid(Panel_Detalhes, QStringLiteral("DBGrid2"), DS_Titulos);
    DBGrid2->SetAlign(ui::Align::alClient);
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetRowSelect(true);
    // The field names are plain ASCII and go in as Latin-1. The titles carry accents, so they must
    // be read as UTF-8 or "Espécie" and "Líquido" would show broken characters.
    for (const auto& [campo, titulo, largura] :
         {std::tuple{"CODIGO_ESPECIE", "Espécie", 60}, std::tuple{"NUMERO_TITULO", "Título", 110},
          std::tuple{"CODIGO_CLIENTE", "Cliente", 65}, std::tuple{"DESCRICAO", "Sacado", 260},
          std::tuple{"VALOR_BRUTO", "Bruto", 95}, std::tuple{"ACRESCIMOS", "Acrésc.", 80},
          std::tuple{"DESCONTOS", "Desc.", 80}, std::tuple{"VALOR_LIQUIDO", "Líquido", 95}})
        DBGrid2->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo), largura);
    DBGrid2->OnTitleClick = [this](ui::Column& coluna) { OrdenaPorColuna(DBGrid2, coluna); };
    // A double click does what the button does and must obey the button's state; without the test
    // it would start a change on an entry for which b_modifica is switched off.
    DBGrid2->OnDblClick = [this] {
        if (b_modifica->Enabled() && b_modifica->Visible())
            b_modificaClick();
    };

    // The entries.
    Panel_Movimento = new ui::Panel(TabSheet2, QStringLiteral("Panel_Movimento"));
    // Takes the space that the period panel above and the titles panel below leave.
    Panel_Movimento->SetAlign(ui::Align::alClient);
    auto* faixaMovimento = new ui::Panel(Panel_Movimento, QStringLiteral("Panel_BotoesMovimento"));
    faixaMovimento->SetAlign(ui::Align::alTop);
    faixaMovimento->setFixedHeight(30);
    (new ui::Label(faixaMovimento, QStringLiteral("Label_Movimento"), QStringLiteral("Movimento")))
        ->SetBounds(8, 8, 200, 15);
    b_cancelar = new ui::SpeedButton(faixaMovimento, QStringLiteral("b_cancelar"),
                                     QStringLiteral("C&ancelar"), QStringLiteral("Cancela a baixa"));
    b_cancelar->SetBounds(220, 3, 90, 24);
    // Shown only while the current entry is a conversion: Q_BaixaAfterScroll sets its visibility,
    // and Q_BaixaAfterOpen hides it when the list is empty.
    B_Imprime = new ui::SpeedButton(faixaMovimento, QStringLiteral("B_Imprime"), QStringLiteral("Im&prime"),
                                    QStringLiteral("Imprime os titulos"));
    B_Imprime->SetBounds(314, 3, 90, 24);
    DBGrid1 = new ui::DbGrid(Panel_Movimento, QStringLiteral("DBGrid1"), DS_Baixa);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    for (const auto& [campo, titulo, largura] :
         {std::tuple{"DATA", "Data", 85}, std::tuple{"CODIGO_TIPO_BAIXA", "Tipo", 45},
          std::tuple{"ESPECIE", "Esp.", 55}, std::tuple{"DOCUMENTO", "Documento", 120},
          std::tuple{"DESCRICAO_HISTORICO", "Histórico", 300}, std::tuple{"VALOR", "Valor", 110}})
        DBGrid1->AddColumn(QLatin1String(campo), QString::fromUtf8(titulo), largura);
    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { OrdenaPorColuna(DBGrid1, coluna); };

    // Nothing has been queried yet, so there is nothing to cancel or change. From the first open
    // on, Q_BaixaAfterOpen and Q_BaixaAfterScroll decide these states.
    b_cancelar->SetEnabled(false);
    SpeedButton2->SetEnabled(false);
    b_modifica->SetEnabled(false);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    b_cancelar->OnClick = [this] { b_cancelarClick(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    b_modifica->OnClick = [this] { b_modificaClick(); };
    B_Imprime->OnClick = [this] { B_ImprimeClick(); };
    PageControl1->OnChange = [this] { PageControl1Change(); };
}

// Tells the kind of the current entry from the key columns of SqlBaixa; Nenhum when the list is
// closed or empty. The button handlers start with it, so they can be called at any time.
TipoLancamento TF_Recebimento_Titulo::Lancamento() const
{
    if (Vazio(Q_Baixa))
        return TipoLancamento::Nenhum;
    const auto chave = [this](const char* c) {
        return Q_Baixa->FieldByName(QLatin1String(c))->AsFloat() != 0;
    };
    // TITULO must be tested before SEQUENCIAL_RECEBIMENTO_FATURA, since a direct receipt fills
    // both. A row with TITULO 812 and SEQUENCIAL_RECEBIMENTO_FATURA 95 is receipt 95; with TITULO
    // 0 and the same 95 it is conversion 95. In the other order direct receipts would be taken for
    // conversions.
    if (chave("TITULO"))
        return TipoLancamento::Fatura;
    if (chave("MOVIMENTO_BANCARIO"))
        return TipoLancamento::Movimento;
    if (chave("CHEQUE_PRE"))
        return TipoLancamento::Cheque;
    if (chave("SEQUENCIAL_RECEBIMENTO_FATURA"))
        return TipoLancamento::Conversao;
    return TipoLancamento::Nenhum;
}

// Prepares the tab when it is shown. The steps build on each other: the dates and the type must be
// in place before the last step runs the query with them.
void TF_Recebimento_Titulo::PageControl1Change()
{
    // This handler serves the changes to the other tabs too. There it only hands the state of the
    // details button, switched off below, back to EstadoDetalhes.
    if (PageControl1->ActivePage() != TabSheet2) {
        EstadoDetalhes();
        return;
    }
    // 1
    b_detalhes->SetEnabled(false);
    // 2
    if (DezoveDateTimeEdit1->IsEmpty() && DezoveDateTimeEdit2->IsEmpty() && ComboBox1->ItemIndex() == 3) {
        // The period is taken over from the first tab only while both dates here are empty, so
        // dates the user has typed are not overwritten.
        DezoveDateTimeEdit1->SetText(DateEdit1->Text());
        DezoveDateTimeEdit2->SetText(DateEdit2->Text());
    }
    // 3
    if (!Q_Tipo_Baixa->Active()) {
        // The types are loaded at the first visit and kept. Opening them again would also reset
        // the user's choice to 0 each time the tab is shown.
        Q_Tipo_Baixa->Open();
        DBLookupComboBox2->SetKeyValue(0);
    }
    // 4
    if (!Q_Baixa->Active() && !DezoveDateTimeEdit1->IsEmpty() && !DezoveDateTimeEdit2->IsEmpty())
        SpeedButton1Click();
}

// Runs the list with the choices now on the screen. Later refreshes after a cancellation only
// close and open Q_Baixa, so the parameters set here stay in force until this runs again.
void TF_Recebimento_Titulo::SpeedButton1Click()
{
    Q_Baixa->Close();
    // An empty date becomes a null parameter. BETWEEN with a null bound is not true for any row,
    // so a period with one date missing gives an empty list, not an open-ended one.
    const auto data = [](ui::DateEdit* e, const QTime& hora) {
        return e->IsEmpty() ? QVariant() : QVariant(QDateTime(e->Date(), hora));
    };
    Q_Baixa->ParamByName(QStringLiteral("DATA_INICIAL"))->Value = data(DezoveDateTimeEdit1, QTime(0, 0));
    // The whole last day.
    Q_Baixa->ParamByName(QStringLiteral("DATA_FINAL"))->Value = data(DezoveDateTimeEdit2, QTime(23, 59, 59));
    // With no company chosen the key converts to 0, which the condition reads as any company. The
    // type below works the same way.
    Q_Baixa->ParamByName(QStringLiteral("EMPRESA"))->Value = DBLookupComboBox3->KeyValue().toInt();
    Q_Baixa->ParamByName(QStringLiteral("LOCAL"))->Value = EmpresaLocal();
    Q_Baixa->ParamByName(QStringLiteral("TIPO_BAIXA"))->Value = DBLookupComboBox2->KeyValue().toInt();
    Q_Baixa->Open();
}

// Closes all four because which one is open is not recorded. The grid then shows no rows, as
// whichever query DS_Titulos holds is closed.
void TF_Recebimento_Titulo::FechaTitulosLiquidados()
{
    for (db::Query* q :
         {Q_Recebimento_Fatura, Q_Recebimento, Q_Recebimento_Titulo_Cheque, Q_Recebimento_Conversao})
        q->Close();
}

// Sets the buttons for the result as a whole; Q_BaixaAfterScroll then narrows them to the current
// entry.
void TF_Recebimento_Titulo::Q_BaixaAfterOpen()
{
    const bool lancamentos = !Q_Baixa->IsEmpty();
    b_cancelar->SetEnabled(lancamentos && permite_cancelar == 1);
    b_modifica->SetEnabled(lancamentos);
    // An empty list has no entry to show titles for. Without this the titles of the previous
    // result and their buttons would stay on the screen.
    if (!lancamentos) {
        FechaTitulosLiquidados();
        SpeedButton2->SetEnabled(false);
        B_Imprime->SetVisible(false);
    }
}

// Follows the current entry: finds its kind, opens the matching title query with the entry's key
// and sets the buttons that depend on the kind. It runs one query per move in the list.
void TF_Recebimento_Titulo::Q_BaixaAfterScroll()
{
    // Comes first, so that the parameter is set on a closed query and no titles of the former
    // entry remain, not even when the new one has no kind.
    FechaTitulosLiquidados();
    const TipoLancamento tipo = Lancamento();
    const auto chave = [this](const char* c) { return Q_Baixa->FieldByName(QLatin1String(c))->Value(); };
    db::Query* titulos = nullptr;
    switch (tipo) {
    case TipoLancamento::Fatura:
        titulos = Q_Recebimento_Fatura;
        titulos->ParamByName(QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA"))->Value =
            chave("SEQUENCIAL_RECEBIMENTO_FATURA");
        break;
    case TipoLancamento::Movimento:
        titulos = Q_Recebimento;
        titulos->ParamByName(QStringLiteral("MOVIMENTO_BANCARIO"))->Value = chave("MOVIMENTO_BANCARIO");
        break;
    case TipoLancamento::Cheque:
        titulos = Q_Recebimento_Titulo_Cheque;
        titulos->ParamByName(QStringLiteral("CHEQUE_PRE"))->Value = chave("CHEQUE_PRE");
        break;
    case TipoLancamento::Conversao:
        titulos = Q_Recebimento_Conversao;
        // The conversion's number travels in the column named after the direct receipt; SqlBaixa
        // puts it there.
        titulos->ParamByName(QStringLiteral("SEQUENCIAL_CONVERSAO"))->Value =
            chave("SEQUENCIAL_RECEBIMENTO_FATURA");
        break;
    case TipoLancamento::Nenhum:
        break;
    }
    // The query is opened before it is attached, so the grid receives it with its rows. With no
    // kind the data source keeps its former query, which is already closed.
    if (titulos) {
        titulos->Open();
        DS_Titulos->SetDataSet(titulos);
    }
    // A conversion's accounts are not changed here, and b_modificaClick refuses the same two
    // kinds. Only a movement can give up a single title, which is why SpeedButton2 depends on that
    // kind as well as on the permission.
    b_modifica->SetEnabled(tipo != TipoLancamento::Nenhum && tipo != TipoLancamento::Conversao);
    SpeedButton2->SetEnabled(tipo == TipoLancamento::Movimento && permite_cancelar == 1);
    B_Imprime->SetVisible(tipo == TipoLancamento::Conversao);
}

// Reads the permission again at each cancellation, so a right withdrawn since the list was opened
// takes effect. Returns only if the user may go on; otherwise it throws, and the calling handler
// ends before it has deleted anything.
void TF_Recebimento_Titulo::VerificaPermissaoCancelar()
{
    // A null or non-numeric field converts to 0 and so counts as no permission. The result is
    // stored because Q_BaixaAfterOpen and Q_BaixaAfterScroll use it to keep the buttons off
    // afterwards.
    permite_cancelar =
        BuscaCampo(QStringLiteral("TARVO_RH.FUNCIONARIO"), QStringLiteral("cancelar_liquidacao"),
                   QStringLiteral("username"), QString(), RetornaUsuario())
            .toInt();
    if (permite_cancelar == 1)
        return;
    b_cancelar->SetEnabled(false);
    SpeedButton2->SetEnabled(false);
    ui::MessageDlg(QStringLiteral("Usuário sem permissão para esta operação!"), ui::mtWarning, {ui::mbOK});
    throw platform::Abort();
}

// Cancels the whole current entry. The permission and, for a conversion, the state of its new
// titles are checked before the question is asked, so the user does not confirm something that
// will be refused. The deletes then run in one unit of work, and the lists are read again once it
// has ended.
void TF_Recebimento_Titulo::b_cancelarClick()
{
    const TipoLancamento tipo = Lancamento();
    if (tipo == TipoLancamento::Nenhum)
        return;
    VerificaPermissaoCancelar();
    const auto chave = [this](const char* c) { return Q_Baixa->FieldByName(QLatin1String(c))->Value(); };
    if (tipo == TipoLancamento::Conversao) {
        // Undoing the conversion deletes its new titles: one already written off stays, and so
        // does the conversion.
        auto baixados =
            ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5165*/ T.NUMERO_TITULO, T.DATA_BAIXA
  FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER I
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO
 WHERE I.SEQUENCIAL_CONVERSAO = :CONVERSAO
   AND T.DATA_BAIXA IS NOT NULL
 ORDER BY T.NUMERO_TITULO)"),
                                  {{QStringLiteral("CONVERSAO"), chave("SEQUENCIAL_RECEBIMENTO_FATURA")}});
        if (!baixados->IsEmpty()) {
            QStringList titulos;
            // Names every title that stands in the way, in number order, so that the user can deal
            // with them in one go. Titles 10 and 11 give "título 10 baixado em ..., título 11
            // baixado em ... !".
            for (; !baixados->Eof(); baixados->Next())
                titulos << QStringLiteral("%1 baixado em %2")
                               .arg(baixados->Fields(0)->AsString(),
                                    db::FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                                       baixados->Fields(1)->AsDateTime()));
            ui::MessageDlg(QStringLiteral("A conversão não pode ser cancelada: título ") +
                               titulos.join(QStringLiteral(", título ")) + QStringLiteral(" !"),
                           ui::mtError, {ui::mbOK});
            throw platform::Abort();
        }
    }
    // 1
    if (ui::MessageDlg(QStringLiteral("Deseja Realmente Cancelar a Baixa ?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // 2 to 5: every kind, the cheque's as well, is undone as a whole when a step fails; in return
    // mode it joins the caller's transaction.
    UnidadeDeTrabalho(db::Database::Get(Q_Baixa->DatabaseName), [&] {
        switch (tipo) {
        case TipoLancamento::Fatura:
            Executa(
                QStringLiteral("delete from tarvo_fin.recebimento_fatura "
                               "where sequencial_recebimento_fatura = :sequencial_recebimento_fatura"),
                {{QStringLiteral("sequencial_recebimento_fatura"), chave("SEQUENCIAL_RECEBIMENTO_FATURA")}});
            break;
        // The receipts point to the movement by its number, so they are removed first and the
        // movement after them. All titles of the movement lose this receipt; to release just one,
        // SpeedButton2Click is used.
        case TipoLancamento::Movimento: {
            const QVariantMap movimento{{QStringLiteral("movimento"), chave("MOVIMENTO_BANCARIO")}};
            Executa(QStringLiteral("delete from tarvo_fin.recebimento_titulo "
                                   "where sequencial_movimento_bancario = :movimento"),
                    movimento);
            Executa(QStringLiteral("delete from tarvo_fin.movimento_bancario "
                                   "where sequencial_movimento_bancario = :movimento"),
                    movimento);
            break;
        }
        // The cheque is removed by the package procedure, not by deletes here, so what goes with
        // it is decided in the database.
        case TipoLancamento::Cheque:
            Executa(
                QStringLiteral("BEGIN\n  tarvo_fin.pkg_cheque_pre.excluir(:sequencial_cheque_pre);\nEND;"),
                {{QStringLiteral("sequencial_cheque_pre"), chave("CHEQUE_PRE")}});
            break;
        // The items refer to the conversion and go before it. Both deletes use the one value bound
        // by name.
        case TipoLancamento::Conversao:
            Executa(QStringLiteral(R"(BEGIN
  DELETE FROM tarvo_fin.item_conversao_receber WHERE sequencial_conversao = :sequencial_conversao;
  DELETE FROM tarvo_fin.conversao_titulo_receber WHERE sequencial_conversao = :sequencial_conversao;
END;)"),
                    {{QStringLiteral("sequencial_conversao"), chave("SEQUENCIAL_RECEBIMENTO_FATURA")}});
            break;
        case TipoLancamento::Nenhum:
            break;
        }
    });
    // 6
    Reativa_Sql();
    // Reopens with the parameters of the last query, even if the date fields have been changed
    // since. The totals are worked out anew, and the open event sets the buttons again.
    Q_Baixa->Close();
    Q_Baixa->Open();
}

// Takes one title out of a bank movement and brings the movement into line with what is left.
// Other kinds are turned away at the start, whatever state the button is in.
void TF_Recebimento_Titulo::SpeedButton2Click()
{
    if (Lancamento() != TipoLancamento::Movimento || Vazio(Q_Recebimento))
        return;
    VerificaPermissaoCancelar();
    // Both keys are read before the work starts, while the two lists still stand on the chosen
    // rows.
    const QVariant movimento = Q_Baixa->FieldByName(QStringLiteral("MOVIMENTO_BANCARIO"))->Value();
    const QVariant titulo = Q_Recebimento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    // Set inside the unit of work and read after it, to choose which list must be refreshed.
    bool semTitulos = false;
    UnidadeDeTrabalho(db::Database::Get(Q_Baixa->DatabaseName), [&] {
        // The title then follows the receipts it has left (the receipts' hooks): a title also paid
        // by another movement keeps that payment.
        Executa(QStringLiteral(R"(DELETE FROM TARVO_FIN.RECEBIMENTO_TITULO RT
 WHERE RT.SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO
   AND RT.SEQUENCIAL_TITULO_RECEBER = :TITULO)"),
                {{QStringLiteral("MOVIMENTO"), movimento}, {QStringLiteral("TITULO"), titulo}});
        // Runs after the delete and within the same unit of work, so it counts only the receipts
        // that remain.
        Q_Soma_Liquido->Close();
        Q_Soma_Liquido->ParamByName(QStringLiteral("movimento_bancario"))->Value = movimento;
        Q_Soma_Liquido->Open();
        // For a movement of 300.00 that settled titles of 100.00 and 200.00, taking out the first
        // leaves CONTADOR 1 and VALOR 200.00, and the movement is updated to 200.00. Taking out
        // the second leaves CONTADOR 0, and the movement is deleted, as it no longer settles
        // anything.
        semTitulos = Q_Soma_Liquido->FieldByName(QStringLiteral("CONTADOR"))->AsInteger() <= 0;
        if (semTitulos)
            Executa(QStringLiteral("DELETE FROM TARVO_FIN.MOVIMENTO_BANCARIO "
                                   "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"),
                    {{QStringLiteral("MOVIMENTO"), movimento}});
        else
            Executa(
                QStringLiteral("UPDATE TARVO_FIN.MOVIMENTO_BANCARIO SET VALOR=:valor "
                               "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"),
                {{QStringLiteral("valor"), Q_Soma_Liquido->FieldByName(QStringLiteral("VALOR"))->AsFloat()},
                 {QStringLiteral("MOVIMENTO"), movimento}});
        Q_Soma_Liquido->Close();
    });
    // With the movement deleted its entry must leave the list, so the whole list is read again.
    // Otherwise the entry stays current and only its titles are reloaded.
    if (semTitulos) {
        Q_Baixa->Close();
        Q_Baixa->Open();
    } else {
        Q_Recebimento->Close();
        Q_Recebimento->Open();
    }
    Reativa_Sql();
}

// Changes the ledger accounts of the current settled title. It borrows Q_Recebimento_Titulo, the
// query the line window edits: its SQL and update object are exchanged for ones that reach just
// this receipt, and put back on the way out.
void TF_Recebimento_Titulo::b_modificaClick()
{
    const TipoLancamento tipo = Lancamento();
    // The query that Q_BaixaAfterScroll attached for the current kind, so the key columns read
    // below are those of the matching receipt table.
    db::Query* titulos = DS_Titulos->DataSet();
    if (tipo == TipoLancamento::Nenhum || tipo == TipoLancamento::Conversao || Vazio(titulos))
        return;
    const auto valor = [titulos](const char* c) { return titulos->FieldByName(QLatin1String(c))->Value(); };
    QString tabela, linha, chave;
    QVariantMap parametros;
    if (tipo == TipoLancamento::Fatura) {
        tabela = QStringLiteral("TARVO_FIN.RECEBIMENTO_FATURA");
        // Two forms of the same key: linha selects the row under the alias W, and chave finds it
        // again in the update. The OLD_ prefix asks the update object for the value the field had
        // when the row was read.
        linha = QStringLiteral("W.SEQUENCIAL_RECEBIMENTO_FATURA = :SEQUENCIAL_RECEBIMENTO_FATURA");
        chave = QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA = :OLD_SEQUENCIAL_RECEBIMENTO_FATURA");
        parametros.insert(QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA"),
                          valor("SEQUENCIAL_RECEBIMENTO_FATURA"));
    } else if (tipo == TipoLancamento::Movimento) {
        tabela = QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO");
        // A movement may have settled several titles, so its number alone would load and update
        // all their receipts. The title's number narrows it to one.
        linha = QStringLiteral("W.SEQUENCIAL_MOVIMENTO_BANCARIO = :SEQUENCIAL_MOVIMENTO_BANCARIO\n"
                               "   AND W.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER");
        chave = QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO "
                               "AND SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER");
        parametros.insert(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"),
                          valor("SEQUENCIAL_MOVIMENTO_BANCARIO"));
        parametros.insert(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), valor("SEQUENCIAL_TITULO_RECEBER"));
    } else {
        // What remains here is the cheque. It is keyed by the receipt and not by the cheque, since
        // one cheque may cover several receipts.
        tabela = QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE");
        linha = QStringLiteral("W.ID_RECEBIMENTO_TITULO_CHEQUE = :ID_RECEBIMENTO_TITULO_CHEQUE");
        chave = QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE = :OLD_ID_RECEBIMENTO_TITULO_CHEQUE");
        parametros.insert(QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"),
                          valor("ID_RECEBIMENTO_TITULO_CHEQUE"));
    }
    // Only the accounts are written back: values, date and observation stay as received.
    Upd_Recebimento_Liquidado->ModifySQL =
        QStringLiteral(
            "UPDATE %1 SET CONTA_ACRESCIMO1 = :CONTA_ACRESCIMO1, CONTA_ACRESCIMO2 = :CONTA_ACRESCIMO2, "
            "CONTA_DESCONTO1 = :CONTA_DESCONTO1, CONTA_DESCONTO2 = :CONTA_DESCONTO2 WHERE %2")
            .arg(tabela, chave);

    db::Query& w = *Q_Recebimento_Titulo;
    // Runs on every way out, including the early return and an exception, so the query is not left
    // with this method's SQL. It goes back to sql_anterior, which this method only reads and which
    // must therefore already hold the usual text. The query is left closed.
    const auto restaura = qScopeGuard([this] {
        Q_Recebimento_Titulo->Close();
        Q_Recebimento_Titulo->SQL = sql_anterior;
        Q_Recebimento_Titulo->UpdateObject = Upd_Recebimento_Titulo;
    });
    w.Close();
    // The SQL comes before the parameters, which are looked up by the names in the new text.
    w.SQL = SqlLinhas(tabela, linha);
    w.UpdateObject = Upd_Recebimento_Liquidado;
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        w.ParamByName(it.key())->Value = it.value();
    w.Open();
    // The receipt may have gone since the list was read. There is then nothing to edit, and the
    // guard above restores the query.
    if (w.IsEmpty())
        return;

    QPointer<TF_Recebimento_Titulo_Banco_Detalhe> janela =
        ui::CreateForm(F_Recebimento_Titulo_Banco_Detalhe, this);
    // Declared after the other guard and so run before it: the window is released first, and only
    // then is the query it was editing closed and given back its SQL. The pointer turns null if
    // the window has already been destroyed, so it is not freed twice.
    const auto solta = qScopeGuard([janela] {
        if (janela)
            janela->Free();
    });
    // Locked on this instance only, which lives until the method ends; other uses of the line
    // window are not affected.
    for (ui::DBEdit* e : {janela->DBEdit1, janela->DBEdit6, janela->DBEdit7, janela->DBEdit8, janela->DBEdit9,
                          janela->DBEdit10})
        e->SetReadOnly(true);
    // Not written back: nothing typed there would be kept.
    janela->DBMemo1->SetReadOnly(true);
    janela->AlteraRegistro(w);
    // In return mode the line window leaves the change to its caller, in the caller's transaction.
    if (devolucao && janela->Tag == 1 && w.UpdatesPending()) {
        // ApplyUpdates sends the pending change through the update object set above, and
        // CommitUpdates then clears it from the cache, so the order must stay. Both must come
        // before the guard closes the query, since closing drops changes that were not applied.
        w.ApplyUpdates();
        w.CommitUpdates();
    }
}

// Prints the promissory notes of a conversion. The titles are not passed to the printing routine
// as arguments: their numbers are first stored under kNotasPromissorias.
void TF_Recebimento_Titulo::B_ImprimeClick()
{
    if (Lancamento() != TipoLancamento::Conversao)
        return;
    // Clears the numbers left by an earlier printing, which would otherwise be printed again with
    // this conversion's notes.
    LimpaClausulaIn(kNotasPromissorias);
    auto destinos = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #5166*/ sequencial_titulo_destino
  FROM tarvo_fin.item_conversao_receber
 WHERE sequencial_conversao = :sequencial_conversao
   AND sequencial_titulo_destino IS NOT NULL)"),
        {{QStringLiteral("sequencial_conversao"),
          Q_Baixa->FieldByName(QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA"))->Value()}});
    // One number per new title; items without a destination title were left out by the query.
    for (; !destinos->Eof(); destinos->Next())
        InsereClausulaIn(kNotasPromissorias, destinos->Fields(0)->Value());
    // The printing is supplied from outside as a callback and may be unset. It is called after the
    // list is complete; when it is unset the user gets a message instead of a call through an
    // empty function.
    if (vias.NotasPromissorias)
        vias.NotasPromissorias(*this);
    else
        ui::MessageDlg(QStringLiteral("Impressão de notas promissórias não disponível neste módulo !"),
                       ui::mtInformation, {ui::mbOK});
}
