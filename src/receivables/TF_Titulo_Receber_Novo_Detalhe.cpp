// The receivable-title detail: creation with its instalment window, the order of work at show,
// what the row, the mode and the settings leave editable, the saves, New, closing, the
// instalments and the re-reading of the title. The controls are built in
// TF_Titulo_Receber_Novo_Detalhe_Montagem.cpp.
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe_Instrucoes.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "outgoing_invoices/TF_DevolucaoMercadoriaAssistente.h"
#include "outgoing_invoices/TF_Faturamento_Nota_Saida.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/AbaObservacoesTitulo.h"
#include "receivables/TF_GerarParcelasContasReceber.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TituloReceber.h"

#include <QRadioButton>

using receivables::CampoTitulo;
using receivables::EstadoCampo;

// A QPointer, so it turns null by itself when the window is destroyed. The list tests it after a
// batch run, which may have ended with the window gone.
QPointer<TF_Titulo_Receber_Novo_Detalhe> F_Titulo_Receber_Novo_Detalhe;

namespace {

// Reads one settings column by name. A null QVariant gives 0 from toInt, so the "== 1" tests below
// read an unset option as switched off.
QVariant config(const char* coluna)
{
    return BuscaValorConfig(QLatin1String(coluna));
}

// Insert counts as editing as much as Edit does. The saves ask this before Post, and the
// re-reading of the title asks it before Edit, so neither call is made in the wrong state. A null
// query answers false.
bool editando(const db::Query* q)
{
    return q && (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
}

// Focus is moved only when the control can take it. A null, hidden or disabled control leaves the
// focus where it is.
void foca(ui::ControlBase* controle)
{
    if (controle && controle->CanFocus())
        controle->SetFocus();
}

// The origin items in the order of the group; "Mensalidades" only where the academic module runs.
struct Origem
{
    // The one-letter value behind a radio item. OrigensPermitidas finds "D" and "P" by this value
    // and not by position, because the positions shift when an item is left out.
    const char* valor;
    const char* item;
};
constexpr Origem kOrigens[] = {{"D", "Diversos"}, {"P", "Previsões"},    {"F", "Faturamento"},
                               {"T", "Contrato"}, {"A", "Adiantamento"}, {"M", "Mensalidades"},
                               {"O", "Conversão"}};

} // namespace

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"));
    SetCaption(QStringLiteral("Detalhes do Título a Receber"));
    resize(960, 640);
    // The controls are bound to the list's data source: the list is this window's owner.
    auto* lista = dynamic_cast<TF_Titulo_Receber_Novo*>(owner);
    // The cast gives null when the window is created with no owner or with one that is not the
    // list. The global list then supplies the data source, and with neither of them the source
    // stays null.
    if (!lista)
        lista = F_Titulo_Receber_Novo.data();
    DS_Titulo_Receber = lista ? lista->DS_Titulo_Receber : nullptr;
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    b_parcela = new ui::SpeedButton(ToolBar1, QStringLiteral("b_parcela"), QStringLiteral("G&erar Parcelas"),
                                    QStringLiteral("Gera as parcelas do Título"));

    CriaCabecalho();
    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    CriaDocumento();
    CriaPaginas();
    CriaValores();
    CriaRecebimentos();
    CriaNegociacao();
    CriaConversao();
    CriaAprovacao();
    LigaCampos();

    b_parcela->OnClick = [this] { b_parcelaClick(); };
    // The table copies the pointers as they stand at this point, so the Cria... calls above must
    // already have made the edits and buttons. The same pairs are listed in BuscaDe: a new search
    // field belongs in both tables, or its button will not follow the field's lock.
    const std::pair<ui::Edit*, ui::SpeedButton*> buscas[] = {{DBEditEmpresaLocal, b_EmpresaLocal},
                                                             {DBEditEmpresa, b_Empresa},
                                                             {DBEditEspecie, b_Especie},
                                                             {DBEditCliente, b_Cliente},
                                                             {DBEditEmitente, b_Emitente},
                                                             {edtCedente, btnCedente},
                                                             {DBEditAgente, b_Agente},
                                                             {DBEditEmpenho, b_Empenho},
                                                             {DBEditObjetoCusto, b_ObjetoCusto},
                                                             {DBEditEspecieCobranca, b_EspecieCobranca},
                                                             {DBEditBanco, b_Banco},
                                                             {DBEditConta, b_Conta},
                                                             {DBEditMoeda, b_Moeda}};
    for (const auto& [campo, botao] : buscas)
        TeclaPesquisa(campo, botao, true);
}

TF_Titulo_Receber_Novo_Detalhe::~TF_Titulo_Receber_Novo_Detalhe() = default;

