/*
 * Checks EntrySearch against a full database of ten entries added in SetUp, whose ids 1 to 10 are
 * named in the cases. Found asks for the first 100 rows and keeps their ids in result order,
 * newest first, and each query is tried both through the kept index and through the once path.
 * Other tests read one SearchResult for its day facts, spans, exact sums and paging, or change the
 * file through Exec to show that the next search sees the change. The last two tests use an older
 * file or no file, and show that searching leaves them as they were.
 */
#include "services/EntrySearch.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/Entries.h"
#include "services/EntryOccurrences.h"
#include "storage/Schema.h"
#include "storage/TextCodec.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Exec;

class EntrySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CreateFullDatabase();
        // ids 1..
        EntriesAdd("2026-10-01 12:00", "jz", "-35.5", "午饭 Lunch");           // 1
        EntriesAdd("2026-10-02 08:00", "sb", "0", "买菜：白菜、豆腐");         // 2
        EntriesAdd("2026-10-03 09:00", "tx", "0", "交电费 100% 完成");         // 3
        EntriesAdd("2026-10-04 10:00", "jz", "35.5", "退款");                   // 4
        EntriesAdd("2026-10-05 11:00", "sb", "0", "file_name it's \"q\" a\\b"); // 5
        EntriesAdd("2026-10-06 12:00", "sb", "0", "<b>bold</b> &amp;");        // 6
        EntriesAdd("2026-10-07 13:00", "sb", "0", "癮昣丂");                    // 7
        EntriesAdd("2026-10-08 14:00", "jz", "-12", "LUNCH again 午");          // 8
        EntriesAdd("2026-09-01 08:00", "sb", "0", "Привет ａｂ");              // 9
        EntriesAdd("2026-08-01 08:00", "sb", "0", "");                          // 10
        // Id 10's remark becomes a single byte 0xFF stored as text, which is not valid UTF-8.
        Exec("update shzl set remark=CAST(X'FF' AS TEXT) where id=10");
    }

    static std::vector<int64_t> Found(const std::string& query, bool once = false) {
        std::vector<int64_t> ids;
        for (const SearchResult::Row& row : EntrySearch::Find(query, 1, 100, once).rows) {
            ids.push_back(row.id);
        }
        return ids;
    }

    test::ScopedWorkDir m_dir;
};

// The cases cover Chinese found by characters, Latin in any case, SQL wildcards, quotes and markup
// taken as plain text, and numbers taken as amounts: "-35.5" finds only the spending, "35.5"
// either sign, "+35.5" only the income, and "12.00" matches -12.
TEST_F(EntrySearchTest, FindsTextsByCharactersCaseAndAmountsLiterally) {
    using Ids = std::vector<int64_t>;
    const struct {
        const char* query;
        Ids ids;  // newest first
    } cases[] = {
        {"午", {8, 1}},
        {"午饭", {1}},
        {"豆腐", {2}},
        {"白菜、豆", {2}},
        {"lunch", {8, 1}},
        {"LuNcH", {8, 1}},
        {"饭 lu", {1}},
        {"%", {3}},
        {"100%", {3}},
        {"_", {5}},
        {"'", {5}},
        {"\"q\"", {5}},
        {"\\", {5}},
        {"<b>", {6}},
        {"&amp;", {6}},
        {"*", {}},
        {"a", {8, 6, 5}},  // never the 'a' inside 癮's stored bytes
        {"@", {}},         // nor the '@' inside 丂's
        {"癮", {7}},
        {"昣丂", {7}},
        {"-35.5", {1}},
        {"35.5", {4, 1}},
        {"+35.5", {4}},
        {"-12", {8}},
        {"100", {3}},
        {"12.00", {8}},
        {"没有的", {}},
        {"   ", {}},
        {"ПРИВЕТ", {9}},
        {"ＡＢ", {9}},
        {"привет ａｂ", {9}},
        {"\xEF\xBF\xBD", {10}},  // stands for the stored bytes that are no character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Found(c.query), c.ids) << c.query;
        // A single search, as the terminal's, reads only candidates and finds the same.
        EXPECT_EQ(Found(c.query, true), c.ids) << c.query << " once";
    }
    // Very long queries of wildcards, or of quotes before a real character, find nothing and do
    // not fail.
    EXPECT_EQ(Found(std::string(10000, '%')), Ids{});
    EXPECT_EQ(Found(std::string(10000, '\'') + "午"), Ids{});
}

