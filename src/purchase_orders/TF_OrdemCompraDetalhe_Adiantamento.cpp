// The "Adiantamentos" page of the order: money paid to the producer, or to others for him,
// before the settlement; each advance's payable title and the producer's receipt.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "printouts/TF_RAdiantamentoRecibo.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraAdiantamento.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <memory>

using namespace ordem_compra_detalhe;

namespace {

// One mask shared by the grid's amount column and the two totals under it, so the same sum reads
// the same in both places. It is applied in the AfterOpen handlers, because the fields must exist
// before they can take a format.
const QString kFormatoValor = QStringLiteral("##,###,##0.00");

// Shows the message and then throws platform::Abort, so the code after a call never runs. The
// checks before a post rely on this: each is a plain if with no return or else, and the first one
// that fails ends the handler.
[[noreturn]] void recusaAviso(const QString& texto)
{
    aviso(texto);
    throw platform::Abort();
}

// Same contract as recusaAviso, with the message shown through erro instead of aviso.
[[noreturn]] void recusaErro(const QString& texto)
{
    erro(texto);
    throw platform::Abort();
}

// The text is trimmed before the test, so a field holding only spaces counts as not filled in. An
// agency typed as three blanks is refused just like an empty one.
bool vazio(const db::Query& q, const QString& campo)
{
    return q.FieldByName(campo)->AsString().trimmed().isEmpty();
}

} // namespace

// Depends on its arguments alone. 'RE' and 'CA' close editing whatever the parameter says, while
// 'AP' closes it only when order approval is in use: ('AP', true) gives edicao false, ('AP',
// false) gives true. The title and receipt buttons ignore the situation and need only one existing
// advance, so they stay usable on an order whose advances can no longer be changed.
TBotoesAdiantamento RegrasBotoesAdiantamento(const QString& situacao, bool aprovacaoOrdemCompra,
                                             bool existeAdiantamento)
{
    TBotoesAdiantamento b;
    b.edicao = !((aprovacaoOrdemCompra && situacao == QLatin1String("AP")) || situacao == QLatin1String("RE") ||
                 situacao == QLatin1String("CA"));
    b.tituloERecibo = existeAdiantamento;
    return b;
}