// --- creation and destruction ---------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::FormCreate()
{
    TF_DetailGrid2::FormCreate();
    // The slip grid's style and the instruction detail window come with their tabs.
    ui::CreateForm(F_GerarParcelasContasReceber, this);
    QStringList itens;
    QStringList valores;
    const bool academico = config("UTILIZA_ACADEMICO").toInt() == 1;
    for (const Origem& o : kOrigens) {
        // Item and value are skipped together, which keeps the two lists parallel. Without the
        // academic module the values run D, P, F, T, A, O, and "Conversão" moves from index 6 to
        // index 5.
        if (QLatin1String(o.valor) == QLatin1String("M") && !academico)
            continue;
        itens << QString::fromUtf8(o.item);
        valores << QLatin1String(o.valor);
    }
    DezoveDBRadioGroup1->SetItems(itens);
    DezoveDBRadioGroup1->SetValues(valores);
    // While this flag is true, FormShow leaves out the base show and the first focus, so a normal
    // opening needs it false. The list raises it around a batch of slips and lowers it afterwards.
    ImpressaoBoletoPelaTelaTituloReceber = false;
    vErroHomologacao = false;
}

void TF_Titulo_Receber_Novo_Detalhe::FormDestroy()
{
    // The instalment window was created by FormCreate and goes before the base clean-up. Clearing
    // the pointer afterwards leaves it null at once, whatever the moment Free really deletes the
    // window.
    if (F_GerarParcelasContasReceber)
        F_GerarParcelasContasReceber->Free();
    F_GerarParcelasContasReceber.clear();
    TF_DetailGrid2::FormDestroy();
}

// --- modes ------------------------------------------------------------------------------------

bool TF_Titulo_Receber_Novo_Detalhe::TituloDevolucao() const
{
    // True only while the return wizard exists and has raised its flag. The answer switches
    // B_GravaClick, GravaSemFechar and FormClose to a path on which the wizard keeps control of
    // the title.
    return F_DevolucaoMercadoriaAssistente && F_DevolucaoMercadoriaAssistente->titulo_devolucao;
}

bool TF_Titulo_Receber_Novo_Detalhe::ModoConsulta() const
{
    // The mode belongs to the list and is read afresh on each call. Without a list the answer is
    // false, as for a normal opening.
    return F_Titulo_Receber_Novo && F_Titulo_Receber_Novo->consulta;
}

// --- field states -----------------------------------------------------------------------------

ui::Edit* TF_Titulo_Receber_Novo_Detalhe::Campo(CampoTitulo c) const
{
    // Each field constant needs its own case here. A constant without one would fall through to
    // the null return, and RestauraControles and AplicaEstadoEdicao use the result untested.
    // Quantidade is only the end mark of their loops, which stop before reaching it.
    switch (c) {
    case CampoTitulo::Numero:
        return DBEditNumero;
    case CampoTitulo::Agente:
        return DBEditAgente;
    case CampoTitulo::Cliente:
        return DBEditCliente;
    case CampoTitulo::Empenho:
        return DBEditEmpenho;
    case CampoTitulo::ObjetoCusto:
        return DBEditObjetoCusto;
    case CampoTitulo::Moeda:
        return DBEditMoeda;
    case CampoTitulo::DataEmissao:
        return DBDateEditEmissao;
    case CampoTitulo::DataVencimentoOriginal:
        return DBDateEditVencimentoOriginal;
    case CampoTitulo::DataVencimento:
        return DBDateEditVencimento;
    case CampoTitulo::EspecieCobranca:
        return DBEditEspecieCobranca;
    case CampoTitulo::Banco:
        return DBEditBanco;
    case CampoTitulo::Multa:
        return DBEditMulta;
    case CampoTitulo::MoraDiaria:
        return DBEditMoraDiaria;
    case CampoTitulo::Desconto:
        return DBEditDesconto;
    case CampoTitulo::Despesas:
        return DBEditDespesas;
    case CampoTitulo::Especie:
        return DBEditEspecie;
    case CampoTitulo::Valor:
        return DBEditValor;
    case CampoTitulo::Empresa:
        return DBEditEmpresa;
    case CampoTitulo::Quantidade:
        break;
    }
    return nullptr;
}

ui::SpeedButton* TF_Titulo_Receber_Novo_Detalhe::BuscaDe(ui::Edit* campo) const
{
    // The search button paired with an edit. Edits with no search, such as DBEditValor or the
    // dates, get null, and a caller that may pass one of those has to test for it, as Trava does.
    const std::pair<ui::Edit*, ui::SpeedButton*> buscas[] = {{DBEditEmpresaLocal, b_EmpresaLocal},
                                                             {DBEditEmpresa, b_Empresa},
                                                             {DBEditEspecie, b_Especie},
                                                             {DBEditCliente, b_Cliente},
                                                             {DBEditEmitente, b_Emitente},
                                                             {edtCedente, btnCedente},
                                                             {DBEditAgente, b_Agente},
                                                             {DBEditEmpenho, b_Empenho},
                                                             {DBEditObjetoCusto, b_ObjetoCusto},
                                                             {DBEditEspecieCobranca, b_EspecieCobranca},
                                                             {DBEditBanco, b_Banco},
                                                             {DBEditConta, b_Conta},
                                                             {DBEditMoeda, b_Moeda}};
    for (const auto& [edit, botao] : buscas)
        if (edit == campo)
            return botao;
    return nullptr;
}

