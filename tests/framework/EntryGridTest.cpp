// The list windows over a real table: rights on the buttons, title sorting that rewrites the
// SQL exactly, the criteria filters through bound parameters, and the row refresh.
#include "BrowseFixture.h"
#include "ContaPinturas.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"

#include "database/ReferenceDatabase.h"
#include "framework/OrdenaPorColuna.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_FiltroGlobal.h"
#include "framework/TF_FiltroGlobal2.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/AfterPaint.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include "platform/ui/Printers.h"

namespace {

void Restringe(TestDb& db, int noInsert, int noUpdate, int noDelete)
{
    db.exec(
        QStringLiteral("INSERT INTO TARVO.USUARIO_RESTRICAO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) "
                       "VALUES (USER, :I, :U, :D)"),
        {{QStringLiteral("I"), noInsert}, {QStringLiteral("U"), noUpdate}, {QStringLiteral("D"), noDelete}});
}

// Adds one criteria row to the dialog's table.
void Criterio(TF_FiltroGlobal2& f, const QString& conector, const QString& campo, const QString& operador,
              const QString& valor1, const QString& valor2 = {})
{
    f.Q_Criterio->Append();
    f.Q_Criterio->FieldByName(QStringLiteral("CONECTOR"))->AsString = conector;
    f.Q_Criterio->FieldByName(QStringLiteral("CAMPO"))->AsString = campo;
    f.Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->AsString = operador;
    f.Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->AsString = valor1;
    f.Q_Criterio->FieldByName(QStringLiteral("VALOR2"))->AsString = valor2;
    f.Q_Criterio->Post();
}

void Escolhe(QListWidget* lista, const QString& item)
{
    lista->setCurrentItem(lista->findItems(item, Qt::MatchExactly).value(0));
}

} // namespace

TEST(EntryGrid5, RightsAndRowsDecideTheButtons)
{
    struct Case
    {
        int noInsert, noDelete;
        bool vazia;
        bool novo, altera, exclui, imprime;
    } cases[] = {
        {0, 0, false, true, true, true, true},    {0, 1, false, true, true, false, true},
        {1, 0, false, false, true, true, true},   {0, 0, true, true, false, false, false},
        {1, 1, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "NO_INSERT " << c.noInsert << " NO_DELETE " << c.noDelete << " vazia " << c.vazia);
        TestDb db;
        CriaProdutores(db);
        Restringe(db, c.noInsert, 0, c.noDelete);
        if (c.vazia)
            db.exec(QStringLiteral("DELETE FROM TARVO.PRODUTOR_TESTE"));
        auto* w = ui::CreateForm<TF_Produtores5>();
        w->Show();
        EXPECT_EQ(w->B_Novo->Enabled(), c.novo);
        EXPECT_EQ(w->B_Altera->Enabled(), c.altera);
        EXPECT_EQ(w->B_Exclui->Enabled(), c.exclui);
        EXPECT_EQ(w->B_Print->Enabled(), c.imprime);
        EXPECT_EQ(w->Novo1->Enabled(), c.novo);
        EXPECT_EQ(w->Altera1->Enabled(), c.altera);
        EXPECT_EQ(w->Exclui1->Enabled(), c.exclui);
        EXPECT_EQ(w->Imprime1->Enabled(), c.imprime);
        w->Free();
    }
}

// The list window paints as its show begins: what a descendant's show reads, and what it
// leaves for after the paint (the totals under the settlement list), never holds back the
// window's first paint.
TEST(EntryGrid5, TheWindowHasPaintedBeforeTheWorkItsShowLeavesForAfterThePaint)
{
    class TF_ProdutoresComTotais : public TF_Produtores5
    {
    public:
        using TF_Produtores5::TF_Produtores5;
        void FormShow() override
        {
            TF_Produtores5::FormShow();
            ui::AfterPendingPaints(this, [this] { pinturasAntes = pinturas ? pinturas->vezes : -1; });
        }
        ContaPinturas* pinturas = nullptr;
        int pinturasAntes = -1;
    };
    TestDb db;
    CriaProdutores(db);
    auto* w = ui::CreateForm<TF_ProdutoresComTotais>();
    ContaPinturas pinturas(*w);
    w->pinturas = &pinturas;
    w->Show();
    QCoreApplication::processEvents();
    EXPECT_GT(w->pinturasAntes, 0);
    w->Free();
}

TEST(EntryGrid5, HiddenButtonsKeepTheirStateAndCreatingRaisesTheAuditFlag)
{
    TestDb db;
    CriaProdutores(db);
    db.exec(QStringLiteral("DELETE FROM TARVO.PRODUTOR_TESTE"));
    auto* w = ui::CreateForm<TF_Produtores5>();
    EXPECT_TRUE(LogAuditoriaAtivo());
    w->B_Exclui->SetVisible(false);
    w->Show();
    EXPECT_TRUE(w->B_Exclui->Enabled()); // invisible: untouched by the empty list
    EXPECT_FALSE(w->B_Altera->Enabled());
    EXPECT_FALSE(w->B_Pesquisa_Principal->Visible());
    w->Free();
}

