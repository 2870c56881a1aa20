// The global search dialogs driven headless over real tables: word searches with one, several
// and no hits, returned values and column indices (ROWID counted), multi-selection with its
// status filter, sorting by title, keys, and typed text that stays data.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_PesquisaGlobal5Report.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Six banks with known overlaps: BANCO occurs in two names, and two names end in CO. The last name
// carries an apostrophe and a percent sign, so a search for it shows whether special characters
// survive the trip to the database. The counts in the tests below depend on these names.
void bancos(const TestDb& db)
{
    const QList<QPair<int, QString>> linhas{{1, QStringLiteral("BANCO DO BRASIL")},
                                            {33, QStringLiteral("SANTANDER")},
                                            {104, QStringLiteral("CAIXA ECONOMICA FEDERAL")},
                                            {237, QStringLiteral("BRADESCO")},
                                            {341, QStringLiteral("ITAU UNIBANCO")},
                                            {748, QStringLiteral("COOPERATIVA D'OESTE 100% RURAL")}};
    for (const auto& [codigo, nome] : linhas)
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (:C, :N)"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("N"), nome}});
}

// Four entities, of which number 2 is the inactive one. With the usual filter on active rows the
// expected keys are therefore 1, 3 and 4.
void entidades(const TestDb& db)
{
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'FRIGORIFICO NORTE', 1)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (2, 'FRIGORIFICO SUL', 0)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (3, 'CURTUME LESTE', 1)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (4, 'CURTUME OESTE', 1)"));
}

// Returns one column as the grid would show it, which is why codes are compared as strings such as
// 341. It reads by row number, so the tests can check the rows and then go on from the current
// one.
QStringList coluna(db::Query& q, const QString& campo)
{
    QStringList valores;
    for (int r = 0; r < q.RecordCount(); ++r)
        valores << q.DisplayTextAt(r, q.FieldByName(campo)->Index());
    return valores;
}

// Lists the field names of the columns the user can see. It is used to show that ROWID is fetched
// but kept out of the grid.
QStringList colunasVisiveis(const ui::DbGrid& grid)
{
    QStringList nomes;
    for (int i = 0; i < grid.ColumnCount(); ++i)
        if (grid.Columns(i)->Visible())
            nomes << grid.Columns(i)->FieldName;
    return nomes;
}

// It has no WHERE or ORDER BY, so that tests can append their own.
const QString SqlBancos = QStringLiteral("SELECT CODIGO_BANCO, NOME FROM TARVO_FIN.BANCO");

} // namespace

// --- the search condition ----------------------------------------------------------------------

TEST(PesquisaGlobal, PredicadoBindsTheTypedValueForEveryOperator)
{
    struct Caso
    {
        QString operador, valor, comparacao, parametro;
    };
    // Blanks around the value are cut, and the three word operators turn into LIKE with the
    // percent sign placed by operator: before and after, after, or before the value. The other
    // operators go into the text as they are. O'Neil keeps its single apostrophe because it is
    // passed as a parameter and not written into the statement.
    const QList<Caso> casos{
        {"Contendo", " boi ", "LIKE :VALOR_PESQUISA", "%boi%"},
        {"Iniciado", "boi", "LIKE :VALOR_PESQUISA", "boi%"},
        {"Finalizado", "boi", "LIKE :VALOR_PESQUISA", "%boi"},
        {"=", "12", "= :VALOR_PESQUISA", "12"},
        {"<", "12", "< :VALOR_PESQUISA", "12"},
        {"<=", "12", "<= :VALOR_PESQUISA", "12"},
        {">", "12", "> :VALOR_PESQUISA", "12"},
        {">=", "12", ">= :VALOR_PESQUISA", "12"},
        {"<>", "O'Neil", "<> :VALOR_PESQUISA", "O'Neil"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.operador.toStdString());
        // The result comes in two parts, the text for the statement and the value to bind, so the
        // typed value does not appear in the SQL.
        const ComparacaoPesquisa p = MontaPredicado(c.operador, c.valor);
        EXPECT_EQ(p.comparacao, c.comparacao);
        EXPECT_EQ(p.valor, c.parametro);
    }
    // The operator reaches the SQL text, so only the list's own are accepted.
    EXPECT_THROW(MontaPredicado(QStringLiteral("= 1 OR 1 ="), QStringLiteral("x")), platform::Exception);
}

