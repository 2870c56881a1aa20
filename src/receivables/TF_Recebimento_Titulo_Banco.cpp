/*
 * Completes a staged write-off through a bank account: one bank movement for the total of the
 * staged titles, and in mode "N" one receipt per work row tied to that movement. Opening the
 * dialog loads the account and history defaults of the current write-off type, and leaving a field
 * resolves what was typed. The staged rows belong to the receipt window, reached through
 * JanelaRecebimento, so that window must stay open while this one works. OK repeats the account
 * and document checks and writes in one unit of work, then closes the dialog and refreshes the
 * title list. The operation mode has to be set before the dialog is shown.
 */
#include "receivables/TF_Recebimento_Titulo_Banco.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/BaixaRecebimento.h"
#include "receivables/PaineisRecebimento.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Recebimento_Titulo_Banco_Detalhe.h"

#include <tuple>

// A QPointer turns null by itself when the dialog is destroyed, so code that reaches the dialog
// through it can test for that.
QPointer<TF_Recebimento_Titulo_Banco> F_Recebimento_Titulo_Banco;

namespace {

// What a bank receipt copies of its work row; numbers as numbers, so an empty account is 0.
QStringList ColunasRecebimento()
{
    // The same list builds the SELECT on the work table and the insert into the receipt table, so
    // a column added here is both read and written. The movement number comes first because the
    // shared line columns do not bring it along here.
    return QStringList{QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")} +
           receivables::ColunasLinhaRecebimento();
}

} // namespace

// Builds the controls and binds the handlers; no data is read until FormShow. Handlers are lambdas
// over this, so they must not outlive the dialog.
TF_Recebimento_Titulo_Banco::TF_Recebimento_Titulo_Banco(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Banco"));
    SetCaption(QStringLiteral("Recebimento Título"));
    resize(700, 520);
    // Tested directly instead of through JanelaRecebimento, which raises an error when the receipt
    // window is closed. Without that window the grid is built with a null source.
    db::DataSource* fonte = F_Recebimento_Titulo ? F_Recebimento_Titulo->DS_Recebimento_Titulo : nullptr;
    const auto rotulo = [this](const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::Label(this, QLatin1String(nome), texto);
        l->SetBounds(x, y, w, 15);
        return l;
    };
    const auto campo = [this](const char* nome, int x, int y, int w) {
        auto* e = new ui::Edit(this, QLatin1String(nome));
        e->SetBounds(x, y, w, 22);
        return e;
    };
    const auto pesquisa = [this](const char* nome, int x, int y) {
        auto* b = new ui::SpeedButton(this, QLatin1String(nome), QStringLiteral("..."));
        b->SetBounds(x, y, 22, 22);
        return b;
    };

    const receivables::PainelConta conta =
        receivables::CriaPainelConta(this, QStringLiteral("Conta Corrente"), 44);
    Label_Conta = conta.titulo;
    Edit3 = conta.numero;
    b_conta = conta.pesquisa;
    // The order of these five labels must match the list LocalizaConta passes to
    // MostraContaRecebimento; changing one alone would put account details under the wrong label.
    std::tie(Label12, Label6, Label22, Label16, Label11) = std::tuple_cat(conta.descricoes);

    Label_Historico = rotulo("Label_Historico", QStringLiteral("Histórico"), 8, 114, 100);
    Edit5 = campo("Edit5", 8, 130, 80);
    b_historico = pesquisa("b_historico", 90, 130);
    Label13 = rotulo("Label13", QString(), 118, 134, 300);
    Label_Especie = rotulo("Label_Especie", QStringLiteral("Espécie"), 470, 114, 100);
    Edit6 = campo("Edit6", 470, 130, 80);
    b_especie = pesquisa("b_especie", 552, 130);

    Label_Data = rotulo("Label_Data", QStringLiteral("Data"), 8, 160, 100);
    DateEdit1 = new ui::DateEdit(this, QStringLiteral("DateEdit1"));
    DateEdit1->SetBounds(8, 176, 100, 22);
    Label_Documento = rotulo("Label_Documento", QStringLiteral("Documento"), 118, 160, 120);
    Edit7 = campo("Edit7", 118, 176, 150);
    Edit7->SetMaxLength(30);
    Label_Total = rotulo("Label_Total", QStringLiteral("Total"), 280, 160, 120);
    Label9 = rotulo("Label9", QString(), 280, 180, 130);
    Label9->setStyleSheet(QStringLiteral("font-weight: bold"));
    Label_Indice = rotulo("Label_Indice", QStringLiteral("Índice"), 420, 160, 120);
    Label14 = rotulo("Label14", QString(), 420, 180, 200);

    Label_Titulos = rotulo("Label_Titulos", QStringLiteral("Títulos Selecionados"), 8, 212, 200);
    b_modifica = new ui::SpeedButton(this, QStringLiteral("b_modifica"), QStringLiteral("Modifica"));
    b_modifica->SetBounds(520, 206, 84, 24);
    b_exclui = new ui::SpeedButton(this, QStringLiteral("b_exclui"), QStringLiteral("Exclui"));
    b_exclui->SetBounds(608, 206, 84, 24);
    // The grid shows the receipt window's own staged rows, so a change made by the line window and
    // the total in Label9 come from the same query.
    const receivables::GradeTitulos titulos =
        receivables::CriaGradeTitulos(this, fonte, QStringLiteral("Bruto"), 234, 684, 276);
    DBGrid1 = titulos.grade;
    PopupMenu_Titulos = titulos.menu;
    Modifica1 = titulos.modifica;
    Exclui1 = titulos.exclui;

    Q_Work_Recebimento = new db::Query(this);
    Q_Work_Recebimento->setObjectName(QStringLiteral("Q_Work_Recebimento"));
    AddComponent(Q_Work_Recebimento, ui::ComponentKind::Query);
    Q_Work_Recebimento->SQL = QStringLiteral("SELECT /*PRG #5153*/ ") +
                              ColunasRecebimento().join(QStringLiteral(", ")) +
                              QStringLiteral("\n  FROM WORK_RECEBIMENTO");

    Edit3->OnExit = [this] { Edit3Exit(); };
    // True means the user left the field, which allows the message and the return of focus;
    // FormShow passes false for the same lookup.
    Edit5->OnExit = [this] { Edit5Exit(true); };
    Edit7->OnExit = [this] { Edit7Exit(); };
    TeclaPesquisa(Edit3, b_conta, true);
    TeclaPesquisa(Edit5, b_historico, true);
    TeclaPesquisa(Edit6, b_especie, true);
    b_conta->OnClick = [this] { b_contaClick(); };
    b_historico->OnClick = [this] { b_historicoClick(); };
    b_especie->OnClick = [this] { b_especieClick(); };
    b_modifica->OnClick = [this] { b_modificaClick(); };
    b_exclui->OnClick = [this] { b_excluiClick(); };
    Modifica1->OnClick = [this] { b_modificaClick(); };
    Exclui1->OnClick = [this] { b_excluiClick(); };
    DBGrid1->OnDblClick = [this] { b_modificaClick(); };
}

// The line window has to exist before the grid can be used, since b_modificaClick and
// b_excluiClick call it without testing the pointer.
void TF_Recebimento_Titulo_Banco::FormCreate()
{
    TFilter::FormCreate();
    // The line window lives as long as the dialog, which releases it with itself.
    ui::CreateForm(F_Recebimento_Titulo_Banco_Detalhe, this);
}

// Prepares the dialog from the mode and the write-off type. The order matters: the account number
// must be in Edit3 before LocalizaConta can resolve it, and the history code in Edit5 before
// Edit5Exit can bring its description and species.
void TF_Recebimento_Titulo_Banco::FormShow()
{
    TFilter::FormShow();
    // 1
    m_documentoSequencial = BuscaValorConfig(QStringLiteral("gera_doc_sequencial_bancario")).toInt() == 1;
    // With sequential documents the number is taken on opening and kept: it is proposed as the
    // document here and becomes the movement's key in B_OKClick. A user who edits the document
    // changes the text, not the key.
    if (m_documentoSequencial) {
        seq_movimento_bancario = ProximoSequencial(QStringLiteral("tarvo_fin.sq_movimento_bancario"));
        // The cast to a whole number keeps the digits: a double of 1234567 would otherwise be
        // printed as 1.23457e+06.
        Edit7->SetText(QString::number(qint64(seq_movimento_bancario)));
    }
    // 2
    const bool novo = operacao == u"N";
    for (ui::ControlBase* c :
         std::initializer_list<ui::ControlBase*>{Edit3, Edit6, DateEdit1, b_especie, b_exclui})
        c->SetEnabled(novo);
    // The menu entry follows the button, as both run b_excluiClick.
    Exclui1->SetEnabled(novo);
    // 3
    auto tipo =
        ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5154*/ T.PERMITE_ALTERAR_CONTA,
       T.CODIGO_HISTORICO_BANCARIO, T.PERMITE_ALTERAR_HISTORICO, C.NUMERO_CONTA
  FROM TARVO_FIN.TIPO_BAIXA T
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
 WHERE T.CODIGO_TIPO_BAIXA = :tipo_baixa)"),
                              {{QStringLiteral("tipo_baixa"), JanelaRecebimento().CodigoTipoBaixa()}});
    // Gives a null value when the write-off type has no row. Its toInt is 0, so both permissions
    // below then come out as denied.
    const auto valor = [&](const char* coluna) {
        return tipo->IsEmpty() ? QVariant() : tipo->FieldByName(QLatin1String(coluna))->Value();
    };
    const bool alteraConta = valor("PERMITE_ALTERAR_CONTA").toInt() != 0;
    const bool alteraHistorico = valor("PERMITE_ALTERAR_HISTORICO").toInt() != 0;
    // The LEFT JOIN keeps a type that has no default account, so its permissions and history are
    // still read even though the account number is null.
    Edit3->SetText(tipo->IsEmpty() ? QString()
                                   : tipo->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString());
    EdicaoAberta(Edit3, alteraConta);
    Edit5->SetText(tipo->IsEmpty()
                       ? QString()
                       : tipo->FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsString());
    // Fills the description and species of the default history. A type may have no history, so the
    // blank case must pass without a message while the dialog is opening.
    Edit5Exit(false);
    EdicaoAberta(Edit5, alteraHistorico);
    b_historico->SetEnabled(alteraHistorico);
    // 4
    b_conta->SetEnabled(novo && alteraConta);
    // The default account's bank and agency are shown at once; OK checks it again.
    LocalizaConta(false);
}

