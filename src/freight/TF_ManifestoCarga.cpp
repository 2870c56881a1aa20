// The cargo-manifest browse window: its query and statements, the filter by company and
// situation, the buttons by the current manifest, cancel and back to generated.
#include "freight/TF_ManifestoCarga.h"

#include "framework/RotinasBanco.h"
#include "freight/TF_Fretes_CTRC.h"
#include "freight/TF_ManifestoCargaDetalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QColor>

// As a QPointer it turns null by itself when the window is destroyed, so other windows can test it
// before use.
QPointer<TF_ManifestoCarga> F_ManifestoCarga;

namespace {

// The three situation parameters come from the filter's check boxes, and a null one matches
// nothing inside IN. The left joins keep a manifest that has no freight bill yet, leaving its bill
// number, names and value null.
const char* const kSqlManifestos = R"(SELECT M.ID_MANIFESTO_CARGA, M.NUMERO_MANIFESTO, M.DATA_EMISSAO, M.SITUACAO,
       M.USUARIO_EMISSAO, M.USUARIO_CANCELAMENTO, M.DATA_CANCELAMENTO, M.MOTIVO_CANCELAMENTO, M.USUARIO_REEMISSAO,
       M.OBSERVACAO, M.ID_FRETE_CTRC, M.CODIGO_EMPRESA,
       F.NUMERO_CTRC, F.VALOR_TOTAL, R.NOME REMETENTE, D.NOME DESTINATARIO
  FROM TARVO_PEC.MANIFESTO_CARGA M
  LEFT JOIN TARVO_PEC.FRETE_CTRC F ON F.ID_FRETE_CTRC = M.ID_FRETE_CTRC
  LEFT JOIN TARVO_VEN.ENTIDADE R ON R.ID_ENTIDADE = F.ID_ENTIDADE_REMETENTE
  LEFT JOIN TARVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = F.ID_ENTIDADE_DESTINATARIO
 WHERE M.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND M.SITUACAO IN (:Geradas, :Impressos, :Cancelados)
 ORDER BY M.NUMERO_MANIFESTO)";

// A number proposed when the editor opened may have been saved by someone else meanwhile: the
// insert then takes the next one, under the unique index on the numbers.
const char* const kInsere = R"(INSERT INTO TARVO_PEC.MANIFESTO_CARGA (ID_MANIFESTO_CARGA, NUMERO_MANIFESTO,
  DATA_EMISSAO, SITUACAO, USUARIO_EMISSAO, USUARIO_CANCELAMENTO, DATA_CANCELAMENTO, MOTIVO_CANCELAMENTO,
  USUARIO_REEMISSAO, OBSERVACAO, ID_FRETE_CTRC, CODIGO_EMPRESA)
SELECT :ID_MANIFESTO_CARGA,
       CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.MANIFESTO_CARGA U WHERE U.NUMERO_MANIFESTO = :NUMERO_MANIFESTO)
            THEN (SELECT NVL(MAX(U.NUMERO_MANIFESTO), 0) + 1 FROM TARVO_PEC.MANIFESTO_CARGA U)
            ELSE :NUMERO_MANIFESTO END,
       TRUNC(:DATA_EMISSAO), :SITUACAO, :USUARIO_EMISSAO, :USUARIO_CANCELAMENTO, :DATA_CANCELAMENTO,
       :MOTIVO_CANCELAMENTO, :USUARIO_REEMISSAO, UPPER(:OBSERVACAO), :ID_FRETE_CTRC, :CODIGO_EMPRESA
  FROM DUAL)";