TEST(PesquisaGlobal, ASecondSearchReplacesTheConditionAndKeepsTheOrder)
{
    // The two comment lines are anchors. The condition goes right after the first one and the
    // order right after the second, and that is how a later search or sort finds what it has to
    // replace.
    const QStringList base{"SELECT * FROM (", "select 1 from dual", ")", "/* Clausula WHERE */",
                           "/* Clausula ORDER BY */"};
    const QStringList primeira = SQLComCondicao(base, "WHERE Upper(\"A\") LIKE :VALOR_PESQUISA");
    // The column title contains quotes, and each is doubled inside the quoted name, giving "Nome
    // ""x""" in the ORDER BY.
    const QStringList ordenada = SQLOrdenadoPorColuna(primeira, "Nome \"x\"");
    EXPECT_EQ(ordenada, (QStringList{"SELECT * FROM (", "select 1 from dual", ")", "/* Clausula WHERE */",
                                     "WHERE Upper(\"A\") LIKE :VALOR_PESQUISA", "/* Clausula ORDER BY */",
                                     "ORDER BY \"Nome \"\"x\"\"\""}));
    EXPECT_EQ(SQLComCondicao(ordenada, "WHERE \"B\" = :VALOR_PESQUISA"),
              (QStringList{"SELECT * FROM (", "select 1 from dual", ")", "/* Clausula WHERE */",
                           "WHERE \"B\" = :VALOR_PESQUISA", "/* Clausula ORDER BY */",
                           "ORDER BY \"Nome \"\"x\"\"\""}));
    // Skipping five lines leaves the second anchor and what follows it. One ORDER BY remains, so a
    // new sort replaces the old one instead of adding to it.
    EXPECT_EQ(SQLOrdenadoPorColuna(ordenada, "B").mid(5),
              (QStringList{"/* Clausula ORDER BY */", "ORDER BY \"B\""}));
}

TEST(PesquisaGlobal, AFailedSearchRaisesAndKeepsThePreviousRows)
{
    TestDb db;
    bancos(db);
    db::Query consulta;
    const QStringList base{"SELECT * FROM (", SqlBancos, ")", "/* Clausula WHERE */",
                           "/* Clausula ORDER BY */"};
    // B% matches BANCO DO BRASIL and BRADESCO, hence two rows. ITAU UNIBANCO has its B further in
    // and is left out.
    AbrePesquisa(consulta, SQLComCondicao(base, "WHERE \"NOME\" LIKE :VALOR_PESQUISA"), "B%");
    EXPECT_EQ(consulta.RecordCount(), 2);
    // The column NADA does not exist, so the database refuses the new statement. The query must
    // then be open again with its old rows and its old parameter value, or the user would lose the
    // list through a mistaken search.
    EXPECT_THROW(
        AbrePesquisa(consulta, SQLComCondicao(consulta.SQL.Lines(), "WHERE \"NADA\" = :VALOR_PESQUISA"), "1"),
        platform::DatabaseError);
    EXPECT_TRUE(consulta.Active());
    EXPECT_EQ(consulta.RecordCount(), 2);
    EXPECT_EQ(consulta.ParamByName(ParametroPesquisa)->AsString(), QStringLiteral("B%"));
}

// --- TF_PesquisaGlobal --------------------------------------------------------------------------

TEST(PesquisaGlobal, CallerPreparedWordSearchByMode)
{
    TestDb db;
    bancos(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal dialog;
    // The caller writes the whole statement here, and the dialog supplies only the value of
    // WordSearch.
    dialog.Query->SQL = QStringLiteral("SELECT CODIGO_BANCO, NOME FROM TARVO_FIN.BANCO "
                                       "WHERE NOME LIKE :WordSearch ORDER BY CODIGO_BANCO");
    // Result columns count from 1, so this is CODIGO_BANCO and GetResults(2) below is the name.
    dialog.ResultField = 1;
    dialog.WordSearch = true;

    struct Caso
    {
        BotaoRadio* modo;
        QString texto;
        QStringList codigos;
    };
    // The three buttons stand for contains, starts with and ends with. With the third one, co
    // finds BRADESCO and ITAU UNIBANCO. The words are typed in small letters and with blanks,
    // while the names are in capitals, so the dialog has to trim and convert them.
    const QList<Caso> casos{{dialog.RadioButton1, " banco ", {"1", "341"}},
                            {dialog.RadioButton2, "ban", {"1"}},
                            {dialog.RadioButton3, "co", {"237", "341"}},
                            {dialog.RadioButton1, "d'oeste 100%", {"748"}}};
    modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
        EXPECT_TRUE(d.Panel1->isVisible());
        EXPECT_TRUE(d.Pesquisar1->Enabled());
        EXPECT_EQ(d.Word_Search->Text(), QString());
        EXPECT_EQ(d.Query->RecordCount(), 6); // the empty word matches every row
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.texto.toStdString());
            c.modo->SetChecked(true);
            d.Word_Search->SetText(c.texto);
            d.B_PesquisaClick();
            EXPECT_EQ(coluna(*d.Query, "CODIGO_BANCO"), c.codigos);
        }
        // The last case left a single row, code 748, and that current row is what OK returns.
        d.Query->Last();
        d.B_OK->Click();
    });
    EXPECT_EQ(dialog.Open().toInt(), 748);
    // The query is closed by the time Open returns, but the values of the chosen row have been
    // copied into Results and can still be read.
    EXPECT_FALSE(dialog.Query->Active());
    EXPECT_EQ(dialog.GetResults(2).toString(), QStringLiteral("COOPERATIVA D'OESTE 100% RURAL"));
    EXPECT_EQ(dialog.Results.size(), 2);

    // Cancelled: null, and the last results stay.
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& d) { d.Cancela1->Click(); });
    EXPECT_TRUE(dialog.Open().isNull());
    EXPECT_EQ(dialog.GetResults(1).toInt(), 748);
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST(PesquisaGlobal, CallerPreparedWithoutWordSearchHidesThePanel)
{
    TestDb db;
    bancos(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal dialog;
    // NOME comes first in this statement, so ResultField 2 below returns the code. The parameter
    // is the caller's own and must reach the search unchanged: above 300 there are the codes 341
    // and 748.
    dialog.Query->SQL =
        QStringLiteral("SELECT NOME, CODIGO_BANCO FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO > :MINIMO");
    dialog.Query->ParamByName(QStringLiteral("MINIMO"))->AsInteger = 300;
    dialog.ResultField = 2;
    dialog.WordSearch = false;
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& d) {
        EXPECT_FALSE(d.Panel1->isVisible());
        EXPECT_FALSE(d.Pesquisar1->Enabled());
        EXPECT_EQ(d.Query->RecordCount(), 2);
        d.Query->Locate(QStringLiteral("NOME"), QStringLiteral("ITAU UNIBANCO"));
        // A double click on the grid counts as OK and returns the row located just before.
        d.DBGrid1->OnDblClick();
    });
    EXPECT_EQ(dialog.Open().toInt(), 341);
}

