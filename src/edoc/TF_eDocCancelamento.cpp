/*
 * Runs the dialog that gathers what a cancellation needs: a justification, a motive, and either a
 * closed physical reception or a destination order. It works directly on the manager's dataset of
 * selected notes, so values entered in the grid are written to rows the manager also reads. Moving
 * shipped boxes to another order happens at once, while the dialog is open; the dialog remembers
 * each move and undoes it when the motive or destination changes, or when the window closes
 * without OK. FormShow resets the state, loads the company's parameters and sets the panels, in
 * that order. With one document the edits hold the answers, and with the grid shown each row holds
 * its own. OK runs the checks and hands the result to the manager, while Sair hands over the same
 * data marked as not confirmed.
 */
#include "edoc/TF_eDocCancelamento.h"

#include "edoc/TF_eDoc.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QLayout>
#include <QRadioButton>

QPointer<TF_eDocCancelamento> F_eDocCancelamento;

namespace {

// The number an edit holds; 0 when empty or not a number.
int numeroDe(const ui::Edit* edit)
{
    // toInt also fails on a number too large for an int, so "3000000000" gives 0 just as "12a"
    // does. Callers read 0 as no number.
    bool ok = false;
    const int n = edit->Text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// F3 in an edit runs its search button while that is enabled.
void F3PesquisaSeHabilitada(int& key, ui::SpeedButton* botao)
{
    // The key is zeroed before the click, so it already counts as used while the search runs.
    if (key == Qt::Key_F3 && botao->Enabled()) {
        key = 0;
        botao->Click();
    }
}

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

// The text stops inside an opened quotation mark. Each user appends the rest, either a closing
// quote or a full stop and quote, so a change to the ending must be matched in both places.
const char* const kSemTransferencia =
    "Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos para o "
    "Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição";

ui::Panel* painel(QWidget* dono, const char* nome, int altura)
{
    auto* p = new ui::Panel(dono, QLatin1String(nome));
    p->SetBevelOuter(ui::Panel::Bevel::bvNone);
    p->SetAlign(ui::Align::alTop);
    p->SetBounds(0, 0, 640, altura);
    return p;
}

} // namespace

// Builds the controls in code and ties their events to the handlers. The manager must not be null
// here, since its flag is set at the end.
TF_eDocCancelamento::TF_eDocCancelamento(QWidget* owner, TF_eDoc* manager) : TF_Single_Form5(owner), m_manager(manager)
{
    setObjectName(QStringLiteral("F_eDocCancelamento"));
    SetCaption(QStringLiteral("Cancelamento"));
    resize(640, 520);
    SpeedButton3 = new ui::SpeedButton(ToolBar1, QStringLiteral("SpeedButton3"), QStringLiteral("&OK"),
                                       QStringLiteral("Confirma os dados"));
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    B_Sair->SetHint(QStringLiteral("Fecha a tela"));
    // "&OK" stands before "&Sair".
    ToolBar1->layout()->removeWidget(B_Sair);
    // Taking the button out of the layout and adding it again puts it after the OK button that was
    // just created.
    ToolBar1->AddControl(B_Sair);

    pnlJustificativa = painel(this, "pnlJustificativa", 130);
    lblJustificativa = new ui::Label(pnlJustificativa, QStringLiteral("lblJustificativa"), QStringLiteral("Justificativa"));
    lblJustificativa->SetBounds(10, 6, 200, 16);
    MemoJustificativaCancelamento = new ui::Memo(pnlJustificativa, QStringLiteral("MemoJustificativaCancelamento"));
    MemoJustificativaCancelamento->SetBounds(10, 24, 620, 100);

    pnlMotivoCancelamento = painel(this, "pnlMotivoCancelamento", 34);
    lblMotivo = new ui::Label(pnlMotivoCancelamento, QStringLiteral("lblMotivo"), QStringLiteral("Motivo"));
    lblMotivo->SetBounds(10, 8, 110, 16);
    rdbDesistenciaVenda = new QRadioButton(QStringLiteral("Desistência da Venda"), pnlMotivoCancelamento);
    rdbDesistenciaVenda->setObjectName(QStringLiteral("rdbDesistenciaVenda"));
    rdbDesistenciaVenda->setGeometry(124, 6, 180, 20);
    // Set before the click signals are connected. The two buttons share a parent, so Qt keeps them
    // exclusive and checking one unchecks the other.
    rdbDesistenciaVenda->setChecked(true);
    rdbNovoFaturamento = new QRadioButton(QStringLiteral("Novo Faturamento"), pnlMotivoCancelamento);
    rdbNovoFaturamento->setObjectName(QStringLiteral("rdbNovoFaturamento"));
    rdbNovoFaturamento->setGeometry(314, 6, 180, 20);
    // The clicked signal comes from the user's action and not from setChecked, so code can put a
    // motive back without running these handlers again.
    QObject::connect(rdbDesistenciaVenda, &QRadioButton::clicked, this, [this] {
        ui::Guard([this] { rdbDesistenciaVendaClick(); });
    });
    QObject::connect(rdbNovoFaturamento, &QRadioButton::clicked, this, [this] {
        ui::Guard([this] { rdbNovoFaturamentoClick(); });
    });

    pnlRecepcaoFisica = painel(this, "pnlRecepcaoFisica", 34);
    lblRecepcaoFisica =
        new ui::Label(pnlRecepcaoFisica, QStringLiteral("lblRecepcaoFisica"), QStringLiteral("Recepção Física"));
    lblRecepcaoFisica->SetBounds(10, 8, 110, 16);
    edtRecepcaoFisica = new ui::Edit(pnlRecepcaoFisica, QStringLiteral("edtRecepcaoFisica"));
    edtRecepcaoFisica->SetBounds(124, 5, 120, 22);
    edtRecepcaoFisica->OnExit = [this] { edtRecepcaoFisicaExit(); };
    edtRecepcaoFisica->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) { edtRecepcaoFisicaKeyDown(key); };
    spBtnPesquisaRecepFisica = new ui::SpeedButton(pnlRecepcaoFisica, QStringLiteral("spBtnPesquisaRecepFisica"),
                                                   QStringLiteral("..."));
    spBtnPesquisaRecepFisica->SetBounds(248, 5, 24, 22);
    spBtnPesquisaRecepFisica->OnClick = [this] { spBtnPesquisaRecepFisicaClick(); };

