#include "storage/DatabaseCheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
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
#include "tests/support/Damage.h"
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
void KillMidTransaction(const char* file = "taveloDB.db") {
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file, &db);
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
        int leastEntries;  // shzl rows afterwards
        int mostEntries;
    };
    const std::vector<Case> cases = {
        {"zero-byte file", [] { std::ofstream("taveloDB.db", std::ios::trunc); }, false, 0, 0},
        {"shzl dropped", [] { Exec("drop table shzl"); }, false, 0, 0},
        {"parameter dropped", [] { Exec("drop table parameter"); }, false, 300, 300},
        {"garbage", [] { std::ofstream("taveloDB.db", std::ios::trunc) << std::string(8192, 'g'); },
         true, 0, 0},
        // The rows of the half that is left are read back into the new file.
        {"truncated",
         [] { fs::resize_file("taveloDB.db", fs::file_size("taveloDB.db") / 2); }, true, 100, 299},
        {"killed mid-transaction", [] { KillMidTransaction(); }, false, 300, 300},
    };
    for (const Case& c : cases) {
        test::ScopedWorkDir dir;
        test::CreateFullDatabase();
        Exec("insert into parameter values('pos','10.00000000','20.00000000')");
        AddEntries(300);
        c.damage();
        const std::string before = Contents("taveloDB.db");
        RecordingMessages messages;
        DatabaseCheck(messages, kNow).Run();
        const fs::path aside = DatabaseCheck::DamagedName(kNow);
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
        const int entries = std::stoi(Rows("select count(*) from shzl")[0]);
        EXPECT_GE(entries, c.leastEntries) << c.name;
        EXPECT_LE(entries, c.mostEntries) << c.name;
        EXPECT_FALSE(fs::exists(DatabaseCheck::RollbackName(kNow))) << c.name;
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
    DailyBackup::Take(kNow - 2 * 86400);
    AddEntries(2);
    DailyBackup::Take(kNow - 86400);
    std::ofstream(fs::path(DailyBackup::kFolder) / DailyBackup::NameFor(kNow), std::ios::trunc)
        << "not a database";
    std::ofstream("taveloDB.db", std::ios::trunc) << std::string(8192, 'g');
    ASSERT_TRUE(messages.m_shown.empty());

    DatabaseCheck(messages, kNow).Run();
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"5"});
    ASSERT_EQ(messages.m_shown.size(), 1u);
    EXPECT_NE(messages.m_shown[0].find(DailyBackup::NameFor(kNow - 86400)), std::string::npos);
    EXPECT_NE(messages.m_shown[0].find(DatabaseCheck::DamagedName(kNow)), std::string::npos);
}

// Damage inside the file, past what opening it reads: the start leaves it to the deep check,
// whose lock-free verdict is confirmed under the locks before the file is set aside.
TEST(DatabaseCheck, DamageInsideTheFileIsFoundByTheDeepCheckAndConfirmedBeforeTheFileMoves) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    AddEntries(300);
    // With the index it has, the file needs no repair at start, so nothing reads it whole then.
    Exec(kCreateEntriesTimeIndex);
    {
        std::fstream file("taveloDB.db", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(fs::file_size("taveloDB.db") / 2));
        file << std::string(4096, '\xff');
    }
    const std::string before = Contents("taveloDB.db");
    RecordingMessages messages;
    DatabaseCheck(messages, kNow).Run();
    EXPECT_TRUE(messages.m_shown.empty());
    EXPECT_TRUE(Contents("taveloDB.db") == before) << "opening it changed nothing";

    EXPECT_EQ(DeepCheck().Run(kNow), DeepCheck::Verdict::kSuspect);
    EXPECT_FALSE(fs::exists(DailyBackup::kFolder)) << "a damaged file is never kept as a backup";
    EXPECT_TRUE(DatabaseCheck(messages, kNow).SetAsideIfDamaged());
    EXPECT_TRUE(Contents(DatabaseCheck::DamagedName(kNow)) == before);
    ASSERT_EQ(messages.m_shown.size(), 1u);
    EXPECT_NE(messages.m_shown[0].find("没有可用的备份"), std::string::npos);
    EXPECT_EQ(Rows("pragma quick_check"), std::vector<std::string>{"ok"});
}

