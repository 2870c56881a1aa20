/*
 * Lays out the settlement dialog in code, binds its controls to the settlement row of the
 * invoice's detail window and maintains the lots linked to that settlement. Vincula has to run
 * before the dialog is shown: it supplies the bindings and the detail window from which FormShow
 * takes the company. Edits on the first page stay in the row until it is saved, while adding or
 * removing a lot runs its own statement at once and so goes through GravaAcerto first. ReabreLotes
 * then brings the grid back in line with the table.
 */
#include "entry_invoices/TF_NotaEntradaAcerto.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_LoginFaturamento.h"

using namespace nota_entrada_detalhe;

QPointer<TF_NotaEntradaAcerto> F_NotaEntradaAcerto;

namespace {

// Operator codes handed on to the search window: the producer-invoice and lot searches start with
// this one, the purchase-order search with the next.
constexpr int kOperadorContendo = 3;
constexpr int kOperadorIgual = 4;

// Runs a statement in the shared search window and hands back what its Open returns. Callers take
// a null value as nothing chosen and leave their data alone. The binds travel apart from the SQL
// text, so a statement with parameters needs an entry for each name it uses.
QVariant Pesquisa(const QString& sql, int campoPadrao, int operador, const QVariantMap& binds = {})
{
    // The window is created on first need and not released here, so later searches, from whichever
    // caller, reuse the same instance.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(sql, 1, campoPadrao, operador, pgWordSearch, QString(), binds);
}

} // namespace

TCF_NotaEntradaAcerto::TCF_NotaEntradaAcerto(QWidget* owner) : TF_DetailGrid5(owner) {}

