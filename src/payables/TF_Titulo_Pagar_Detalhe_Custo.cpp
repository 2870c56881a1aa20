/*
 * Edits one row of a payable title's cost distribution: its value, destination and history. Liga
 * supplies the row's query and the totals query; FormShow then decides what is editable from the
 * chart-of-accounts setting, the row's origin and the entry invoice's state. Leaving a code field,
 * or picking from a search, runs the field's exit method, which fetches the description and, for
 * the two destination codes, refuses an invalid one with Abort. The flag plano_contas_unificado,
 * read in FormShow, selects the SQL and the object rule used by these methods. Saving goes through
 * the base class, except in goods-return mode, where the query is applied directly.
 */
#include "payables/TF_Titulo_Pagar_Detalhe_Custo.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

QPointer<TF_Titulo_Pagar_Detalhe_Custo> F_Titulo_Pagar_Detalhe_Custo;

namespace {

// Places a control and returns the same pointer, so the constructor can create, place and store it
// in one expression.
template <class T> T* poe(T* c, int x, int y, int w, int h = 21)
{
    c->SetBounds(x, y, w, h);
    return c;
}

// The width is measured from the text given here, with 20 as the minimum. It does not follow later
// caption changes.
ui::Label* rotulo(QWidget* pai, const QString& texto, int x, int y, const QString& nome = {})
{
    auto* l = new ui::Label(pai, nome, texto);
    l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 15);
    return l;
}

ui::SpeedButton* pesquisa(QWidget* pai, const char* nome, const char* dica, int x, int y)
{
    return poe(new ui::SpeedButton(pai, QLatin1String(nome), QStringLiteral("..."), QString::fromUtf8(dica)), x,
               y, 23, 22);
}

// Tells whether the row already accepts writes; callers use it to call Edit only when it is
// needed.
bool editando(const db::Query& q)
{
    return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

// Also answers false when the title form does not exist, so it can be asked without checking
// F_Titulo_Pagar first.
bool modoDevolucao()
{
    return F_Titulo_Pagar && F_Titulo_Pagar->utiliza_devolucao == 1;
}

// Closes the edit through ReadOnly and leaves its Enabled state alone, while the button is really
// disabled. DBEdit2Exit tests both states for this reason. The cast is unchecked, so the widget
// passed must be a ui::DBEdit.
void abreEdicao(QWidget* edit, ui::SpeedButton* botao, bool abre)
{
    botao->SetEnabled(abre);
    static_cast<ui::DBEdit*>(edit)->SetReadOnly(!abre);
    CorControleEdicao(edit, abre);
}

// The argument resultado is the column returned, counted from 1; the default column and operator
// are the same for the searches of this dialog. A null result means nothing was chosen.
QVariant pesquisaGlobal(const QString& sql, int resultado, const QVariantMap& parametros)
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(sql, resultado, 1, 3, pgWordSearch, QString(), parametros);
}

// Replaces a null with 0 before it is bound. In SQL a comparison with null is never true, so a
// bound 0 gives the conditions and the database function a definite value to work with.
QVariant zeroSeNulo(const QVariant& v)
{
    return v.isNull() ? QVariant(0) : v;
}

// Only what differs: a row merely looked at must not count as changed.
void poeValor(db::Field* campo, const QVariant& valor)
{
    // Values that compare equal may still differ in being null, so both are tested. Without the
    // second test a null could be left standing where a zero or empty value belongs, or the
    // reverse.
    if (campo->Value() != valor || campo->IsNull() != valor.isNull())
        campo->Value = valor;
}

} // namespace

TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"));
    SetCaption(QStringLiteral("Distribuição Financeira"));
    resize(560, 400);
    // The data sources have no dataset yet; the controls below bind to DS_Custo by field name and
    // receive data once Liga has connected it.
    DS_Custo = new db::DataSource(this);
    DS_Custo->setObjectName(QStringLiteral("DS_Custo"));
    DS_Total_Custo = new db::DataSource(this);
    DS_Total_Custo->setObjectName(QStringLiteral("DS_Total_Custo"));
    Q_ContaContabil = new db::Query(this);
    Q_ContaContabil->setObjectName(QStringLiteral("Q_ContaContabil"));
    // Its two parameters, codigo_empenho and codigo_empresa, are bound in verifica_conta_contabil,
    // which is also where it is opened.
    Q_ContaContabil->SQL = SqlContaContabilEmpenho(QStringLiteral("/*PRG #4046*/"));

    auto* corpo = new ui::Panel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::Align::alClient);
    rotulo(corpo, QStringLiteral("Valor"), 12, 14);
    DBEdit1 = poe(new ui::DBEdit(corpo, QStringLiteral("DBEdit1"), DS_Custo, QStringLiteral("VALOR")), 110, 10, 120);
    rotulo(corpo, QStringLiteral("Distribuído"), 250, 14);
    DBTextDistribuido = poe(new ui::Label(corpo, QStringLiteral("DBTextDistribuido")), 320, 14, 90, 15);
    rotulo(corpo, QStringLiteral("A Distribuir"), 420, 14);
    DBTextADistribuir = poe(new ui::Label(corpo, QStringLiteral("DBTextADistribuir")), 490, 14, 70, 15);

    GroupDestino = poe(new ui::GroupBox(corpo, QStringLiteral("GroupDestino"), QStringLiteral("Destino")), 8, 40,
                       544, 110);
    LabelEmpenho = rotulo(GroupDestino, QStringLiteral("Empenho"), 10, 26, QStringLiteral("LabelEmpenho"));
    // The measured width fits "Empenho", but FormShow may change the caption to the longer "Conta
    // Contábil". The fixed 92 pixels from x = 10 reach exactly to DBEdit3 at x = 102.
    LabelEmpenho->SetBounds(10, 26, 92, 15);
    DBEdit3 = poe(new ui::DBEdit(GroupDestino, QStringLiteral("DBEdit3"), DS_Custo, QStringLiteral("CODIGO_EMPENHO")),
                  102, 22, 80);
    b_empenho = pesquisa(GroupDestino, "b_empenho", "Pesquisa Empenho", 184, 21);
    DBTextEmpenho = poe(new ui::DBText(GroupDestino, QStringLiteral("DBTextEmpenho"), DS_Custo,
                                       QStringLiteral("DESCRICAO_EMPENHO")),
                        212, 26, 320, 15);
    rotulo(GroupDestino, QStringLiteral("Objeto Custo"), 10, 54);
    DBEdit2 = poe(new ui::DBEdit(GroupDestino, QStringLiteral("DBEdit2"), DS_Custo,
                                 QStringLiteral("CODIGO_OBJETO_CUSTO")),
                  102, 50, 80);
    b_objeto = pesquisa(GroupDestino, "b_objeto", "Pesquisa Objeto de Custo", 184, 49);
    DBTextObjeto = poe(new ui::DBText(GroupDestino, QStringLiteral("DBTextObjeto"), DS_Custo,
                                      QStringLiteral("DESCRICAO_OBJETO_CUSTO")),
                       212, 54, 320, 15);
    // Not bound to a field: MostraContaClassica computes this text, and FormShow hides the label
    // when the chart of accounts is unified.
    L_Conta_Contabil = poe(new ui::Label(GroupDestino, QStringLiteral("L_Conta_Contabil")), 102, 82, 430, 15);

    rotulo(corpo, QStringLiteral("Observaçâo"), 12, 160);
    DBMemo1 = poe(new ui::DBMemo(corpo, QStringLiteral("DBMemo1"), DS_Custo, QStringLiteral("OBSERVACAO")), 110,
                  158, 442, 100);
    Panelhistorico = poe(new ui::Panel(corpo, QStringLiteral("Panelhistorico")), 8, 266, 544, 34);
    rotulo(Panelhistorico, QStringLiteral("Histórico Contábil"), 4, 10);
    DBEdit4 = poe(new ui::DBEdit(Panelhistorico, QStringLiteral("DBEdit4"), DS_Custo,
                                 QStringLiteral("CODIGO_HISTORICO")),
                  130, 6, 80);
    btn_historico = pesquisa(Panelhistorico, "btn_historico", "Pesquisa Histórico Contábil", 212, 5);
    LabelHistorico = poe(new ui::DBText(Panelhistorico, QStringLiteral("LabelHistorico"), DS_Custo,
                                        QStringLiteral("DESCRICAO_HISTORICO")),
                         240, 10, 300, 15);
    FirstTabField = DBEdit1;

    // The search buttons end in these same exit methods, so a picked code and a typed one take the
    // same path.
    DBEdit3->OnExit = [this] { DBEdit3Exit(); };
    DBEdit2->OnExit = [this] { DBEdit2Exit(); };
    DBEdit4->OnExit = [this] { DBEdit4Exit(); };
    b_empenho->OnClick = [this] { b_empenhoClick(); };
    b_objeto->OnClick = [this] { b_objetoClick(); };
    btn_historico->OnClick = [this] { btn_historicoClick(); };
    TeclaPesquisa(DBEdit3, b_empenho, true);
    TeclaPesquisa(DBEdit2, b_objeto, true);
    TeclaPesquisa(DBEdit4, btn_historico, true);
}

