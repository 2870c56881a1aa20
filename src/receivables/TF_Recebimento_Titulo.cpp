/*
 * Settles receivable titles: the open ones are listed, a write-off type is chosen, and the chosen
 * titles are staged as rows of WORK_RECEBIMENTO, priced at the base date, before a receipt line,
 * bank, cheque or conversion window takes over. Edit3Exit fixes the type and the grid's selection
 * mode, b_baixarClick checks and dispatches, and EstagiaTitulo writes the rows that
 * ReabreRecebimento reads back for the window. The type letter, key 1 of TARVO.CLAUSULA_IN and the
 * base SQL texts are shared along that path. FormCreate must have saved those texts before a
 * write-off starts, because the staged-row and cheque queries are rebuilt from them.
 */
#include "receivables/TF_Recebimento_Titulo.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/TF_Recebimento_Titulo_Banco.h"
#include "receivables/TF_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/TF_RRelatorioNotaPromissoria.h"
#include "receivables/TF_Recebimento_Titulo_Cheque.h"
#include "receivables/TF_Recebimento_Titulo_Conversao.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

#include <QItemSelectionModel>
#include <QScopeGuard>

// A QPointer turns null by itself when the window is destroyed, which is what JanelaRecebimento
// tests before handing out a reference.
QPointer<TF_Recebimento_Titulo> F_Recebimento_Titulo;

using receivables::ParametrosBaixa;

namespace {

// Key 1 of TARVO.CLAUSULA_IN: the titles of the current write-off.
constexpr int kTitulosBaixa = 1;

// The sixteen columns of a work row and what is written into each: the date without its time,
// and an account only with an amount.
const std::pair<const char*, const char*> kTrabalho[] = {
    {"SEQUENCIAL_MOVIMENTO_BANCARIO", ":SEQUENCIAL_MOVIMENTO_BANCARIO"},
    {"SEQUENCIAL_CHEQUE_PRE", ":SEQUENCIAL_CHEQUE_PRE"},
    {"SEQUENCIAL_TITULO_RECEBER", ":SEQUENCIAL_TITULO_RECEBER"},
    {"CONTA_ACRESCIMO1", "DECODE(:ACRESCIMO1, 0, NULL, :CONTA_ACRESCIMO1)"},
    {"CODIGO_TIPO_BAIXA", ":CODIGO_TIPO_BAIXA"},
    {"VALOR_BRUTO", ":VALOR_BRUTO"},
    {"VALOR_LIQUIDO", ":VALOR_LIQUIDO"},
    {"ACRESCIMO1", ":ACRESCIMO1"},
    {"ACRESCIMO2", ":ACRESCIMO2"},
    {"DESCONTO1", ":DESCONTO1"},
    {"DESCONTO2", ":DESCONTO2"},
    {"DATA", "TRUNC(:DATA)"},
    {"CONTA_ACRESCIMO2", "DECODE(:ACRESCIMO2, 0, NULL, :CONTA_ACRESCIMO2)"},
    {"CONTA_DESCONTO1", "DECODE(:DESCONTO1, 0, NULL, :CONTA_DESCONTO1)"},
    {"CONTA_DESCONTO2", "DECODE(:DESCONTO2, 0, NULL, :CONTA_DESCONTO2)"},
    {"OBSERVACAO", ":OBSERVACAO"}};

// The key is matched on the old values because the UPDATE also sets these three columns. A row
// staged under movement 1 and moved to movement 500 has to be found under 1, where the new value
// would match nothing.
const char* const kChaveTrabalho =
    R"( WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO
   AND SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE
   AND SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER)";

// ViaVariosTitulos opens this with 0 as the key before the bank window appears; new movements are
// then inserted through the same query and written by Upd_Movimento.
const char* const kSqlMovimento = R"(SELECT /*PRG #5133*/ M.*
  FROM TARVO_FIN.MOVIMENTO_BANCARIO M
 WHERE sequencial_movimento_bancario = :sequencial_movimento_bancario)";

// The names handed to EscreveTabela for the statements of Upd_Movimento. The query reads M.*, so a
// column added to the table is read without any change here, but has to be listed to be passed on
// for writing.
const QStringList kColunasMovimento = {QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"),
                                       QStringLiteral("SEQUENCIAL_COBRANCA"),
                                       QStringLiteral("CODIGO_OBJETO_CUSTO"),
                                       QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"),
                                       QStringLiteral("DATA"),
                                       QStringLiteral("CODIGO_EMPENHO"),
                                       QStringLiteral("CODIGO_HISTORICO"),
                                       QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"),
                                       QStringLiteral("DOCUMENTO"),
                                       QStringLiteral("COMPLEMENTO"),
                                       QStringLiteral("NOMINAL"),
                                       QStringLiteral("VALOR"),
                                       QStringLiteral("DATA_CONCILIACAO"),
                                       QStringLiteral("ORIGEM"),
                                       QStringLiteral("USUARIO_ESTORNO"),
                                       QStringLiteral("JUSTIFICATIVA_ESTORNO"),
                                       QStringLiteral("DATA_ESTORNO"),
                                       QStringLiteral("CODIGO_EMPRESA")};

// Two conditions narrow the list to the cheques of one write-off: the base date, and a number
// above the marker ViaVariosTitulos draws from the cheque sequence. TRUNC leaves midnight on the
// left side, so :DATA has to be bound at midnight as well.
const char* const kSqlChequePre = R"(SELECT /*PRG #5134*/ C.*
  FROM TARVO_FIN.V_CHEQUE_PRE C
 WHERE TRUNC(C.DATA) = :DATA
   AND C.SEQUENCIAL_CHEQUE_PRE > :ultima_sequence)";

// The rows are read from the view V_CHEQUE_PRE but written to the table CHEQUE_PRE, so this list
// carries the columns meant for the table. CODIGO_ESPECIE and DESCRICAO_ESPECIE, filled in on
// insert, are absent; the species goes out as SEQUENCIAL_ESPECIE_TITULO.
const QStringList kColunasCheque = {QStringLiteral("SEQUENCIAL_CHEQUE_PRE"),
                                    QStringLiteral("SEQUENCIAL_COBRANCA"),
                                    QStringLiteral("CODIGO_CLIENTE"),
                                    QStringLiteral("CODIGO_EMPENHO"),
                                    QStringLiteral("CODIGO_TIPO_BAIXA"),
                                    QStringLiteral("CODIGO_BANCO"),
                                    QStringLiteral("CODIGO_AGENCIA"),
                                    QStringLiteral("NUMERO_CONTA"),
                                    QStringLiteral("NUMERO_CHEQUE"),
                                    QStringLiteral("TIPO_PESSOA"),
                                    QStringLiteral("CPF"),
                                    QStringLiteral("VALOR"),
                                    QStringLiteral("DATA"),
                                    QStringLiteral("VENCIMENTO_ORIGINAL"),
                                    QStringLiteral("VENCIMENTO"),
                                    QStringLiteral("DATA_DEVOLUCAO"),
                                    QStringLiteral("NUMERO_COBRANCA"),
                                    QStringLiteral("ACRESCIMO"),
                                    QStringLiteral("DESCONTO"),
                                    QStringLiteral("CODIGO_EMPRESA"),
                                    QStringLiteral("CODIGO_EMPRESA_LOCAL"),
                                    QStringLiteral("SEQUENCIAL_AGENCIA"),
                                    QStringLiteral("PORTADOR"),
                                    QStringLiteral("CODIGO_REPRESENTANTE"),
                                    QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"),
                                    QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                                    QStringLiteral("CODIGO_BARRA")};