    pnlPedidoDestino = painel(this, "pnlPedidoDestino", 34);
    lblPedidoDestino = new ui::Label(pnlPedidoDestino, QStringLiteral("lblPedidoDestino"), QStringLiteral("Pedido Destino"));
    lblPedidoDestino->SetBounds(10, 8, 110, 16);
    edtPedidoDestino = new ui::Edit(pnlPedidoDestino, QStringLiteral("edtPedidoDestino"));
    edtPedidoDestino->SetBounds(124, 5, 120, 22);
    edtPedidoDestino->OnExit = [this] { edtPedidoDestinoExit(); };
    edtPedidoDestino->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) { edtPedidoDestinoKeyDown(key); };
    spBtnPesquisaPedidoDestino = new ui::SpeedButton(pnlPedidoDestino, QStringLiteral("spBtnPesquisaPedidoDestino"),
                                                     QStringLiteral("..."));
    spBtnPesquisaPedidoDestino->SetBounds(248, 5, 24, 22);
    spBtnPesquisaPedidoDestino->OnClick = [this] { spBtnPesquisaPedidoDestinoClick(); };
    btnTranferenciaExpedicao = new ui::SpeedButton(pnlPedidoDestino, QStringLiteral("btnTranferenciaExpedicao"),
                                                   QStringLiteral("Transferir Expedição"),
                                                   QStringLiteral("Transferir Expedição do Pedido Origem para o Pedido Destino"));
    btnTranferenciaExpedicao->SetBounds(284, 4, 160, 24);
    btnTranferenciaExpedicao->OnClick = [this] { btnTranferenciaExpedicaoClick(); };

    pnlDocumentosItensLeitor = painel(this, "pnlDocumentosItensLeitor", 210);
    gbDocumentosComLeitor = new ui::GroupBox(pnlDocumentosItensLeitor, QStringLiteral("gbDocumentosComLeitor"),
                                             QStringLiteral(" Documentos com Leitor "));
    gbDocumentosComLeitor->SetBounds(8, 2, 624, 204);
    dtsDocumentosComLeitor = new db::DataSource(this);
    dtsDocumentosComLeitor->setObjectName(QStringLiteral("dtsDocumentosComLeitor"));
    // A change that names a field is an edit within the row and is passed over. Only a change
    // without a field leads to the reception check.
    dtsDocumentosComLeitor->OnDataChange = [this](db::DataSource&, db::Field* field) {
        if (!field)
            dtsDocumentosComLeitorDataChange();
    };
    cxGrid2 = new ui::DbGrid(gbDocumentosComLeitor, QStringLiteral("cxGrid2"), dtsDocumentosComLeitor);
    cxGrid2->SetBounds(8, 20, 608, 176);
    cxGrid2Level1NotasFatDocumento = cxGrid2->AddColumn(QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("Documento"), 100);
    cxGrid2Level1NotasFatDocumento->ReadOnly = true;
    cxGrid2Level1NotasFatRecepcaoFisica =
        cxGrid2->AddColumn(QStringLiteral("ID_RECEPCAO_PRODUTO"), QStringLiteral("Recepção Física"), 120);
    cxGrid2Level1NotasFatRecepcaoFisica->Button = true;
    cxGrid2Level1NotasFatPedidoDestino =
        cxGrid2->AddColumn(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO"), QStringLiteral("Pedido Destino"), 120);
    cxGrid2Level1NotasFatPedidoDestino->Button = true;
    cxGrid2Level1NotasFatTransferenciaExpedicao = cxGrid2->AddColumn(
        QStringLiteral("FINALIZADA_TRANFERENCIA_PEDIDO"), QStringLiteral("Transferência Expedição"), 170);
    cxGrid2Level1NotasFatTransferenciaExpedicao->ReadOnly = true;
    cxGrid2Level1NotasFatbotaoTranferenciaExpedicao =
        cxGrid2->AddColumn(QStringLiteral("BOTAO_TRANFERENCIA_PEDIDO"), QStringLiteral("Transferir"), 90);
    cxGrid2Level1NotasFatbotaoTranferenciaExpedicao->ReadOnly = true;
    cxGrid2Level1NotasFatbotaoTranferenciaExpedicao->Button = true;
    // Columns are told apart by their pointers, so a new button column needs its own branch here
    // or its click does nothing.
    cxGrid2->OnButtonClick = [this](ui::Column& coluna) {
        if (&coluna == cxGrid2Level1NotasFatRecepcaoFisica)
            cxGrid2Level1NotasFatRecepcaoFisicaPropertiesButtonClick();
        else if (&coluna == cxGrid2Level1NotasFatPedidoDestino)
            cxGrid2Level1NotasFatPedidoDestinoPropertiesButtonClick();
        else if (&coluna == cxGrid2Level1NotasFatbotaoTranferenciaExpedicao)
            cxGrid2Level1NotasFatbotaoTranferenciaExpedicaoPropertiesButtonClick();
    };

    pnlRealizouTransferencia = painel(this, "pnlRealizouTransferencia", 30);
    ckbRealizaTransferencia = new ui::CheckBox(pnlRealizouTransferencia, QStringLiteral("ckbRealizaTransferencia"),
                                               QStringLiteral("Realizou Transferência dos Produtos Expedidos"));
    ckbRealizaTransferencia->SetBounds(10, 6, 400, 20);
    // The user cannot tick this box. It shows the outcome of the transfer, and
    // transferenciaConcluida relies on it, so only the code sets it.
    ckbRealizaTransferencia->SetEnabled(false);

    // The manager reads the rows' own reception and destination while the dialog exists.
    m_manager->vDialogoCancelamentoAberto = true;
}

TF_eDocCancelamento::~TF_eDocCancelamento()
{
    // Both flags are cleared so that the manager stops acting as if a dialog with its own grid
    // were open.
    if (m_manager) {
        m_manager->vDialogoCancelamentoAberto = false;
        m_manager->vVariosDocumentosComLeitor = false;
    }
}

void TF_eDocCancelamento::FormCreate()
{
    TF_Single_Form5::FormCreate();
    vConfirma = false;
}

// --- helpers --------------------------------------------------------------------------------

db::Query* TF_eDocCancelamento::selecao() const
{
    // The dataset belongs to the manager. Cursor moves, edits and filters made through it act on
    // the manager's own selection, which is why paraCadaLinha restores the position and
    // removeFiltro runs before leaving.
    return m_manager->Q_NFeSelecionada;
}

bool TF_eDocCancelamento::selecaoAberta() const
{
    return selecao()->Active();
}

db::Field* TF_eDocCancelamento::campo(const char* nome) const
{
    // Reads the field on the current row, so the same call inside paraCadaLinha gives the value of
    // the row being visited.
    return selecao()->FieldByName(QLatin1String(nome));
}

bool TF_eDocCancelamento::desistencia() const
{
    return rdbDesistenciaVenda->isChecked();
}

bool TF_eDocCancelamento::umDocumento() const
{
    // Goes by whether the grid is shown, not by the number of notes. With three notes, the
    // withdrawal motive and neither a required nor an automatic reception, the grid is hidden and
    // this is true.
    return !pnlDocumentosItensLeitor->Visible();
}

// The panel, the dialog's flag and the manager's flag must agree, so the grid is shown or hidden
// through here and not by the panel alone.
void TF_eDocCancelamento::mostraDocumentos(bool visivel)
{
    pnlDocumentosItensLeitor->SetVisible(visivel);
    vVariosDocumentosComLeitor = visivel;
    m_manager->vVariosDocumentosComLeitor = visivel;
}

void TF_eDocCancelamento::removeFiltro()
{
    if (selecaoAberta()) {
        // A row still being edited is settled before the filter changes under it.
        selecao()->CheckBrowseMode();
        selecao()->SetFiltered(false);
    }
}