// Must run before the dialog is shown, because FormShow reads the row through MainTable. Only the
// pointers are stored here, so both queries have to stay alive while the dialog uses them.
void TF_Titulo_Pagar_Detalhe_Custo::Liga(db::Query* custos, db::Query* totais)
{
    MainTable = custos;
    m_totais = totais;
    DS_Custo->SetDataSet(custos);
    DS_Total_Custo->SetDataSet(totais);
}

// Dereferences MainTable without a test; it is valid only after Liga was given a query.
db::Query& TF_Titulo_Pagar_Detalhe_Custo::Custo() const
{
    return *MainTable;
}

// The company comes from the title's row, not from the cost row, and needs F_Titulo_Pagar to
// exist. It can be null, which is why the SQL parameters built from it pass through zeroSeNulo.
QVariant TF_Titulo_Pagar_Detalhe_Custo::EmpresaTitulo() const
{
    return F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
}

// Never returns: it shows the message, gives the focus back to the edit and throws Abort. The exit
// methods count on this and read the first row of their result right after the call without
// testing again.
void TF_Titulo_Pagar_Detalhe_Custo::Recusa(ui::DBEdit* edit, const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
    if (edit->CanFocus())
        edit->SetFocus();
    throw platform::Abort();
}

// --- show and close ----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Custo::FormShow()
{
    TF_DetailGrid2::FormShow();
    db::Query& c = Custo();
    // 1
    plano_contas_unificado = BuscaValorConfig(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    // The save controls are switched on again at each show, because step 7 may have switched them
    // off for an earlier title. New rows stay barred while a goods return drives the title.
    B_Grava->SetEnabled(true);
    Grava1->SetEnabled(true);
    B_Novo->SetEnabled(!modoDevolucao());
    Novo1->SetEnabled(!modoDevolucao());
    // 2: a row of an advance keeps its destination
    const bool fixo = c.FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("A");
    // ReadOnly is reset because verifica_conta_contabil may have closed DBEdit2 for the row shown
    // before. This has to come before step 3, as DBEdit2Exit chooses its path from these states:
    // for an advance it finds the field disabled and only refreshes the account text.
    for (ui::DBEdit* e : {DBEdit3, DBEdit2}) {
        e->SetEnabled(!fixo);
        e->SetReadOnly(false);
        CorControleEdicao(e, !fixo);
    }
    b_empenho->SetEnabled(!fixo);
    b_objeto->SetEnabled(!fixo);
    // 3
    if (c.State() == db::DataSetState::Insert)
        L_Conta_Contabil->SetCaption(QString());
    else
        DBEdit2Exit();
    // 4
    if (c.State() == db::DataSetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(c.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value());
    // 5
    const bool unificado = plano_contas_unificado == 1;
    // With a unified chart the code typed in DBEdit3 is itself the accounting account, so the
    // caption says so and the separate account line has nothing to add.
    LabelEmpenho->SetCaption(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    L_Conta_Contabil->SetVisible(!unificado);
    // 6
    Panelhistorico->SetVisible(
        ConsultaComParametros(QStringLiteral("SELECT /*PRG #4046*/ VALOR_N FROM TARVO_FIS.PARAMETRO_CONTABIL "
                                             "WHERE NOME = 'p$_visualiza_historico_titulo_pagar' AND VALOR_N = 1"))
            ->RecordCount() > 0);
    // 7: a closed invoice's title is shown only
    if (F_Titulo_Pagar_Detalhe && F_Titulo_Pagar_Detalhe->v_nota_entrada_fechado == 1) {
        // Runs last so that nothing in the earlier steps can open the destination, the value or
        // the save buttons again.
        HabilitaControles(GroupDestino, false);
        DBEdit1->SetEnabled(false);
        CorControleEdicao(DBEdit1, false);
        for (ui::SpeedButton* b : {B_Novo, B_Grava})
            b->SetEnabled(false);
        Novo1->SetEnabled(false);
        Grava1->SetEnabled(false);
    } else {
        HabilitaControles(GroupDestino, true);
        DBEdit1->SetEnabled(true);
        CorControleEdicao(DBEdit1, true);
        // The group has just been enabled as a whole, which undoes step 2 for an advance, so its
        // four destination controls are disabled once more.
        if (fixo) {
            for (QWidget* w : std::initializer_list<QWidget*>{DBEdit3, DBEdit2, b_empenho, b_objeto})
                w->setEnabled(false);
        }
    }
}

// In goods-return mode it offers to save pending changes itself; otherwise the base class decides.
// Afterwards the totals query is reopened so that it reflects the rows as they now stand.
void TF_Titulo_Pagar_Detalhe_Custo::FormClose(ui::CloseAction& Action)
{
    if (modoDevolucao() && MainTable) {
        // Two kinds of change are looked for: updates the query still holds as pending, and
        // alterations of the current record. The question appears only if one of them is found.
        if ((MainTable->UpdatesPending() || RegistroAlterado(MainTable)) &&
            ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mtConfirmation,
                           ui::mbYesNo) == ui::mrYes) {
            try {
                if (editando(*MainTable))
                    MainTable->Post();
                MainTable->ApplyUpdates();
                MainTable->CommitUpdates();
            } catch (...) {
                // When saving fails the window stays open and the error is shown here instead of
                // being thrown on. The return also skips the refresh of the totals.
                Action = ui::CloseAction::caNone;
                ui::HandleException(std::current_exception());
                return;
            }
        }
    } else {
        TF_DetailGrid2::FormClose(Action);
    }
    // A query that was not open is left closed, so closing the dialog does not start a totals
    // query that nobody had opened.
    if (m_totais && m_totais->Active()) {
        m_totais->Close();
        m_totais->Open();
    }
}

// Refuses a row without a code in CODIGO_EMPENHO, then saves through the base class or, in
// goods-return mode, straight through the query. Only the direct path closes the dialog here.
void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick()
{
    db::Query& c = Custo();
    // Must come before the null test: an exit handler may still change the row, or refuse it with
    // Abort, in which case nothing is saved.
    ExecutaOnExit();
    if (c.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->IsNull()) {
        ui::MessageDlg(QStringLiteral("Cadastre um empenho válido!"), ui::mtInformation, {ui::mbOK});
        if (DBEdit3->CanFocus())
            DBEdit3->SetFocus();
        throw platform::Abort();
    }
    if (!modoDevolucao()) {
        TF_DetailGrid2::B_GravaClick();
        return;
    }
    // The goods-return wizard's own transaction holds the row.
    try {
        // Post comes first so that ApplyUpdates has the finished row to send. CommitUpdates is
        // reached only if ApplyUpdates did not throw.
        if (editando(c))
            c.Post();
        c.ApplyUpdates();
        c.CommitUpdates();
    } catch (...) {
        try {
            // The row goes back into edit so the user can correct it and try again. If Edit itself
            // fails, that error is swallowed, and the throw below passes on the original one.
            c.Edit();
        } catch (...) {
        }
        throw;
    }
    Close();
}

// --- head and object -------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(const QVariant& codigo_empenho)
{
    // Reads the accounting account behind the code and lets RegraObjetoConta decide on the cost
    // object: fixed by the account, free to choose, or none. It writes into the row and leaves
    // Q_ContaContabil open, which DBEdit2Exit uses right afterwards. A null code is looked up as
    // 0.
    db::Query& c = Custo();
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empenho"))->Value = zeroSeNulo(codigo_empenho);
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empresa"))->Value = zeroSeNulo(EmpresaTitulo());
    Q_ContaContabil->Open();
    const ContaContabilEmpenho conta = ContaContabilDe(*Q_ContaContabil);
    // The cases below write to the row, so it must be in edit or insert before the switch.
    if (!editando(c))
        c.Edit();
    db::Field* objeto = c.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    db::Field* descricao = c.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
    switch (RegraObjetoConta(conta)) {
    case ObjetoDaConta::Fixo:
        // The account dictates the object, so whatever the row held is replaced and the field is
        // closed to typing and searching.
        poeValor(objeto, conta.codigoObjetoCusto);
        poeValor(descricao, conta.descricao);
        abreEdicao(DBEdit2, b_objeto, false);
        break;
    case ObjetoDaConta::Livre:
        // The field is opened, and the present object kept, unless the row comes from an advance,
        // whose destination stays fixed.
        if (c.FieldByName(QStringLiteral("ORIGEM"))->AsString() != QLatin1String("A"))
            abreEdicao(DBEdit2, b_objeto, true);
        break;
    case ObjetoDaConta::Nenhum:
        // An object left over from an earlier code is removed together with its description, and
        // the field is closed.
        poeValor(objeto, QVariant());
        poeValor(descricao, QVariant());
        abreEdicao(DBEdit2, b_objeto, false);
        break;
    }
}

// Checks the code in DBEdit3 and writes its description. A disabled field or a null code returns
// without a check, so an advance is not tested again here.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit()
{
    db::Query& c = Custo();
    db::Field* empenho = c.FieldByName(QStringLiteral("CODIGO_EMPENHO"));
    if (!DBEdit3->isEnabled() || empenho->IsNull())
        return;
    const bool unificado = plano_contas_unificado == 1;
    // Runs before the code is validated, so the object already follows the new account when a
    // refusal may still come.
    if (unificado)
        verifica_conta_contabil(empenho->Value());
    const QVariantMap parametros{{QStringLiteral("codigo_empenho"), empenho->Value()},
                                 {QStringLiteral("codigo_empresa"), zeroSeNulo(EmpresaTitulo())}};
    // Both queries want an active, financial code of a group of type D or I. The unified one also
    // wants a matching account of the title's company, or of a company that has it as a branch,
    // and one without child accounts. The classic one wants a link to a cost object in this
    // company that is assigned to the employee whose username is the database USER.
    auto valido = ConsultaComParametros(
        unificado ? QStringLiteral(R"(SELECT /*PRG #4046*/ E.CODIGO_EMPENHO, E.DESCRICAO
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO
  JOIN TARVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO
 WHERE E.CODIGO_EMPENHO = :codigo_empenho AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND G.TIPO IN ('D', 'I')
   AND (C.CODIGO_EMPRESA = :codigo_empresa
        OR C.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL FI
                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :codigo_empresa))
   AND TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)")
                  : QStringLiteral(R"(SELECT /*PRG #4046*/ E.CODIGO_EMPENHO, E.DESCRICAO
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO
 WHERE E.CODIGO_EMPENHO = :codigo_empenho AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1
   AND G.TIPO IN ('D', 'I')
   AND EXISTS (SELECT 1 FROM TARVO_GER.EMPENHO_CONTA EC
                 JOIN TARVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.ID_OBJETO_CUSTO = EC.ID_OBJETO_CUSTO
                 JOIN TARVO_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = OCF.ID_FUNCIONARIO
                WHERE EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :codigo_empresa
                  AND F.USERNAME = USER))"),
        parametros);
    if (valido->IsEmpty())
        Recusa(DBEdit3,
               unificado ? QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não "
                                          "estar marcada como visível para o módulo financeiro! Verifique o cadastro "
                                          "de Conta Contábil!")
                         : QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o "
                                          "usuário, pode não estar ativo ou não ser um empenho financeiro! Verifique "
                                          "no cadastro de empenho!"));
    // Code and text are stored as one description: code 120 with "Frete" becomes "(120) Frete".
    poeValor(c.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")),
        QStringLiteral("(") + valido->Fields(0)->AsString().trimmed() + QStringLiteral(") ") +
            valido->Fields(1)->AsString().trimmed());
}

