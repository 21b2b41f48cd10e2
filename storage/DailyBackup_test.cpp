#include "storage/DailyBackup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kDay = 24 * 60 * 60;
// Noon of 1 March 2026 in every time zone's reach of the same date.
constexpr std::time_t kFirstMarch = 1772366400;

int CopyCount() {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(CDailyBackup::kFolder)) {
        n += entry.path().extension() == ".db" ? 1 : 0;
    }
    return n;
}

TEST(DailyBackup, OneCopyADayAndTheNewestFourteenKept) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    test::Exec("insert into shzl(time,type,cont,remark) values('2026-03-01 08:00','sb',0,'a')");
    EXPECT_TRUE(CDailyBackup::Take(kFirstMarch));
    EXPECT_FALSE(CDailyBackup::Take(kFirstMarch + 3600));
    EXPECT_EQ(CopyCount(), 1);
    for (int day = 1; day < 20; ++day) {
        EXPECT_TRUE(CDailyBackup::Take(kFirstMarch + day * kDay));
    }
    EXPECT_EQ(CopyCount(), CDailyBackup::kKept);
    EXPECT_FALSE(fs::exists(fs::path(CDailyBackup::kFolder) / CDailyBackup::NameFor(kFirstMarch)));
    const auto newest = CDailyBackup::NewestGood();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->filename(), CDailyBackup::NameFor(kFirstMarch + 19 * kDay));
    // The copy is a database of its own holding the entry.
    fs::rename(*newest, "taveloDB.db");
    EXPECT_EQ(test::Rows("select remark from shzl"), std::vector<std::string>{"a"});
}

TEST(DailyBackup, AFailedCopyLeavesNothingBehind) {
    test::ScopedWorkDir dir;
    std::ofstream("taveloDB.db") << std::string(4096, 'g');
    EXPECT_FALSE(CDailyBackup::Take(kFirstMarch));
    EXPECT_EQ(CopyCount(), 0);
    // Nor is a damaged copy ever picked to start from.
    fs::copy_file("taveloDB.db", fs::path(CDailyBackup::kFolder) / CDailyBackup::NameFor(kFirstMarch));
    EXPECT_FALSE(CDailyBackup::NewestGood());
}

}  // namespace
}  // namespace tavelo