// Binds a date as a date-time at midnight, the form that an equality with TRUNC(...) in the SQL
// needs.
QVariant dia(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// The text of a number in the dialog's format.
QString Valor(double valor)
{
    return db::FormatFloat(QStringLiteral("#,###,###,##0.00"), valor);
}

// The open state is tested first, so a closed query counts as empty and is not asked for its rows.
bool Vazio(db::Query& q)
{
    return !q.Active() || q.IsEmpty();
}

// The receipt line of the single-title road, its date open to the user; its Tag tells how it ended.
int AbreLinhaRecebimento(TF_Recebimento_Titulo& r)
{
    // Held in a QPointer because the window can be destroyed while it is in use; the guard below
    // then finds null and does not free it a second time.
    QPointer<TF_Recebimento_Titulo_Banco_Detalhe> linha =
        ui::CreateForm(F_Recebimento_Titulo_Banco_Detalhe, &r);
    // Runs on every way out, an exception included, so the window does not outlive the call.
    const auto solta = qScopeGuard([linha] {
        if (linha)
            linha->Free();
    });
    // The date is opened before AlteraRegistro takes over, since control comes back from that call
    // only to read the result.
    linha->DezoveDBDateTimeEdit1->SetEnabled(true);
    CorControleEdicao(linha->DezoveDBDateTimeEdit1, true);
    linha->AlteraRegistro(*r.Q_Recebimento_Titulo);
    // The value is copied out before the guard frees the window. ViaUmTitulo writes the receipt
    // only when it is 1.
    return linha->Tag;
}

// The bank dialog over the staged rows, starting from the window's date, total, document and the
// company's bank history and index.
void AbreBanco(TF_Recebimento_Titulo& r, const receivables::InicioBanco& inicio)
{
    QPointer<TF_Recebimento_Titulo_Banco> banco = ui::CreateForm(F_Recebimento_Titulo_Banco, &r);
    const auto solta = qScopeGuard([banco] {
        if (banco)
            banco->Free();
    });
    banco->DateEdit1->SetDate(inicio.data);
    banco->Label9->SetCaption(inicio.totalTexto);
    banco->Edit7->SetText(inicio.documento);
    // A company without a default history gives a null here, and the field is left blank where the
    // conversion to a number would have shown 0.
    banco->Edit5->SetText(inicio.historico.isNull() ? QString()
                                                    : QString::number(inicio.historico.toLongLong()));
    // Called by hand because text set from code does not pass through the user leaving the field.
    banco->Edit5Exit(false);
    banco->Label14->SetCaption(inicio.indice);
    // Set before ShowModal, which blocks until the window closes; anything assigned after it would
    // come too late for the user's session.
    banco->operacao = QStringLiteral("N");
    banco->ShowModal();
}

// The cheque window over the staged rows and the cheques entered from now on.
void AbreCheque(TF_Recebimento_Titulo& r)
{
    QPointer<TF_Recebimento_Titulo_Cheque> cheque = ui::CreateForm(F_Recebimento_Titulo_Cheque, &r);
    const auto solta = qScopeGuard([cheque] {
        if (cheque)
            cheque->Free();
    });
    cheque->operacao_cheque = QStringLiteral("N");
    cheque->ShowModal();
}

// The conversion window over the staged rows, its list of new titles opened empty.
void AbreConversao(TF_Recebimento_Titulo& r)
{
    QPointer<TF_Recebimento_Titulo_Conversao> conversao = ui::CreateForm(F_Recebimento_Titulo_Conversao, &r);
    const auto solta = qScopeGuard([conversao] {
        if (conversao)
            conversao->Free();
    });
    // A list left open would keep the rows it had read; closing it first makes Open run the query
    // again.
    conversao->Q_Titulo_Destino->Close();
    conversao->Q_Titulo_Destino->Open();
    conversao->ShowModal();
}

} // namespace

// Builds the SELECT shared by readers of a staging table: each row with its title, the account
// numbers behind the four account keys, and the open balance. WHERE is the last clause, so
// ReabreRecebimento can append further AND conditions; an ORDER BY added here would break that.
// Both arguments go in as SQL text, so they have to come from code and values belong in
// parameters.
QString TF_Recebimento_Titulo::SqlLinhas(const QString& tabela, const QString& condicao)
{
    // The title is an inner join, so a staged row whose title does not exist disappears from the
    // result. The accounts are outer joins because an amount of 0 is stored with a null account,
    // and such rows must still be read.
    return QStringLiteral(R"(SELECT /*PRG #5132*/ W.*, E.CODIGO_ESPECIE, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO,
       T.CODIGO_EMPRESA, T.CODIGO_INDICE, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.DATA_DESCONTO, T.DESCONTO, T.VALOR,
       T.CODIGO_REPRESENTANTE, T.ID_ESPECIE_COBRANCA,
       CA1.CONTA CONTA_CA1, CA2.CONTA CONTA_CA2, CD1.CONTA CONTA_CD1, CD2.CONTA CONTA_CD2,
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(W.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,
       NVL(W.ACRESCIMO1 + W.ACRESCIMO2, 0) ACRESCIMOS,
       NVL(W.DESCONTO1 + W.DESCONTO2, 0) DESCONTOS
  FROM %1 W
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = W.CONTA_ACRESCIMO1
  LEFT JOIN TARVO_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = W.CONTA_ACRESCIMO2
  LEFT JOIN TARVO_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = W.CONTA_DESCONTO1
  LEFT JOIN TARVO_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = W.CONTA_DESCONTO2
 WHERE %2
)")
        .arg(tabela, condicao);
}

// Builds the queries and pages, then fills the table of follow-up windows. The write-off code
// reaches those windows only through vias, so a caller can put another function in a slot without
// touching the staging.
TF_Recebimento_Titulo::TF_Recebimento_Titulo(QWidget* owner) : TF_Single_Form(owner)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo"));
    SetCaption(QStringLiteral("Liquidação de Títulos"));
    resize(1000, 600);
    b_detalhes = new ui::SpeedButton(ToolBar1, QStringLiteral("b_detalhes"), QStringLiteral("&Detalhes"),
                                     QStringLiteral("Detalhes do título"));
    b_detalhes->OnClick = [this] { b_detalhesClick(); };
    OrganizaToolBar(ToolBar1);
    CriaConsultas();
    CriaPesquisa();
    CriaLiquidados();
    // A slot holds a function taking this window. If one of the receipt, bank, cheque or
    // conversion slots is empty, the write-off shows ViaIndisponivel and still runs its closing
    // steps.
    vias.LinhaRecebimento = [](TF_Recebimento_Titulo& r) { return AbreLinhaRecebimento(r); };
    vias.Banco = [](TF_Recebimento_Titulo& r, const receivables::InicioBanco& inicio) {
        AbreBanco(r, inicio);
    };
    vias.Cheque = [](TF_Recebimento_Titulo& r) { AbreCheque(r); };
    vias.Conversao = [](TF_Recebimento_Titulo& r) { AbreConversao(r); };
    vias.NotasPromissorias = [](TF_Recebimento_Titulo&) { VisualizaNotasPromissorias(); };
    // Null while no cheque window exists. Q_Cheque_PreAfterInsert then skips the account check and
    // leaves the account of the new cheque unset.
    vias.ContaCheque = []() -> ui::Edit* {
        return F_Recebimento_Titulo_Cheque ? F_Recebimento_Titulo_Cheque->Edit3 : nullptr;
    };
}