// Visits the rows that pass the current filter, then returns to the row the user was on, also when
// the action throws. The action cannot end the walk, so callers that are done early keep a flag
// and skip the remaining rows. It may edit and post the row but must leave the cursor on it.
void TF_eDocCancelamento::paraCadaLinha(const std::function<void()>& acao)
{
    db::Query* q = selecao();
    q->CheckBrowseMode();
    const db::Bookmark atual = q->GetBookmark();
    // The walk is no change of row the user made: nothing is checked on the way.
    const bool percorrendo = m_percorrendo;
    // The former value is kept and put back instead of plain false, so that a walk started inside
    // another one does not switch the checks on too early.
    m_percorrendo = true;
    q->DisableControls();
    auto volta = [&] {
        // The cursor goes back while the controls are still disabled and the walking flag is still
        // set, so the return itself starts no reception check. If the bookmark no longer holds,
        // the cursor stays where the walk ended.
        if (q->BookmarkValid(atual))
            q->GotoBookmark(atual);
        q->EnableControls();
        m_percorrendo = percorrendo;
    };
    try {
        for (q->First(); !q->Eof(); q->Next())
            acao();
    } catch (...) {
        volta();
        throw;
    }
    volta();
}

// Returns true only when something was chosen. The number is merely put in the edit, so callers
// run the edit's exit handler themselves to have it checked.
bool TF_eDocCancelamento::pesquisaNaEdicao(ui::Edit* edicao, const QString& sql, int colunaPadrao, bool comNota)
{
    if (edicao->CanFocus())
        edicao->SetFocus();
    const QVariant escolhido = pesquisa(sql, colunaPadrao, comNota);
    if (escolhido.isNull())
        return false;
    edicao->SetText(QString::number(escolhido.toLongLong()));
    return true;
}

QVariant TF_eDocCancelamento::pesquisa(const QString& sql, int colunaPadrao, bool comNota)
{
    // The search window is created at the first use and then kept for later searches.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    QVariantMap parametros{{QStringLiteral("codigo_empresa"), QVariant(campo("CODIGO_EMPRESA")->Value)}};
    // The note is passed only for a query that names it: the reception search has
    // :sequencial_nota, the destination search does not. Both values come from the current row.
    if (comNota)
        parametros.insert(QStringLiteral("sequencial_nota"), QVariant(campo("SEQUENCIAL_NOTA")->Value));
    return F_PesquisaGlobal5->Open(sql, 1, colunaPadrao, 3, pgWordSearch, QString(), parametros);
}

// --- show -----------------------------------------------------------------------------------

void TF_eDocCancelamento::FormShow()
{
    TF_Single_Form5::FormShow();
    // The numbers and transfers of an earlier showing are dropped. vNotaFaturamento is not reset
    // here, though the panels depend on it, so it must be set before the window is shown.
    vRecepcaoFisica = 0;
    vPedidoDestino = 0;
    vQtdNfeSelecComLeitor = 0;
    vExistePedidoItensLeitor = false;
    vConfirma = false;
    oldPedido = newPedido = 0;
    m_transferidos.clear();
    m_pedidoTransferido = 0;
    edtRecepcaoFisica->SetText({});
    edtPedidoDestino->SetText({});
    ckbRealizaTransferencia->SetChecked(false);
    dtsDocumentosComLeitor->SetDataSet(selecao());
    // The order matters. The walk in prepararDocumentosComLeitor gives the count that
    // configurarPaineis needs, configurarPaineis loads the parameters ajustarControlesMotivo
    // needs, and the last call reads the grid visibility that the motive step settled.
    vExistePedidoItensLeitor = verificarItensLeitor();
    prepararDocumentosComLeitor();
    configurarPaineis();
    ajustarControlesMotivo();
    if (selecaoAberta()) {
        // Set after the rows were counted and reset. From here on each walk sees only notes with
        // at least one reader item, until removeFiltro.
        selecao()->SetFilter(QStringLiteral("qtd_itens_leitor >= 1"));
        selecao()->SetFiltered(true);
        selecao()->First();
        // A finished transfer reads as the grid's check text.
        campo("FINALIZADA_TRANFERENCIA_PEDIDO")->OnGetText = [](db::Field& f, QString& texto, bool) {
            texto = f.AsInteger() == 1 ? QStringLiteral("Marcado") : QString();
        };
        campo("BOTAO_TRANFERENCIA_PEDIDO")->OnGetText = [](db::Field&, QString& texto, bool) {
            texto = QStringLiteral("Transferir");
        };
    }
    ajustarControlesTransferencia();
}

bool TF_eDocCancelamento::verificarItensLeitor()
{
    if (!selecaoAberta())
        return false;
    bool existe = false;
    // The walk goes through to its end; once a row with reader items is found, the later ones
    // leave the result true.
    paraCadaLinha([&] { existe = existe || campo("QTD_ITENS_LEITOR")->AsInteger() > 0; });
    return existe;
}

// Empties the reception, destination and transfer flag on each row, since they would otherwise
// carry over from an earlier showing, and counts the notes with reader items in the same walk.
void TF_eDocCancelamento::prepararDocumentosComLeitor()
{
    vQtdNfeSelecComLeitor = 0;
    if (!selecaoAberta())
        return;
    paraCadaLinha([&] {
        selecao()->Edit();
        campo("ID_RECEPCAO_PRODUTO")->Clear();
        campo("SEQUENCIAL_PEDIDO_DESTINO")->Clear();
        campo("FINALIZADA_TRANFERENCIA_PEDIDO")->AsInteger = 0;
        selecao()->Post();
        if (campo("QTD_ITENS_LEITOR")->AsInteger() > 0)
            ++vQtdNfeSelecComLeitor;
    });
}

// Loads the company's two parameters and sets the first visibility of the panels.
// ajustarControlesMotivo then refines it by motive, so a change here may be overridden there.
void TF_eDocCancelamento::configurarPaineis()
{
    // Without an open selection there is no company to look up, so the panels are hidden and the
    // two parameters keep their former values.
    if (!selecaoAberta()) {
        for (ui::Panel* p : {pnlMotivoCancelamento, pnlRecepcaoFisica, pnlPedidoDestino})
            p->SetVisible(false);
        mostraDocumentos(false);
        return;
    }
    db::Query parametros;
    // NVL turns an unset parameter into 0, which reads as switched off below.
    parametros.SQL = QStringLiteral(
        "SELECT NVL(EXIGE_RECEPCAO_CANCELAMENTO, 0) AS EXIGE_RECEPCAO_CANCELAMENTO, NVL(REALIZA_RECEPCAO_AUTO, 0) AS "
        "REALIZA_RECEPCAO_AUTO FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa");
    parametros.ParamByName(QStringLiteral("codigo_empresa"))->Value = QVariant(campo("CODIGO_EMPRESA")->Value);
    parametros.Open();
    vExigeRecepcaoFisicaDesistencia =
        parametros.FieldByName(QStringLiteral("EXIGE_RECEPCAO_CANCELAMENTO"))->AsInteger() == 1;
    vRecepcaoAutomatica = parametros.FieldByName(QStringLiteral("REALIZA_RECEPCAO_AUTO"))->AsInteger() == 1;

    // With a required reception, one note shows the motive, reception and destination panels;
    // three notes show the motive and the grid; no note with reader items shows none of them.
    const int n = vQtdNfeSelecComLeitor;
    const bool e = vExigeRecepcaoFisicaDesistencia;
    pnlRecepcaoFisica->SetVisible(e && n == 1);
    pnlRecepcaoFisica->SetEnabled(e && n == 1);
    edtRecepcaoFisica->SetEnabled(e && n == 1);
    spBtnPesquisaRecepFisica->SetEnabled(edtRecepcaoFisica->Enabled());
    pnlPedidoDestino->SetVisible(n == 1);
    pnlMotivoCancelamento->SetVisible(n >= 1);
    mostraDocumentos(e && n > 1);
    // For a document that is not an invoicing note, this overrides the choices above and leaves
    // only the justification to fill in.
    if (!vNotaFaturamento) {
        for (ui::Panel* p : {pnlMotivoCancelamento, pnlRecepcaoFisica, pnlPedidoDestino})
            p->SetVisible(false);
        mostraDocumentos(false);
    }
}