TEST(DatabaseCheck, TheDeepCheckPassesASoundFileAndStopsWhenAsked) {
    test::ScopedWorkDir dir;
    EXPECT_EQ(DeepCheck().Run(kNow), DeepCheck::Verdict::kUnknown) << "no file";
    test::CreateFullDatabase();
    AddEntries(300);
    DeepCheck deep;
    EXPECT_EQ(deep.Run(kNow), DeepCheck::Verdict::kSound);
    EXPECT_TRUE(fs::exists(fs::path(DailyBackup::kFolder) / DailyBackup::NameFor(kNow)));
    RecordingMessages messages;
    EXPECT_FALSE(DatabaseCheck(messages, kNow).SetAsideIfDamaged());
    deep.Stop();
    EXPECT_EQ(deep.Run(kNow + 86400), DeepCheck::Verdict::kUnknown);
    EXPECT_FALSE(fs::exists(fs::path(DailyBackup::kFolder) / DailyBackup::NameFor(kNow + 86400)));
}

// The program keeps writing while the deep check reads the whole file and copies it.
TEST(DatabaseCheck, WritesGoThroughWhileTheDeepCheckAndTheBackupRun) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    AddEntries(20000);
    std::atomic<bool> done{false};
    DeepCheck::Verdict verdict = DeepCheck::Verdict::kUnknown;
    std::thread check([&] {
        verdict = DeepCheck().Run(kNow);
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
    EXPECT_EQ(verdict, DeepCheck::Verdict::kSound);
    EXPECT_EQ(Rows("select count(*) from shzl where remark='while checking'"),
              std::vector<std::string>{std::to_string(writes)});
    ASSERT_TRUE(fs::exists(fs::path(DailyBackup::kFolder) / DailyBackup::NameFor(kNow)));
    EXPECT_TRUE(DailyBackup::Sound(
        (fs::path(DailyBackup::kFolder) / DailyBackup::NameFor(kNow)).string()));
}

TEST(DatabaseCheck, AFileLockedByAnotherProgramIsLeftAlone) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    AddEntries(3);
    DbConnection holder = OpenDatabase();
    ASSERT_TRUE(ExecuteSql(holder.get(), "begin exclusive"));
    const std::string before = Contents("taveloDB.db");
    RecordingMessages messages;
    DatabaseCheck(messages, kNow).Run();
    holder.reset();
    EXPECT_TRUE(messages.m_shown.empty());
    EXPECT_EQ(Contents("taveloDB.db"), before);
    EXPECT_FALSE(fs::exists(DatabaseCheck::DamagedName(kNow)));
}

TEST(DatabaseCheck, SaysWhereAndWhyTheDatabaseCouldNotBeCreated) {
    test::ScopedWorkDir dir;
    fs::create_directory(kDatabaseFile);
    RecordingMessages messages;
    EXPECT_THROW(DatabaseCheck(messages, kNow).Run(), DatabaseCreationError);
    ASSERT_EQ(messages.m_shown.size(), 1u);
    EXPECT_EQ(messages.m_shown[0],
              "创建数据库失败！\n" + fs::absolute(kDatabaseFile).string() + "\n" +
                  std::strerror(EISDIR));
}

// 3,000 entries and yesterday's backup, then 40 more: damage that only the index on the entries'
// time suffers is mended in place, from the tables; nothing is set aside or taken from the backup.
TEST(DatabaseCheck, DamageOnlyInAnIndexIsRebuiltInPlaceAndLosesNothing) {
    for (const int offset : {0, 8, 2000}) {
        test::ScopedWorkDir dir;
        test::CreateFullDatabase();
        Exec(kCreateEntriesTimeIndex);
        Exec("insert into parameter values('pos','10.00000000','20.00000000')");
        AddEntries(3000);
        DailyBackup::Take(kNow - 86400);
        AddEntries(40);
        const std::vector<std::string> before = test::AllEntries();
        const std::vector<std::string> schema = Rows("select sql from sqlite_master order by name");
        test::ZeroInLeafPage("shzl_time_kind", 3, offset, 100);
        ASSERT_EQ(DeepCheck().Run(kNow), DeepCheck::Verdict::kSuspect) << offset;

        RecordingMessages messages;
        EXPECT_TRUE(DatabaseCheck(messages, kNow).SetAsideIfDamaged()) << offset;
        EXPECT_FALSE(fs::exists(DatabaseCheck::DamagedName(kNow))) << offset;
        EXPECT_TRUE(test::AllEntries() == before) << offset;
        EXPECT_EQ(Rows("pragma integrity_check"), std::vector<std::string>{"ok"}) << offset;
        EXPECT_EQ(Rows("select sql from sqlite_master order by name"), schema) << offset;
        EXPECT_EQ(Rows("select count(*) from shzl indexed by shzl_time_kind where time>''"),
                  std::vector<std::string>{"3040"})
            << offset;
        ASSERT_EQ(messages.m_shown.size(), 1u) << offset;
        EXPECT_NE(messages.m_shown[0].find("索引"), std::string::npos) << offset;
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2)
            << offset << ": only the database and the backups are left";
    }
}

