// Datasets driven the way the record-editing and list windows drive them.
#include "support/TestDb.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include "Print.h"
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace db;

namespace {

// Runs queries, their cached updates and their data sources against small order and item tables.
// The constructor builds and fills both tables before each test, and a test then calls
// setUpMainTable before opening MainTable. Edits are posted into the cache, ApplyUpdates sends
// them through UPD_MainTable's statements, and CommitUpdates forgets them. Comparing names() with
// dbNames() shows which side a change has reached: the dataset's rows or the table. grava joins
// these steps in one transaction and puts the record back in edit when a step fails.
class QueryTest : public ::testing::Test
{
protected:
    QueryTest()
    {
        // The primary key on ID matters to several tests: a repeated ID is how they make an insert
        // fail on purpose.
        db.exec(R"(CREATE TABLE TARVO.DS_PEDIDO (
                     ID NUMBER NOT NULL PRIMARY KEY, EMPRESA NUMBER, NOME VARCHAR2(40),
                     VALOR NUMBER(15,2), EMISSAO DATE, SITUACAO VARCHAR2(2)))");
        db.exec(R"(CREATE TABLE TARVO.DS_ITEM (
                     ID_PEDIDO NUMBER NOT NULL, SEQ NUMBER NOT NULL, PRODUTO VARCHAR2(20),
                     PRIMARY KEY (ID_PEDIDO, SEQ)))");
        // The rows are picked to tell cases apart: "beta" is lower case for case-sensitive
        // searches and sorting, 0.25 shows how a value below one is written, and "CA" is a code
        // that the lookup test's list does not have.
        const char* rows[][4] = {{"1", "Alfa", "100.5", "PE"},
                                 {"2", "beta", "20", "FE"},
                                 {"3", "Gama", "3000", "PE"},
                                 {"4", "Delta", "0.25", "CA"}};
        for (auto& r : rows)
            db.exec("INSERT INTO TARVO.DS_PEDIDO (ID, EMPRESA, NOME, VALOR, EMISSAO, SITUACAO) "
                    "VALUES (:ID, 1, :NOME, :VALOR, TO_DATE('07/03/2024','DD/MM/YYYY'), :SITUACAO)",
                    {{"ID", QString(r[0]).toDouble()},
                     {"NOME", r[1]},
                     {"VALOR", QString(r[2]).toDouble()},
                     {"SITUACAO", r[3]}});
        // Order 1 gets two items and order 2 gets three, named like "P2-1". Orders 3 and 4 get
        // none, so the detail test can tell each master row by its item count and also meet an
        // empty detail.
        for (int pedido = 1; pedido <= 2; ++pedido)
            for (int seq = 1; seq <= pedido + 1; ++seq)
                db.exec("INSERT INTO TARVO.DS_ITEM VALUES (:P, :S, :PROD)",
                        {{"P", pedido}, {"S", seq}, {"PROD", QStringLiteral("P%1-%2").arg(pedido).arg(seq)}});
    }

    // The list query with its update object, as a browse window sets it up.
    void setUpMainTable()
    {
        MainTable.SQL.Add("SELECT ID, EMPRESA, NOME, VALOR, EMISSAO, SITUACAO");
        MainTable.SQL.Add("  FROM TARVO.DS_PEDIDO");
        MainTable.SQL.Add(" WHERE EMPRESA = :EMPRESA");
        // The two comment lines are markers inside the SQL text. Code that changes the sorting
        // finds the ORDER BY marker and replaces everything from there on, so the marker has to
        // stay on a line of its own, ahead of the ORDER BY line.
        MainTable.SQL.Add("/* Clausula WHERE */");
        MainTable.SQL.Add("/* Clausula ORDER BY */");
        MainTable.SQL.Add("ORDER BY ID");
        MainTable.CachedUpdates = true;
        MainTable.UpdateObject = &UPD_MainTable;
        // EMISSAO is read by the list but is in neither the insert nor the update, so a row
        // inserted here gets a null date and a changed date would not reach the table.
        UPD_MainTable.InsertSQL = "INSERT INTO TARVO.DS_PEDIDO (ID, EMPRESA, NOME, VALOR, SITUACAO) "
                                  "VALUES (:ID, :EMPRESA, :NOME, :VALOR, :SITUACAO)";
        // :ID takes the edited key and :OLD_ID the key as it was read. With ID changed from 2 to
        // 20, the statement sets 20 on the row where ID is still 2.
        UPD_MainTable.ModifySQL = "UPDATE TARVO.DS_PEDIDO SET ID = :ID, NOME = :NOME, VALOR = :VALOR, "
                                  "SITUACAO = :SITUACAO WHERE ID = :OLD_ID";
        UPD_MainTable.DeleteSQL = "DELETE FROM TARVO.DS_PEDIDO WHERE ID = :OLD_ID";
        // Set after the SQL lines, because a parameter exists only once the text names it; asking
        // for an unknown one throws.
        MainTable.ParamByName("EMPRESA")->AsFloat = 1;
    }

    // Reads the dataset's rows in their own order, cached changes included, through ValueAt. The
    // current row stays where it is, so a test can call this between two steps.
    QStringList names()
    {
        QStringList out;
        for (int row = 0; row < MainTable.RecordCount(); ++row)
            out << MainTable.ValueAt(row, MainTable.FieldByName("NOME")->Index()).toString();
        return out;
    }

    // Reads the table itself, sorted by ID, so a row whose key changes moves in this list though
    // it keeps its place in names().
    QStringList dbNames()
    {
        QStringList out;
        const Result r = db.exec("SELECT NOME FROM TARVO.DS_PEDIDO ORDER BY ID");
        for (int row = 0; row < r.rowCount(); ++row)
            out << r.at(row, 0).toString();
        return out;
    }

    // Saving a detail window's record: post, apply, dependent work, commit, forget the cache.
    void grava(const std::function<void()>& onCommit = {})
    {
        // A transaction that the caller has already started is joined instead of nested. The
        // commit or rollback below then ends that one too.
        if (!db.database().InTransaction())
            db.database().StartTransaction();
        try {
            MainTable.Post();
            MainTable.ApplyUpdates();
            // Runs after the apply so that dependent rows can refer to the saved record, and
            // before the commit so that an exception here undoes the record as well.
            if (onCommit)
                onCommit();
            // Asked again because onCommit may have ended the transaction itself.
            if (db.database().InTransaction())
                db.database().Commit();
        } catch (...) {
            if (db.database().InTransaction())
                db.database().Rollback();
            // The rollback undid the statements, but the cache still holds every change. Going
            // back to edit lets the user correct the values and call grava again, and the rethrow
            // lets the caller report the error.
            MainTable.Edit();
            throw;
        }
        // Reached only after the commit. Forgetting the cache any earlier would leave nothing to
        // send again if the commit failed.
        MainTable.CommitUpdates();
    }

    // Declared first, so the connection is built before the query and the update object and
    // destroyed after them.
    TestDb db;
    Query MainTable;
    UpdateSql UPD_MainTable;
};

} // namespace