// Sets the controls for the chosen motive. Everything is disabled first and only what the motive
// uses is enabled again, so the early return for notes without reader items leaves the edits
// locked.
void TF_eDocCancelamento::ajustarControlesMotivo()
{
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
             edtRecepcaoFisica, spBtnPesquisaRecepFisica, edtPedidoDestino, spBtnPesquisaPedidoDestino})
        c->SetEnabled(false);
    if (!vNotaFaturamento || !vExistePedidoItensLeitor)
        return;
    const int n = vQtdNfeSelecComLeitor;
    const bool e = vExigeRecepcaoFisicaDesistencia;
    if (n == 1) {
        if (desistencia()) {
            // The entry of the other motive is cleared on each switch, so a destination order
            // cannot remain behind a withdrawal, nor a reception behind a new invoicing.
            edtPedidoDestino->SetText({});
            ckbRealizaTransferencia->SetChecked(false);
            pnlRecepcaoFisica->SetVisible(true);
            edtRecepcaoFisica->SetEnabled(e);
            spBtnPesquisaRecepFisica->SetEnabled(e);
        } else {
            edtRecepcaoFisica->SetText({});
            edtPedidoDestino->SetEnabled(true);
            spBtnPesquisaPedidoDestino->SetEnabled(true);
        }
        return;
    }
    // At least two notes remain here, because zero and one returned above. The outcome is that the
    // grid shows for a new invoicing, and for a withdrawal only if the reception is required or
    // automatic.
    bool documentos = desistencia() ? n > 1 && (e || vRecepcaoAutomatica) : n > 1;
    cxGrid2Level1NotasFatRecepcaoFisica->SetVisible(desistencia());
    // With automatic reception the column only displays: it takes no typing and has no search
    // button.
    cxGrid2Level1NotasFatRecepcaoFisica->ReadOnly = vRecepcaoAutomatica;
    cxGrid2Level1NotasFatRecepcaoFisica->Button = !vRecepcaoAutomatica;
    cxGrid2Level1NotasFatPedidoDestino->SetVisible(!desistencia());
    if (vRecepcaoAutomatica)
        documentos = true;
    else if (!e)
        documentos = !desistencia();
    mostraDocumentos(documentos);
    cxGrid2->Reload();
}

// Must run after ajustarControlesMotivo, whose grid visibility it reads. A new invoicing gets
// either the button and check box or the two grid columns, never both; a withdrawal gets neither.
void TF_eDocCancelamento::ajustarControlesTransferencia()
{
    const bool novo = rdbNovoFaturamento->isChecked();
    const bool documentos = pnlDocumentosItensLeitor->Visible();
    btnTranferenciaExpedicao->SetVisible(!documentos && novo);
    pnlRealizouTransferencia->SetVisible(!documentos && novo);
    cxGrid2Level1NotasFatTransferenciaExpedicao->SetVisible(documentos && novo);
    cxGrid2Level1NotasFatbotaoTranferenciaExpedicao->SetVisible(documentos && novo);
}

// --- motive ---------------------------------------------------------------------------------

void TF_eDocCancelamento::rdbDesistenciaVendaClick()
{
    // The boxes moved for a new invoicing go back first; a refused undo keeps that motive.
    if (!desfazerTransferencias()) {
        // By the time the click arrives the withdrawal button is already checked, so the former
        // motive has to be put back. The panels were not touched yet and still fit it.
        rdbNovoFaturamento->setChecked(true);
        return;
    }
    ajustarControlesMotivo();
    ajustarControlesTransferencia();
}

void TF_eDocCancelamento::rdbNovoFaturamentoClick()
{
    // Nothing has to be undone in this direction, because both transfer handlers do nothing under
    // the withdrawal motive.
    ajustarControlesMotivo();
    ajustarControlesTransferencia();
}

// --- reception ------------------------------------------------------------------------------

QString TF_eDocCancelamento::sqlPesquisaRecepcao() const
{
    // Lists the closed receptions of the current note that have items and whose order has an item
    // with shipping mode 'L'. ValidarRecepcaoFisica wraps this same query and filters on the first
    // column's alias, so renaming the alias or adding a parameter must be carried over there and
    // to pesquisa.
    return QStringLiteral(R"(SELECT RP.ID_RECEPCAO_PRODUTO AS "Nº Recepção Física", RP.DATA_RECEPCAO AS "Data Recepção"
  FROM TARVO_VEN.RECEPCAO_PRODUTO RP
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RP.SEQUENCIAL_NOTA_SAIDA
 WHERE RP.CODIGO_EMPRESA = :codigo_empresa
   AND RP.TIPO_RECEPCAO = 'N'
   AND RP.DATA_ENCERRAMENTO IS NOT NULL
   AND NS.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota
   AND EXISTS (SELECT 1 FROM TARVO_VEN.ITEM_PEDIDO IP
                WHERE IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND IP.MODO_EMBARQUE = 'L')
   AND EXISTS (SELECT 1 FROM TARVO_VEN.ITEM_RECEPCAO_PRODUTO IR
                WHERE IR.ID_RECEPCAO_PRODUTO = RP.ID_RECEPCAO_PRODUTO)
 ORDER BY RP.ID_RECEPCAO_PRODUTO DESC)");
}

void TF_eDocCancelamento::edtRecepcaoFisicaExit()
{
    // Leaving the edit only warns: the typed number stays, and SpeedButton3Click checks it again
    // before anything is confirmed.
    ValidarRecepcaoFisica();
}

void TF_eDocCancelamento::edtRecepcaoFisicaKeyDown(int& key)
{
    F3PesquisaSeHabilitada(key, spBtnPesquisaRecepFisica);
}

void TF_eDocCancelamento::spBtnPesquisaRecepFisicaClick()
{
    if (pesquisaNaEdicao(edtRecepcaoFisica, sqlPesquisaRecepcao(), 1, true))
        edtRecepcaoFisicaExit();
}

void TF_eDocCancelamento::cxGrid2Level1NotasFatRecepcaoFisicaPropertiesButtonClick()
{
    // The list comes from the same query ValidarRecepcaoFisica counts in, so the choice is written
    // to the row without a separate check.
    const QVariant escolhida = pesquisa(sqlPesquisaRecepcao(), 1, true);
    if (escolhida.isNull())
        return;
    selecao()->Edit();
    campo("ID_RECEPCAO_PRODUTO")->Value = escolhida;
    selecao()->Post();
}

