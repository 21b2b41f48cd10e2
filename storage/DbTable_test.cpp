/*
 * Runs DbTable against a real database file in a scratch folder. The tests cover selects from
 * empty, missing and bad sources, inserts with engine ids, how amounts and hostile texts are
 * stored, Save's update-or-insert, deletes and QueryNumber. They then check the refusal of planted
 * triggers and views, and failures on a corrupt or locked file. Each test opens its own connection
 * with OpenDatabase and checks the file through the Exec and Rows helpers, which take no
 * connection of the test's.
 */
#include "storage/DbTable.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "storage/Database.h"
#include "storage/Records.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Exec;
using test::Rows;

class DbTableTest : public ::testing::Test {
protected:
    // m_dir is a member, so the fixture's constructor makes the work folder before SetUp creates
    // the tables in it.
    void SetUp() override { test::CreateFullDatabase(); }

    EntryRecord Entry(const std::string& remark, double cont = 0) {
        EntryRecord r;
        r.m_strTime = "2012-05-03 08:30";
        r.m_strType = "sb";
        r.m_dCont = cont;
        r.m_strRemark = remark;
        return r;
    }

    test::ScopedWorkDir m_dir;
};

TEST_F(DbTableTest, SelectsNothingFromAnEmptyOrMissingTableOrABadFragment) {
    DbConnection db = OpenDatabase();
    EXPECT_TRUE(DbTable<EntryRecord>(db.get(), "shzl").SelectAll().empty());
    EXPECT_TRUE(DbTable<EntryRecord>(db.get(), "nosuchtable").SelectAll().empty());
    Exec("insert into shzl(time,type,cont,remark) values('t','sb',0,'x')");
    // " where " followed by nothing, or by words that are not SQL, fails, and a failed read gives
    // no rows rather than an error.
    EXPECT_TRUE(DbTable<EntryRecord>(db.get(), "shzl").Select("").empty());
    EXPECT_TRUE(DbTable<EntryRecord>(db.get(), "shzl").Select("this is not sql").empty());
    EXPECT_EQ(DbTable<EntryRecord>(db.get(), "shzl").Select(" 1=1").size(), 1u);
}

TEST_F(DbTableTest, RefusesAFragmentThatCarriesASecondStatement) {
    Exec("insert into shzl(time,type,cont,remark) values('t','sb',0,'x')");
    DbConnection db = OpenDatabase();
    DbTable<EntryRecord> table(db.get(), "shzl");
    // The trailing second statement makes the whole select fail, so nothing is read and nothing is
    // deleted.
    EXPECT_TRUE(table.Select(" 1=1; delete from shzl").empty());
    EXPECT_TRUE(table.Select(" 1=1; drop table shzl;").empty());
    // QueryNumber gives 0 and the delete does not happen, as the count below shows.
    EXPECT_EQ(table.QueryNumber("delete from shzl returning id"), 0.0);
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"1"});
}

TEST_F(DbTableTest, InsertsWithEngineIdsThatAreNeverReused) {
    DbConnection db = OpenDatabase();
    DbTable<EntryRecord> table(db.get(), "shzl");
    ASSERT_TRUE(table.Insert(Entry("a")));
    ASSERT_TRUE(table.Insert(Entry("b")));
    // The id column is AUTOINCREMENT, so the next insert gets 3 rather than the freed 2.
    EXPECT_TRUE(table.DeleteWhere("id", 2));
    ASSERT_TRUE(table.Insert(Entry("c")));
    EXPECT_EQ(Rows("select id, remark from shzl order by id"),
              (std::vector<std::string>{"1|a", "3|c"}));
}

TEST_F(DbTableTest, StoresWholeAmountsAsIntegersAndFractionsAsReals) {
    DbConnection db = OpenDatabase();
    DbTable<EntryRecord> table(db.get(), "shzl");
    // 300 binds as the text "300.000000", which the cont column's integer affinity turns into
    // integer 300 because no fraction is lost, while "-12.500000" stays a real.
    table.Insert(Entry("whole", 300));
    table.Insert(Entry("fraction", -12.5));
    EXPECT_EQ(Rows("select cont, typeof(cont) from shzl order by id"),
              (std::vector<std::string>{"300|integer", "-12.5|real"}));
}