// Checks the cost object against the user and the chosen code, then writes its description. It
// also serves FormShow, which calls it for an existing row to refresh the account text.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit()
{
    db::Query& c = Custo();
    db::Field* objeto = c.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    // A field that is disabled or read-only holds an object the user cannot choose, so it is not
    // validated; only the account text is brought up to date.
    const bool aberto = DBEdit2->isEnabled() && !DBEdit2->ReadOnly();
    if (!aberto) {
        MostraContaClassica();
        return;
    }
    if (objeto->IsNull())
        return;
    const bool unificado = plano_contas_unificado == 1;
    const QVariant empenho = zeroSeNulo(c.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value());
    ContaContabilEmpenho conta;
    // verifica_conta_contabil has just opened Q_ContaContabil for this code, so the account is
    // read from it without a second query. In classic mode conta keeps its default values and is
    // not used to choose the filter.
    if (unificado) {
        verifica_conta_contabil(empenho);
        conta = ContaContabilDe(*Q_ContaContabil);
    }
    QString sql = QStringLiteral(R"(SELECT /*PRG #4046*/ O.CODIGO_OBJETO_CUSTO, O.DESCRICAO
  FROM TARVO_GER.OBJETO_CUSTO O
  JOIN TARVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.ID_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO
  JOIN TARVO_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = OCF.ID_FUNCIONARIO
 WHERE F.USERNAME = USER AND O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo)");
    // With a unified chart the link between object and account is required only when
    // possuiObjetoCusto is above 1: a value of 3 adds the condition, while 1 leaves just the tests
    // on user and active state. The classic mode always requires the link to code and company.
    if (unificado && conta.possuiObjetoCusto > 1)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                              " WHERE CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                              " AND CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil)");
    else if (!unificado)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM TARVO_GER.EMPENHO_CONTA EC"
                              " WHERE EC.ID_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                              " AND EC.CODIGO_EMPENHO = :codigo_empenho AND EC.CODIGO_EMPRESA = :codigo_empresa)");
    // The SQL has three shapes that need different parameters: object and account, object alone,
    // or object, code and company. All four are offered, and ParametrosUsados matches them to the
    // text. The object is read from the field at this point, after verifica_conta_contabil may
    // have replaced it.
    auto valido = ConsultaComParametros(
        sql, ParametrosUsados(sql, {{QStringLiteral("codigo_objeto_custo"), objeto->Value()},
                                    {QStringLiteral("codigo_empenho"), empenho},
                                    {QStringLiteral("codigo_empresa"), zeroSeNulo(EmpresaTitulo())},
                                    {QStringLiteral("codigo_conta_contabil"), zeroSeNulo(conta.codigoContaContabil)}}));
    if (valido->IsEmpty())
        Recusa(DBEdit2, unificado ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não "
                                                   "permitido para o usuário, pode não estar ativo ou não pertencer a "
                                                   "esta conta contábil! Verifique no cadastro de Conta Contábil!")
                                  : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não "
                                                   "permitido para o usuário, pode não estar ativo ou não pertencer a "
                                                   "este empenho! Verifique no cadastro de empenho!"));
    // In classic mode nothing has put the row into edit yet, so it is done here, and only once the
    // object has been accepted.
    if (!editando(c))
        c.Edit();
    poeValor(c.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")),
        QStringLiteral("(") + valido->Fields(0)->AsString().trimmed() + QStringLiteral(") ") +
            valido->Fields(1)->AsString().trimmed());
    MostraContaClassica();
}