// The OLD_ parameter carries the key as it was read, so the row is found by its stored identity.
// Columns that come from the joined tables are absent because they belong to the bill and the
// entities. TRUNC drops the time of day from the issue date.
const char* const kAltera = R"(UPDATE TARVO_PEC.MANIFESTO_CARGA
   SET NUMERO_MANIFESTO = :NUMERO_MANIFESTO, DATA_EMISSAO = TRUNC(:DATA_EMISSAO), SITUACAO = :SITUACAO,
       USUARIO_EMISSAO = :USUARIO_EMISSAO, USUARIO_CANCELAMENTO = :USUARIO_CANCELAMENTO,
       DATA_CANCELAMENTO = :DATA_CANCELAMENTO, MOTIVO_CANCELAMENTO = :MOTIVO_CANCELAMENTO,
       USUARIO_REEMISSAO = :USUARIO_REEMISSAO, OBSERVACAO = UPPER(:OBSERVACAO), ID_FRETE_CTRC = :ID_FRETE_CTRC,
       CODIGO_EMPRESA = :CODIGO_EMPRESA
 WHERE ID_MANIFESTO_CARGA = :OLD_ID_MANIFESTO_CARGA)";

} // namespace

// Decides the buttons from the situation letter. "G" allows edit, print, cancel and, with the
// right, delete; "I" allows release and cancel; "C" allows release alone. An empty letter would
// also enable release and cancel, so the caller must rule out an empty grid itself.
BotoesManifesto BotoesDoManifesto(const QString& situacao, bool semDireitoExcluir)
{
    BotoesManifesto b;
    const bool gerado = situacao == QLatin1String("G");
    b.altera = gerado;
    b.exclui = gerado && !semDireitoExcluir;
    b.imprime = gerado;
    b.libera = !gerado;
    b.cancela = situacao != QLatin1String("C");
    return b;
}