// Returns true when there is nothing to check, whether the selection is closed or empty or the
// number is 0. Whether a reception is required at all is decided in SpeedButton3Click.
bool TF_eDocCancelamento::ValidarRecepcaoFisica()
{
    if (!selecaoAberta() || selecao()->IsEmpty())
        return true;
    // With one document a filled edit comes before the row's own value. In the grid only the
    // current row counts, so a caller checking several notes has to move the cursor.
    const int recepcao = umDocumento() && !edtRecepcaoFisica->Text().trimmed().isEmpty()
                             ? numeroDe(edtRecepcaoFisica)
                             : campo("ID_RECEPCAO_PRODUTO")->AsInteger();
    if (recepcao == 0)
        return true;
    db::Query encerradas;
    // A reception is accepted if the search would have offered it. Counting inside that query
    // keeps the typed number and the search list under one rule.
    encerradas.SQL = QStringLiteral("SELECT COUNT(*) AS QTD FROM (") + sqlPesquisaRecepcao() +
                     QStringLiteral(") X WHERE X.\"Nº Recepção Física\" = :recepcao");
    encerradas.ParamByName(QStringLiteral("codigo_empresa"))->Value = QVariant(campo("CODIGO_EMPRESA")->Value);
    encerradas.ParamByName(QStringLiteral("sequencial_nota"))->Value = QVariant(campo("SEQUENCIAL_NOTA")->Value);
    encerradas.ParamByName(QStringLiteral("recepcao"))->AsInteger = recepcao;
    encerradas.Open();
    if (encerradas.FieldByName(QStringLiteral("QTD"))->AsInteger() > 0)
        return true;
    const QString texto = QStringLiteral(
        "não será possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por favor, verifique!");
    // In the grid the message names the document, since it may concern any of several rows.
    if (!umDocumento())
        aviso(QStringLiteral("Documento Nº ") + campo("NUMERO_DOCUMENTO")->AsString() + QStringLiteral(", ") + texto);
    else
        aviso(QStringLiteral(
            "Não é possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por favor, verifique!"));
    return false;
}

void TF_eDocCancelamento::dtsDocumentosComLeitorDataChange()
{
    // Checks the row the user moved to. It stays silent during the code's own walks, under the
    // other motive, and before the window is on screen, when FormShow is still moving the cursor.
    if (!m_percorrendo && desistencia() && pnlDocumentosItensLeitor->Visible() && isVisible())
        ValidarRecepcaoFisica();
}

// --- destination ----------------------------------------------------------------------------

QString TF_eDocCancelamento::sqlPesquisaPedidoDestino() const
{
    // Offers orders of the company in situation 'A' that have a romaneio and no shipped lots of
    // their own. An order that already has lots is left out here and refused by ValidaPedido when
    // typed.
    return QStringLiteral(R"(SELECT P.SEQUENCIAL_PEDIDO AS "Nº Pedido Destino", P.CODIGO_CLIENTE AS "Cliente",
       E.FANTASIA AS "Nome Fantasia", P.DATA_EMISSAO AS "Data Emissao"
  FROM TARVO_VEN.PEDIDO P
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE
 WHERE P.CODIGO_EMPRESA = :codigo_empresa
   AND P.SITUACAO = 'A'
   AND P.SEQUENCIAL_ROMANEIO IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM TARVO_VEN.ITEM_PEDIDO IP
                     JOIN TARVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
                    WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)
 ORDER BY P.SEQUENCIAL_PEDIDO DESC)");
}

// Gathers the shipping state of an order and its romaneio in one row. Take a romaneio with order
// 10 holding 2 lots and order 20 holding 3: asked about 10, the total is 1, the other orders'
// count is 3 and its own count is 2.
TF_eDocCancelamento::ExpedicaoPedido TF_eDocCancelamento::expedicaoPedido(double pedido) const
{
    db::Query q;
    // An aggregate without grouping returns a row even when nothing matches, so an order that is
    // unknown, not in situation 'A' or without a romaneio comes back with total 0 and not as an
    // empty result.
    q.SQL = QStringLiteral(R"(SELECT COUNT(*) AS TOTAL, NVL(MAX(X.EXPEDIDO), 0) AS EXPEDIDO,
       NVL(MAX(X.EXPEDIDO_PEDIDO), 0) AS EXPEDIDO_PEDIDO, NVL(MAX(X.EXPEDIDO_PEDIDO_ATUAL), 0) AS EXPEDIDO_PEDIDO_ATUAL
  FROM (SELECT NVL(R.EXPEDIDO, 0) AS EXPEDIDO,
               (SELECT COUNT(*) FROM TARVO_VEN.PEDIDO O
                  JOIN TARVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = O.SEQUENCIAL_PEDIDO
                  JOIN TARVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO
                 WHERE O.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO
                   AND O.SEQUENCIAL_PEDIDO <> P.SEQUENCIAL_PEDIDO) AS EXPEDIDO_PEDIDO,
               (SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO I
                  JOIN TARVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO
                 WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) AS EXPEDIDO_PEDIDO_ATUAL
          FROM TARVO_VEN.PEDIDO P
          JOIN TARVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO
         WHERE P.SEQUENCIAL_PEDIDO = :pedido
           AND P.CODIGO_EMPRESA = :codigo_empresa
           AND P.SITUACAO = 'A') X)");
    q.ParamByName(QStringLiteral("pedido"))->AsFloat = pedido;
    q.ParamByName(QStringLiteral("codigo_empresa"))->Value = QVariant(campo("CODIGO_EMPRESA")->Value);
    q.Open();
    auto valor = [&](const char* nome) { return q.FieldByName(QLatin1String(nome))->AsInteger(); };
    // The values are assigned by position, so this order must follow the declaration of
    // ExpedicaoPedido.
    return {valor("TOTAL"), valor("EXPEDIDO"), valor("EXPEDIDO_PEDIDO"), valor("EXPEDIDO_PEDIDO_ATUAL")};
}

void TF_eDocCancelamento::edtPedidoDestinoKeyDown(int& key)
{
    F3PesquisaSeHabilitada(key, spBtnPesquisaPedidoDestino);
}

void TF_eDocCancelamento::spBtnPesquisaPedidoDestinoClick()
{
    if (pesquisaNaEdicao(edtPedidoDestino, sqlPesquisaPedidoDestino(), 2, false))
        edtPedidoDestinoExit();
}

void TF_eDocCancelamento::cxGrid2Level1NotasFatPedidoDestinoPropertiesButtonClick()
{
    // Boxes already moved for this row are brought back before the new destination is written. If
    // that is refused, the row keeps its old destination.
    const QVariant escolhido = pesquisa(sqlPesquisaPedidoDestino(), 1, false);
    if (escolhido.isNull() || !trocaDestinoDaLinha(escolhido.toDouble()))
        return;
    selecao()->Edit();
    campo("SEQUENCIAL_PEDIDO_DESTINO")->Value = escolhido;
    selecao()->Post();
    ValidaPedidoDestino();
}

// Settles a change of destination. Say 100 was in force and 200 is typed: if 200 already has lots,
// the edit returns to 100. Otherwise the boxes moved to 100 are brought back first, and if that is
// refused 100 stays as well.
void TF_eDocCancelamento::edtPedidoDestinoExit()
{
    ValidaPedidoDestino();
    // Read after ValidaPedidoDestino, which may have emptied the edit.
    newPedido = numeroDe(edtPedidoDestino);
    const double origem = campo("SEQUENCIAL_PEDIDO")->AsFloat();
    auto mostra = [this](double pedido) {
        edtPedidoDestino->SetText(pedido > 0 ? QString::number(qint64(pedido)) : QString());
    };
    if (newPedido > 0 && !ValidaPedido(origem, newPedido, oldPedido)) {
        newPedido = oldPedido;
        mostra(oldPedido);
    }
    // After a refusal above both numbers are equal, so nothing is undone for a destination that
    // did not change. Emptying the edit does count as a change.
    if (oldPedido > 0 && oldPedido != newPedido && !desfazerTransferencias()) {
        mostra(oldPedido);
        newPedido = oldPedido;
    }
    // The accepted number becomes the one the next exit is compared with.
    oldPedido = newPedido;
}