TEST(EntryGrid2, RightsCaptionTheAlterButton)
{
    struct Case
    {
        int noInsert, noUpdate, noDelete;
        const char* altera;
        bool novo, exclui;
    } cases[] = {
        {0, 0, 0, "&Altera", true, true},
        {0, 1, 0, "&Visualiza", true, true},
        {1, 0, 1, "&Altera", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altera);
        TestDb db;
        CriaProdutores(db);
        Restringe(db, c.noInsert, c.noUpdate, c.noDelete);
        auto* w = ui::CreateForm<TF_Produtores2>();
        w->Show();
        EXPECT_EQ(w->B_Altera->Caption(), QString::fromUtf8(c.altera));
        EXPECT_TRUE(w->B_Altera->Enabled());
        EXPECT_EQ(w->B_Novo->Enabled(), c.novo);
        EXPECT_EQ(w->B_Exclui->Enabled(), c.exclui);
        EXPECT_EQ(w->Exclui1->Enabled(), c.exclui);
        EXPECT_FALSE(w->B_Print->Enabled());
        EXPECT_EQ(w->MainTableFiltro, w->Q_Produtor);
        EXPECT_EQ(w->GetSQLPrincipal(), w->Q_Produtor->SQL.Text());
        w->Free();
    }
}

TEST(TitleSort, NewerBrowseRewritesBelowTheMarkers)
{
    const QString ordem = QStringLiteral("/* Clausula ORDER BY */");
    const QString where = QStringLiteral("/* Clausula WHERE */");
    struct Case
    {
        const char* nome;
        QStringList antes;
        QString campo, direcao;
        QStringList depois;
    } cases[] = {
        {"no markers", {"SELECT A FROM T"}, "A", "", {"SELECT A FROM T", where, ordem, "ORDER BY \"A\""}},
        {"where marker kept single",
         {"SELECT A FROM T", where, "WHERE A > 1"},
         "B",
         "",
         {"SELECT A FROM T", where, "WHERE A > 1", ordem, "ORDER BY \"B\""}},
        {"last order marker and below go",
         {"SELECT A FROM T", where, ordem, "ORDER BY \"A\""},
         "B",
         "DESC",
         {"SELECT A FROM T", where, ordem, "ORDER BY \"B\" DESC"}},
        {"marker on the first line stays",
         {"SELECT A /* Clausula ORDER BY */ FROM T"},
         "A",
         "",
         {"SELECT A /* Clausula ORDER BY */ FROM T", where, ordem, "ORDER BY \"A\""}},
        {"quotes doubled",
         {"SELECT 1 \"X\"\"Y\" FROM T", where},
         "X\"Y",
         "ASC",
         {"SELECT 1 \"X\"\"Y\" FROM T", where, ordem, "ORDER BY \"X\"\"Y\" ASC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(SQLCliqueTitulo(c.antes, c.campo, c.direcao), c.depois);
    }
}

TEST(TitleSort, OlderBrowseWrapsOnceAndTurnsTheOrderAround)
{
    TestDb db;
    CriaProdutores(db);
    auto* w = ui::CreateForm<TF_Produtores2>();
    w->Show();
    ui::Column* valor = w->DBGrid1->ColumnByField(QStringLiteral("VALOR"));
    ASSERT_NE(valor, nullptr);

    w->OnCliqueTitulo(*valor);
    EXPECT_EQ(
        w->Q_Produtor->SQL.Text(),
        QStringLiteral("SELECT * FROM (SELECT ID, NOME, VALOR, DATA_CADASTRO FROM TARVO.PRODUTOR_TESTE\n) X\n"
                       "/* Clausula ORDER BY */\nORDER BY \"VALOR\" ASC /* ORDER ASC */\n"));
    EXPECT_EQ(Ids(*w->Q_Produtor), (QVector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(w->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"VALOR\""));

    w->OnCliqueTitulo(*w->DBGrid1->ColumnByField(QStringLiteral("VALOR")));
    EXPECT_EQ(
        w->Q_Produtor->SQL.Text(),
        QStringLiteral("SELECT * FROM (SELECT ID, NOME, VALOR, DATA_CADASTRO FROM TARVO.PRODUTOR_TESTE\n) X\n"
                       "/* Clausula ORDER BY */\nORDER BY \"VALOR\" DESC /* ORDER DESC */\n"));
    EXPECT_EQ(Ids(*w->Q_Produtor), (QVector<int>{1, 2, 3, 4, 5}));

    w->OnCliqueTitulo(*w->DBGrid1->ColumnByField(QStringLiteral("VALOR")));
    EXPECT_TRUE(
        w->Q_Produtor->SQL.Text().endsWith(QStringLiteral("ORDER BY \"VALOR\" ASC /* ORDER ASC */\n")));
    EXPECT_EQ(w->Q_Produtor->SQL.Text().count(QStringLiteral("SELECT * FROM (")), 1);

    // The routine of other windows: always ascending, plain ORDER BY, recorded the same way.
    OrdenaPorColuna(w->DBGrid1, *w->DBGrid1->ColumnByField(QStringLiteral("NOME")));
    EXPECT_TRUE(
        w->Q_Produtor->SQL.Text().endsWith(QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"NOME\"\n")));
    EXPECT_EQ(Ids(*w->Q_Produtor), (QVector<int>{1, 4, 3, 5, 2}));
    EXPECT_EQ(w->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\""));
    w->Free();
}

TEST(TitleSort, FailedReopenRestoresTheCursor)
{
    TestDb db;
    CriaProdutores(db);
    auto* w = ui::CreateForm<TF_Produtores2>();
    w->Show();
    db.exec(QStringLiteral("DROP TABLE TARVO.PRODUTOR_TESTE"));
    EXPECT_THROW(w->OnCliqueTitulo(*w->DBGrid1->ColumnByField(QStringLiteral("NOME"))),
                 platform::DatabaseError);
    EXPECT_EQ(ui::CurrentCursor(), ui::Cursor::crDefault);
    w->Free();
}

TEST(TitleSort, NewerBrowseSortsItsGridAndTableView)
{
    TestDb db;
    CriaProdutores(db);
    auto* w = ui::CreateForm<TF_Produtores5>();
    w->Show();
    w->CliqueTitulo(*w->DBGrid1->ColumnByField(QStringLiteral("NOME")));
    EXPECT_EQ(w->MainTable->SQL.Lines(),
              (QStringList{"SELECT ID, NOME, VALOR, DATA_CADASTRO FROM TARVO.PRODUTOR_TESTE",
                           "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    EXPECT_EQ(Ids(*w->MainTable), (QVector<int>{1, 4, 3, 5, 2}));

    // The table view sorts by its own current column and turns the order around.
    w->DBGrid1->SetSelectedIndex(2);
    w->CliqueTituloCxGrid(w->DBGrid1);
    EXPECT_EQ(w->MainTable->SQL.Lines().last(), QStringLiteral("ORDER BY \"VALOR\" ASC"));
    EXPECT_EQ(Ids(*w->MainTable), (QVector<int>{5, 4, 3, 2, 1}));
    w->DBGrid1->SetSelectedIndex(2);
    w->CliqueTituloCxGrid(w->DBGrid1);
    EXPECT_EQ(w->MainTable->SQL.Lines().last(), QStringLiteral("ORDER BY \"VALOR\" DESC"));
    EXPECT_EQ(Ids(*w->MainTable), (QVector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(w->MainTable->SQL.Lines().count(QStringLiteral("/* Clausula WHERE */")), 1);
    w->Free();
}

TEST(FiltroGlobal2, CriteriaBecomeBoundParameters)
{
    struct Linha
    {
        const char* conector;
        const char* campo;
        const char* operador;
        const char* valor1;
        const char* valor2;
    };
    struct Case
    {
        const char* nome;
        QVector<Linha> linhas;
        QVector<int> ids;
    } cases[] = {
        {"none", {}, {1, 2, 3, 4, 5}},
        {"equal text", {{"", "NOME", "IGUAL", "Vaca Branca", ""}}, {2}},
        {"quote matches literally", {{"", "NOME", "IGUAL", "Novilha d'Oeste", ""}}, {3}},
        {"injection finds nothing", {{"", "NOME", "IGUAL", "x' OR '1'='1", ""}}, {}},
        {"injection in a pattern", {{"", "NOME", "CONTENDO", "%' OR 1=1 --", ""}}, {}},
        {"starting", {{"", "NOME", "INICIADO", "Boi", ""}}, {1, 4}},
        {"ending", {{"", "NOME", "FINALIZADO", "Bravo", ""}}, {5}},
        {"inside list", {{"", "ID", "DENTRO", "1, 2,3", ""}}, {1, 2, 3}},
        {"number greater", {{"", "VALOR", "MAIOR", "900.25", ""}}, {1, 2}},
        {"null", {{"", "DATA_CADASTRO", "NULO", "", ""}}, {4}},
        {"month of dates", {{"", "DATA_CADASTRO", "ENTRE", "01/03/2024", "31/03/2024"}}, {3, 5}},
        {"or", {{"", "ID", "IGUAL", "1", ""}, {"OU", "ID", "IGUAL", "5", ""}}, {1, 5}},
        {"and", {{"", "NOME", "INICIADO", "Boi", ""}, {"E", "VALOR", "MENOR", "1000", ""}}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        TestDb db;
        CriaProdutores(db);
        ScriptedDialogs dialogs;
        ModalDriver modal;
        auto* w = ui::CreateForm<TF_Produtores5>();
        w->Show();
        modal.On<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& f) {
            for (const Linha& l : c.linhas)
                Criterio(f, QString::fromUtf8(l.conector), QString::fromUtf8(l.campo),
                         QString::fromUtf8(l.operador), QString::fromUtf8(l.valor1),
                         QString::fromUtf8(l.valor2));
            f.B_OK->Click();
        });
        w->B_FiltroClick();
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
        EXPECT_EQ(Ids(*w->MainTable), c.ids);
        // Typed values never reach the statement's text; the order tail survives.
        for (const Linha& l : c.linhas) {
            if (strlen(l.valor1) > 2) {
                EXPECT_FALSE(w->MainTable->SQL.Text().contains(QString::fromUtf8(l.valor1).trimmed()));
            }
        }
        EXPECT_TRUE(
            w->MainTable->SQL.Text().endsWith(QStringLiteral("/* Clausula ORDER BY */\nORDER BY ID\n")));
        EXPECT_EQ(w->Q_Criterio_Filtro2->RecordCount(), c.linhas.size());
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.PRODUTOR_TESTE")).toInt(), 5);
        w->Free();
    }
}

TEST(FiltroGlobal2, RewritesTheWhereBlockAndKeepsTheCriteriaForTheNextFilter)
{
    TestDb db;
    CriaProdutores(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    auto* w = ui::CreateForm<TF_Produtores5>();
    w->Show();
    modal.On<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
        Criterio(f, "E", "NOME", "INICIADO", "Boi");
        Criterio(f, "OU", "ID", "ENTRE", "4", "5");
        f.B_OK->Click();
    });
    w->B_FiltroClick();
    EXPECT_EQ(w->MainTable->SQL.Lines(),
              (QStringList{"SELECT ID, NOME, VALOR, DATA_CADASTRO FROM TARVO.PRODUTOR_TESTE",
                           "/* Clausula WHERE */", "WHERE ", "  \"NOME\" LIKE :FILTRO_1",
                           "OR  \"ID\" BETWEEN :FILTRO_2 AND :FILTRO_3", "/* Clausula ORDER BY */",
                           "ORDER BY ID"}));
    EXPECT_EQ(Ids(*w->MainTable), (QVector<int>{1, 4, 5}));

    // The next filter starts from the same rows; cancelling changes nothing.
    modal.On<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
        EXPECT_EQ(f.Q_Criterio->RecordCount(), 2);
        EXPECT_EQ(f.CampoDefault, QStringLiteral("ID"));
        f.B_Cancela->Click();
    });
    w->B_FiltroClick();
    EXPECT_EQ(Ids(*w->MainTable), (QVector<int>{1, 4, 5}));

    // Removing every row removes the WHERE block.
    modal.On<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
        f.Q_Criterio->First();
        f.B_ExcluiCriterio->Click();
        f.B_ExcluiCriterio->Click();
        f.B_OK->Click();
    });
    w->B_FiltroClick();
    EXPECT_EQ(w->MainTable->SQL.Lines(),
              (QStringList{"SELECT ID, NOME, VALOR, DATA_CADASTRO FROM TARVO.PRODUTOR_TESTE",
                           "/* Clausula ORDER BY */", "ORDER BY ID"}));
    EXPECT_EQ(Ids(*w->MainTable).size(), 5);
    EXPECT_EQ(w->Q_Criterio_Filtro2->RecordCount(), 0);
    w->Free();
}