TF_Recebimento_Titulo::~TF_Recebimento_Titulo() = default;

// Creates each query with its source, update statements and events. Nothing is opened here, so the
// SQL, the update object and the handlers are in place before the first row is read.
void TF_Recebimento_Titulo::CriaConsultas()
{
    // Each query is created with the window as its parent and registered under its name as a
    // component; the raw pointers kept in the members are not deleted by hand.
    const auto consulta = [this](const char* nome) {
        auto* q = new db::Query(this);
        q->setObjectName(QLatin1String(nome));
        AddComponent(q, ui::ComponentKind::Query);
        return q;
    };
    const auto fonte = [this](const char* nome, db::Query* q) {
        auto* ds = new db::DataSource(this);
        ds->setObjectName(QLatin1String(nome));
        ds->SetDataSet(q);
        return ds;
    };

    Q_Local = consulta("Q_Local");
    // The format '09' pads to two digits and keeps a place for the sign, so company 7 is shown as
    // '( 07) ' followed by its name. Ordering by column 2 sorts on this text, which starts with
    // the code.
    Q_Local->SQL = QStringLiteral(R"(SELECT /*PRG #5135*/ E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM TARVO_FIS.EMPRESA E
 WHERE TARVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 2)");
    DS_Local = fonte("DS_Local", Q_Local);
    Q_Empresa = consulta("Q_Empresa");
    // The extra row with code 0 stands for all companies. FormShow preselects it, and the
    // open-title query treats 0 as no restriction by company.
    Q_Empresa->SQL = QStringLiteral(R"(SELECT /*PRG #5136*/ E.CODIGO_EMPRESA,
       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM TARVO_FIS.EMPRESA E
 WHERE TARVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
UNION ALL
SELECT 0, '(0) ' || '<Todas> ' FROM DUAL
 ORDER BY 2)");
    DS_Empresa = fonte("DS_Empresa", Q_Empresa);

    Q_Titulo_Aberto = consulta("Q_Titulo_Aberto");
    // With EMPRESA 0 the DECODE compares the company with itself, so each company passes that
    // line; with 3 only company 3 does. LOCAL has no such value and must name one company. Fine,
    // interest and updated amount are computed by the database as of DATA_BASE, so another base
    // date needs the query to be run again.
    Q_Titulo_Aberto->SQL = QStringLiteral(R"(SELECT /*PRG #5137*/ V.*,
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MULTA,
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MORA,
       TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO
  FROM TARVO_FIN.V_TITULO_RECEBER_ABERTO V
 WHERE V.CODIGO_EMPRESA = DECODE(:EMPRESA, 0, V.CODIGO_EMPRESA, :EMPRESA)
   AND V.CODIGO_EMPRESA_LOCAL = :LOCAL
   AND TARVO.PERMISSAO_EMPRESA(V.CODIGO_EMPRESA) = 1
)");
    Q_Titulo_Aberto->ReadOnly = true;
    // The formats are applied on every open because the fields belong to the result just read.
    // FindField lets a missing column be skipped, so a changed view does not stop the list from
    // opening.
    Q_Titulo_Aberto->AfterOpen = [this](db::Query& q) {
        for (const char* c : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_MULTA", "VALOR_MORA"})
            if (db::Field* f = q.FindField(QLatin1String(c)))
                f->DisplayFormat = QStringLiteral("##,###,##0.00");
        EstadoDetalhes();
    };
    DS_Titulo_Aberto = fonte("DS_Titulo_Aberto", Q_Titulo_Aberto);

    Q_Recebimento_Titulo = consulta("Q_Recebimento_Titulo");
    // The three lower bounds admit the rows EstagiaTitulo writes, whose movement and cheque keys
    // are both 1. Narrower conditions are appended by ReabreRecebimento.
    Q_Recebimento_Titulo->SQL = SqlLinhas(QStringLiteral("WORK_RECEBIMENTO"),
                                          QStringLiteral("W.SEQUENCIAL_TITULO_RECEBER > 0\n"
                                                         "   AND W.SEQUENCIAL_MOVIMENTO_BANCARIO > 0\n"
                                                         "   AND W.SEQUENCIAL_CHEQUE_PRE > 0"));
    Upd_Recebimento_Titulo = new db::UpdateSql(this);
    Upd_Recebimento_Titulo->setObjectName(QStringLiteral("Upd_Recebimento_Titulo"));
    QStringList colunas, valores, atribuicoes;
    // Columns and values are collected in one pass, so position n of the INSERT column list always
    // belongs to position n of its values. A new work column needs only an entry in kTrabalho to
    // reach both the INSERT and the UPDATE.
    for (const auto& [coluna, valor] : kTrabalho) {
        colunas << QLatin1String(coluna);
        valores << QLatin1String(valor);
        atribuicoes << QLatin1String(coluna) + QStringLiteral(" = ") + QLatin1String(valor);
    }
    Upd_Recebimento_Titulo->InsertSQL =
        QStringLiteral("INSERT INTO WORK_RECEBIMENTO (%1) VALUES (%2)")
            .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
    Upd_Recebimento_Titulo->ModifySQL = QStringLiteral("UPDATE WORK_RECEBIMENTO SET ") +
                                        atribuicoes.join(QStringLiteral(", ")) +
                                        QLatin1String(kChaveTrabalho);
    Upd_Recebimento_Titulo->DeleteSQL =
        QStringLiteral("DELETE FROM WORK_RECEBIMENTO") + QLatin1String(kChaveTrabalho);
    // With cached updates a Post stays in memory; WORK_RECEBIMENTO sees the row only once
    // ApplyUpdates is called. Queries that read the work table directly, such as the customer
    // check of a conversion, depend on that call having been made.
    Q_Recebimento_Titulo->CachedUpdates = true;
    Q_Recebimento_Titulo->UpdateObject = Upd_Recebimento_Titulo;
    // Runs on each Post, from staging as well as from an edited line, so the account keys follow
    // the visible account numbers in both cases.
    Q_Recebimento_Titulo->BeforePost = [this](db::Query&) { Q_Recebimento_TituloBeforePost(); };
    Q_Recebimento_Titulo->AfterOpen = [](db::Query& q) {
        for (const char* c : {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1",
                              "DESCONTO2", "VALOR_ABERTO", "ACRESCIMOS", "DESCONTOS", "VALOR"})
            if (db::Field* f = q.FindField(QLatin1String(c)))
                f->DisplayFormat = QStringLiteral("##,###,##0.00");
        // A negative addition or discount would move the net with no account behind it. A line of
        // nothing is staged by a goods return: the line window refuses one typed.
        db::DeclareRanges(
            q, {{QStringLiteral("VALOR_BRUTO"), db::AtLeast(0), {}, QStringLiteral("O Valor Bruto não pode ser negativo!")},
                {QStringLiteral("VALOR_LIQUIDO"), db::AtLeast(0), {},
                 QStringLiteral("O Valor Líquido não pode ser negativo!")},
                {QStringLiteral("ACRESCIMO1"), db::AtLeast(0), {}, QStringLiteral("O Acréscimo 1 não pode ser negativo!")},
                {QStringLiteral("ACRESCIMO2"), db::AtLeast(0), {}, QStringLiteral("O Acréscimo 2 não pode ser negativo!")},
                {QStringLiteral("DESCONTO1"), db::AtLeast(0), {}, QStringLiteral("O Desconto 1 não pode ser negativo!")},
                {QStringLiteral("DESCONTO2"), db::AtLeast(0), {}, QStringLiteral("O Desconto 2 não pode ser negativo!")}});
    };
    DS_Recebimento_Titulo = fonte("DS_Recebimento_Titulo", Q_Recebimento_Titulo);

    Q_Movimento = consulta("Q_Movimento");
    Q_Movimento->SQL = QString::fromUtf8(kSqlMovimento);
    Upd_Movimento = new db::UpdateSql(this);
    Upd_Movimento->setObjectName(QStringLiteral("Upd_Movimento"));
    receivables::EscreveTabela(
        *Upd_Movimento, QStringLiteral("TARVO_FIN.MOVIMENTO_BANCARIO"), kColunasMovimento,
        QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"),
        {QStringLiteral("DATA"), QStringLiteral("DATA_CONCILIACAO"), QStringLiteral("DATA_ESTORNO")});
    Q_Movimento->CachedUpdates = true;
    Q_Movimento->UpdateObject = Upd_Movimento;
    // A new bank movement takes the company of the current staged row, not that of the combo box.
    // With nothing staged the field is left as it is.
    Q_Movimento->AfterInsert = [this](db::Query& q) {
        if (!Vazio(*Q_Recebimento_Titulo))
            q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
                Q_Recebimento_Titulo->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    };

    Q_Cheque_Pre = consulta("Q_Cheque_Pre");
    Q_Cheque_Pre->SQL = QString::fromUtf8(kSqlChequePre);
    Upd_Cheque_Pre = new db::UpdateSql(this);
    Upd_Cheque_Pre->setObjectName(QStringLiteral("Upd_Cheque_Pre"));
    receivables::EscreveTabela(*Upd_Cheque_Pre, QStringLiteral("TARVO_FIN.CHEQUE_PRE"), kColunasCheque,
                  QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), {});
    Q_Cheque_Pre->CachedUpdates = true;
    Q_Cheque_Pre->UpdateObject = Upd_Cheque_Pre;
    // The three handlers follow the life of a new cheque: the count is taken before the row
    // exists, the defaults are filled in once it does, and the codes typed by the user are turned
    // into keys just before it is posted.
    Q_Cheque_Pre->BeforeInsert = [this](db::Query&) { Q_Cheque_PreBeforeInsert(); };
    Q_Cheque_Pre->AfterInsert = [this](db::Query&) { Q_Cheque_PreAfterInsert(); };
    Q_Cheque_Pre->BeforePost = [this](db::Query&) { Q_Cheque_PreBeforePost(); };
    Q_Cheque_Pre->AfterOpen = [](db::Query& q) {
        for (const char* c : {"VALOR", "VALOR_BAIXADO", "ACRESCIMO", "DESCONTO"})
            if (db::Field* f = q.FindField(QLatin1String(c)))
                f->DisplayFormat = QStringLiteral("##,###,##0.00");
        // The bound is strict, so a cheque of 0.00 is refused, whereas a staged receipt line may
        // be zero.
        db::DeclareRanges(q, {{QStringLiteral("VALOR"), db::Above(0), {},
                               QStringLiteral("O Valor do cheque deve ser maior que zero!")}});
    };
    DS_Cheque_Pre = fonte("DS_Cheque_Pre", Q_Cheque_Pre);
}