TEST_F(DbTableTest, StoresSingleQuotesAndSqlLookingTextExactly) {
    DbConnection db = OpenDatabase();
    DbTable<EntryRecord> table(db.get(), "shzl");
    // Quotes, a statement terminator, a comment marker, a backslash and a newline all travel in a
    // bound value and must come back byte for byte.
    const std::string hostile = "it's '); drop table shzl; -- \\ \n end";
    ASSERT_TRUE(table.Insert(Entry(hostile)));
    const auto records = table.SelectAll();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_strRemark, hostile);
}

TEST_F(DbTableTest, SaveUpdatesTheRowWithTheKeyOrInsertsANewOne) {
    DbConnection db = OpenDatabase();
    DbTable<EntryRecord> table(db.get(), "shzl");
    table.Insert(Entry("first"));
    EntryRecord edit = Entry("edited");
    edit.m_nID = 1;
    // Row 1 exists, so Save updates it.
    table.Save(edit);
    EntryRecord missing = Entry("new");
    missing.m_nID = 40;
    // No row has id 40, so Save inserts; the key-only id is not written and the engine gives 2.
    table.Save(missing);
    EXPECT_EQ(Rows("select id, remark from shzl order by id"),
              (std::vector<std::string>{"1|edited", "2|new"}));
}

TEST_F(DbTableTest, SelectOneGivesAnEmptyRecordWhenNothingMatches) {
    DbConnection db = OpenDatabase();
    Exec("insert into rjbqhNode(itemID,nodeName,nodePath) values(3,'n','p')");
    DbTable<QuickLaunchNodeRecord> table(db.get(), "rjbqhNode");
    // The one row inserted is expected to carry nodeID 1 from the engine, while an id matching
    // nothing yields a default-constructed record.
    EXPECT_EQ(table.SelectOne("nodeID", 1).m_strNodePath, "p");
    const QuickLaunchNodeRecord none = table.SelectOne("nodeID", 9);
    EXPECT_EQ(none.m_nNodeID, 0);
    EXPECT_EQ(none.m_strNodePath, "");
}

TEST_F(DbTableTest, DeleteOfAMissingIdSucceedsAndChangesNothing) {
    Exec("insert into shzl(time,type,cont,remark) values('t','sb',0,'x')");
    DbConnection db = OpenDatabase();
    // A delete matching no row still executes successfully, so it returns true.
    EXPECT_TRUE(DbTable<EntryRecord>(db.get(), "shzl").DeleteWhere("id", 99));
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"1"});
}

TEST_F(DbTableTest, QueryNumberReadsTheLastCellAndZeroForNothing) {
    DbConnection db = OpenDatabase();
    DbTable<EntryRecord> table(db.get(), "shzl");
    // sum over no rows is NULL, which reads as empty text and so as 0.
    EXPECT_EQ(table.QueryNumber("select sum(cont) from shzl"), 0.0);
    Exec("insert into shzl(time,type,cont,remark) values('t','jz',300,''),('t','jz',-500.5,'')");
    // 300 plus -500.5 gives -200.5.
    EXPECT_EQ(table.QueryNumber("select sum(cont) from shzl"), -200.5);
    // Two rows of two cells each: the last cell of the last row is the cont of id 2.
    EXPECT_EQ(table.QueryNumber("select id, cont from shzl order by id"), -500.5);
    // A statement that fails yields no rows and so 0.
    EXPECT_EQ(table.QueryNumber("select nonsense"), 0.0);
}