TEST(Filtros, TheMainQuerysOwnParametersKeepTheirValues)
{
    TestDb db;
    CriaProdutores(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    const QString base = QStringLiteral("SELECT * FROM (SELECT ID, NOME, VALOR, DATA_CADASTRO FROM "
                                        "TARVO.PRODUTOR_TESTE WHERE VALOR >= :MINIMO) P\n");

    auto* novo = ui::CreateForm<TF_Produtores5>();
    novo->MainTable->SQL =
        base + QStringLiteral("/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY ID\n");
    novo->MainTable->ParamByName(QStringLiteral("MINIMO"))->AsFloat = 1000;
    novo->Show();
    modal.On<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
        Criterio(f, "E", "NOME", "CONTENDO", "a");
        f.B_OK->Click();
    });
    novo->B_FiltroClick();
    EXPECT_EQ(Ids(*novo->MainTable), (QVector<int>{1, 2}));
    EXPECT_EQ(novo->MainTable->ParamByName(QStringLiteral("MINIMO"))->AsFloat(), 1000.0);
    novo->Free();

    auto* antigo = ui::CreateForm<TF_Produtores2>();
    antigo->Q_Produtor->SQL = base;
    antigo->Q_Produtor->ParamByName(QStringLiteral("MINIMO"))->AsFloat = 300;
    antigo->Show();
    antigo->ULTIMO_CRITERIO_Filtro = QStringLiteral("\"NOME\" like 'Bo%'");
    antigo->AplicaFiltro(QString());
    EXPECT_EQ(Ids(*antigo->Q_Produtor), (QVector<int>{1, 4}));
    EXPECT_EQ(antigo->Q_Produtor->ParamByName(QStringLiteral("MINIMO"))->AsFloat(), 300.0);
    antigo->Free();
}