TEST_F(EntrySearchTest, GivesTheDayTheSpansAndTheExactLedgerOfAllFound) {
    // The echoed query has its blanks trimmed; the two 35.5 entries of opposite sign give a
    // balance of 0.
    const SearchResult result = EntrySearch::Find(" 35.5 ", 1, 20);
    EXPECT_EQ(result.query, "35.5");
    EXPECT_EQ(result.total, 2);
    EXPECT_EQ(result.income, "35.5");
    EXPECT_EQ(result.spending, "-35.5");
    EXPECT_EQ(result.balance, "0");
    ASSERT_EQ(result.rows.size(), 2u);
    // rows[1] is id 1, which is older than id 4.
    const SearchResult::Row& lunch = result.rows[1];
    EXPECT_EQ(lunch.id, 1);
    EXPECT_EQ(lunch.date, "2026-10-01");
    EXPECT_EQ(lunch.time, "12:00");
    EXPECT_EQ(lunch.weekday, "周四");
    EXPECT_EQ(lunch.lunar, "八月廿一");
    EXPECT_EQ(lunch.type, "jz");
    EXPECT_EQ(lunch.amount, "-35.5");
    EXPECT_TRUE(lunch.amountMatch);
    EXPECT_EQ(lunch.text, "午饭 Lunch");

    const SearchResult lunches = EntrySearch::Find("LUNCH", 1, 20);
    using Spans = std::vector<std::pair<int64_t, int64_t>>;
    // Spans count characters, not bytes: in "午饭 Lunch" the match starts after three characters,
    // giving [3, 8).
    EXPECT_EQ(lunches.rows[0].spans, (Spans{{0, 5}}));
    EXPECT_EQ(lunches.rows[1].spans, (Spans{{3, 8}}));
    EXPECT_FALSE(lunches.rows[1].amountMatch);
    // -35.5 plus -12 gives -47.5.
    EXPECT_EQ(lunches.spending, "-47.5");
    EXPECT_EQ(lunches.income, "0");
}

TEST_F(EntrySearchTest, SumsStayExactOverManyTenths) {
    // Adds ten thousand ledger rows of 0.1 in a single statement.
    Exec("insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union all "
         "select i + 1 from n where i < 10000) select '2020-01-01 08:00','jz',0.1,'tenth' from n");
    const SearchResult result = EntrySearch::Find("tenth", 1, 10);
    EXPECT_EQ(result.total, 10000);
    // 10000 times 0.1 sums to exactly 1000, and 10 per page makes 1000 pages.
    EXPECT_EQ(result.income, "1000");
    EXPECT_EQ(result.balance, "1000");
    EXPECT_EQ(result.pages, 1000);
}