// Creates the controls and the lot query but opens nothing: the fields are named later in Vincula,
// and the lot query waits for ReabreLotes to give it a settlement.
TF_NotaEntradaAcerto::TF_NotaEntradaAcerto(QWidget* owner) : TCF_NotaEntradaAcerto(owner)
{
    setObjectName(QStringLiteral("F_NotaEntradaAcerto"));
    SetCaption(QStringLiteral("Detalhes do Acerto"));
    resize(640, 470);
    auto* topo = new ui::Panel(this, QStringLiteral("Panel1"));
    topo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    topo->SetAlign(ui::Align::alTop);
    topo->setFixedHeight(30);
    // Sizes a label to its caption, at least 20 wide. That fits fixed texts only; a caption
    // changed later needs bounds of its own, as the two Funrural labels get below.
    auto rotulo = [](QWidget* pai, const char* nome, const char* texto, int x, int y) {
        auto* l = new ui::Label(pai, QString::fromLatin1(nome), QString::fromUtf8(texto));
        l->SetBounds(x, y, std::max(20, l->sizeHint().width()), 16);
        return l;
    };
    rotulo(topo, "LabelData", "Data", 8, 8);
    DBTextData = new ui::DBText(topo, QStringLiteral("DBTextData"));
    DBTextData->SetBounds(44, 8, 100, 16);
    rotulo(topo, "LabelUsuario", "Usuário", 160, 8);
    DBTextUsuario = new ui::DBText(topo, QStringLiteral("DBTextUsuario"));
    DBTextUsuario->SetBounds(216, 8, 200, 16);

    PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::Align::alClient);
    TabSheetGeral = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetGeral"), QStringLiteral("G&eral"));
    QWidget* g = TabSheetGeral;
    // Search button for the edit to its left. The numbers passed put it 2 pixels after the edit
    // and 16 below the title: an edit at x 8, y 8 and 90 wide gets its button at x 8 + 90 + 2 =
    // 100, y 8 + 16 = 24.
    auto busca = [](QWidget* pai, const char* nome, const char* dica, int x, int y) {
        auto* b = new ui::SpeedButton(pai, QString::fromLatin1(nome), QStringLiteral("..."), QString::fromUtf8(dica));
        b->SetBounds(x, y, 24, 22);
        return b;
    };
    DBEdit29 = EdicaoComTitulo(g, "DBEdit29", "Ordem de Compra", 8, 8, 90);
    SpeedButton27 = busca(g, "SpeedButton27", "Pesquisa Ordem de Compra", 100, 24);
    DBEdit1 = EdicaoComTitulo(g, "DBEdit1", "Propriedade Rural", 140, 8, 80);
    SpeedButton28 = busca(g, "SpeedButton28", "Pesquisa Propriedade Rural", 222, 24);
    DBTextPropriedade = new ui::DBText(g, QStringLiteral("DBTextPropriedade"));
    DBTextPropriedade->SetBounds(252, 27, 360, 18);

    LabelAliquotaFunrural = rotulo(g, "LabelAliquotaFunrural", "Alíquota Funrural", 8, 56);
    // Fixed at 140 wide because FormShow replaces the caption with the company's own wording,
    // which may be longer than the text measured here.
    LabelAliquotaFunrural->SetBounds(8, 56, 140, 16);
    DBEdit40 = new ui::DBEdit(g, QStringLiteral("DBEdit40"));
    DBEdit40->SetBounds(8, 72, 100, 22);
    DBEditIcmsOrigem = EdicaoComTitulo(g, "DBEditIcmsOrigem", "Despesas Acessorias - Adicional de Custo", 160, 56, 120);
    DBEditSubtotal = EdicaoComTitulo(g, "DBEditSubtotal", "Subtotal", 8, 104, 120);
    LabelFunrural = rotulo(g, "LabelFunrural", "Funrural", 136, 104);
    LabelFunrural->SetBounds(136, 104, 140, 16);
    DBEditFunrural = new ui::DBEdit(g, QStringLiteral("DBEditFunrural"));
    DBEditFunrural->SetBounds(136, 120, 120, 22);
    DBEditAdiantamento = EdicaoComTitulo(g, "DBEditAdiantamento", "Adiantamento", 264, 104, 120);
    DBEditLiquido = EdicaoComTitulo(g, "DBEditLiquido", "Total Líquido", 392, 104, 120);
    DBEdit39 = EdicaoComTitulo(g, "DBEdit39", "Nota Fiscal do Produtor", 8, 152, 440);
    SpeedButton29 = busca(g, "SpeedButton29", "Pesquisa Nota Fiscal do Produtor", 450, 168);
    SpeedButton1 = new ui::SpeedButton(g, QStringLiteral("SpeedButton1"), QStringLiteral("Limpa"),
                                       QStringLiteral("Limpa as Notas Fiscais do Produtor"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->SetBounds(478, 168, 60, 22);
    LabelDespesa = rotulo(g, "LabelDespesa", "Despesa", 8, 200);
    DBEdit2 = new ui::DBEdit(g, QStringLiteral("DBEdit2"));
    DBEdit2->SetBounds(8, 216, 120, 22);
    auto* grupo = new ui::GroupBox(g, QStringLiteral("GroupBox1"),
                                   QStringLiteral("&Demonstrativo de Crédito de ICMS - Gado"));
    grupo->SetBounds(8, 250, 600, 74);
    DBEditDataIcms = EdicaoComTitulo(grupo, "DBEditDataIcms", "Data", 8, 20, 100);
    DBEditEspecieIcms = EdicaoComTitulo(grupo, "DBEditEspecieIcms", "Espécie", 116, 20, 80);
    DBEditCidadeIcms = EdicaoComTitulo(grupo, "DBEditCidadeIcms", "Município", 204, 20, 380);
    for (ui::DBEdit* e : {DBEdit40, DBEditIcmsOrigem, DBEditSubtotal, DBEditFunrural, DBEditAdiantamento,
                          DBEditLiquido, DBEdit2})
        e->setAlignment(Qt::AlignRight);

    TabSheetLotes = new ui::TabSheet(PageControl1, QStringLiteral("TabSheetLotes"), QStringLiteral("&Lotes"));
    SpeedButton31 = new ui::SpeedButton(TabSheetLotes, QStringLiteral("SpeedButton31"), QStringLiteral("Incluir Lote"),
                                        QStringLiteral("Incluir Lote"));
    SpeedButton30 = new ui::SpeedButton(TabSheetLotes, QStringLiteral("SpeedButton30"), QStringLiteral("Excluir Lote"),
                                        QStringLiteral("Excluir Lote"));
    for (auto [b, x] : {std::pair{SpeedButton31, 4}, std::pair{SpeedButton30, 108}}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->SetBounds(x, 4, 100, 24);
    }
    Q_AcertoLote = new db::Query(this);
    Q_AcertoLote->setObjectName(QStringLiteral("Q_AcertoLote"));
    // ID_ACERTO_LOTE has no grid column but must stay in the select: SpeedButton30Click deletes by
    // it. The inner join means a link is listed only while its lot exists in LOTE_ABATE.
    Q_AcertoLote->SQL = QStringLiteral(R"(SELECT /*PRG# 3337*/ AL.ID_ACERTO_LOTE, AL.ID_ACERTO, AL.ID_LOTE_ABATE, L.DATA,
       L.SEQUENCIA, L.NUMERO_LOTE
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
 WHERE AL.ID_ACERTO = :ID_ACERTO
 ORDER BY AL.ID_ACERTO_LOTE)");
    AddComponent(Q_AcertoLote, ui::ComponentKind::Query);
    DS_AcertoLote = new db::DataSource(this);
    DS_AcertoLote->SetDataSet(Q_AcertoLote);
    DBGridLotes = new ui::DbGrid(TabSheetLotes, QStringLiteral("DBGridLotes"), DS_AcertoLote);
    DBGridLotes->SetBounds(4, 34, 600, 300);
    DBGridLotes->AddColumn(QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("Lote"), 80);
    DBGridLotes->AddColumn(QStringLiteral("NUMERO_LOTE"), QStringLiteral("Número Lote"), 120);
    DBGridLotes->AddColumn(QStringLiteral("SEQUENCIA"), QStringLiteral("Sequencia"), 90);
    DBGridLotes->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 100);
    DBGridLotes->OnTitleClick = [this](ui::Column& c) { CliqueTitulo(c); };
    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    // The menu hangs on the lot grid, but the controls it shows or hides sit on the first page.
    // FormShow enables it only for a user with the settlement right.
    VisualizadadosReais1 = new ui::MenuItem(PopupMenu1, QStringLiteral("VisualizadadosReais1"),
                                            QStringLiteral("Visualiza dados Reais"),
                                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    DBGridLotes->SetPopupMenu(PopupMenu1);

    SpeedButton27->OnClick = [this] { SpeedButton27Click(); };
    SpeedButton29->OnClick = [this] { SpeedButton29Click(); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton31->OnClick = [this] { SpeedButton31Click(); };
    SpeedButton30->OnClick = [this] { SpeedButton30Click(); };
    VisualizadadosReais1->OnClick = [this] { VisualizadadosReais1Click(); };
    FirstTabField = DBEdit29;
}

// Keeps the detail window in a guarded pointer, which turns null if that window is destroyed;
// FormShow tests it before reading the company.
void TF_NotaEntradaAcerto::Vincula(TF_NotaEntradaDetalhe& detalhe)
{
    m_detalhe = &detalhe;
    // Each control is paired with a field name of the settlement data set. A data control added to
    // the first page needs its pair here, or it is tied to no field.
    Liga(
        {
            {&DBTextData->DataLink, "DATA"},
            {&DBTextUsuario->DataLink, "USUARIO"},
            {&DBEdit29->DataLink, "ID_ORDEM_COMPRA_GADO"},
            {&DBEdit1->DataLink, "ID_PROPRIEDADE_RURAL"},
            {&DBTextPropriedade->DataLink, "DESCRICAO"},
            {&DBEdit40->DataLink, "ALIQUOTA_FUNRURAL"},
            {&DBEditIcmsOrigem->DataLink, "ICMS_ORIGEM"},
            {&DBEditSubtotal->DataLink, "VALOR_BRUTO"},
            {&DBEditFunrural->DataLink, "VALOR_FUNRURAL"},
            {&DBEditAdiantamento->DataLink, "VALOR_ADIANTAMENTO"},
            {&DBEditLiquido->DataLink, "VALOR_LIQUIDO"},
            {&DBEdit39->DataLink, "NOTA_FISCAL_PRODUTOR"},
            {&DBEdit2->DataLink, "VALOR_DESPESAS"},
            {&DBEditDataIcms->DataLink, "DATA_ICMS"},
            {&DBEditEspecieIcms->DataLink, "ESPECIE_ICMS"},
            {&DBEditCidadeIcms->DataLink, "CIDADE_ICMS"},
        },
        detalhe.DS_Acerto);
}

// Current value of one settlement field. MainTable is not tested here, so it must already be set;
// where it may be missing, callers check it first.
QVariant TF_NotaEntradaAcerto::Valor(const char* campo) const
{
    return MainTable->FieldByName(QString::fromLatin1(campo))->Value();
}

void TF_NotaEntradaAcerto::FormShow()
{
    // The base showing runs first, so that the enabling and captions set below are the last word.
    TCF_NotaEntradaAcerto::FormShow();
    // Edit state means a settlement that already exists, whose advance is locked; on a new row in
    // Insert state it can be typed. This is decided once per showing, so GravaAcerto moving the
    // row from Insert to Edit does not lock the field midway.
    const bool existente = MainTable && MainTable->State() == db::DataSetState::Edit;
    DBEditAdiantamento->SetEnabled(!existente);
    CorEdicao(DBEditAdiantamento, !existente);
    // The property comes from the invoice.
    DBEdit1->SetEnabled(false);
    CorEdicao(DBEdit1, false);
    SpeedButton28->SetEnabled(false);
    ReabreLotes();
    PageControl1->SetActivePage(TabSheetGeral);
    VisualizadadosReais1->SetEnabled(PodeLiberarAcerto(RetornaUsuario()));
    // Stays empty without a detail window or a parameter row for the company; the captions then
    // read as nothing and "Alíquota ". With DESCRICAO_FUNRURAL holding "Funrural" they read
    // "Funrural" and "Alíquota Funrural".
    QString funrural;
    if (m_detalhe) {
        auto p = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ DESCRICAO_FUNRURAL
  FROM TARVO_PEC.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                                {{QStringLiteral("CODIGO_EMPRESA"),
                                  m_detalhe->MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
        if (!p->IsEmpty())
            funrural = p->Fields(0)->AsString();
    }
    LabelFunrural->SetCaption(funrural);
    LabelAliquotaFunrural->SetCaption(QStringLiteral("Alíquota ") + funrural);
}

// Closes the query before changing its parameter, so that the reopening reads the table anew for
// the current settlement. Without a settlement the parameter is null, which equals no row in SQL,
// and the grid comes up empty.
void TF_NotaEntradaAcerto::ReabreLotes()
{
    Q_AcertoLote->Close();
    Q_AcertoLote->ParamByName(QStringLiteral("ID_ACERTO"))->Value = MainTable ? Valor("ID_ACERTO") : QVariant();
    Q_AcertoLote->Open();
}

// Offers the purchase orders without any restriction; the left join keeps those whose owner has no
// entity row. The chosen number only goes into the row here, but it then decides which producer
// invoices and lots the other two searches offer.
void TF_NotaEntradaAcerto::SpeedButton27Click()
{
    DBEdit29->SetFocus();
    const QVariant ordem = Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ O.ID_ORDEM_COMPRA_GADO "Número Ordem Compra",
       TO_CHAR(E.CODIGO_ENTIDADE, '000000') || ' - ' || E.NOME "Pecuarista",
       O.SITUACAO "Situação"
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO)"),
                                    1, kOperadorIgual);
    if (!ordem.isNull() && MainTable)
        MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
}

// Appends one producer invoice of the purchase order to the comma-separated list, leaving out
// numbers already listed. With "12, 15" in the field, the search excludes 12 and 15, and choosing
// 18 stores "12, 15, 18".
void TF_NotaEntradaAcerto::SpeedButton29Click()
{
    DBEdit39->SetFocus();
    if (!MainTable)
        return;
    const QString lista = MainTable->FieldByName(QStringLiteral("NOTA_FISCAL_PRODUTOR"))->AsString();
    QVariantMap binds{{QStringLiteral("ID_ORDEM_COMPRA_GADO"), Valor("ID_ORDEM_COMPRA_GADO")}};
    // The listed numbers are left out as bound values.
    const QString filtro = FiltroNumerosNotaProdutor(QStringLiteral("N.NUMERO_NOTA_FISCAL_PRODUTOR"),
                                                     NumerosNotaProdutor(lista), QStringLiteral("NFP"), binds);
    // A settlement without a purchase order binds null here, which matches no row, so the search
    // offers nothing. The exclusion is added only when the list holds numbers, since an empty
    // filter after NOT would not be valid SQL.
    const QVariant numero = Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ N.NUMERO_NOTA_FISCAL_PRODUTOR NFP,
       N.DATA_EMISSAO "Data Emissão", N.VALOR_TOTAL "Valor Total", N.VALOR_ICMS "Valor ICMS"
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)") +
                                         (filtro.isEmpty() ? QString() : QStringLiteral("\n   AND NOT ") + filtro),
                                     2, kOperadorContendo, binds);
    if (numero.isNull())
        return;
    const QString texto = numero.toString();
    // The list is trimmed for the test, so one made only of blanks counts as empty and the new
    // number does not start with a comma.
    MainTable->FieldByName(QStringLiteral("NOTA_FISCAL_PRODUTOR"))->Value =
        lista.trimmed().isEmpty() ? texto : lista + QStringLiteral(", ") + texto;
}

