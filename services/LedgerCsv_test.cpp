/*
 * Tests the ledger CSV export on a database in a scoped working directory. One test covers field
 * quoting on its own. Others cover a whole file, with its header, its rows in time order and the
 * exact total, and the day bounds. The last covers a failed or cancelled write, which must leave
 * no file and keep an older one.
 */
#include "services/LedgerCsv.h"

#include <gtest/gtest.h>

#include <fstream>

#include "services/Entries.h"
#include "storage/StagedFile.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

// Read in binary mode, so the byte order mark and the CRLF line ends are compared exactly.
std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LedgerCsvTest : public ::testing::Test {
protected:
    void SetUp() override { test::CreateFullDatabase(); }
    test::ScopedWorkDir m_dir;
    NoProgress m_quiet;
};

// Asks to stop at its second step, as a person's cancel does.
class CancelAtSecondStep final : public IProgress {
public:
    // The first call gets true and every later call false. In Write, the first call reports the
    // count before any row, so the cancel comes at the next progress report.
    bool Step(std::uint64_t, std::uint64_t) override { return ++m_steps < 2; }

private:
    int m_steps = 0;
};

// A formula and a backslash with a semicolon are left unquoted: only commas, quotes, line breaks
// and edge blanks make a field quoted.
TEST(LedgerCsvField, QuotesOnlyWhatRfc4180Needs) {
    const struct {
        std::string text;
        std::string field;
    } cases[] = {
        {"午饭", "午饭"},
        {"", ""},
        {"=SUM(A1:A9)", "=SUM(A1:A9)"},
        {"a,b", "\"a,b\""},
        {"他说\"好\"", "\"他说\"\"好\"\"\""},
        {"line\r\nbreak", "\"line\r\nbreak\""},
        {"lf\nonly", "\"lf\nonly\""},
        {" padded ", "\" padded \""},
        {"\\;<b>", "\\;<b>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LedgerCsv::Field(c.text), c.field) << c.text;
    }
}

// The whole file: the mark, the header, each entry in time order with its sign and every stored
// decimal, texts quoted where needed and written as stored, and the exact total.
TEST_F(LedgerCsvTest, WritesEveryEntryOfTheDaysAsStoredWithTheExactTotal) {
    // Rows just outside both bounds, at 23:59 the day before and at 00:00 the day after, and a
    // note of another type must all be left out.
    EntriesAdd("2027-09-02 12:15", "jz", "-35.5", "午饭, 面\"条\"");
    test::Exec("insert into shzl(time,type,cont,remark) values"
               "('2027-09-01 09:00','jz',1234.56789012,'=1+2')");
    EntriesAdd("2027-09-01 10:00", "sb", "0", "a note is no ledger entry");
    EntriesAdd("2027-09-03 18:00", "jz", "1200", "稿费\r\n第二行");
    EntriesAdd("2027-08-31 23:59", "jz", "7", "before the range");
    EntriesAdd("2027-09-04 00:00", "jz", "8", "after the range");
    const fs::path target = m_dir.Path() / "账目.csv";
    const LedgerCsv::Written written =
        LedgerCsv::Write(target, "2027-09-01", "2027-09-03", m_quiet);
    EXPECT_EQ(written.entries, 3);
    // The total is 1234.56789012 - 35.5 + 1200 = 2399.06789012, exact to the stored decimals.
    EXPECT_EQ(written.total, "2399.06789012");
    EXPECT_EQ(Content(target),
              "\xEF\xBB\xBF日期,时间,金额,内容\r\n"
              "2027-09-01,09:00,1234.56789012,=1+2\r\n"
              "2027-09-02,12:15,-35.5,\"午饭, 面\"\"条\"\"\"\r\n"
              "2027-09-03,18:00,1200,\"稿费\r\n第二行\"\r\n"
              "合计,,2399.06789012,3 条\r\n");
}

TEST_F(LedgerCsvTest, SumsManyTenthsExactlyAndTakesEveryDayWithoutBounds) {
    // 100000 rows of 0.1, so any loss from summing doubles would show up in the total.
    test::Exec(
        "insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union all "
        "select i+1 from n where i<100000) select '2026-01-15 12:00','jz',0.1,'tea' from n");
    // Years 0001 and 9999 are taken when no bounds are given. The text amount 'abc' counts as an
    // entry but not in the sum: 10000 - 0.3 = 9999.7.
    test::Exec("insert into shzl(time,type,cont,remark) values('0001-01-01 00:00','jz',-0.3,'x'),"
               "('9999-12-31 23:59','jz','abc','unreadable amount')");
    const fs::path target = m_dir.Path() / "all.csv";
    const LedgerCsv::Written written = LedgerCsv::Write(target, "", "", m_quiet);
    EXPECT_EQ(written.entries, 100002);
    EXPECT_EQ(written.total, "9999.7");
    const std::string csv = Content(target);
    EXPECT_NE(csv.find("\r\n0001-01-01,00:00,-0.3,x\r\n2026-01-15,12:00,0.1,tea\r\n"),
              std::string::npos);
    // An amount another program stored as text is shown as it is and left out of the sum.
    EXPECT_TRUE(csv.ends_with("9999-12-31,23:59,abc,unreadable amount\r\n合计,,9999.7,100002 条\r\n"));
}

TEST_F(LedgerCsvTest, AFailureOrACancelLeavesNoFileAndSparesTheOldOne) {
    test::Exec(
        "insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union all "
        "select i+1 from n where i<20000) select '2026-01-15 12:00','jz',1,'x' from n");
    // The parent directory does not exist, so the staged file cannot be made, and the write must
    // not create that directory.
    EXPECT_THROW(LedgerCsv::Write(m_dir.Path() / "missing" / "a.csv", "", "", m_quiet),
                 StagedFile::Error);
    EXPECT_FALSE(fs::exists(m_dir.Path() / "missing"));

    const fs::path target = m_dir.Path() / "old.csv";
    std::ofstream(target) << "old";
    CancelAtSecondStep cancel;
    // With 20000 rows, the cancel comes at the progress step after row 4096, after part of the
    // file has been staged.
    EXPECT_THROW(LedgerCsv::Write(target, "", "", cancel), WorkCancelled);
    EXPECT_EQ(Content(target), "old");
    // Only the database and the old file: no staged file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path()), {}), 2);
}

}  // namespace
}  // namespace tavelo