// Locking sets three things together: read-only, the colour and the search button. It does not
// touch the edit's own enabled state, so a field switched off with SetEnabled(false) stays off
// after an unlock, while its search button is switched on again.
void TF_Titulo_Receber_Novo_Detalhe::Trava(ui::Edit* campo, bool travado)
{
    campo->SetReadOnly(travado);
    CorControleEdicao(campo, !travado);
    if (ui::SpeedButton* botao = BuscaDe(campo))
        botao->SetEnabled(!travado);
}

void TF_Titulo_Receber_Novo_Detalhe::AplicaEstadoEdicao(const receivables::EstadoEdicao& estado)
{
    // Inalterado keeps whatever state the field already has, so the result depends on
    // RestauraControles having run first. Travado locks the field and any other value unlocks it.
    for (int i = 0; i < int(CampoTitulo::Quantidade); ++i) {
        const EstadoCampo e = estado[CampoTitulo(i)];
        if (e != EstadoCampo::Inalterado)
            Trava(Campo(CampoTitulo(i)), e == EstadoCampo::Travado);
    }
    // Comes after the loop because unlocking the currency through Trava enables b_Moeda again.
    // Done earlier, the button could end up enabled beside a disabled field.
    if (estado.moedaDesabilitada) {
        DBEditMoeda->SetEnabled(false);
        b_Moeda->SetEnabled(false);
    }
}

// Collects the facts from which EstadoEdicaoTitulo works out the field states. It reads the
// current row and Q_Parametros, so it has to run after FormShow has reopened Q_Parametros for the
// title's company.
receivables::SituacaoEdicao TF_Titulo_Receber_Novo_Detalhe::SituacaoAtual() const
{
    db::Query& t = *MainTable;
    auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    receivables::SituacaoEdicao s;
    s.inserindo = t.State() == db::DataSetState::Insert;
    s.consulta = ModoConsulta();
    s.origem = campo("ORIGEM")->AsString();
    s.adiantamentoFornecedor = F_Titulo_Receber_Novo && F_Titulo_Receber_Novo->AdiantamentoFornecedorDetalhe;
    auto usuario = ConsultaComParametros(QStringLiteral(
        "SELECT /*PRG #4050*/ ALTERAR_TITULO FROM TARVO_RH.FUNCIONARIO WHERE USERNAME = USER"));
    // A database user with no employee row counts as not allowed to alter. The empty test comes
    // first so that no field is read from a result without rows.
    s.usuarioPodeAlterar = !usuario->IsEmpty() && usuario->Fields(0)->AsString() == QLatin1String("1");
    // The mere existence of the invoicing window sets this, whatever that window is doing at the
    // time.
    s.faturamentoAberto = !F_Faturamento_Nota_Saida.isNull();
    s.especieCobrancaEmpresa =
        Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
        Q_Parametros->FieldByName(QStringLiteral("CODIGO_ESPECIE_COBRANCA"))->AsFloat() != 0;
    // Both marks are needed: an integration date and a record number that is not blank. A number
    // made only of spaces counts as missing.
    s.integradoDataflex = !campo("DATA_INTEGRACAO")->IsNull() &&
                          !campo("NUMERO_RECNO_DATAFLEX")->AsString().trimmed().isEmpty();
    s.replicacao = config("UTILIZA_REPLICACAO_DADOS").toInt() == 1;
    return s;
}

// The same window serves one title after another, so whatever the previous title locked or
// disabled has to be undone first. Each field is enabled as well as unlocked, because Trava alone
// would leave a disabled edit disabled.
void TF_Titulo_Receber_Novo_Detalhe::RestauraControles()
{
    for (int i = 0; i < int(CampoTitulo::Quantidade); ++i) {
        ui::Edit* campo = Campo(CampoTitulo(i));
        campo->SetEnabled(true);
        Trava(campo, false);
    }
    // These five have no constant in CampoTitulo, so the loop above does not reach them. An edit
    // outside the enumeration that some rule locks or disables must be added here, or it carries
    // that state over to the next title.
    for (ui::Edit* campo : std::initializer_list<ui::Edit*>{DBEditEmpresaLocal, DBEditEmitente, edtCedente, DBEditConta,
                                                            DBDateEditDesconto}) {
        campo->SetEnabled(true);
        Trava(campo, false);
    }
    DBMemoObservacao->SetEnabled(true);
    DBMemoObservacao->SetReadOnly(false);
    DezoveDBRadioGroup1->SetEnabled(true);
    for (int i = 0; i < DezoveDBRadioGroup1->Items().size(); ++i)
        DezoveDBRadioGroup1->Buttons(i)->setEnabled(true);
    for (ui::SpeedButton* b :
         {btnVisualizaBoleto, btnEnvia, btnNovoBoleto, btnSubstituirBoleto, btnComplementar, btnVisualizaBoletoSerasa})
        b->SetEnabled(true);
    // Only the tool bar buttons that VisaoParametrosCobranca itself switched off come back. A
    // button that was already disabled for another reason was not recorded and stays as it is. The
    // QPointer skips a button destroyed in the meantime.
    for (const QPointer<ui::SpeedButton>& b : m_desabilitadosVisao)
        if (b)
            b->SetEnabled(true);
    m_desabilitadosVisao.clear();
}