// Builds the page's queries and data sources and connects their events, without opening any of
// them. Ativa_Adiantamento opens the advances and the totals for the current order, and the
// receipt button opens the company query.
void TF_OrdemCompraDetalhe::MontaConsultasAdiantamento()
{
    // The quoted aliases are the field names used by the grid, the handlers and the parameters of
    // the insert and update below, so renaming one means changing all of these. The bank is an
    // inner join: an advance whose bank code is missing from BANCO would vanish from the page, and
    // the bank check in Q_AdiantamentoBeforePost keeps such a row from being posted. Expense code
    // and company are left joins because they may be absent.
    Q_Adiantamento = novaConsulta(this, "Q_Adiantamento", QStringLiteral(R"(SELECT /*PRG# 3362*/ A.DATA_PAGAMENTO "Data Pagamento",
       A.VALOR "Valor",
       A.TIPO "Tipo",
       A.FAVORECIDO "Favorecido",
       A.CNPJ_CPF_FAVORECIDO,
       A.CODIGO_BANCO "Banco",
       B.NOME "Nome Banco",
       A.AGENCIA "Agência",
       A.CONTA_CORRENTE "Conta Corrente",
       DECODE(A.DEDUZ_ACERTO_FINAL, 0, 'Não', 'Sim') "Deduzir",
       A.DEDUZ_ACERTO_FINAL,
       A.ID_ADIANTAMENTO_COMPRA_GADO,
       A.ID_ORDEM_COMPRA_GADO,
       A.SEQUENCIAL_ESPECIE_TITULO,
       A.CODIGO_EMPENHO,
       E.DESCRICAO DESCRICAO_EMPENHO,
       A.SEQUENCIAL_TITULO_PAGAR,
       A.CODIGO_EMPRESA_LOCAL,
       A.DIGITO_CONTA_CORRENTE,
       A.DIGITO_AGENCIA,
       EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       A.TIPO_CONTA,
       A.TIPO_PESSOA_FAVORECIDO
  FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
  JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = A.CODIGO_EMPENHO
  LEFT JOIN TARVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = A.CODIGO_EMPRESA_LOCAL
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
/* Clausula ORDER BY */
 ORDER BY A.DATA_PAGAMENTO)"));
    UpdAdiantamento = new db::UpdateSql(this);
    UpdAdiantamento->setObjectName(QStringLiteral("UpdAdiantamento"));
    // SEQUENCIAL_TITULO_PAGAR is not in the column list, so a new advance starts without a title.
    // GeraTituloAdiantamento links one later with its own update.
    UpdAdiantamento->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO
  (DATA_PAGAMENTO, VALOR, TIPO, FAVORECIDO, CODIGO_BANCO, AGENCIA, CONTA_CORRENTE, DEDUZ_ACERTO_FINAL,
   ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO,
   CODIGO_EMPRESA_LOCAL, DIGITO_AGENCIA, DIGITO_CONTA_CORRENTE, TIPO_CONTA, CNPJ_CPF_FAVORECIDO,
   TIPO_PESSOA_FAVORECIDO)
VALUES
  (:"Data Pagamento", :"Valor", :"Tipo", :"Favorecido", :"Banco", :"Agência", :"Conta Corrente",
   :DEDUZ_ACERTO_FINAL, :ID_ADIANTAMENTO_COMPRA_GADO, :ID_ORDEM_COMPRA_GADO, :SEQUENCIAL_ESPECIE_TITULO,
   :CODIGO_EMPENHO, :CODIGO_EMPRESA_LOCAL, :DIGITO_AGENCIA, :DIGITO_CONTA_CORRENTE, :TIPO_CONTA,
   :CNPJ_CPF_FAVORECIDO, :TIPO_PESSOA_FAVORECIDO))");
    // The account type is written on a change too: the dialog lets the user change it.
    UpdAdiantamento->ModifySQL = QStringLiteral(R"(UPDATE TARVO_PEC.ADIANTAMENTO_COMPRA_GADO
   SET DATA_PAGAMENTO = :"Data Pagamento", VALOR = :"Valor", TIPO = :"Tipo", FAVORECIDO = :"Favorecido",
       CODIGO_BANCO = :"Banco", AGENCIA = :"Agência", DIGITO_AGENCIA = :DIGITO_AGENCIA,
       CONTA_CORRENTE = :"Conta Corrente", DIGITO_CONTA_CORRENTE = :DIGITO_CONTA_CORRENTE,
       DEDUZ_ACERTO_FINAL = :DEDUZ_ACERTO_FINAL, SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO,
       CODIGO_EMPENHO = :CODIGO_EMPENHO, SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,
       CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL, CNPJ_CPF_FAVORECIDO = :CNPJ_CPF_FAVORECIDO,
       TIPO_PESSOA_FAVORECIDO = :TIPO_PESSOA_FAVORECIDO, TIPO_CONTA = :TIPO_CONTA
 WHERE ID_ADIANTAMENTO_COMPRA_GADO = :OLD_ID_ADIANTAMENTO_COMPRA_GADO)");
    // Like the update, this finds the row by its key alone. The order's id is not among the
    // columns the update sets, so altering an advance cannot move it to another order.
    UpdAdiantamento->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ADIANTAMENTO_COMPRA_GADO = "
        ":OLD_ID_ADIANTAMENTO_COMPRA_GADO");
    // The select joins four tables, so the writing goes through the three statements in
    // UpdAdiantamento, which touch only ADIANTAMENTO_COMPRA_GADO. Columns that come from the
    // joins, such as the bank name, are for display and are not saved.
    Q_Adiantamento->CachedUpdates = true;
    Q_Adiantamento->UpdateObject = UpdAdiantamento;
    // The rules of an advance hang on these events and not on the dialog: defaults on insert,
    // checks before the post, the account register after it, and the settled title check before a
    // delete. Code that posts to this query by another route therefore meets the same rules.
    Q_Adiantamento->AfterInsert = [this](db::Query&) { Q_AdiantamentoAfterInsert(); };
    Q_Adiantamento->BeforePost = [this](db::Query&) { Q_AdiantamentoBeforePost(); };
    Q_Adiantamento->AfterPost = [this](db::Query&) { Q_AdiantamentoAfterPost(); };
    Q_Adiantamento->BeforeDelete = [this](db::Query&) { Q_AdiantamentoBeforeDelete(); };
    Q_Adiantamento->AfterScroll = [this](db::Query&) { Q_AdiantamentoAfterScroll(); };
    Q_Adiantamento->AfterOpen = [this](db::Query&) { Q_AdiantamentoAfterOpen(); };
    DS_Adiantamento = new db::DataSource(this);
    DS_Adiantamento->setObjectName(QStringLiteral("DS_Adiantamento"));
    DS_Adiantamento->SetDataSet(Q_Adiantamento);

    // The CASE has no ELSE, so advances that are not deducted yield null, which SUM skips. With
    // 1000 deducted and 500 not, "Valor Total" is 1500 and "TOTAL SIM" is 1000. An order without
    // advances still returns one row, with both sums null and not zero.
    Q_Total_Adiantamento = novaConsulta(this, "Q_Total_Adiantamento", QStringLiteral(R"(SELECT /*PRG# 3362*/ SUM(A.VALOR) "Valor Total",
       SUM(CASE WHEN A.DEDUZ_ACERTO_FINAL = 1 THEN A.VALOR END) "TOTAL SIM"
  FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)"));
    Q_Total_Adiantamento->AfterOpen = [this](db::Query&) { Q_Total_AdiantamentoAfterOpen(); };
    DS_Total_Adiantamento = new db::DataSource(this);
    DS_Total_Adiantamento->setObjectName(QStringLiteral("DS_Total_Adiantamento"));
    DS_Total_Adiantamento->SetDataSet(Q_Total_Adiantamento);

    // NVL2 adds each separator only when the part after it exists: a city with a state but no CEP
    // gives "city - UF" with nothing trailing, and an address without a number gets no comma.
    Q_Empresa = novaConsulta(this, "Q_Empresa", QStringLiteral(R"(SELECT /*PRG# 3362*/ E.CODIGO_EMPRESA, E.RAZAO_SOCIAL,
       E.ENDERECO || NVL2(E.NUMERO, ', ' || E.NUMERO, '') "Filial",
       E.CIDADE || NVL2(E.UF, ' - ' || E.UF, '') || NVL2(E.CEP, '  CEP: ' || E.CEP, '') "Endereço",
       E.FAX, E.CGC, E.INSCRICAO_ESTADUAL, E.CIDADE
  FROM TARVO_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
}

// MontaConsultasAdiantamento must run first: the grid and the total labels take DS_Adiantamento
// and DS_Total_Adiantamento as they are at this moment.
void TF_OrdemCompraDetalhe::MontaPaginaAdiantamento()
{
    auto* barra = new ui::ToolBar(TabSheet5, QStringLiteral("ToolBarAdiantamento"));
    barra->SetAlign(ui::Align::alTop);
    auto botao = [barra](const char* nome, const char* texto, const char* dica) {
        auto* b = new ui::SpeedButton(barra, QLatin1String(nome), QString::fromUtf8(texto), QString::fromUtf8(dica));
        barra->AddControl(b);
        return b;
    };
    SpeedButton18 = botao("SpeedButton18", "Incluir", "Inclui Adiantamento na Ordem de Compra");
    SpeedButton19 = botao("SpeedButton19", "Alterar", "Altera Adiantamento da Ordem de Compra");
    SpeedButton20 = botao("SpeedButton20", "Excluir", "Exclui Adiantamento da Ordem de Compra");
    SpeedButton7 = botao("SpeedButton7", "Gerar Título", "Gera Título");
    SpeedButton8 = botao("SpeedButton8", "Imprimir Recibo", "Imprimir Recibo");
    // Add, alter and delete share one handler, which tells them apart by the button pointer it
    // receives. The popup menu and the grid's double click pass the same pointers, so every way in
    // goes through the same checks.
    SpeedButton18->OnClick = [this] { SpeedButton18Click(SpeedButton18); };
    SpeedButton19->OnClick = [this] { SpeedButton18Click(SpeedButton19); };
    SpeedButton20->OnClick = [this] { SpeedButton18Click(SpeedButton20); };
    SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
    SpeedButton8->OnClick = [this] { SpeedButton8Click(); };

    auto* totais = new ui::Panel(TabSheet5, QStringLiteral("PanelTotalAdiantamento"));
    totais->SetAlign(ui::Align::alBottom);
    totais->setMinimumHeight(28);
    totais->setMaximumHeight(28);
    // Places a caption 120 wide at x and its value, 100 wide, right after it. The first pair runs
    // from 8 to 228 and the second from 260 to 480, so a further total would have to start beyond
    // 480.
    auto total = [totais](const char* nome, const char* rotulo, int x, db::DataSource* ds, const char* campo) {
        auto* l = new ui::Label(totais, QString(), QString::fromUtf8(rotulo));
        l->SetBounds(x, 6, 120, 15);
        auto* t = new ui::DBText(totais, QLatin1String(nome), ds, QString::fromUtf8(campo));
        t->SetBounds(x + 120, 6, 100, 15);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return t;
    };
    DBTextValorTotal = total("DBTextValorTotal", "Valor Total", 8, DS_Total_Adiantamento, "Valor Total");
    DBTextDeducaoAcerto = total("DBTextDeducaoAcerto", "Dedução no Acerto", 260, DS_Total_Adiantamento, "TOTAL SIM");

    DBGridAdiantamento = new ui::DbGrid(TabSheet5, QStringLiteral("DBGridAdiantamento"), DS_Adiantamento);
    DBGridAdiantamento->SetAlign(ui::Align::alClient);
    // Each entry holds the field name, the column title and the width. The field name must match
    // the select's alias letter for letter, accents included, and fromUtf8 keeps those accents
    // intact.
    const std::pair<const char*, std::pair<const char*, int>> colunas[] = {
        {"Data Pagamento", {"Data", 76}},    {"Tipo", {"Tipo", 86}},       {"Favorecido", {"Favorecido", 190}},
        {"Banco", {"Banco", 45}},            {"Agência", {"Agência", 60}}, {"Conta Corrente", {"Conta Corrente", 95}},
        {"Valor", {"Valor", 90}},            {"Deduzir", {"Deduzir", 52}}, {"SEQUENCIAL_TITULO_PAGAR", {"Chave", 60}}};
    for (const auto& [campo, titulo] : colunas)
        DBGridAdiantamento->AddColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo.first), titulo.second);
    // Nothing is typed into the grid: rows change through the dialog that SpeedButton18Click
    // opens.
    DBGridAdiantamento->SetReadOnly(true);
    DBGridAdiantamento->SetRowSelect(true);
    DBGridAdiantamento->OnTitleClick = [this](ui::Column& c) { CliqueTitulo(c); };
    // A double click alters the current row. Ativa_Adiantamento does not switch this event off
    // when editing is closed, so the handler itself has to test for that.
    DBGridAdiantamento->OnDblClick = [this] { SpeedButton18Click(SpeedButton19); };

    PopupAdiantamento = new ui::PopupMenu(this, QStringLiteral("PopupAdiantamento"));
    Adiciona2 = new ui::MenuItem(PopupAdiantamento, QStringLiteral("Adiciona2"), QStringLiteral("&Adiciona"),
                                 Qt::Key_Insert);
    Modifica2 = new ui::MenuItem(PopupAdiantamento, QStringLiteral("Modifica2"), QStringLiteral("&Modifica"));
    Exclui2 = new ui::MenuItem(PopupAdiantamento, QStringLiteral("Exclui2"), QStringLiteral("&Exclui"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Adiciona2->OnClick = [this] { SpeedButton18Click(SpeedButton18); };
    Modifica2->OnClick = [this] { SpeedButton18Click(SpeedButton19); };
    Exclui2->OnClick = [this] { SpeedButton18Click(SpeedButton20); };
    DBGridAdiantamento->SetPopupMenu(PopupAdiantamento);
}

// --- page state ----------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::Ativa_Adiantamento()
{
    // Brings the whole page back in line with the database: rows, totals, button states and hint.
    // The three button handlers end with it, because the saved data or the order's situation may
    // have changed in the meantime.
    const QVariant ordem = Campo(ordemSql());
    reabre(Q_Adiantamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    reabre(Q_Total_Adiantamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem);
    // The parameters are opened only if they are not open yet, and this has to come before
    // APROVACAO_ORDEM_COMPRA is read for the button rule.
    if (!Q_Parametros->Active())
        reabre(Q_Parametros, QStringLiteral("CODIGO_EMPRESA"), Campo(QStringLiteral("Empresa|CODIGO_EMPRESA")));
    TBotoesAdiantamento b =
        RegrasBotoesAdiantamento(Campo(QStringLiteral("Situação|SITUACAO")).toString(),
                                 Parametro(QStringLiteral("APROVACAO_ORDEM_COMPRA")) == 1, !Q_Adiantamento->IsEmpty());
    // An order opened for consultation stays read-only on this page too.
    if (F_OrdemCompra && F_OrdemCompra->form == QLatin1String("C"))
        b.edicao = false;
    // The three buttons and the three menu items always get the same value. SpeedButton18Click
    // depends on this when it tests only the add button.
    for (ui::SpeedButton* botao : {SpeedButton18, SpeedButton19, SpeedButton20})
        botao->SetEnabled(b.edicao);
    for (ui::MenuItem* item : {Adiciona2, Modifica2, Exclui2})
        item->SetEnabled(b.edicao);
    // These two follow the presence of advances alone, so an order opened for consultation can
    // still show a title or print a receipt.
    SpeedButton7->SetEnabled(b.tituloERecibo);
    SpeedButton8->SetEnabled(b.tituloERecibo);
    // Called directly so that the hint is right after every refresh, without depending on the
    // reopened query to raise a scroll event.
    Q_AdiantamentoAfterScroll();
}

void TF_OrdemCompraDetalhe::Q_AdiantamentoAfterOpen()
{
    // FindField gives null for a field that is not there, so a select without this column would
    // lose only the format, where FieldByName would be a failed lookup.
    if (db::Field* valor = Q_Adiantamento->FindField(QStringLiteral("Valor")))
        valor->DisplayFormat = kFormatoValor;
}

void TF_OrdemCompraDetalhe::Q_Total_AdiantamentoAfterOpen()
{
    for (const char* c : {"Valor Total", "TOTAL SIM"})
        if (db::Field* f = Q_Total_Adiantamento->FindField(QString::fromUtf8(c)))
            f->DisplayFormat = kFormatoValor;
    // The labels showed the totals as the query opened, before their format.
    DS_Total_Adiantamento->NotifyRecordChanged();
}

void TF_OrdemCompraDetalhe::Q_AdiantamentoAfterScroll()
{
    // The order of the tests matters: the title field is read only once the query is known to be
    // open and to have a row. An empty page gets the "Gera Título" hint.
    const bool temTitulo = Q_Adiantamento->Active() && !Q_Adiantamento->IsEmpty() &&
                           !Q_Adiantamento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->IsNull();
    // The hint mirrors the choice made in SpeedButton7Click, which generates a title when the key
    // is null and opens the existing one otherwise. Both must keep testing the same field.
    SpeedButton7->SetHint(temTitulo ? QStringLiteral("Modifica Título") : QStringLiteral("Gera Título"));
}

// --- add, alter, delete ---------------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton18Click(ui::SpeedButton* Sender)
{
    // Any exception, including the Abort thrown by a refused check, first refreshes the page and
    // is then rethrown, so the screen does not keep showing a change that was refused.
    try {
        // The order's situation is checked again at the click, since the buttons reflect only the
        // last refresh. When it no longer allows the change, refreshing the page also updates the
        // buttons. Without the order list window there is nothing to ask, and the check is
        // skipped.
        if (F_OrdemCompra && !F_OrdemCompra->VerificaSituacao(false)) {
            Ativa_Adiantamento();
            return;
        }
        // Stops the double click while editing is closed, as on a consulted order. Testing the add
        // button is enough because the three edit buttons are enabled and disabled together.
        if (!SpeedButton18->Enabled()) {
            Ativa_Adiantamento();
            return;
        }
        // Advances are written at once: a new order is saved first so they have an order.
        if (MainTable && MainTable->State() == db::DataSetState::Insert)
            GravaEAltera();
        // Comes after the new order has been saved, so the id passed here belongs to a stored
        // order.
        if (!Q_Adiantamento->Active())
            reabre(Q_Adiantamento, QStringLiteral("ID_ORDEM_COMPRA_GADO"), Campo(ordemSql()));
        // The dialog is created only while the pointer is null, and later clicks reuse it.
        // Q_AdiantamentoBeforePost reads this same pointer, so it has to be set before a row is
        // inserted or changed.
        if (!F_OrdemCompraAdiantamento)
            ui::CreateForm(F_OrdemCompraAdiantamento, this);
        TF_OrdemCompraAdiantamento& dialogo = *F_OrdemCompraAdiantamento;
        // Adding works on an empty list, while altering and deleting need a current row and do
        // nothing without one.
        if (Sender == SpeedButton18)
            dialogo.NovoRegistro(*Q_Adiantamento);
        else if (!Q_Adiantamento->IsEmpty() && Sender == SpeedButton19)
            dialogo.AlteraRegistro(*Q_Adiantamento);
        else if (!Q_Adiantamento->IsEmpty() && Sender == SpeedButton20)
            dialogo.ExcluiRegistro(*Q_Adiantamento, true, 0);
    } catch (...) {
        Ativa_Adiantamento();
        throw;
    }
    Ativa_Adiantamento();
}

// Fills a new row with the order's own data so that the dialog opens with sensible values: the
// rancher as payee, the order's company, today's date, and deduction at settlement switched on.
void TF_OrdemCompraDetalhe::Q_AdiantamentoAfterInsert()
{
    db::Query& a = *Q_Adiantamento;
    auto campo = [&a](const char* nome) { return a.FieldByName(QString::fromUtf8(nome)); };
    // The key is drawn when the row is inserted, not when it is saved, so an advance that is then
    // cancelled leaves a gap in the sequence.
    campo("ID_ADIANTAMENTO_COMPRA_GADO")->Value =
        ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ADIANTAMENTO_COMPRA_GADO"));
    campo("ID_ORDEM_COMPRA_GADO")->Value = Campo(ordemSql());
    // QTime() is an invalid time, which QDateTime turns into midnight, so the default is today by
    // this machine's clock with no time of day.
    campo("Data Pagamento")->AsDateTime = QDateTime(QDate::currentDate(), QTime());
    campo("DEDUZ_ACERTO_FINAL")->Value = 1;
    const QVariant empresa = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));
    campo("CODIGO_EMPRESA_LOCAL")->Value = empresa;
    // The select's join has not run for a row that is still being typed, so the company name is
    // looked up here for display. It is not among the columns the insert writes.
    campo("RAZAO_SOCIAL_EMPRESA")->Value = BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                                      QStringLiteral("CODIGO_EMPRESA"), QString(), empresa);
    campo("Favorecido")->Value = Campo(QStringLiteral("Pecuarista|PECUARISTA"));
    campo("CNPJ_CPF_FAVORECIDO")->Value =
        BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("CPF_CNPJ"), QStringLiteral("CODIGO_ENTIDADE"),
                   QString(), Campo(QStringLiteral("Código Pecuarista")));
    campo("TIPO_CONTA")->Value = 1;
    campo("TIPO_PESSOA_FAVORECIDO")->Value = QStringLiteral("J");
}

