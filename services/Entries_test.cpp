/*
 * Tests the entries service against a real database file in a scratch working directory. Each
 * fixture test starts from a freshly created full schema, calls the public functions, then checks
 * both their answer texts and the raw rows that Rows reads back. Reads are held to their exact
 * output forms: single-quoted rows for the pages and JSON for the calendar. Writes are checked for
 * what reached the table and for the errors they raise when a text, the file, a lock or a trigger
 * stops them from storing anything. Repeating entries need the repeats table created first, after
 * which the lists and marks must show their occurrences.
 */
#include "services/Entries.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "services/EntryOccurrences.h"
#include "services/PictureShow.h"
#include "storage/Database.h"
#include "storage/DbRecord.h"
#include "storage/Schema.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Exec;
using test::Rows;

class EntriesTest : public ::testing::Test {
protected:
    // The member m_dir is constructed before SetUp runs, so the database is created inside that
    // scratch directory and is discarded with it after each test.
    void SetUp() override { test::CreateFullDatabase(); }
    test::ScopedWorkDir m_dir;
};

// An empty table still gives each read its own empty form: "]" for the full list, the empty text
// for a condition, and 0 for the sum.
TEST_F(EntriesTest, AnEmptyTableAnswersWithEachOperationsEmptyForm) {
    EXPECT_EQ(EntriesGetAll(), "]");
    EXPECT_EQ(EntriesGetWhere(" 1=1"), "");
    EXPECT_EQ(EntriesSum(), 0.0);
}

TEST_F(EntriesTest, ListsAllEntriesWithoutIdsAndWhereEntriesWithQuotedIds) {
    // These two adds get ids 1 and 2. The full list keeps that table order and prints amounts with
    // eight decimals but no id. A day's rows add the id quoted plus an empty rule field, while the
    // row for one id has no rule field.
    EntriesAdd("2012-05-03 12:00", "jz", "-12.5", "lunch");
    EntriesAdd("2012-05-03 08:30", "sb", "0", "call home");
    EXPECT_EQ(EntriesGetAll(),
              "[['jz',-12.50000000,'lunch','2012-05-03 12:00'],"
              "['sb',0.00000000,'call home','2012-05-03 08:30']]");
    EXPECT_EQ(EntriesGetWhere(" time>='2012-05-03 ' and time<='2012-05-03 23:59:59' ORDER BY time "
                              "DESC"),
              "[['jz',-12.50000000,'lunch','2012-05-03 12:00','1',''],"
              "['sb',0.00000000,'call home','2012-05-03 08:30','2','']]");
    EXPECT_EQ(EntriesGetWhere(" id==2"), "[['sb',0.00000000,'call home','2012-05-03 08:30','2']]");
    // A lone lower bound is not a condition the pages send, so nothing runs and the answer is
    // empty rather than "]".
    EXPECT_EQ(EntriesGetWhere(" time>='2012-06-01'"), "");
    EXPECT_EQ(EntriesGetWhere(""), "");
}

TEST_F(EntriesTest, StoresAmountsAsTheirLeadingNumber) {
    // "abc" has no leading number and is stored as 0. "1e999" is expected to come back as the
    // largest finite double, not as an infinity.
    EntriesAdd("t", "jz", "300", "");
    EntriesAdd("t", "jz", "abc", "");
    EntriesAdd("t", "jz", "1e999", "");
    EXPECT_EQ(Rows("select cont from shzl order by id"),
              (std::vector<std::string>{"300", "0", "1.79769313486232e+308"}));
    EXPECT_NE(EntriesGetAll().find("['jz',300.00000000,'','t']"), std::string::npos);
}

// Editing id 1 rewrites every column of that row in place. Id 77 does not exist, so the edit adds
// a row, and that row takes the next id, 2, not 77.
TEST_F(EntriesTest, EditChangesTheRowInPlaceOrAddsOneForAnUnknownId) {
    EntriesAdd("2012-05-03 08:30", "sb", "0", "old");
    EntriesEdit(1, "2012-05-04 09:00", "jz", "30", "new");
    EntriesEdit(77, "2012-05-05 10:00", "sb", "0", "added");
    EXPECT_EQ(Rows("select * from shzl order by id"),
              (std::vector<std::string>{"1|2012-05-04 09:00|jz|30|new",
                                        "2|2012-05-05 10:00|sb|0|added"}));
}

TEST_F(EntriesTest, DeletedIdsAreNotReused) {
    // Deleting id 1 and then the absent id 55 raises nothing. The next add still gets id 2, so ids
    // are not reused once deleted.
    EntriesAdd("t", "sb", "0", "a");
    EntriesDelete(1);
    EntriesDelete(55);
    EntriesAdd("t", "sb", "0", "b");
    EXPECT_EQ(Rows("select id from shzl"), std::vector<std::string>{"2"});
}