bool TF_eDocCancelamento::ValidaPedido(double vOrigem, double vDestino, double vOldDestino)
{
    if (vOrigem == vDestino) {
        aviso(QStringLiteral("O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! "));
        return false;
    }
    // An unchanged destination is not checked for lots, because after a transfer it holds the very
    // boxes this dialog moved there.
    if (vDestino != vOldDestino && expedicaoPedido(vDestino).expedidoPedidoAtual > 0) {
        aviso(QStringLiteral(
            "Não é possível cancelar a Nota porque o Pedido informado já esta expedido! Por favor, verifique!"));
        return false;
    }
    return true;
}

// Warns about a destination that cannot take the boxes. Only a shipped romaneio also clears the
// number; the other refusals leave it in place. No destination, or a closed or empty selection,
// passes.
bool TF_eDocCancelamento::ValidaPedidoDestino()
{
    if (!selecaoAberta() || selecao()->IsEmpty())
        return true;
    const bool daEdicao = umDocumento() && !edtPedidoDestino->Text().trimmed().isEmpty();
    const double destino =
        daEdicao ? numeroDe(edtPedidoDestino) : campo("SEQUENCIAL_PEDIDO_DESTINO")->AsFloat();
    if (destino == 0)
        return true;
    const bool novo = rdbNovoFaturamento->isChecked();
    // Once the transfer is finished the destination holds the moved boxes, and the shipping checks
    // below would turn it down for them.
    if (novo && ((ckbRealizaTransferencia->Checked() && pnlRealizouTransferencia->Visible()) ||
                 (pnlDocumentosItensLeitor->Visible() && campo("FINALIZADA_TRANFERENCIA_PEDIDO")->AsInteger() > 0)))
        return true;

    const ExpedicaoPedido expedicao = expedicaoPedido(destino);
    if (expedicao.total == 0) {
        aviso(QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado não é valido, não possui "
                             "Romaneio ou não está na situação de Aprovado! Por favor, verifique!"));
        return false;
    }
    QString expedido;
    // Both refusals need the romaneio itself marked as shipped; lots on an unshipped romaneio
    // pass. Lots of other orders on it are looked at first, then the order's own.
    if (expedicao.expedido == 1 && expedicao.expedidoPedido > 0)
        expedido = QStringLiteral(
            "Não é possível cancelar a Nota porque o Pedido informado possui Romaneio Expedido! Por favor, verifique!");
    else if (expedicao.expedido == 1 && expedicao.expedidoPedidoAtual > 0)
        expedido = QStringLiteral(
            "Não é possível cancelar a Nota porque o Pedido informado possui expedição! Por favor, verifique!");
    if (!expedido.isEmpty()) {
        aviso(expedido);
        // The number is cleared where it was entered. With the single edit in use that is the edit
        // and the check box; otherwise it is the current row's field.
        if (edtPedidoDestino->CanFocus() && !edtPedidoDestino->Text().trimmed().isEmpty()) {
            edtPedidoDestino->SetText({});
            ckbRealizaTransferencia->SetChecked(false);
        } else {
            selecao()->Edit();
            campo("SEQUENCIAL_PEDIDO_DESTINO")->Clear();
            selecao()->Post();
        }
        return false;
    }

    db::Query similares;
    // One item found in a product group, as the product or as the one replaced, is enough to ask
    // for a manual transfer.
    similares.SQL = QStringLiteral(R"(SELECT COUNT(*) AS QTD FROM TARVO_VEN.ITEM_PEDIDO IP
 WHERE IP.SEQUENCIAL_PEDIDO = :pedido
   AND (EXISTS (SELECT 1 FROM TARVO_VEN.GRUPO_PRODUTO G WHERE G.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO)
        OR EXISTS (SELECT 1 FROM TARVO_VEN.GRUPO_PRODUTO G WHERE G.PRODUTO_SUBSTITUIDO = IP.SEQUENCIAL_PRODUTO)))");
    similares.ParamByName(QStringLiteral("pedido"))->AsFloat = destino;
    similares.Open();
    if (similares.FieldByName(QStringLiteral("QTD"))->AsInteger() > 0) {
        aviso(QStringLiteral("O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado a "
                             "fazer a transferência de produtos Expedidos manualmente! "));
        return false;
    }
    db::Query composto;
    // Looks at the order's first item by item number. An order without items gives no row and
    // passes.
    composto.SQL = QStringLiteral(R"(SELECT NVL(PR.ROMANEIO_COMPOSICAO, 0) AS ROMANEIO_COMPOSICAO,
       TARVO_MAT.COMPOSICAO_VIRTUAL(PR.CODIGO_MATERIAL) AS COMPOSICAO_VIRTUAL
  FROM TARVO_VEN.ITEM_PEDIDO IP
  JOIN TARVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
 WHERE IP.SEQUENCIAL_PEDIDO = :pedido
 ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO
 FETCH FIRST 1 ROWS ONLY)");
    composto.ParamByName(QStringLiteral("pedido"))->AsFloat = destino;
    composto.Open();
    if (!composto.IsEmpty() && (composto.FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO"))->AsInteger() == 1 ||
                                composto.FieldByName(QStringLiteral("COMPOSICAO_VIRTUAL"))->AsInteger() == 1)) {
        aviso(QStringLiteral("O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado a "
                             "fazer a transferência de produtos Expedidos manualmente!"));
        return false;
    }
    return true;
}

void TF_eDocCancelamento::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // The base class handles the key first. If it zeroes the key, the test below lets nothing more
    // happen.
    TF_Single_Form5::FormKeyDown(key, shift);
    // Enter in the grid is its own before the window's move to the next column; a cell being
    // typed is written to its row first.
    QWidget* foco = ActiveControl();
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !foco || (foco != cxGrid2 && !cxGrid2->isAncestorOf(foco)))
        return;
    // Moving the focus from the cell editor to the grid ends the typing, so the handler called
    // next reads the new value.
    if (foco != cxGrid2)
        cxGrid2->setFocus();
    cxGrid2Level1NotasFatEditKeyDown(key);
}

// Enter acts only in the column the motive fills in: reception for a withdrawal, destination for a
// new invoicing. In other columns the key is left as it is.
void TF_eDocCancelamento::cxGrid2Level1NotasFatEditKeyDown(int& key)
{
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !selecaoAberta())
        return;
    ui::Column* coluna = cxGrid2->Columns(cxGrid2->SelectedIndex());
    ui::Column* doMotivo = desistencia() ? cxGrid2Level1NotasFatRecepcaoFisica : cxGrid2Level1NotasFatPedidoDestino;
    if (coluna != doMotivo)
        return;
    // The key is used up here so that the window does not also move on, and the typed value is
    // posted before it is read from the row.
    key = 0;
    selecao()->CheckBrowseMode();
    if (coluna == cxGrid2Level1NotasFatPedidoDestino) {
        // The typed destination is already in the row, so a refused undo has to write the old one
        // back. With boxes at order 500 and 600 typed, the row returns to 500. A refusal happens
        // only with a recorded transfer, so the looked-up value exists.
        if (!trocaDestinoDaLinha(campo("SEQUENCIAL_PEDIDO_DESTINO")->AsFloat())) {
            selecao()->Edit();
            campo("SEQUENCIAL_PEDIDO_DESTINO")->AsFloat =
                m_transferidos.value(campo("ID_NOTA_FISCAL")->AsLargeInt());
            selecao()->Post();
        }
        ValidaPedidoDestino();
    }
    selecao()->Next();
}

