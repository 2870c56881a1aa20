/*
 * Builds a list window that owns its main query, an in-memory table of filter criteria and the
 * captions in three languages. Showing it opens the criteria table, reads the user's rights,
 * optionally opens MainTable and then sets the buttons; later opens, posts and deletes set them
 * again through the query's events. Filter criteria travel to the F_FiltroGlobal2 dialog and come
 * back only when it is confirmed. Title clicks rewrite the SQL and reopen the query. The rights
 * reader and the criteria table setup are free functions, so other windows can use them too.
 */
#include "framework/TF_EntryGrid5.h"

#include "framework/OrdenaPorColuna.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_FiltroGlobal2.h"
#include "framework/TF_Listagem5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Translation.h"

#include <QHeaderView>
#include <memory>

namespace {

// Makes a borderless strip as wide as its parent is at this moment; the height matters for a
// top-aligned panel, while a client-aligned one fills the space left.
ui::Panel* painelBranco(QWidget* parent, const QString& nome, ui::Align align, int altura)
{
    auto* panel = new ui::Panel(parent, nome);
    panel->SetBevelOuter(ui::Panel::Bevel::bvNone);
    panel->SetColor(Qt::white);
    panel->resize(parent->width(), altura);
    panel->SetAlign(align);
    return panel;
}

// The sort a table view shows, kept on the view itself.
const char* const kOrdemCampo = "tarvoOrdemCampo";
const char* const kOrdemAscendente = "tarvoOrdemAscendente";

} // namespace

// Asks the database package for three prohibitions, not permissions. Only the value 1 forbids: NVL
// turns null into 0, so a right that was never set leaves the action allowed. The query runs on
// each call, so a changed right is noticed the next time a window is shown.
DireitosUsuario LeDireitosUsuario()
{
    auto direitos = std::make_unique<db::Query>();
    direitos->DatabaseName = QStringLiteral("Data_Base");
    direitos->SQL = QStringLiteral("SELECT NVL(tarvo.pkg_tarvo.get_NO_INSERT,0) NO_INSERT, "
                                   "NVL(tarvo.pkg_tarvo.get_NO_UPDATE,0) NO_UPDATE, "
                                   "NVL(tarvo.pkg_tarvo.get_NO_DELETE,0) NO_DELETE from DUAL");
    direitos->Open();
    DireitosUsuario d;
    d.NO_Insert = direitos->FieldByName(QStringLiteral("NO_INSERT"))->AsInteger() == 1;
    d.NO_Update = direitos->FieldByName(QStringLiteral("NO_UPDATE"))->AsInteger() == 1;
    d.NO_Delete = direitos->FieldByName(QStringLiteral("NO_DELETE"))->AsInteger() == 1;
    return d;
}

// Turns a query into an editable scratch table with no database table behind it. The object passed
// as atualizacao is kept by address, so it has to live as long as the query uses it.
void PreparaTabelaCriterios(db::Query& criterios, db::UpdateSql& atualizacao)
{
    criterios.DatabaseName = QStringLiteral("Data_Base");
    // The condition 1 = 0 returns no rows; the select exists to give the columns their type and
    // width, so campo holds up to 30 characters and each value up to 40.
    criterios.SQL = QStringLiteral(
        "select  rpad(' ',2) conector, rpad(' ',30) campo, rpad(' ',15) operador, rpad(' ',40) valor1, "
        "rpad(' ',40) valor2 from dual where 1 = 0");
    // An update object with statements makes the dataset editable. These hold just an SQL comment,
    // since there is nothing to write to.
    atualizacao.ModifySQL = QStringLiteral("/* inserido para permitir alterar */");
    atualizacao.InsertSQL = QStringLiteral("/* inserido para permitir inserir */");
    atualizacao.DeleteSQL = QStringLiteral("/* inserido para permitir excluir */");
    // Keeps inserted rows in memory. They last until the query is closed, and reopening it starts
    // from an empty table again.
    criterios.CachedUpdates = true;
    criterios.UpdateObject = &atualizacao;
}