// When the tables themselves are damaged the file is set aside byte for byte, yesterday's backup
// restored, and every row the damaged file still gives is added to it under its own id.
TEST(DatabaseCheck, RowsTheDamagedFileStillGivesAreAddedToTheRestoredBackup) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        int leastNew;  // of the 40 entries added since the backup, those that come back
    };
    const std::vector<Case> cases = {
        {"an early page of the entries zeroed", [] { test::ZeroInLeafPage("shzl", 5, 0, 100); },
         40},
        {"the file's last page cut off",
         [] { fs::resize_file("taveloDB.db", fs::file_size("taveloDB.db") - 4096); }, 20},
    };
    for (const Case& c : cases) {
        test::ScopedWorkDir dir;
        test::CreateFullDatabase();
        Exec(kCreateEntriesTimeIndex);
        AddEntries(3000);
        DailyBackup::Take(kNow - 86400);
        const std::vector<std::string> backedUp = test::AllEntries();
        AddEntries(40);
        const std::vector<std::string> before = test::AllEntries();
        c.damage();
        const std::string damaged = test::FileBytes("taveloDB.db");

        RecordingMessages messages;
        EXPECT_TRUE(DatabaseCheck(messages, kNow).SetAsideIfDamaged()) << c.name;
        EXPECT_TRUE(test::FileBytes(DatabaseCheck::DamagedName(kNow)) == damaged) << c.name;
        EXPECT_EQ(Rows("pragma integrity_check"), std::vector<std::string>{"ok"}) << c.name;
        const std::vector<std::string> after = test::AllEntries();
        EXPECT_TRUE(std::includes(after.begin(), after.end(), backedUp.begin(), backedUp.end(),
                                  [](const std::string& a, const std::string& b) {
                                      return std::stoll(a) < std::stoll(b);
                                  }))
            << c.name << ": a row of the backup is missing";
        const auto back = static_cast<int>(after.size() - backedUp.size());
        EXPECT_GE(back, c.leastNew) << c.name;
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i], before[i]) << c.name << ": ids or rows changed";
        }
        ASSERT_EQ(messages.m_shown.size(), 1u) << c.name;
        EXPECT_NE(messages.m_shown[0].find("已从备份恢复"), std::string::npos) << c.name;
        EXPECT_NE(messages.m_shown[0].find("找回了 " + std::to_string(back) + " 条"),
                  std::string::npos)
            << c.name << ": " << messages.m_shown[0];
    }
}

