/*
 * Checks LoadParameters and SaveWindowPosition on files in a scratch folder. The cases are the
 * creation of a new database with its five tables, adding only the missing tables to a foreign
 * file, and one row kept for repeated saves. They also cover telling a locked table from an empty
 * one, the message and exception when no file can be created, and a save into a file without the
 * table. RecordingMessages keeps each text instead of showing it, so the messages can be counted.
 */
#include "storage/Parameters.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "storage/Database.h"
#include "storage/DatabaseCheck.h"
#include "storage/Schema.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Exec;
using test::Rows;

class RecordingMessages : public IMessageBox {
public:
    void ShowMessage(const std::string& text) override { m_shown.push_back(text); }
    std::vector<std::string> m_shown;
};

TEST(Parameters, FirstStartCreatesTheDatabaseWithEmptyTables) {
    test::ScopedWorkDir dir;
    RecordingMessages messages;
    // A first start shows no message; the check only creates.
    EXPECT_TRUE(LoadParameters(" name='pos'", messages).empty());
    EXPECT_TRUE(messages.m_shown.empty());
    EXPECT_EQ(Rows("select name from sqlite_master where type='table' and name not like "
                   "'sqlite%' order by name"),
              (std::vector<std::string>{"parameter", "rjbqhItem", "rjbqhNode", "shzl",
                                        "shzlRepeat"}));
    EXPECT_EQ(Rows("select sql from sqlite_master where name='shzl'"),
              std::vector<std::string>{
                  "CREATE TABLE [shzl] ([id] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,[time] "
                  "DATETIME NOT NULL, [type] NVARCHAR(10) NOT NULL, [cont] INT64(20), [remark] "
                  "NVARCHAR(500))"});
    EXPECT_EQ(Rows("select sql from sqlite_master where name='shzlRepeat'"),
              std::vector<std::string>{kCreateEntryRepeats});
    EXPECT_EQ(Rows("select count(*) from parameter"), std::vector<std::string>{"0"});
}

TEST(Parameters, AnExistingFileGetsOnlyItsMissingTables) {
    test::ScopedWorkDir dir;
    // The unrelated table and its row survive, and only the program's five tables are added.
    Exec("create table other(x); insert into other values(7)");
    RecordingMessages messages;
    EXPECT_TRUE(LoadParameters(" name='pos'", messages).empty());
    EXPECT_TRUE(messages.m_shown.empty());
    EXPECT_EQ(Rows("select name from sqlite_master where type='table' and name not like "
                   "'sqlite%' order by name"),
              (std::vector<std::string>{"other", "parameter", "rjbqhItem", "rjbqhNode", "shzl",
                                        "shzlRepeat"}));
    EXPECT_EQ(Rows("select x from other"), std::vector<std::string>{"7"});
}

TEST(Parameters, SavedPositionReadsBackAsOneRow) {
    test::ScopedWorkDir dir;
    RecordingMessages messages;
    LoadParameters(" name='pos'", messages);
    SaveWindowPosition(100, 20);
    // The second save finds the row pos and updates it, so one row remains with the newer left.
    SaveWindowPosition(-8, 20);
    EXPECT_EQ(Rows("select * from parameter"),
              std::vector<std::string>{"pos|-8.00000000|20.00000000"});
    const auto records = LoadParameters(" name='pos'", messages);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_strParameter1, "-8.00000000");
    // LeadingInt stops at the point, reading "-8.00000000" as -8.
    EXPECT_EQ(LeadingInt(records[0].m_strParameter1), -8);
    EXPECT_EQ(LeadingInt(records[0].m_strParameter2), 20);
}

TEST(Parameters, AnUnreadableTableIsToldApartFromOneWithoutTheRow) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    RecordingMessages messages;
    bool failed = false;
    EXPECT_TRUE(LoadParameters(" name='pos'", messages, &failed).empty());
    EXPECT_FALSE(failed);
    DbConnection holder = OpenDatabase();
    // While another connection holds an exclusive transaction the select fails and failed is set,
    // though the answer is as empty as before.
    ASSERT_TRUE(ExecuteSql(holder.get(), "begin exclusive"));
    EXPECT_TRUE(LoadParameters(" name='pos'", messages, &failed).empty());
    EXPECT_TRUE(failed);
}

TEST(Parameters, EndsWhenTheDatabaseCannotBeCreated) {
    test::ScopedWorkDir dir;
    // Root writes into read-only folders, so the failure is then made with a folder of that name.
    if (geteuid() == 0) {
        // The directory occupies the database's path, so no file can be created there.
        std::filesystem::create_directory(kDatabaseFile);
    } else {
        chmod(dir.Path().c_str(), 0500);
    }
    RecordingMessages messages;
    EXPECT_THROW(LoadParameters(" name='pos'", messages), DatabaseCreationError);
    // Rights are restored before any assertion can return early.
    chmod(dir.Path().c_str(), 0700);
    ASSERT_EQ(messages.m_shown.size(), 1u);
    // The one message begins with a fixed text, the absolute path of the file and a line break.
    EXPECT_TRUE(messages.m_shown[0].starts_with("创建数据库失败！\n" +
                                                std::filesystem::absolute(kDatabaseFile).string() +
                                                "\n"));
}

TEST(Parameters, SavingIntoAFileWithoutTheTableStoresNothingQuietly) {
    test::ScopedWorkDir dir;
    Exec("create table other(x)");
    // No start-up check has run to create the table, so the save fails quietly.
    SaveWindowPosition(1, 2);
    EXPECT_EQ(Rows("select count(*) from sqlite_master where name='parameter'"),
              std::vector<std::string>{"0"});
    RecordingMessages messages;
    // Loading afterwards runs the check, which adds the tables, and finds no row.
    EXPECT_TRUE(LoadParameters(" name='pos'", messages).empty());
}

}  // namespace
}  // namespace tavelo