// Disables the inputs and buttons of the whole window apart from B_Sair. Edits and memos are
// recoloured too, so that they look locked.
void TF_Titulo_Receber_Novo_Detalhe::VisaoParametrosCobranca()
{
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w == B_Sair)
            continue;
        if (auto* memo = dynamic_cast<ui::Memo*>(w)) {
            memo->SetEnabled(false);
            CorControleEdicao(memo, false);
        } else if (auto* edit = dynamic_cast<ui::Edit*>(w)) {
            edit->SetEnabled(false);
            CorControleEdicao(edit, false);
        } else if (auto* botao = dynamic_cast<ui::SpeedButton*>(w)) {
            // Recorded only while still enabled. FormActivate runs this view again, and on the
            // second pass the buttons are already off, so none enters the list twice. Search
            // buttons sit outside the tool bar and come back through Trava instead.
            if (botao->Enabled() && botao->parentWidget() == ToolBar1)
                m_desabilitadosVisao << botao;
            botao->SetEnabled(false);
        } else if (dynamic_cast<ui::CheckBox*>(w) || dynamic_cast<ui::ComboBox*>(w) ||
                   dynamic_cast<ui::RadioGroup*>(w)) {
            ui::ControlBase::Of(w)->SetEnabled(false);
        }
    }
    B_Sair->SetEnabled(true);
}

void TF_Titulo_Receber_Novo_Detalhe::TravaSomenteLeitura()
{
    if (!somenteLeitura)
        return;
    // Switches off the window as a whole, B_Sair included, which is why B_Sair is enabled again
    // further down. Without that the user could not leave by the button.
    HabilitaControles(this, false);
    // Locked fields look locked, whatever state the opening left them in.
    for (ui::Edit* campo : findChildren<ui::Edit*>())
        CorControleEdicao(campo, false);
    B_Sair->SetEnabled(true);
    for (ui::MenuItem* item : {Novo1, Grava1})
        item->SetVisible(false);
    // The instalment button saves a title under edit and afterwards puts the list's row into edit,
    // so a window opened only for reading hides it.
    b_parcela->SetVisible(false);
    DezoveDBRadioGroup1->SetReadOnly(true);
}

void TF_Titulo_Receber_Novo_Detalhe::OrigensPermitidas()
{
    // A new hand-made title may only be miscellaneous or a forecast; any other origin is the
    // document's that made the title.
    const bool inserindo = MainTable->State() == db::DataSetState::Insert;
    // A new title that comes from invoicing already has its origin, so even "D" and "P" are closed
    // to it.
    const bool faturamento =
        MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("F");
    for (int i = 0; i < DezoveDBRadioGroup1->Items().size(); ++i) {
        // An index past the end of Values gives an empty string, which is neither "D" nor "P", so
        // that button is disabled. For an insert with origin "D" the first two buttons are open;
        // for an insert with "F", or for a stored title, none is.
        const QString valor = DezoveDBRadioGroup1->Values.value(i);
        const bool manual = valor == QLatin1String("D") || valor == QLatin1String("P");
        DezoveDBRadioGroup1->Buttons(i)->setEnabled(inserindo && !faturamento && manual);
    }
}