// Builds the queries, the extra buttons, the filter panel and the grid, and wires their events. No
// query is opened here; that waits for FormShow, when the company is known.
TF_ManifestoCarga::TF_ManifestoCarga(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_ManifestoCarga"));
    SetCaption(QStringLiteral("Emissão de Manifesto Carga "));
    resize(820, 440);

    Q_ManifestoCarga = CriaConsulta(this, QStringLiteral("Q_ManifestoCarga"), QString::fromUtf8(kSqlManifestos));
    U_ManifestoCarga = new db::UpdateSql(this);
    U_ManifestoCarga->setObjectName(QStringLiteral("U_ManifestoCarga"));
    U_ManifestoCarga->InsertSQL = QString::fromUtf8(kInsere);
    U_ManifestoCarga->ModifySQL = QString::fromUtf8(kAltera);
    U_ManifestoCarga->DeleteSQL =
        QStringLiteral("DELETE FROM TARVO_PEC.MANIFESTO_CARGA WHERE ID_MANIFESTO_CARGA = :OLD_ID_MANIFESTO_CARGA");
    // Edits are held in the query and written through the three statements of U_ManifestoCarga,
    // because the SELECT joins several tables while just the manifest's own table may be changed.
    Q_ManifestoCarga->CachedUpdates = true;
    Q_ManifestoCarga->UpdateObject = U_ManifestoCarga;
    Q_ManifestoCarga->AfterOpen = [this](db::Query&) { Q_ManifestoCargaAfterOpen(); };
    Q_ManifestoCarga->AfterInsert = [this](db::Query&) { Q_ManifestoCargaAfterInsert(); };
    Q_ManifestoCarga->BeforePost = [this](db::Query&) { Q_ManifestoCargaBeforePost(); };
    // This event keeps the buttons in step with the row under the cursor, so the button rules live
    // in one place.
    Q_ManifestoCarga->AfterScroll = [this](db::Query&) { Q_ManifestoCargaAfterScroll(); };
    DS_ManifestoCarga = new db::DataSource(this);
    DS_ManifestoCarga->setObjectName(QStringLiteral("DS_ManifestoCarga"));
    DS_ManifestoCarga->SetDataSet(Q_ManifestoCarga);
    MainTable = Q_ManifestoCarga;
    Q_Empresa = CriaConsulta(this, QStringLiteral("Q_Empresa"), SqlEmpresasFrete());
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->SetDataSet(Q_Empresa);

    B_Print->SetHint(QStringLiteral("Imprime relatório de conferência"));
    auto botao = [this](const char* nome, const QString& caption) {
        auto* b = new ui::SpeedButton(ToolBar1, QString::fromLatin1(nome), caption);
        b->SetFlat(true);
        ToolBar1->AddControl(b);
        return b;
    };
    B_Cancela = botao("B_Cancela", QStringLiteral("Cancelar"));
    B_Libera = botao("B_Libera", QStringLiteral("Liberar"));
    B_Cancela->OnClick = [this] { B_CancelaClick(); };
    B_Libera->OnClick = [this] { B_LiberaClick(); };

    Panel_Filtro = new ui::Panel(this, QStringLiteral("Panel_Filtro"));
    Panel_Filtro->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Panel_Filtro->resize(width(), 52);
    Panel_Filtro->SetAlign(ui::Align::alTop);
    Label1 = new ui::Label(Panel_Filtro, QStringLiteral("Label1"), QStringLiteral("Empresa"));
    Label1->SetBounds(8, 4, 60, 16);
    DBLookupComboBox1 = new ui::LookupComboBox(Panel_Filtro, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    DBLookupComboBox1->SetBounds(8, 22, 330, 24);
    DBLookupComboBox1->OnSelect = [this] { Atualizar(); };
    cbGeradas = new ui::CheckBox(Panel_Filtro, QStringLiteral("cbGeradas"), QStringLiteral("Geradas"));
    cbGeradas->SetBounds(356, 24, 90, 20);
    cbGeradas->SetChecked(true);
    cbImpressos = new ui::CheckBox(Panel_Filtro, QStringLiteral("cbImpressos"), QStringLiteral("Impressos"));
    cbImpressos->SetBounds(450, 24, 90, 20);
    cbCancelados = new ui::CheckBox(Panel_Filtro, QStringLiteral("cbCancelados"), QStringLiteral("Cancelados"));
    cbCancelados->SetBounds(544, 24, 100, 20);
    // The handlers are attached after the initial tick on Geradas, so setting that tick cannot
    // start a query before a company has been chosen.
    for (ui::CheckBox* c : {cbGeradas, cbImpressos, cbCancelados})
        c->OnClick = [this] { Atualizar(); };

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_ManifestoCarga);
    DBGrid1->SetAlign(ui::Align::alClient);
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"NUMERO_MANIFESTO", "Manifesto", 75}, {"NUMERO_CTRC", "Número Frete", 85},
        {"DATA_EMISSAO", "Data Emissão", 85},  {"REMETENTE", "Remetente", 210},
        {"DESTINATARIO", "Destinatário", 210}, {"VALOR_TOTAL", "Valor Total", 90},
    };
    // The titles hold accented letters and are read as UTF-8; the field names are plain ASCII, for
    // which Latin-1 gives the same text.
    for (const auto& c : colunas)
        DBGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { OnCliqueTitulo(coluna); };
    // Double click follows the Altera button's state, so a printed or cancelled manifest does not
    // open for editing this way.
    DBGrid1->OnDblClick = [this] {
        if (B_Altera->Enabled())
            Opera(Operacao::Altera);
    };
    DBGrid1->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        DBGrid1DrawColumnCell(row, column, style);
    };
    Grid = DBGrid1;
}

TF_ManifestoCarga::~TF_ManifestoCarga() = default;

// MainTable is assigned again after the inherited step, so the manifest query is in place whatever
// that step did with it.
void TF_ManifestoCarga::FormCreate()
{
    TF_EntryGrid2::FormCreate();
    MainTable = Q_ManifestoCarga;
}

// Loads the companies, selects the user's one and then lists its manifests. The order matters: the
// lookup needs its list before the key is set, and Atualizar binds that key.
void TF_ManifestoCarga::FormShow()
{
    TF_EntryGrid2::FormShow();
    Q_Empresa->Close();
    Q_Empresa->Open();
    DBLookupComboBox1->ReloadList();
    DBLookupComboBox1->SetKeyValue(RetornaEmpresa());
    Atualizar();
    // Each showing starts without a bill to copy from, so code that wants the number taken over
    // from the freight window must set frete to 1 after this has run.
    frete = 0;
}