TEST_F(EntriesTest, HostileTextsRoundTripThroughStorageAndAnswer) {
    // The quotes, backslash, newline and pipes are all stored unchanged in the code page. In the
    // answer they come out as \', \\, \n and \|, while the double quotes and the markup pass
    // through as they are.
    const std::string remark = "it's \"x\" \\ 记事 😀\nline2 <img src=x onerror=alert(1)> |^%*!|";
    EntriesAdd("2012-05-03 08:30", "sb", "0", remark);
    EXPECT_EQ(Rows("select remark from shzl"), std::vector<std::string>{ToCodePage(remark)});
    EXPECT_EQ(EntriesGetAll(),
              "[['sb',0.00000000,'it\\'s \"x\" \\\\ 记事 😀\\nline2 <img src=x "
              "onerror=alert(1)> \\|^%*!\\|','2012-05-03 08:30']]");
    EntriesEdit(1, "2012-05-03 08:30", "sb", "0", "edited 'again'");
    EXPECT_EQ(Rows("select remark from shzl"), std::vector<std::string>{"edited 'again'"});
}

// Raw bytes cast to TEXT bypass the service's encoding, so the reader must convert them from the
// code page itself.
TEST_F(EntriesTest, ReadsTextWrittenInCodePage936ByTheOlderProgram) {
    // 记事 and 午饭 as code page 936 bytes, the form files from the older program hold.
    Exec(
        "insert into shzl(time,type,cont,remark) values('2012-05-03 12:00','jz',-25.5,"
        "CAST(x'CEE7B7B9' AS TEXT)),('2012-05-03 08:00','sb',0,CAST(x'BCC7CAC2' AS TEXT))");
    EXPECT_EQ(EntriesGetAll(),
              "[['jz',-25.50000000,'午饭','2012-05-03 12:00'],"
              "['sb',0.00000000,'记事','2012-05-03 08:00']]");
}

TEST_F(EntriesTest, CommandRunsOnlyTheActionsItKnows) {
    // Actions are matched by exact name: "AddData" and "getdata" answer the empty text. The final
    // count of 1 shows the wrongly cased add stored nothing.
    EXPECT_EQ(EntriesCommand("addData", "2012-05-03 08:30", "sb", "0", "x"), "");
    EXPECT_EQ(EntriesCommand("getData", "", "", "", ""),
              "[['sb',0.00000000,'x','2012-05-03 08:30']]");
    EXPECT_EQ(EntriesCommand("getDataByData", " id==1", "", "", ""),
              "[['sb',0.00000000,'x','2012-05-03 08:30','1']]");
    EXPECT_EQ(EntriesCommand("AddData", "t", "sb", "0", "y"), "");
    EXPECT_EQ(EntriesCommand("getdata", "", "", "", ""), "");
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"1"});
}