// Shows the account that the database function PROCURA_CONTA_EMPENHO finds for the code, company
// and object of the row. It changes only the label, never the row, so it can run for closed fields
// as well.
void TF_Titulo_Pagar_Detalhe_Custo::MostraContaClassica()
{
    db::Query& c = Custo();
    auto conta = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #4046*/ C.CONTA, C.DESCRICAO
  FROM TARVO_FIS.CONTA_CONTABIL C
 WHERE C.CONTA = TARVO_FIN.PROCURA_CONTA_EMPENHO(:codigo_empenho, :codigo_empresa, :codigo_objeto_custo)
 FETCH FIRST 1 ROWS ONLY)"),
        {{QStringLiteral("codigo_empenho"), zeroSeNulo(c.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value())},
         {QStringLiteral("codigo_empresa"), zeroSeNulo(EmpresaTitulo())},
         {QStringLiteral("codigo_objeto_custo"),
          zeroSeNulo(c.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value())}});
    // Account 3.1.05 with "Fretes" reads "3.1.05 - Fretes". If no account is found the label is
    // emptied, so the text of a former choice does not remain.
    L_Conta_Contabil->SetCaption(conta->IsEmpty() ? QString()
                                                  : conta->Fields(0)->AsString() + QStringLiteral(" - ") +
                                                        conta->Fields(1)->AsString());
}