// Reopens the list with the current filter and is the common path for the check boxes, the company
// choice and the situation changes.
void TF_ManifestoCarga::Atualizar()
{
    Q_ManifestoCarga->Close();
    // An unticked box gives a null value. With Geradas alone ticked the condition becomes IN ('G',
    // null, null) and returns generated manifests; with all three unticked the list is empty.
    const auto situacao = [](ui::CheckBox* caixa, const char* letra) {
        return caixa->Checked() ? QVariant(QString::fromLatin1(letra)) : QVariant();
    };
    Q_ManifestoCarga->ParamByName(QStringLiteral("Geradas"))->Value = situacao(cbGeradas, "G");
    Q_ManifestoCarga->ParamByName(QStringLiteral("Impressos"))->Value = situacao(cbImpressos, "I");
    Q_ManifestoCarga->ParamByName(QStringLiteral("Cancelados"))->Value = situacao(cbCancelados, "C");
    Q_ManifestoCarga->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = DBLookupComboBox1->KeyValue();
    Q_ManifestoCarga->Open();
}

// Runs on every open, so the money format also holds after each Atualizar.
void TF_ManifestoCarga::Q_ManifestoCargaAfterOpen()
{
    Q_ManifestoCarga->FieldByName(QStringLiteral("VALOR_TOTAL"))->DisplayFormat = QStringLiteral(",0.00");
}

