// The page "Distribuição Financeira" of the payable-title detail: the cost rows and their totals,
// who may change them, the apportionment tables, the total check and the rows an entry invoice
// owns, regenerated inside the save that changes the title.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "payables/RegrasCustoTituloPagar.h"
#include "payables/TF_GerarParcelasContasPagar.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QScopeGuard>
#include <cmath>

namespace {

// A title in Browse can still hold posted changes that are not yet written, so callers that care
// about those test UpdatesPending as well.
bool editando(const db::Query& q)
{
    return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

// Values are compared only after this rounding, because sums of doubles carry tiny residues: 0.1 +
// 0.2 times 100 rounds to 30 and gives 0.30, equal to a typed 0.30. Halves round away from zero.
double centavos(double v)
{
    return std::round(v * 100) / 100;
}

// The local queries here set the same name as their DatabaseName, so the unit of work opened on
// this database and the statements inside it refer to the same one.
db::Database& banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

// Captions that stay fixed are created with an empty name and their pointer is dropped; only the
// labels refilled later are kept in members.
ui::Label* rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y, int w)
{
    auto* l = new ui::Label(pai, nome, texto);
    l->SetBounds(x, y, w, 15);
    return l;
}

} // namespace

// Needs the cost query, the tab sheet, the panel and the buttons to exist already, and has to run
// before the cost query is opened: its AfterScroll reaches Q_Total_Custo and the total labels,
// which are created here.
void TF_Titulo_Pagar_Detalhe::CriaDistribuicao()
{
    // The head is joined inwards, so a row without a matching EMPENHO would not be listed, while
    // object and history are optional and joined outwards. The CASE keeps a missing object null;
    // plain concatenation in Oracle would give "() " instead.
    Q_Custo_Titulo_Pagar->SQL = QStringLiteral(R"(SELECT /*PRG #4044*/ C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR,
       C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, C.VALOR, C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO,
       CASE WHEN C.CODIGO_OBJETO_CUSTO IS NULL THEN NULL
            ELSE '(' || TO_CHAR(C.CODIGO_OBJETO_CUSTO) || ') ' || O.DESCRICAO END DESCRICAO_OBJETO_CUSTO,
       '(' || TO_CHAR(C.CODIGO_EMPENHO) || ') ' || E.DESCRICAO DESCRICAO_EMPENHO,
       H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO
  FROM TARVO_FIN.CUSTO_TITULO_PAGAR C
  JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO
  LEFT JOIN TARVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO
  LEFT JOIN TARVO_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO
 WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 ORDER BY C.CODIGO_OBJETO_CUSTO)");
    // Posting a row only changes the cache; the statements of the UpdateSql below write it when
    // the updates are applied. Whatever reads the table directly, such as Q_Total_Custo, sees
    // applied rows only.
    Q_Custo_Titulo_Pagar->CachedUpdates = true;
    UPD_Custo_Titulo_Pagar = new db::UpdateSql(this);
    UPD_Custo_Titulo_Pagar->setObjectName(QStringLiteral("UPD_Custo_Titulo_Pagar"));
    // A null value is stored as 0. The descriptions and ORIGEM are read by the SELECT but not
    // written here, so a new editable column has to be added to this statement and to the UPDATE.
    UPD_Custo_Titulo_Pagar->InsertSQL = QStringLiteral(
        "INSERT INTO TARVO_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
        "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, OBSERVACAO, ID_HISTORICO) VALUES (:ID_CUSTO_TITULO_PAGAR, "
        ":SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, NVL(:VALOR, 0), :OBSERVACAO, :ID_HISTORICO)");
    // The row is found by the key it had when it was read (the OLD_ parameter), not by the current
    // field value.
    UPD_Custo_Titulo_Pagar->ModifySQL = QStringLiteral(
        "UPDATE TARVO_FIN.CUSTO_TITULO_PAGAR SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, "
        "CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = NVL(:VALOR, 0), "
        "OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO "
        "WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR");
    UPD_Custo_Titulo_Pagar->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR");
    Q_Custo_Titulo_Pagar->UpdateObject = UPD_Custo_Titulo_Pagar;

    Q_Total_Custo = new db::Query(this);
    Q_Total_Custo->setObjectName(QStringLiteral("Q_Total_Custo"));
    // Because of the GROUP BY, a title without cost rows yields no row at all rather than zeros,
    // so every reader tests IsEmpty first. MAX only picks the title value, which the join repeats
    // on each cost row. A stored title of 100 with rows of 30 and 20 gives 50 distributed and 50
    // left.
    Q_Total_Custo->SQL = QStringLiteral(R"(SELECT /*PRG #4044*/ C.SEQUENCIAL_TITULO_PAGAR,
       SUM(C.VALOR) VALOR_DISTRIBUIDO, MAX(T.VALOR) - SUM(C.VALOR) A_DISTRIBUIR
  FROM TARVO_FIN.CUSTO_TITULO_PAGAR C
  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR
 WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 GROUP BY C.SEQUENCIAL_TITULO_PAGAR)");
    DS_Total_Custo = new db::DataSource(this);
    DS_Total_Custo->setObjectName(QStringLiteral("DS_Total_Custo"));
    DS_Total_Custo->SetDataSet(Q_Total_Custo);

    LabelTabelaRateio = rotulo(pnlTabelaRateio, QStringLiteral("LabelTabelaRateio"), QString(), 224, 8, 112);
    rotulo(TabSheet2, QString(), QStringLiteral("Valor Título"), 8, 330, 80);
    LabelValorTitulo = rotulo(TabSheet2, QStringLiteral("LabelValorTitulo"), QString(), 90, 330, 110);
    rotulo(TabSheet2, QString(), QStringLiteral("Distribuído"), 220, 330, 70);
    LabelDistribuido = rotulo(TabSheet2, QStringLiteral("LabelDistribuido"), QString(), 292, 330, 110);
    rotulo(TabSheet2, QString(), QStringLiteral("A Distribuir"), 420, 330, 80);
    LabelADistribuir = rotulo(TabSheet2, QStringLiteral("LabelADistribuir"), QString(), 502, 330, 110);
    for (ui::Label* l : {LabelValorTitulo, LabelDistribuido, LabelADistribuir})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    b_adiciona->OnClick = [this] { b_adicionaClick(); };
    b_modifica->OnClick = [this] { b_modificaClick(); };
    b_exclui->OnClick = [this] { b_excluiClick(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    SpeedButton5->OnClick = [this] { SpeedButton5Click(); };
    Edit2->OnExit = [this] { Edit2Exit(); };
    TeclaPesquisa(Edit2, SpeedButton4, false);
    DBEdit7->OnExit = [this] { DBEdit7Exit(); };

    Q_Custo_Titulo_Pagar->AfterInsert = [this](db::Query& c) {
        // 1, 2
        c.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR"))->Value =
            ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_CUSTO_TITULO_PAGAR"));
        // The link to the title is filled in here because the cached row is written with whatever
        // this field holds; the parameter of the SELECT does not supply it.
        c.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
            F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
        // 3: what is still to distribute
        AbreTotalCusto();
        // With no stored rows the proposal is the whole title value. Otherwise it is the rest: a
        // title of 1000 with 600 distributed proposes 400. The totals are reopened just before, so
        // the proposal does not come from an earlier state.
        c.FieldByName(QStringLiteral("VALOR"))->Value =
            Q_Total_Custo->IsEmpty()
                ? F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("VALOR"))->Value()
                : Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR"))->Value();
    };
    Q_Custo_Titulo_Pagar->AfterOpen = [](db::Query& c) {
        c.FieldByName(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
    // The totals query is not linked to the rows by a master source, so it is reopened at each
    // change of row, which also covers the opening of another title's rows.
    Q_Custo_Titulo_Pagar->AfterScroll = [this](db::Query&) { AbreTotalCusto(); };
    // The dialog holds the setting it read when last shown; if the dialog does not exist, the
    // configuration is asked directly, so the check on a post does not depend on the window.
    Q_Custo_Titulo_Pagar->BeforePost = [this](db::Query& c) {
        const int unificado = F_Titulo_Pagar_Detalhe_Custo
                                  ? F_Titulo_Pagar_Detalhe_Custo->plano_contas_unificado
                                  : BuscaValorConfig(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
        VerificaCustoTituloPagar(c, *F_Titulo_Pagar->Q_TituloPagar, unificado);
    };
    // A posted row may belong to a title whose costs come from an entry invoice; the call
    // regenerates them if they no longer match and otherwise returns without writing.
    Q_Custo_Titulo_Pagar->AfterPost = [this](db::Query&) { GeraCustoTituloPagar(); };
    // The Abort stops the deletion before the row leaves the cache, and it also ends the calling
    // button handler, so neither the totals nor the warning that follow a deletion are reached.
    Q_Custo_Titulo_Pagar->BeforeDelete = [](db::Query&) {
        if (CustoPresoNotaEntrada(*F_Titulo_Pagar->Q_TituloPagar)) {
            ui::MessageDlg(MensagemCustoPresoNotaEntrada(), ui::mtError, {ui::mbOK});
            throw platform::Abort();
        }
    };
    // The title's own save: its rows follow it before the commit.
    OnCommit = [this](bool exclusao) {
        // When the title itself is deleted there is nothing to regenerate, check or unlink.
        if (!exclusao)
            AposAplicarTitulo();
    };
}

// --- totals -------------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::AbreTotalCusto()
{
    // Row events call this too, and without the title window there is no title to total.
    if (!F_Titulo_Pagar)
        return;
    db::Query& t = *F_Titulo_Pagar->Q_TituloPagar;
    // The query is closed before its parameter changes so that Open runs it again; the same title
    // can have new totals after a row was saved.
    Q_Total_Custo->Close();
    Q_Total_Custo->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
        t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_Total_Custo->Open();
    // Both the query fields and the captions use the title's own mask, with two decimals as the
    // fallback for a title that has none.
    QString mascara = t.FieldByName(QStringLiteral("MASCARA"))->AsString();
    if (mascara.isEmpty())
        mascara = QStringLiteral("##,###,##0.00");
    for (const char* nome : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"})
        Q_Total_Custo->FieldByName(QLatin1String(nome))->DisplayFormat = mascara;
    // This is the value in the title's current record, typed changes included, while A_DISTRIBUIR
    // comes from the stored title. The add and modify buttons therefore save a changed value
    // before the dialog opens.
    const double valor = t.FieldByName(QStringLiteral("VALOR"))->AsFloat();
    // No totals row means nothing is distributed yet: the captions show 0 and the full title
    // value.
    const bool vazio = Q_Total_Custo->IsEmpty();
    LabelValorTitulo->SetCaption(db::FormatFloat(mascara, valor));
    LabelDistribuido->SetCaption(
        db::FormatFloat(mascara, vazio ? 0.0 : Q_Total_Custo->FieldByName(QStringLiteral("VALOR_DISTRIBUIDO"))->AsFloat()));
    LabelADistribuir->SetCaption(
        db::FormatFloat(mascara, vazio ? valor : Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR"))->AsFloat()));
    // The dialog's two totals are plain labels not bound to data, so they change only when they
    // are copied here.
    if (F_Titulo_Pagar_Detalhe_Custo) {
        F_Titulo_Pagar_Detalhe_Custo->DBTextDistribuido->setText(LabelDistribuido->Caption());
        F_Titulo_Pagar_Detalhe_Custo->DBTextADistribuir->setText(LabelADistribuir->Caption());
    }
}

// --- who may change the rows ---------------------------------------------------------------------------

int TF_Titulo_Pagar_Detalhe::VerificaPermissaoDistribuicao(int tipo)
{
    // The number is cast straight to AcaoDistribuicao: the buttons pass 0 to add, 1 to modify and
    // 2 to delete, so the enum's values must keep that order. The method returns 1 or throws;
    // callers ignore the result and rely on the exception.
    db::Query& t = *F_Titulo_Pagar->Q_TituloPagar;
    // USER is Oracle's session user, so the rights belong to the database login. Without an
    // employee row for it, the rights keep the defaults of DireitosDistribuicao.
    auto usuario = ConsultaComParametros(QStringLiteral(
        "SELECT /*PRG #4044*/ PERMITE_EXCLUIR_DISTRIB_FIN, ALTERAR_DISTRIBUICAO FROM TARVO_RH.FUNCIONARIO "
        "WHERE USERNAME = USER"));
    DireitosDistribuicao direitos;
    if (!usuario->IsEmpty()) {
        // A null right to delete counts as 0, whereas the right to alter is handed on as it is,
        // null included, for the rule to judge.
        direitos.permiteExcluirDistribFin = usuario->Fields(0)->IsNull() ? QVariant(0) : usuario->Fields(0)->Value();
        direitos.alterarDistribuicao = usuario->Fields(1)->Value();
    }
    const QString recusa =
        RecusaDistribuicao(static_cast<AcaoDistribuicao>(tipo), direitos,
                           BuscaValorConfig(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1,
                           t.FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString(),
                           t.FieldByName(QStringLiteral("ORIGEM"))->AsString());
    // An empty text means the action is allowed; otherwise the user sees the reason and the
    // handler ends before it has touched title or rows.
    if (!recusa.isEmpty()) {
        ui::MessageDlg(recusa, ui::mtInformation, {ui::mbOK});
        throw platform::Abort();
    }
    return 1;
}

// --- buttons -------------------------------------------------------------------------------------------------

namespace {

// The typed value differs from the stored one (a new title has none stored).
bool valorAlterado(db::Query& t)
{
    const QVariant gravado =
        BuscaCampo(QStringLiteral("TARVO_FIN.TITULO_PAGAR"), QStringLiteral("VALOR"),
                   QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QString(),
                   t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    // Both sides are rounded to cents: against a stored 150.00, a typed 150.004 counts as
    // unchanged and 150.01 as changed.
    return gravado.isNull() || centavos(gravado.toDouble()) != centavos(t.FieldByName(QStringLiteral("VALOR"))->AsFloat());
}

} // namespace

void TF_Titulo_Pagar_Detalhe::b_adicionaClick()
{
    VerificaPermissaoDistribuicao(0);
    db::Query& t = *MainTable;
    // Set after the permission check, so a refused user does not trigger it. From here on it runs
    // at every exit, exceptions included, and puts the title back in edit unless
    // v_nota_entrada_fechado is 1.
    auto fim = qScopeGuard([this] {
        if (!Editando() && v_nota_entrada_fechado != 1)
            MainTable->Edit();
        desabilita_origem_avulso();
    });
    if (!editando(t) && !valorAlterado(t))
        return;
    // The title goes to the database first because the cost rows refer to its key and the proposed
    // value is computed from the stored title value.
    GravaTitulo();
    if (!Editando())
        t.Edit();
    TF_Titulo_Pagar_Detalhe_Custo& dialogo = *F_Titulo_Pagar_Detalhe_Custo;
    // In this mode the row is opened here and the dialog merely shown; otherwise the dialog's own
    // NovoRegistro takes the query. Insert fires AfterInsert, so key, title and value are filled
    // before the window appears.
    if (ModoDevolucao()) {
        Q_Custo_Titulo_Pagar->Insert();
        dialogo.ShowModal();
    } else {
        dialogo.NovoRegistro(*Q_Custo_Titulo_Pagar);
    }
    AbreTotalCusto();
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick()
{
    VerificaPermissaoDistribuicao(1);
    if (!b_modifica->Enabled() || Q_Custo_Titulo_Pagar->IsEmpty())
        return;
    db::Query& t = *MainTable;
    // Unlike adding, a title in edit whose value is unchanged is not saved first: its stored value
    // is already the one the totals need.
    if (t.State() == db::DataSetState::Insert || valorAlterado(t)) {
        GravaTitulo();
        if (!Editando())
            t.Edit();
    }
    TF_Titulo_Pagar_Detalhe_Custo& dialogo = *F_Titulo_Pagar_Detalhe_Custo;
    if (ModoDevolucao()) {
        Q_Custo_Titulo_Pagar->Edit();
        dialogo.ShowModal();
    } else {
        dialogo.AlteraRegistro(*Q_Custo_Titulo_Pagar);
    }
    AbreTotalCusto();
}

void TF_Titulo_Pagar_Detalhe::b_excluiClick()
{
    VerificaPermissaoDistribuicao(2);
    if (Q_Custo_Titulo_Pagar->IsEmpty())
        return;
    if (ModoDevolucao())
        Q_Custo_Titulo_Pagar->Delete();
    else
        F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(*Q_Custo_Titulo_Pagar);
    AbreTotalCusto();
    // After the last row is gone the totals query is empty, so the whole title value is what
    // remains.
    const double falta = Q_Total_Custo->IsEmpty()
                             ? MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat()
                             : Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR"))->AsFloat();
    // Only a reminder; the blocking check is Verifica_Rateio. With a title of 500 and rows of 300
    // and 200, deleting the second leaves 200 and warns, while a negative rest stays silent.
    if (Q_Total_Custo->IsEmpty() || falta > 0)
        ui::MessageDlg(QStringLiteral("Atenção! Faltam ") + db::NumberText(falta, QLatin1Char(',')) +
                           QStringLiteral(" a serem distribuídos na apuração dos custos!!!"),
                       ui::mtWarning, {ui::mbOK});
}

void TF_Titulo_Pagar_Detalhe::SpeedButton4Click()
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant v = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG #4044*/ ID_TABELA_RATEIO \"Tabela\", DESCRICAO \"Descrição\" "
                       "FROM TARVO_GER.TABELA_RATEIO"),
        1, 2, 3, pgWordSearch, QString());
    // A null result means no table was chosen, and the number typed before stays.
    if (v.isNull())
        return;
    Edit2->SetText(v.toString());
    // Setting the text does not make the field lose focus, so the description is looked up by a
    // direct call.
    Edit2Exit();
}

void TF_Titulo_Pagar_Detalhe::Edit2Exit()
{
    // Text that is not a whole number, or is too large for 64 bits, clears the label; so does a
    // number with no table, since its lookup yields an empty text.
    bool numero = false;
    const qlonglong tabela = Edit2->Text().trimmed().toLongLong(&numero);
    LabelTabelaRateio->SetCaption(
        numero ? BuscaCampo(QStringLiteral("TARVO_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"),
                            QStringLiteral("ID_TABELA_RATEIO"), QString(), tabela)
                     .toString()
               : QString());
}

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click()
{
    db::Query& t = *MainTable;
    // The package called below works from the title's key in the database, so a new title or a
    // changed value is saved first; an open edit is saved too while DATA_BAIXA is empty. This
    // happens even if the table field turns out to be blank.
    if (t.State() == db::DataSetState::Insert || valorAlterado(t) ||
        (t.State() == db::DataSetState::Edit && t.FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull())) {
        GravaTitulo();
        if (!Editando())
            t.Edit();
    }
    const QString texto = Edit2->Text().trimmed();
    if (texto.isEmpty())
        return;
    bool numero = false;
    const qlonglong tabela = texto.toLongLong(&numero);
    const QString descricao =
        numero ? BuscaCampo(QStringLiteral("TARVO_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"),
                            QStringLiteral("ID_TABELA_RATEIO"), QString(), tabela)
                     .toString()
               : QString();
    LabelTabelaRateio->SetCaption(descricao);
    // One message covers both text that is not a number and a number without a table, since both
    // end with an empty description.
    if (descricao.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Tabela de rateio não encontrada!"), ui::mtWarning, {ui::mbOK});
        throw platform::Abort();
    }
    // A table adds rows: the user's right to add and the entry invoice's hold apply to it too.
    VerificaPermissaoDistribuicao(0);
    // Tested here because the package inserts the rows inside the database, where the events of
    // the cost query do not run.
    if (CustoPresoNotaEntrada(t)) {
        ui::MessageDlg(MensagemCustoPresoNotaEntrada(), ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    if (ui::MessageDlg(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") + descricao +
                           QStringLiteral("?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    UnidadeDeTrabalho(banco(), [&] {
        db::Query q;
        q.DatabaseName = QStringLiteral("Data_Base");
        q.SQL = QStringLiteral("BEGIN TARVO_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR("
                               ":p_id_tabela_rateio, :p_sequencial_titulo_pagar); END;");
        q.ParamByName(QStringLiteral("p_id_tabela_rateio"))->Value = tabela;
        q.ParamByName(QStringLiteral("p_sequencial_titulo_pagar"))->Value =
            t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
        q.ExecSQL();
    });
    // The new rows were made by the database and are unknown to the cached query, so it is
    // reopened before the totals are shown.
    AbreCustos();
    AbreTotalCusto();
}

void TF_Titulo_Pagar_Detalhe::DBEdit7Exit()
{
    RegrasValor();
}

// --- the total check -------------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::Verifica_Rateio()
{
    db::Query& t = *F_Titulo_Pagar->Q_TituloPagar;
    // 1
    const double valor = t.FieldByName(QStringLiteral("VALOR"))->AsFloat();
    // A title of value zero has nothing to apportion, and any other AtivaOuDesativa switches the
    // check off.
    if (AtivaOuDesativa != 1 || valor == 0)
        return;
    // 2
    if (BuscaCampo(QStringLiteral("TARVO_FIN.ESPECIE_TITULO"), QStringLiteral("OBRIGATORIO_RATEIO_CUSTO_PAGAR"),
                   QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QString(),
                   t.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value())
            .toInt() != 1)
        return;
    // 3: the stored rows, not the cached ones
    const double soma =
        ConsultaComParametros(QStringLiteral("SELECT /*PRG #4044*/ NVL(SUM(VALOR), 0) FROM TARVO_FIN.CUSTO_TITULO_PAGAR "
                                             "WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                              {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()}})
            ->Fields(0)
            ->AsFloat();
    // The sum is 0 rather than null for a title without rows, so such a title is still compared: a
    // value of 300 is checked against 0. An empty answer means the two agree.
    const QString recusa = ConfereRateio(valor, soma);
    if (recusa.isEmpty())
        return;
    // 4: inside a save the save itself rolls back and leaves the title in edit
    if (F_GerarParcelasContasPagar)
        F_GerarParcelasContasPagar->v_new_sequencial = 0;
    // Outside a save, with nothing pending, the title is reopened for the user to correct it. With
    // updates pending it is left alone.
    if (t.State() == db::DataSetState::Browse && !t.UpdatesPending() && !t.IsEmpty())
        t.Edit();
    ui::MessageDlg(recusa, ui::mtError, {ui::mbOK});
    // When called from AposAplicarTitulo, this exception leaves the save before its commit.
    throw platform::Abort();
}

// --- the rows an entry invoice owns ---------------------------------------------------------------------------------

bool TF_Titulo_Pagar_Detalhe::PrecisaRegerarCusto()
{
    // Must be asked before the title is written: afterwards the stored value equals the typed one
    // and a changed value could no longer be noticed. GeraCustoTituloPagar keeps a positive answer
    // in m_custoPendente for that reason.
    db::Query& t = *F_Titulo_Pagar->Q_TituloPagar;
    if (t.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->IsNull())
        return false;
    const QDateTime emissao = t.FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime();
    // One round trip fetches the start date, whether the title is stored, its stored value and its
    // number of cost rows. The results are read by position 0 to 3, so the column order must not
    // change.
    auto gravado = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4044*/ C.DATA_SISTEMA_CUSTO_NE,
       (SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR) EXISTE,
       (SELECT T.VALOR FROM TARVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR) VALOR,
       (SELECT COUNT(*) FROM TARVO_FIN.CUSTO_TITULO_PAGAR CT
         WHERE CT.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR) CUSTOS
  FROM TARVO.CONFIG_TARVO C)"),
                                         {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                           t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()}});
    // Without a start date or an issue date nothing is regenerated. Only the days are compared: a
    // start on the 10th includes a title issued on the 10th at any hour, but not one issued on the
    // 9th.
    if (gravado->IsEmpty() || gravado->Fields(0)->IsNull() || !emissao.isValid() ||
        gravado->Fields(0)->AsDateTime().date() > emissao.date())
        return false;
    // Comes before the value comparison because a title not yet stored has a null value in column
    // 2.
    if (gravado->Fields(1)->AsInteger() == 0 || gravado->Fields(3)->AsInteger() == 0)
        return true;
    return centavos(gravado->Fields(2)->AsFloat()) != centavos(t.FieldByName(QStringLiteral("VALOR"))->AsFloat());
}

void TF_Titulo_Pagar_Detalhe::RegeraCusto()
{
    // Opens no transaction of its own: it runs either in the unit of work of GeraCustoTituloPagar
    // or in the title's save, and shares its outcome.
    db::Query& t = *F_Titulo_Pagar->Q_TituloPagar;
    db::Query q;
    q.DatabaseName = QStringLiteral("Data_Base");
    q.SQL = QStringLiteral("BEGIN TARVO_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA, "
                           ":SEQUENCIAL_TITULO_PAGAR, :DATA_VENCIMENTO); END;");
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value =
        t.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value();
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
        t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    // The time is dropped; Qt turns an invalid QTime beside a valid date into midnight.
    q.ParamByName(QStringLiteral("DATA_VENCIMENTO"))->Value =
        QDateTime(t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime().date(), QTime());
    q.ExecSQL();
}

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar()
{
    // 1: the value being typed is taken first
    if (DBEdit7->hasFocus() && DBEditJurosMulta->CanFocus())
        DBEditJurosMulta->SetFocus();
    if (!F_Titulo_Pagar || !F_Titulo_Pagar->Q_TituloPagar->Active())
        return;
    db::Query& t = *F_Titulo_Pagar->Q_TituloPagar;
    // An empty query in Insert state is a new title being typed and goes on; an empty one in any
    // other state has no title to work on.
    if (t.IsEmpty() && t.State() != db::DataSetState::Insert)
        return;
    // 2
    if (!PrecisaRegerarCusto())
        return;
    // 3, 4: posted and not yet written, inside the title's save: the rows follow once the
    // title is applied, before that save commits, so a failure anywhere leaves neither.
    if (t.State() == db::DataSetState::Browse && t.UpdatesPending()) {
        // The key is kept, not just a flag, so that AposAplicarTitulo acts only if the title being
        // saved is the same one.
        m_custoPendente = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
        return;
    }
    // Unsaved changes are the save's to regenerate; nothing is written ahead of it.
    if (editando(t) || t.UpdatesPending())
        return;
    // Reached only when the title has no unsaved changes, so no save will carry the rows and they
    // get a unit of work of their own.
    UnidadeDeTrabalho(banco(), [this] { RegeraCusto(); });
    // 5
    AbreCustos();
}

void TF_Titulo_Pagar_Detalhe::AposAplicarTitulo()
{
    db::Query& t = *F_Titulo_Pagar->Q_TituloPagar;
    const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    // Both marks are copied and cleared before anything can throw, so a failed save does not leave
    // them behind to act on a later one.
    const QVariant pendente = m_custoPendente;
    m_custoPendente = QVariant();
    const bool verificaRateio = m_rateioNaGravacao;
    m_rateioNaGravacao = false;
    // The rows are regenerated before the total check because that check sums the stored rows; in
    // the reverse order it would judge the old ones.
    if (!pendente.isNull() && pendente == chave) {
        RegeraCusto();
        AbreCustos();
    }
    if (verificaRateio)
        Verifica_Rateio();
    // Invoice links the user removed by changing the origin go with this save.
    if (!m_desvinculaNotas.isNull() && m_desvinculaNotas == chave) {
        // Both statements run inside the title's save and are undone with it if one fails.
        for (const char* sql : {"UPDATE TARVO_FIN.TITULO_PAGAR\n   SET SEQUENCIAL_NOTA_ENTRADA = NULL\n"
                                " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR",
                                "DELETE FROM TARVO_MAT.VENCIMENTOS_NOTA\nWHERE SEQUENCIAL_TITULO_PAGAR = "
                                ":SEQUENCIAL_TITULO_PAGAR"}) {
            db::Query q;
            q.DatabaseName = QStringLiteral("Data_Base");
            q.SQL = QString::fromLatin1(sql);
            q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value = chave;
            q.ExecSQL();
        }
        // Unlike the other two marks, this one is cleared only after both statements succeeded, so
        // the request to unlink survives a failed attempt and is carried out at the next save of
        // the same title.
        m_desvinculaNotas = QVariant();
    }
}
