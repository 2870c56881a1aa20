// The payable-title detail: creation with its satellite windows, the order of work at show and
// close, what the mode and the title's approval leave editable, the saves, the instalment button,
// the modality page buttons and the re-reading of the title. The controls are built in
// TF_Titulo_Pagar_Detalhe_Montagem.cpp, the header lookups in _Cabecalho, the origin rules in
// _Origem.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "payables/TF_GerarParcelasContasPagar.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/ReportData.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QRadioButton>

// Edits one payable title on the query the list form owns. The constructor builds the controls and
// ties them to handlers, FormCreate hands this window's queries to the satellite windows, and
// FormShow points MainTable at the list's query, opens the dependent pages and applies the
// enabling rules. Those rules run in sequence and a later one overrides an earlier one, so their
// order carries meaning. FormClose asks about pending changes, checks the title and reopens the
// controls, because the same window serves the next title. In return mode the saves go through
// Gravar instead of the base class's Grava.
QPointer<TF_Titulo_Pagar_Detalhe> F_Titulo_Pagar_Detalhe;

namespace {

// Callers convert the variant themselves. A null or invalid one turns into 0 under toInt, so a
// flag compared with 1 reads as off when it has no value.
QVariant config(const char* coluna)
{
    return BuscaValorConfig(QLatin1String(coluna));
}

// A null query counts as not editing, so the question can be asked before a table is assigned.
bool editando(const db::Query* q)
{
    return q && (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
}

// The query is closed before its parameter changes, so that the open runs with the new key. It
// must have a parameter named SEQUENCIAL_TITULO_PAGAR.
void reabre(db::Query* q, const QVariant& chave)
{
    q->Close();
    q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value = chave;
    q->Open();
}

// Accepts null and a control that cannot take the focus; both are passed over silently.
void foca(ui::ControlBase* controle)
{
    if (controle && controle->CanFocus())
        controle->SetFocus();
}

// The colour that says whether an edit is open.
void colore(QWidget* controle)
{
    // WA_ForceDisabled marks a control that was itself disabled. isEnabled would also be false
    // under a disabled parent, and the colour would then follow the parent instead of the
    // control's own rule.
    CorControleEdicao(controle, !controle->testAttribute(Qt::WA_ForceDisabled));
}

// QPointer turns null when its object is destroyed, so a satellite that is already gone is
// skipped. The clear drops the shared pointer at once, without waiting for the object's
// destruction.
template <class T> void liberaSatelite(QPointer<T>& janela)
{
    if (janela)
        janela->Free();
    janela.clear();
}

} // namespace

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
    SetCaption(QStringLiteral("Título Pagar Detalhe"));
    resize(800, 640);
    DS_TituloPagar = new db::DataSource(this);
    DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));
    // The data source is tied to the list's query, not to one of this window's own, so edits here
    // change the row the list stands on.
    if (F_Titulo_Pagar)
        DS_TituloPagar->SetDataSet(F_Titulo_Pagar->Q_TituloPagar);

    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    b_parcela = new ui::SpeedButton(ToolBar1, QStringLiteral("b_parcela"), QStringLiteral("Gerar Parcelas"),
                                    QStringLiteral("Gera as parcelas do Título"));

    // The Cria methods come before the handlers below, which are assigned through the controls
    // that those methods create.
    CriaCabecalho();
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    CriaDocumento();
    CriaPaginas();
    CriaDistribuicao();
    CriaValores();
    CriaHistorico();

    RG_Origem->OnEnter = [this] { RG_OrigemEnter(); };
    // One click runs both handlers, the change first, so the fields that depend on the origin are
    // already adjusted when the click handler runs.
    RG_Origem->OnClick = [this] {
        RG_OrigemChange();
        RG_OrigemClick();
    };
    RG_Origem->OnExit = [this] { RG_OrigemExit(); };
    b_parcela->OnClick = [this] { b_parcelaClick(); };
    PageControl1->OnChange = [this] { PageControl1Change(); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    // The menu items press the buttons rather than call the handlers, so menu and button share one
    // path.
    AdicionaModalidade1->OnClick = [this] { SpeedButton1->Click(); };
    ModificaModalidade1->OnClick = [this] { SpeedButton2->Click(); };
    ExcluiModalidade1->OnClick = [this] { SpeedButton3->Click(); };
    // The enabled test is made here because SpeedButton2Click has none of its own, unlike the
    // handlers of the other two modality buttons.
    DBGrid3->OnDblClick = [this] {
        if (SpeedButton2->Enabled())
            SpeedButton2->Click();
    };
    DBGrid2->OnDblClick = [this] { b_modifica->Click(); };

    b_Fornecedor->OnClick = [this] { b_FornecedorClick(); };
    DBEdit2->OnExit = [this] { DBEdit2Exit(); };
    B_Especie->OnClick = [this] { B_EspecieClick(); };
    DBEdit15->OnExit = [this] { DBEdit15Exit(); };
    B_Local->OnClick = [this] { B_LocalClick(); };
    DBEdit13->OnExit = [this] { DBEdit13Exit(); };
    btnFavorecido->OnClick = [this] { btnFavorecidoClick(); };
    b_Empresa->OnClick = [this] { b_EmpresaClick(); };
    b_Banco->OnClick = [this] { b_BancoClick(); };
    DBEditBanco->OnExit = [this] { DBEditBancoExit(); };
    b_Moeda->OnClick = [this] { b_MoedaClick(); };
    B_Contrato->OnClick = [this] { B_ContratoClick(); };
    b_Matricula->OnClick = [this] { b_MatriculaClick(); };
    edtFavorecido->OnExit = [this] { edtFavorecidoExit(); };
    DBEditContrato->OnExit = [this] { DBEditContratoExit(); };
    DBEdit20->OnExit = [this] { DBEdit20Exit(); };
    DBEdit1->OnExit = [this] { DBEdit1Exit(); };
    // F3 in a coded edit runs the search beside it; the document and payee searches only while
    // they are open.
    for (const auto& [edit, busca] :
         {std::pair{DBEdit20, b_Empresa}, std::pair{DBEdit13, B_Local}, std::pair{DBEdit15, B_Especie},
          std::pair{DBEdit2, b_Fornecedor}, std::pair{DBEditMoeda, b_Moeda}, std::pair{DBEditBanco, b_Banco},
          std::pair{DBEditContrato, B_Contrato}})
        TeclaPesquisa(edit, busca, false);
    TeclaPesquisa(DBEditDocumento, b_Matricula, true);
    TeclaPesquisa(edtFavorecido, btnFavorecido, true);
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe() = default;

// --- creation and destruction ---------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::FormCreate()
{
    TF_DetailGrid2::FormCreate();
    nao_gravou = false;
    // Starts without the right to change the distribution. FormShow reads that right from the
    // user's record when the title is approved.
    altera_distribuicao = false;
    // The satellites edit this window's queries; the modality window is this window's own.
    ui::CreateForm(F_Titulo_Pagar_Detalhe_Custo);
    F_Titulo_Pagar_Detalhe_Custo->Liga(Q_Custo_Titulo_Pagar, Q_Total_Custo);
    ui::CreateForm(F_Titulo_Pagar_Detalhe_Modalidade, this);
    F_Titulo_Pagar_Detalhe_Modalidade->MainTable = Q_Titulo_Modalidade;
    ui::CreateForm(F_GerarParcelasContasPagar);
    ui::CreateForm(F_Titulo_Pagar_Detalhe_Ocorrencia);
    F_Titulo_Pagar_Detalhe_Ocorrencia->MainTable = Q_HistoricoOcorrencia;
    ui::CreateForm(F_Titulo_Pagar_Detalhe_Anexos);
    F_Titulo_Pagar_Detalhe_Anexos->MainTable = Q_TituloPagarAnexos;

    // The two lists run in parallel: a label's position picks its stored code. With
    // UTILIZA_ACADEMICO at 1, C takes index 5 and O and L move to 6 and 7; otherwise O and L are 5
    // and 6. An entry must be added to both lists at the same place.
    QStringList itens{QStringLiteral("Notas de Entradas"), QStringLiteral("Contratos"),
                      QStringLiteral("Adiantamento"), QStringLiteral("Outras Despesas"),
                      QStringLiteral("Previsões")};
    QStringList valores{QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"),
                        QStringLiteral("P")};
    if (config("UTILIZA_ACADEMICO").toInt() == 1) {
        itens << QStringLiteral("Acadêmico");
        valores << QStringLiteral("C");
    }
    itens << QStringLiteral("Conversão") << QStringLiteral("Folha Pagamento");
    valores << QStringLiteral("O") << QStringLiteral("L");
    RG_Origem->SetItems(itens);
    RG_Origem->SetValues(valores);
    // Index 2 is the advance, code A. The optional entry goes in after the fifth one, so this
    // index holds with or without it; an entry inserted earlier would make the line act on another
    // button.
    if (QRadioButton* adiantamento = RG_Origem->Buttons(2))
        adiantamento->setEnabled(AdiantamentoFornecedorDetalhe);
}

// The satellites go before the base class's own teardown, because they work on queries that belong
// to this window.
void TF_Titulo_Pagar_Detalhe::FormDestroy()
{
    liberaSatelite(F_Titulo_Pagar_Detalhe_Custo);
    liberaSatelite(F_Titulo_Pagar_Detalhe_Modalidade);
    liberaSatelite(F_GerarParcelasContasPagar);
    liberaSatelite(F_Titulo_Pagar_Detalhe_Ocorrencia);
    liberaSatelite(F_Titulo_Pagar_Detalhe_Anexos);
    TF_DetailGrid2::FormDestroy();
}

// --- enabling helpers -----------------------------------------------------------------------

bool TF_Titulo_Pagar_Detalhe::ModoDevolucao() const
{
    // Without the list form there is no return in progress, so the answer is false.
    return F_Titulo_Pagar && F_Titulo_Pagar->utiliza_devolucao == 1;
}

bool TF_Titulo_Pagar_Detalhe::Editando() const
{
    return editando(MainTable);
}

// The pairs are built on every call because they hold this instance's pointers; a static table
// would keep those of the first window created. Calling setEnabled directly on one of these edits
// leaves its search button and its colour as they were.
void TF_Titulo_Pagar_Detalhe::Habilita(QWidget* controle, bool habilita)
{
    // The search button follows its edit.
    const std::pair<QWidget*, QWidget*> buscas[] = {
        {DBEdit20, b_Empresa},         {DBEdit13, B_Local},
        {DBEdit15, B_Especie},         {DBEdit2, b_Fornecedor},
        {DBEditMoeda, b_Moeda},        {DBEditBanco, b_Banco},
        {DBEditContrato, B_Contrato},  {DBEditDocumento, b_Matricula},
        {edtFavorecido, btnFavorecido}};
    controle->setEnabled(habilita);
    colore(controle);
    for (const auto& [edit, busca] : buscas)
        if (edit == controle)
            busca->setEnabled(habilita);
}

void TF_Titulo_Pagar_Detalhe::HabilitaVarios(std::initializer_list<QWidget*> controles, bool habilita)
{
    for (QWidget* c : controles)
        Habilita(c, habilita);
}

// The combo's counterpart of Habilita, with no search button to carry along.
void TF_Titulo_Pagar_Detalhe::HabilitaTipoDesconto(bool habilita)
{
    DBComboTipoDesconto->setEnabled(habilita);
    colore(DBComboTipoDesconto);
}

// Sets the company field both ways: with replication off it opens the field, undoing an earlier
// lock. Code that wants the company closed in every case must therefore disable it after this
// call, as the later steps of FormShow do.
void TF_Titulo_Pagar_Detalhe::RegraEmpresa()
{
    const bool replicacao = config("UTILIZA_REPLICACAO_DADOS").toInt() == 1;
    Habilita(DBEdit20, !replicacao);
    DBEdit20->SetReadOnly(replicacao);
}

// The invoice page belongs to origins M, T and A. A title of origin D or P, for example, has it
// hidden.
void TF_Titulo_Pagar_Detalhe::MostraNotaEntrada(const QString& origem)
{
    TabSheet6->SetTabVisible(origem == QLatin1String("M") || origem == QLatin1String("T") ||
                             origem == QLatin1String("A"));
}

// --- mode rules -------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle(int modo)
{
    // Mode 1 is full editing. In other modes most fields are closed, and the title's main data
    // follow the right in ALTERA_TITULO_PAGAR. The distribution buttons have a separate right, so
    // they can be open while the rest of the title is closed.
    const bool distribuicao = modo == 1 || altera_distribuicao;
    for (ui::SpeedButton* b : {b_adiciona, b_modifica, b_exclui})
        b->SetEnabled(distribuicao);
    // Money and bank fields are open in full edit mode only.
    HabilitaVarios({DBEditMoeda, DBEditJurosMulta, DBEditJurosMora, DBEditValorJuros, DBEditMulta,
                    DBEditMoraDiaria, DBEditDescontoDiario, DBEditBanco, DBEdit9, DBEditDespesas,
                    DBEditTaxaBoleto},
                   modo == 1);
    Habilita(DBEdit13, modo == 1);
    RG_Origem->SetReadOnly(modo != 1);
    // The instalment button is open in both modes. TravaTituloDaNota closes it later for titles
    // that come from a closed invoice or from a tax.
    b_parcela->SetEnabled(true);
    if (modo == 1) {
        RegraEmpresa();
        // The New button is shown again only if a contract title hid it in an earlier show. If it
        // was hidden for another reason, it stays hidden.
        if (m_novoOcultoContrato)
            B_Novo->SetVisible(true);
        m_novoOcultoContrato = false;
        Novo1->SetEnabled(true);
        for (ui::MenuItem* m : {Adiciona1, Modifica1, Exclui1})
            m->SetEnabled(true);
        HabilitaVarios({DBEdit1, DBEditDocumento}, true);
        b_Matricula->SetEnabled(true);
        for (ui::SpeedButton* b : {b_add_ocorrencia, b_del_ocorrencia})
            b->SetEnabled(true);
        DBMemo1->SetReadOnly(false);
        DBMemo2->SetReadOnly(false);
        cxGridAnexos->SetEnabled(true);
        return;
    }
    // From here on the mode is restricted: nothing new can be started, and what stays open depends
    // on the right read below.
    B_Novo->SetEnabled(false);
    for (ui::MenuItem* m : {Novo1, Adiciona1, Modifica1, Exclui1})
        m->SetEnabled(false);
    // A closed query counts as no right, and the Active test comes first so that the field is read
    // only from an open one.
    const bool alteraTitulo =
        F_Titulo_Pagar && F_Titulo_Pagar->Q_BloqueiaAlteracaoTitulo->Active() &&
        F_Titulo_Pagar->Q_BloqueiaAlteracaoTitulo->FieldByName(QStringLiteral("ALTERA_TITULO_PAGAR"))
                ->AsInteger() != 0;
    RegraEmpresa();
    HabilitaVarios(
        {DBEdit15, DBEdit2, DBDateEdit2, DBDateEdit3, DBEdit7, DBEditDesconto, DBDateEdit4, DBEdit1},
        alteraTitulo);
    // The issue date is only closed here and not opened when the right exists; the last step of
    // FormShow decides it through habilitarDataEmissao.
    if (!alteraTitulo)
        Habilita(DBDateEdit1, false);
    HabilitaTipoDesconto(alteraTitulo);
    b_Matricula->SetEnabled(alteraTitulo);
    DBMemo1->SetReadOnly(!alteraTitulo);
    // The second memo stays read-only in this mode even for a user who may change the title.
    DBMemo2->SetReadOnly(true);
}

// --- show -------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::FormShow()
{
    // The list form must exist by now, since its query is used without a test. The numbered steps
    // depend on their order: each enabling rule works on what the earlier ones left, and the last
    // to touch a control wins.
    db::Query& t = *F_Titulo_Pagar->Q_TituloPagar;
    auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    const QVariant chave = campo("SEQUENCIAL_TITULO_PAGAR")->Value();
    // The state is taken once on entry and decides the insert and edit branches below, while
    // editando(&t) asks the query again at the moment it is needed.
    const db::DataSetState estado = t.State();
    const bool inserindo = estado == db::DataSetState::Insert;
    const bool alterando = estado == db::DataSetState::Edit;
    const bool metodoC = config("CALCULO_FATURAMENTO").toString() == QLatin1String("METODO_C");

    // 1
    pgcObservacao->SetActivePage(tsObservacao);
    const bool adiantamento = campo("ORIGEM")->AsString() == QLatin1String("A");
    MostraCompensacao(adiantamento);
    // 2
    sql_baixa = Q_Baixa->SQL.Text();
    LabelEmissao->SetCaption(metodoC ? QStringLiteral("Movimento") : QStringLiteral("Emissão"));
    // 3
    QWidget* primeiro = DBEdit15;
    // The first enabled control of the three gets the focus, and DBEdit15 is the fallback. With
    // the origin closed and DBEdit13 open, for example, DBEdit13 is chosen. The test sees the
    // state left from before this show, because its own rules have not run yet.
    for (QWidget* c : std::initializer_list<QWidget*>{RG_Origem, DBEdit13, DBEdit20})
        if (c->isEnabled()) {
            primeiro = c;
            break;
        }
    // Set before the base class's show, so that the value is already there when that code runs.
    FirstTabField = primeiro;
    TF_DetailGrid2::FormShow();
    // 4
    plano_contas_unificado = config("PLANO_CONTAS_UNIFICADO").toInt();
    // From here the shared code and the button handlers work on the list's query. AbrePaginas and
    // the methods it calls read the title's key through MainTable, so this must come before them.
    MainTable = &t;
    PageControl1->SetActivePage(TabSheet1);
    // The other amounts borrow the format of VALOR, so one format rules all the money fields of
    // the page.
    for (const char* nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO",
                             "DESCONTO", "DESCONTO_DIARIO"})
        campo(nome)->DisplayFormat = campo("VALOR")->DisplayFormat;
    // The edits show the values in the formats just set (also those set as the list opened).
    DS_TituloPagar->NotifyRecordChanged();
    // 5
    AbrePaginas();
    // The fields that follow the origin: issue label, invoice page, contract and document.
    RG_OrigemChange();
    // 6
    if (editando(&t) && campo("ORIGEM")->IsNull())
        campo("ORIGEM")->Value = QStringLiteral("M");
    // 7
    if (BuscaCampo(QStringLiteral("TARVO_FIN.TITULO_PAGAR"), QStringLiteral("PEDIDO_CHEQUE"),
                   QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QString(), chave)
            .toInt() == 1)
        ui::MessageDlg(QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"),
                       ui::mtInformation, {ui::mbOK});
    // Read after the default of step 6, so a new title that had no origin takes the M branches
    // from here on.
    const QString origem = campo("ORIGEM")->AsString();
    // 8
    if (inserindo) {
        RG_Origem->SetEnabled(true);
        HabilitaVarios({DBEdit20, DBEdit15, DBEdit1, DBDateEdit2, DBDateEdit3, DBEditMoeda, DBEdit7, DBEdit2},
                       true);
        MostraNotaEntrada(origem);
    }
    // 9
    if (!inserindo && config("APROVACAO_PAGAMENTO").toInt() == 1) {
        // A and V both count as approved. An unapproved title is opened, an approved one is closed
        // except for a few fields, and an approved forecast of origin P is opened with the invoice
        // page hidden. A new title skips this step.
        const QString situacao = campo("SITUACAO_APROVACAO")->AsString();
        const bool aprovado = situacao == QLatin1String("A") || situacao == QLatin1String("V");
        if (!aprovado) {
            RG_Origem->SetEnabled(true);
            HabilitaVarios({DBEdit15, DBEdit1, DBDateEdit2, DBDateEdit3, DBEditMoeda, DBEdit7, DBEdit2,
                            DBEditDesconto, DBDateEdit4},
                           true);
            HabilitaTipoDesconto(true);
            MostraNotaEntrada(origem);
        } else if (origem != QLatin1String("P")) {
            RG_Origem->SetEnabled(false);
            HabilitaVarios({DBEdit13, DBEdit15, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEditMoeda, DBEdit7,
                            DBEdit2, DBEditDesconto, DBDateEdit4},
                           false);
            HabilitaTipoDesconto(false);
            // The title number and both memos are opened at this point even though the title is
            // approved. The mode rules of step 11 still have their say on them.
            Habilita(DBEdit1, true);
            TabSheet6->SetTabVisible(true);
            DBMemo1->SetReadOnly(false);
            DBMemo2->SetReadOnly(false);
        } else {
            RG_Origem->SetEnabled(true);
            HabilitaVarios({DBEdit15, DBEdit1, DBDateEdit2, DBDateEdit3, DBEditMoeda, DBEdit7}, true);
            TabSheet6->SetTabVisible(false);
        }
        // Runs after all three branches so that data replication has the last word on the company
        // field within this step.
        RegraEmpresa();
        if (aprovado) {
            // USER is the Oracle session's user, so the right belongs to whoever is logged in to
            // the database. It must be read before step 11, because AtivaDesativaControle uses
            // altera_distribuicao to keep the distribution buttons open in restricted mode.
            auto direito =
                ConsultaComParametros(QStringLiteral("SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO "
                                                     "FROM TARVO_RH.FUNCIONARIO WHERE USERNAME = USER"));
            if (!direito->IsEmpty()) {
                altera_distribuicao = direito->Fields(0)->AsInteger() != 0;
                for (ui::SpeedButton* b : {b_adiciona, b_modifica, b_exclui})
                    b->SetEnabled(altera_distribuicao);
            }
        }
    }
    // 10
    if (!campo("DATA_INTEGRACAO")->IsNull() && campo("NUMERO_RECNO_DATAFLEX")->AsFloat() != 0)
        RG_Origem->SetEnabled(true);
    // 11
    gerou_parcela = 0;
    m_aplicadoNaDevolucao = false;
    // The mode is applied after the approval rules and can overrule them. In restricted mode, for
    // example, an unapproved title has its currency field opened by step 9 and closed again here.
    AtivaDesativaControle(AtivaOuDesativa);
    // 12
    if (metodoC) {
        if (!BuscaCampo(QStringLiteral("TARVO_FIN.TITULO_PAGAR"), QStringLiteral("NUMERO_RECNO_DATAFLEX"),
                        QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QString(), chave)
                 .isNull())
            HabilitaVarios({DBEdit13, DBEdit2}, true);
        if (editando(&t)) {
            // The day count takes the original due date on screen, perhaps not yet saved, and
            // subtracts the server's current day. TRUNC drops the hours, so the result is in whole
            // days. The other columns are the values already stored.
            auto gravado = ConsultaComParametros(
                QStringLiteral(R"(SELECT /*PRG #4044*/ sequencial_titulo_pagar,
       (trunc(:data_vencimento_original) - trunc(sysdate)) dias, numero_recno_dataflex, situacao_aprovacao
  FROM TARVO_FIN.TITULO_PAGAR WHERE sequencial_titulo_pagar = :sequencial_titulo_pagar)"),
                {{QStringLiteral("data_vencimento_original"), campo("DATA_VENCIMENTO_ORIGINAL")->Value()},
                 {QStringLiteral("sequencial_titulo_pagar"), chave}});
            if (!gravado->IsEmpty()) {
                // A stored NUMERO_RECNO_DATAFLEX opens DBEdit13 outright. Without one, an edited
                // title needs more than 1 day left: due on the 10th, it is open on the 8th (2
                // days) and closed on the 9th (1 day).
                if (!gravado->Fields(2)->IsNull())
                    Habilita(DBEdit13, true);
                else if (alterando)
                    Habilita(DBEdit13, gravado->Fields(1)->AsFloat() > 1);
                // Overrides the day count: the list's titulo flag or a stored approval status of N
                // opens DBEdit13 however near the due date is.
                if (alterando &&
                    (F_Titulo_Pagar->titulo || gravado->Fields(3)->AsString() == QLatin1String("N")))
                    Habilita(DBEdit13, true);
            }
        }
    }
    // 13
    if (ModoDevolucao()) {
        // The company, supplier and amount come from the list form's return values, and the date
        // from the server's clock instead of the workstation's. They are assigned only while the
        // record is open for editing.
        if (editando(&t)) {
            campo("CODIGO_EMPRESA")->Value = F_Titulo_Pagar->v_EmpresaDevolucao;
            campo("CODIGO_FORNECEDOR")->Value = F_Titulo_Pagar->v_ClienteDevolucao;
            campo("RAZAO_SOCIAL_FORNECEDOR")->Value = BuscaCampo(
                QStringLiteral("TARVO_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                QStringLiteral("CODIGO_FORNECEDOR"), QString(), F_Titulo_Pagar->v_ClienteDevolucao);
            campo("VALOR")->Value = F_Titulo_Pagar->v_ValorDevolucao;
            campo("DATA_EMISSAO")->AsDateTime = RetornaDataHoraServidor();
        }
        B_Novo->SetEnabled(false);
        Novo1->SetEnabled(false);
        foca(DBEdit1);
    }
    // 14: a currency already paid in stays
    if (DBEditMoeda->isEnabled())
        Habilita(DBEditMoeda, Q_Baixa->IsEmpty());
    // 15
    if (inserindo) {
        // Undoes for a new title the lock that RegraEmpresa sets under replication. Both the
        // enabling and the read-only flag have to be reset. Origin M closes the field again in
        // step 21.
        Habilita(DBEdit20, true);
        DBEdit20->SetReadOnly(false);
    }
    // 16
    SugereEmpresaLocal();
    // 17
    pnlTabelaRateio->SetVisible(plano_contas_unificado == 1);
    // Column indexes start at 0, so this is the grid's third column; reordering the columns means
    // changing this index.
    DBGrid2->Columns(2)->SetTitle(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil")
                                                              : QStringLiteral("Empenho"));
    // 18
    TravasOrigem();
    // 19: the list on screen changes the title's identity elsewhere
    if (alterando && F_Titulo_Pagar->isVisible()) {
        HabilitaVarios({DBEdit20, DBEdit15, DBEdit1, DBEdit2, DBDateEdit2, DBDateEdit3, DBEditMoeda, DBEdit7,
                        DBEdit9, DBEditDesconto, DBDateEdit4},
                       false);
        RG_Origem->SetEnabled(false);
    }
    // 20
    TravaTituloDaNota();
    // 21
    habilita_origem_previsao();
    if (origem == QLatin1String("T")) {
        // The OR keeps the mark across repeated shows. A second contract title in restricted mode
        // finds the button already hidden, and a plain assignment would then forget that it has to
        // be shown again later.
        m_novoOcultoContrato = m_novoOcultoContrato || B_Novo->Visible();
        B_Novo->SetVisible(false);
        B_Novo->SetEnabled(false);
        Novo1->SetEnabled(false);
    } else if (origem == QLatin1String("M")) {
        HabilitaVarios({DBEdit20, DBEdit2}, false);
    }
    // 22
    for (QWidget* c : std::initializer_list<QWidget*>{DBEdit20, DBEdit15, DBEdit1, DBEdit2, DBEditMoeda,
                                                      DBEdit7, DBDateEdit1, DBDateEdit2, DBDateEdit3})
        colore(c);
    // 23
    Habilita(DBDateEdit1, F_Titulo_Pagar->habilitarDataEmissao(t));
    // 24: the cancelled write-offs come with the pages (AbreCancelamentosAdiantamentos).
}

// Needs MainTable on the title to be shown. Entering the modality or the attachment page later
// refreshes that page again through PageControl1Change.
void TF_Titulo_Pagar_Detalhe::AbrePaginas()
{
    const QVariant chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    AbreCustos();
    AbreModalidades();
    reabre(Q_HistoricoOcorrencia, chave);
    AbreHistorico();
    AbreAnexos();
    AbreNotasEntrada();
    AbreCancelamentosAdiantamentos();
    AbreConversao();
}

// The rows and their total are read again together, so that the total matches the rows on screen.
void TF_Titulo_Pagar_Detalhe::AbreCustos()
{
    reabre(Q_Custo_Titulo_Pagar, MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    AbreTotalCusto();
}

// The list and its total are separate queries on the same key. A change to a modality needs both
// of them reopened.
void TF_Titulo_Pagar_Detalhe::AbreModalidades()
{
    const QVariant chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    reabre(Q_Titulo_Modalidade, chave);
    reabre(Q_Total_Modalidade, chave);
}

void TF_Titulo_Pagar_Detalhe::TravaTituloDaNota()
{
    // Applies to a title of a closed invoice or one created from a tax entry, and leaves any other
    // title alone. It first closes everything and then reopens the exceptions, so the two halves
    // cannot change places.
    const bool notaFechada = v_nota_entrada_fechado == 1;
    if (!notaFechada && MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"))->IsNull())
        return;
    HabilitaControles(Panel1, false);
    HabilitaControles(PageControl1, false);
    for (ui::DBDateEdit* d : {DBDateEdit1, DBDateEdit2, DBDateEdit3, DBDateEdit4})
        d->SetReadOnly(true);
    // The two modify buttons are opened again after the general lock, so a distribution or
    // modality row can still be called up.
    b_modifica->SetEnabled(true);
    SpeedButton2->SetEnabled(true);
    for (ui::SpeedButton* b : {b_adiciona, b_exclui, b_parcela, SpeedButton3})
        b->SetEnabled(false);
    if (notaFechada) {
        DBEditDesconto->SetEnabled(false);
        HabilitaTipoDesconto(false);
        // Nothing of the title is the user's to change or add here.
        for (ui::SpeedButton* b : {B_Novo, B_Grava})
            b->SetEnabled(false);
        Novo1->SetEnabled(false);
        Grava1->SetEnabled(false);
        // A closed invoice ends here, before the exceptions for tax titles. When both conditions
        // hold, the stricter lock applies and the memos stay closed.
        return;
    }
    // A tax's title keeps its notes, payments and occurrences.
    DBMemo1->SetReadOnly(false);
    DBMemo1->SetEnabled(true);
    DBMemo2->SetReadOnly(false);
    DBMemo2->SetEnabled(true);
    // Reverses the disabling a few lines above, which covers both kinds of title: for a tax's
    // title the delete button of the modality page remains available.
    SpeedButton3->SetEnabled(true);
    HabilitaControles(TabSheet5, true);
}

// --- closing ----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::FormClose(ui::CloseAction& Action)
{
    // Without a table there is no title to ask about, check or cancel.
    if (!MainTable)
        return;
    try {
        // 1, 2
        if (!PerguntaGravar()) {
            // Reached when the user answers Cancel: the window stays, and neither the checks nor
            // the restoring below take place.
            Action = ui::CloseAction::caNone;
            return;
        }
        // 3
        if (AtivaOuDesativa == 1) {
            // These checks belong to full edit mode and run after the question, so they see the
            // title as saved or discarded by the user's answer.
            Verifica_Rateio();
            if (gerou_parcela == 1) {
                // Generating instalments left the list opened on a single title. The filters go
                // back to neutral values and the search is run again, so that the list shows more
                // than that one title.
                TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
                lista.Q_TituloPagar->Close();
                lista.Q_TituloPagar->ParamByName(QStringLiteral("chave"))->Value = 0;
                lista.Combo_Empresa->SetKeyValue(0);
                lista.CheckBox1->SetChecked(true);
                lista.CheckBox2->SetChecked(false);
                lista.CheckBox3->SetChecked(false);
                lista.ComboBox1->SetItemIndex(0);
                lista.ComboBox2->SetItemIndex(0);
                lista.Word_Search->SetText(QString());
                lista.B_Pesquisa->Click();
            }
            if (!VerificaPrazoMinimo()) {
                Action = ui::CloseAction::caNone;
                return;
            }
        }
    } catch (...) {
        // A refusal or a failed save keeps the window open with the user's values.
        Action = ui::CloseAction::caNone;
        // The error is shown here and the method returns before RestauraControles and Cancel. The
        // locks and the open edit therefore stay as they were, and the user can correct the title
        // and try again.
        ui::HandleException(std::current_exception());
        return;
    }
    // 4
    RestauraControles();
    // Gravar leaves the record in edit after a save, so an open edit is normal at this point.
    // Cancelling it frees the list's query and touches nothing already written.
    if (Editando())
        MainTable->Cancel();
    // Closed without saving: the invoice links stay.
    m_desvinculaNotas = QVariant();
}

// Returns true when the closing may go on, which includes the answer No; only Cancel gives false.
// A failed save leaves by exception and is caught in FormClose.
bool TF_Titulo_Pagar_Detalhe::PerguntaGravar()
{
    // Two kinds of change count: rows waiting in the update cache and edits to the current record
    // that are not posted yet.
    const bool alterado = MainTable->UpdatesPending() || RegistroAlterado(MainTable);
    const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    if (ModoDevolucao()) {
        // The wizard commits or drops the title with the rest of the return.
        // Once applied the cache is let go, so that a second closing (the term check below may
        // refuse the first) does not write the title again; the applied title still counts as
        // pending for that check.
        if (alterado && ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            MainTable->Post();
            MainTable->ApplyUpdates();
            AposAplicarTitulo();
            MainTable->CommitUpdates();
            m_aplicadoNaDevolucao = true;
        }
        return true;
    }
    // With NO_Update set, the changes are not offered for saving, and the closing cancels the open
    // edit.
    if (NO_Update || !alterado)
        return true;
    switch (ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNoCancel)) {
    case ui::mrYes:
        Grava();
        return true;
    case ui::mrNo:
        Cancela();
        nao_gravou = true;
        return true;
    default:
        return false;
    }
}

// Returns true when the closing may go on. The minimum term comes from the local company's
// parameters and gives way to the lowest one set for the title's cost rows. With 10 for the
// company and 5 and 7 on the rows, 5 applies; issued on the 16th and due on the 20th gives 4 days,
// so the closing is refused.
bool TF_Titulo_Pagar_Detalhe::VerificaPrazoMinimo()
{
    db::Query& t = *MainTable;
    auto prazo = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #4044*/ dias_minimo_vencimento,
       (trunc(:data_vencimento) - trunc(:data_emissao)) dias
  FROM TARVO_FIN.PARAMETROS WHERE codigo_empresa = :codigo_empresa_local)"),
        {{QStringLiteral("data_vencimento"), t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->Value()},
         {QStringLiteral("data_emissao"), t.FieldByName(QStringLiteral("DATA_EMISSAO"))->Value()},
         {QStringLiteral("codigo_empresa_local"),
          t.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value()}});
    // No parameter row for the company means a minimum of 0, which by itself demands nothing.
    int minimo = prazo->IsEmpty() ? 0 : prazo->Fields(0)->AsInteger();
    const double dias = prazo->IsEmpty() ? 0 : prazo->Fields(1)->AsFloat();
    // A title saved by "Grava" has nothing pending and is not checked.
    if (!t.UpdatesPending() && !RegistroAlterado(&t) && !m_aplicadoNaDevolucao)
        return true;
    const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    auto porEmpenho =
        ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4044*/ nvl(min(e.dias_minimo_vencimento),-1)
  FROM TARVO_FIN.CUSTO_TITULO_PAGAR c
  JOIN TARVO_FIN.TITULO_PAGAR t ON t.sequencial_titulo_pagar = c.sequencial_titulo_pagar
  JOIN TARVO_FIN.PARAMETROS p ON p.codigo_empresa = t.codigo_empresa
  JOIN TARVO_FIN.PARAMETROS_EMPENHO e ON e.id_parametro = p.id_parametro AND e.codigo_empenho = c.codigo_empenho
 WHERE c.sequencial_titulo_pagar = :sequencial_titulo_pagar)"),
                              {{QStringLiteral("sequencial_titulo_pagar"), chave}});
    // MIN without a GROUP BY yields exactly one row even when nothing matches, so no empty test is
    // needed. NVL turns that case into -1, which keeps the company's minimum, while a real 0
    // replaces it and switches the check off.
    if (porEmpenho->Fields(0)->AsInteger() >= 0)
        minimo = porEmpenho->Fields(0)->AsInteger();
    reabre(Q_Conversao, chave);
    // Any one of the conditions is enough to pass. A term equal to the minimum is accepted, and so
    // is a title that has conversion rows.
    if (minimo <= 0 || dias >= minimo || !Q_Conversao->IsEmpty() || t.Modified())
        return true;
    ui::MessageDlg(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo),
                   ui::mtInformation, {ui::mbOK});
    PageControl1->SetActivePage(TabSheet1);
    foca(DBDateEdit2);
    return false;
}