// Saves the SQL texts as CriaConsultas wrote them. This has to come before any search or write-off
// appends conditions, or those conditions would become part of every later query.
void TF_Recebimento_Titulo::FormCreate()
{
    TF_Single_Form::FormCreate();
    sql_anterior_titulo = Q_Titulo_Aberto->SQL.Text();
    sql_anterior_cheque = Q_Cheque_Pre->SQL.Text();
    sql_anterior = Q_Recebimento_Titulo->SQL.Text();
    // WORK_RECEBIMENTO is the session's own temporary table: nothing to drop or create, and
    // another window's staged rows are out of reach.
}

// Opens the window in one of two ways. Normally the user picks company and base date and starts
// the search; in return mode the search runs at once and the company comes from the listed title.
void TF_Recebimento_Titulo::FormShow()
{
    TF_Single_Form::FormShow();
    PageControl1->SetActivePage(TabSheet1);
    Q_Empresa->Open();
    if (!devolucao) {
        Q_Local->Open();
        DBLookupComboBox1->SetKeyValue(RetornaEmpresa());
        DBLookupComboBox3->SetKeyValue(0);
        DataBase->SetDate(RetornaDataHoraServidor().date());
        v_data_base = DataBase->Date();
        ComboBox1->SetItemIndex(0);
        ComboBox1Change();
        // Both buttons start disabled: Edit3Exit enables the write-off once a valid type is
        // entered, and the state of the details button is refreshed each time the open titles are
        // read.
        b_detalhes->SetEnabled(false);
        b_baixar->SetEnabled(false);
    } else {
        b_executaClick();
    }
    // A user with no employee record, or with an empty value in that column, ends up with 0, since
    // a null QVariant converts to 0.
    permite_cancelar =
        BuscaCampo(QStringLiteral("TARVO_RH.FUNCIONARIO"), QStringLiteral("cancelar_liquidacao"),
                   QStringLiteral("username"), QString(), RetornaUsuario())
            .toInt();
    // Focus is asked for only on a visible window, and not in return mode, where the date has not
    // been set here.
    if (!devolucao && isVisible())
        DataBase->SetFocus();
    B_Imprime->SetVisible(false);
}