// Resolves the typed account number for the write-off type and local company into seq_conta, and
// shows its details. With avisa false a missing account just returns false; with avisa true it
// shows the message, returns the focus and throws Abort, so callers need not test the result.
bool TF_Recebimento_Titulo_Banco::LocalizaConta(bool avisa)
{
    const auto conta = receivables::LocalizaContaRecebimento(
        JanelaRecebimento().CodigoTipoBaixa(), Edit3->Text(), JanelaRecebimento().EmpresaLocal());
    // Zero stands for no account. It replaces the key of the account found before, so a number
    // that no longer resolves cannot leave the old key behind.
    seq_conta = conta ? conta->sequencial : 0;
    receivables::MostraContaRecebimento(conta, {Label12, Label6, Label22, Label16, Label11});
    if (conta || !avisa)
        return conta.has_value();
    ui::MessageDlg(QStringLiteral("Número de Conta Corrente Inválido !"), ui::mtError, {ui::mbOK});
    FocaSePuder(Edit3);
    // Abort unwinds through the caller as well, which is how B_OKClick stops before it writes
    // anything.
    throw platform::Abort();
}

void TF_Recebimento_Titulo_Banco::Edit3Exit()
{
    LocalizaConta(true);
}

void TF_Recebimento_Titulo_Banco::b_contaClick()
{
    const QVariant conta = receivables::PesquisaContaRecebimento(JanelaRecebimento().CodigoTipoBaixa(),
                                                                 JanelaRecebimento().EmpresaLocal(), false);
    if (conta.isNull())
        return;
    Edit3->SetText(conta.toString());
    // A picked account takes the same path as a typed one, so seq_conta and the labels follow it.
    Edit3Exit();
}

