/*
 * Drives a list window over a query that is handed in from outside, so the query pointers are
 * tested before use. Showing the window fixes the base statement, reads the user's rights and only
 * then opens MainTable. A filter run rebuilds the statement from that base through the
 * F_FiltroGlobal dialog and stores its criterion and order for the next run. A title click instead
 * rewrites the statement the dataset has now, and hands the column back to that stored order. Menu
 * items hold no logic: they click the matching toolbar button.
 */
#include "framework/TF_EntryGrid2.h"

#include "framework/MolduraJanela.h"

#include "framework/OrdenaPorColuna.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_EntryGrid5.h"
#include "framework/TF_FiltroGlobal.h"
#include "framework/TF_Listagem.h"
#include "framework/TF_Listagem5.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <QRegularExpression>
#include <memory>

TF_EntryGrid2::TF_EntryGrid2(QWidget* owner) : Form(owner)
{
    resize(640, 420);
    KeyPreview = true;
    const MolduraJanela moldura = CriaMoldura(this);
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    Panel_TopToolBar = moldura.Panel_TopToolBar;
    ToolBar1 = moldura.ToolBar1;

    auto botao = [this](const char* nome, const QString& caption, const QString& hint) {
        auto* b = new ui::SpeedButton(ToolBar1, QString::fromLatin1(nome), caption, hint);
        b->SetFlat(true);
        return b;
    };
    B_Novo = botao("B_Novo", QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = botao("B_Altera", QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"));
    B_Exclui = botao("B_Exclui", QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    B_Filtro = botao("B_Filtro", QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Print =
        botao("B_Print", QStringLiteral("&Imprime"), QStringLiteral("Imprime relatório de conferência"));
    // None of the methods here enables this button, and FormShow leaves it alone, so a window that
    // can print has to switch it on itself.
    B_Print->SetEnabled(false);
    ToolButton2 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton2"));
    B_Sair = botao("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    // The lambdas call virtual methods, so a descendant changes what a button does by overriding
    // the method and need not touch OnClick.
    B_Novo->OnClick = [this] { B_NovoClick(); };
    B_Altera->OnClick = [this] { B_AlteraClick(); };
    B_Exclui->OnClick = [this] { B_ExcluiClick(); };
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
    // A caption of "-" is the usual way to ask a menu for a separator line.
    N1 = new ui::MenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Filtro1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                               QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = new ui::MenuItem(PopupMenu1, QStringLiteral("N2"), QStringLiteral("-"));
    Sair1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                             QKeySequence(Qt::ALT | Qt::Key_F4));
    N3 = new ui::MenuItem(PopupMenu1, QStringLiteral("N3"), QStringLiteral("-"));
    Permissoes1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Permissoes1"), QStringLiteral("Permissões"));
    Novo1->OnClick = [this] { Novo1Click(); };
    Altera1->OnClick = [this] { Altera1Click(); };
    Exclui1->OnClick = [this] { Exclui1Click(); };
    Filtro1->OnClick = [this] { Filtro1Click(); };
    Imprime1->OnClick = [this] { Imprime1Click(); };
    Sair1->OnClick = [this] { Sair1Click(); };
    SetPopupMenu(PopupMenu1);
}

TF_EntryGrid2::~TF_EntryGrid2() = default;

void TF_EntryGrid2::FormCreate()
{
    MarcaLogAuditoria();
}

void TF_EntryGrid2::FormShow()
{
    // A descendant may already have named another query as the one to filter; MainTable is just
    // the fallback. This must come before the base statement is captured, which reads whichever
    // query was chosen.
    if (!MainTableFiltro)
        SetMaintableFiltro(MainTable);
    // The base SQL of every later filter is the one of the first showing.
    if (SQL_INICIAL_Filtro.isEmpty() && MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->SQL.Text();
    // Handles events already waiting, such as painting, before the queries below hold up the
    // thread.
    ui::ProcessMessages();
    const DireitosUsuario direitos = LeDireitosUsuario();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
    B_Novo->SetEnabled(!NO_Insert);
    // Without the update right the button stays enabled and only its caption turns to viewing, so
    // an overriding B_AlteraClick has to look at NO_Update itself before it lets anything be
    // changed.
    B_Altera->SetCaption(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->SetEnabled(!NO_Delete);
    // The menu items copy the buttons' state, so they have to be set after the buttons.
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());
    if (MainTable)
        MainTable->Open();
}

void TF_EntryGrid2::FormDestroy()
{
    if (MainTable)
        MainTable->Close();
}

void TF_EntryGrid2::FormKeyPress(QChar& Key)
{
    if (Key == QLatin1Char('\r')) {
        // Clearing the key swallows the Enter, so the focused control does not also act on it.
        Key = QChar();
        SelectNext();
    }
}

void TF_EntryGrid2::B_FiltroClick()
{
    // The null condition means "keep the remembered extra condition", which an interactive filter
    // neither replaces nor erases.
    Filtra(false, nullptr);
}

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao)
{
    // An empty text still counts as a given condition and takes the place of the remembered one,
    // unlike the null pointer passed by B_FiltroClick.
    Filtra(true, &Condicao);
}

// Loads the dialog with the remembered state, lets it compose a statement, and reopens the query
// only if the text or a parameter value changed. With oculto true the same path serves
// AplicaFiltro.
void TF_EntryGrid2::Filtra(bool oculto, const QString* condicao)
{
    if (!MainTableFiltro)
        return;
    // Taken before the dialog receives the query by reference, so the comparison below is with the
    // statement as it stood on entry.
    const QString sqlAnterior = MainTableFiltro->SQL.Text();
    ui::CreateForm(F_FiltroGlobal);
    // Frees the dialog on each way out, including the early return and an exception.
    struct Libera
    {
        ~Libera()
        {
            if (F_FiltroGlobal)
                F_FiltroGlobal->Free();
        }
    } libera;
    // Starting from the base statement, not the current one, makes a new filter replace the last
    // one instead of piling up on it.
    F_FiltroGlobal->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    F_FiltroGlobal->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
    F_FiltroGlobal->CONDICAO_EXTRA = condicao ? *condicao : ULTIMA_CONDICAO_EXTRA;
    F_FiltroGlobal->SetOrdemCommaText(ULTIMO_ORDER_BY_Filtro);
    const QString novoSQL = F_FiltroGlobal->Filtro(*MainTableFiltro, oculto);
    const QVector<TParametroFiltro> parametros = F_FiltroGlobal->ParametersValues;
    const QString criterio = F_FiltroGlobal->MemoWhere->Text();
    const QString ordem = F_FiltroGlobal->OrdemCommaText();
    const QString condicaoExtra = F_FiltroGlobal->CONDICAO_EXTRA;

    // The criterion's values travel as parameters, so the same text with other values is
    // another filter.
    bool mesmosValores = true;
    for (const TParametroFiltro& p : parametros) {
        const db::Param* atual = MainTableFiltro->FindParam(p.Nome);
        // A parameter the current statement lacks counts as a change. With no parameters at all
        // the loop leaves the flag true and the text alone decides.
        if (!atual || atual->Value() != p.Valor)
            mesmosValores = false;
    }
    // Nothing has been stored yet at this point, so an unchanged filter leaves both the open query
    // and the remembered state as they were.
    if (mesmosValores && novoSQL.trimmed().compare(sqlAnterior.trimmed(), Qt::CaseInsensitive) == 0)
        return;

    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    if (condicao)
        ULTIMA_CONDICAO_EXTRA = condicaoExtra;
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    MainTableFiltro->SQL = novoSQL;
    // The values follow the new text because FindParam looks among that statement's parameters,
    // and they must be in place before Open runs it.
    for (const TParametroFiltro& p : parametros) {
        if (db::Param* param = MainTableFiltro->FindParam(p.Nome)) {
            param->DataType = p.Tipo;
            param->Value = p.Valor;
        }
    }
    MainTableFiltro->Open();
}

// Fetches one row through the base statement and writes it over the current row as a cached edit,
// using a harmless update statement so that applying the edit changes no real data.
void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica)
{
    if (!MainTable)
        return;
    // The key is a field of the list: its name is checked before it reaches the statement.
    db::Field* chave = MainTable->FieldByName(pChaveUnica);
    db::UpdateSql* atualizacao = MainTable->UpdateObject;
    const QStringList modifyAnterior = atualizacao ? atualizacao->ModifySQL.Lines() : QStringList();
    // Puts the real ModifySQL back however the method ends; otherwise later edits by the user
    // would run the neutral statement and be lost.
    struct Restaura
    {
        db::UpdateSql* atualizacao;
        QStringList linhas;
        ~Restaura()
        {
            if (atualizacao)
                atualizacao->ModifySQL = linhas;
        }
    } restaura{atualizacao, modifyAnterior};

    auto releitura = std::make_unique<db::Query>();
    releitura->DatabaseName = QStringLiteral("Data_Base");
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    // A plain name such as COD_ITEM goes in bare, while one such as VALOR TOTAL fails the pattern
    // because of its space and is passed through CampoEntreAspas.
    const QString nomeChave = identificador.match(chave->FieldName()).hasMatch()
                                  ? chave->FieldName()
                                  : CampoEntreAspas(chave->FieldName());
    // Wrapping the base as a subquery lets the key test be added whatever WHERE or ORDER BY the
    // base already has.
    releitura->SQL =
        QStringList{QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"),
                    QStringLiteral(" WHERE ") + nomeChave + QStringLiteral(" = :pChaveUnica")};
    // The base's parameters come first in the text and the key last. With two in the base, indexes
    // 0 and 1 take MainTable's values and index 2 takes the key. This relies on MainTable's
    // parameters starting with the base's, in the same order.
    for (int i = 0; i < releitura->ParamCount(); ++i) {
        db::Param* p = releitura->Params(i);
        if (p->Name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0)
            p->AssignField(*chave);
        else if (i < MainTable->ParamCount()) {
            p->DataType = MainTable->Params(i)->DataType;
            p->Value = MainTable->Params(i)->Value();
        }
    }
    releitura->Open();
    // The row is gone or no longer matches the base statement; the list keeps the values it shows.
    if (releitura->IsEmpty())
        return;
    // DUAL is Oracle's one-row table, so this touches one row and alters nothing.
    if (atualizacao)
        atualizacao->ModifySQL = QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY");
    MainTable->Edit();
    // Fields are paired by position, not by name, so both statements must list their columns in
    // the same order.
    for (int i = 0; i < releitura->FieldCount() && i < MainTable->FieldCount(); ++i)
        MainTable->Fields(i)->Value = releitura->Fields(i)->Value();
    MainTable->ApplyUpdates();
    // Empties the update cache, so the values just read do not stay pending as if the user had
    // typed them.
    MainTable->CommitUpdates();
}

void TF_EntryGrid2::OnCliqueTitulo(ui::Column& Column)
{
    db::Field* campo = Column.Field();
    if (!campo || !campo->DataSet())
        return;
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    db::Query& dataSet = *campo->DataSet();
    const QString nome = Column.FieldName;
    const QString texto = dataSet.SQL.Text();
    // The direction is worked out from the statement text, so no sort flag is kept here.
    dataSet.SQL = SQLOrdenadoPorColuna(texto, nome, DirecaoAlternada(texto, nome));
    dataSet.Open();
    // Comes after Open, so an order that made the query fail is not remembered.
    LembraOrdemDe(dataSet, nome);
}

void TF_EntryGrid2::LembraOrdemDe(db::Query& dataSet, const QString& campo)
{
    // The cast gives null when the owner is missing or is another kind of window, and the call
    // then does nothing.
    auto* janela = dynamic_cast<TF_EntryGrid2*>(ui::Form::OwnerOf(&dataSet));
    if (janela && janela->MainTableFiltro == &dataSet)
        janela->ULTIMO_ORDER_BY_Filtro = CampoEntreAspas(campo);
}

void TF_EntryGrid2::B_PrintClick()
{
    const QString titulo = QStringLiteral("Listagem ") + Caption();
    // Grid wins over the other two views, and cxGridTV over cxGridBandTV.
    if (Grid) {
        auto listagem = std::make_unique<TF_Listagem>();
        listagem->CriaRelatorio(*Grid);
        listagem->SetTitulo(titulo);
        listagem->Preview();
        return;
    }
    ui::DbGrid* view = cxGridTV ? cxGridTV : cxGridBandTV;
    if (!view)
        return;
    auto listagem = std::make_unique<TF_Listagem5>();
    listagem->CriaRelatorio(*view, cxGridTV ? print::ListingGrid::TableView : print::ListingGrid::BandedView);
    listagem->SetTitulo(titulo);
    listagem->Preview();
}

void TF_EntryGrid2::B_SairClick()
{
    Close();
}

void TF_EntryGrid2::Novo1Click()
{
    // Going through the button keeps one handler for both ways in, so an override of B_NovoClick
    // serves the menu as well.
    B_Novo->Click();
}

void TF_EntryGrid2::Altera1Click()
{
    B_Altera->Click();
}

void TF_EntryGrid2::Exclui1Click()
{
    B_Exclui->Click();
}

void TF_EntryGrid2::Filtro1Click()
{
    B_Filtro->Click();
}

void TF_EntryGrid2::Imprime1Click()
{
    B_Print->Click();
}

void TF_EntryGrid2::Sair1Click()
{
    B_Sair->Click();
}
