/*
 * Exercises the daily database copies in a fresh working directory per test or case: one copy a
 * day, pruning to the kept number, and choosing the copy to restore. Plant puts files under day
 * names in backups/ with chosen entries, damage, kind and modification time, so names, contents
 * and clocks can be set against one another and the choice shown to follow what a copy holds
 * rather than its name.
 */
#include "storage/DailyBackup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kDay = 24 * 60 * 60;
// Noon of 1 March 2026 in every time zone's reach of the same date.
constexpr std::time_t kFirstMarch = 1772366400;

// Counts only names ending in .db, so a leftover .part copy would not be counted.
int CopyCount() {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(DailyBackup::kFolder)) {
        n += entry.path().extension() == ".db" ? 1 : 0;
    }
    return n;
}

TEST(DailyBackup, OneCopyADayAndTheNewestFourteenKept) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    test::Exec("insert into shzl(time,type,cont,remark) values('2026-03-01 08:00','sb',0,'a')");
    EXPECT_TRUE(DailyBackup::Take(kFirstMarch));
    // An hour later is still the same day, whose copy exists, so nothing is made.
    EXPECT_FALSE(DailyBackup::Take(kFirstMarch + 3600));
    EXPECT_EQ(CopyCount(), 1);
    // Nineteen more days make 20 copies; pruning to 14 removes the first, holding the fewest
    // entries, and the last, with 20, is the one to restore.
    for (int day = 1; day < 20; ++day) {
        // Each day's copy holds one entry more than the day before.
        test::Exec("insert into shzl(time,type,cont,remark) values('2026-03-01 09:00','sb',0,'b')");
        EXPECT_TRUE(DailyBackup::Take(kFirstMarch + day * kDay));
    }
    EXPECT_EQ(CopyCount(), DailyBackup::kKept);
    EXPECT_FALSE(fs::exists(fs::path(DailyBackup::kFolder) / DailyBackup::NameFor(kFirstMarch)));
    const auto newest = DailyBackup::NewestGood();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->filename(), DailyBackup::NameFor(kFirstMarch + 19 * kDay));
    // The copy is a database of its own holding the entries.
    fs::rename(*newest, "taveloDB.db");
    EXPECT_EQ(test::Rows("select count(*) from shzl"), std::vector<std::string>{"20"});
}

TEST(DailyBackup, AFailedCopyLeavesNothingBehind) {
    test::ScopedWorkDir dir;
    // These bytes are no database, so the copy fails and its .part file is removed.
    std::ofstream("taveloDB.db") << std::string(4096, 'g');
    EXPECT_FALSE(DailyBackup::Take(kFirstMarch));
    EXPECT_EQ(CopyCount(), 0);
    // Nor is a damaged copy ever picked to start from.
    fs::copy_file("taveloDB.db", fs::path(DailyBackup::kFolder) / DailyBackup::NameFor(kFirstMarch));
    // The same bytes under a day's name fail to read and to check, so nothing is offered.
    EXPECT_FALSE(DailyBackup::NewestGood());
}

// A file in the backup folder, named for a day, holding `added` entries of which `deleted` were
// removed again, last written `writtenDaysAgo` days before 1 March.
enum class Kind { Copy, Damaged, LinkToCopy, Fifo };
struct Planted {
    int nameDay;  // days from 1 March of the day in its name
    int added = 0;
    int deleted = 0;
    int writtenDaysAgo = 0;
    Kind kind = Kind::Copy;
};