// The calendar's ask for the days it shows holds every entry it can mark on those days, in the
// table's order, and nothing from the days around them; day texts of any other form ask nothing.
TEST_F(EntriesTest, TheDaysOfAMonthHoldExactlyTheEntriesTheCalendarCanMarkOnThem) {
    // The rows around December are chosen to test the bounds. The bare "2012-12-01" sorts below
    // "2012-12-01 ", and "24:00" sorts above "23:59:59", so neither is listed; nor are 30 November
    // or 1 January.
    Exec(
        "insert into shzl(time,type,cont,remark) values"
        "('2012-12-31 23:59','sb',0,'last'),"
        "('2012-11-30 23:59','sb',0,'november'),"
        "('2012-12-01 00:00','jz',-12.5,'first'),"
        "('2013-01-01 00:00','sb',0,'january'),"
        "('2012-12-01','sb',0,'no time'),"
        "('2012-12-31 24:00','sb',0,'after the day'),"
        "('2012-12-15 09:00','jz',0.1,'')");
    EntriesAdd("2012-12-15 08:00", "tx", "0", "it's \\ 提醒\n|^%*!|");
    // The expected order is insertion order, not time order: 'last' was inserted first, and the
    // 08:00 reminder comes after the 09:00 row because it was added later.
    EXPECT_EQ(EntriesGetDays("2012-12-01", "2012-12-31"),
              R"([["sb",0.0,"last","2012-12-31 23:59"],)"
              R"(["jz",-12.5,"first","2012-12-01 00:00"],)"
              R"(["jz",0.1,"","2012-12-15 09:00"],)"
              R"(["tx",0.0,"it's \\ 提醒\n|^%*!|","2012-12-15 08:00"]])");
    // Even for one day, the 09:00 ledger row leads because it precedes the 08:00 reminder in the
    // table.
    EXPECT_EQ(EntriesGetDays("2012-12-15", "2012-12-15").substr(0, 9), R"([["jz",0.)");
    // The cases are an empty span inside the month, a quote that would change the SQL, a day of
    // the wrong length, empty texts and slashes. Each answers "]" and reads nothing.
    for (const auto& [first, last] :
         std::vector<std::pair<std::string, std::string>>{{"2012-12-02", "2012-12-14"},
                                                          {"2012-12-01' or ''='", "2012-12-31"},
                                                          {"2012-12-01", "2012-12-3"},
                                                          {"", ""},
                                                          {"2012/12/01", "2012/12/31"}}) {
        EXPECT_EQ(EntriesGetDays(first, last), "]") << first << " " << last;
    }
}

// A day's marks count its notes and reminders with the first of each in table order, and sum its
// ledger in that order; entries the calendar cannot place on a day count nowhere.
TEST_F(EntriesTest, TheDayMarksSumUpEachDayAsTheCalendarShowsIt) {
    // For 3 December: two notes, and the first is "late, first stored" because of table order, not
    // time. Three ledger entries count, including the one without a finite amount, but only 0.1 +
    // 0.2 = 0.30000000000000004 is summed. On 4 December nothing counts: no time, past 23:59:59,
    // or a kind the calendar lacks. So that day is absent from the marks.
    Exec(
        "insert into shzl(time,type,cont,remark) values"
        "('2012-12-03 20:00','sb',0,'late, first stored'),"
        "('2012-12-03 08:00','sb',0,'second'),"
        "('2012-12-03 09:00','jz',0.1,''),"
        "('2012-12-03 10:00','jz',0.2,''),"
        "('2012-12-03 11:00','jz',1e999,'no finite amount'),"
        "('2012-12-03 12:00','tx',0,'meet'),"
        "('2012-12-31 23:59','jz',-7,''),"
        "('2012-12-04','sb',0,'no time'),"
        "('2012-12-04 24:00','sb',0,'after the day'),"
        "('2012-12-04 08:00','memo',0,'unknown kind'),"
        "('2012-11-30 23:59','sb',0,'november'),"
        "('2013-01-01 00:00','sb',0,'january')");
    EntriesAdd("2012-12-05 08:00", "tx", "0", "it's \\ 提醒\n");
    EXPECT_EQ(EntriesDayMarks("2012-12-01", "2012-12-31"),
              R"([["2012-12-03",2,"late, first stored",3,0.30000000000000004,1,"meet"],)"
              R"(["2012-12-05",0,"",0,0.0,1,"it's \\ 提醒\n"],)"
              R"(["2012-12-31",0,"",1,-7.0,0,""]])");
    // Only the empty span, the quoted day text and the empty texts are tried here; each answers
    // "[]".
    for (const auto& [first, last] : std::vector<std::pair<std::string, std::string>>{
             {"2012-12-06", "2012-12-30"}, {"2012-12-01' or ''='", "2012-12-31"}, {"", ""}}) {
        EXPECT_EQ(EntriesDayMarks(first, last), "[]") << first << " " << last;
    }
}

// A month's ledger covers exactly the rows of its month list: its first day from midnight, its
// last day to the end, December up to the next year; notes, reminders and amounts without a
// finite value do not count.
TEST_F(EntriesTest, TheMonthTotalSumsIncomeAndSpendingOfTheMonthsLedger) {
    // For May the income is 1200 + 0.5 = 1200.5, because the bare "2012-05-01" still sorts at or
    // above the month's start. The spending is -356.5 - 0.25 = -356.75, and the balance is 843.75.
    // The sb and tx rows are left out despite their amounts.
    Exec(
        "insert into shzl(time,type,cont,remark) values"
        "('2012-04-30 23:59','jz',1000,'april'),"
        "('2012-05-01 00:00','jz',1200,'first day'),"
        "('2012-05-01','jz',0.5,'no time'),"
        "('2012-05-14 12:00','jz',-356.5,'lunch'),"
        "('2012-05-14 13:00','sb',99,'a note'),"
        "('2012-05-15 08:00','tx',-99,'a reminder'),"
        "('2012-05-31 23:59:59','jz',-0.25,'last second'),"
        "('2012-06-01 00:00','jz',7,'june'),"
        "('2012-07-02 08:00','jz',-20,''),"
        "('2012-07-03 08:00','jz',-30.5,''),"
        "('2012-08-04 08:00','jz',1e999,'not finite'),"
        "('2012-08-04 09:00','jz',-1e999,'not finite'),"
        "('2012-08-04 10:00','jz',3,''),"
        "('2012-11-30 23:59','jz',-1,'november'),"
        "('2012-12-01 00:00','jz',2,'december'),"
        "('2012-12-31 23:59','jz',-3,'new year''s eve'),"
        "('2013-01-01 00:00','jz',4,'january')");
    struct Case {
        const char* month;
        std::string total;
    };
    const std::vector<Case> cases = {
        {"2012-03", "[0.0,0.0,0.0]"},            // an empty month
        {"2012-06", "[7.0,0.0,7.0]"},            // only income
        {"2012-07", "[0.0,-50.5,-50.5]"},        // only spending
        {"2012-05", "[1200.5,-356.75,843.75]"},  // mixed, from the first to the last second
        {"2012-08", "[3.0,0.0,3.0]"},            // amounts without a finite value left out
        {"2012-12", "[2.0,-3.0,-1.0]"},          // December, up to the next year
        {"2013-01", "[4.0,0.0,4.0]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntriesMonthTotalText(c.month), c.total) << c.month;
    }
    // Month 13, month 00, a one-digit month, a full day, the empty text and a quoted tail all name
    // no month. Both the optional and the text form report nothing.
    for (const char* month : {"2012-13", "2012-00", "2012-5", "2012-05-01", "", "2012-05' or 1"}) {
        EXPECT_FALSE(EntriesMonthTotal(month).has_value()) << month;
        EXPECT_EQ(EntriesMonthTotalText(month), "") << month;
    }
    // EnsureEntriesTimeIndex is called explicitly on a connection of its own, so the query plan
    // below sees the index it creates.
    DbConnection db = OpenDatabase();
    EnsureEntriesTimeIndex(db.get());
    CloseDatabase(db);
    // The test's own query filters to the finite range and reads only time, type and cont. So the
    // plan can answer from the index alone, without reading the table.
    const auto plan = Rows(
        "explain query plan select total(case when c>0 then c end) from "
        "(select cast(cont as real) as c from shzl where time>='2012-05-01' "
        "and time<'2012-06-01' and type='jz') where c between -1e308 and 1e308");
    ASSERT_FALSE(plan.empty());
    EXPECT_NE(plan[0].find("USING COVERING INDEX shzl_time_kind"), std::string::npos) << plan[0];
}

// Day and month lists read only their rows once the program has given the file its index.
TEST_F(EntriesTest, DayQueriesUseTheIndexOnTime) {
    // An index named shzl_time is created first, so the check below shows EnsureEntriesTimeIndex
    // dropping it and leaving only shzl_time_kind.
    Exec("create index shzl_time on shzl(time)");
    DbConnection db = OpenDatabase();
    EnsureEntriesTimeIndex(db.get());
    CloseDatabase(db);
    EXPECT_EQ(Rows("select name from sqlite_master where type='index' and name like 'shzl%'"),
              std::vector<std::string>{"shzl_time_kind"})
        << "the narrower index of an earlier version goes";
    // The marks read selects only id, time, type and cont, which the index covers entirely.
    const auto marks = Rows(
        "explain query plan select id,time,type,cont from shzl where "
        "time>='2012-05-01 ' and time<='2012-05-31 23:59:59'");
    ASSERT_FALSE(marks.empty());
    EXPECT_NE(marks[0].find("USING COVERING INDEX shzl_time_kind"), std::string::npos) << marks[0];
    for (const char* where : {" time>='2012-05-01 ' and time<='2012-05-31 23:59:59'",
                              " time>='2012-05-03 ' and time<='2012-05-03 23:59:59' ORDER BY "
                              "time DESC"}) {
        // A select * also needs remark, so these plans only have to use the index to find rows
        // ("USING INDEX"), not cover them.
        const auto plan = Rows(std::string("explain query plan select * from shzl where") + where);
        ASSERT_FALSE(plan.empty());
        EXPECT_NE(plan[0].find("USING INDEX shzl_time_kind"), std::string::npos) << plan[0];
    }
}

// A 10 MB note reaches the list and the calendar cut on a whole character, marked as cut, and the
// edit dialog whole; a text that just fits is not cut at all.
TEST_F(EntriesTest, AHugeNoteIsCutInTheListsAndWholeInTheEditor) {
    // One, two and four bytes per character in the stored form, so cuts fall inside characters.
    std::string huge;
    // The repeated group is 1 + 2 + 4 bytes in the stored form, so any byte limit is likely to
    // fall inside a character.
    while (huge.size() < 10 * 1024 * 1024) {
        huge += "a记😀";
    }
    EntriesAdd("2012-05-03 08:30", "sb", "0", huge);
    EntriesAdd("2012-05-04 08:30", "sb", "0", std::string(1000, 'x'));
    EntriesAdd("2012-05-05 08:30", "sb", "0", std::string(1001, 'x'));

    const std::string day =
        EntriesGetWhere(" time>='2012-05-03 ' and time<='2012-05-03 23:59:59' ORDER BY time DESC");
    // A list answer under 2000 bytes for a 10 MB note shows that the cut happens before the row is
    // built.
    ASSERT_LT(day.size(), 2000u);
    const std::string prefix = "[['sb',0.00000000,'";
    ASSERT_EQ(day.substr(0, prefix.size()), prefix);
    const std::string shown = day.substr(prefix.size(), day.find("','2012-05-03") - prefix.size());
    ASSERT_TRUE(shown.ends_with("…")) << shown;
    const std::string kept = shown.substr(0, shown.size() - std::string("…").size());
    EXPECT_TRUE(huge.starts_with(kept));
    // The kept part is at most 1000 bytes in the code page and more than 993. The cut may fall a
    // few bytes short so that it ends on a whole character.
    EXPECT_LE(ToCodePage(kept).size(), 1000u);
    EXPECT_GT(ToCodePage(kept).size(), 993u);

    const std::string marks = EntriesDayMarks("2012-05-01", "2012-05-31");
    ASSERT_LT(marks.size(), 1000u);
    // The calendar's first note (field 2 of the first day) is cut the same way and still ends with
    // the ellipsis inside valid JSON.
    const std::string mark = nlohmann::json::parse(marks).at(0).at(2).get<std::string>();
    ASSERT_TRUE(mark.ends_with("…"));
    EXPECT_TRUE(huge.starts_with(mark.substr(0, mark.size() - std::string("…").size())));
    EXPECT_LT(EntriesGetDays("2012-05-03", "2012-05-03").size(), 1000u);
    EXPECT_LT(EntriesGetAll().size(), 5000u);

    // The edit dialog's read by id returns all 10 MB untouched.
    EXPECT_EQ(EntriesGetWhere(" id==1"),
              "[['sb',0.00000000,'" + huge + "','2012-05-03 08:30','1']]");
    // Exactly 1000 bytes is shown whole with no ellipsis. At 1001 bytes the text keeps 1000 and
    // gains "…", so the limit is 1000 bytes in the stored form.
    EXPECT_EQ(EntriesGetWhere(" time>='2012-05-04 ' and time<='2012-05-04 23:59:59' ORDER BY time "
                              "DESC"),
              "[['sb',0.00000000,'" + std::string(1000, 'x') + "','2012-05-04 08:30','2','']]");
    EXPECT_EQ(EntriesGetWhere(" time>='2012-05-05 ' and time<='2012-05-05 23:59:59' ORDER BY time "
                              "DESC"),
              "[['sb',0.00000000,'" + std::string(1000, 'x') + "…','2012-05-05 08:30','3','']]");
}

// The forms the pages send are read as a day, a month or an id; every other text, however close,
// is no request at all and nothing runs.
TEST_F(EntriesTest, RecognisesExactlyTheConditionsThePagesSend) {
    using Kind = EntriesRequest::Kind;
    struct Accepted {
        std::string where;
        Kind kind;
        std::string first;
        std::string last;
        int64_t id;
    };
    // The December bound "2012-13-01" is accepted only as the end of December's span. Ids above 32
    // bits, up to INT64_MAX, must parse exactly.
    const Accepted accepted[] = {
        {" time>='2012-05-03 ' and time<='2012-05-03 23:59:59' ORDER BY time DESC", Kind::Day,
         "2012-05-03", "2012-05-03", 0},
        {" time>='2012-05-01' and time<'2012-06-01' ORDER BY time DESC", Kind::Month, "2012-05-01",
         "2012-06-01", 0},
        {" time>='2012-12-01' and time<'2012-13-01' ORDER BY time DESC", Kind::Month, "2012-12-01",
         "2012-13-01", 0},
        {" id==2147483648", Kind::Id, "", "", 2147483648},
        {" id==9223372036854775807", Kind::Id, "", "", INT64_MAX},
    };
    for (const Accepted& a : accepted) {
        const auto request = ParseEntriesCondition(a.where);
        ASSERT_TRUE(request) << a.where;
        EXPECT_EQ(request->kind, a.kind) << a.where;
        EXPECT_EQ(request->first, a.first) << a.where;
        EXPECT_EQ(request->last, a.last) << a.where;
        EXPECT_EQ(request->id, a.id) << a.where;
    }
    EntriesAdd("2012-05-03 08:30", "sb", "0", "kept");
    const std::string month = " time>='2012-05-01' and time<'2012-06-01' ORDER BY time DESC";
    // Each text differs from an accepted form by something: a space, a trailing word, one past
    // INT64_MAX, a second clause, a comment, a span other than one month or day, ASC instead of
    // DESC, a missing ORDER BY, or an uppercase column name.
    for (const std::string& where : std::vector<std::string>{
             "",
             " 1=1",
             " id==1 or 1=1",
             " id==1;drop table shzl",
             " id== 1",
             " id==12abc",
             " id==9223372036854775808",
             " id==1 union select 1,2,3,4,5",
             month + " union select name,type,tbl_name,rootpage,sql from sqlite_master",
             month + ";drop table shzl",
             month + " --",
             month + "/*",
             " /**/" + month.substr(1),
             " time>='2012-05-01' and time<'2012-07-01' ORDER BY time DESC",
             " time>='2012-05-02' and time<'2012-06-01' ORDER BY time DESC",
             " time>='2012-13-01' and time<'2012-14-01' ORDER BY time DESC",
             " time>='2012-05-01' and time<'2013-06-01' ORDER BY time DESC",
             " time>='2012-05-03 ' and time<='2012-05-04 23:59:59' ORDER BY time DESC",
             " time>='2012-05-03 ' and time<='2012-05-03 23:59:59' ORDER BY time ASC",
             " time>='2012-05-03 ' and time<='2012-05-03 23:59:59'",
             " id in (with recursive c(x) as (select 1 union all select x+1 from c) select x "
             "from c)",
             " TIME>='2012-05-01' and time<'2012-06-01' ORDER BY time DESC"}) {
        EXPECT_FALSE(ParseEntriesCondition(where)) << where;
        EXPECT_EQ(EntriesGetWhere(where), "") << where;
    }
    // After all those texts the single row is still there, so none of the appended statements ran.
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"1"});
}