// Clears the way for a new destination on the current row; the caller writes the destination
// itself. It returns false only when boxes were moved elsewhere and could not be brought back.
bool TF_eDocCancelamento::trocaDestinoDaLinha(double novo)
{
    const qint64 nota = campo("ID_NOTA_FISCAL")->AsLargeInt();
    // A note without an entry gives 0, which means no boxes were moved for it.
    const double transferido = m_transferidos.value(nota);
    if (transferido <= 0 || transferido == novo)
        return true;
    if (!desfazerTransferencia(transferido, campo("SEQUENCIAL_PEDIDO")->AsFloat()))
        return false;
    // The record and the row's finished flag are dropped together, as transferenciaConcluida would
    // otherwise count a transfer that was taken back.
    m_transferidos.remove(nota);
    selecao()->Edit();
    campo("FINALIZADA_TRANFERENCIA_PEDIDO")->AsInteger = 0;
    selecao()->Post();
    return true;
}

// --- transfers ------------------------------------------------------------------------------

void TF_eDocCancelamento::btnTranferenciaExpedicaoClick()
{
    // Refreshes vPedidoDestino from the edit. Under the withdrawal motive it becomes 0, which ends
    // the click below.
    coletarDadosMotivo();
    if (vPedidoDestino < 1 || !selecaoAberta())
        return;
    const bool finalizada =
        TF_eDoc::transferirExpedicaoPedido(campo("SEQUENCIAL_PEDIDO")->AsFloat(), vPedidoDestino);
    // Recorded even when the transfer is unfinished, because part of the boxes may have moved and
    // must still be brought back on a change or on closing.
    m_pedidoTransferido = vPedidoDestino;
    ckbRealizaTransferencia->SetChecked(finalizada);
    // Makes this the accepted destination, so that leaving the edit with the same number does not
    // refuse it for the boxes just moved.
    oldPedido = vPedidoDestino;
    if (ckbRealizaTransferencia->Checked())
        ui::MessageDlg(QStringLiteral("Transferência Concluída"), ui::mtInformation, {ui::mbOK});
    else
        aviso(QString::fromUtf8(kSemTransferencia) + QStringLiteral("\""));
}

void TF_eDocCancelamento::cxGrid2Level1NotasFatbotaoTranferenciaExpedicaoPropertiesButtonClick()
{
    if (!selecaoAberta() || selecao()->IsEmpty())
        return;
    vPedidoDestino = rdbNovoFaturamento->isChecked() ? campo("SEQUENCIAL_PEDIDO_DESTINO")->AsInteger() : 0;
    // Boxes sent to a different order by an earlier click are brought back first. Pressing again
    // with the same destination goes straight on, which lets an unfinished transfer continue.
    if (vPedidoDestino <= 0 || !trocaDestinoDaLinha(vPedidoDestino))
        return;
    const bool finalizada =
        TF_eDoc::transferirExpedicaoPedido(campo("SEQUENCIAL_PEDIDO")->AsFloat(), vPedidoDestino);
    // Kept by note and also for an unfinished transfer, so that each row can be undone by itself
    // later.
    m_transferidos.insert(campo("ID_NOTA_FISCAL")->AsLargeInt(), vPedidoDestino);
    if (finalizada)
        ui::MessageDlg(QStringLiteral("Transferência Concluída"), ui::mtInformation, {ui::mbOK});
    selecao()->Edit();
    campo("FINALIZADA_TRANFERENCIA_PEDIDO")->AsInteger = finalizada ? 1 : 0;
    selecao()->Post();
}

// Takes the destination first, while the manager's function takes the origin first, so mind the
// order when changing calls. Having nothing to undo counts as success, and so does a confirmed
// dialog, whose transfers must stay.
bool TF_eDocCancelamento::desfazerTransferencia(double destino, double origem)
{
    if (!vNotaFaturamento || !selecaoAberta() || vConfirma || destino <= 0 || origem <= 0)
        return true;
    return TF_eDoc::desfazerTransferenciaExpedicaoPedido(origem, destino);
}

// Brings back the boxes moved in this dialog and returns false if any undo is refused. It serves
// the change of motive, the change of the single destination and the closing of the window.
bool TF_eDocCancelamento::desfazerTransferencias()
{
    if (!vNotaFaturamento || !selecaoAberta() || vConfirma)
        return true;
    // The single note's boxes go back from the order they were moved to, whatever the edit
    // shows now.
    if (umDocumento() && m_pedidoTransferido > 0) {
        if (!desfazerTransferencia(m_pedidoTransferido, campo("SEQUENCIAL_PEDIDO")->AsFloat()))
            return false;
        // Forgotten only after the undo succeeded, so a refused one can be tried again.
        m_pedidoTransferido = 0;
        ckbRealizaTransferencia->SetChecked(false);
        return true;
    }
    if (!pnlDocumentosItensLeitor->Visible())
        return true;
    bool desfeitas = true;
    paraCadaLinha([&] {
        const qint64 nota = campo("ID_NOTA_FISCAL")->AsLargeInt();
        // The recorded destination comes before the one in the row, which may have been changed
        // since. Without a record the row's own value is used, but only while the new invoicing
        // motive is still checked.
        const double destino = m_transferidos.value(nota, campo("SEQUENCIAL_PEDIDO_DESTINO")->AsFloat());
        if (!rdbNovoFaturamento->isChecked() && !m_transferidos.contains(nota))
            return;
        if (destino <= 0 || !desfeitas)
            return;
        if (!desfazerTransferencia(destino, campo("SEQUENCIAL_PEDIDO")->AsFloat())) {
            // The first refusal makes the remaining rows be skipped. Rows already undone have lost
            // their record, while the others keep theirs for the next attempt.
            desfeitas = false;
            return;
        }
        m_transferidos.remove(nota);
        selecao()->Edit();
        campo("FINALIZADA_TRANFERENCIA_PEDIDO")->AsInteger = 0;
        selecao()->Post();
    });
    return desfeitas;
}

// Tells whether the shipped boxes were fully moved and gives the warning itself if not. One
// document goes by the check box, the grid needs the finished flag on each row, and a withdrawal,
// which shows neither, passes.
bool TF_eDocCancelamento::transferenciaConcluida()
{
    bool concluida = true;
    if (pnlRealizouTransferencia->Visible() && vNotaFaturamento) {
        concluida = ckbRealizaTransferencia->Checked();
    } else if (pnlDocumentosItensLeitor->Visible() && rdbNovoFaturamento->isChecked()) {
        try {
            if (selecaoAberta())
                paraCadaLinha([&] {
                    concluida = concluida && campo("FINALIZADA_TRANFERENCIA_PEDIDO")->AsInteger() == 1;
                });
        } catch (const platform::Abort&) {
            // An abort goes on to the caller. Another standard exception during the walk counts as
            // an unfinished transfer, so the confirmation stops.
            throw;
        } catch (const std::exception&) {
            concluida = false;
        }
    }
    if (!concluida)
        aviso(QStringLiteral("ATENÇÃO!\r") + QString::fromUtf8(kSemTransferencia) + QStringLiteral(".\""));
    return concluida;
}