// F9 means the search of the active page. The base class sees the key first and may change it, as
// Key is passed by reference.
void TF_Recebimento_Titulo::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TF_Single_Form::FormKeyDown(Key, Shift);
    if (Key != Qt::Key_F9)
        return;
    if (PageControl1->ActivePage() == TabSheet2) {
        // Zeroing Key marks the stroke as used, so it is not handled again further on.
        Key = 0;
        SpeedButton1Click();
    } else if (b_executa->Visible() && b_executa->Enabled()) {
        Key = 0;
        b_executaClick();
    }
}

// The company that supplies the parameters, accounts and cheque data of a write-off. In return
// mode the combo box has no list behind it, so the company is read from the current title, and is
// null when none is listed; b_baixarClick refuses an empty list before it asks for it.
QVariant TF_Recebimento_Titulo::EmpresaLocal() const
{
    if (devolucao)
        return Vazio(*Q_Titulo_Aberto)
                   ? QVariant()
                   : Q_Titulo_Aberto->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value();
    return DBLookupComboBox1->KeyValue();
}

int TF_Recebimento_Titulo::CodigoTipoBaixa() const
{
    return int(Edit3->Value());
}

// Gives other code a reference instead of a pointer to test: a closed window becomes an exception
// with a message for the user. The reference is good only as long as the window exists, so it
// should not be stored.
TF_Recebimento_Titulo& JanelaRecebimento()
{
    if (!F_Recebimento_Titulo)
        throw platform::Exception(QStringLiteral("A janela de liquidação de títulos não está aberta."));
    return *F_Recebimento_Titulo;
}

// --- the write-off type ---------------------------------------------------------------------------

void TF_Recebimento_Titulo::b_tipobaixaClick()
{
    // The TIPO filter lists the same six letters that Edit3Exit accepts, so a new kind of
    // write-off has to be added in both places. Only types for receivables that the user has
    // permission for are offered.
    const QVariant codigo = AbrePesquisaGlobal(
        QStringLiteral(R"(SELECT /*PRG #5138*/ Descricao "Descrição", Codigo_Tipo_Baixa "Código",
       DECODE(TIPO, 'C', 'Cheque Pré-Datado', 'B', 'Banco', 'N', 'Cancelamento', 'F', 'Desconto Folha',
              'D', 'A Vista', 'V', 'Conversão', '') "Tipo"
  FROM TARVO_FIN.Tipo_Baixa
 WHERE Descricao LIKE :wordsearch
   AND TIPO IN ('C', 'B', 'N', 'F', 'D', 'V')
   AND RECEBER = 1
   AND TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(Codigo_Tipo_Baixa) = 1
 ORDER BY Descricao)"),
        2, true);
    // A closed search leaves the type already entered untouched.
    if (codigo.isNull())
        return;
    Edit3->SetValue(codigo.toDouble());
    // A picked code goes through the same checks as a typed one, and this is also what sets the
    // type letter and the grid mode.
    Edit3Exit();
}

// Checks the type code and derives from it the description, v_tipo_baixa, the grid's selection
// mode and the state of the write-off button. Code 0 only disables the button and returns, keeping
// the previous letter; a code that is unknown or not permitted throws, which also stops
// b_baixarClick when it calls this.
void TF_Recebimento_Titulo::Edit3Exit()
{
    const int codigo = int(Edit3->Value());
    if (codigo == 0) {
        b_baixar->SetEnabled(false);
        return;
    }
    auto tipo = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5139*/ DESCRICAO, TIPO
  FROM TARVO_FIN.TIPO_BAIXA
 WHERE CODIGO_TIPO_BAIXA = :CODIGO
   AND RECEBER = 1 AND tarvo_fin.pkg_tipo_baixa.permissao_usuario(codigo_tipo_baixa) = 1)"),
                                      {{QStringLiteral("CODIGO"), codigo}});
    if (tipo->IsEmpty()) {
        Label4->SetCaption(QString());
        b_baixar->SetEnabled(false);
        throw platform::Abort();
    }
    Label4->SetCaption(tipo->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    v_tipo_baixa = tipo->FieldByName(QStringLiteral("TIPO"))->AsString();
    // These three letters settle one title at a time, the current row, so any selection is dropped
    // and multiple selection is switched off. The test in b_baixarClick for the single-title road
    // uses the same letters and must stay in step.
    if (v_tipo_baixa == u"N" || v_tipo_baixa == u"D" || v_tipo_baixa == u"F") {
        DBGrid3->ClearSelection();
        DBGrid3->SetMultiSelect(false);
        b_baixar->SetEnabled(true);
    } else if (v_tipo_baixa == u"B" || v_tipo_baixa == u"C" || v_tipo_baixa == u"V") {
        // The single-row mode marks its current row; a multi-selection starts empty.
        if (!DBGrid3->MultiSelect())
            DBGrid3->ClearSelection();
        DBGrid3->SetMultiSelect(true);
        b_baixar->SetEnabled(true);
    } else {
        // A typed code can get here although the search dialog would not offer it, because the
        // lookup above does not filter on TIPO.
        ui::MessageDlg(QStringLiteral("Tipo de baixa inválida !\nSó serão permitidas os tipos de baixa "
                                      "'Cheque Pré-Datado', 'Banco', 'Cancelamento', 'Desconto Folha', "
                                      "'Conversão' e 'A Vista'."),
                       ui::mtInformation, {ui::mbOK});
        b_baixar->SetEnabled(false);
        Edit3->SetFocus();
        throw platform::Abort();
    }
}

// --- the write-off -------------------------------------------------------------------------------