// With every value bound, a text holding NUL would be cut short when read; it is refused with a
// clear message and nothing is written.
TEST_F(EntriesTest, ATextHoldingNulIsRefusedAndNothingIsWritten) {
    EntriesAdd("2012-05-03 08:30", "sb", "0", "kept");
    const std::string nul("a\0b", 3);
    // The NUL may sit in the remark, the time or the amount, and it is refused for both adds and
    // edits.
    const std::vector<std::function<void()>> writes = {
        [&] { EntriesAdd("2012-05-03 09:00", "sb", "0", nul); },
        [&] { EntriesAdd(nul, "sb", "0", "x"); },
        [&] { EntriesEdit(1, "2012-05-03 09:00", "sb", "0", nul); },
        [&] { EntriesEdit(1, "2012-05-03 09:00", "jz", nul, "x"); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "a text with NUL was taken";
        } catch (const ServiceError& e) {
            EXPECT_STREQ(e.what(), "文字中有无法保存的空字符（\\0），请删去后再保存。");
        }
    }
    // Only the first row exists, with its text unchanged, so no refused write reached the table.
    EXPECT_EQ(Rows("select * from shzl"), std::vector<std::string>{"1|2012-05-03 08:30|sb|0|kept"});
}

// Amounts go through the same text as the statement literals did, so every stored value,
// integer or real, is the one an older version of the program stored.
TEST_F(EntriesTest, AmountsAreStoredAsTheirLiteralsWere) {
    const char* amounts[] = {
        "300",    "-25.5",     "0.1234567",           "1e20", "9007199254740993", "1e300",
        "-1e999", "0.0000001", "123456789.987654321", "-0"};
    // Each amount is stored twice: once through EntriesAdd, and once as the literal
    // FormatFixed(LeadingReal(amount), 6) in a statement. The two lists must then agree on both
    // storage type and quoted value.
    for (const char* amount : amounts) {
        EntriesAdd("t", "jz", amount, "");
        Exec("insert into shzl(time,type,cont,remark) values('literal','jz'," +
             FormatFixed(LeadingReal(amount), 6) + ",'')");
    }
    const auto stored = Rows(
        "select typeof(cont)||':'||quote(cont) from shzl where time='t' "
        "order by id");
    const auto literal = Rows(
        "select typeof(cont)||':'||quote(cont) from shzl where "
        "time='literal' order by id");
    EXPECT_EQ(stored, literal);
    // "300" must land as an integer, not as the real 300.0.
    EXPECT_EQ(stored.front(), "integer:300");
}