// Empties the whole list, not just one number, and stores null in the field. The numbers removed
// can then be picked again in the search.
void TF_NotaEntradaAcerto::SpeedButton1Click()
{
    DBEdit39->clear();
    if (MainTable)
        MainTable->FieldByName(QStringLiteral("NOTA_FISCAL_PRODUTOR"))->Value = QVariant();
}

// Does nothing when the row is neither being edited nor inserted. Otherwise it saves what has been
// typed so far and calls Edit again, since the user goes on working on the same row in the open
// dialog.
void TF_NotaEntradaAcerto::GravaAcerto()
{
    if (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert) {
        Grava();
        MainTable->Edit();
    }
}

void TF_NotaEntradaAcerto::SpeedButton31Click()
{
    // The save comes before the search, so the settlement row stays saved even if the user then
    // picks no lot.
    GravaAcerto();
    // NVL turns a missing purchase order into 0, so such a settlement is offered the lots of all
    // orders, while one with order 70 sees only those of order 70. NOT EXISTS leaves out lots
    // already linked to this settlement; the insert below makes no such check of its own.
    const QVariant lote = Pesquisa(QStringLiteral(R"(SELECT /*PRG# 3337*/ L.ID_LOTE_ABATE "Lote", L.NUMERO_LOTE "Número Lote",
       L.SEQUENCIA "Sequencia", L.DATA "Data", L.ID_ORDEM_COMPRA_GADO "Ordem de Compra"
  FROM TARVO_PEC.LOTE_ABATE L
 WHERE (L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO OR NVL(:ID_ORDEM_COMPRA_GADO, 0) = 0)
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL
                    WHERE AL.ID_ACERTO = :ID_ACERTO AND AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE))"),
                                   2, kOperadorContendo,
                                   {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), Valor("ID_ORDEM_COMPRA_GADO")},
                                    {QStringLiteral("ID_ACERTO"), Valor("ID_ACERTO")}});
    if (lote.isNull())
        return;
    // The grid is reloaded after a failure as well, so it shows what the table holds, and the
    // exception then goes on to the caller.
    try {
        ExecutaComando(QStringLiteral(R"(INSERT /*PRG# 3337*/ INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE)
VALUES (TARVO_PEC.SQ_ACERTO_LOTE.NEXTVAL, :ID_ACERTO, :ID_LOTE_ABATE))"),
                {{QStringLiteral("ID_ACERTO"), Valor("ID_ACERTO")}, {QStringLiteral("ID_LOTE_ABATE"), lote}});
    } catch (...) {
        ReabreLotes();
        throw;
    }
    ReabreLotes();
}