// --- show -------------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::FormShow()
{
    // The list has to exist, since it is used here without a test, and its query has to be open on
    // the wanted row. MainTable is that same query and not a copy, so whatever is edited here
    // changes the list's current row.
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    MainTable = lista.Q_Titulo_Receber;
    db::Query& t = *MainTable;
    auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    const bool inserindo = t.State() == db::DataSetState::Insert;
    // Every opening rebuilds the field states from the row and the settings.
    RestauraControles();
    // Stays true until FormClose completes. A close that the base refuses leaves it true, because
    // the title is still on show.
    m_mostrando = true;

    // 1
    PesquisarConta = false;
    mora = 0;
    multa = 0;
    plano_contas_unificado = config("PLANO_CONTAS_UNIFICADO").toInt();
    nUtilizaEmpresaLocal = config("UTILIZA_EMPRESA_LOCAL").toInt();
    LabelEmpenho->SetCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil")
                                                         : QStringLiteral("Empenho"));
    // The amounts all show as the value does.
    for (const char* nome : {"MULTA", "DESCONTO", "DESPESAS", "VALOR_ATUALIZADO"})
        if (campo(nome)->DisplayFormat.isEmpty())
            campo(nome)->DisplayFormat = campo("VALOR")->DisplayFormat;
    // The formats were changed while the row was already current, so the data source announces the
    // row again for the bound controls to show the amounts in the new format.
    DS_Titulo_Receber->NotifyRecordChanged();
    // 2
    Q_Documento->Close();
    Q_Documento->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value = campo("CHAVE")->Value();
    Q_Documento->Open();
    // A stored invoice's title shows its document as the origin's choice does.
    MostraDocumentoOrigem(campo("ORIGEM")->AsString() == QLatin1String("F"));
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = campo("CODIGO_EMPRESA")->Value();
    Q_Parametros->Open();
    // No parameter row and a collection species of 0 mean the same here: the date is then labelled
    // "Movimento" and not "Emissão".
    const bool semEspecieCobranca =
        Q_Parametros->IsEmpty() ||
        Q_Parametros->FieldByName(QStringLiteral("CODIGO_ESPECIE_COBRANCA"))->AsFloat() == 0;
    LabelEmissao->SetCaption(semEspecieCobranca ? QStringLiteral("Movimento") : QStringLiteral("Emissão"));
    // 3
    FirstTabField = DBEditEmpresaLocal;
    // In a batch run the list calls FormShow directly and never shows the window, so the base part
    // is left out. The remaining steps still run, because the new-slip action needs fields and
    // queries that belong to the current row. FirstTabField is set beforehand so that the base
    // show finds it.
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        TF_DetailGrid2::FormShow();
    // 4: the cost head's account check comes with the field checks.
    // 5
    Panel8->SetVisible(!campo("SEQ_CONTA_CORRESPONDENTE")->IsNull());
    // 6
    Observacoes->Carrega();
    AbreRecebimentos();
    AbreBordero();
    AbreConsultasDoTitulo();
    // 7
    TabSheet3->SetTabVisible(config("CODIGO_COOPERATIVA").toDouble() > 0);
    LabelCGC->SetCaption(BuscaCampo(QStringLiteral("TARVO_FIN.CLIENTE"), QStringLiteral("CGC"),
                                    QStringLiteral("CODIGO_CLIENTE"), QString(),
                                    campo("CODIGO_CLIENTE")->Value())
                             .toString());
    PageControl1->SetActivePage(TabSheet1);
    // 8: the exit checks of the cost head, bank and company come with the field checks.
    // 9
    TabSheet7->SetTabVisible(config("CONTROLA_LUCRO_PERDA").toInt() == 1);
    // 10
    PaginaInstrucoes->Abre();
    AjustaDataDesconto();
    // 11
    (void)inserindo;
    // Runs once RestauraControles has cleared the old states and Q_Parametros is open.
    // AjustesFinais follows because its special cases must win, for example the number unlocked
    // again on an integrated title.
    AplicaEstadoEdicao(receivables::EstadoEdicaoTitulo(SituacaoAtual()));
    // 12
    AjustesFinais();
    // Last on purpose: the steps above may enable fields and buttons, and a read-only window must
    // override them all.
    TravaSomenteLeitura();
}

void TF_Titulo_Receber_Novo_Detalhe::AjustesFinais()
{
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    db::Query& t = *MainTable;
    auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    const bool consulta = ModoConsulta();
    const QString origem = campo("ORIGEM")->AsString();
    const bool diversos = origem == QLatin1String("D");

    // The collection species fixes the bank of a miscellaneous title it collects itself.
    if (diversos && !campo("ID_ESPECIE_COBRANCA")->IsNull()) {
        const QVariant tipo = BuscaCampo(QStringLiteral("TARVO_FIN.ESPECIE_COBRANCA"), QStringLiteral("TIPO"),
                                         QStringLiteral("ID_ESPECIE_COBRANCA"), QString(),
                                         campo("ID_ESPECIE_COBRANCA")->Value());
        // With type "CO" and no corresponding bank, the bank field and its search are switched
        // off. With a corresponding bank filled in, both are available unless the list is in
        // consultation mode.
        const bool fixa = tipo.toString() == QLatin1String("CO") && campo("BANCO_CORRESPONDENTE")->IsNull();
        DBEditBanco->SetEnabled(!fixa && !consulta);
        b_Banco->SetEnabled(!fixa && !consulta);
    }
    // Titles of the older system or of the invoicing integration keep their number editable.
    if (config("CALCULO_FATURAMENTO").toString() == QLatin1String("METODO_C")) {
        // Asks the database and not the row on screen, so the decision rests on what is stored. A
        // title not yet saved finds no row and keeps the state given by the general rules.
        auto gravado = ConsultaComParametros(
            QStringLiteral("SELECT /*PRG #4050*/ numero_recno_dataflex, data_integracao, origem "
                           "FROM TARVO_FIN.TITULO_RECEBER WHERE sequencial_titulo_receber = :chave"),
            {{QStringLiteral("chave"), campo("CHAVE")->Value()}});
        // Fields go by position: 0 is the record number, 1 the integration date, 2 the origin. A
        // non-blank record number is enough by itself, while an integration date counts only with
        // origin "F". A title with a date, a blank number and origin "D" therefore gets no unlock
        // here.
        if (!gravado->IsEmpty() && !consulta &&
            (!gravado->Fields(0)->AsString().trimmed().isEmpty() ||
             (!gravado->Fields(1)->IsNull() && gravado->Fields(2)->AsString() == QLatin1String("F"))))
            Trava(DBEditNumero, false);
    }
    if (diversos) {
        const bool emitente = config("UTILIZA_EMITENTE_TITULO").toInt() != 0;
        DBEditEmitente->SetEnabled(emitente && !consulta);
        b_Emitente->SetEnabled(emitente && !consulta);
    }
    const bool conta = config("CONTA_CORRENTE_TITULO_RECEBER").toInt() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{LabelConta, DBEditConta, b_Conta, DBTextConta})
        w->setVisible(conta);
    AjustaMoedas();
    // The company's exit check comes with the field checks.
    if (t.State() == db::DataSetState::Edit &&
        !ConsultaComParametros(QStringLiteral("select * from tarvo_fin.Adiantamento_Resarcimento where "
                                              "sequencial_titulo_receber = :sequencial_titulo_receber"),
                               {{QStringLiteral("sequencial_titulo_receber"), campo("CHAVE")->Value()}})
             ->IsEmpty())
        Trava(DBEditCliente, true);
    // The bank and account the title opened with, taken before the user can change either field.
    old_banco = campo("CODIGO_BANCO")->AsFloat();
    old_conta = campo("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    // RestauraControles enabled every origin button; this narrows them to what the row allows. A
    // shipping list further down can still switch off the whole group.
    OrigensPermitidas();
    // A batch run has no visible window to take the focus. Otherwise the call comes after the
    // field states are applied, so that the search for a first field passes over the locked ones.
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        PosicionaPrimeiroCampo();
    qryTituloReceberBoleto->Close();
    qryTituloReceberBoleto->Open();
    Q_ParametrosVenda->Close();
    Q_ParametrosVenda->ParamByName(QStringLiteral("codigo_empresa"))->Value =
        campo("CODIGO_EMPRESA")->Value();
    Q_ParametrosVenda->Open();
    // A title of a shipping list keeps the list's parties and origin.
    if (campo("SEQUENCIAL_ROMANEIO")->AsFloat() > 0) {
        DezoveDBRadioGroup1->SetEnabled(false);
        for (ui::Edit* e : {static_cast<ui::Edit*>(DBEditCliente), static_cast<ui::Edit*>(DBEditEmpresaLocal),
                            static_cast<ui::Edit*>(DBEditEmpresa)}) {
            e->SetEnabled(false);
            // BuscaDe is used without a null test because all three edits have a search button in
            // its table. An edit without one cannot simply be added to this list.
            BuscaDe(e)->SetEnabled(false);
        }
    }
    // The issue-date rule comes with the save rules.
    AjustaAprovacao();
    // A manual title out of editing (sent, decided, or of before approvals) opens locked.
    const bool travaAprovacao = campo("MANUAL")->AsInteger() == 1 && diversos &&
                                campo("SITUACAO_APROVACAO")->AsString() != QLatin1String("P");
    // Only one of the three branches runs, and the approval lock comes first. A manual title of
    // origin "D" with situation "P" is still open to editing; any other situation, an empty one
    // included, locks it. A manual title of another origin is not locked here.
    if (travaAprovacao) {
        TravaAprovacao(true);
    } else if (lista.ConsultaParametrosCobranca) {
        VisaoParametrosCobranca();
    } else {
        AjustaBotoesBoletoSupplier();
    }
    // Taken out of the alignment and given no height, the panel occupies no room when the window
    // opens.
    Pnl_ComissaoConversao->SetAlign(ui::Align::alNone);
    Pnl_ComissaoConversao->setFixedHeight(0);
}

