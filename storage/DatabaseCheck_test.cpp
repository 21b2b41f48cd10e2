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
#include <thread>

#include "storage/DailyBackup.h"
#include "storage/Database.h"
#include "storage/DeepCheck.h"
#include "storage/Schema.h"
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
    CDailyBackup::Take(kNow - 2 * 86400);
    AddEntries(2);
    CDailyBackup::Take(kNow - 86400);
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

// Damage inside the file, past what opening it reads: the start leaves it to the deep check,
// whose lock-free verdict is confirmed under the locks before the file is set aside.
TEST(DatabaseCheck, DamageInsideTheFileIsFoundByTheDeepCheckAndConfirmedBeforeTheFileMoves) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    AddEntries(300);
    // With the index it has, the file needs no repair at start, so nothing reads it whole then.
    Exec(kCreateShzlTimeIndex);
    {
        std::fstream file("taveloDB.db", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(fs::file_size("taveloDB.db") / 2));
        file << std::string(4096, '\xff');
    }
    const std::string before = Contents("taveloDB.db");
    RecordingMessages messages;
    CDatabaseCheck(messages, kNow).Run();
    EXPECT_TRUE(messages.m_shown.empty());
    EXPECT_TRUE(Contents("taveloDB.db") == before) << "opening it changed nothing";

    EXPECT_EQ(CDeepCheck().Run(kNow), CDeepCheck::Verdict::kSuspect);
    EXPECT_FALSE(fs::exists(CDailyBackup::kFolder)) << "a damaged file is never kept as a backup";
    EXPECT_TRUE(CDatabaseCheck(messages, kNow).SetAsideIfDamaged());
    EXPECT_TRUE(Contents(CDatabaseCheck::DamagedName(kNow)) == before);
    ASSERT_EQ(messages.m_shown.size(), 1u);
    EXPECT_NE(messages.m_shown[0].find("没有可用的备份"), std::string::npos);
    EXPECT_EQ(Rows("pragma quick_check"), std::vector<std::string>{"ok"});
}

TEST(DatabaseCheck, TheDeepCheckPassesASoundFileAndStopsWhenAsked) {
    test::ScopedWorkDir dir;
    EXPECT_EQ(CDeepCheck().Run(kNow), CDeepCheck::Verdict::kUnknown) << "no file";
    test::CreateFullDatabase();
    AddEntries(300);
    CDeepCheck deep;
    EXPECT_EQ(deep.Run(kNow), CDeepCheck::Verdict::kSound);
    EXPECT_TRUE(fs::exists(fs::path(CDailyBackup::kFolder) / CDailyBackup::NameFor(kNow)));
    RecordingMessages messages;
    EXPECT_FALSE(CDatabaseCheck(messages, kNow).SetAsideIfDamaged());
    deep.Stop();
    EXPECT_EQ(deep.Run(kNow + 86400), CDeepCheck::Verdict::kUnknown);
    EXPECT_FALSE(fs::exists(fs::path(CDailyBackup::kFolder) / CDailyBackup::NameFor(kNow + 86400)));
}

// The program keeps writing while the deep check reads the whole file and copies it.
TEST(DatabaseCheck, WritesGoThroughWhileTheDeepCheckAndTheBackupRun) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    AddEntries(20000);
    std::atomic<bool> done{false};
    CDeepCheck::Verdict verdict = CDeepCheck::Verdict::kUnknown;
    std::thread check([&] {
        verdict = CDeepCheck().Run(kNow);
        done = true;
    });
    // A write makes the copy start over, so the writes end at some point to let it finish.
    int writes = 0;
    while (!done && writes < 100) {
        DbConnection db = OpenDatabase();
        EXPECT_TRUE(ExecuteSql(db.get(), "insert into shzl(time,type,cont,remark) "
                                         "values('2026-03-02 08:00','sb',0,'while checking')"))
            << "write " << writes;
        ++writes;
    }
    check.join();
    EXPECT_EQ(verdict, CDeepCheck::Verdict::kSound);
    EXPECT_EQ(Rows("select count(*) from shzl where remark='while checking'"),
              std::vector<std::string>{std::to_string(writes)});
    ASSERT_TRUE(fs::exists(fs::path(CDailyBackup::kFolder) / CDailyBackup::NameFor(kNow)));
    EXPECT_TRUE(CDailyBackup::Sound(
        (fs::path(CDailyBackup::kFolder) / CDailyBackup::NameFor(kNow)).string()));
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