TEST(FiltroGlobal2, NewRowsAndOperatorChoicesPrepareTheValues)
{
    TestDb db;
    CriaProdutores(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    auto* w = ui::CreateForm<TF_Produtores5>();
    w->Show();
    modal.On<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
        f.B_InsereCriterio->Click();
        db::Query& q = *f.Q_Criterio;
        EXPECT_EQ(q.FieldByName("CONECTOR")->AsString(), QStringLiteral("E"));
        EXPECT_EQ(q.FieldByName("OPERADOR")->AsString(), QStringLiteral("IGUAL"));
        EXPECT_EQ(q.FieldByName("CAMPO")->AsString(), QStringLiteral("ID"));
        q.FieldByName("VALOR1")->AsString = QStringLiteral("1");
        q.FieldByName("VALOR2")->AsString = QStringLiteral("2");
        q.FieldByName("OPERADOR")->AsString = QStringLiteral("ENTRE");
        EXPECT_EQ(q.FieldByName("VALOR2")->AsString(), QStringLiteral("2"));
        EXPECT_FALSE(f.DBEdit2->ReadOnly());
        q.FieldByName("OPERADOR")->AsString = QStringLiteral("MAIOR");
        EXPECT_TRUE(q.FieldByName("VALOR2")->IsNull());
        EXPECT_TRUE(f.DBEdit2->ReadOnly());
        q.FieldByName("OPERADOR")->AsString = QStringLiteral("NULO");
        EXPECT_TRUE(q.FieldByName("VALOR1")->IsNull());
        EXPECT_TRUE(f.DBEdit1->ReadOnly());
        f.B_Cancela->Click();
    });
    w->B_FiltroClick();
    w->Free();
}