TF_EntryGrid5::TF_EntryGrid5(QWidget* owner) : Form(owner)
{
    resize(640, 420);
    Template_Panel1 = new ui::Panel(this, QStringLiteral("Template_Panel1"));
    Template_Panel1->SetBevelOuter(ui::Panel::Bevel::bvNone);
    Template_Panel1->resize(width(), 46);
    Template_Panel1->SetAlign(ui::Align::alTop);
    Panel_ToolBar = painelBranco(Template_Panel1, QStringLiteral("Panel_ToolBar"), ui::Align::alClient, 46);
    Panel_TopToolBar = painelBranco(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), ui::Align::alTop, 2);
    Bevel_Panel = new ui::BevelLine(Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    Bevel_Panel->SetAlign(ui::Align::alBottom);
    ToolBar1 = new ui::ToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->SetAlign(ui::Align::alClient);

    auto botao = [this](const char* nome, const QString& caption, const QString& hint) {
        auto* b = new ui::SpeedButton(ToolBar1, QString::fromLatin1(nome), caption, hint);
        b->SetFlat(true);
        return b;
    };
    B_Novo = botao("B_Novo", QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = botao("B_Altera", QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"));
    B_Exclui = botao("B_Exclui", QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    B_Localiza = botao("B_Localiza", QStringLiteral("&Localiza"), QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal =
        botao("B_Pesquisa_Principal", QStringLiteral("&Pesquisa"), QStringLiteral("Localiza um registro"));
    // Starts hidden, and no click handler is attached to it here.
    B_Pesquisa_Principal->SetVisible(false);
    B_Filtro = botao("B_Filtro", QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Print =
        botao("B_Print", QStringLiteral("&Imprime"), QStringLiteral("Imprime relatório de conferência"));
    ToolButton2 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton2"));
    B_Sair = botao("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Novo->OnClick = [this] { B_NovoClick(); };
    B_Altera->OnClick = [this] { B_AlteraClick(); };
    B_Exclui->OnClick = [this] { B_ExcluiClick(); };
    B_Localiza->OnClick = [this] { B_LocalizaClick(); };
    B_Filtro->OnClick = [this] { B_FiltroClick(); };
    B_Print->OnClick = [this] { B_PrintClick(); };
    B_Sair->OnClick = [this] { B_SairClick(); };

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Novo1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                             QKeySequence(Qt::Key_Insert));
    Altera1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                               QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
    N1 = new ui::MenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Filtro1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                               QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = new ui::MenuItem(PopupMenu1, QStringLiteral("N2"), QStringLiteral("-"));
    Sair1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                             QKeySequence(Qt::ALT | Qt::Key_F4));
    Novo1->OnClick = [this] { Novo1Click(); };
    Altera1->OnClick = [this] { Altera1Click(); };
    Exclui1->OnClick = [this] { Exclui1Click(); };
    Filtro1->OnClick = [this] { Filtro1Click(); };
    Imprime1->OnClick = [this] { Imprime1Click(); };
    Sair1->OnClick = [this] { Sair1Click(); };
    SetPopupMenu(PopupMenu1);

    // The queries, update objects and data source are created with the window as parent, so Qt's
    // ownership deletes them along with it.
    MainTable = new db::Query(this);
    MainTable->setObjectName(QStringLiteral("MainTable"));
    AddComponent(MainTable, ui::ComponentKind::Query);
    UPD_MainTable = new db::UpdateSql(this);
    UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));
    // Posted edits stay in the cache until updates are applied, and then go out through
    // UPD_MainTable, whose statements are not filled in here.
    MainTable->CachedUpdates = true;
    MainTable->UpdateObject = UPD_MainTable;
    // These are the moments when the presence of a current record can change, so each handler
    // refreshes the buttons.
    MainTable->AfterOpen = [this](db::Query&) { MainTableAfterOpen(); };
    MainTable->AfterPost = [this](db::Query&) { MainTableAfterPost(); };
    MainTable->AfterDelete = [this](db::Query&) { MainTableAfterDelete(); };
    DS_MainTable = new db::DataSource(this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    DS_MainTable->SetDataSet(MainTable);
    AddComponent(DS_MainTable, ui::ComponentKind::DataSource);

    Q_Criterio_Filtro2 = new db::Query(this);
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    AddComponent(Q_Criterio_Filtro2, ui::ComponentKind::Query);
    Upd_Criterio = new db::UpdateSql(this);
    Upd_Criterio->setObjectName(QStringLiteral("Upd_Criterio"));
    // Needs both objects to exist already, as it links the query to its update object.
    PreparaTabelaCriterios(*Q_Criterio_Filtro2, *Upd_Criterio);

    siLang1 = new ui::Translator(this);
    // Each entry ties one set of texts, in the order Portuguese, Spanish, English, to a button and
    // the menu item that mirrors it. B_Localiza has no menu item, so its second name is null.
    const struct
    {
        const char* componentes[2];
        ui::Texts textos;
    } legendas[] = {
        {{"B_Novo", "Novo1"}, {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")}},
        {{"B_Altera", "Altera1"},
         {QStringLiteral("&Altera"), QStringLiteral("&Edita"), QStringLiteral("&Edit")}},
        {{"B_Exclui", "Exclui1"},
         {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")}},
        {{"B_Localiza", nullptr},
         {QStringLiteral("&Localiza"), QStringLiteral("En&contra"), QStringLiteral("&Find")}},
        {{"B_Filtro", "Filtro1"},
         {QStringLiteral("&Filtro"), QStringLiteral("&Filtro"), QStringLiteral("&Filter")}},
        {{"B_Print", "Imprime1"},
         {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")}},
        {{"B_Sair", "Sair1"}, {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")}},
    };
    for (const auto& l : legendas)
        for (const char* componente : l.componentes)
            if (componente)
                siLang1->AddCaption(QString::fromLatin1(componente), l.textos);
    siLang1->AddString(QStringLiteral("IDS_0"),
                       {QStringLiteral("Listagem "), QStringLiteral("Listado"), QStringLiteral("Report")});
    // Comes last because the controls and all their texts have to be registered before a language
    // can be applied.
    siLang1->Apply(siLang1->ActiveLanguage());
}

TF_EntryGrid5::~TF_EntryGrid5() = default;

void TF_EntryGrid5::FormCreate()
{
    MarcaLogAuditoria();
}

void TF_EntryGrid5::FormShow()
{
    // The criteria live only in this open dataset, so reopening it would wipe them; the test keeps
    // them while the window stays open.
    if (!Q_Criterio_Filtro2->Active())
        Q_Criterio_Filtro2->Open();
    ui::ProcessMessages();
    const DireitosUsuario direitos = LeDireitosUsuario();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
    // An open main query does not run its after-open event again.
    if (AbreTabelaAoMostrar)
        MainTable->Open();
    // Needed besides the after-open event: when the query is not opened here, or was open already,
    // this call is what brings the rights just read to the buttons.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(ui::CloseAction& Action)
{
    (void)Action;
    // Discards the criteria, so the next showing begins without any. Action is left as it came.
    Q_Criterio_Filtro2->Close();
}

void TF_EntryGrid5::FormDestroy()
{
    MainTable->Close();
}

void TF_EntryGrid5::FormKeyPress(QChar& Key)
{
    ui::MoveOnEnter(*this, Key, ui::EnterInMemo::NextControl);
}

// Derives button states from the rights and from whether there is a current record. In an empty
// list FetchedCount is 0, and no RecNo can be both at least 1 and at most 0, so the record actions
// go off. With 50 rows fetched, RecNo 50 passes.
void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->SetEnabled(!NO_Insert);
    // The current record lies within the rows read: counting every row would read the whole list.
    const bool temRegistro =
        MainTable->Active() && MainTable->RecNo() >= 1 && MainTable->RecNo() <= MainTable->FetchedCount();
    // A hidden button is skipped and keeps the state it had, which its menu item then copies
    // below.
    if (B_Altera->Visible())
        B_Altera->SetEnabled(temRegistro);
    if (B_Print->Visible())
        B_Print->SetEnabled(temRegistro);
    if (B_Exclui->Visible())
        B_Exclui->SetEnabled(temRegistro && !NO_Delete);
    // Must follow the button updates, because the menu items only mirror them.
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());
    Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::MainTableAfterOpen()
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost()
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete()
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::B_LocalizaClick()
{
    // A value still being typed in a search field reaches it before the descendant locates.
    SetActiveControl(nullptr);
}

// Makes destino an exact copy of origem's rows, whatever it held before. Both directions of the
// filter exchange use it, and it leaves origem positioned after its last row.
void TF_EntryGrid5::CopiaCriterios(db::Query& origem, db::Query& destino)
{
    // Closing and reopening empties a criteria table, as its select returns no rows. Without this,
    // the copied rows would be added to those of the previous filter.
    destino.Close();
    destino.Open();
    // Settles a row still being edited, so that a criterion just typed is copied too.
    origem.CheckBrowseMode();
    origem.First();
    while (!origem.Eof()) {
        destino.Append();
        // Columns are matched by position, and the shorter of the two lists sets the limit.
        for (int i = 0; i < origem.FieldCount() && i < destino.FieldCount(); ++i)
            destino.Fields(i)->Value = origem.Fields(i)->Value();
        destino.Post();
        origem.Next();
    }
}

// Lends the window's criteria to the dialog, lets it filter MainTable, and takes the edited
// criteria back if it was confirmed. After a cancel the stored criteria stay as they were, so the
// next run offers them again.
void TF_EntryGrid5::B_FiltroClick()
{
    ui::CreateForm(F_FiltroGlobal2, this);
    struct Libera
    {
        // A reference to the global QPointer, not a copy of the raw pointer: if the dialog has
        // already been destroyed elsewhere it reads as null and is not freed a second time.
        QPointer<TF_FiltroGlobal2>& dialogo;
        ~Libera()
        {
            if (dialogo)
                dialogo->Free();
        }
    } libera{F_FiltroGlobal2};
    CopiaCriterios(*Q_Criterio_Filtro2, *F_FiltroGlobal2->Q_Criterio);
    F_FiltroGlobal2->Filtro(*MainTable);
    // Has to run while the dialog still exists; the guard frees it when the method ends.
    if (F_FiltroGlobal2->OK)
        CopiaCriterios(*F_FiltroGlobal2->Q_Criterio, *Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick()
{
    ui::DbGrid* grade = nullptr;
    print::ListingGrid tipo = print::ListingGrid::DataGrid;
    // The first view assigned wins, in the order Grid, cxGridTV, cxGridBandTV, and tipo must
    // change along with it, since the listing is told which kind of view it gets.
    if (Grid) {
        grade = Grid;
    } else if (cxGridTV) {
        grade = cxGridTV;
        tipo = print::ListingGrid::TableView;
    } else if (cxGridBandTV) {
        grade = cxGridBandTV;
        tipo = print::ListingGrid::BandedView;
    }
    if (!grade)
        return;
    // The listing is destroyed when the method returns, so it lives only as long as Preview runs.
    auto listagem = std::make_unique<TF_Listagem5>();
    listagem->CriaRelatorio(*grade, tipo);
    listagem->SetTitulo(siLang1->GetText(QStringLiteral("IDS_0")) + Caption());
    listagem->Preview();
}

void TF_EntryGrid5::B_SairClick()
{
    Close();
}

void TF_EntryGrid5::Novo1Click()
{
    // Clicking the button, as the other menu handlers do, keeps a single path for each action.
    B_Novo->Click();
}

void TF_EntryGrid5::Altera1Click()
{
    B_Altera->Click();
}

void TF_EntryGrid5::Exclui1Click()
{
    B_Exclui->Click();
}

void TF_EntryGrid5::Filtro1Click()
{
    B_Filtro->Click();
}

void TF_EntryGrid5::Imprime1Click()
{
    B_Print->Click();
}

void TF_EntryGrid5::Sair1Click()
{
    B_Sair->Click();
}

void TF_EntryGrid5::CliqueTitulo(ui::Column& Column)
{
    db::Field* campo = Column.Field();
    if (!campo || !campo->DataSet())
        return;
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    db::Query& consulta = *campo->DataSet();
    // No direction is passed, so the choice is left to SQLCliqueTitulo. CliqueTituloCxGrid
    // differs: it keeps the direction on the view and passes it.
    consulta.SQL = SQLCliqueTitulo(consulta.SQL.Lines(), Column.FieldName);
    consulta.Open();
}

// Sorts a view by its current column, turning the direction round on a repeated click and showing
// the result as an arrow in the header.
void TF_EntryGrid5::CliqueTituloCxGrid(ui::DbGrid* pGrid, ui::Column* Column)
{
    (void)Column; // the view's own current column is the one sorted
    if (!pGrid)
        return;
    // A view of the same name found through this window is preferred; the one passed in serves
    // when there is none.
    auto* view = Find<ui::DbGrid>(pGrid->objectName());
    if (!view)
        view = pGrid;
    ui::Column* coluna = view->Columns(view->SelectedIndex());
    db::Query* consulta = view->DataSet();
    if (!coluna || !consulta)
        return;
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    const QString campo = coluna->FieldName;
    // True only if this same column is now sorted ascending. On a view never sorted the properties
    // are unset and read as an empty text and false, so the first click on NOME gives ASC and
    // stores true, the second gives DESC and stores false, the third gives ASC again. Another
    // column starts at ASC.
    const bool ascendente =
        view->property(kOrdemCampo).toString() == campo && view->property(kOrdemAscendente).toBool();
    const QString direcao = ascendente ? QStringLiteral("DESC") : QStringLiteral("ASC");
    consulta->SQL = SQLCliqueTitulo(consulta->SQL.Lines(), campo, direcao);
    consulta->Open();
    // Stored after Open, so if the query throws, the view still remembers the sort it had.
    view->setProperty(kOrdemCampo, campo);
    view->setProperty(kOrdemAscendente, !ascendente);
    // The column is looked up again by field after the reopening, and without a match the arrow is
    // left alone.
    if (ui::Column* mostrada = view->ColumnByField(campo)) {
        view->horizontalHeader()->setSortIndicatorShown(true);
        // Here ascendente still describes the sort before the click, hence the reversed choice.
        view->horizontalHeader()->setSortIndicator(mostrada->Index(),
                                                   ascendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}
