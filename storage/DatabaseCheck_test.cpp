#include "storage/DatabaseCheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "storage/DailyBackup.h"
#include "storage/Database.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;
using test::Exec;
using test::Rows;

constexpr std::time_t kNow = 1772366400;  // 1 March 2026, noon

class RecordingMessages : public IMessageBox {
public:
    void ShowMessage(const std::string& text) override { m_shown.push_back(text); }
    std::vector<std::string> m_shown;
};

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void AddEntries(int count) {
    std::string sql = "begin;";
    for (int i = 0; i < count; ++i) {
        sql += "insert into shzl(time,type,cont,remark) values('2026-03-01 08:00','sb',0,"
               "'entry " + std::to_string(i) + " " + std::string(200, 'x') + "');";
    }
    Exec(sql + "commit;");
}

// A run killed part-way through a transaction that had already spilled to the file.
void KillMidTransaction() {
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open("taveloDB.db", &db);
        sqlite3_exec(db, "pragma cache_size=1; begin; delete from shzl;"
                         "insert into shzl(time,type,cont,remark) "
                         "select time,type,cont,remark||remark from shzl;",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "insert into shzl(time,type,cont,remark) select time,type,cont,remark "
                         "from shzl", nullptr, nullptr, nullptr);
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// Every case keeps what was stored before: the entries read back, or the damaged file is kept
// byte for byte beside a fresh database, and the user is told whenever a file was set aside.
TEST(DatabaseCheck, RepairsWhatIsSafeAndSetsDamagedFilesAside) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool setAside;
        std::string entries;  // count of shzl rows afterwards
    };
    const std::vector<Case> cases = {
        {"zero-byte file", [] { std::ofstream("taveloDB.db", std::ios::trunc); }, false, "0"},
        {"shzl dropped", [] { Exec("drop table shzl"); }, false, "0"},
        {"parameter dropped", [] { Exec("drop table parameter"); }, false, "300"},
        {"garbage", [] { std::ofstream("taveloDB.db", std::ios::trunc) << std::string(8192, 'g'); },
         true, "0"},
        {"truncated",
         [] { fs::resize_file("taveloDB.db", fs::file_size("taveloDB.db") / 2); }, true, "0"},
        {"killed mid-transaction", KillMidTransaction, false, "300"},
    };
    for (const Case& c : cases) {
        test::ScopedWorkDir dir;
        test::CreateFullDatabase();
        Exec("insert into parameter values('pos','10.00000000','20.00000000')");
        AddEntries(300);
        c.damage();
        const std::string before = Contents("taveloDB.db");
        RecordingMessages messages;
        CDatabaseCheck(messages, kNow).Run();
        const fs::path aside = CDatabaseCheck::DamagedName(kNow);
        EXPECT_EQ(fs::exists(aside), c.setAside) << c.name;
        if (c.setAside) {
            EXPECT_EQ(Contents(aside), before) << c.name;
            ASSERT_EQ(messages.m_shown.size(), 1u) << c.name;
            EXPECT_NE(messages.m_shown[0].find(fs::absolute(aside).string()), std::string::npos)
                << c.name;
            EXPECT_NE(messages.m_shown[0].find("新建"), std::string::npos) << c.name;
        } else {
            EXPECT_TRUE(messages.m_shown.empty()) << c.name;
        }
        EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{c.entries}) << c.name;
        EXPECT_EQ(Rows("select count(*) from parameter where name='pos'").size(), 1u) << c.name;
        EXPECT_EQ(Rows("pragma quick_check"), std::vector<std::string>{"ok"}) << c.name;
        EXPECT_EQ(Rows("select count(*) from sqlite_master where type='index' and "
                       "name='shzl_time_kind'"),
                  std::vector<std::string>{"1"})
            << c.name;
    }
}

TEST(DatabaseCheck, ADamagedFileIsReplacedByTheNewestSoundBackup) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    AddEntries(3);
    RecordingMessages messages;
    CDatabaseCheck(messages, kNow - 2 * 86400).Run();
    AddEntries(2);
    CDatabaseCheck(messages, kNow - 86400).Run();
    std::ofstream(fs::path(CDailyBackup::kFolder) / CDailyBackup::NameFor(kNow), std::ios::trunc)
        << "not a database";
    std::ofstream("taveloDB.db", std::ios::trunc) << std::string(8192, 'g');
    ASSERT_TRUE(messages.m_shown.empty());

    CDatabaseCheck(messages, kNow).Run();
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"5"});
    ASSERT_EQ(messages.m_shown.size(), 1u);
    EXPECT_NE(messages.m_shown[0].find(CDailyBackup::NameFor(kNow - 86400)), std::string::npos);
    EXPECT_NE(messages.m_shown[0].find(CDatabaseCheck::DamagedName(kNow)), std::string::npos);
}

TEST(DatabaseCheck, AFileLockedByAnotherProgramIsLeftAlone) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    AddEntries(3);
    DbConnection holder = OpenDatabase();
    ASSERT_TRUE(ExecuteSql(holder.get(), "begin exclusive"));
    const std::string before = Contents("taveloDB.db");
    RecordingMessages messages;
    CDatabaseCheck(messages, kNow).Run();
    holder.reset();
    EXPECT_TRUE(messages.m_shown.empty());
    EXPECT_EQ(Contents("taveloDB.db"), before);
    EXPECT_FALSE(fs::exists(CDatabaseCheck::DamagedName(kNow)));
}

TEST(DatabaseCheck, SaysWhereAndWhyTheDatabaseCouldNotBeCreated) {
    test::ScopedWorkDir dir;
    fs::create_directory(kDatabaseFile);
    RecordingMessages messages;
    EXPECT_THROW(CDatabaseCheck(messages, kNow).Run(), DatabaseCreationError);
    ASSERT_EQ(messages.m_shown.size(), 1u);
    EXPECT_EQ(messages.m_shown[0],
              "创建数据库失败！\n" + fs::absolute(kDatabaseFile).string() + "\n" +
                  std::strerror(EISDIR));
}

}  // namespace
}  // namespace tavelo