TEST(FiltroGlobal2, RefusedCriteriaLeaveTheMainQueryAsItWas)
{
    struct Case
    {
        const char* sql;
        const char* campo;
        const char* valor;
        const char* mensagem;
    } cases[] = {
        {"", "DATA_CADASTRO", "31/02/2024", "Data Inválida!\n\rFormato válido : DD/MM/AAAA"},
        // The WHERE block cannot follow a GROUP BY: the trial fails and nothing changes.
        {"SELECT ID, NOME, VALOR, DATA_CADASTRO FROM TARVO.PRODUTOR_TESTE GROUP BY ID, NOME, VALOR, "
         "DATA_CADASTRO\n"
         "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY ID\n",
         "NOME", "Vaca Branca", "Erro no Critério de Seleção!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mensagem);
        TestDb db;
        CriaProdutores(db);
        ScriptedDialogs dialogs;
        ModalDriver modal;
        auto* w = ui::CreateForm<TF_Produtores5>();
        if (*c.sql)
            w->MainTable->SQL = QString::fromUtf8(c.sql);
        w->Show();
        const QString antes = w->MainTable->SQL.Text();
        modal.On<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& f) {
            Criterio(f, "E", QString::fromUtf8(c.campo), "IGUAL", QString::fromUtf8(c.valor));
            f.B_OK->Click();
        });
        try {
            w->B_FiltroClick();
        } catch (const platform::Abort&) {
        }
        EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(dialogs.Records().value(0).type, ui::mtError);
        EXPECT_EQ(w->MainTable->SQL.Text(), antes);
        EXPECT_EQ(Ids(*w->MainTable).size(), 5);
        EXPECT_EQ(w->Q_Criterio_Filtro2->RecordCount(), 0);
        w->Free();
    }
}