// A trigger planted in the file once made adds report success while storing nothing; now each
// add says why it stored nothing.
TEST_F(EntriesTest, APlantedTriggerMakesEveryAddSayWhyNothingWasStored) {
    EntriesAdd("2012-05-03 08:30", "sb", "0", "kept");
    // The trigger deletes each new row straight after insertion, so without a guard an add would
    // appear to succeed.
    Exec("create trigger vanish after insert on shzl begin delete from shzl where id=new.id; end");
    for (int i = 0; i < 5; ++i) {
        try {
            EntriesAdd("2012-05-03 09:00", "sb", "0", "add " + std::to_string(i));
            ADD_FAILURE() << "add " << i << " reported success";
        } catch (const StorageError& e) {
            EXPECT_STREQ(
                e.what(),
                "数据库文件里有本程序不会建立的触发器或视图（vanish），为保护数据，已拒绝写入。");
        }
    }
    EXPECT_EQ(Rows("select * from shzl"), std::vector<std::string>{"1|2012-05-03 08:30|sb|0|kept"});
    // The sequence is still 1, so none of the five refused adds used up an id.
    EXPECT_EQ(Rows("select seq from sqlite_sequence where name='shzl'"),
              std::vector<std::string>{"1"});
}

// This test has no fixture and no database file is created: the three page reads give their empty
// forms, while the calendar reads and the add raise StorageError.
TEST(EntriesFaults, AMissingTableReadsEmptyButAWriteAndTheCalendarsReadSayWhy) {
    test::ScopedWorkDir dir;
    EXPECT_EQ(EntriesGetAll(), "]");
    EXPECT_EQ(EntriesGetWhere(" 1=1"), "");
    EXPECT_EQ(EntriesSum(), 0.0);
    for (const auto& calendarRead : std::vector<std::function<std::string()>>{
             [] { return EntriesGetDays("2012-12-01", "2012-12-31"); },
             [] { return EntriesDayMarks("2012-12-01", "2012-12-31"); },
             [] { return EntriesMonthTotalText("2012-12"); }}) {
        try {
            calendarRead();
            ADD_FAILURE() << "the calendar's read failed yet raised nothing";
        } catch (const StorageError& e) {
            EXPECT_STREQ(e.what(), "数据库文件已损坏（缺少数据表）");
        }
    }
    try {
        EntriesAdd("t", "sb", "0", "lost");
        ADD_FAILURE() << "the add stored nothing yet raised nothing";
    } catch (const StorageError& e) {
        EXPECT_STREQ(e.what(), "数据库文件已损坏（缺少数据表）");
    }
}