// --- OK, Sair and closing -------------------------------------------------------------------

void TF_eDocCancelamento::validaReimpressao(const QString& tipo)
{
    (void)tipo;
}

bool TF_eDocCancelamento::validaJustificativa(const QString& justificativa)
{
    // 14 characters are refused and 15 pass. The caller trims the text first, so surrounding
    // blanks do not help to reach the length.
    if (justificativa.size() < 15) {
        ui::MessageDlg(QStringLiteral("A justificativa deve conter mais de 15 caracteres!"), ui::mtError, {ui::mbOK});
        return false;
    }
    return true;
}

// Fills the members from the edits so that at most one of reception and destination is set. A
// withdrawal with reception 55 gives "D", 55 and 0; a new invoicing with order 70 gives "N", 0 and
// 70. Values in grid rows are not collected here.
void TF_eDocCancelamento::coletarDadosMotivo()
{
    vMotivoCancelamento = desistencia() ? QStringLiteral("D") : QStringLiteral("N");
    vRecepcaoFisica = desistencia() ? numeroDe(edtRecepcaoFisica) : 0;
    vPedidoDestino = desistencia() ? 0 : numeroDe(edtPedidoDestino);
}

void TF_eDocCancelamento::SpeedButton3Click()
{
    // Blanks around the text count for nothing at the authority.
    const QString justificativa = MemoJustificativaCancelamento->Text().trimmed();
    if (!validaJustificativa(justificativa))
        return;
    // Motive, reception, destination and transfer matter only for an invoicing note; other
    // documents need just the justification.
    if (vNotaFaturamento) {
        if (!rdbDesistenciaVenda->isChecked() && !rdbNovoFaturamento->isChecked()) {
            aviso(QStringLiteral("ATENÇÃO! Informe o Motivo do Cancelamento. Por favor verifique!"));
            return;
        }
        const bool exige = vExigeRecepcaoFisicaDesistencia;
        if (pnlDocumentosItensLeitor->Visible()) {
            QString falta;
            bool recepcaoAberta = false;
            // Stops at the first row that fails. A missing entry is only noted here and reported
            // after the walk, when the controls work again, while ValidarRecepcaoFisica gives its
            // own warning on the spot.
            paraCadaLinha([&] {
                if (!falta.isEmpty() || recepcaoAberta)
                    return;
                const QString numero = campo("NUMERO_DOCUMENTO")->AsString();
                if (desistencia() && exige && campo("ID_RECEPCAO_PRODUTO")->AsInteger() == 0)
                    falta = QStringLiteral("ATENÇÃO!\rPara o motivo \"Desistência da Venda\" é obrigatório informar uma "
                                           "Recepção Física encerrada para Documento Nº ") +
                            numero + QStringLiteral(",\r e a mesma se encontra sem preenchimento! Por favor, verifique!");
                else if (!desistencia() && campo("SEQUENCIAL_PEDIDO_DESTINO")->AsInteger() == 0)
                    falta = QStringLiteral("ATENÇÃO!\rPara o motivo \"Novo Faturamento\" é obrigatório informar um "
                                           "Pedido de Destino para Documento Nº ") +
                            numero + QStringLiteral(",\r e o mesmo se encontra sem preenchimento! Por favor, verifique!");
                else if (desistencia())
                    // A reception typed into a cell is checked again: only a closed one may go.
                    recepcaoAberta = !ValidarRecepcaoFisica();
            });
            if (!falta.isEmpty())
                aviso(falta);
            if (!falta.isEmpty() || recepcaoAberta)
                return;
        } else if (desistencia()) {
            // A missing reception is an error only if the company requires one and some note has
            // reader items. A number that was entered is checked below in either case.
            if (vExistePedidoItensLeitor && exige && edtRecepcaoFisica->Text().trimmed().isEmpty()) {
                aviso(QStringLiteral("ATENÇÃO! Para o motivo \"Desistência da Venda\" é obrigatório informar uma "
                                     "Recepção Física encerrada e a mesma se encontra sem preenchimento! Por favor, "
                                     "verifique!"));
                if (edtRecepcaoFisica->CanFocus())
                    edtRecepcaoFisica->SetFocus();
                return;
            }
            if (!ValidarRecepcaoFisica())
                return;
        } else if (edtPedidoDestino->Text().trimmed().isEmpty()) {
            aviso(QStringLiteral("ATENÇÃO! Para o motivo \"Novo Faturamento\" é obrigatório informar uma Pedido de "
                                 "Destino e o mesmo se encontra sem preenchimento! Por favor, verifique!"));
            if (edtPedidoDestino->CanFocus())
                edtPedidoDestino->SetFocus();
            return;
        }
        // Comes last, so the user is asked to finish a transfer only once the destinations are
        // filled in.
        if (!transferenciaConcluida())
            return;
    }
    // Lifted before the manager takes over, so that it finds the whole selection again, including
    // notes without reader items.
    removeFiltro();
    // With this parameter on, nothing is passed on for printing; otherwise imprime keeps the value
    // it had.
    if (m_manager->Q_ParametrosVendas->Active() &&
        m_manager->Q_ParametrosVendas->FieldByName(QStringLiteral("UTILIZA_NFE"))->AsInteger() == 1)
        imprime = 0;
    // Collected again because the transfer buttons also write to vPedidoDestino.
    coletarDadosMotivo();
    m_manager->dadosCancelamento(justificativa, vMotivoCancelamento, imprime, vRecepcaoFisica, vPedidoDestino, true);
    // Must be set before the window closes. FormClose tries to undo the transfers, and this flag
    // is what makes a confirmed dialog keep them.
    vConfirma = true;
    SetModalResult(ui::mrOk);
    // A window that is not modal has nobody waiting for the result and has to be closed directly.
    if (!IsModal())
        Close();
}

void TF_eDocCancelamento::B_SairClick()
{
    coletarDadosMotivo();
    // The last argument marks the data as not confirmed, and the text goes over without trimming
    // or a length check. vConfirma stays false, so Close leads to the undo in FormClose.
    m_manager->dadosCancelamento(MemoJustificativaCancelamento->Text(), vMotivoCancelamento, 0, vRecepcaoFisica,
                                 vPedidoDestino, false);
    removeFiltro();
    Close();
}

void TF_eDocCancelamento::FormClose(ui::CloseAction& action)
{
    TF_Single_Form5::FormClose(action);
    // After OK this returns true at once. Otherwise it brings the boxes back, and the window
    // closes only if that worked, so no transfer is left behind without a cancellation.
    if (desfazerTransferencias())
        return;
    // The undo was refused, so the window stays open and the user can try again.
    action = ui::CloseAction::caNone;
    // Still open: the grid goes back to the notes read by the shipping reader.
    if (selecaoAberta() && !vConfirma)
        selecao()->SetFiltered(true);
}