// Reopens what the rules of this show closed. The window is used again for the next title, and
// FormShow looks for the first enabled control before applying its new rules, so a leftover lock
// would change where the focus starts.
void TF_Titulo_Pagar_Detalhe::RestauraControles()
{
    LabelLiquidado->SetCaption(QStringLiteral("Liquidado"));
    LabelLiquidado2->SetCaption(QStringLiteral("Liquidado"));
    LabelMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    // The issue date is left to the next show.
    HabilitaVarios({DBEdit20,
                    DBEdit13,
                    DBEdit15,
                    DBEdit1,
                    DBEdit2,
                    DBEditContrato,
                    DBEditDocumento,
                    DBDateEdit2,
                    DBDateEdit3,
                    DBEdit7,
                    DBEditMoeda,
                    DBEditJurosMulta,
                    DBEditMulta,
                    DBEditJurosMora,
                    DBEditMoraDiaria,
                    DBEditValorJuros,
                    DBEditDesconto,
                    DBDateEdit4,
                    DBEditDescontoDiario,
                    DBEditDespesas,
                    DBEditTaxaBoleto,
                    DBEditBanco,
                    DBEdit9},
                   true);
    // Enabled and read-only are separate flags, and enabling a field does not make it writable
    // again. RegraEmpresa sets both on the company, which is why both are reset.
    for (ui::DBEdit* e : {DBEdit20,         DBEdit13,         DBEdit15,        DBEdit1,
                          DBEdit2,          DBEditContrato,   DBEditDocumento, DBEdit7,
                          DBEditMoeda,      DBEditJurosMulta, DBEditMulta,     DBEditJurosMora,
                          DBEditMoraDiaria, DBEditValorJuros, DBEditDesconto,  DBEditDescontoDiario,
                          DBEditDespesas,   DBEditTaxaBoleto, DBEditBanco,     DBEdit9})
        e->SetReadOnly(false);
    // The issue date is included here: its read-only flag is cleared although its enabling is left
    // alone.
    for (ui::DBDateEdit* d : {DBDateEdit1, DBDateEdit2, DBDateEdit3, DBDateEdit4})
        d->SetReadOnly(false);
    for (ui::DBMemo* m : {DBMemo1, DBMemo2}) {
        m->SetEnabled(true);
        m->SetReadOnly(false);
    }
    HabilitaTipoDesconto(true);
    RG_Origem->SetEnabled(true);
    RG_Origem->SetReadOnly(false);
}