// Triggers and views are nothing the program makes: every write that would fire one, and every
// read through one, is refused before it runs, and the connection trusts nothing in the schema.
TEST_F(DbTableTest, TriggersAndViewsPlantedInTheFileAreRefused) {
    // Row 5 must end unchanged and the table "taken" must stay empty, so no trigger body may leave
    // a trace.
    Exec("insert into shzl(id,time,type,cont,remark) values(5,'t','sb',0,'kept')");
    Exec("create table taken(remark)");
    struct Case {
        const char* trigger;
        std::function<bool(const DbTable<EntryRecord>&)> write;
    };
    EntryRecord edit = Entry("edited");
    edit.m_nID = 5;
    const auto insert = [&](const DbTable<EntryRecord>& t) { return t.Insert(Entry("new")); };
    const auto save = [&](const DbTable<EntryRecord>& t) { return t.Save(edit); };
    const auto remove = [](const DbTable<EntryRecord>& t) { return t.DeleteWhere("id", 5); };
    const Case cases[] = {
        {"create trigger t before insert on shzl begin select raise(ignore); end", insert},
        {"create trigger t after insert on shzl begin delete from shzl where id=new.id; end",
         insert},
        {"create trigger t after update on shzl begin insert into taken values(new.remark); end",
         save},
        {"create trigger t before delete on shzl begin insert into taken values(old.remark); end",
         remove},
    };
    // Each connection is opened after its trigger is created, so it sees the trigger; every write
    // must fail and report t as refused while writing.
    for (const Case& c : cases) {
        Exec(c.trigger);
        DbConnection db = OpenDatabase();
        EXPECT_FALSE(c.write(DbTable<EntryRecord>(db.get(), "shzl"))) << c.trigger;
        EXPECT_EQ(RefusedSchemaObject().name, "t") << c.trigger;
        EXPECT_FALSE(RefusedSchemaObject().reading) << c.trigger;
        // Each trigger is dropped, so the next case meets only its own.
        Exec("drop trigger t");
    }
    EXPECT_EQ(Rows("select * from shzl"), std::vector<std::string>{"5|t|sb|0|kept"});
    EXPECT_EQ(Rows("select count(*) from taken"), std::vector<std::string>{"0"});

    // Reading through a view is refused and reported with reading set, and the connection reports
    // trusted_schema as 0.
    Exec("create view v as select * from shzl");
    DbConnection db = OpenDatabase();
    EXPECT_TRUE(DbTable<EntryRecord>(db.get(), "v").SelectAll().empty());
    EXPECT_EQ(RefusedSchemaObject().name, "v");
    EXPECT_TRUE(RefusedSchemaObject().reading);
    std::string trusted;
    ASSERT_TRUE(ReadRows(db.get(), "pragma trusted_schema",
                         [&](const RowView& row) { trusted = row.Text(0); }));
    EXPECT_EQ(trusted, "0");

    // A statement's own common table expression is named like a view, yet is no object of the
    // file, and runs.
    EXPECT_TRUE(ExecuteSql(db.get(), "insert into shzl(time,type,cont,remark) with recursive "
                                     "n(i) as (select 1 union all select i+1 from n where i<3) "
                                     "select 't','sb',0,i from n"));
    // One row was there and the recursive expression adds three, with remarks 1 to 3.
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"4"});
    // Beside one, a planted view is still refused.
    EXPECT_FALSE(ReadRows(db.get(), "WITH n(i) AS (select 1) select * from v, n",
                          [](const RowView&) {}));
    EXPECT_EQ(RefusedSchemaObject().name, "v");
}

TEST(DbTableFaults, ACorruptFileReadsAsEmptyAndIsNotChangedByWrites) {
    test::ScopedWorkDir dir;
    const std::string garbage(4096, 'x');
    // 4096 bytes of x are no database: reads give nothing, an insert fails, and the bytes on disk
    // are the same after closing.
    std::ofstream(kDatabaseFile, std::ios::binary) << garbage;
    DbConnection db = OpenDatabase();
    DbTable<EntryRecord> table(db.get(), "shzl");
    EXPECT_TRUE(table.SelectAll().empty());
    EXPECT_FALSE(table.Insert(EntryRecord{}));
    EXPECT_EQ(table.QueryNumber("select count(*) from shzl"), 0.0);
    CloseDatabase(db);
    std::ifstream in(kDatabaseFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST(DbTableFaults, ALockedFileFailsQuietlyAndLosesNothing) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    Exec("insert into shzl(time,type,cont,remark) values('t','sb',0,'kept')");
    sqlite3* holder = nullptr;
    // A second, raw connection takes an exclusive lock, so the program's connection can neither
    // read nor write.
    ASSERT_EQ(sqlite3_open(kDatabaseFile, &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // The block ends the program's connection before the holder rolls back.
        DbConnection db = OpenDatabase();
        DbTable<EntryRecord> table(db.get(), "shzl");
        EXPECT_TRUE(table.SelectAll().empty());
        EXPECT_FALSE(table.Insert(EntryRecord{}));
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Once the lock is gone, the row inserted before it is still there.
    EXPECT_EQ(Rows("select remark from shzl"), std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace tavelo
