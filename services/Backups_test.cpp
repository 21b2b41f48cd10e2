/*
 * Tests Backups against a full database in a scoped working directory, with TZ set to UTC so that
 * copy names built from local time are predictable. Each test starts from four entries: two notes,
 * one ledger entry and one reminder.
 */
#include "services/Backups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "storage/DailyBackup.h"
#include "storage/StorageError.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

// 1 March 2026, 12:00:00 UTC.
constexpr std::time_t kFirstMarch = 1772366400;
// Seconds in a day, used to space the daily copies.
constexpr std::time_t kDay = 24 * 60 * 60;

class BackupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With TZ at UTC, kFirstMarch gives the stamp "2026-03-01-120000"; TearDown clears it
        // again.
        setenv("TZ", "UTC", 1);
        tzset();
        test::CreateFullDatabase();
        // Gives the expected counts of 2 notes, 1 ledger entry and 1 reminder.
        test::Exec("insert into shzl(time,type,cont,remark) values"
                   "('2026-03-01 08:00','sb',0,'a'),('2026-03-01 09:00','sb',0,'b'),"
                   "('2026-03-01 12:00','jz',-35.5,'c'),('2026-03-01 20:00','tx',0,'d')");
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
    static int Entries() { return std::stoi(test::Rows("select count(*) from shzl").at(0)); }

    test::ScopedWorkDir m_dir;
    NoProgress m_quiet;
};

// Answers false to the first progress report, so any copy longer than one step is cancelled after
// it.
class CancelAtFirstStep final : public IProgress {
public:
    bool Step(std::uint64_t, std::uint64_t) override { return false; }
};

TEST_F(BackupsTest, ListsEachCopyWithWhatItHoldsAndMarksADamagedOne) {
    const BackupCopy taken = Backups::TakeNow(kFirstMarch, m_quiet);
    EXPECT_EQ(taken.name, "taveloDB-2026-03-01-120000.db");
    // A second copy in the same second gets a name of its own.
    EXPECT_EQ(Backups::TakeNow(kFirstMarch, m_quiet).name, "taveloDB-2026-03-01-120000-2.db");
    // A daily name over a file that is not a database is listed as damaged; notes.txt matches no
    // name form and is ignored.
    std::ofstream("backups/taveloDB-2026-02-28.db") << "not a database";
    std::ofstream("backups/notes.txt") << "not a copy";
    const std::vector<BackupCopy> copies = Backups::List();
    ASSERT_EQ(copies.size(), 3u);
    // Same date and time as the first copy, but the longer name sorts it first.
    EXPECT_EQ(copies[0].name, "taveloDB-2026-03-01-120000-2.db");
    EXPECT_EQ(copies[1].name, taken.name);
    EXPECT_EQ(copies[1].date, "2026-03-01");
    EXPECT_EQ(copies[1].time, "12:00:00");
    EXPECT_EQ(copies[1].kind, BackupCopy::Kind::OnDemand);
    EXPECT_FALSE(copies[1].damaged);
    EXPECT_EQ((std::vector<std::int64_t>{copies[1].notes, copies[1].ledger, copies[1].reminders}),
              (std::vector<std::int64_t>{2, 1, 1}));
    // Its modification time is not 2026-02-28, so its time stays empty and it sorts last.
    EXPECT_EQ(copies[2].kind, BackupCopy::Kind::Daily);
    EXPECT_TRUE(copies[2].damaged);
}