// Looks up the history code and lets it drive the species: a known code sets the description, the
// species and whether that species may be changed. A blank code shows "-" and leaves the species
// alone; a code with no row clears both description and species.
void TF_Recebimento_Titulo_Banco::Edit5Exit(bool porControle)
{
    const QString codigo = Edit5->Text().trimmed();
    if (codigo.isEmpty()) {
        if (porControle)
            ui::MessageDlg(QStringLiteral("Histórico Inexistente !"), ui::mtError, {ui::mbOK});
        Label13->SetCaption(QStringLiteral("-"));
        if (porControle)
            FocaSePuder(Edit5);
        return;
    }
    auto historico = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #5157*/ DESCRICAO, CODIGO_ESPECIE_MOVIMENTO, PERMITE_ALTERAR_ESPECIE
  FROM TARVO_FIN.HISTORICO_BANCARIO
 WHERE CODIGO_HISTORICO_BANCARIO = :CODIGO)"),
        {{QStringLiteral("CODIGO"), codigo}});
    if (historico->IsEmpty()) {
        Label13->SetCaption(QString());
        Edit6->SetText(QString());
        return;
    }
    Label13->SetCaption(historico->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    // The history's species replaces whatever Edit6 held, so leaving the history field again also
    // overwrites a species the user had changed by hand.
    Edit6->SetText(historico->FieldByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"))->AsString());
    const bool alteraEspecie =
        historico->FieldByName(QStringLiteral("PERMITE_ALTERAR_ESPECIE"))->AsInteger() != 0;
    EdicaoAberta(Edit6, alteraEspecie);
    b_especie->SetEnabled(alteraEspecie);
}

void TF_Recebimento_Titulo_Banco::b_historicoClick()
{
    const QVariant codigo = AbrePesquisaGlobal(QStringLiteral(R"(SELECT /*PRG #5158*/ descricao "Descrição",
       codigo_historico_bancario "Código"
  FROM TARVO_FIN.Historico_Bancario
 WHERE descricao like :wordsearch
 ORDER BY descricao)"),
                                               2, true);
    if (codigo.isNull())
        return;
    // The code is written as a whole number because B_OKClick later parses this text back with
    // toLongLong.
    Edit5->SetText(QString::number(codigo.toLongLong()));
    Edit5Exit(true);
}

void TF_Recebimento_Titulo_Banco::b_especieClick()
{
    const QVariant especie =
        AbrePesquisaGlobal(QStringLiteral(R"(SELECT /*PRG #5159*/ Codigo_Especie_Movimento "Espécie",
       tipo "Tipo"
  FROM TARVO_FIN.Especie_Movimento
 WHERE tipo = 'C'
 ORDER BY Codigo_Especie_Movimento)"),
                           1, false);
    // A null result leaves the species already in Edit6 as it was.
    if (especie.isNull())
        return;
    Edit6->SetText(especie.toString());
}

// In sequential mode, refuses a document number already used by a movement of the same account and
// species; the same number under another account or species passes. It compares with seq_conta, so
// the account must be resolved first, as B_OKClick does. In the other mode it does nothing.
void TF_Recebimento_Titulo_Banco::Edit7Exit()
{
    if (!m_documentoSequencial)
        return;
    auto documento = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #5160*/ COUNT(*)
  FROM TARVO_FIN.MOVIMENTO_BANCARIO
 WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA
   AND DOCUMENTO = :DOCUMENTO
   AND CODIGO_ESPECIE_MOVIMENTO = :ESPECIE)"),
                                           {{QStringLiteral("CONTA"), seq_conta},
                                            {QStringLiteral("DOCUMENTO"), Edit7->Text().trimmed()},
                                            {QStringLiteral("ESPECIE"), Edit6->Text().trimmed()}});
    if (documento->Fields(0)->AsInteger() > 0) {
        ui::MessageDlg(
            QStringLiteral("ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !"),
            ui::mtError, {ui::mbOK});
        FocaSePuder(Edit7);
        throw platform::Abort();
    }
}