TEST(PesquisaGlobal, TitleClickSortsAscendingThenDescendingKeepingTheParameters)
{
    TestDb db;
    bancos(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal dialog;
    dialog.Query->SQL =
        QStringLiteral("SELECT CODIGO_BANCO, NOME FROM TARVO_FIN.BANCO WHERE NOME LIKE :WordSearch");
    dialog.WordSearch = true;
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& d) {
        // The letter b is contained in three names, and that set has to stay the same through both
        // sorts. This shows that the word is bound again when the statement is reopened.
        d.Word_Search->SetText(QStringLiteral("b"));
        d.B_PesquisaClick();
        ui::Column& nome = *d.DBGrid1->ColumnByField(QStringLiteral("NOME"));
        d.DBGrid1->OnTitleClick(nome);
        EXPECT_EQ(coluna(*d.Query, "NOME"), (QStringList{"BANCO DO BRASIL", "BRADESCO", "ITAU UNIBANCO"}));
        // The comment after ASC is a mark left in the statement. The next click on the same title
        // finds it and turns the order to descending, so the direction is remembered in the SQL
        // itself.
        EXPECT_TRUE(d.Query->SQL.Text().contains(" order by \"NOME\" ASC /* ORDER ASC */"));
        d.DBGrid1->OnTitleClick(*d.DBGrid1->ColumnByField(QStringLiteral("NOME")));
        EXPECT_EQ(coluna(*d.Query, "NOME"), (QStringList{"ITAU UNIBANCO", "BRADESCO", "BANCO DO BRASIL"}));
        EXPECT_FALSE(d.Query->SQL.Text().contains("ASC /* ORDER ASC */"));
        d.B_Cancela->Click();
    });
    dialog.Open();
}

TEST(PesquisaGlobal, AFailingSortSaysErroNoFiltroAndKeepsTheRows)
{
    TestDb db;
    bancos(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    // Cutting this statement at the words order by leaves an open quote after NOME, so the sorted
    // version cannot run.
    TF_PesquisaGlobal dialog;
    // The words inside the literal split the statement in the wrong place.
    dialog.Query->SQL = QStringLiteral("SELECT NOME, 'order by' AS ORDEM FROM TARVO_FIN.BANCO");
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& d) {
        const QString antes = d.Query->SQL.Text();
        // The sort is called directly so that the exception can be seen. The user has already been
        // told by the message, and Abort ends the action while the old statement and its six rows
        // are put back.
        EXPECT_THROW(OrdenaGridPorTitulo(*d.DBGrid1, *d.DBGrid1->ColumnByField(QStringLiteral("NOME"))),
                     platform::Abort);
        EXPECT_EQ(d.Query->SQL.Text(), antes);
        EXPECT_EQ(d.Query->RecordCount(), 6);
        d.B_Cancela->Click();
    });
    dialog.Open();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Erro no filtro!")});
    EXPECT_EQ(dialogs.Records()[0].type, ui::mtError);
}