// Adding, editing and deleting while another program holds the file each raise and change
// nothing that was stored.
TEST_F(EntriesTest, WritesOnALockedFileRaiseAndKeepTheRows) {
    EntriesAdd("2012-05-03 08:30", "sb", "0", "kept");
    // The holder keeps an exclusive lock on a second connection until it is reset.
    DbConnection holder = OpenDatabase();
    ASSERT_TRUE(ExecuteSql(holder.get(), "begin exclusive"));
    const std::vector<std::function<void()>> writes = {
        [] { EntriesAdd("2012-05-04 08:30", "sb", "0", "new"); },
        [] { EntriesEdit(1, "2012-05-04 08:30", "sb", "0", "changed"); },
        [] { EntriesDelete(1); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "a write on a locked file raised nothing";
        } catch (const StorageError& e) {
            EXPECT_STREQ(e.what(), "数据库被其他程序锁定");
        }
    }
    // Resetting the holder releases the lock, so the check can read the file and see the original
    // row unchanged.
    holder.reset();
    EXPECT_EQ(Rows("select id, remark from shzl"), std::vector<std::string>{"1|kept"});
}

// A repeating entry is listed on each of its occurrences, dated that day at its own time of day
// and carrying its rule in words, among the one-off rows newest first; its own row is not listed
// besides, and the edit dialog still gets the entry itself.
TEST_F(EntriesTest, ListsShowEachOccurrenceWithItsRuleInWords) {
    // The repeats table comes from kCreateEntryRepeats. The two plain rows take ids 1 and 2, so
    // the repeating entries become 3 and 4.
    Exec(kCreateEntryRepeats);
    Exec("insert into shzl(time,type,cont,remark) values"
         "('2012-05-03 12:00','jz',-12.5,'lunch'),('2012-05-03 08:30','sb',0,'call home')");
    EntriesAddRepeating("2012-04-30 09:00", "tx", "0", "吃药", "FREQ=DAILY;INTERVAL=3", 0);
    EntriesAddRepeating("2012-05-01 12:00", "sb", "0", "周报", "FREQ=WEEKLY", 0);
    // Every third day from 30 April gives 3 May. Its 09:00 occurrence sorts between the 12:00 and
    // 08:30 rows and carries its rule text in the sixth field.
    EXPECT_EQ(EntriesGetWhere(" time>='2012-05-03 ' and time<='2012-05-03 23:59:59' ORDER BY time "
                              "DESC"),
              "[['jz',-12.50000000,'lunch','2012-05-03 12:00','1',''],"
              "['tx',0.00000000,'吃药','2012-05-03 09:00','3','每 3 天'],"
              "['sb',0.00000000,'call home','2012-05-03 08:30','2','']]");
    const std::string month =
        EntriesGetWhere(" time>='2012-05-01' and time<'2012-06-01' ORDER BY time DESC");
    // The newest May occurrence of the three-day rule is 30 May, which leads the month list.
    EXPECT_EQ(month.substr(0, month.find("],") + 1),
              "[['tx',0.00000000,'吃药','2012-05-30 09:00','3','每 3 天']");
    size_t weekly = 0;
    for (size_t at = month.find("'周报'"); at != std::string::npos; at = month.find("'周报'", at + 1)) {
        ++weekly;
    }
    // Weekly from 1 May gives 1, 8, 15, 22 and 29 May: five occurrences.
    EXPECT_EQ(weekly, 5u);
    // The read by id gives the entry's own start time, with no rule field.
    EXPECT_EQ(EntriesGetWhere(" id==3"), "[['tx',0.00000000,'吃药','2012-04-30 09:00','3']]");
}