// Runs before every post, for new and altered advances alike. It first copies the title type and
// the deduction choice from the dialog, then runs the checks. The amount is tested first because
// that needs no database access. The ICMS test stands before the general payee tests, so that kind
// of advance gets its own message.
void TF_OrdemCompraDetalhe::Q_AdiantamentoBeforePost()
{
    db::Query& a = *Q_Adiantamento;
    TF_OrdemCompraAdiantamento* dialogo = F_OrdemCompraAdiantamento;
    // 1
    if (dialogo && dialogo->EspecieTituloAberta())
        a.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value = dialogo->EspecieTituloAtual();
    // The dialog's choice wins whenever the dialog exists. Without it, the value already in the
    // row is kept, and only exactly 1 counts as deducted.
    const bool deduz = dialogo ? dialogo->DeduzAcertoFinal()
                               : a.FieldByName(QStringLiteral("DEDUZ_ACERTO_FINAL"))->AsInteger == 1;
    a.FieldByName(QStringLiteral("Deduzir"))->Value = deduz ? QStringLiteral("1") : QStringLiteral("0");
    a.FieldByName(QStringLiteral("DEDUZ_ACERTO_FINAL"))->Value = deduz ? 1 : 0;
    // An empty amount would become a title without value, a negative one would raise the
    // payment at settlement: refused before anything is asked or written.
    const db::Field* valor = a.FieldByName(QStringLiteral("Valor"));
    // Null is tested apart from zero, so that a forgotten amount and a wrong one get different
    // messages.
    if (valor->IsNull())
        recusaAviso(QStringLiteral("ATENÇÃO: Valor do Adiantamento não informado! "));
    // Zero is refused along with negative amounts, and 0.01 is the smallest value in cents that
    // passes.
    if (valor->AsFloat() <= 0)
        recusaAviso(QStringLiteral("ATENÇÃO: O Valor do Adiantamento deve ser maior que zero! "));
    // Advances are frozen once a settlement of the order has used them. A settlement blocks the
    // post if its VALOR_ADIANTAMENTO is above zero and it is not cancelled, and NVL makes a null
    // CANCELADO count as not cancelled. One that used no advance money does not block.
    const QVariant ordem = Campo(ordemSql());
    // 2
    if (!primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ 1 FROM TARVO_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = "
                                      ":ID_ORDEM_COMPRA_GADO AND VALOR_ADIANTAMENTO > 0 AND NVL(CANCELADO, 0) = 0"),
                       {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}})
             .isNull())
        recusaAviso(QStringLiteral("ATENÇÃO: É necessário desfazer os acertos referentes à esta Ordem de Compra para "
                                   "incluir ou modificar Adiantamento(s)! "));
    // 3
    if (a.FieldByName(QStringLiteral("Tipo"))->AsString() == QLatin1String("ICMS COMPRA") &&
        (vazio(a, QStringLiteral("Favorecido")) || vazio(a, QStringLiteral("Banco")) ||
         vazio(a, QStringLiteral("Agência")) || vazio(a, QStringLiteral("Conta Corrente"))))
        recusaErro(QStringLiteral(
            "Para ICMS de COMPRA, é necessário que os dados do Favorecido estejam preenchidos corretamente! "));
    // 4
    if (dialogo && dialogo->plano_contas_unificado == 1 && !vazio(a, QStringLiteral("CODIGO_EMPENHO")) &&
        primeiroValor(
            QStringLiteral(
                "SELECT /*PRG# 3362*/ E.CODIGO_EMPENHO FROM TARVO_GER.EMPENHO E, TARVO_FIS.CONTA_CONTABIL CC WHERE "
                "E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND E.CODIGO_EMPENHO = CC.CONTA AND "
                "((CC.CODIGO_EMPRESA = :CODIGO_EMPRESA) OR (CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM "
                "TARVO_FIS.FILIAL E WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))) AND "
                "TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0 AND E.CODIGO_EMPENHO = "
                ":CODIGO_EMPENHO"),
            {{QStringLiteral("CODIGO_EMPRESA"), Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"))},
             {QStringLiteral("CODIGO_EMPENHO"), a.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value()}})
            .isNull())
        recusaErro(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                  "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
    // 5
    const QVariant banco = a.FieldByName(QStringLiteral("Banco"))->Value();
    // The null test comes first, so the lookup runs only with a code to look for. A code that is
    // filled in but absent from BANCO is refused too, since the page's inner join would hide the
    // saved row.
    if (banco.isNull() || BuscaCampo(QStringLiteral("TARVO_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"),
                                     QStringLiteral("CODIGO_BANCO"), QString(), banco)
                              .isNull())
        recusaAviso(QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! "));
    // 6
    if (vazio(a, QStringLiteral("Favorecido")))
        recusaAviso(QStringLiteral("ATENÇÃO: Nome do Favorecido não informado! "));
    // The agency and the account are both required for every type of advance, not only for ICMS,
    // and blanks do not count as filled in.
    if (vazio(a, QStringLiteral("Agência")))
        recusaAviso(QStringLiteral("ATENÇÃO: Agência do Favorecido não informada! "));
    if (vazio(a, QStringLiteral("Conta Corrente")))
        recusaAviso(QStringLiteral("ATENÇÃO: Conta Corrente do Favorecido não informada! "));
}

// Keeps the register of bank accounts in step with the advance. A known account has its payee
// document updated, and an unknown one is added if the user agrees.
void TF_OrdemCompraDetalhe::Q_AdiantamentoAfterPost()
{
    // Runs inside the advance's save: a save that fails afterwards registers nothing.
    db::Query& a = *Q_Adiantamento;
    const QVariant entidade = Campo(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"));
    // An account is known when bank, account, agency and owner all match. The check digits are not
    // compared, so a different digit alone still finds the same account. The owner is the order's
    // ID_ENTIDADE_PROPRIETARIO, even when the payee is someone else.
    const QVariant conta = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3362*/ ID_CONTA_CORRENTE_ENTIDADE
  FROM TARVO_FIN.CONTA_CORRENTE_ENTIDADE
 WHERE CODIGO_BANCO = :CODIGO_BANCO
   AND CONTA = :CONTA
   AND AGENCIA = :AGENCIA
   AND ID_ENTIDADE = :ID_ENTIDADE)"),
                                         {{QStringLiteral("CODIGO_BANCO"), a.FieldByName(QStringLiteral("Banco"))->Value()},
                                          {QStringLiteral("CONTA"), a.FieldByName(QStringLiteral("Conta Corrente"))->Value()},
                                          {QStringLiteral("AGENCIA"), a.FieldByName(QStringLiteral("Agência"))->Value()},
                                          {QStringLiteral("ID_ENTIDADE"), entidade}});
    const QVariant cnpj = a.FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO"))->Value();
    if (!conta.isNull()) {
        // A blank document on the advance leaves the one in the register as it is, where an
        // unconditional update would erase it.
        if (!cnpj.toString().trimmed().isEmpty())
            executa(QStringLiteral("UPDATE /*PRG# 3362*/ TARVO_FIN.CONTA_CORRENTE_ENTIDADE SET CNPJ_CPF_FAVORECIDO = "
                                   ":CNPJ_CPF_FAVORECIDO WHERE ID_CONTA_CORRENTE_ENTIDADE = :ID_CONTA_CORRENTE_ENTIDADE"),
                    {{QStringLiteral("CNPJ_CPF_FAVORECIDO"), cnpj}, {QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE"), conta}});
        return;
    }
    // Answering no affects only the register. The handler returns normally and the save of the
    // advance goes on.
    if (ui::MessageDlg(QStringLiteral("Deseja incluir no cadastro de contas correntes?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // The account is registered under the order's owner, while NOME and the document come from the
    // payee. The digits are stored in their own columns, apart from the agency and account numbers
    // that the search above compares.
    executa(QStringLiteral(R"(INSERT /*PRG# 3362*/ INTO TARVO_FIN.CONTA_CORRENTE_ENTIDADE
  (ID_CONTA_CORRENTE_ENTIDADE, CODIGO_BANCO, ID_ENTIDADE, CONTA, AGENCIA, NOME, ATIVA, TIPO,
   CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, DIGITO_AGENCIA, DIGITO_CONTA)
VALUES
  (:ID_CONTA_CORRENTE_ENTIDADE, :CODIGO_BANCO, :ID_ENTIDADE, :CONTA, :AGENCIA, :NOME, 1, :TIPO,
   :CNPJ_CPF_FAVORECIDO, :TIPO_PESSOA_FAVORECIDO, :DIGITO_AGENCIA, :DIGITO_CONTA))"),
            {{QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE"),
              ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_CONTA_CORRENTE_ENTIDADE"))},
             {QStringLiteral("CODIGO_BANCO"), a.FieldByName(QStringLiteral("Banco"))->Value()},
             {QStringLiteral("ID_ENTIDADE"), entidade},
             {QStringLiteral("CONTA"), a.FieldByName(QStringLiteral("Conta Corrente"))->Value()},
             {QStringLiteral("AGENCIA"), a.FieldByName(QStringLiteral("Agência"))->Value()},
             {QStringLiteral("NOME"), a.FieldByName(QStringLiteral("Favorecido"))->Value()},
             {QStringLiteral("TIPO"), a.FieldByName(QStringLiteral("Tipo"))->Value()},
             {QStringLiteral("CNPJ_CPF_FAVORECIDO"), cnpj},
             {QStringLiteral("TIPO_PESSOA_FAVORECIDO"), a.FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))->Value()},
             {QStringLiteral("DIGITO_AGENCIA"), a.FieldByName(QStringLiteral("DIGITO_AGENCIA"))->Value()},
             {QStringLiteral("DIGITO_CONTA"), a.FieldByName(QStringLiteral("DIGITO_CONTA_CORRENTE"))->Value()}});
}

// Refuses to delete an advance whose payable title has already been settled. An advance without a
// title, or with one still open, passes.
void TF_OrdemCompraDetalhe::Q_AdiantamentoBeforeDelete()
{
    const QVariant titulo = Q_Adiantamento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    if (titulo.isNull())
        return;
    // A null result lets the delete go on. It covers a title with no DATA_BAIXA as well as a key
    // that finds no title.
    const QVariant baixa = primeiroValor(
        QStringLiteral("SELECT /*PRG# 3362*/ DATA_BAIXA FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "
                       ":SEQUENCIAL_TITULO_PAGAR"),
        {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulo}});
    if (baixa.isNull())
        return;
    // The write-off date goes with the key, so the user finds the settled title.
    atencao(QStringLiteral("Este adiantamento não pode ser excluído, pois está vinculado a um Título a Pagar "
                           "Baixado(Liquidado).\rTitulo a Pagar Chave: ") +
            QString::number(titulo.toLongLong()) + QStringLiteral("\rData da Baixa: ") +
            baixa.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    // The message alone would not stop the delete; the exception does.
    throw platform::Abort();
}

// --- payable title ------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton7Click()
{
    // Follows the same pattern as the edit buttons: whatever happens, the page is refreshed, and
    // an exception is passed on afterwards. The refresh is also what brings a newly linked title
    // key into the grid.
    try {
        if (Q_Adiantamento->Active() && !Q_Adiantamento->IsEmpty() &&
            (!F_OrdemCompra || F_OrdemCompra->VerificaSituacao(false))) {
            // One button serves both cases: an advance gets a title once, and from then on a click
            // opens that title.
            if (Q_Adiantamento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->IsNull())
                GeraTituloAdiantamento();
            else
                AbreTituloAdiantamento();
        }
    } catch (...) {
        Ativa_Adiantamento();
        throw;
    }
    Ativa_Adiantamento();
}

// Creates the payable title of the current advance: finds the supplier, checks the user's right to
// the title type, fills a new title, lets the user finish it in the detail window, and links it
// only if it was really saved.
void TF_OrdemCompraDetalhe::GeraTituloAdiantamento()
{
    db::Query& a = *Q_Adiantamento;
    // The advance's key is read before any title window opens, so the link written at the end goes
    // to the row the user started from.
    const QVariant idAdiantamento = a.FieldByName(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"))->Value();
    const QVariant especie = a.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value();
    // 2
    auto fornecedor = abre(QStringLiteral("SELECT /*PRG# 3362*/ CODIGO_FORNECEDOR, RAZAO_SOCIAL FROM TARVO_MAT.FORNECEDOR "
                                          "WHERE ID_ENTIDADE = :ID_ENTIDADE"),
                           {{QStringLiteral("ID_ENTIDADE"), Campo(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))}});
    // Zero stands for "no supplier registered for this owner". The title is still created, and its
    // supplier fields are left unfilled below.
    const double codigoFornecedor =
        fornecedor->IsEmpty() ? 0 : fornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat;
    // 3
    if (primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ 1 FROM TARVO_FIN.ESPECIE_TITULO_USUARIO WHERE USUARIO = "
                                     ":USUARIO AND ID_ESPECIE_TITULO = :ID_ESPECIE_TITULO"),
                      {{QStringLiteral("USUARIO"), RetornaUsuario().trimmed().toUpper()},
                       {QStringLiteral("ID_ESPECIE_TITULO"), especie}})
            .isNull()) {
        // The user needs a row in ESPECIE_TITULO_USUARIO for this title type, searched by the
        // trimmed, upper-case user name. Returning here means no title window is opened and no
        // title is started.
        aviso(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"));
        return;
    }
    // Declared outside the lambda because the key is needed again after UsaELibera has finished
    // with the title list.
    QVariant chave;
    UsaELibera(F_Titulo_Pagar, this, [&](TF_Titulo_Pagar& lista) {
        // 4
        db::Query& t = lista.InsereTitulo();
        // 5
        auto campo = [&t](const char* nome) { return t.FieldByName(QString::fromUtf8(nome)); };
        campo("CODIGO_EMPRESA")->Value = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));
        campo("CODIGO_EMPRESA_LOCAL")->Value = a.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value();
        if (codigoFornecedor != 0) {
            campo("CODIGO_FORNECEDOR")->Value = codigoFornecedor;
            campo("RAZAO_SOCIAL_FORNECEDOR")->Value = fornecedor->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->Value();
        }
        campo("DATA_EMISSAO")->AsDateTime = RetornaDataHoraServidor();
        // The original and the current due date start out equal, both on the advance's payment
        // date.
        campo("DATA_VENCIMENTO_ORIGINAL")->Value = a.FieldByName(QStringLiteral("Data Pagamento"))->Value();
        campo("DATA_VENCIMENTO")->Value = a.FieldByName(QStringLiteral("Data Pagamento"))->Value();
        campo("CODIGO_INDICE")->Value = 1;
        campo("ORIGEM")->Value = QStringLiteral("A");
        campo("VALOR")->Value = a.FieldByName(QStringLiteral("Valor"))->Value();
        // The title's number is the order's id, so several advances of one order give titles with
        // the same number. SEQUENCIAL_TITULO_PAGAR is what tells them apart.
        campo("NUMERO_TITULO")->Value = Campo(ordemSql()).toString();
        campo("NUMERO_TITULO_BANCO")->Value = QStringLiteral(".");
        campo("CODIGO_EMPENHO")->Value = a.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value();
        campo("DESCRICAO_EMPENHO")->Value = a.FieldByName(QStringLiteral("DESCRICAO_EMPENHO"))->Value();
        campo("SEQUENCIAL_ESPECIE_TITULO")->Value = especie;
        campo("DESCRICAO_ESPECIE_TITULO")->Value = BuscaCampo(
            QStringLiteral("TARVO_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QString(), especie);
        campo("CODIGO_ESPECIE")->Value = BuscaCampo(
            QStringLiteral("TARVO_FIN.ESPECIE_TITULO"), QStringLiteral("CODIGO_ESPECIE"),
            QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QString(), especie);
        // The flag is the reverse of the parameter: with order approval in use (1) the title
        // starts as 0, not approved, and otherwise it starts as 1.
        campo("COMPRA_GADO_APROVADA")->Value = Parametro(QStringLiteral("APROVACAO_ORDEM_COMPRA")) != 1 ? 1 : 0;
        // Each name is looked up from the code already in the title, so both codes must be filled
        // in before this loop.
        for (const auto& [nome, codigo] : {std::pair{"RAZAO_SOCIAL_EMPRESA", "CODIGO_EMPRESA"},
                                           std::pair{"RAZAO_SOCIAL_LOCAL", "CODIGO_EMPRESA_LOCAL"}})
            campo(nome)->Value = BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                            QStringLiteral("CODIGO_EMPRESA"), QString(), campo(codigo)->Value());
        if (!campo("CODIGO_FORNECEDOR")->IsNull())
            campo("RAZAO_SOCIAL_FORNECEDOR")->Value =
                BuscaCampo(QStringLiteral("TARVO_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                           QStringLiteral("CODIGO_FORNECEDOR"), QString(), campo("CODIGO_FORNECEDOR")->Value());
        // Read before the window opens, because after a cancel the inserted row is gone and its
        // key could no longer be taken from the dataset.
        chave = campo("SEQUENCIAL_TITULO_PAGAR")->Value();
        // 6
        TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
        // These settings must be in place before ShowModal. They lock the origin, the option of
        // starting another title and some of the fields, as this title belongs to the advance.
        detalhe.AtivaOuDesativa = 1;
        detalhe.RG_Origem->SetReadOnly(true);
        detalhe.RG_Origem->SetEnabled(false);
        detalhe.DBEdit2->SetEnabled(false);
        detalhe.b_Fornecedor->SetEnabled(false);
        detalhe.B_Novo->SetEnabled(false);
        detalhe.Novo1->SetEnabled(false);
        detalhe.DBEdit7->SetReadOnly(true);
        // The window works on the very row filled in above, so what it saves or leaves pending is
        // visible in t afterwards.
        detalhe.MainTable = &t;
        try {
            detalhe.ShowModal();
        } catch (...) {
            // A title still being edited is dropped before the exception goes on, so no
            // half-filled row stays pending in the list's dataset.
            if (editandoOuInserindo(&t))
                t.Cancel();
            throw;
        }
        // After a save the dataset is no longer in insert or edit state and nothing happens here.
        // A window closed without saving leaves the row pending, and it is cancelled. The window's
        // result is not used: the search in TITULO_PAGAR that follows decides whether a title
        // exists.
        if (editandoOuInserindo(&t))
            t.Cancel();
    });
    // 7-8: a saved title is linked at once, whatever the advance's checks would say now
    if (chave.isNull() || primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ 1 FROM TARVO_FIN.TITULO_PAGAR WHERE "
                                                       "SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                                        {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave}})
                              .isNull())
        return;
    // Both links are written in one numaUnidade call: the advance gets the title's key, and the
    // title gets the id of the supplier advance, if there is one. The first update goes straight
    // to the table, so the open query shows the key only after the caller refreshes the page.
    numaUnidade([&] {
        executa(QStringLiteral("UPDATE /*PRG# 3362*/ TARVO_PEC.ADIANTAMENTO_COMPRA_GADO SET SEQUENCIAL_TITULO_PAGAR = "
                               ":SEQUENCIAL_TITULO_PAGAR WHERE ID_ADIANTAMENTO_COMPRA_GADO = :ID_ADIANTAMENTO_COMPRA_GADO"),
                {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave},
                 {QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"), idAdiantamento}});
        const QVariant adiantamentoFornecedor = primeiroValor(
            QStringLiteral("SELECT /*PRG# 3362*/ ID_ADIANTAMENTO_FORNECEDOR FROM TARVO_FIN.ADIANTAMENTO_FORNECEDOR "
                           "WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
            {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave}});
        // A title without a row in ADIANTAMENTO_FORNECEDOR is a normal case, and its
        // id_adiantamento_fornecedor is then left untouched.
        if (!adiantamentoFornecedor.isNull())
            executa(QStringLiteral("Begin UPDATE tarvo_fin.titulo_pagar SET id_adiantamento_fornecedor = "
                                   ":id_adiantamento_fornecedor WHERE sequencial_titulo_pagar = :sequencial_titulo_pagar; "
                                   "End;"),
                    {{QStringLiteral("id_adiantamento_fornecedor"), adiantamentoFornecedor},
                     {QStringLiteral("sequencial_titulo_pagar"), chave}});
    });
}

// Opens the title already linked to the advance for alteration, using the title list's own alter
// button. The caller has made sure that the key is not null.
void TF_OrdemCompraDetalhe::AbreTituloAdiantamento()
{
    const QVariant chave = Q_Adiantamento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    UsaELibera(F_Titulo_Pagar, this, [&](TF_Titulo_Pagar& lista) {
        lista.AbreNaChave(chave);
        db::Query& t = *lista.Q_TituloPagar;
        // The list may come back empty for a key that exists on the advance, and the user is told
        // that the title is not open to him. The return leaves only the lambda, so UsaELibera
        // still completes.
        if (t.IsEmpty()) {
            informacao(QStringLiteral("Usuário não possui direitos para alterar este vencimento !"));
            return;
        }
        TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
        // The option of starting a new title is taken away and the origin locked before the alter
        // button is clicked, since the user came here for this one title.
        detalhe.B_Novo->SetVisible(false);
        detalhe.B_Novo->SetCaption(QString());
        detalhe.Novo1->SetVisible(false);
        detalhe.Novo1->SetEnabled(false);
        detalhe.RG_Origem->SetReadOnly(true);
        lista.B_Altera->Click();
    });
}

// --- receipt ------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton8Click()
{
    // Prints the receipt of the current advance. Nothing is printed without a row, but the page is
    // refreshed either way.
    if (Q_Adiantamento->Active() && !Q_Adiantamento->IsEmpty()) {
        // The company is read afresh for each receipt, from the order's company and not from the
        // advance's CODIGO_EMPRESA_LOCAL.
        reabre(Q_Empresa, QStringLiteral("CODIGO_EMPRESA"), Campo(QStringLiteral("Empresa|CODIGO_EMPRESA")));
        // The order's data come from the list window when it exists, and otherwise from this
        // window's own table.
        db::Query* ordem = F_OrdemCompra ? F_OrdemCompra->MainTable : MainTable;
        // The receipt works on the live queries, so Q_Adiantamento must stay on the chosen row
        // while it is built and shown. The lambda gives it Extenso.Texto for turning an amount
        // into text.
        auto recibo = std::make_unique<TF_RAdiantamentoRecibo>(
            this, Q_Empresa, Q_Adiantamento, ordem, [this](double valor) { return Extenso.Texto(valor); });
        F_RAdiantamentoRecibo = recibo.get();
        recibo->Preview();
    }
    Ativa_Adiantamento();
}