TEST(PesquisaGlobal, SortTextRebuildsWhereAndOrder)
{
    struct Caso
    {
        QString sql, campo, esperado;
    };
    // A statement without an order gets one appended. With a WHERE, the text is cut and joined
    // again, which is where the double blank comes from. The marks switch ASC to DESC and back. In
    // the last case the order is on the same quoted column but has no mark, and the result has no
    // order at all.
    const QList<Caso> casos{
        {"select a from t", "A", "select a from t order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t where b = :B order by a", "A",
         "select a from t  where b = :B order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t where b = 1 order by \"A\" ASC /* ORDER ASC */", "A",
         "select a from t  where b = 1 order by \"A\" DESC /* ORDER DESC */"},
        {"select a from t where b = 1 order by \"A\" DESC /* ORDER DESC */", "A",
         "select a from t  where b = 1 order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t order by \"A\"", "A", "select a from t "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(SQLOrdenadoGridPorTitulo(c.sql, c.campo), c.esperado);
    }
}

// --- TF_PesquisaGlobal2 ------------------------------------------------------------------------

TEST(PesquisaGlobal, SqlDrivenDialogPreselectsAndSearchesByColumnOperatorAndCase)
{
    TestDb db;
    bancos(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal2 dialog;
    modal.On<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& d) {
        // The column list is taken from the fields of the query. NOME is preselected by the second
        // number given to Open, and this dialog starts with Contendo, whereas TF_PesquisaGlobal5
        // starts with Iniciado.
        EXPECT_EQ(d.ComboBox1->Items(), (QStringList{"CODIGO_BANCO", "NOME"}));
        EXPECT_EQ(d.ComboBox1->Text(), QStringLiteral("NOME"));
        EXPECT_EQ(d.ComboBox2->Text(), QStringLiteral("Contendo"));
        EXPECT_TRUE(d.RadioMaiuscula->Checked());
        EXPECT_EQ(d.Query->RecordCount(), 6);

        struct Caso
        {
            BotaoRadio* caso;
            QString operador, texto;
            int linhas;
        };
        // The first two buttons compare in capitals and in small letters, so banco and BRA are
        // found whatever their case. The third compares as typed: co finds nothing, CO finds two
        // names. The last text holds quotes and an OR, and it is compared as one string that no
        // name contains.
        const QList<Caso> casos{{d.RadioMaiuscula, "Contendo", "banco", 2},
                                {d.RadioMinuscula, "Iniciado", "BRA", 1},
                                {d.RadioIdentico, "Finalizado", "co", 0},
                                {d.RadioIdentico, "Finalizado", "CO", 2},
                                {d.RadioMaiuscula, "Contendo", "o'oeste", 0},
                                {d.RadioMaiuscula, "Contendo", "d'oeste 100%", 1},
                                {d.RadioMaiuscula, "Contendo", "%' OR '1'='1", 0}};
        for (const Caso& c : casos) {
            SCOPED_TRACE((c.operador + " " + c.texto).toStdString());
            c.caso->SetChecked(true);
            d.ComboBox2->SetText(c.operador);
            d.Word_Search->SetText(c.texto);
            d.B_PesquisaClick();
            EXPECT_EQ(d.Query->RecordCount(), c.linhas);
        }
        // A number column compared through the bound text.
        d.ComboBox1->SetText(QStringLiteral("CODIGO_BANCO"));
        d.ComboBox2->SetText(QStringLiteral(">="));
        d.RadioIdentico->SetChecked(true);
        d.Word_Search->SetText(QStringLiteral("300"));
        d.B_PesquisaClick();
        EXPECT_EQ(coluna(*d.Query, "CODIGO_BANCO"), (QStringList{"341", "748"}));
        d.Query->Last();
        d.B_OK->Click();
    });
    EXPECT_EQ(dialog.Open(SqlBancos, 2, 2, 1, pgWordSearch).toString(),
              QStringLiteral("COOPERATIVA D'OESTE 100% RURAL"));
    EXPECT_FALSE(dialog.Query->Active());
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST(PesquisaGlobal, SqlDrivenDialogSortKeepsTheConditionAndSingleStyleHidesThePanel)
{
    TestDb db;
    bancos(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal2 dialog;
    modal.On<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& d) {
        d.ComboBox1->SetText(QStringLiteral("NOME"));
        d.ComboBox2->SetText(QStringLiteral("Contendo"));
        d.Word_Search->SetText(QStringLiteral("an"));
        d.B_PesquisaClick();
        // The letters an occur in three names, which the title click puts in alphabetical order.
        d.DBGrid1TitleClick(*d.DBGrid1->ColumnByField(QStringLiteral("NOME")));
        EXPECT_EQ(coluna(*d.Query, "NOME"), (QStringList{"BANCO DO BRASIL", "ITAU UNIBANCO", "SANTANDER"}));
        // A new search keeps the order chosen by the title.
        d.Word_Search->SetText(QStringLiteral("ban"));
        // The caller's statement orders by code descending, which would put ITAU UNIBANCO (341)
        // before BANCO DO BRASIL (1). The expected list shows that the order chosen by title wins
        // and outlasts a new search.
        d.B_PesquisaClick();
        EXPECT_EQ(coluna(*d.Query, "NOME"), (QStringList{"BANCO DO BRASIL", "ITAU UNIBANCO"}));
        d.B_Cancela->Click();
    });
    EXPECT_TRUE(dialog.Open(SqlBancos + " ORDER BY CODIGO_BANCO DESC", 1, 1, 1, pgWordSearch).isNull());

    // The same dialog object is opened again, this time without the search panel. The word, the
    // condition and the title order from before must be gone.
    modal.On<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& d) {
        EXPECT_FALSE(d.Panel1->isVisible());
        EXPECT_FALSE(d.Pesquisar1->Enabled());
        // Nothing of the last search survives a new Open.
        EXPECT_EQ(d.Query->RecordCount(), 6);
        d.OK1->Click();
    });
    // Ordered by code ascending, the first row is bank 1, and OK without moving returns it.
    EXPECT_EQ(dialog.Open(SqlBancos + " ORDER BY CODIGO_BANCO", 1, 1, 1, pgSingle).toInt(), 1);
}