void TF_Recebimento_Titulo::b_baixarClick()
{
    if (int(Edit3->Value()) == 0) {
        ui::MessageDlg(QStringLiteral("Tipo de baixa inválida !"), ui::mtInformation, {ui::mbOK});
        b_baixar->SetEnabled(false);
        Edit3->SetFocus();
        throw platform::Abort();
    }
    // The type is looked up again because the code may have changed without the field being left.
    // It also refreshes v_tipo_baixa, on which the choice of road below depends.
    Edit3Exit();
    // Nothing to write off: refused before anything is staged.
    if (Vazio(*Q_Titulo_Aberto)) {
        ui::MessageDlg(QStringLiteral("Nenhum título listado para baixar !"), ui::mtInformation, {ui::mbOK});
        throw platform::Abort();
    }
    {
        // Staged rows stay in the table after a write-off ends, whether completed or given up.
        // Without this delete they would satisfy the base conditions of Q_Recebimento_Titulo and
        // be counted among the customers of a conversion.
        db::Query limpa;
        limpa.SQL = QStringLiteral("delete from work_recebimento");
        limpa.ExecSQL();
    }

    // Remembered so that the user's row is current again after the checks; the single-title road
    // takes its title from that row.
    const int atual = Q_Titulo_Aberto->RecNo();
    // Key 1 is emptied first, so the query below does not meet titles of an earlier write-off.
    LimpaClausulaIn(kTitulosBaixa);
    const QList<int> selecionados = DBGrid3->MultiSelect() ? DBGrid3->SelectedRows() : QList<int>();
    // ValueAt reads by row number and leaves the current record where it is.
    for (int linha : selecionados)
        InsereClausulaIn(
            kTitulosBaixa,
            Q_Titulo_Aberto->ValueAt(
                linha, Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Index()));

    // The joined table lists the combinations of write-off type and charge species that are not
    // allowed, so a match is a refusal. The 1 in the subquery is the value of kTitulosBaixa
    // written out, and the two have to change together.
    auto proibidos =
        ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5140*/ DISTINCT tr.sequencial_titulo_receber,
       tb.codigo_tipo_baixa, tr.id_especie_cobranca, tr.numero_titulo
  FROM tarvo_fin.titulo_receber tr
  JOIN tarvo_fin.tipo_baixa_especie_cobranca tb ON tb.id_especie_cobranca = tr.id_especie_cobranca
 WHERE tb.codigo_tipo_baixa = :TIPO
   AND tr.sequencial_titulo_receber IN (SELECT numero FROM tarvo.clausula_in WHERE chave = 1)
 ORDER BY tr.numero_titulo)"),
                              {{QStringLiteral("TIPO"), int(Edit3->Value())}});
    if (!proibidos->IsEmpty()) {
        // All refused titles are gathered for a single message, in number order, so the user can
        // correct the selection in one go.
        QStringList numeros;
        for (proibidos->First(); !proibidos->Eof(); proibidos->Next())
            numeros << proibidos->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
        ui::MessageDlg(
            QStringLiteral("O tipo de baixa selecionado não é permitido para a espécie de cobrança "
                           "do(s) título(s): ") +
                numeros.join(QStringLiteral(", ")) + QStringLiteral("!"),
            ui::mtInformation, {ui::mbOK});
        throw platform::Abort();
    }
    Q_Titulo_Aberto->SetRecNo(atual);

    // Read per company before anything is staged, because the calculation and the default accounts
    // both come from it. Without a parameter record the write-off ends here, so the dereferences
    // further down have a value.
    const auto parametros = receivables::LeParametrosBaixa(EmpresaLocal());
    if (!parametros) {
        ui::MessageDlg(QStringLiteral("Atenção! É preciso configurar a tabela de parâmetros financeiros!"),
                       ui::mtWarning, {ui::mbOK});
        throw platform::Abort();
    }

    const bool umTitulo = v_tipo_baixa == u"D" || v_tipo_baixa == u"F" || v_tipo_baixa == u"N";
    const int criterio = ComboBox1->ItemIndex();
    // Select without a clearing flag adds the current row to whatever is selected. With rows 2 and
    // 5 marked and row 7 current, three titles go on to be staged.
    if ((criterio == 0 || criterio == 1 || criterio == 4) && !umTitulo)
        DBGrid3->selectionModel()->select(DBGrid3->model()->index(Q_Titulo_Aberto->CurrentRow(), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);

    if (umTitulo)
        ViaUmTitulo(*parametros);
    else
        ViaVariosTitulos(*parametros);
    Reativa_Sql();
}

// Prices the current open title at the base date and writes it as one row of WORK_RECEBIMENTO.
// Q_Recebimento_Titulo must already be open for the Append, and the title wanted must be the
// current record of Q_Titulo_Aberto. Afterwards the new row is left current, and ViaVariosTitulos
// reads its net amount from there.
void TF_Recebimento_Titulo::EstagiaTitulo(const ParametrosBaixa& p)
{
    db::Query& t = *Q_Titulo_Aberto;
    const auto numero = [&](const char* c) { return t.FieldByName(QLatin1String(c))->AsFloat(); };
    receivables::TituloParaBaixa titulo;
    titulo.valorAberto = numero("VALOR_ABERTO");
    titulo.valorAtualizado = numero("VALOR_ATUALIZADO");
    titulo.valorMulta = numero("VALOR_MULTA");
    titulo.valorMora = numero("VALOR_MORA");
    titulo.diasAtraso = numero("DIAS_ATRASO");
    titulo.dataDesconto = t.FieldByName(QStringLiteral("DATA_DESCONTO"))->AsDateTime().date();
    titulo.desconto = numero("DESCONTO");
    titulo.abatimento = numero("ABATIMENTO");
    const QDate base = DataBase->Date();
    // A full goods return settles nothing in money: the calculation is skipped, an empty set of
    // amounts is used and the four accounts are left null.
    const bool zeros = devolucao && devolucao_integral;
    const receivables::ValoresBaixa v =
        zeros ? receivables::ValoresBaixa{} : receivables::CalculaBaixa(titulo, base, p);

    db::Query& w = *Q_Recebimento_Titulo;
    w.Append();
    const auto campo = [&](const char* c) { return w.FieldByName(QLatin1String(c)); };
    campo("SEQUENCIAL_TITULO_RECEBER")->Value =
        t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    // Both keys get 1, which meets the base condition that they be above 0; ViaVariosTitulos later
    // selects its rows by movement 1.
    campo("SEQUENCIAL_MOVIMENTO_BANCARIO")->Value = 1;
    campo("SEQUENCIAL_CHEQUE_PRE")->Value = 1;
    campo("VALOR_BRUTO")->Value = v.valorBruto;
    campo("VALOR_LIQUIDO")->Value = v.valorLiquido;
    // Only the visible account numbers are set here. Post triggers the handler that turns them
    // into the keys that are stored, so they have to be assigned before it.
    campo("CONTA_CA1")->Value = zeros ? QVariant() : p.contaAcrescimo1;
    campo("CONTA_CA2")->Value = zeros ? QVariant() : p.contaAcrescimo2;
    campo("CONTA_CD1")->Value = zeros ? QVariant() : p.contaDesconto1;
    campo("CONTA_CD2")->Value = zeros ? QVariant() : p.contaDesconto2;
    campo("ACRESCIMO1")->Value = v.acrescimo1;
    campo("ACRESCIMO2")->Value = v.acrescimo2;
    campo("DESCONTO1")->Value = v.desconto1;
    campo("DESCONTO2")->Value = v.desconto2;
    campo("CODIGO_TIPO_BAIXA")->Value = int(Edit3->Value());
    campo("DATA")->Value = dia(base);
    w.Post();
    // Written at once: outside a transaction it stands on its own, in return mode it joins the
    // caller's.
    w.ApplyUpdates();
    // The row has been sent by now; settling the cache keeps it from being pending again when the
    // next title of the loop is applied.
    w.CommitUpdates();
}