TEST(FiltroGlobal, CriterionGrammarBindsEveryLiteral)
{
    const QStringList campos{"ID", "NOME", "VALOR", "DATA_CADASTRO"};
    struct Case
    {
        const char* criterio;
        const char* sql;
        QVariantList valores;
    } cases[] = {
        {"", "", {}},
        {" \"NOME\" = 'Vaca'", "\"NOME\" = :FILTRO_1", {"Vaca"}},
        {"nome <> 'd''Oeste'", "\"NOME\" <> :FILTRO_1", {"d'Oeste"}},
        {" ( \"VALOR\" >= 10,5 OR \"ID\" < -2 ) AND \"NOME\" like 'Bo%'",
         "( \"VALOR\" >= :FILTRO_1 OR \"ID\" < :FILTRO_2 ) AND \"NOME\" LIKE :FILTRO_3",
         {10.5, -2.0, "Bo%"}},
        {"\"DATA_CADASTRO\" BETWEEN TO_DATE('1/3/2024', 'DD-MM-YYYY') AND TO_DATE('31/03/2024', "
         "'DD-MM-YYYY')",
         "\"DATA_CADASTRO\" BETWEEN TO_DATE(:FILTRO_1, 'DD-MM-YYYY') AND TO_DATE(:FILTRO_2, 'DD-MM-YYYY')",
         {"01/03/2024", "31/03/2024"}},
        {"\"ID\" = 1 E \"ID\" = 2 OU \"ID\" = 3",
         "\"ID\" = :FILTRO_1 AND \"ID\" = :FILTRO_2 OR \"ID\" = :FILTRO_3",
         {1.0, 2.0, 3.0}},
        {"\"DATA_CADASTRO\" is null OR \"DATA_CADASTRO\" IS NOT NULL",
         "\"DATA_CADASTRO\" IS NULL OR \"DATA_CADASTRO\" IS NOT NULL",
         {}},
        {"not ( \"ID\" = 1 ) AND NOT \"NOME\" LIKE 'B%'",
         "NOT ( \"ID\" = :FILTRO_1 ) AND NOT \"NOME\" LIKE :FILTRO_2",
         {1.0, "B%"}},
        {"\"NOME\" not like 'B%' AND \"VALOR\" NOT BETWEEN 1 AND 2",
         "\"NOME\" NOT LIKE :FILTRO_1 AND \"VALOR\" NOT BETWEEN :FILTRO_2 AND :FILTRO_3",
         {"B%", 1.0, 2.0}},
        // In a list a comma always separates; elsewhere digits,digits are a decimal number.
        {"\"ID\" IN (1,2, 3) OR \"VALOR\" = 2,5",
         "\"ID\" IN (:FILTRO_1, :FILTRO_2, :FILTRO_3) OR \"VALOR\" = :FILTRO_4",
         {1.0, 2.0, 3.0, 2.5}},
        {"\"NOME\" NOT IN ('a', 'b''c') AND \"VALOR\" IN (-1.5)",
         "\"NOME\" NOT IN (:FILTRO_1, :FILTRO_2) AND \"VALOR\" IN (:FILTRO_3)",
         {"a", "b'c", -1.5}},
        {"\"DATA_CADASTRO\" IN (TO_DATE('1/3/2024', 'DD/MM/YYYY'))",
         "\"DATA_CADASTRO\" IN (TO_DATE(:FILTRO_1, 'DD-MM-YYYY'))",
         {"01/03/2024"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterio);
        const CriterioSQL r = TraduzCriterio(QString::fromUtf8(c.criterio), campos, {});
        EXPECT_EQ(r.texto, QString::fromUtf8(c.sql));
        QVariantList valores;
        for (const TParametroFiltro& p : r.valores)
            valores << p.Valor;
        EXPECT_EQ(valores, c.valores);
    }
    // A name the main query already uses is skipped.
    EXPECT_EQ(TraduzCriterio("\"ID\" = 1", campos, {"FILTRO_1"}).texto, QStringLiteral("\"ID\" = :FILTRO_2"));

    const char* recusados[] = {
        "\"NOME\" = 'a'; DELETE FROM TARVO.PRODUTOR_TESTE",
        "1 = 1",
        "\"NOME\" = 'a' OR 1 = 1",
        "\"NOME\" IN (SELECT NOME FROM TARVO.PRODUTOR_TESTE)",
        "\"SENHA\" = 'x'",
        "\"NOME\" = UPPER('a')",
        "\"NOME\" = 'a' --",
        "\"NOME\" = 'sem fim",
        "( \"ID\" = 1",
        "\"ID\" = 1 AND",
        "\"DATA_CADASTRO\" = TO_DATE('31/02/2024', 'DD-MM-YYYY')",
        "\"DATA_CADASTRO\" = TO_DATE('01/02/2024', 'YYYY\" || x')",
        "\"NOME\" /* x */ = 'a'",
        "\"NOME\" IS 'a'",
        "\"NOME\" IS NOT",
        "\"NOME\" NOT = 'a'",
        "\"NOME\" IN ()",
        "\"NOME\" IN ('a',)",
        "\"NOME\" IN ('a'",
        "\"NOME\" IN (\"ID\")",
        "\"NOME\" LIKE \"NOME\"",
        "NOT",
        "NOT NOT",
        "\"ID\" IN (1) OR NULL IS NULL",
        "\"NOME\" IN ('a') UNION SELECT USER FROM DUAL",
    };
    for (const char* criterio : recusados) {
        SCOPED_TRACE(criterio);
        EXPECT_THROW(TraduzCriterio(QString::fromUtf8(criterio), campos, {}), ErroCriterio);
    }
}

TEST(FiltroGlobal, NewCriterionFormsFindTheirRowsAndInjectionStringsFindNothing)
{
    TestDb db;
    CriaProdutores(db);
    ScriptedDialogs dialogs;
    auto* w = ui::CreateForm<TF_Produtores2>();
    w->Show();
    struct Case
    {
        const char* criterio;
        QVector<int> ids;
    } cases[] = {
        {"\"DATA_CADASTRO\" IS NULL", {4}},
        {"\"DATA_CADASTRO\" IS NOT NULL", {1, 2, 3, 5}},
        {"NOT \"NOME\" LIKE 'Bo%'", {2, 3, 5}},
        {"\"NOME\" NOT LIKE 'Bo%' AND \"VALOR\" > 100", {2, 3}},
        {"\"ID\" IN (1, 3,5)", {1, 3, 5}},
        {"\"ID\" NOT IN (1,2)", {3, 4, 5}},
        {"\"NOME\" IN ('Vaca Branca', 'Novilha d''Oeste')", {2, 3}},
        {"\"VALOR\" IN (1500.5, 300)", {1, 4}},
        {"NOT (\"ID\" = 1 OR \"ID\" = 2) AND \"DATA_CADASTRO\" IS NOT NULL", {3, 5}},
        {"\"DATA_CADASTRO\" NOT BETWEEN TO_DATE('01/03/2024', 'DD-MM-YYYY') AND TO_DATE('31/03/2024', "
         "'DD-MM-YYYY')",
         {1, 2}},
        // Quotes inside a literal are data: these find no producer and change nothing.
        {"\"NOME\" LIKE '%'' OR ''1''=''1'", {}},
        {"\"NOME\" IN ('x'' OR 1=1 --', ''' OR NOME IS NOT NULL OR ''')", {}},
        {"\"NOME\" NOT IN ('x'') OR (1=1') AND \"ID\" IS NULL", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterio);
        w->ULTIMO_CRITERIO_Filtro = QString::fromUtf8(c.criterio);
        w->AplicaFiltro(QString());
        QVector<int> ids = Ids(*w->Q_Produtor);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.PRODUTOR_TESTE")).toInt(), 5);
    w->Free();
}

TEST(FiltroGlobal, CommaTextQuotesItemsWithBlanks)
{
    EXPECT_EQ(ParaCommaText({"NOME", "VALOR desc"}), QStringLiteral("NOME,\"VALOR desc\""));
    EXPECT_EQ(DeCommaText(QStringLiteral("NOME,\"VALOR desc\"")), (QStringList{"NOME", "VALOR desc"}));
    EXPECT_EQ(DeCommaText(QStringLiteral("\"NOME\"")), QStringList{"NOME"});
    EXPECT_EQ(DeCommaText(QString()), QStringList());
}

TEST(FiltroGlobal, OlderBrowseFiltersThroughTheDialog)
{
    TestDb db;
    CriaProdutores(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    auto* w = ui::CreateForm<TF_Produtores2>();
    w->Show();
    const int aberturas = w->Aberturas;

    // Composed with the buttons: a field, a value typed in the input box, the order list.
    modal.On<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        Escolhe(f.ListFieldWhere, "NOME");
        dialogs.AnswerInput(QStringLiteral("Bo"));
        f.B_Iniciado->Click();
        f.B_OU->Click();
        Escolhe(f.ListFieldWhere, "VALOR");
        dialogs.AnswerInput(QStringLiteral("1000"));
        f.B_Maior->Click();
        EXPECT_EQ(f.MemoWhere->Text(), QStringLiteral(" \"NOME\" like 'Bo%' OR  \"VALOR\" > 1000"));
        Escolhe(f.ListFieldOrder, "NOME");
        f.B_adiciona->Click();
        f.ckDesc->SetChecked(true);
        Escolhe(f.ListFieldOrder, "VALOR");
        f.B_adiciona->Click();
        f.B_OK->Click();
    });
    w->B_FiltroClick();
    EXPECT_EQ(
        w->Q_Produtor->SQL.Text(),
        QStringLiteral("SELECT * FROM ( SELECT ID, NOME, VALOR, DATA_CADASTRO FROM TARVO.PRODUTOR_TESTE\n) X "
                       "where (\"NOME\" LIKE :FILTRO_1 OR \"VALOR\" > :FILTRO_2)/* Clausula ORDER BY */ "
                       "order by NOME,\"VALOR\" desc\n"));
    EXPECT_EQ(Ids(*w->Q_Produtor), (QVector<int>{1, 4, 2}));
    EXPECT_EQ(w->GetCriterioFiltro(), QStringLiteral(" \"NOME\" like 'Bo%' OR  \"VALOR\" > 1000"));
    EXPECT_EQ(w->ULTIMO_ORDER_BY_Filtro, QStringLiteral("NOME,\"VALOR desc\""));
    EXPECT_EQ(w->Aberturas, aberturas + 1);

    // The same filter again reopens nothing; another value is another filter.
    modal.On<TF_FiltroGlobal>([](TF_FiltroGlobal& f) { f.B_OK->Click(); });
    w->B_FiltroClick();
    EXPECT_EQ(w->Aberturas, aberturas + 1);
    modal.On<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
        f.MemoWhere->SetText(f.MemoWhere->Text().replace("1000", "1300"));
        f.B_OK->Click();
    });
    w->B_FiltroClick();
    EXPECT_EQ(Ids(*w->Q_Produtor), (QVector<int>{1, 4}));
    EXPECT_EQ(w->Aberturas, aberturas + 2);

    // Cancelling returns the query's own SQL: nothing reopens.
    modal.On<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
        f.MemoWhere->SetText("\"ID\" = 1");
        f.B_Cancela->Click();
    });
    w->B_FiltroClick();
    EXPECT_EQ(w->Aberturas, aberturas + 2);
    EXPECT_EQ(w->GetCriterioFiltro(), QStringLiteral(" \"NOME\" like 'Bo%' OR  \"VALOR\" > 1300"));
    w->Free();
}