// A statement the database refuses has to fail inside Open, before a window appears. No handler is
// registered for the dialogs, and the list of windows shown must stay empty for all three of them.
TEST(PesquisaGlobal, ErrorsOfTheCallersSqlReachTheCallerWithoutShowingTheDialog)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal2 dialog;
    TF_PesquisaGlobal5 dialog5;
    EXPECT_THROW(dialog.Open(QStringLiteral("SELECT NADA FROM TARVO_FIN.NAO_EXISTE"), 1, 1, 1, pgWordSearch),
                 platform::DatabaseError);
    EXPECT_THROW(
        dialog5.Open(QStringLiteral("SELECT NADA FROM TARVO_FIN.NAO_EXISTE"), 1, 1, 1, pgWordSearch, {}),
        platform::DatabaseError);
    TF_PesquisaGlobal dialog1;
    dialog1.Query->SQL = QStringLiteral("SELECT NADA FROM TARVO_FIN.NAO_EXISTE WHERE NADA LIKE :WordSearch");
    dialog1.WordSearch = true;
    EXPECT_THROW(dialog1.Open(), platform::DatabaseError);
    // After the failure the query is left closed, not half open.
    EXPECT_FALSE(dialog1.Query->Active());
    EXPECT_TRUE(modal.Shown().isEmpty());
}

// --- TF_PesquisaGlobal5 ------------------------------------------------------------------------