// Covers moving through the rows and the two text forms of a field: AsString gives the plain
// value, DisplayText the form shown to the user.
TEST_F(QueryTest, OpensAndWalksRowsWithTypedFields)
{
    setUpMainTable();
    MainTable.Open();
    ASSERT_TRUE(MainTable.Active());
    EXPECT_EQ(MainTable.RecordCount(), 4);
    EXPECT_EQ(MainTable.RecNo(), 1);
    EXPECT_TRUE(MainTable.Bof());

    QStringList seen;
    double total = 0;
    for (MainTable.First(); !MainTable.Eof(); MainTable.Next()) {
        // The field name is given in lower case on purpose: names are matched without regard to
        // case.
        seen << MainTable.FieldByName("nome")->AsString();
        total += MainTable.FieldByName("VALOR")->AsFloat;
    }
    EXPECT_EQ(seen, QStringList({"Alfa", "beta", "Gama", "Delta"}));
    EXPECT_DOUBLE_EQ(total, 3120.75);
    EXPECT_EQ(MainTable.RecNo(), 4); // Next on the last row sets Eof and stays

    // The current row is still row 4 after the loop, so one step back lands on ID 3.
    MainTable.Prior();
    EXPECT_EQ(MainTable.FieldByName("ID")->AsInteger(), 3);
    // MoveBy returns the distance really moved. From row 3 only two rows lie above, so asking for
    // -10 gives -2 and sets Bof.
    EXPECT_EQ(MainTable.MoveBy(-10), -2);
    EXPECT_TRUE(MainTable.Bof());

    Field* emissao = MainTable.FieldByName("EMISSAO");
    EXPECT_EQ(emissao->DataType(), FieldType::DateTime);
    EXPECT_EQ(emissao->AsDateTime(), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_EQ(emissao->AsString(), "07/03/2024");
    EXPECT_EQ(MainTable.FieldByName("VALOR")->AsString(), "100.5");
    MainTable.Last();
    EXPECT_EQ(MainTable.FieldByName("VALOR")->AsString(), ".25"); // as Oracle writes it
    EXPECT_EQ(MainTable.FieldByName("VALOR")->DisplayText(), "0,25");
    MainTable.First();
    // The two ways to get a field differ on an unknown name: FindField returns null, FieldByName
    // throws. Use the first when the column may be absent.
    EXPECT_EQ(MainTable.FindField("NAO_EXISTE"), nullptr);
    EXPECT_THROW(MainTable.FieldByName("NAO_EXISTE"), platform::DatabaseError);
}

// Covers the ways to find a row. Locate moves to the match, Lookup only returns a value from it,
// and a bookmark returns to a remembered row.
TEST_F(QueryTest, LocatesLooksUpAndReturnsToBookmarks)
{
    setUpMainTable();
    MainTable.Open();
    // Without options the whole value must match exactly, so "BETA" does not find "beta".
    EXPECT_FALSE(MainTable.Locate("NOME", "BETA"));
    EXPECT_TRUE(MainTable.Locate("NOME", "BETA", LocateOption::CaseInsensitive));
    EXPECT_EQ(MainTable.RecNo(), 2);
    // PartialKey accepts the start of the value: "Ga" matches "Gama" in row 3.
    EXPECT_TRUE(MainTable.Locate("NOME", "Ga", LocateOption::PartialKey));
    EXPECT_EQ(MainTable.RecNo(), 3);
    // Several fields are joined by semicolons and their values given in the same order. All of
    // them must match in one row.
    EXPECT_TRUE(MainTable.Locate("SITUACAO;VALOR", QVariantList{"PE", 100.5}));
    EXPECT_EQ(MainTable.RecNo(), 1);
    // "PE" and 20 both occur, but in different rows: the order worth 20 has "FE". So nothing is
    // found.
    EXPECT_FALSE(MainTable.Locate("SITUACAO;VALOR", QVariantList{"PE", 20}));
    EXPECT_EQ(MainTable.RecNo(), 1); // a failed search does not move

    EXPECT_EQ(MainTable.Lookup("ID", 4, "NOME").toString(), "Delta");
    EXPECT_EQ(MainTable.RecNo(), 1);

    MainTable.Last();
    const Bookmark mark = MainTable.GetBookmark();
    MainTable.First();
    ASSERT_TRUE(MainTable.BookmarkValid(mark));
    MainTable.GotoBookmark(mark);
    EXPECT_EQ(MainTable.FieldByName("NOME")->AsString(), "Delta");
}

// Covers how parameters follow the SQL text, and how changing the text closes the query while
// Refresh leaves it open.
TEST_F(QueryTest, RepeatedParameterHasOneValueAndEditedSqlReopens)
{
    Query q;
    q.SQL.Text();
    q.SQL =
        "SELECT NOME FROM TARVO.DS_PEDIDO WHERE ID = :ID OR (ID = :ID + 2 AND SITUACAO = :SIT) ORDER BY ID";
    // :ID is written twice but counts once, which with :SIT makes two parameters. Setting it once
    // fills both places.
    ASSERT_EQ(q.ParamCount(), 2);
    q.ParamByName("id")->AsInteger = 1;
    q.ParamByName("SIT")->AsString = "PE";
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2); // Alfa by :ID, Gama by :ID + 2

    // Editing a line closes the query and keeps the values of parameters that stay.
    q.SQL.Set(0, "SELECT NOME FROM TARVO.DS_PEDIDO WHERE ID = :ID ORDER BY ID");
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.ParamCount(), 1);
    EXPECT_EQ(q.ParamByName("ID")->AsInteger(), 1);
    q.Open();
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Alfa");
    // :SIT left the text with the edited line, so its parameter is gone as well.
    EXPECT_THROW(q.ParamByName("SIT"), platform::DatabaseError);

    Query update;
    update.SQL = "UPDATE TARVO.DS_PEDIDO SET VALOR = VALOR + :D WHERE SITUACAO = :S";
    update.ParamByName("D")->AsFloat = 1;
    update.ParamByName("S")->AsString = "PE";
    update.ExecSQL();
    // "PE" is on Alfa and Gama, hence two rows.
    EXPECT_EQ(update.RowsAffected(), 2);
    q.Refresh();  // rereads in place
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Alfa");
    EXPECT_TRUE(q.Active());

    // A title-click sort rewrites the lines from the ORDER BY marker on.
    setUpMainTable();
    MainTable.Open();
    // The marker is at index 4 of six lines. Deleting index 4 until four lines remain takes away
    // the marker and the old ORDER BY, and both are then added again. The loop relies on
    // setUpMainTable having put the marker there.
    const int marker = MainTable.SQL.Lines().lastIndexOf("/* Clausula ORDER BY */");
    while (MainTable.SQL.Count() > marker)
        MainTable.SQL.Delete(marker);
    MainTable.SQL.Add("/* Clausula ORDER BY */");
    MainTable.SQL.Add("ORDER BY \"NOME\"");
    EXPECT_FALSE(MainTable.Active());
    // :EMPRESA is still in the text, so its value of 1 survives the edits and need not be set
    // again.
    MainTable.Open();
    // The sort puts capitals before small letters, which leaves "beta" last.
    EXPECT_EQ(names(), QStringList({"Alfa", "Delta", "Gama", "beta"}));
}

