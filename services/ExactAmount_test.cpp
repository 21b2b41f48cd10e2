/*
 * Tests ExactAmount's decimal text, how it reads stored doubles, and its SQL sums over a real
 * database file. The SQL test fills a fresh database with 100000 rows of 0.1 and a handful of odd
 * values. It checks that SqlSums over the rows meeting SqlSummable gives the same total as adding
 * FromStored of each row one by one.
 */
#include "services/ExactAmount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "storage/Database.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

TEST(ExactAmount, TextKeepsEveryDecimalAndNoTrailingZeros) {
    struct Case {
        int64_t whole;
        int64_t units;
        const char* text;
    };
    // {1, 250000000} is 1 yuan plus 2.5 yuan of units, which gives 3.5. {-1, 50000000} is -1 +
    // 0.5, which gives -0.5. The int64 limits show that the 128-bit value prints past int64's
    // range on both signs.
    const Case cases[] = {
        {0, 0, "0"},
        {0, 10000000, "0.1"},
        {-35, -50000000, "-35.5"},
        {300, 0, "300"},
        {1234, 56789012, "1234.56789012"},
        {0, -1, "-0.00000001"},
        {100000, 0, "100000"},
        // Fractions beyond a yuan carry into the whole part.
        {1, 250000000, "3.5"},
        {-1, 50000000, "-0.5"},
        {std::numeric_limits<int64_t>::max(), 99999999, "9223372036854775807.99999999"},
        {std::numeric_limits<int64_t>::min(), -99999999, "-9223372036854775808.99999999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactAmount::FromParts(c.whole, c.units).Text(), c.text) << c.text;
    }
}

TEST(ExactAmount, StoredAmountsReadToTheirEighthDecimal) {
    struct Case {
        double stored;
        const char* text;
    };
    // 0.123456789 rounds at the 8th decimal up to ...79, and 1e15 has no fraction.
    const Case cases[] = {
        {0.1, "0.1"},
        {-35.5, "-35.5"},
        {1234.56789012, "1234.56789012"},
        {-0.00000001, "-0.00000001"},
        {0.123456789, "0.12345679"},
        {1e15, "1000000000000000"},
        // Left out of sums, so nothing here either.
        {1.7976931348623157e308, "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactAmount::FromStored(c.stored).Text(), c.text) << c.text;
    }
    // A thousand additions of 0.1 come to exactly 100, where a double sum would drift.
    ExactAmount sum;
    for (int i = 0; i < 1000; ++i) {
        sum += ExactAmount::FromStored(0.1);
    }
    EXPECT_EQ(sum.Text(), "100");
    EXPECT_EQ(sum.Sign(), 1);
    EXPECT_EQ(ExactAmount::FromStored(-0.5).Sign(), -1);
    EXPECT_EQ(ExactAmount().Sign(), 0);
}

// The SQL sums of a real file's stored amounts agree with the same amounts added one by one, stay
// exact where binary sums drift, and do not overflow with the largest amounts an int64 holds.
TEST(ExactAmount, SqlSumsOfStoredAmountsAreExact) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    // The recursive CTE inserts 100000 rows of 0.1, whose exact total is 10000.
    test::Exec(
        "insert into shzl(time,type,cont) with recursive n(i) as (select 1 union all select i+1 "
        "from n where i<100000) select '2026-01-01','jz',0.1 from n");
    // 'abc' casts to REAL 0 and adds nothing. 1e999 (infinity), -1e300 and NULL fail SqlSummable
    // and drop out. The later rows therefore sum to -35.5 + 300 + 1234.56789012 = 1499.06789012.
    test::Exec(
        "insert into shzl(time,type,cont) values('2026-01-02','jz',-35.5),"
        "('2026-01-03','jz',300),('2026-01-04','jz',1234.56789012),('2026-01-05','jz','abc'),"
        "('2026-01-06','jz',1e999),('2026-01-07','jz',-1e300),('2026-01-08','jz',NULL)");
    struct Case {
        const char* where;
        const char* sum;
    };
    // "1" takes every row: 10000 + 1499.06789012 = 11499.06789012. "0" takes none, and the NULL
    // sums read as 0.
    const Case cases[] = {
        {"cont=0.1", "10000"},
        {"time>'2026-01-01'", "1499.06789012"},
        {"1", "11499.06789012"},
        {"0", "0"},
    };
    DbConnection db = OpenDatabase();
    for (const Case& c : cases) {
        ExactAmount sum;
        const std::string sql = "select " + ExactAmount::SqlSums("c") +
                                " from (select CAST(cont AS REAL) as c from shzl where " + c.where +
                                ") where " + ExactAmount::SqlSummable("c");
        ASSERT_TRUE(ReadRows(db.get(), sql, [&](const RowView& row) {
            sum = ExactAmount::FromSums(row.Integer(0), row.Integer(1), row.Integer(2));
        })) << sql;
        EXPECT_EQ(sum.Text(), c.sum) << c.where;
    }
    ExactAmount oneByOne;
    // FromStored turns the rows beyond the bound into 0, just as the SQL condition leaves them
    // out, so both totals agree.
    ASSERT_TRUE(ReadRows(db.get(), "select CAST(cont AS REAL) from shzl where cont is not null",
                         [&](const RowView& row) {
                             oneByOne +=
                                 ExactAmount::FromStored(std::stod(std::string(row.Text(0))));
                         }));
    EXPECT_EQ(oneByOne.Text(), "11499.06789012");

    // Three amounts of nearly 2^63 yuan each, whose whole parts alone overflow an int64 sum.
    ASSERT_TRUE(ExecuteSql(db.get(),
                           "delete from shzl; insert into shzl(time,type,cont) values"
                           "('t','jz',9.2e18),('t','jz',9.2e18),('t','jz',9.2e18),"
                           "('t','jz',-0.25)"));
    ExactAmount large;
    ASSERT_TRUE(
        ReadRows(db.get(), "select " + ExactAmount::SqlSums("CAST(cont AS REAL)") + " from shzl",
                 [&](const RowView& row) {
                     large = ExactAmount::FromSums(row.Integer(0), row.Integer(1), row.Integer(2));
                 }));
    // Each whole part is 9200000000000000000, so the thousand-million column sums to 27600000000.
    // The -0.25 adds -25000000 units, giving 27599999999999999999.75.
    EXPECT_EQ(large.Text(), "27599999999999999999.75");
    CloseDatabase(db);
}

}  // namespace
}  // namespace tavelo