TEST(PesquisaGlobal, OrderColumnDialogTakesASingleHitAtOnceAndWaitsOtherwise)
{
    TestDb db;
    bancos(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal5 dialog;
    // ROWID is the first column and the name has a title with blanks in it, which has to be quoted
    // wherever the dialog writes it into a condition or an order.
    const QString sql =
        QStringLiteral("SELECT ROWID, CODIGO_BANCO, NOME AS \"Nome do Banco\" FROM TARVO_FIN.BANCO");

    // One hit: chosen at once.
    modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& d) {
        // ROWID is offered neither as a search column nor in the grid, though it still counts as
        // column 1 for the numbers passed to Open.
        EXPECT_EQ(d.ComboBox1->Items(), (QStringList{"CODIGO_BANCO", "Nome do Banco"}));
        EXPECT_EQ(d.ComboBox1->Text(), QStringLiteral("Nome do Banco"));
        EXPECT_EQ(d.ComboBox2->Text(), QStringLiteral("Iniciado"));
        EXPECT_EQ(colunasVisiveis(*d.DBGrid1), (QStringList{"CODIGO_BANCO", "Nome do Banco"}));
        EXPECT_EQ(coluna(*d.Query, "Nome do Banco").first(), QStringLiteral("BANCO DO BRASIL"));
        // There is nothing to search for yet, so the button stays disabled until some text is
        // typed.
        EXPECT_FALSE(d.B_Localiza->Enabled());
        d.Word_Search->SetText(QStringLiteral("santa"));
        EXPECT_TRUE(d.B_Localiza->Enabled());
        // With Iniciado, santa matches SANTANDER alone, and a single hit sets the result to OK
        // without a further click.
        d.B_LocalizaClick();
        EXPECT_EQ(d.ModalResult(), ui::mrOk);
    });
    EXPECT_EQ(dialog.Open(sql, 3, 3, 1, pgWordSearch, QStringLiteral("Nome do Banco")).toString(),
              QStringLiteral("SANTANDER"));

    // Several hits: the first is current and the user chooses; none: the dialog stays.
    modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& d) {
        d.ComboBox2->SetText(QStringLiteral("Contendo"));
        d.Word_Search->SetText(QStringLiteral("xyz"));
        // An empty result must not close the dialog, so the user can try another word.
        d.B_LocalizaClick();
        EXPECT_EQ(d.Query->RecordCount(), 0);
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        d.Word_Search->SetText(QStringLiteral("banco"));
        d.Query->Last();
        d.B_LocalizaClick();
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        EXPECT_EQ(coluna(*d.Query, "Nome do Banco"), (QStringList{"BANCO DO BRASIL", "ITAU UNIBANCO"}));
        // A search with several hits makes the first one current. Next then moves to ITAU
        // UNIBANCO, whose code 341 is returned.
        EXPECT_EQ(d.Query->RecNo(), 1);
        d.Query->Next();
        d.B_OK->Click();
    });
    // ResultField counts ROWID: 2 is the code.
    EXPECT_EQ(dialog.Open(sql, 2, 3, 1, pgWordSearch, QStringLiteral("Nome do Banco")).toInt(), 341);
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST(PesquisaGlobal, OrderColumnDialogReturnsTheRowidColumnAndOrdersByOrderField)
{
    TestDb db;
    bancos(db);
    // Read straight from the table, this is the value the dialog has to return for bank 237.
    const QVariant rowid =
        db.value(QStringLiteral("SELECT ROWID FROM TARVO_FIN.BANCO WHERE CODIGO_BANCO = 237"));
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal5 dialog;
    modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& d) {
        EXPECT_FALSE(d.Panel1->isVisible());
        EXPECT_FALSE(d.Pesquisar1->Enabled());
        // The order field is passed with blanks around it and still sorts by name. BRADESCO is
        // second in that order, so one Next reaches bank 237.
        EXPECT_EQ(coluna(*d.Query, "NOME").mid(0, 3),
                  (QStringList{"BANCO DO BRASIL", "BRADESCO", "CAIXA ECONOMICA FEDERAL"}));
        d.Query->Next();
        d.B_OK->Click();
    });
    EXPECT_EQ(
        dialog.Open(QStringLiteral("SELECT NOME, ROWID FROM TARVO_FIN.BANCO"), 2, 1, 1, pgSingle, " NOME ")
            .toLongLong(),
        rowid.toLongLong());
}

// Uses real key events, because what Enter does depends on where the focus is: in the search field
// it starts a search, in the grid it chooses the current row.
TEST(PesquisaGlobal, EnterSearchesInTheSearchFieldAndChoosesInTheGridEscCancels)
{
    TestDb db;
    bancos(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal5 dialog;
    modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& d) {
        // Key events need an active window. The assertion leaves the handler if the window does
        // not become active, since the following checks on focus would then mean nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(d.ActiveControl(), d.Word_Search);
        // The letter b with Iniciado gives BANCO DO BRASIL and BRADESCO. Two hits do not close the
        // dialog, and the focus moves to the grid so that Down and Enter can pick the second.
        QTest::keyClicks(d.Word_Search, QStringLiteral("b"));
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        EXPECT_EQ(d.Query->RecordCount(), 2);
        EXPECT_EQ(d.ActiveControl(), d.DBGrid1);
        QTest::keyClick(d.DBGrid1, Qt::Key_Down);
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(d.ModalResult(), ui::mrOk);
    });
    EXPECT_EQ(dialog.Open(SqlBancos, 2, 2, 1, pgWordSearch, QStringLiteral("NOME")).toString(),
              QStringLiteral("BRADESCO"));

    // A fresh window: the offscreen platform does not activate a window shown a second time.
    TF_PesquisaGlobal5 outro;
    modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(d.Word_Search, Qt::Key_Escape);
    });
    EXPECT_TRUE(outro.Open(SqlBancos, 2, 2, 1, pgWordSearch, {}).isNull());
}

TEST(PesquisaGlobal, EnterInThePanelOfTheOtherDialogsSearches)
{
    TestDb db;
    bancos(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal2 dialog2;
    modal.On<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(d.ActiveControl(), d.Word_Search);
        QTest::keyClicks(d.Word_Search, QStringLiteral("caixa"));
        // Here a single hit does not close the dialog, unlike in TF_PesquisaGlobal5. The user
        // still has to confirm it, which the Enter in the grid does.
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        EXPECT_EQ(d.Query->RecordCount(), 1);
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog2.Open(SqlBancos, 1, 2, 1, pgWordSearch).toInt(), 104);

    TF_PesquisaGlobal dialog;
    dialog.Query->SQL = SqlBancos + QStringLiteral(" WHERE NOME LIKE :WordSearch");
    // ResultField is left untouched, and the value returned is the first column, the code.
    dialog.WordSearch = true;
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClicks(d.Word_Search, QStringLiteral("itau"));
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        EXPECT_EQ(d.Query->RecordCount(), 1);
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open().toInt(), 341);
}