void TF_Titulo_Receber_Novo_Detalhe::FormActivate()
{
    TF_DetailGrid2::FormActivate();
    // The collection view is applied again at every activation, so it also covers a title for
    // which AjustesFinais took the approval branch instead. The read-only lock follows it here as
    // it does at show.
    if (F_Titulo_Receber_Novo && F_Titulo_Receber_Novo->ConsultaParametrosCobranca)
        VisaoParametrosCobranca();
    TravaSomenteLeitura();
}

// Goes through the edits in the order listed and stops at the first that can be used. Both tests
// are needed: Trava makes a field read-only without disabling it, so a locked field could still
// take the focus. If none qualifies, the focus does not move.
void TF_Titulo_Receber_Novo_Detalhe::PosicionaPrimeiroCampo()
{
    for (ui::Edit* campo :
         {static_cast<ui::Edit*>(DBEditEmpresaLocal), static_cast<ui::Edit*>(DBEditEmpresa),
          static_cast<ui::Edit*>(DBEditEspecie), static_cast<ui::Edit*>(DBEditNumero),
          static_cast<ui::Edit*>(DBEditCliente), static_cast<ui::Edit*>(DBEditEmitente),
          static_cast<ui::Edit*>(DBEditAgente), static_cast<ui::Edit*>(DBEditEmpenho),
          static_cast<ui::Edit*>(DBEditObjetoCusto), static_cast<ui::Edit*>(DBEditEspecieCobranca),
          static_cast<ui::Edit*>(DBEditBanco), static_cast<ui::Edit*>(DBEditConta),
          static_cast<ui::Edit*>(DBEditNotaSaida), static_cast<ui::Edit*>(DBEditEspecieNota),
          static_cast<ui::Edit*>(DBEditSerieNota), static_cast<ui::Edit*>(DBEditMoeda),
          static_cast<ui::Edit*>(DBEditValor), static_cast<ui::Edit*>(DBEditMulta),
          static_cast<ui::Edit*>(DBEditMoraDiaria)})
        if (campo->CanFocus() && !campo->ReadOnly()) {
            campo->SetFocus();
            return;
        }
}