// Translates the four visible account numbers into the account keys of the local company. The keys
// are overwritten on each Post, so code that wants another account has to set the CONTA_CA or
// CONTA_CD field, not the key.
void TF_Recebimento_Titulo::Q_Recebimento_TituloBeforePost()
{
    db::Query& w = *Q_Recebimento_Titulo;
    const QVariant local = devolucao && !Vazio(*Q_Titulo_Aberto)
                               ? Q_Titulo_Aberto->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value()
                               : EmpresaLocal();
    for (const auto& [visivel, chave] :
         {std::pair{"CONTA_CA1", "CONTA_ACRESCIMO1"}, std::pair{"CONTA_CA2", "CONTA_ACRESCIMO2"},
          std::pair{"CONTA_CD1", "CONTA_DESCONTO1"}, std::pair{"CONTA_CD2", "CONTA_DESCONTO2"}})
        w.FieldByName(QLatin1String(chave))->Value =
            receivables::ChaveContaLocal(w.FieldByName(QLatin1String(visivel))->Value(), local);
}

// Starts from the saved base text each time, so the condition of one call does not pile up on that
// of the call before. An empty condition reads every staged row. Each name in the parameter map
// must occur in the condition.
void TF_Recebimento_Titulo::ReabreRecebimento(const QString& condicao, const QVariantMap& parametros)
{
    db::Query& w = *Q_Recebimento_Titulo;
    w.Close();
    w.SQL = sql_anterior + condicao;
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        w.ParamByName(it.key())->Value = it.value();
    w.Open();
}

// Only tells the user; it does not throw, so the road that called it goes on to close and restore
// its queries.
void TF_Recebimento_Titulo::ViaIndisponivel()
{
    ui::MessageDlg(QStringLiteral("Forma de recebimento não disponível neste módulo !"), ui::mtInformation,
                   {ui::mbOK});
}

// Settles the current title on its own: stage it, let the user complete the line, and write the
// receipt if the line window ended with 1. Any other result writes no receipt, and the staged row
// waits for the delete at the start of the next write-off.
void TF_Recebimento_Titulo::ViaUmTitulo(const ParametrosBaixa& p)
{
    ReabreRecebimento(QString(), {});
    EstagiaTitulo(p);
    const QVariant titulo =
        Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    // Read back after staging because the appended row lacks what comes from the joins, such as
    // the title number, the customer and the open balance. The condition limits the line window to
    // this title.
    ReabreRecebimento(QStringLiteral("   AND W.SEQUENCIAL_TITULO_RECEBER = :TITULO\n"),
                      {{QStringLiteral("TITULO"), titulo}});
    int tag = 0;
    if (vias.LinhaRecebimento)
        tag = vias.LinhaRecebimento(*this);
    else
        ViaIndisponivel();
    // The row count is checked as well, since the line may be gone when the window returns.
    // OBSERVACAO is added to the common column list for this road.
    if (tag == 1 && !Vazio(*Q_Recebimento_Titulo)) {
        receivables::InsereRecebimento(QStringLiteral("TARVO_FIN.RECEBIMENTO_FATURA"),
                                       receivables::ColunasLinhaRecebimento() << QStringLiteral("OBSERVACAO"),
                                       *Q_Recebimento_Titulo);
    }
    // The narrowed condition is taken off again, so the next user of the query starts from the
    // base text.
    Q_Recebimento_Titulo->Close();
    Q_Recebimento_Titulo->SQL = sql_anterior;
}