// Gives the new row its key at once, before anything is posted. A sequence value is not returned
// when the insertion is abandoned, so gaps in the ids are normal.
void TF_ManifestoCarga::Q_ManifestoCargaAfterInsert()
{
    db::Query& q = *Q_ManifestoCarga;
    q.FieldByName(QStringLiteral("ID_MANIFESTO_CARGA"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_MANIFESTO_CARGA"));
    // The bill's key comes later, by its number's exit or the adding of its invoices.
    if (frete == 1 && F_Fretes_CTRC && F_Fretes_CTRC->Q_Fretes->Active() && !F_Fretes_CTRC->Q_Fretes->IsEmpty())
        q.FieldByName(QStringLiteral("NUMERO_CTRC"))->Value =
            F_Fretes_CTRC->Q_Fretes->FieldByName(QStringLiteral("NUMERO_CTRC"))->Value();
}

// Fills what the user does not enter on a new manifest: generated situation, company chosen in the
// filter and issuing user. Edits leave early, so changing a manifest keeps its original issuer,
// company and situation.
void TF_ManifestoCarga::Q_ManifestoCargaBeforePost()
{
    db::Query& q = *Q_ManifestoCarga;
    if (q.State() != db::DataSetState::Insert || q.FieldByName(QStringLiteral("ID_MANIFESTO_CARGA"))->IsNull())
        return;
    q.FieldByName(QStringLiteral("SITUACAO"))->AsString = QStringLiteral("G");
    q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value = DBLookupComboBox1->KeyValue();
    q.FieldByName(QStringLiteral("USUARIO_EMISSAO"))->AsString = RetornaUsuario();
}

// Applies BotoesDoManifesto to the current row, and each menu item copies the state of its button.
// Opera relies on B_Exclui's state before deleting, so this must stay up to date.
void TF_ManifestoCarga::Q_ManifestoCargaAfterScroll()
{
    db::Query& q = *Q_ManifestoCarga;
    // Without a row the situation is empty, for which the rules would enable release and cancel;
    // the vazia test in every line below prevents that.
    const bool vazia = !q.Active() || q.IsEmpty();
    const QString situacao = vazia ? QString() : q.FieldByName(QStringLiteral("SITUACAO"))->AsString();
    const BotoesManifesto b = BotoesDoManifesto(situacao, NO_Delete);
    B_Altera->SetEnabled(!vazia && b.altera);
    Altera1->SetEnabled(B_Altera->Enabled());
    B_Exclui->SetEnabled(!vazia && b.exclui);
    Exclui1->SetEnabled(B_Exclui->Enabled());
    B_Print->SetEnabled(!vazia && b.imprime);
    Imprime1->SetEnabled(B_Print->Enabled());
    B_Libera->SetEnabled(!vazia && b.libera);
    B_Cancela->SetEnabled(!vazia && b.cancela);
}

// Colours the text by situation: blue for "G", black for "I" and red for any other value,
// cancelled ones included.
void TF_ManifestoCarga::DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column&, ui::CellStyle& style)
{
    // Selected rows, and the current row while the grid has focus, get white text and return
    // before the situation colours, which would be hard to read on a highlight.
    if ((row.IsCurrent() && DBGrid1->hasFocus()) || DBGrid1->SelectedRows().contains(row.Row())) {
        style.Foreground = QColor(Qt::white);
        return;
    }
    const QString situacao = row.Value(QStringLiteral("SITUACAO")).toString();
    style.Foreground = situacao == QLatin1String("G")   ? QColor(Qt::blue)
                       : situacao == QLatin1String("I") ? QColor(Qt::black)
                                                        : QColor(Qt::red);
}

// Common entry for new, change and delete: it prepares the detail window and hands it the manifest
// query, so the editor works on the same rows that the grid shows.
void TF_ManifestoCarga::Opera(Operacao operacao)
{
    // The inherited step runs for all three operations, not just for a change.
    TF_EntryGrid2::B_AlteraClick();
    // The detail window is created on first use and reused while it exists.
    if (!F_ManifestoCargaDetalhe)
        ui::CreateForm(F_ManifestoCargaDetalhe, this);
    TF_ManifestoCargaDetalhe& detalhe = *F_ManifestoCargaDetalhe;
    switch (operacao) {
    case Operacao::Novo:
        detalhe.NovoRegistro(*Q_ManifestoCarga);
        break;
    case Operacao::Altera:
        detalhe.AlteraRegistro(*Q_ManifestoCarga);
        break;
    case Operacao::Exclui:
        // Delete needs the right and a generated manifest, whatever enabled the menu.
        if (B_Exclui->Enabled())
            detalhe.ExcluiRegistro(*Q_ManifestoCarga);
        break;
    }
}

// Asks for confirmation, runs the statement on the current manifest and refreshes the list, also
// after a No. The statement must take the manifest's key as :ID, its one parameter. It goes
// straight to the database rather than through the query's cached updates, so the grid shows the
// change only after Atualizar.
void TF_ManifestoCarga::MudaSituacao(const QString& pergunta, const QString& sql)
{
    const bool sim = ui::MessageDlg(pergunta, ui::mtConfirmation, {ui::mbYes, ui::mbNo}) == ui::mrYes;
    // Checked after the dialog closes, so the key is read from a row that exists at that moment.
    if (sim && Q_ManifestoCarga->Active() && !Q_ManifestoCarga->IsEmpty())
        ExecutaComParametros(sql, {{QStringLiteral("ID"), Q_ManifestoCarga->FieldByName(
                                                              QStringLiteral("ID_MANIFESTO_CARGA"))->Value()}});
    Atualizar();
}

// Date and user come from the database itself, SYSDATE and USER, so the user recorded is the one
// of the connection.
void TF_ManifestoCarga::B_CancelaClick()
{
    MudaSituacao(QStringLiteral("Deseja Realmente Cancelar o MANIFESTO ??"),
                 QStringLiteral("UPDATE TARVO_PEC.MANIFESTO_CARGA SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE, "
                                "USUARIO_CANCELAMENTO = USER WHERE ID_MANIFESTO_CARGA = :ID"));
}

// Serves both printed and cancelled manifests, since the button is enabled for any situation but
// "G". After the refresh the row is listed under Geradas and can be edited and printed again.
void TF_ManifestoCarga::B_LiberaClick()
{
    MudaSituacao(QStringLiteral("Deseja Voltar o MANIFESTO para a Situação Gerada ??"),
                 QStringLiteral("UPDATE TARVO_PEC.MANIFESTO_CARGA SET SITUACAO = 'G' WHERE ID_MANIFESTO_CARGA = :ID"));
}