// --- saving -----------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::B_GravaClick()
{
    // 1: the base save runs the focused field's exit check first.
    // 2: the observation rows come with their tab.
    if (TituloDevolucao()) {
        // 3: the wizard's return holds the title; its cache stays for the wizard.
        ExecutaOnExit();
        // A row still being edited has to be posted first, because ApplyUpdates sends only what is
        // already in the cache. The base save is not called on this path, which is why the exit
        // check is run by hand above.
        if (editando(MainTable))
            MainTable->Post();
        MainTable->ApplyUpdates();
        // The observations follow the title, so the title's row has been sent by the time they are
        // applied.
        Observacoes->AplicaNaDevolucao();
        Close();
    } else {
        // 4
        TF_DetailGrid2::B_GravaClick();
    }
    // 5
    PaginaInstrucoes->AtualizaTravas();
}

// The same save as B_GravaClick but with the window left open, for the instalments, which go on
// working with the title. The return path repeats the steps of B_GravaClick, so a change to one
// belongs in the other.
void TF_Titulo_Receber_Novo_Detalhe::GravaSemFechar()
{
    if (TituloDevolucao()) {
        ExecutaOnExit();
        if (editando(MainTable))
            MainTable->Post();
        MainTable->ApplyUpdates();
        Observacoes->AplicaNaDevolucao();
        return;
    }
    Grava();
}

void TF_Titulo_Receber_Novo_Detalhe::Grava()
{
    // The observation lines are written in the title's transaction: a failed save leaves neither
    // in the database and both in the window for another try.
    Observacoes->PostaLinhaAtual();
    // The connection is looked up by the title query's own database name, so the transaction
    // covers the title's write. One that is already open is joined and no second one is started.
    db::Database& banco = db::Database::Get(MainTable->DatabaseName);
    if (!banco.InTransaction())
        banco.StartTransaction();
    try {
        // The lines go before the base save because nothing after that save would commit them:
        // this method starts a transaction but has no commit of its own.
        Observacoes->Aplica();
        TF_DetailGrid2::Grava();
    } catch (...) {
        // The base save may already have ended the transaction when it fails, so its state is
        // tested before the rollback. The exception then goes on to the caller, which must not
        // treat the title as saved.
        if (banco.InTransaction())
            banco.Rollback();
        throw;
    }
    // Reached only when both writes succeeded. After a failure the lines stay unconfirmed and are
    // sent again at the next attempt.
    Observacoes->Confirma();
}

void TF_Titulo_Receber_Novo_Detalhe::B_NovoClick()
{
    // The window stays open and FormShow does not run again, so what an opening would reset for
    // the new title is reset here: the client's number, the two rates and the company field.
    TF_DetailGrid2::B_NovoClick();
    LabelCGC->SetCaption(QString());
    b_parcela->SetEnabled(true);
    mora = 0;
    multa = 0;
    DBEditEmpresa->SetEnabled(true);
    Trava(DBEditEmpresa, false);
    // The id was set for the title that was open before; cleared, it does not pass to the new one.
    if (F_Titulo_Receber_Novo)
        F_Titulo_Receber_Novo->id_adiantamento_fornecedor = 0;
}

void TF_Titulo_Receber_Novo_Detalhe::B_SairClick()
{
    // Inside a return the window closes without the question: the wizard decides.
    TF_DetailGrid2::B_SairClick();
}

// --- closing ----------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::FormClose(ui::CloseAction& Action)
{
    // MainTable is assigned in FormShow, so a null one means there is no title to close and
    // nothing to reset.
    if (!MainTable)
        return;
    // 1
    if (!TituloDevolucao()) {
        // The base may refuse the close by setting caNone. The method then returns before touching
        // anything, and the gerou_ flags stay up for the close that finally goes through.
        TF_DetailGrid2::FormClose(Action);
        if (Action == ui::CloseAction::caNone)
            return;
    }
    // From here on the close is certain. The list is tested before each use below, since this
    // window can close after the list is gone.
    m_mostrando = false;
    TF_Titulo_Receber_Novo* lista = F_Titulo_Receber_Novo.data();
    // 2
    if (gerou_abatimento_integral == 1 && lista)
        lista->B_PesquisaClick();
    // 3: after instalments the list shows every company's open titles.
    if (gerou_parcela == 1 && lista) {
        // b_parcelaClick left the list filtered on one key. Setting CHAVE to 0 removes that
        // filter; otherwise the new search would still find only that title. The remaining lines
        // return the search panel to open titles, the first field and operator, and no search
        // text.
        lista->Q_Titulo_Receber->Close();
        lista->Q_Titulo_Receber->ParamByName(QStringLiteral("CHAVE"))->Value = 0;
        lista->DBLookupComboBox1->SetKeyValue(0);
        lista->CB_Abertos->SetChecked(true);
        lista->CB_Liquidados->SetChecked(false);
        lista->CB_Vencidos->SetChecked(false);
        lista->ComboBox1->SetItemIndex(0);
        lista->ComboBox1Change();
        lista->ComboBox2->SetItemIndex(0);
        lista->Word_Search->SetText(QString());
        lista->B_PesquisaClick();
    }
    // 4
    for (ui::Label* l : {LabelLiquidado1, LabelLiquidado2, LabelLiquidado3})
        l->SetCaption(QStringLiteral("Liquidado"));
    LabelMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    if (lista)
        lista->id_adiantamento_fornecedor = 0;
    // Cleared after the refreshes above have read them. Left at 1, they would make the next close
    // repeat the search and, after instalments, reset the user's criteria.
    gerou_parcela = 0;
    gerou_abatimento_integral = 0;
}