// Recomputes the displayed total from the staged rows. The label is for display: B_OKClick sums
// the rows again instead of reading it back.
void TF_Recebimento_Titulo_Banco::AtualizaTotal()
{
    Label9->SetCaption(
        db::FormatFloat(QStringLiteral("#,###,###,##0.00"),
                        receivables::SomaColuna(*JanelaRecebimento().Q_Recebimento_Titulo, "VALOR_LIQUIDO")));
}

void TF_Recebimento_Titulo_Banco::b_modificaClick()
{
    db::Query& w = *JanelaRecebimento().Q_Recebimento_Titulo;
    if (!w.Active() || w.IsEmpty())
        return;
    // The line window may change the net value of the row, hence the new total afterwards.
    F_Recebimento_Titulo_Banco_Detalhe->AlteraRegistro(w);
    AtualizaTotal();
}

void TF_Recebimento_Titulo_Banco::b_excluiClick()
{
    db::Query& w = *JanelaRecebimento().Q_Recebimento_Titulo;
    // The button's state is tested here too because the menu entry reaches the same handler;
    // removal belongs to mode "N".
    if (!b_exclui->Enabled() || !w.Active() || w.IsEmpty())
        return;
    F_Recebimento_Titulo_Banco_Detalhe->ExcluiRegistro(w);
    AtualizaTotal();
}