TEST_F(EntrySearchTest, PagesNewestFirstAndKeepsAPageInRange) {
    // Dates from 2025-01-01 to 2025-01-25, older than every entry made in SetUp.
    for (int i = 0; i < 25; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2025-01-%02d 08:00", i + 1);
        EntriesAdd(time, "sb", "0", "page " + std::to_string(i));
    }
    // Newest first, page 3 of 10 per page holds the five oldest, "page 4" down to "page 0".
    const SearchResult third = EntrySearch::Find("page", 3, 10);
    EXPECT_EQ(third.total, 25);
    EXPECT_EQ(third.pages, 3);
    ASSERT_EQ(third.rows.size(), 5u);
    EXPECT_EQ(third.rows.front().text, "page 4");
    EXPECT_EQ(third.rows.back().text, "page 0");
    // A page past the end is clamped to the last page.
    EXPECT_EQ(EntrySearch::Find("page", 99, 10).page, 3);
    EXPECT_EQ(EntrySearch::Find("page", 1, 10).rows.front().text, "page 24");

    // Bad page text and a negative perPage fall back to page 1 with 20 rows.
    const nlohmann::json json = nlohmann::json::parse(EntrySearch::PageJson("page", "x", "-3"));
    EXPECT_EQ(json["page"], 1);
    EXPECT_EQ(json["perPage"], EntrySearch::kDefaultPerPage);
    EXPECT_EQ(json["rows"].size(), 20u);
    // Each span appears in the JSON as a two-element array.
    EXPECT_EQ(json["rows"][0]["spans"], nlohmann::json::parse("[[0,4]]"));
}

TEST_F(EntrySearchTest, SeesChangesOtherProgramsMakeToTheFile) {
    EXPECT_EQ(Found("午饭"), std::vector<int64_t>{1});
    // Written as another program would, straight into the file in its code page.
    Exec("update shzl set remark=X'" +
         [] {
             std::string hex;
             for (const unsigned char c : ToCodePage("晚饭")) {
                 char two[3];
                 std::snprintf(two, sizeof two, "%02X", c);
                 hex += two;
             }
             return hex;
         }() +
         "' where id=1");
    Exec("delete from shzl where id=2");
    Exec("insert into shzl(time,type,cont,remark) values('2027-01-01 08:00','sb',0,'豆腐 new')");
    // The changed, deleted and inserted rows are all seen; the inserted row gets id 11.
    EXPECT_EQ(Found("午饭"), std::vector<int64_t>{});
    EXPECT_EQ(Found("晚饭"), std::vector<int64_t>{1});
    EXPECT_EQ(Found("豆腐"), std::vector<int64_t>{});
    EXPECT_EQ(Found("new"), std::vector<int64_t>{11});
}

TEST_F(EntrySearchTest, ListsARepeatingEntryOnceWithItsRule) {
    // The weekly reminder is listed once, at its first date, with its rule in words.
    const int64_t id =
        EntriesAddRepeating("2026-01-05 09:00", "tx", "0", "weekly standup", "FREQ=WEEKLY", 0);
    const SearchResult result = EntrySearch::Find("standup", 1, 20);
    ASSERT_EQ(result.total, 1);
    EXPECT_EQ(result.rows[0].id, id);
    EXPECT_EQ(result.rows[0].date, "2026-01-05");
    EXPECT_FALSE(result.rows[0].rule.empty());
    EXPECT_NE(result.rows[0].ruleWords.find("每周"), std::string::npos);
}

// A file an older version made has the entries alone: no repeat rules, no index on time.
TEST(EntrySearchOlderFileTest, SearchesItAndAddsNothingToIt) {
    test::ScopedWorkDir dir;
    // Only the entries table is created.
    Exec(kCreateEntries);
    Exec("insert into shzl(time,type,cont,remark) values('2010-01-01 08:00','sb',0,'Old note')");
    const std::vector<std::string> schema = test::Rows("select name from sqlite_master order by name");
    const SearchResult result = EntrySearch::Find("old", 1, 20);
    ASSERT_EQ(result.total, 1);
    EXPECT_EQ(result.rows[0].text, "Old note");
    EXPECT_EQ(result.rows[0].ruleWords, "");
    // The search leaves the file's schema as it was.
    EXPECT_EQ(test::Rows("select name from sqlite_master order by name"), schema);
}

TEST(EntrySearchWithoutFileTest, FindsNothingAndMakesNoFile) {
    test::ScopedWorkDir dir;
    // Searching without a database file finds nothing and creates no file.
    EXPECT_EQ(EntrySearch::Find("x", 1, 20).total, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "taveloDB.db"));
}

}  // namespace
}  // namespace tavelo