// --- instalments ------------------------------------------------------------------------------

QDate TF_Titulo_Receber_Novo_Detalhe::VencimentoOriginal() const
{
    // Falls back to the list's query when this window has no MainTable yet, so the date can be
    // asked for before the first show.
    const db::Query* titulo = MainTable ? MainTable : F_Titulo_Receber_Novo->Q_Titulo_Receber;
    return titulo->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->AsDateTime().date();
}

void TF_Titulo_Receber_Novo_Detalhe::b_parcelaClick()
{
    db::Query& t = *MainTable;
    // 1
    if (DBEditValor->Text().trimmed().isEmpty()) {
        // The check reads the text on screen and refuses only a blank; a typed zero passes. The
        // Abort ends the click before anything is saved or the instalment window opens.
        ui::MessageDlg(QStringLiteral("Valor deve ser digitado !"), ui::mtError, {ui::mbOK});
        foca(DBEditValor);
        throw platform::Abort();
    }
    // 2
    if (editando(&t))
        GravaSemFechar();
    // 3
    TF_GerarParcelasContasReceber& parcelas = *F_GerarParcelasContasReceber;
    // The labels are filled after the save, so they show the due date and value that were stored.
    parcelas.Label3->SetCaption(VencimentoOriginal().toString(QStringLiteral("dd/MM/yyyy")));
    parcelas.Label7->SetCaption(
        db::FormatFloat(QStringLiteral("##,###,##0.00"), t.FieldByName(QStringLiteral("VALOR"))->AsFloat()));
    parcelas.Edit1->SetText(QStringLiteral("1"));
    parcelas.Label6->SetVisible(false);
    parcelas.Label8->SetVisible(false);
    parcelas.DezoveRadioGroup1->SetItemIndex(1);
    // Read after the save and before the modal window, which may change the list's query. It is
    // the way back to this title when no instalment is made.
    const QVariant atual = t.FieldByName(QStringLiteral("CHAVE"))->Value();
    parcelas.ShowModal();
    // 4: the list stands on the last instalment made (or the title itself), in edit.
    const QVariant chave = parcelas.v_new_sequencial != 0 ? QVariant(parcelas.v_new_sequencial) : atual;
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    // Company 0 means all companies and "S" switches on all three situations, so the title is
    // found whatever its state. If the last instalment made has key 105, the list opens on 105; if
    // v_new_sequencial is 0, it opens on the key kept in "atual".
    lista.Parametros(0, chave, QStringLiteral("S"));
    lista.Q_Titulo_Receber->Open();
    // With no row found there is nothing to edit, and Edit is not called.
    if (!lista.Q_Titulo_Receber->IsEmpty())
        lista.Q_Titulo_Receber->Edit();
    PageControl1->SetActivePage(TabSheet1);
    foca(DBDateEditVencimentoOriginal);
    // Tells FormClose to widen the list again, which at this point holds a single title.
    gerou_parcela = 1;
}

// --- re-reading the title ---------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::AtualizaTituloReceber()
{
    // Works on the list's query and not on MainTable, so it does not depend on this window having
    // been shown. On success and on failure alike, the last step is to put the query back into
    // edit if it is not there already.
    db::Query& t = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    // The stored values become the row's own: nothing of the title is written back.
    try {
        // The updated value in the currencies the list reads it in.
        auto gravado = ConsultaComParametros(
            QStringLiteral(R"(SELECT /*PRG #4050*/ T.*,
       B.NOME NOME_BANCO, CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE, BC.NOME NOME_BANCO_CORRESPONDENTE,
       CCR.NUMERO_CONTA NUMERO_CONTA_CORRES, CCR.NOME NOME_CONTA_CORRES, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,
       %1
  FROM TARVO_FIN.TITULO_RECEBER T
  %2
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN TARVO_FIN.BANCO BC ON BC.CODIGO_BANCO = T.BANCO_CORRESPONDENTE
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CCR ON CCR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial)")
                .arg(receivables::SqlValoresTitulo(), receivables::SqlMoedasConfiguracao()),
            {{QStringLiteral("sequencial"), t.FieldByName(QStringLiteral("CHAVE"))->Value()},
             {QStringLiteral("HOJE"), QDateTime(RetornaDataHoraServidor().date(), QTime())}});
        // No stored row leaves the list's row as it is. When one is found, the row is put into
        // edit before RefreshRecord copies the stored values over it.
        if (!gravado->IsEmpty()) {
            if (!editando(&t))
                t.Edit();
            t.RefreshRecord(*gravado);
        }
    } catch (...) {
        // A failed read must not leave the row in browse state either, since the caller goes on
        // expecting an edit. The error is passed on after that.
        if (!editando(&t))
            t.Edit();
        throw;
    }
    if (!editando(&t))
        t.Edit();
}