// --- saving -----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::B_GravaClick()
{
    db::Query& t = *MainTable;
    auto recusa = [](const QString& texto) {
        ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
        // The message has already been shown, so the exception serves to stop the save and
        // whatever called it.
        throw platform::Abort();
    };
    if (t.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString().trimmed().isEmpty())
        recusa(QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"));
    if (t.FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString().trimmed().isEmpty())
        recusa(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"));
    // Both ways of saving below start from a record in edit or insert, so one that is merely being
    // viewed is opened first.
    if (!editando(&t))
        t.Edit();
    if (ModoDevolucao()) {
        Gravar();
        // The closing goes through FormClose like any other. Gravar has already emptied the update
        // cache, so no pending update is left to ask about.
        Close();
        return;
    }
    TF_DetailGrid2::B_GravaClick();
}

// Post puts the record in the update cache, ApplyUpdates writes it to the database and
// CommitUpdates empties the cache; no transaction is committed here. AposAplicarTitulo stands
// between the last two, when the title's row is already written but a failure still leaves the
// update pending.
void TF_Titulo_Pagar_Detalhe::Gravar()
{
    db::Query& t = *MainTable;
    try {
        t.Post();
        t.ApplyUpdates();
        AposAplicarTitulo();
        t.CommitUpdates();
        t.Edit();
    } catch (...) {
        // After a failure the record goes back to edit, so the user's values stay open. An error
        // from this second attempt is swallowed on purpose, so that the rethrow below reports the
        // original one.
        try {
            t.Edit();
        } catch (...) {
        }
        throw;
    }
}

// Lets callers save without knowing which mode they are in: a return applies the title and leaves
// the commit to its wizard.
void TF_Titulo_Pagar_Detalhe::GravaTitulo()
{
    if (ModoDevolucao())
        Gravar();
    else
        Grava();
}

void TF_Titulo_Pagar_Detalhe::B_NovoClick()
{
    // The cost rows are brought up to date before the base class saves the current title and moves
    // on to a new one.
    GeraCustoTituloPagar();
    if (!Editando())
        MainTable->Edit();
    // The total is checked inside the save, after the rows are regenerated: a mismatch rolls
    // the save back.
    m_rateioNaGravacao = true;
    try {
        TF_DetailGrid2::B_NovoClick();
    } catch (...) {
        // The flag must be cleared on both ways out; left on, a later ordinary save would run the
        // total check as well. The pending cost goes with it, since the save it belonged to did
        // not complete.
        m_rateioNaGravacao = false;
        m_custoPendente = QVariant();
        throw;
    }
    m_rateioNaGravacao = false;
    b_parcela->SetEnabled(true);
    if (B_Novo->Enabled())
        foca(RG_Origem);
    // The new title is entered in the window that is already open, so fields closed by the
    // previous title's rules are opened here instead of by FormShow.
    Habilita(DBEdit20, true);
    DBEdit20->SetReadOnly(false);
    HabilitaVarios({DBEditDesconto, DBDateEdit4}, true);
    for (ui::DBMemo* m : {DBMemo1, DBMemo2})
        m->SetReadOnly(false);
}

// --- pages ------------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::PageControl1Change()
{
    ui::TabSheet* pagina = PageControl1->ActivePage();
    db::Query& t = *MainTable;
    // Each page is refreshed as it is entered, since its data may depend on edits made elsewhere:
    // the modalities are read again, and the cost rows are regenerated from the title.
    if (pagina == TabSheet4)
        AbreModalidades();
    else if (pagina == TabSheet2)
        GeraCustoTituloPagar();
    desabilita_origem_avulso();
    if (pagina == TabSheet3) {
        // The title is in foreign currency when its index differs from the national one: index 2
        // against a national 1 shows the panel, with the currency's symbol before the suffix.
        const bool estrangeira = t.FieldByName(QStringLiteral("CODIGO_INDICE"))->AsFloat() !=
                                 t.FieldByName(QStringLiteral("MOEDA_NACIONAL"))->AsFloat();
        ExibePainelMoeda(estrangeira);
        if (estrangeira)
            pMoedaEstrangeira->SetCaption(t.FieldByName(QStringLiteral("CIFRA"))->AsString() + m_sufixoEstrangeira);
    } else if (pagina == tbFavorecido) {
        RotuloDocumentoFavorecido(t.FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO_CCE"))->AsString());
    }
    if (pagina == tabAnexos)
        AbreAnexos();
}

// --- modality buttons -------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::SpeedButton1Click()
{
    // The handler tests the button itself, so a call that arrives by another path is refused too.
    // The title must also be open for editing, because it is saved next.
    if (!SpeedButton1->Enabled() || !Editando())
        return;
    TF_Titulo_Pagar_Detalhe_Modalidade& modalidade = *F_Titulo_Pagar_Detalhe_Modalidade;
    if (ModoDevolucao()) {
        // The title is saved before its modality is added, so the new row belongs to a title that
        // is already stored. In a return the row is inserted directly and the window merely shown;
        // otherwise the modality window starts the record itself.
        Gravar();
        Q_Titulo_Modalidade->Insert();
        modalidade.ShowModal();
    } else {
        Grava();
        MainTable->Edit();
        modalidade.NovoRegistro(*Q_Titulo_Modalidade);
    }
    // Puts the title back in edit if the steps above closed it, except for a closed invoice, whose
    // title is not to be changed.
    if (v_nota_entrada_fechado != 1 && !Editando())
        MainTable->Edit();
    AbreModalidades();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton2Click()
{
    TF_Titulo_Pagar_Detalhe_Modalidade& modalidade = *F_Titulo_Pagar_Detalhe_Modalidade;
    // Only a title still being inserted is saved first. One that already exists has a stored row,
    // so its modality can be changed without saving the title.
    if (MainTable->State() == db::DataSetState::Insert) {
        GravaTitulo();
        if (!Editando())
            MainTable->Edit();
    }
    if (ModoDevolucao()) {
        Q_Titulo_Modalidade->Edit();
        modalidade.ShowModal();
    } else {
        modalidade.AlteraRegistro(*Q_Titulo_Modalidade);
    }
    AbreModalidades();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton3Click()
{
    if (!SpeedButton3->Enabled())
        return;
    if (ModoDevolucao()) {
        // In a return the row is deleted straight from the query. Otherwise the modality window
        // carries out the deletion and the list is read again afterwards.
        Q_Titulo_Modalidade->Delete();
    } else {
        F_Titulo_Pagar_Detalhe_Modalidade->ExcluiRegistro(*Q_Titulo_Modalidade);
        reabre(Q_Titulo_Modalidade,
               MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    }
    // Outside the branches because the total changes in both modes.
    reabre(Q_Total_Modalidade, MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
}

// --- instalments ------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::b_parcelaClick()
{
    db::Query& t = *MainTable;
    // 1
    if (DBEdit7->text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Valor deve ser digitado !"), ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    // 2
    GeraCustoTituloPagar();
    // The title is saved before the instalments are made only in full edit mode, while it is
    // unpaid and its record is open. Otherwise the dialog opens with no save made here.
    if (AtivaOuDesativa == 1 && t.FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull() && Editando())
        GravaTitulo();
    // 3
    TF_GerarParcelasContasPagar& parcelas = *F_GerarParcelasContasPagar;
    parcelas.Edit1->SetText(QStringLiteral("1"));
    // The zeros in the mask force one digit before the decimal mark and two after it, so an amount
    // of 0.5 appears with 0 in front and 50 behind.
    parcelas.Label7->SetCaption(
        db::FormatFloat(QStringLiteral("##,###,##0.00"), t.FieldByName(QStringLiteral("VALOR"))->AsFloat()));
    parcelas.cxDateEdit1->SetDate(
        t.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->AsDateTime().date());
    parcelas.DezoveRadioGroup1->SetItemIndex(2);
    parcelas.LabelContrato->SetVisible(false);
    parcelas.LabelContratoNumero->SetVisible(false);
    parcelas.ShowModal();
    // 4: the list stands on the last title made, in edit
    const double novo = parcelas.v_new_sequencial;
    // A 0 from the dialog means no new title was made, and the current one is kept. Its key has to
    // be read here, because the query is closed just below.
    const QVariant chave =
        novo != 0 ? QVariant(novo) : t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
    lista.Q_TituloPagar->Close();
    // The list goes back to its main statement before the search by key. When there is no such
    // text, the query keeps the one it has.
    if (!lista.GetSQLPrincipal().isEmpty())
        lista.Q_TituloPagar->SQL = lista.GetSQLPrincipal();
    lista.AbreNaChave(chave);
    // A title the list cannot show is not replaced by a blank new one.
    if (!lista.Q_TituloPagar->IsEmpty())
        lista.Q_TituloPagar->Edit();
    // The list may now stand on another title, so the cost rows are read again for that one.
    AbreCustos();
    PageControl1->SetActivePage(TabSheet1);
    foca(DBDateEdit2);
    // Tells FormClose to reset the list's filters and search again, which it does in full edit
    // mode.
    gerou_parcela = 1;
}

// --- re-reading the title ---------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::RecarregaTitulo()
{
    // Reads the title again by its key and refreshes the row on screen in place, so the list's
    // query does not have to be reopened. The updated amount is calculated for the server's
    // current day and fills both VALOR_LIQUIDO and VALOR_ATUALIZADO. The left join keeps a title
    // that has no matching species.
    db::Query& t = *MainTable;
    // 1
    auto gravado = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #4043*/ T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_OBJETO_CUSTO,
       T.CODIGO_EMPENHO, T.CODIGO_FORNECEDOR, T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.VALOR,
       T.NUMERO_TITULO, T.MULTA, T.MORA_DIARIA, T.DESCONTO, T.DATA_DESCONTO, T.DATA_BAIXA, T.VALOR_PAGO,
       T.SEQUENCIAL_ESPECIE_TITULO, T.ORIGEM, T.JUSTIFICATIVA, T.USUARIO_BAIXA, T.ABATIMENTO, T.DESPESAS,
       T.CODIGO_EMPRESA, T.CODIGO_INDICE, T.NUMERO_TITULO_BANCO, T.CODIGO_TIPO_BAIXA, T.NUMERO_RECNO_DATAFLEX,
       T.CODIGO_USUARIO, T.CODIGO_BANCO, T.DESCONTO_DIARIO, T.SEQUENCIAL_NOTA_ENTRADA, T.JUROS_MULTA, T.JUROS_MORA,
       T.FINALIDADE_CHEQUE, T.OBSERVACAO, T.FINALIDADE_TITULO, T.CODIGO_REPRESENTANTE, T.CODIGO_CLIENTE,
       T.PEDIDO_CHEQUE, T.CODIGO_BANCO_FORNECEDOR, T.CODIGO_AGENCIA_FORNECEDOR, T.DIGITO_AGENCIA_FORNECEDOR,
       T.CONTA_CORRENTE_FORNECEDOR, T.DIGITO_CONTA_FORNECEDOR, T.NOSSO_NUMERO, T.ANO_NOSSO_NUMERO, T.STATUS_PAGFOR,
       T.DATA_BAIXA_PAGFOR, T.CARTEIRA, T.VALOR_DOCUMENTO, T.FATOR_VENCIMENTO, T.MODALIDADE_PAGAMENTO, T.CAMPO_LIVRE,
       T.FINALIDADE_DOC, T.DIGITO_CODIGO_BARRA, T.TIPO_DOCUMENTO, T.USUARIO_APROVACAO_PAGTO, T.DATA_APROVACAO_PAGTO,
       T.INSTRUCAO, T.ID_CONTRATO, T.VALOR_JUROS, T.SITUACAO_APROVACAO, T.DOCUMENTO, T.USUARIO_CRIACAO,
       T.CODIGO_EMPRESA_LOCAL, T.TIPO_CONTA, T.USUARIO_REDIRECIONAMENTO, T.DATA_INTEGRACAO, T.DATA_ENVIO,
       T.DATA_CRIACAO, T.RAZAO_SOCIAL_FAVORECIDO, T.TIPO_PESSOA_FAVORECIDO, T.CNPJ_CPF_FAVORECIDO, T.VALOR_CARTEIRA,
       T.EXCLUIR_FLUXO_CAIXA, T.DATA_REDIRECIONAMENTO, T.TAXA_BOLETO, T.TIPO_DESCONTO, T.DATA_FECHAMENTO_CAMBIO,
       T.VALOR_FECHAMENTO_CAMBIO, T.COMPRA_GADO_APROVADA, T.ID_INTEGRACAO_CONTABIL, T.ID_BOLETIM_OCORRENCIA_DEV,
       T.ID_BOLETIM_OCORRENCIA_GNRE, T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.CODIGO_FAVORECIDO, T.ID_CTE_VIAGEM,
       T.TITULO_ICMS_FRETE, T.ID_ADIANTAMENTO_FORNECEDOR, T.PAGAMENTO_ANTECIPADO_LIBERADO, T.SEQUENCIAL_ROMANEIO,
       T.OBSERVACAO_PAGFOR, E.CODIGO_ESPECIE,
       TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_LIQUIDO,
       TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_ATUALIZADO
  FROM TARVO_FIN.TITULO_PAGAR T
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)"),
        {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
          t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()}});
    // 2: the row takes the stored values as its own; nothing is written or committed
    t.RefreshRecord(*gravado);
    // 3
    AbreCustos();
    // After the re-reading, the origin and the title's main fields are closed. Habilita closes
    // their search buttons along with them.
    RG_Origem->SetEnabled(false);
    HabilitaVarios({DBEdit20, DBEdit15, DBEdit1, DBDateEdit2, DBDateEdit3, DBEditMoeda, DBEdit7, DBEdit2},
                   false);
    // Uses the origin just read from the database, which may differ from the one shown before.
    MostraNotaEntrada(t.FieldByName(QStringLiteral("ORIGEM"))->AsString());
}