// --- TF_PesquisaGlobal5Report --------------------------------------------------------------------

namespace {
// SEL is a constant 0 that gives each row a place for its tick, and ATIVO is the name under which
// the dialog finds the status when no other column is set.
const QString SqlEntidades = QStringLiteral(
    "SELECT 0 AS SEL, ID_ENTIDADE, NOME, ATIVA AS ATIVO FROM TARVO_VEN.ENTIDADE ORDER BY ID_ENTIDADE");

// Has to be called again before each multi-selection, because Open puts the parameters back to
// their defaults. ResultField 1 returns ID_ENTIDADE here, although SEL stands before it in the
// statement.
void multipla(TF_PesquisaGlobal5Report& dialog, const QString& sql = SqlEntidades)
{
    dialog.parametrosPesquisa.Sql = sql;
    dialog.parametrosPesquisa.ResultField = 1;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
}
} // namespace

TEST(PesquisaGlobal, MultiSelectReturnsTheTickedKeys)
{
    TestDb db;
    entidades(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal5Report dialog;

    struct Caso
    {
        const char* nome;
        std::function<void(TF_PesquisaGlobal5Report&)> marca;
        QStringList esperado;
    };
    // Entity 2 is inactive and filtered out, so selecting all gives three keys. Confirming with no
    // tick among several rows gives an empty list, which is different from cancelling. In the
    // third case the second grid row, entity 3, is ticked through the model, and inverting leaves
    // 1 and 4 while the cursor stays on entity 3.
    const QList<Caso> casos{
        {"todos", [](TF_PesquisaGlobal5Report& d) { d.b_SelecionarTodosClick(); }, {"1", "3", "4"}},
        {"nenhum", [](TF_PesquisaGlobal5Report&) {}, {}},
        {"invertido",
         [](TF_PesquisaGlobal5Report& d) {
             d.Query->Locate(QStringLiteral("ID_ENTIDADE"), 3);
             d.cxGrid1->model()->setData(d.cxGrid1->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
             d.b_InverterSelecaoClick();
             EXPECT_EQ(d.Query->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsInteger(), 3);
         },
         {"1", "4"}},
        {"desmarcados",
         [](TF_PesquisaGlobal5Report& d) {
             d.b_SelecionarTodosClick();
             d.b_DesmarcarTodosClick();
         },
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        multipla(dialog);
        modal.On<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
            EXPECT_TRUE(d.pnlAtivo->isVisible());
            EXPECT_TRUE(d.pnlMultiplasSelecao->isVisible());
            EXPECT_TRUE(d.chkAtivos->Checked());
            EXPECT_FALSE(d.chkInativos->Checked());
            EXPECT_EQ(d.ComboBox1->Items(), (QStringList{"ID_ENTIDADE", "NOME"}));
            EXPECT_EQ(d.ComboBox1->Text(), QStringLiteral("NOME"));
            EXPECT_EQ(d.ComboBox2->Text(), QStringLiteral("Contendo"));
            // The active filter is on from the start, so the inactive entity is missing before the
            // user does anything.
            EXPECT_EQ(coluna(*d.Query, "ID_ENTIDADE"), (QStringList{"1", "3", "4"}));
            c.marca(d);
            d.B_OK->Click();
        });
        const std::optional<QStringList> lista = dialog.Open();
        // The list is dereferenced next, so a cancelled result has to stop the test here.
        ASSERT_TRUE(lista.has_value());
        EXPECT_EQ(*lista, c.esperado);
        // Every Open ends with the defaults back.
        EXPECT_FALSE(dialog.parametrosPesquisa.utilizaMultiplasSelecao);
        EXPECT_EQ(dialog.parametrosPesquisa.DefaultOperator, 3);
        EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty());
    }
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST(PesquisaGlobal, MultiSelectDoubleClickTicksAndConfirmsASingleRowNeedsNoTick)
{
    TestDb db;
    entidades(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal5Report dialog;
    multipla(dialog);
    modal.On<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& d) {
        d.b_SelecionarTodosClick(); // ticks vanish with the next search
        // Both CURTUME entities match, so the dialog stays open and the double click falls on the
        // last one, entity 4. The earlier ticks on the other rows must not come back in the
        // result.
        d.ComboBox1->SetText(QStringLiteral("NOME"));
        d.Word_Search->SetText(QStringLiteral("curtume"));
        d.B_LocalizaClick();
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        d.Query->Last();
        d.cxGrid1DBTableView1DblClick();
    });
    EXPECT_EQ(dialog.Open(), QStringList{QStringLiteral("4")});

    // With one row left by the search, it is the choice at once.
    multipla(dialog);
    modal.On<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& d) {
        d.Word_Search->SetText(QStringLiteral("norte"));
        d.Localizar1->Click();
        EXPECT_EQ(d.ModalResult(), ui::mrOk);
    });
    EXPECT_EQ(dialog.Open(), QStringList{QStringLiteral("1")});

    // Only one row at showing: OK without a tick returns it.
    multipla(dialog, QString(SqlEntidades).replace("ORDER BY", "WHERE ID_ENTIDADE = 3 ORDER BY"));
    modal.On<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& d) {
        EXPECT_EQ(d.Query->RecordCount(), 1);
        d.B_OK->Click();
    });
    EXPECT_EQ(dialog.Open(), QStringList{QStringLiteral("3")});

    // Cancel: none.
    multipla(dialog);
    modal.On<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& d) { d.Cancela1->Click(); });
    // Cancelling returns no list at all, which lets the caller tell it from a confirmed empty
    // selection.
    EXPECT_FALSE(dialog.Open().has_value());
}