TEST(FiltroGlobal, TypedSqlIsRefusedAndTheDialogStaysOpen)
{
    TestDb db;
    CriaProdutores(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    auto* w = ui::CreateForm<TF_Produtores2>();
    w->Show();
    const QString antes = w->Q_Produtor->SQL.Text();
    modal.On<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        f.MemoWhere->SetText("\"ID\" = 1); DELETE FROM TARVO.PRODUTOR_TESTE; --");
        EXPECT_THROW(f.B_OK->Click(), platform::Abort); // refused silently after the message
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        f.B_Cancela->Click();
    });
    w->B_FiltroClick();
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_TRUE(dialogs.LastText().startsWith(
        QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r")));
    EXPECT_EQ(dialogs.Records()[0].type, ui::mtError);
    EXPECT_EQ(w->Q_Produtor->SQL.Text(), antes);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.PRODUTOR_TESTE")).toInt(), 5);
    w->Free();
}

TEST(FiltroGlobal, AControlCharacterOrATextNoColumnHoldsIsRefusedWithTheFiltersMessage)
{
    TestDb db;
    CriaProdutores(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    auto* w = ui::CreateForm<TF_Produtores2>();
    w->Show();
    const QString antes = w->Q_Produtor->SQL.Text();
    const struct
    {
        QString criterio;
        const char* motivo;
    } casos[] = {
        {QStringLiteral("\"NOME\" = 'A") + QChar(0) + QStringLiteral("B'"), "O critério contém caracteres de controle."},
        {QStringLiteral("\"NOME\" LIKE '%1'").arg(QString(60000, u'a')),
         "Um texto do critério passa de 4000 caracteres."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        dialogs.Clear();
        modal.On<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
            f.MemoWhere->SetText(c.criterio);
            EXPECT_THROW(f.B_OK->Click(), platform::Abort);
            f.B_Cancela->Click();
        });
        w->B_FiltroClick();
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") +
                              QString::fromUtf8(c.motivo)});
        EXPECT_EQ(w->Q_Produtor->SQL.Text(), antes);
    }
    // Line breaks and tabs of the memo are blanks of the criterion.
    EXPECT_EQ(TraduzCriterio(QStringLiteral("\"ID\" = 1\r\n\tOR \"ID\" = 2"), {QStringLiteral("ID")}, {}).texto,
              QStringLiteral("\"ID\" = :FILTRO_1 OR \"ID\" = :FILTRO_2"));
    w->Free();
}