// Removes the link of the lot under the grid cursor; the lot itself stays in LOTE_ABATE. The empty
// test comes first because there would be no current row to take a key from, and answering no
// leaves even the settlement unsaved.
void TF_NotaEntradaAcerto::SpeedButton30Click()
{
    if (Q_AcertoLote->IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir o registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    GravaAcerto();
    // Taken before the delete, while the query still stands on the chosen row; ReabreLotes closes
    // and reopens it afterwards.
    const QVariant chave = Q_AcertoLote->FieldByName(QStringLiteral("ID_ACERTO_LOTE"))->Value();
    try {
        ExecutaComando(QStringLiteral("DELETE /*PRG# 3337*/ FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO_LOTE = :ID_ACERTO_LOTE"),
                {{QStringLiteral("ID_ACERTO_LOTE"), chave}});
    } catch (...) {
        ReabreLotes();
        throw;
    }
    ReabreLotes();
}

void TF_NotaEntradaAcerto::VisualizadadosReais1Click()
{
    // Read up front for the audit texts; without a settlement row the number is simply left blank
    // in them.
    const QString acerto = MainTable ? Valor("ID_ACERTO").toString() : QString();
    const QString acao = QStringLiteral("dados reais");
    bool conectou = false;
    QString usuario;
    // The login writes its own attempt, granted or refused, to the audit log.
    UsaELibera(F_LoginFaturamento, this, [&](TF_LoginFaturamento& login) {
        login.ShowModal();
        conectou = login.conectou;
        usuario = login.current_user;
    });
    if (!conectou)
        return;
    // The right is checked again for the user who has just typed the password.
    if (!PodeLiberarAcerto(usuario)) {
        // The refusal is logged before the message appears, so the entry does not wait for the
        // user to close the box.
        GravaLogAuditoria(QStringLiteral("Acerto %1: dados reais recusados, usuário sem permissão").arg(acerto), acao,
                          objectName());
        ui::MessageDlg(QStringLiteral("Usuário sem permissão para esta operação!"), ui::mtWarning, {ui::mbOK});
        return;
    }
    // Reverses each control's own state, so one granted use undoes the previous one. It asks
    // isHidden rather than isVisible because the menu is opened from the lot page: with the first
    // page in the background, isVisible would be false for controls that are not hidden
    // themselves.
    for (QWidget* controle : std::initializer_list<QWidget*>{LabelAliquotaFunrural, LabelDespesa, DBEdit40, DBEdit2})
        controle->setHidden(!controle->isHidden());
    // Written after the switch, with DBEdit40 standing for all four controls. For settlement 51
    // with the rate now on show, the entry reads "Acerto 51: dados reais exibidos".
    GravaLogAuditoria(QStringLiteral("Acerto %1: dados reais %2")
                          .arg(acerto, DBEdit40->isHidden() ? QStringLiteral("ocultados") : QStringLiteral("exibidos")),
                      acao, objectName());
}