// Stages each selected title, then opens the bank, cheque or conversion window over all of them.
// The query must be open before the loop and is reopened after it, when the rows can be read with
// their joined columns.
void TF_Recebimento_Titulo::ViaVariosTitulos(const ParametrosBaixa& p)
{
    Q_Cheque_Pre->Close();
    Q_Cheque_Pre->SQL = sql_anterior_cheque;
    ReabreRecebimento(QString(), {});
    const int chave = Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Index();
    QList<int> linhas = DBGrid3->SelectedRows();
    // With nothing selected the current row is taken, so at least one title is staged. The list is
    // a copy, which lets the loop move the record without disturbing it.
    if (linhas.isEmpty())
        linhas << Q_Titulo_Aberto->CurrentRow();
    double total = 0;
    LimpaClausulaIn(kTitulosBaixa);
    // Keeps the grid from following the record as the loop steps through the titles.
    Q_Titulo_Aberto->DisableControls();
    for (int linha : linhas) {
        // Grid rows count from 0 and record numbers from 1, so grid row 4 is record 5.
        Q_Titulo_Aberto->SetRecNo(linha + 1);
        EstagiaTitulo(p);
        InsereClausulaIn(kTitulosBaixa, Q_Titulo_Aberto->ValueAt(linha, chave));
        // EstagiaTitulo leaves the row it appended current, so this reads the net of the title
        // just staged. Net amounts of 100.00 and 250.50 give a total of 350.50.
        total += Q_Recebimento_Titulo->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat();
    }
    Q_Titulo_Aberto->EnableControls();
    DBGrid3->ClearSelection();
    // Both conditions are needed by the windows: movement 1 picks rows as EstagiaTitulo wrote
    // them, and key 1 limits them to the titles of this selection.
    ReabreRecebimento(
        QStringLiteral("   AND W.SEQUENCIAL_MOVIMENTO_BANCARIO = 1\n"
                       "   AND W.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN "
                       "WHERE CHAVE = 1)\n"),
        {});

    if (v_tipo_baixa == u"B") {
        receivables::InicioBanco inicio;
        inicio.data = DataBase->Date();
        inicio.total = total;
        inicio.totalTexto = Valor(total);
        // A single title lends its number as the bank document; several share the word DIVERSOS.
        inicio.documento =
            Q_Recebimento_Titulo->RecordCount() == 1
                ? Q_Recebimento_Titulo->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString()
                : QStringLiteral("DIVERSOS");
        auto empresa = ConsultaComParametros(
            QStringLiteral(R"(SELECT /*PRG #5141*/ E.CODIGO_HISTORICO_RECEBIMENTO, I.DESCRICAO
  FROM TARVO_FIS.EMPRESA E
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = E.CODIGO_INDICE
 WHERE E.CODIGO_EMPRESA = :EMPRESA)"),
            {{QStringLiteral("EMPRESA"), EmpresaLocal()}});
        // If the company is not found, the history stays null and the index text empty, and the
        // bank window opens with those fields blank.
        if (!empresa->IsEmpty()) {
            inicio.historico = empresa->Fields(0)->Value();
            inicio.indice = empresa->Fields(1)->AsString();
        }
        Q_Movimento->Close();
        Q_Movimento->ParamByName(QStringLiteral("sequencial_movimento_bancario"))->Value = 0;
        Q_Movimento->Open();
        if (vias.Banco)
            vias.Banco(*this, inicio);
        else
            ViaIndisponivel();
    } else if (v_tipo_baixa == u"C") {
        // The number drawn is a marker only and is given to no cheque. If it is 900, the query
        // shows cheques of the base date from 901 on, and new cheques take their numbers from the
        // same sequence.
        auto marca = ConsultaComParametros(
            QStringLiteral("select tarvo_fin.sq_cheque_pre.nextval sequence from dual"));
        Q_Cheque_Pre->Close();
        Q_Cheque_Pre->ParamByName(QStringLiteral("ultima_sequence"))->Value = marca->Fields(0)->Value();
        Q_Cheque_Pre->ParamByName(QStringLiteral("DATA"))->Value = dia(DataBase->Date());
        Q_Cheque_Pre->Open();
        if (vias.Cheque)
            vias.Cheque(*this);
        else
            ViaIndisponivel();
    } else {
        // A conversion replaces titles of one customer, so a second customer ends it. The count
        // covers the whole work table, which holds just this selection because b_baixarClick
        // emptied it first.
        auto clientes = ConsultaComParametros(QStringLiteral(R"(select distinct t.codigo_cliente
  from work_recebimento w
  join tarvo_fin.titulo_receber t on t.sequencial_titulo_receber = w.sequencial_titulo_receber)"));
        if (clientes->RecordCount() > 1) {
            ui::MessageDlg(QStringLiteral("ATENÇÃO: Os titulos devem ser do mesmo cliente !"), ui::mtError,
                           {ui::mbOK});
            // The throw skips the closing lines at the end of the method, so the query is closed
            // and its base text restored here too.
            Q_Recebimento_Titulo->Close();
            Q_Recebimento_Titulo->SQL = sql_anterior;
            throw platform::Abort();
        }
        if (vias.Conversao)
            vias.Conversao(*this);
        else
            ViaIndisponivel();
    }
    Q_Recebimento_Titulo->Close();
    Q_Recebimento_Titulo->SQL = sql_anterior;
}

// --- the post-dated cheques of a write-off --------------------------------------------------------

void TF_Recebimento_Titulo::Q_Cheque_PreBeforeInsert()
{
    // Taken before the insert so that the new row is not counted; a closed query counts as 0.
    v_total_cheques_inserido = Q_Cheque_Pre->Active() ? Q_Cheque_Pre->RecordCount() : 0;
}

// Fills in what a new cheque takes from its surroundings: company, base date, number, the
// representative of the current staged row, the account typed in the cheque window and the default
// species.
void TF_Recebimento_Titulo::Q_Cheque_PreAfterInsert()
{
    db::Query& c = *Q_Cheque_Pre;
    const auto campo = [&](const char* n) { return c.FieldByName(QLatin1String(n)); };
    const QVariant local = EmpresaLocal();
    campo("TIPO_PESSOA")->Value = QStringLiteral("F");
    campo("CODIGO_EMPRESA")->Value = local;
    campo("CODIGO_EMPRESA_LOCAL")->Value = local;
    campo("NUMERO_COBRANCA")->Value = 0;
    campo("DATA")->Value = dia(DataBase->Date());
    // Drawn from the same sequence as the marker of ViaVariosTitulos; a number from elsewhere
    // could fall below the marker, and the cheque would be missing from the list when it is read
    // again.
    campo("SEQUENCIAL_CHEQUE_PRE")->Value = ProximoSequencial(QStringLiteral("tarvo_fin.sq_cheque_pre"));
    if (!Vazio(*Q_Recebimento_Titulo))
        campo("CODIGO_REPRESENTANTE")->Value =
            Q_Recebimento_Titulo->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value();
    // The user types an account number but the cheque stores the account's key, so the number is
    // looked up for each new cheque. An unknown or blank number that finds no account ends the
    // insert.
    if (ui::Edit* conta = vias.ContaCheque ? vias.ContaCheque() : nullptr) {
        const QVariant chave = BuscaCampo(QStringLiteral("TARVO_FIN.CONTA_CORRENTE"),
                                          QStringLiteral("sequencial_conta_corrente"),
                                          QStringLiteral("numero_conta"), QString(), conta->Text().trimmed());
        if (chave.isNull()) {
            ui::MessageDlg(QStringLiteral("Número de Conta Corrente Inválido !"), ui::mtError, {ui::mbOK});
            if (conta->CanFocus())
                conta->SetFocus();
            // The unfinished row is taken back before the abort, so no cheque without an account
            // is left in the list.
            c.Cancel();
            c.CancelUpdates();
            throw platform::Abort();
        }
        campo("SEQUENCIAL_CONTA_CORRENTE")->Value = chave;
    }
    auto especie = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5142*/ E.CODIGO_ESPECIE, E.DESCRICAO
  FROM TARVO_FIN.PARAMETROS P
  JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_CHEQUE
 WHERE P.CODIGO_EMPRESA = :EMPRESA)"),
                                         {{QStringLiteral("EMPRESA"), local}});
    // A company with no cheque species configured gets no default; the species fields then stay as
    // they are and the insert goes on.
    if (!especie->IsEmpty()) {
        campo("CODIGO_ESPECIE")->Value = especie->Fields(0)->Value();
        campo("DESCRICAO_ESPECIE")->Value = especie->Fields(1)->Value();
    }
}

// Turns the bank, branch and species codes of the cheque into the keys that are stored. Being tied
// to Post, it also follows later edits of those codes.
void TF_Recebimento_Titulo::Q_Cheque_PreBeforePost()
{
    db::Query& c = *Q_Cheque_Pre;
    // MIN without grouping returns exactly one row, so the first field can be read even when no
    // branch matches; the key is then null. If one code occurs under keys 12 and 30 of the same
    // bank, 12 is taken.
    auto agencia = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #5143*/ MIN(SEQUENCIAL_AGENCIA)
  FROM TARVO_FIN.Agencia
 WHERE codigo_agencia = :AGENCIA AND CODIGO_BANCO = :BANCO)"),
        {{QStringLiteral("AGENCIA"), c.FieldByName(QStringLiteral("CODIGO_AGENCIA"))->Value()},
         {QStringLiteral("BANCO"), c.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value()}});
    c.FieldByName(QStringLiteral("SEQUENCIAL_AGENCIA"))->Value = agencia->Fields(0)->Value();
    c.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value =
        BuscaCampo(QStringLiteral("TARVO_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
                   QStringLiteral("CODIGO_ESPECIE"), QString(),
                   c.FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Value());
}

// --- details of a title ----------------------------------------------------------------------------

void TF_Recebimento_Titulo::b_detalhesClick()
{
    // The enabled state is tested here as well, because the method can be called without going
    // through the button.
    if (!b_detalhes->Enabled() || Vazio(*Q_Titulo_Aberto))
        return;
    const QVariant empresa = Q_Titulo_Aberto->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    const QVariant chave = Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    ui::CreateForm(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    // Company and key are captured by value, so the title shown does not depend on where the
    // open-title list stands when the window appears.
    const auto mostraTitulo = [&lista, empresa, chave] {
        lista.Parametros(empresa, chave, QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        // The order matters: the first call locks all the controls, and the exit button is
        // released afterwards.
        HabilitaControles(&lista, false);
        lista.B_Sair->SetEnabled(true);
    };
    // The list's own show searches its whole company again: the title is set after it.
    lista.OnShow = [&lista, mostraTitulo] {
        lista.FormShow();
        mostraTitulo();
    };
    try {
        mostraTitulo();
        lista.ShowModal();
    } catch (...) {
        // The window is freed before the exception goes on to the caller, as the normal release at
        // the end is not reached on this path.
        lista.Free();
        throw;
    }
    lista.Free();
}