TEST(FiltroGlobal, AplicaFiltroAddsTheCallersConditionWithoutTheDialog)
{
    TestDb db;
    CriaProdutores(db);
    ScriptedDialogs dialogs;
    auto* w = ui::CreateForm<TF_Produtores2>();
    w->Show();
    w->ULTIMO_CRITERIO_Filtro = QStringLiteral("\"NOME\" like 'Bo%'");
    w->AplicaFiltro(QStringLiteral("ID > 1"));
    EXPECT_EQ(Ids(*w->Q_Produtor), QVector<int>{4});
    EXPECT_EQ(w->ULTIMA_CONDICAO_EXTRA, QStringLiteral("ID > 1"));
    EXPECT_TRUE(
        w->Q_Produtor->SQL.Text().contains(QStringLiteral("where (\"NOME\" LIKE :FILTRO_1) AND (ID > 1)")));

    // A remembered criterion that no longer reads raises the filter error to the caller.
    w->ULTIMO_CRITERIO_Filtro = QStringLiteral("\"NOME\" = 'a' OR 1 = 1");
    EXPECT_THROW(w->AplicaFiltro(QString()), platform::Abort);
    EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("Erro no filtro!")));
    EXPECT_EQ(Ids(*w->Q_Produtor), QVector<int>{4});
    w->Free();
}

TEST(EntryGrid2, AtualizaValueFieldsRereadsTheCurrentRow)
{
    TestDb db;
    CriaProdutores(db);
    auto* w = ui::CreateForm<TF_Produtores2>();
    auto* upd = new db::UpdateSql(w);
    upd->ModifySQL = QStringLiteral("UPDATE TARVO.PRODUTOR_TESTE SET NOME = :NOME WHERE ID = :OLD_ID");
    w->Q_Produtor->CachedUpdates = true;
    w->Q_Produtor->UpdateObject = upd;
    w->Show();
    ASSERT_TRUE(w->Q_Produtor->Locate(QStringLiteral("ID"), 3));
    db.exec(
        QStringLiteral("UPDATE TARVO.PRODUTOR_TESTE SET NOME = 'Novilha Nova', VALOR = 999 WHERE ID = 3"));
    w->AtualizaValueFields(QStringLiteral("ID"));
    EXPECT_EQ(w->Q_Produtor->FieldByName("NOME")->AsString(), QStringLiteral("Novilha Nova"));
    EXPECT_EQ(w->Q_Produtor->FieldByName("VALOR")->AsFloat(), 999.0);
    EXPECT_FALSE(w->Q_Produtor->UpdatesPending());
    EXPECT_EQ(upd->ModifySQL.Text(),
              QStringLiteral("UPDATE TARVO.PRODUTOR_TESTE SET NOME = :NOME WHERE ID = :OLD_ID\n"));
    EXPECT_THROW(w->AtualizaValueFields(QStringLiteral("ID = 1 OR 1")), platform::DatabaseError);
    w->Free();
}

// The older browse window over the demo producers, and its filter dialog with a criterion of
// the newer forms.
class TF_EntidadesDemo : public TF_EntryGrid2
{
public:
    explicit TF_EntidadesDemo(QWidget* owner = nullptr) : TF_EntryGrid2(owner)
    {
        SetCaption(QStringLiteral("Entidades"));
        Q_Entidade = new db::Query(this);
        Q_Entidade->SQL =
            QStringLiteral("SELECT CODIGO_ENTIDADE, NOME, CPF_CNPJ, FONE, E_MAIL FROM TARVO_VEN.ENTIDADE\n");
        MainTable = Q_Entidade;
        auto* fonte = new db::DataSource(this);
        fonte->SetDataSet(Q_Entidade);
        Grid = new ui::DbGrid(this, QStringLiteral("DBGrid1"), fonte);
        Grid->SetAlign(ui::Align::alClient);
    }
    db::Query* Q_Entidade;
};

TEST(FiltroGlobal, WindowOnTheDemoDatabase)
{
    TestDb db;
    database::LoadDemo(db.session());
    ScriptedDialogs dialogs;
    ModalDriver modal;
    auto* w = ui::CreateForm<TF_EntidadesDemo>();
    w->Show();
    modal.On<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        f.MemoWhere->SetText(QStringLiteral("\"CODIGO_ENTIDADE\" IN (1001, 1002, 1003) AND \"E_MAIL\" IS NOT "
                                            "NULL\nAND NOT \"NOME\" LIKE 'Maria%'"));
        Escolhe(f.ListFieldWhere, "NOME");
        EXPECT_TRUE(ui::SaveScreenshot(f, QStringLiteral("FiltroGlobal.png")));
        f.B_OK->Click();
    });
    w->B_FiltroClick();
    EXPECT_EQ(w->Q_Entidade->RecordCount(), 2);
    EXPECT_EQ(dialogs.Count(), 0);
    w->Free();
}