TEST(PesquisaGlobal, StatusFilterOfTheMultiSelectDialog)
{
    TestDb db;
    entidades(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal5Report dialog;
    // There is no SEL column and no multiple selection. The status column has its own name, so it
    // is given in nomeCampoAtivo instead of being renamed to ATIVO in the statement.
    dialog.parametrosPesquisa.Sql =
        QStringLiteral("SELECT ID_ENTIDADE, NOME, ATIVA FROM TARVO_VEN.ENTIDADE ORDER BY 1");
    dialog.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVA");
    modal.On<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& d) {
        EXPECT_FALSE(d.pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(d.grdColunSelecionado->Visible());
        EXPECT_EQ(d.grdColunas[0]->FieldName, QStringLiteral("ID_ENTIDADE"));
        // The status column is left out of the search columns, since it has its own check boxes.
        EXPECT_EQ(d.ComboBox1->Items(), (QStringList{"ID_ENTIDADE", "NOME"}));
        struct Caso
        {
            bool ativos, inativos;
            QStringList ids;
        };
        // The filter starts with active on and inactive off. These cases are ordered so that
        // setting inactive first and active second leaves at least one of them on at every step.
        // With both off the dialog would show its message, and the test expects that message once,
        // at the end.
        const QList<Caso> casos{
            {false, true, {"2"}}, {true, true, {"1", "2", "3", "4"}}, {true, false, {"1", "3", "4"}}};
        for (const Caso& c : casos) {
            d.chkInativos->SetChecked(c.inativos);
            d.chkAtivos->SetChecked(c.ativos);
            // No search is started by hand here, because changing a check box already refreshes
            // the rows.
            EXPECT_EQ(coluna(*d.Query, "ID_ENTIDADE"), c.ids);
            d.SetModalResult(ui::mrNone); // a single hit chose it; keep the dialog for the next case
        }
        // Inactive rows are drawn in red, the current row in white on blue.
        d.chkInativos->SetChecked(true);
        ui::CellStyle atual, inativa;
        // Ordered by key, row 0 is entity 1 and is the current one, and row 1 is the inactive
        // entity 2.
        d.cxGrid1DBTableView1CustomDrawCell(ui::GridRow(d.Query, 0), *d.grdColunas[0], atual);
        d.cxGrid1DBTableView1CustomDrawCell(ui::GridRow(d.Query, 1), *d.grdColunas[0], inativa);
        EXPECT_EQ(atual.Background, QColor(0x0A, 0x24, 0x6A));
        EXPECT_EQ(inativa.Foreground, QColor(Qt::red));

        // With active switched off, entity 2 is the one row left. Switching off the other box as
        // well makes the search refuse with its message. The rows already shown stay, so entity 2
        // can still be located and returned.
        d.chkAtivos->SetChecked(false);
        d.chkInativos->setChecked(false);
        d.B_LocalizaClick();
        d.Query->Locate(QStringLiteral("ID_ENTIDADE"), 2);
        d.B_OK->Click();
    });
    EXPECT_EQ(dialog.Open(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
}

TEST(PesquisaGlobal, InativoInTheSqlSwitchesTheStatusFilterOnAndFailsQuietlyWithoutTheColumn)
{
    TestDb db;
    entidades(db);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_PesquisaGlobal5Report dialog;
    // The text INATIVO inside the alias is enough to switch the status filter on, but the
    // statement has no ATIVO column to filter by. Open then returns no value, shows no message and
    // still resets its parameters, so the next caller starts from the defaults.
    dialog.parametrosPesquisa.Sql =
        QStringLiteral("SELECT ID_ENTIDADE, NOME AS NOME_INATIVO FROM TARVO_VEN.ENTIDADE");
    EXPECT_FALSE(dialog.Open().has_value());
    EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty());
    EXPECT_TRUE(dialog.parametrosPesquisa.nomeCampoAtivo.isEmpty());
    EXPECT_EQ(dialogs.Count(), 0);
}
