/*
 * Checks LedgerYear against a real database file: ParseYear on its own, then Read over a fixture
 * database in a scoped working directory, comparing the whole JsonLines text and the start and
 * total of Json. The expected figures follow from which rows the inserts make count, by type, by
 * time range and by amount. A second fixture test drops the entries table to see Read raise
 * StorageError with its reason.
 */
#include "services/LedgerYear.h"

#include <gtest/gtest.h>

#include "storage/StorageError.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

// Each test gets a fresh working directory holding a full database, so inserted rows never carry
// over between tests.
class LedgerYearTest : public ::testing::Test {
protected:
    void SetUp() override { test::CreateFullDatabase(); }
    test::ScopedWorkDir m_dir;
};

TEST(LedgerYearParse, TakesFourDigitYearsOnly) {
    EXPECT_EQ(LedgerYear::ParseYear("2026"), 2026);
    EXPECT_EQ(LedgerYear::ParseYear("0001"), 1);
    EXPECT_EQ(LedgerYear::ParseYear("9999"), 9999);
    // Refused: empty text, the year zero, three or five digits, a month suffix, a letter, a
    // leading blank or sign, and a trailing quote.
    for (const char* text :
         {"", "0000", "202", "20266", "2026-01", "20a6", " 2026", "-202", "2026'"}) {
        EXPECT_FALSE(LedgerYear::ParseYear(text).has_value()) << text;
    }
}

// Known cents in several months: sums a binary total would blur, an amount with eight decimals,
// other kinds and other years left out, and each month holding exactly what its month list shows.
TEST_F(LedgerYearTest, SumsEachMonthExactlyOverTheRowsItsListShows) {
    // Ten thousand rows of 0.1 must sum to exactly 1000, which a double total would not give; with
    // the 300 below, January's income is 1300 over 10002 entries.
    test::Exec(
        "insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union all "
        "select i+1 from n where i<10000) select '2026-01-15 12:00','jz',0.1,'tea' from n");
    test::Exec(
        "insert into shzl(time,type,cont,remark) values"
        "('2026-01-01 00:00','jz',-35.5,'lunch'),('2026-01-31 23:59','jz',300,'pay'),"
        "('2026-02-10 09:00','jz',1234.56789012,'fund'),('2026-02-11 09:00','jz',-0.01,'fee'),"
        "('2026-04-01 09:00','sb',500,'note'),('2026-04-02 09:00','tx',-7,'reminder'),"
        "('2026-05-05 09:00','jz','abc','unreadable amount'),"
        "('2026-06-06 09:00','jz',1e999,'too large'),('2026-06-07 09:00','jz',-2.25,'bus'),"
        // Written without leading zeros, this time sorts into September's list, so it is counted
        // there.
        "('2026-1-5 09:00','jz',8,'odd time'),"
        "('2026-12-31 23:59','jz',-99.99,'last'),"
        "('2025-12-31 23:59','jz',1000,'last year'),('2027-01-01 00:00','jz',1000,'next year')");
    const LedgerYear year = LedgerYear::Read(2026);
    // Totals traced from the rows: income 1300 + 1234.56789012 + 8 = 2542.56789012, spending -35.5
    // - 0.01 - 2.25 - 99.99 = -137.75, count 10002 + 2 + 1 + 1 + 1 + 1 = 10008. May counts its
    // unreadable amount but adds nothing to it, June counts only the bus fare, and April's rows of
    // other types count nowhere.
    EXPECT_EQ(
        year.JsonLines(),
        R"({"month":"2026-01","income":"1300","spending":"-35.5","balance":"1264.5","count":10002}
{"month":"2026-02","income":"1234.56789012","spending":"-0.01","balance":"1234.55789012","count":2}
{"month":"2026-03","income":"0","spending":"0","balance":"0","count":0}
{"month":"2026-04","income":"0","spending":"0","balance":"0","count":0}
{"month":"2026-05","income":"0","spending":"0","balance":"0","count":1}
{"month":"2026-06","income":"0","spending":"-2.25","balance":"-2.25","count":1}
{"month":"2026-07","income":"0","spending":"0","balance":"0","count":0}
{"month":"2026-08","income":"0","spending":"0","balance":"0","count":0}
{"month":"2026-09","income":"8","spending":"0","balance":"8","count":1}
{"month":"2026-10","income":"0","spending":"0","balance":"0","count":0}
{"month":"2026-11","income":"0","spending":"0","balance":"0","count":0}
{"month":"2026-12","income":"0","spending":"-99.99","balance":"-99.99","count":1}
{"year":2026,"income":"2542.56789012","spending":"-137.75","balance":"2404.81789012","count":10008}
)");
    EXPECT_TRUE(year.Json().starts_with(
        R"({"year":2026,"months":[{"month":1,"income":"1300","spending":"-35.5","balance":"1264.5","count":10002},)"))
        << year.Json();
    EXPECT_NE(
        year.Json().find(
            R"("total":{"income":"2542.56789012","spending":"-137.75","balance":"2404.81789012","count":10008}})"),
        std::string::npos);
    // A year with no rows reads as twelve empty months rather than as an error.
    EXPECT_EQ(LedgerYear::Read(2024).Total().count, 0);
}

TEST_F(LedgerYearTest, AFileWithoutTheEntriesTableRaisesWhy) {
    test::Exec("drop table shzl");
    try {
        LedgerYear::Read(2026);
        // Reached only when Read returned normally.
        ADD_FAILURE() << "nothing was read yet nothing was raised";
    } catch (const StorageError& e) {
        EXPECT_STREQ(e.what(), "数据库文件已损坏（缺少数据表）");
    }
}

}  // namespace
}  // namespace tavelo