// The calendar counts each occurrence as an entry of its day; the first note and reminder of a
// day follow the table's order, an occurrence taking its entry's place in it.
TEST_F(EntriesTest, MarksCountOccurrencesLikeEntries) {
    Exec(kCreateEntryRepeats);
    Exec("insert into shzl(time,type,cont,remark) values('2012-05-02 08:00','sb',0,'first note')");
    // COUNT=3 from 1 May gives 1, 2 and 3 May. On 2 May the plain note with id 1 precedes the
    // repeating entry in the table, so it is the day's first note.
    EntriesAddRepeating("2012-05-01 07:00", "sb", "0", "daily note", "FREQ=DAILY;COUNT=3", 0);
    // BYMONTHDAY=-1 falls on each month's last day, giving 30 April and 31 May.
    EntriesAddRepeating("2012-04-01 20:00", "tx", "0", "monthly", "FREQ=MONTHLY;BYMONTHDAY=-1", 0);
    EXPECT_EQ(nlohmann::json::parse(EntriesDayMarks("2012-05-01", "2012-05-31")),
              nlohmann::json::parse(R"([["2012-05-01",1,"daily note",0,0.0,0,""],
                                        ["2012-05-02",2,"first note",0,0.0,0,""],
                                        ["2012-05-03",1,"daily note",0,0.0,0,""],
                                        ["2012-05-31",0,"",0,0.0,1,"monthly"]])"));
    EXPECT_EQ(nlohmann::json::parse(EntriesDayMarks("2012-04-01", "2012-04-30")),
              nlohmann::json::parse(R"([["2012-04-30",0,"",0,0.0,1,"monthly"]])"));
}

// A span longer than any the calendar shows counts the same days, from its first to its last.
TEST_F(EntriesTest, MarksOfAnyLengthOfSpanCountOccurrencesAlike) {
    Exec(kCreateEntryRepeats);
    EntriesAddRepeating("2012-04-01 20:00", "tx", "0", "monthly", "FREQ=MONTHLY;BYMONTHDAY=-1", 0);
    const nlohmann::json marks = nlohmann::json::parse(EntriesDayMarks("2012-01-01", "2016-12-31"));
    // Nine months of 2012 plus 48 of 2013–2016 give 57 days. Index 10 is February 2013, index 22
    // February 2014, and index 46 February 2016, whose last day is the 29th.
    ASSERT_EQ(marks.size(), 57u);  // April 2012 to December 2016
    EXPECT_EQ(marks.front()[0], "2012-04-30");
    EXPECT_EQ(marks[10][0], "2013-02-28");
    EXPECT_EQ(marks[22][0], "2014-02-28");
    EXPECT_EQ(marks[46][0], "2016-02-29");
    EXPECT_EQ(marks.back()[0], "2016-12-31");
}

}  // namespace
}  // namespace tavelo