std::string Bytes(const char* file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string NameOf(int nameDay) { return DailyBackup::NameFor(kFirstMarch + nameDay * kDay); }

// Makes taveloDB.db with `added` entries, the last `deleted` of them removed.
void MakeDatabase(int added, int deleted) {
    // Removing first makes each plant start from an empty database instead of adding to the
    // previous one.
    fs::remove("taveloDB.db");
    test::CreateFullDatabase();
    std::string inserts = "begin;";
    for (int i = 0; i < added; ++i) {
        char time[32];
        // Entry times cycle over 1 to 28 February, so past 28 entries the newest entry time stops
        // growing.
        std::snprintf(time, sizeof time, "2026-02-%02d 08:00", 1 + i % 28);
        inserts += std::string("insert into shzl(time,type,cont,remark) values('") + time +
                   "','sb',0,'n');";
    }
    test::Exec(inserts + "commit");
    if (deleted > 0) {
        // Rows above added less deleted go by id; a later copy with fewer rows still wins only
        // while its insert count reads `added`.
        test::Exec("delete from shzl where id>" + std::to_string(added - deleted));
    }
}

void Plant(const Planted& p) {
    fs::create_directories(DailyBackup::kFolder);
    const fs::path path = fs::path(DailyBackup::kFolder) / NameOf(p.nameDay);
    switch (p.kind) {
    case Kind::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        return;
    case Kind::LinkToCopy:
        // A sound database with more than any other, outside the folder.
        MakeDatabase(p.added, 0);
        fs::copy_file("taveloDB.db", "elsewhere.db", fs::copy_options::overwrite_existing);
        // The link leads outside the folder to a sound database with more entries than any other
        // copy in its case, so reading through it would change the outcome.
        fs::create_symlink(fs::absolute("elsewhere.db"), path);
        return;
    case Kind::Copy:
    case Kind::Damaged:
        MakeDatabase(p.added, p.deleted);
        fs::copy_file("taveloDB.db", path);
        if (p.kind == Kind::Damaged) {
            fs::resize_file(path, fs::file_size(path) / 2);
        }
        break;
    }
    // Both times are set without following links, giving the file-change key that breaks ties in
    // the ranking.
    const timespec written = {kFirstMarch - p.writtenDaysAgo * kDay, 0};
    const timespec times[2] = {written, written};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(DailyBackup, TheCopyToRestoreIsTheSoundOneHoldingTheNewestContent) {
    struct Case {
        const char* what;
        std::vector<Planted> planted;
        std::optional<int> chosen;  // the day in the chosen copy's name
    } cases[] = {
        {"a copy named by a clock 30 days fast holds older content",
         {{30, 2, 0, 0}, {0, 3, 0, 0}}, 0},
        {"fourteen future names, yesterday's content is the newest",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10},
          {11, 11}, {12, 12}, {13, 13}, {14, 14}, {-1, 20}},
         -1},
        {"the copy with the newest content is damaged", {{2, 4, 0, 0, Kind::Damaged}, {1, 3}, {0, 2}},
         1},
        {"entries deleted since: the later copy still holds the newer content",
         {{5, 5, 3, 0}, {4, 4, 0, 1}}, 5},
        {"equal content: the one written last", {{0, 3, 0, 2}, {-3, 3, 0, 1}}, -3},
        {"a link and a FIFO under a copy's name are never read",
         {{60, 50, 0, 0, Kind::LinkToCopy}, {59, 0, 0, 0, Kind::Fifo}, {0, 3}}, 0},
        {"no sound copy", {{0, 3, 0, 0, Kind::Damaged}}, std::nullopt},
    };
    // In the deleted case day 5 keeps 2 rows against day 4's 4, but had 5 inserts, which rank
    // before rows; with equal content, day -3 written one day ago beats day 0 written two days
    // ago.
    for (const Case& c : cases) {
        test::ScopedWorkDir dir;
        for (const Planted& p : c.planted) {
            Plant(p);
        }
        const std::optional<fs::path> chosen = DailyBackup::NewestGood();
        EXPECT_EQ(chosen.has_value(), c.chosen.has_value()) << c.what;
        if (chosen && c.chosen) {
            EXPECT_EQ(chosen->filename(), NameOf(*c.chosen)) << c.what;
        }
    }
}

TEST(DailyBackup, PruningKeepsTheNewestContentTheCopyJustMadeAndNoLinkOrFifoIsTouched) {
    // Days 1 to 14 hold 11 to 24 entries, filling the folder to the kept number before today's
    // copy.
    std::vector<Planted> futureNamed;
    for (int day = 1; day <= 14; ++day) {
        futureNamed.push_back({day, 10 + day});
    }
    // With 40 entries today's copy ranks first and day 1, holding 11, goes. With 5 it ranks last
    // but is kept anyway beside day 14, the newest sound one, and day 1 still goes. The damaged
    // copy ranks below every sound one despite its 20 entries, so it goes instead. A link and a
    // FIFO are neither counted nor removed.
    struct Case {
        const char* what;
        std::vector<Planted> planted;
        int databaseEntries;
        std::vector<int> gone;  // days in the names of the copies removed
    } cases[] = {
        {"fourteen future-named copies holding older content", futureNamed, 40, {1}},
        {"the database holds less than every copy: today's copy stays all the same", futureNamed,
         5, {1}},
        {"a damaged copy goes before a sound one",
         {{-1, 20, 0, 0, Kind::Damaged}, {1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16},
          {7, 17}, {8, 18}, {9, 19}, {10, 20}, {11, 21}, {12, 22}, {13, 23}},
         40,
         {-1}},
        {"links and FIFOs stay as they are and count for nothing",
         {{-20, 100, 0, 0, Kind::LinkToCopy}, {-21, 0, 0, 0, Kind::Fifo}, {-1, 3}}, 40, {}},
    };
    for (const Case& c : cases) {
        test::ScopedWorkDir dir;
        for (const Planted& p : c.planted) {
            Plant(p);
        }
        // Taken before Take, so any write through the link shows as a change in its target.
        const std::string linkTarget = Bytes("elsewhere.db");
        MakeDatabase(c.databaseEntries, 0);
        ASSERT_TRUE(DailyBackup::Take(kFirstMarch)) << c.what;
        EXPECT_TRUE(fs::is_regular_file(fs::path(DailyBackup::kFolder) / NameOf(0))) << c.what;
        for (const Planted& p : c.planted) {
            const bool gone = std::count(c.gone.begin(), c.gone.end(), p.nameDay) > 0;
            // symlink_status looks at the link or FIFO itself rather than what it leads to.
            EXPECT_EQ(fs::exists(fs::symlink_status(fs::path(DailyBackup::kFolder) /
                                                    NameOf(p.nameDay))),
                      !gone)
                << c.what << ": " << NameOf(p.nameDay);
        }
        EXPECT_EQ(Bytes("elsewhere.db"), linkTarget) << c.what;
    }
}

}  // namespace
}  // namespace tavelo