// Fetches the description of the history code; a null code gives a null description without a
// lookup. An unknown code is not refused here, unlike in the other two exits.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit()
{
    db::Query& c = Custo();
    const QVariant codigo = c.FieldByName(QStringLiteral("CODIGO_HISTORICO"))->Value();
    const QVariant descricao =
        codigo.isNull() ? QVariant()
                        : BuscaCampo(QStringLiteral("TARVO_FIS.HISTORICO"), QStringLiteral("DESCRICAO"),
                                     QStringLiteral("CODIGO_HISTORICO"), QString(), codigo);
    // Compared first so that leaving the field without a change neither puts the row into edit nor
    // marks it as altered.
    if (c.FieldByName(QStringLiteral("DESCRICAO_HISTORICO"))->Value() != descricao) {
        if (!editando(c))
            c.Edit();
        c.FieldByName(QStringLiteral("DESCRICAO_HISTORICO"))->Value = descricao;
    }
}

// --- searches -----------------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick()
{
    const QVariantMap parametros{{QStringLiteral("codigo_empresa"), zeroSeNulo(EmpresaTitulo())}};
    // The conditions are those of DBEdit3Exit in the same mode, so a code offered here passes its
    // check; a change to one query belongs in the other too. DISTINCT is needed because the joins
    // can repeat a code, for instance once for each of its cost objects assigned to the user.
    const QVariant v =
        plano_contas_unificado == 1
            ? pesquisaGlobal(QStringLiteral(R"(SELECT /*PRG #4046*/ DISTINCT E.DESCRICAO "Descrição", E.CODIGO_EMPENHO "Conta Contábil"
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO
  JOIN TARVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO
 WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')
   AND (C.CODIGO_EMPRESA = :codigo_empresa
        OR C.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TARVO_FIS.FILIAL FI
                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :codigo_empresa))
   AND TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)"),
                             2, parametros)
            : pesquisaGlobal(QStringLiteral(R"(SELECT /*PRG #4046*/ DISTINCT E.DESCRICAO "Descrição", E.CODIGO_EMPENHO "Código Empenho"
  FROM TARVO_GER.EMPENHO E
  JOIN TARVO_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO
  JOIN TARVO_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO
  JOIN TARVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.ID_OBJETO_CUSTO = EC.ID_OBJETO_CUSTO
  JOIN TARVO_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = OCF.ID_FUNCIONARIO
 WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')
   AND EC.CODIGO_EMPRESA = :codigo_empresa AND F.USERNAME = USER)"),
                             2, parametros);
    // Leaving the search without a choice must not put the row into edit.
    if (v.isNull())
        return;
    db::Query& c = Custo();
    if (!editando(c))
        c.Edit();
    // The field is written before the exit runs, because DBEdit3Exit takes the code from the row
    // and not from the search result.
    c.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value = v;
    DBEdit3Exit();
}