// Pins the exact order of the dataset's events. Handlers in the windows depend on it, for example
// on defaults being set before AfterInsert runs.
TEST_F(QueryTest, EventsFireInThePlatformsOrder)
{
    setUpMainTable();
    QStringList log;
    // The handler keeps the log by reference and the event's name by value, so each one made here
    // writes its own name into the shared list.
    auto note = [&](const char* name) { return [&log, name](Query&) { log << name; }; };
    MainTable.BeforeOpen = note("BeforeOpen");
    MainTable.AfterOpen = note("AfterOpen");
    MainTable.BeforeClose = note("BeforeClose");
    MainTable.AfterClose = note("AfterClose");
    MainTable.BeforeScroll = note("BeforeScroll");
    MainTable.AfterScroll = note("AfterScroll");
    MainTable.BeforeInsert = note("BeforeInsert");
    MainTable.AfterInsert = note("AfterInsert");
    MainTable.BeforeEdit = note("BeforeEdit");
    MainTable.AfterEdit = note("AfterEdit");
    MainTable.BeforePost = note("BeforePost");
    MainTable.AfterPost = note("AfterPost");
    MainTable.BeforeCancel = note("BeforeCancel");
    MainTable.AfterCancel = note("AfterCancel");
    MainTable.BeforeDelete = note("BeforeDelete");
    MainTable.AfterDelete = note("AfterDelete");
    MainTable.OnNewRecord = [&](Query& q) {
        log << "OnNewRecord";
        q.FieldByName("SITUACAO")->AsString = "PE";
    };

    struct Step
    {
        const char* what;
        std::function<void()> action;
        QStringList events;
    };
    // The steps are one continuous walk, each starting from the row and state the one before it
    // left. Adding or moving a step changes what the later ones see. Opening lands on row 1, the
    // two Next calls reach row 3, and the insert goes in before it.
    const Step steps[] = {
        {"open", [&] { MainTable.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"next", [&] { MainTable.Next(); }, {"BeforeScroll", "AfterScroll"}},
        {"edit", [&] { MainTable.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"untouched edit leaves on scroll",
         [&] { MainTable.Next(); },
         {"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
        {"insert",
         [&] { MainTable.Insert(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"cancel", [&] { MainTable.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {"append and post",
         [&] {
             // Post only fills the cache here, so the key 9 is not sent to the table and the
             // following delete just removes the row from the dataset.
             MainTable.Append();
             MainTable.FieldByName("ID")->AsInteger = 9;
             MainTable.Post();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost",
          "AfterPost"}},
        {"delete",
         [&] { MainTable.Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"next at the end", [&] { MainTable.Next(); }, {"BeforeScroll"}},
        {"close", [&] { MainTable.Close(); }, {"BeforeClose", "AfterClose"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Emptied before each step so that the comparison sees only the events of that step.
        log.clear();
        step.action();
        EXPECT_EQ(log, step.events);
    }
}

// Shows what a new record looks like before the user types: it has its defaults, counts as a row,
// and is not yet modified.
TEST_F(QueryTest, NewRecordStartsInsertWithDefaultsAndUnmodified)
{
    setUpMainTable();
    MainTable.OnNewRecord = [](Query& q) { q.FieldByName("SITUACAO")->AsString = "PE"; };
    MainTable.Open();
    MainTable.Next();
    MainTable.Insert();
    EXPECT_EQ(MainTable.State(), DataSetState::Insert);
    EXPECT_EQ(MainTable.RecNo(), 2); // before the current row
    // The record being inserted is counted before it is posted: four rows plus this one.
    EXPECT_EQ(MainTable.RecordCount(), 5);
    EXPECT_EQ(MainTable.FieldByName("SITUACAO")->AsString(), "PE");
    // Values set in OnNewRecord do not count as a change, so a window can tell an untouched new
    // record from one the user has filled in.
    EXPECT_FALSE(MainTable.Modified());
    EXPECT_TRUE(MainTable.FieldByName("ID")->OldValue().isNull());
    MainTable.Cancel();
    EXPECT_EQ(MainTable.RecordCount(), 4);
    EXPECT_EQ(MainTable.FieldByName("NOME")->AsString(), "beta"); // back where it was

    // A field cannot be written in browse state.
    EXPECT_THROW(MainTable.FieldByName("NOME")->AsString = "x", platform::DatabaseError);
}

// Takes one dataset through an edit, an insert and a delete, checking the table after each save.
// The expected lists build on one another.
TEST_F(QueryTest, SavesInsertEditAndDeleteThroughTheUpdateObjectInOneTransaction)
{
    setUpMainTable();
    MainTable.Open();

    // Alter: the key itself changes, so the statement must find the row by its old key.
    MainTable.Locate("ID", 2);
    MainTable.Edit();
    MainTable.FieldByName("ID")->AsInteger = 20;
    MainTable.FieldByName("NOME")->AsString = "Beta alterado";
    // OldValue stays at the key as it was read while the field already holds 20; this is the value
    // that fills :OLD_ID.
    EXPECT_EQ(MainTable.FieldByName("ID")->OldValue().toDouble(), 2);
    EXPECT_TRUE(MainTable.Modified());
    grava();
    EXPECT_FALSE(MainTable.UpdatesPending());
    EXPECT_EQ(dbNames(), QStringList({"Alfa", "Gama", "Delta", "Beta alterado"}));

    // New row.
    MainTable.Append();
    MainTable.FieldByName("ID")->AsInteger = 5;
    MainTable.FieldByName("EMPRESA")->AsInteger = 1;
    MainTable.FieldByName("NOME")->AsString = "Epsilon";
    // Text typed into a number field follows the local form, with a point for thousands and a
    // comma for decimals: "1.234,5" is 1234.5.
    MainTable.FieldByName("VALOR")->AsString = "1.234,5";
    bool committedInside = false;
    grava([&] {
        // Dependent rows are written inside the same transaction, after the apply.
        committedInside = db.value("SELECT COUNT(*) FROM TARVO.DS_PEDIDO WHERE ID = 5").toInt() == 1;
    });
    EXPECT_TRUE(committedInside);
    EXPECT_DOUBLE_EQ(db.value("SELECT VALOR FROM TARVO.DS_PEDIDO WHERE ID = 5").toDouble(), 1234.5);

    // Delete through the cache.
    db.database().StartTransaction();
    MainTable.Locate("ID", 1);
    MainTable.Delete();
    EXPECT_TRUE(MainTable.UpdatesPending());
    EXPECT_EQ(MainTable.RecordCount(), 4);
    MainTable.ApplyUpdates();
    db.database().Commit();
    MainTable.CommitUpdates();
    EXPECT_EQ(dbNames(), QStringList({"Gama", "Delta", "Epsilon", "Beta alterado"}));
    // The dataset is not sorted again after a save. The altered row keeps its place though its ID
    // is now 20, and the new row stays at the end where it was appended.
    EXPECT_EQ(names(), QStringList({"Beta alterado", "Gama", "Delta", "Epsilon"}));
}

// Queues a delete, an edit and an insert that breaks the primary key, then saves them together.
// The failure must undo the statements that had already worked, and the cache must keep all three
// for the second attempt.
TEST_F(QueryTest, FailedApplyRollsBackAndKeepsTheCache)
{
    setUpMainTable();
    MainTable.Open();
    MainTable.Locate("ID", 4);
    MainTable.Delete(); // applied first ...
    MainTable.First();
    MainTable.Edit();
    MainTable.FieldByName("NOME")->AsString = "Alfa novo";
    MainTable.Post();
    MainTable.Append();
    MainTable.FieldByName("ID")->AsInteger = 3; // ... then this key already exists
    MainTable.FieldByName("NOME")->AsString = "Duplicado";

    EXPECT_THROW(grava(), platform::DatabaseError);
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(dbNames(), QStringList({"Alfa", "beta", "Gama", "Delta"})); // nothing half-written
    EXPECT_EQ(MainTable.State(), DataSetState::Edit);                     // back in edit with the values
    EXPECT_EQ(MainTable.FieldByName("NOME")->AsString(), "Duplicado");
    // The state is Edit, but the row is still an insert to the cache. The next save therefore
    // sends InsertSQL again and not an update for a row the table does not have.
    EXPECT_EQ(MainTable.UpdateStatus(), UpdateStatus::Inserted);
    EXPECT_TRUE(MainTable.UpdatesPending());

    // The user corrects the key and saves again: every cached change goes in.
    MainTable.FieldByName("ID")->AsInteger = 6;
    grava();
    EXPECT_EQ(dbNames(), QStringList({"Alfa novo", "beta", "Gama", "Duplicado"}));

    // An update that finds no row fails instead of passing silently.
    db.exec("DELETE FROM TARVO.DS_PEDIDO WHERE ID = 2");
    // The dataset still holds the row deleted behind its back, so Locate finds it. The update by
    // :OLD_ID then matches no row, and the save throws.
    MainTable.Locate("ID", 2);
    MainTable.Edit();
    MainTable.FieldByName("NOME")->AsString = "sumiu";
    EXPECT_THROW(grava(), platform::DatabaseError);
}

// A duplicate key makes one cached insert fail, and OnUpdateError answers with each action in
// turn. Fail ends the apply with the database error and Abort with platform::Abort, while Skip and
// Applied go on to the next cached change.
TEST_F(QueryTest, UpdateErrorHandlerDecidesWhatAFailedRowDoes)
{
    struct Case
    {
        UpdateAction action;
        const char* outcome; // "error", "abort" or "saved"
    };
    // The two actions that stop the apply come first, so the name in the table is still "Alfa"
    // when they are checked. The later cases overwrite it.
    const Case cases[] = {{UpdateAction::Fail, "error"},
                          {UpdateAction::Abort, "abort"},
                          {UpdateAction::Skip, "saved"},
                          {UpdateAction::Applied, "saved"}};
    setUpMainTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        // Closing and opening again drops the changes left in the cache by the previous case,
        // which would otherwise be applied a second time.
        MainTable.Close();
        MainTable.Open();
        QVector<UpdateKind> failed;
        MainTable.OnUpdateError = [&](Query&, const platform::DatabaseError&, UpdateKind kind,
                                      UpdateAction& action) {
            failed << kind;
            action = c.action;
        };
        MainTable.Append();
        MainTable.FieldByName("ID")->AsInteger = 1; // duplicate key
        MainTable.Post();
        MainTable.First();
        MainTable.Edit();
        MainTable.FieldByName("NOME")->AsString = QString("Alfa ") + c.outcome;
        MainTable.Post();

        QString outcome = "saved";
        try {
            MainTable.ApplyUpdates();
        } catch (const platform::Abort&) {
            outcome = "abort";
        } catch (const platform::DatabaseError&) {
            outcome = "error";
        }
        EXPECT_EQ(outcome, c.outcome);
        // The handler is called once, for the insert. The edit of Alfa either succeeds or is not
        // reached.
        EXPECT_EQ(failed, QVector<UpdateKind>({UpdateKind::Insert}));
        // Alfa's edit tells whether the apply went on past the failed insert: "Alfa saved" if it
        // did, "Alfa" if it stopped there.
        EXPECT_EQ(dbNames().first(), outcome == "saved" ? QString("Alfa saved") : QString("Alfa"));
        EXPECT_TRUE(MainTable.UpdatesPending()); // only CommitUpdates forgets the cache
    }
}

// Fills the cache with one change of each kind, then undoes first a single record and then all the
// rest. Nothing is applied, so the table must not change.
TEST_F(QueryTest, CancelUpdatesAndRevertRecordUndoTheCache)
{
    setUpMainTable();
    MainTable.Open();
    MainTable.Edit();
    MainTable.FieldByName("NOME")->AsString = "x";
    MainTable.Post();
    MainTable.Next();
    MainTable.Delete();
    MainTable.Append();
    MainTable.FieldByName("ID")->AsInteger = 7;
    MainTable.FieldByName("NOME")->AsString = "novo";
    MainTable.Post();
    EXPECT_EQ(names(), QStringList({"x", "Gama", "Delta", "novo"}));
    EXPECT_EQ(MainTable.UpdateStatusAt(0), UpdateStatus::Modified);
    EXPECT_EQ(MainTable.UpdateStatusAt(3), UpdateStatus::Inserted);

    MainTable.RevertRecord(); // the appended row
    EXPECT_EQ(names(), QStringList({"x", "Gama", "Delta"}));
    // Brings back the deleted row at its old place, second in the list, as well as the old name in
    // the first.
    MainTable.CancelUpdates();
    EXPECT_EQ(names(), QStringList({"Alfa", "beta", "Gama", "Delta"}));
    EXPECT_FALSE(MainTable.UpdatesPending());
    EXPECT_EQ(dbNames(), QStringList({"Alfa", "beta", "Gama", "Delta"}));
}

// Checks the comparison a window can use to ask whether a record really differs from what was
// read, field by field.
TEST_F(QueryTest, RecordChangedCompareWithOldValues)
{
    setUpMainTable();
    MainTable.Open();
    // Compares values and not flags, so typing 100.5 over 100.5 is no change.
    auto changed = [&] {
        for (int i = 0; i < MainTable.FieldCount(); ++i)
            if (MainTable.Fields(i)->Value() != MainTable.Fields(i)->OldValue())
                return true;
        return false;
    };
    MainTable.Edit();
    EXPECT_FALSE(changed());
    MainTable.FieldByName("VALOR")->AsFloat = 100.5; // same value typed again
    EXPECT_FALSE(changed());
    MainTable.FieldByName("VALOR")->AsFloat = 101;
    EXPECT_TRUE(changed());
    MainTable.Post();
    EXPECT_TRUE(changed()); // still differs from the database until the cache is committed
    // Post moves the edit into the cache but leaves the old value alone, because the update
    // statement still needs it.
    EXPECT_DOUBLE_EQ(MainTable.FieldByName("VALOR")->OldValue().toDouble(), 100.5);
}

// With CachedUpdates off, Post and Delete run the update object's statements at once, with no
// ApplyUpdates.
TEST_F(QueryTest, RowsWrittenAtOnceWithoutCache)
{
    setUpMainTable();
    MainTable.CachedUpdates = false;
    MainTable.Open();
    MainTable.Edit();
    MainTable.FieldByName("NOME")->AsString = "Imediato";
    MainTable.Post();
    EXPECT_EQ(dbNames().first(), "Imediato");
    EXPECT_FALSE(MainTable.UpdatesPending());

    // A failing statement keeps the record in edit with its values.
    MainTable.Append();
    MainTable.FieldByName("ID")->AsInteger = 2;
    EXPECT_THROW(MainTable.Post(), platform::DatabaseError);
    // A failed insert stays in Insert, so the key can be corrected and posted again as the same
    // new record. This differs from grava, which ends in Edit.
    EXPECT_EQ(MainTable.State(), DataSetState::Insert);
    MainTable.FieldByName("ID")->AsInteger = 8;
    MainTable.Post();
    MainTable.Delete();
    // Four rows, plus the one inserted with key 8, minus the same one deleted.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM TARVO.DS_PEDIDO").toInt(), 4);
}

// The detail's :ID is filled from the master's field of the same name through the data source, and
// the detail opens again when that value changes.
TEST_F(QueryTest, DetailFollowsTheMastersCurrentRow)
{
    setUpMainTable();
    DataSource DS_MainTable;
    DS_MainTable.SetDataSet(&MainTable);
    Query Q_Item;
    Q_Item.SQL = "SELECT SEQ, PRODUTO FROM TARVO.DS_ITEM WHERE ID_PEDIDO = :ID ORDER BY SEQ";
    Q_Item.SetDataSource(&DS_MainTable);
    // Counts the detail's openings, which tells a real reread from rows that merely happen to look
    // the same.
    int reopened = 0;
    Q_Item.AfterOpen = [&](Query&) { ++reopened; };

    MainTable.Open();
    Q_Item.Open();
    EXPECT_EQ(Q_Item.RecordCount(), 2);
    MainTable.Next();
    EXPECT_EQ(Q_Item.RecordCount(), 3);
    EXPECT_EQ(Q_Item.FieldByName("PRODUTO")->AsString(), "P2-1");
    MainTable.Next();
    EXPECT_TRUE(Q_Item.IsEmpty());

    // A walk with the controls disabled refreshes the detail once, at the end.
    reopened = 0;
    MainTable.DisableControls();
    for (MainTable.First(); !MainTable.Eof(); MainTable.Next()) {
    }
    // The walk ends on the last row, so the master is put on order 2 before the controls are
    // enabled. The single refresh then reads its three items and none of the rows passed on the
    // way.
    MainTable.Locate("ID", 2);
    EXPECT_EQ(reopened, 0);
    MainTable.EnableControls();
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(Q_Item.RecordCount(), 3);

    // The master posting the same key keeps the detail's cached rows; a new key rereads it.
    Q_Item.CachedUpdates = true;
    Q_Item.Append();
    Q_Item.FieldByName("SEQ")->AsInteger = 9;
    Q_Item.Post();
    MainTable.Edit();
    MainTable.FieldByName("NOME")->AsString = "beta 2";
    MainTable.Post();
    EXPECT_TRUE(Q_Item.UpdatesPending());
    // Three stored items and the cached one. A reread would have brought the count back to three.
    EXPECT_EQ(Q_Item.RecordCount(), 4);
    // Moving to order 1 changes the key, so the detail is read again and shows that order's two
    // items; the row added for order 2 is not carried over.
    MainTable.First();
    EXPECT_EQ(Q_Item.RecordCount(), 2);
    MainTable.Close();
    MainTable.Open(); // reopening the master always rereads
    // Counted since the reset: one for EnableControls, one for the move to order 1, one for the
    // master's reopening, though the key is 1 both times.
    EXPECT_EQ(reopened, 3);
}

// Checks which signal a data source sends for which change, and that disabled controls get one
// signal for a whole batch of changes.
TEST_F(QueryTest, LinkedControlsHearChangesUnlessDisabled)
{
    setUpMainTable();
    DataSource ds;
    ds.SetDataSet(&MainTable);
    // The spies are set up before the dataset opens, since a spy records only what is sent while
    // it exists.
    QSignalSpy active(&ds, &DataSource::ActiveChanged);
    QSignalSpy record(&ds, &DataSource::RecordChanged);
    QSignalSpy field(&ds, &DataSource::FieldChanged);
    QSignalSpy state(&ds, &DataSource::StateChanged);
    QSignalSpy rows(&ds, &DataSource::RowsChanged);

    MainTable.Open();
    EXPECT_EQ(active.count(), 1);
    MainTable.Next();
    EXPECT_EQ(record.count(), 1);
    // Editing through the data source puts the dataset itself in edit, as when the user starts
    // typing in a linked control.
    ds.Edit(); // AutoEdit
    EXPECT_EQ(MainTable.State(), DataSetState::Edit);
    EXPECT_EQ(state.count(), 1);
    MainTable.FieldByName("NOME")->AsString = "b";
    ASSERT_EQ(field.count(), 1);
    EXPECT_EQ(field.at(0).at(0).value<Field*>(), MainTable.FieldByName("NOME"));
    // The grid reads the edited row from the buffer and other rows from the rows.
    EXPECT_EQ(MainTable.DisplayTextAt(1, MainTable.FieldByName("NOME")->Index()), "b");
    EXPECT_EQ(MainTable.DisplayTextAt(2, MainTable.FieldByName("VALOR")->Index()), "3000");
    MainTable.Cancel();

    record.clear();
    rows.clear();
    MainTable.DisableControls();
    MainTable.Last();
    MainTable.Delete();
    EXPECT_EQ(record.count() + rows.count(), 0);
    MainTable.EnableControls();
    EXPECT_EQ(rows.count(), 1); // one refresh for everything that happened

    // A dataset that goes away leaves its controls unlinked, not dangling.
    auto temporary = std::make_unique<Query>();
    DataSource other;
    other.SetDataSet(temporary.get());
    ds.SetDataSet(temporary.get());
    // Created after ds was linked to the temporary query, so the one signal it counts comes from
    // that query's destruction.
    QSignalSpy unlinked(&ds, &DataSource::DataSetChanged);
    temporary.reset();
    EXPECT_EQ(unlinked.count(), 1);
    EXPECT_EQ(ds.DataSet(), nullptr);
    EXPECT_EQ(other.DataSet(), nullptr);
}

// Covers values that do not come straight from a column: formatted text, a lookup in another
// dataset, a calculated field, and which rows a filter lets through.
TEST_F(QueryTest, DisplayFormatsCalculatedFieldsAndFilters)
{
    setUpMainTable();
    Query Q_Situacao;
    Q_Situacao.SQL = "SELECT 'PE' COD, 'Pendente' DESCR FROM DUAL UNION ALL SELECT 'FE', 'Fechado' FROM DUAL";
    Q_Situacao.Open();
    // The lookup takes SITUACAO from the current row, finds it in COD of the other dataset and
    // returns DESCR, so "PE" becomes "Pendente".
    Field* descricao = MainTable.AddField("DESC_SITUACAO", FieldType::String, FieldKind::Lookup);
    descricao->LookupDataSet = &Q_Situacao;
    descricao->KeyFields = "SITUACAO";
    descricao->LookupKeyFields = "COD";
    descricao->LookupResultField = "DESCR";
    Field* dobro = MainTable.AddField("DOBRO", FieldType::Float, FieldKind::Calculated);
    MainTable.OnCalcFields = [](Query& q) {
        q.FieldByName("DOBRO")->AsFloat = q.FieldByName("VALOR")->AsFloat * 2;
    };
    MainTable.Open();
    Field* valor = MainTable.FieldByName("VALOR");
    // In a format the comma asks for thousands separators and the point marks the decimals, but
    // the text comes out in local form: 3000 gives "3.000,00".
    valor->DisplayFormat = ",0.00";
    dobro->DisplayFormat = "##,###,##0.000";
    MainTable.FieldByName("EMISSAO")->DisplayFormat = "mm/yyyy";
    EXPECT_EQ(valor->DisplayText(), "100,50");
    EXPECT_EQ(MainTable.DisplayTextAt(2, valor->Index()), "3.000,00");
    EXPECT_EQ(MainTable.DisplayTextAt(2, dobro->Index()), "6.000,000");
    EXPECT_EQ(MainTable.FieldByName("EMISSAO")->DisplayText(), "03/2024");
    EXPECT_EQ(MainTable.FieldByName("NOME")->DisplayLabel, "NOME");
    EXPECT_EQ(descricao->AsString(), "Pendente");
    EXPECT_EQ(MainTable.DisplayTextAt(1, descricao->Index()), "Fechado");
    EXPECT_EQ(MainTable.DisplayTextAt(3, descricao->Index()), ""); // no such code

    // Calculated values follow an edit.
    MainTable.Edit();
    valor->AsFloat = 1;
    // Recalculated as soon as VALOR is assigned, before any Post. Cancel brings VALOR back to
    // 100.5 and with it the double, 201.
    EXPECT_EQ(dobro->AsFloat(), 2);
    MainTable.Cancel();
    EXPECT_EQ(dobro->AsFloat(), 201);

    // AND binds tighter than OR, and a final asterisk matches any ending. Gama passes as "PE"
    // above 1000 and Delta by its name; Alfa is "PE" too but is worth only 100.5.
    MainTable.SetFilter("SITUACAO = 'PE' AND VALOR > 1000 OR NOME = 'De*'");
    MainTable.SetFiltered(true);
    EXPECT_EQ(names(), QStringList({"Gama", "Delta"}));
    MainTable.SetFiltered(false);
    MainTable.OnFilterRecord = [](Query& q, bool& accept) { accept = q.FieldByName("VALOR")->AsFloat < 50; };
    // With the filter text cleared, the handler alone decides: 20 and 0.25 are below 50.
    MainTable.SetFilter(QString());
    MainTable.SetFiltered(true);
    EXPECT_EQ(names(), QStringList({"beta", "Delta"}));
}

// Covers the checks that can refuse a value on assignment and the one made at Post. A refusal
// throws and leaves the record in edit with its earlier value.
TEST_F(QueryTest, FieldRulesGuardTheRecord)
{
    setUpMainTable();
    MainTable.Open();
    Field* nome = MainTable.FieldByName("NOME");
    QStringList changes;
    nome->OnValidate = [](Field& f) {
        if (f.AsString().size() < 2)
            throw platform::DatabaseError("Nome curto");
    };
    nome->OnChange = [&](Field& f) { changes << f.AsString(); };
    MainTable.Edit();
    EXPECT_THROW(nome->AsString = "x", platform::DatabaseError);
    EXPECT_EQ(nome->AsString(), "Alfa"); // the refused value is not kept
    nome->AsString = "Alfinha";
    // Only the accepted value is reported: OnChange does not run for one that OnValidate refused.
    EXPECT_EQ(changes, QStringList({"Alfinha"}));
    // Removed because the next assignment is an empty text, which this rule would refuse as
    // shorter than two characters.
    nome->OnValidate = nullptr;
    nome->Text = "";
    EXPECT_TRUE(nome->IsNull()); // an empty text is null, as in Oracle

    nome->Required = true;
    // Required is checked at Post and not on assignment, so a field may be empty while the user is
    // still editing.
    EXPECT_THROW(MainTable.Post(), platform::DatabaseError);
    EXPECT_EQ(MainTable.State(), DataSetState::Edit);
    nome->AsString = "ok";

    Field* valor = MainTable.FieldByName("VALOR");
    EXPECT_THROW(valor->AsString = "abc", platform::DatabaseError);
    // Text that is not a number is refused before it replaces anything, so the field keeps 100.5.
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 100.5);
    valor->ReadOnly = true;
    EXPECT_THROW(valor->AsFloat = 3, platform::DatabaseError);
    MainTable.Post();
    EXPECT_EQ(nome->AsString(), "ok");
}

// A dataset does not outlive its connection, and opening it does not bring the connection back: it
// throws instead.
TEST_F(QueryTest, ClosingTheConnectionClosesItsDatasets)
{
    setUpMainTable();
    MainTable.Open();
    db.database().Close();
    EXPECT_FALSE(MainTable.Active());
    EXPECT_THROW(MainTable.Open(), platform::DatabaseError);
}

TEST_F(QueryTest, InMemoryTableKeepsItsRowsWithoutWriting)
{
    // The criteria table of the browse windows: an empty select whose update object holds
    // only comments, so rows are added, changed and removed in memory.
    Query Q_Criterio;
    UpdateSql Upd_Criterio;
    Upd_Criterio.ModifySQL = "/* inserido para permitir alterar */";
    Upd_Criterio.InsertSQL = "/* inserido para permitir inserir */";
    Upd_Criterio.DeleteSQL = "/* inserido para permitir excluir */";
    // The condition 1 = 0 returns no rows, so the select serves only to define the five columns.
    Q_Criterio.SQL = "select  rpad(' ',2) conector, rpad(' ',30) campo, rpad(' ',15) operador, "
                     "rpad(' ',40) valor1, rpad(' ',40) valor2 from dual where 1 = 0";
    Q_Criterio.CachedUpdates = true;
    Q_Criterio.UpdateObject = &Upd_Criterio;
    Q_Criterio.Open();
    EXPECT_TRUE(Q_Criterio.IsEmpty());
    // Oracle returns unquoted column names in capitals, which is why the lower-case aliases come
    // back this way.
    EXPECT_EQ(Q_Criterio.FieldNames(), QStringList({"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"}));
    for (const char* campo : {"NOME", "VALOR"}) {
        Q_Criterio.Append();
        Q_Criterio.FieldByName("CAMPO")->AsString = campo;
        Q_Criterio.FieldByName("OPERADOR")->AsString = "=";
        Q_Criterio.Post();
    }
    Q_Criterio.First();
    Q_Criterio.Delete();
    // The statements hold only comments, so there is no row for them to affect, yet the apply must
    // not fail as it does for an update that finds no row. CommitUpdates then empties the cache
    // and the rows stay in the dataset.
    Q_Criterio.ApplyUpdates();
    Q_Criterio.CommitUpdates();

    // Copying the rows by position into another in-memory table.
    Query copia;
    copia.SQL = Q_Criterio.SQL.Text();
    copia.CachedUpdates = true;
    copia.Open();
    for (Q_Criterio.First(); !Q_Criterio.Eof(); Q_Criterio.Next()) {
        copia.Append();
        // Copying by position works because both queries were opened from the same SQL text and so
        // have the same columns in the same order.
        for (int i = 0; i < Q_Criterio.FieldCount(); ++i)
            copia.Fields(i)->Value = Q_Criterio.Fields(i)->Value;
        copia.Post();
    }
    ASSERT_EQ(copia.RecordCount(), 1);
    EXPECT_EQ(copia.FieldByName("CAMPO")->AsString(), "VALOR");
    // CONECTOR was never filled; a null field reads as empty text.
    EXPECT_EQ(copia.FieldByName("CONECTOR")->AsString(), "");
}

// RefreshRecord puts values read by another query into the current record as if they had been read
// at opening. Columns that query does not select, SITUACAO here, keep what the user typed.
TEST_F(QueryTest, RefreshedRecordTakesTheStoredValuesAsItsOwnAndWritesNothing)
{
    setUpMainTable();
    MainTable.Open();
    Query lida;
    lida.SQL = "SELECT ID, NOME, VALOR FROM TARVO.DS_PEDIDO WHERE ID = :ID";
    // Closes, sets the key and opens, so each call reads the row as it is stored now. The result
    // is false when no row has that key.
    auto le = [&](int id) {
        lida.Close();
        lida.ParamByName("ID")->AsInteger = id;
        lida.Open();
        return MainTable.RefreshRecord(lida);
    };
    // Written straight to the table after MainTable was opened, so the dataset still shows "Alfa"
    // and 100.5 until it is refreshed.
    db.exec("UPDATE TARVO.DS_PEDIDO SET NOME = 'Alfa Ltda', VALOR = 200 WHERE ID = 1");

    // In edit with the stored name changed elsewhere and the value typed here: the name follows
    // the database, the typed situation stays a change.
    MainTable.Edit();
    MainTable.FieldByName("SITUACAO")->AsString = "FE";
    ASSERT_TRUE(le(1));
    EXPECT_EQ(MainTable.State(), DataSetState::Edit);
    EXPECT_EQ(MainTable.FieldByName("NOME")->AsString(), "Alfa Ltda");
    EXPECT_EQ(MainTable.FieldByName("NOME")->OldValue().toString(), "Alfa Ltda");
    // The new name is both value and old value, so the field has no change of its own. The record
    // still counts as modified because of SITUACAO.
    EXPECT_FALSE(MainTable.FieldByName("NOME")->Modified());
    EXPECT_TRUE(MainTable.Modified());
    MainTable.Cancel();
    EXPECT_EQ(MainTable.FieldByName("NOME")->AsString(), "Alfa Ltda")
        << "the stored value, not the one read at opening";

    // A posted change that the stored values undo leaves nothing to write.
    MainTable.Edit();
    MainTable.FieldByName("VALOR")->AsFloat = 999;
    MainTable.Post();
    EXPECT_TRUE(MainTable.UpdatesPending());
    ASSERT_TRUE(le(1));
    // VALOR was the only cached change. Once the stored 200 replaces the typed 999, value and old
    // value agree and the row leaves the cache.
    EXPECT_FALSE(MainTable.UpdatesPending());
    EXPECT_DOUBLE_EQ(MainTable.FieldByName("VALOR")->AsFloat(), 200);

    // Posted and edited again, a refresh finds nothing new typed.
    MainTable.Edit();
    MainTable.FieldByName("SITUACAO")->AsString = "AB";
    MainTable.Post();
    MainTable.Edit();
    ASSERT_TRUE(le(1));
    // "AB" was posted before this edit began, so it is not a change made in it. Modified speaks of
    // the current edit and not of what waits in the cache.
    EXPECT_FALSE(MainTable.Modified());
    MainTable.Cancel();

    // No stored row: the record stays as it was.
    MainTable.Next();
    EXPECT_FALSE(le(99));
    EXPECT_EQ(MainTable.FieldByName("NOME")->AsString(), "beta");
    // Only the direct update shows in the table: refreshing and posting into the cache have sent
    // nothing.
    EXPECT_EQ(dbNames(), QStringList({"Alfa Ltda", "beta", "Gama", "Delta"}));
}