// Checks first, writes second. Leaving a field has already run the account and document checks,
// but OK repeats them because the fields depend on each other: a document accepted for one account
// can be a duplicate after the account or species changes. An exception in the checks or in the
// unit of work leaves the dialog open.
void TF_Recebimento_Titulo_Banco::B_OKClick()
{
    TF_Recebimento_Titulo& r = JanelaRecebimento();
    // 1
    LocalizaConta(true);
    Edit7Exit();
    // 2
    if (Edit3->Text().trimmed().isEmpty() || Edit6->Text().trimmed().isEmpty() || DateEdit1->IsEmpty() ||
        Edit5->Text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Falta Dados !"), ui::mtError, {ui::mbOK});
        return;
    }
    // Midnight is set explicitly, and the movement and the work rows receive this same value, so
    // their dates agree.
    const QDateTime data(DateEdit1->Date(), QTime(0, 0));
    // The history becomes a whole number before anything is written.
    bool inteiro = false;
    // Accepts whole numbers: "12" gives 12, while "12a" or "1.5" stops here with the message
    // below, before the movement is appended.
    const qint64 historico = Edit5->Text().trimmed().toLongLong(&inteiro);
    if (!inteiro)
        throw platform::Exception(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(Edit5->Text().trimmed()));
    // 3: every staged line went out with "Exclui": no movement without titles.
    db::Query& w = *r.Q_Recebimento_Titulo;
    if (!w.Active() || w.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum título selecionado para o recebimento !"), ui::mtError,
                       {ui::mbOK});
        throw platform::Abort();
    }
    // The movement carries the net total of the staged rows: titles of 100.00 and 50.00 give one
    // movement of 150.00 and, in mode "N", two receipts.
    double soma = 0;
    for (w.First(); !w.Eof(); w.Next())
        soma += w.FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat();
    w.Last();

    // 4 to 7 in one unit of work: a failure anywhere leaves no movement, no receipt and the work
    // rows as they were, and the dialog open with what the user typed.
    db::Query& m = *r.Q_Movimento;
    try {
        UnidadeDeTrabalho(db::Database::Get(m.DatabaseName), [&] {
            m.Append();
            const auto campo = [&m](const char* nome) { return m.FieldByName(QLatin1String(nome)); };
            // Reuses the number taken in FormShow when documents are sequential, so the key
            // matches the proposed document; otherwise a number is drawn now, and opening and
            // cancelling the dialog uses none.
            const double movimento =
                m_documentoSequencial ? seq_movimento_bancario
                                      : ProximoSequencial(QStringLiteral("tarvo_fin.sq_movimento_bancario"));
            campo("SEQUENCIAL_MOVIMENTO_BANCARIO")->Value = movimento;
            campo("SEQUENCIAL_CONTA_CORRENTE")->Value = seq_conta;
            campo("DATA")->Value = data;
            campo("CODIGO_HISTORICO")->Value = historico;
            campo("CODIGO_ESPECIE_MOVIMENTO")->Value = Edit6->Text();
            campo("DOCUMENTO")->Value = Edit7->Text();
            campo("ORIGEM")->Value = QStringLiteral("R");
            campo("VALOR")->Value = soma;
            m.Post();
            m.ApplyUpdates();
            // Leaves the lambda, not the method: outside mode "N" the movement alone is written,
            // and the steps after the unit of work still run.
            if (operacao != u"N")
                return;
            // The update has no condition and marks the whole work table with the movement and
            // date, so the table must hold just the rows of this write-off.
            db::Query trabalho;
            trabalho.SQL = QStringLiteral(
                "UPDATE work_recebimento SET sequencial_movimento_bancario = :movimento, data = :data");
            trabalho.ParamByName(QStringLiteral("movimento"))->Value = movimento;
            trabalho.ParamByName(QStringLiteral("data"))->Value = data;
            trabalho.ExecSQL();
            // Reopened after the update so that the rows read carry the movement number and date;
            // rows fetched earlier would be copied into the receipts without them.
            Q_Work_Recebimento->Close();
            Q_Work_Recebimento->Open();
            for (; !Q_Work_Recebimento->Eof(); Q_Work_Recebimento->Next())
                receivables::InsereRecebimento(QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO"),
                                               ColunasRecebimento(), *Q_Work_Recebimento);
            Q_Work_Recebimento->Close();
        });
    } catch (...) {
        // Puts the queries back for another try: the work query is closed, an appended row still
        // being edited is cancelled, and the cached movement is dropped. Otherwise the next OK
        // would append a second movement beside the failed one.
        Q_Work_Recebimento->Close();
        if (m.State() != db::DataSetState::Browse)
            m.Cancel();
        m.CancelUpdates();
        throw;
    }
    // The cached changes are confirmed after the unit of work has ended well; until then
    // CancelUpdates must still be able to discard the movement.
    m.CommitUpdates();
    // The receipt is committed: the dialog closes whatever follows, so that an error refreshing the
    // list cannot pass for a failed receipt and have the user receive the titles again.
    SetModalResult(ui::mrOk);
    // 8
    try {
        r.Reativa_Sql();
    } catch (const platform::Exception& e) {
        ui::MessageDlg(QStringLiteral("O recebimento foi gravado, mas a lista de títulos não pôde ser "
                                      "atualizada: \r") + e.message(),
                       ui::mtWarning, {ui::mbOK});
    }
}

// Drops the pending changes to the staged rows before the dialog closes. The receipt window is
// tested by pointer because JanelaRecebimento would raise an error if it were already gone, and
// cancelling has to work even then.
void TF_Recebimento_Titulo_Banco::B_CancelaClick()
{
    if (F_Recebimento_Titulo && F_Recebimento_Titulo->Q_Recebimento_Titulo->Active())
        F_Recebimento_Titulo->Q_Recebimento_Titulo->CancelUpdates();
    TFilter::B_CancelaClick();
}