// Writing is refused past a size, as on a full disk: the restore of a sound backup fails. The
// user reads why and where the backup is; the damaged file and every backup stay as they were,
// and no backup is taken of the stand-in database while the message is still up.
TEST(DatabaseCheck, ARestoreThatFailsSaysWhyAndKeepsEveryBackup) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    AddEntries(2000);
    DailyBackup::Take(kNow - 86400);
    const fs::path backup = fs::path(DailyBackup::kFolder) / DailyBackup::NameFor(kNow - 86400);
    const std::string backupBytes = test::FileBytes(backup);
    std::ofstream("taveloDB.db", std::ios::trunc) << std::string(8192, 'g');

    // The stand-in database and its journal fit below the limit; the backup does not.
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // What the deep check would do if it ran while the message is on show.
        class TakingBackupsWhileShown : public IMessageBox {
        public:
            void ShowMessage(const std::string& text) override {
                std::ofstream("shown.txt") << text;
                DeepCheck().Run(kNow);
            }
        } messages;
        DatabaseCheck(messages, kNow).Run();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string shown = test::FileBytes("shown.txt");
    EXPECT_NE(shown.find("未能从备份恢复（"), std::string::npos) << shown;
    EXPECT_NE(shown.find(fs::absolute(backup).string()), std::string::npos) << shown;
    EXPECT_EQ(shown.find("没有可用的备份"), std::string::npos) << shown;
    EXPECT_EQ(test::FileBytes(DatabaseCheck::DamagedName(kNow)), std::string(8192, 'g'));
    EXPECT_TRUE(test::FileBytes(backup) == backupBytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(DailyBackup::kFolder), fs::directory_iterator()),
              1)
        << "no backup was taken while the message was up";
    EXPECT_EQ(Rows("pragma integrity_check"), std::vector<std::string>{"ok"});
    // Once the message has been read, the day's backup goes ahead beside the kept one.
    EXPECT_EQ(DeepCheck().Run(kNow), DeepCheck::Verdict::kSound);
    EXPECT_TRUE(test::FileBytes(backup) == backupBytes);
    EXPECT_TRUE(fs::exists(fs::path(DailyBackup::kFolder) / DailyBackup::NameFor(kNow)));
}

// A hot journal of another database, left beside ours, would replace our entries when played
// back: the file and the journal are saved first, and our file is put back as it was.
TEST(DatabaseCheck, AStrayJournalOfAnotherDatabaseIsSavedAndOurFileKept) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    AddEntries(300);
    Exec("insert into rjbqhItem(itemName) values('常用')");
    fs::copy_file("taveloDB.db", "other.db");
    Exec("update shzl set remark='ours '||id; update rjbqhItem set itemName='我的'");
    const std::vector<std::string> ours = test::AllEntries();
    const std::string ourBytes = test::FileBytes("taveloDB.db");
    KillMidTransaction("other.db");
    ASSERT_GT(fs::file_size("other.db-journal"), 0u);
    fs::copy_file("other.db-journal", "taveloDB.db-journal");
    const std::string journalBytes = test::FileBytes("taveloDB.db-journal");

    RecordingMessages messages;
    DatabaseCheck(messages, kNow).Run();
    EXPECT_TRUE(test::AllEntries() == ours);
    EXPECT_EQ(Rows("pragma integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_FALSE(fs::exists("taveloDB.db-journal"));
    const std::string saved = DatabaseCheck::RollbackName(kNow);
    EXPECT_TRUE(test::FileBytes(saved) == ourBytes);
    EXPECT_TRUE(test::FileBytes(saved + "-journal") == journalBytes);
    ASSERT_EQ(messages.m_shown.size(), 1u);
    EXPECT_NE(messages.m_shown[0].find("不属于它的日志文件"), std::string::npos);
    EXPECT_NE(messages.m_shown[0].find(fs::absolute(saved).string() + "-journal"),
              std::string::npos);
}

// Two first starts on an empty folder at once: the second finds the first one's tables, both go
// on without a word, and the stored statements are the program's own, word for word.
TEST(DatabaseCheck, TwoFirstStartsAtOnceBothSucceed) {
    for (int round = 0; round < 30; ++round) {
        test::ScopedWorkDir dir;
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int n = 0; n < 2; ++n) {
            const pid_t child = fork();
            if (child == 0) {
                close(go[1]);
                char byte = 0;
                // Both wait until the pipe is closed, then start together.
                while (read(go[0], &byte, 1) > 0) {
                }
                RecordingMessages messages;
                try {
                    DatabaseCheck(messages, kNow).Run();
                } catch (const DatabaseCreationError&) {
                    _exit(2);
                }
                _exit(messages.m_shown.empty() ? 0 : 3);
            }
            children.push_back(child);
        }
        close(go[0]);
        close(go[1]);
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << " status " << status;
        }
        EXPECT_EQ(Rows("select sql from sqlite_master where name in ('parameter','shzl') "
                       "order by name"),
                  (std::vector<std::string>{kCreateParameter, kCreateEntries}))
            << round;
        EXPECT_EQ(Rows("select count(*) from sqlite_master where name='shzl_time_kind'"),
                  std::vector<std::string>{"1"});
    }
}

}  // namespace
}  // namespace tavelo