// Builds its list with the same conditions that DBEdit2Exit later applies to the choice: active
// objects assigned to the user, narrowed by code and company or by account.
void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick()
{
    db::Query& c = Custo();
    const QVariant empenho = zeroSeNulo(c.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value());
    QString sql = QStringLiteral(R"(SELECT /*PRG #4046*/ O.DESCRICAO "Descrição", O.CODIGO_OBJETO_CUSTO "Código"
  FROM TARVO_GER.OBJETO_CUSTO O
  JOIN TARVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.ID_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO
  JOIN TARVO_RH.FUNCIONARIO F ON F.ID_FUNCIONARIO = OCF.ID_FUNCIONARIO
 WHERE F.USERNAME = USER AND O.ATIVO = 1)");
    QVariantMap parametros;
    if (plano_contas_unificado != 1) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM TARVO_GER.EMPENHO_CONTA EC"
                              " WHERE EC.ID_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                              " AND EC.CODIGO_EMPENHO = :codigo_empenho AND EC.CODIGO_EMPRESA = :codigo_empresa)");
        parametros = {{QStringLiteral("codigo_empenho"), empenho},
                      {QStringLiteral("codigo_empresa"), zeroSeNulo(EmpresaTitulo())}};
    } else {
        // The account is read from the code and company alone, not through
        // verifica_conta_contabil, which would already write to the row before anything is chosen.
        const ContaContabilEmpenho conta = LeContaContabilEmpenho(empenho, EmpresaTitulo());
        // With a value of 1 or less neither the condition nor its parameter is added; the
        // parameter map stays empty, as the SQL then has no placeholder.
        if (conta.possuiObjetoCusto > 1) {
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM TARVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                                  " WHERE CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                  " AND CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil)");
            parametros = {{QStringLiteral("codigo_conta_contabil"), conta.codigoContaContabil}};
        }
    }
    const QVariant v = pesquisaGlobal(sql, 2, parametros);
    if (v.isNull())
        return;
    if (!editando(c))
        c.Edit();
    // DBEdit2Exit then validates the object and fills both its description and the account text.
    c.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value = v;
    DBEdit2Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick()
{
    // The code is selected first here, so result column 1 is asked for; the two searches above
    // select it second and ask for 2.
    const QVariant v = pesquisaGlobal(
        QStringLiteral(R"(SELECT /*PRG #4046*/ CODIGO_HISTORICO "Código", DESCRICAO "Descrição"
  FROM TARVO_FIS.HISTORICO ORDER BY DESCRICAO)"),
        1, {});
    if (v.isNull())
        return;
    db::Query& c = Custo();
    if (!editando(c))
        c.Edit();
    c.FieldByName(QStringLiteral("CODIGO_HISTORICO"))->Value = v;
    c.FieldByName(QStringLiteral("ID_HISTORICO"))->Value =
        BuscaCampo(QStringLiteral("TARVO_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
                   QStringLiteral("CODIGO_HISTORICO"), QString(), v);
    // The description is left to the exit method, which writes it only if it differs from the one
    // in the row.
    DBEdit4Exit();
}