TEST_F(BackupsTest, ARestoreIsUndoneByRestoringTheCopySetAsideBeforeIt) {
    const BackupCopy before = Backups::TakeNow(kFirstMarch, m_quiet);
    test::Exec("insert into shzl(time,type,cont,remark) values('2026-03-02 08:00','sb',0,'new')");
    // Sixty seconds later gives the stamp 120100 for the set-aside copy.
    const BackupCopy setAside = Backups::Restore(before.name, kFirstMarch + 60, m_quiet);
    // Back to the four entries of the copy; the entry added after it is gone.
    EXPECT_EQ(Entries(), 4);
    EXPECT_EQ(setAside.name, "taveloDB-2026-03-01-120100-before-restore.db");
    EXPECT_EQ(setAside.kind, BackupCopy::Kind::SetAside);
    // The set-aside copy holds the added note, so 3 notes.
    EXPECT_EQ(setAside.notes, 3);

    Backups::Restore(setAside.name, kFirstMarch + 120, m_quiet);
    // Restoring the set-aside copy brings back the added entry, which has id 5.
    EXPECT_EQ(test::Rows("select remark from shzl where id=5"), std::vector<std::string>{"new"});
}

TEST_F(BackupsTest, ADamagedOrUnknownCopyIsRefusedAndChangesNothing) {
    fs::create_directory("backups");
    std::ofstream("backups/taveloDB-2026-02-28.db") << "not a database";
    // A damaged copy, an absent one, a path outside backups/ and a name of no copy's form.
    for (const std::string name :
         {"taveloDB-2026-02-28.db", "taveloDB-2026-02-27.db", "../taveloDB.db", "x.db"}) {
        EXPECT_THROW(Backups::Restore(name, kFirstMarch, m_quiet), StorageError) << name;
    }
    EXPECT_EQ(Entries(), 4);
    // Only the damaged file remains, so no set-aside copy was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("backups"), {}), 1);
}

TEST_F(BackupsTest, ACancelledCopyOrRestoreLeavesNoFileAndTheDataAsItWas) {
    const BackupCopy small = Backups::TakeNow(kFirstMarch, m_quiet);
    // Enough pages for the copy to take several steps.
    test::Exec("insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union "
               "all select i+1 from n where i<3000) select '2026-03-03 08:00','sb',0,"
               "printf('%.1000c','x') from n");
    CancelAtFirstStep cancel;
    EXPECT_THROW(Backups::TakeNow(kFirstMarch + 1, cancel), WorkCancelled);
    EXPECT_THROW(Backups::TakeInto(m_dir.Path(), kFirstMarch + 1, cancel), WorkCancelled);
    EXPECT_THROW(Backups::Restore(small.name, kFirstMarch + 1, cancel), WorkCancelled);
    // 4 original rows and 3000 added, untouched by the cancelled restore.
    EXPECT_EQ(Entries(), 3004);
    // Only the copy named small is in backups/.
    EXPECT_EQ(std::distance(fs::directory_iterator("backups"), {}), 1);
    // Only the database and backups/ beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path()), {}), 2);
    EXPECT_THROW(Backups::TakeInto(m_dir.Path() / "missing", kFirstMarch, m_quiet),
                 StorageError);
}

TEST_F(BackupsTest, EachKindKeepsItsNewestFourteenWhateverTheDailyPruning) {
    // Sixteen on-demand copies at consecutive seconds, 120000 to 120015.
    for (int i = 0; i < 16; ++i) {
        Backups::TakeNow(kFirstMarch + i, m_quiet);
    }
    for (int day = 0; day < 20; ++day) {
        test::Exec("insert into shzl(time,type,cont,remark) values('2026-03-01 09:00','sb',0,'e')");
        DailyBackup::Take(kFirstMarch + day * kDay);
    }
    int daily = 0;
    int onDemand = 0;
    for (const BackupCopy& copy : Backups::List()) {
        (copy.kind == BackupCopy::Kind::Daily ? daily : onDemand) += 1;
    }
    // Daily pruning keeps its own count and leaves the on-demand copies alone.
    EXPECT_EQ(daily, DailyBackup::kKept);
    EXPECT_EQ(onDemand, Backups::kKeptOfEachKind);
    // The two oldest on-demand copies, 120000 and 120001, were pruned; 120002 is the oldest kept.
    EXPECT_FALSE(fs::exists("backups/taveloDB-2026-03-01-120001.db"));
    EXPECT_TRUE(fs::exists("backups/taveloDB-2026-03-01-120002.db"));
}

}  // namespace
}  // namespace tavelo
