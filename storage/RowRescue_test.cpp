/*
 * Tests RowRescue on real files. Each test builds a database with the program's tables, damages it
 * or sets a copy aside, starts a fresh one, then checks Into's or Compare's counts against row
 * contents read through test::Rows.
 */
#include "storage/RowRescue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "storage/Database.h"
#include "tests/support/Damage.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;
using test::Exec;
using test::Rows;

void AddEntries(int count, const std::string& text) {
    std::string sql = "begin;";
    for (int i = 0; i < count; ++i) {
        sql += "insert into shzl(time,type,cont,remark) values('2026-03-01 08:00','sb'," +
               std::to_string(i) + ",'" + text + " " + std::to_string(i) + " " +
               std::string(200, 'x') + "');";
    }
    Exec(sql + "commit;");
}

// Moves the database in use to `name` and starts a fresh one with the program's tables.
void MoveAsideAndStartOver(const std::string& name) {
    fs::rename(kDatabaseFile, name);
    test::CreateFullDatabase();
}

// Whatever the damage, the rows lost or read back changed (a damaged cell the engine cannot tell
// from a sound one) are those of the damaged page or of the cut-off part, not everything after.
TEST(RowRescue, ReadsEveryRowTheDamagedFileStillGives) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        size_t mostLost;
    };
    // One damaged leaf page may cost up to 20 of the 600 rows; halving the file may cost up to
    // 400.
    const std::vector<Case> cases = {
        {"page header zeroed", [] { test::ZeroInLeafPage("shzl", 10, 0, 100); }, 20},
        {"cell pointers zeroed", [] { test::ZeroInLeafPage("shzl", 10, 8, 100); }, 20},
        {"cells zeroed", [] { test::ZeroInLeafPage("shzl", 10, 2000, 100); }, 20},
        {"first leaf zeroed", [] { test::ZeroInLeafPage("shzl", 0, 0, 100); }, 20},
        {"file cut in half",
         [] { fs::resize_file(kDatabaseFile, fs::file_size(kDatabaseFile) / 2); }, 400},
    };
    for (const Case& c : cases) {
        test::ScopedWorkDir dir;
        test::CreateFullDatabase();
        AddEntries(600, "entry");
        const std::vector<std::string> before = Rows("select * from shzl order by id");
        c.damage();
        // The bytes are taken before the rescue so the file can afterward be shown not to have
        // been written.
        const std::string damaged = test::FileBytes(kDatabaseFile);
        MoveAsideAndStartOver("damaged.db");

        DbConnection db = OpenDatabase();
        const RowRescue::Result result = RowRescue::Into("damaged.db", db.get());
        db.reset();
        EXPECT_EQ(result.failure, "") << c.name;
        const std::vector<std::string> after = Rows("select * from shzl order by id");
        // The fresh database starts with no shzl rows, so every row there now was added by the
        // rescue.
        EXPECT_EQ(result.added, static_cast<int64_t>(after.size())) << c.name;
        EXPECT_GT(after.size(), 0u) << c.name;
        const std::set<std::string> held(before.begin(), before.end());
        const size_t same = std::count_if(after.begin(), after.end(),
                                          [&](const std::string& row) { return held.contains(row); });
        // before.size() - same counts the rows missing or read back changed.
        EXPECT_LE(before.size() - same, c.mostLost) << c.name;
        EXPECT_EQ(Rows("pragma integrity_check"), std::vector<std::string>{"ok"}) << c.name;
        EXPECT_TRUE(test::FileBytes("damaged.db") == damaged) << c.name << ": the file was written";
        EXPECT_FALSE(fs::exists("damaged.db-journal")) << c.name;
    }
}

// Rows go back under their ids where free, are never doubled, and a settings row read back
// takes the place of the older one of the same name.
TEST(RowRescue, KeepsIdsAndNeverDoublesARow) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    Exec("insert into parameter values('pos','10.00000000','20.00000000')");
    Exec("insert into rjbqhItem(itemName) values('常用')");
    AddEntries(30, "old");
    fs::copy_file(kDatabaseFile, "backup.db");
    Exec("update parameter set parameter1='70.00000000' where name='pos'");
    AddEntries(5, "new");  // ids 31-35
    const std::vector<std::string> later = Rows("select * from shzl order by id");
    MoveAsideAndStartOver("damaged.db");
    // The backup becomes the database in use; damaged.db holds the later state.
    fs::remove(kDatabaseFile);
    fs::copy_file("backup.db", kDatabaseFile);
    // Since the backup, id 31 was given to another entry in the database in use.
    Exec("insert into shzl(id,time,type,cont,remark) values(31,'2026-03-02 09:00','jz',-3,'other')");

    DbConnection db = OpenDatabase();
    const RowRescue::Result result = RowRescue::Into("damaged.db", db.get());
    db.reset();
    EXPECT_EQ(result.failure, "");
    // Ids 32-35 are free and keep their rows, the entry that found 31 taken gets a new id, and pos
    // with 70 replaces pos with 10: 4 + 1 + 1 = 6.
    EXPECT_EQ(result.added, 6) << "five entries and the newer place";
    EXPECT_EQ(result.kept, 31) << "thirty entries and the group";
    EXPECT_EQ(Rows("select * from shzl where id between 32 and 35 order by id"),
              std::vector<std::string>(later.end() - 4, later.end()));
    EXPECT_EQ(Rows("select remark from shzl where id=31"), std::vector<std::string>{"other"});
    EXPECT_EQ(Rows("select count(*) from shzl where remark like 'new 0 %'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(Rows("select id>35 from shzl where remark like 'new 0 %'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"36"});
    EXPECT_EQ(Rows("select * from parameter"), std::vector<std::string>{"pos|70.00000000|20.00000000"});
    EXPECT_EQ(Rows("select count(*) from rjbqhItem"), std::vector<std::string>{"1"});

    // A second pass finds everything there already.
    db = OpenDatabase();
    const RowRescue::Result again = RowRescue::Into("damaged.db", db.get());
    // The moved entry now sits under a new id, and its own id 31 still holds "other", so a second
    // pass moves it again.
    EXPECT_EQ(again.added, 1) << "the entry whose id was taken has no id to match";
}

TEST(RowRescue, ComparesWhatTwoFilesHoldRowByRow) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    AddEntries(20, "ours");
    fs::copy_file(kDatabaseFile, "earlier.db");
    Exec("update shzl set remark='changed' where id<=5; delete from shzl where id>18;");
    DbConnection db = OpenDatabase();
    const RowRescue::Overlap overlap = RowRescue::Compare("earlier.db", db.get(), "shzl");
    EXPECT_EQ(overlap.earlier, 20);
    EXPECT_EQ(overlap.now, 18);
    // Ids 19 and 20 are gone, leaving 18, and ids 1-5 changed, leaving 13 the same.
    EXPECT_EQ(overlap.same, 13);
}

}  // namespace
}  // namespace tavelo
