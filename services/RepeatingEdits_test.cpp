/*
 * Tests the repeating-entry changes against a real database. Each test starts from the full schema
 * plus the repeat table, with a one-off entry as id 1 and a daily series as id 2, so the entries
 * under test begin at id 3. Results are checked through the stored rows of shzl joined with
 * shzlRepeat. The bystander rows are compared before and after each change to show nothing else
 * moved. Later tests cover the occurrences as listed, refused changes, and the JSON the dialogs
 * read and send.
 */
#include "services/RepeatingEdits.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/Entries.h"
#include "services/EntryOccurrences.h"
#include "services/PictureShow.h"
#include "storage/Schema.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Exec;
using test::Rows;
using Stored = std::vector<std::string>;

class RepeatingEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The repeat table is created apart from the full database, so SetUp needs both steps, and
        // in this order.
        test::CreateFullDatabase();
        Exec(kCreateEntryRepeats);
        // Two entries no change below may touch: a one-off and another series.
        EntriesAddRepeating("2026-01-02 07:00", "sb", "0", "bystander", "", 0);
        // This series starts in 2025 and repeats daily, so it also has occurrences inside every
        // range the tests read; only the id filter keeps it out of the results.
        EntriesAddRepeating("2025-01-01 07:00", "tx", "0", "other series", "FREQ=DAILY", 5);
    }

    // Every entry from the series on, as stored: "id|time|remark|rule|advance|exceptions", "-"
    // where the entry has no repeat row.
    static Stored Series() {
        return Rows(
            "select s.id,s.time,s.remark,coalesce(r.rule,'-'),coalesce(r.advance,'-'),"
            "coalesce(r.exceptions,'-') from shzl s left join shzlRepeat r on r.id=s.id "
            "where s.id>=3 order by s.id");
    }
    static Stored Bystanders() {
        return Rows(
            "select s.*,r.* from shzl s left join shzlRepeat r on r.id=s.id where s.id<3 "
            "order by s.id");
    }
    test::ScopedWorkDir m_dir;
};

// Every edit in these tests stores 09:00, remark "edited" and advance 10. Expected rows show those
// values wherever an edit wrote the entry.
EntryFields Edited(const std::string& date, const std::string& rule) {
    return {date + " 09:00", "tx", "0", "edited", rule, 10};
}

// Each scope of an edit and a delete on the third occurrence of a daily rule, a weekly one with
// a count and a lunar yearly one.
TEST_F(RepeatingEditsTest, EachScopeChangesExactlyTheOccurrencesItNames) {
    struct Case {
        const char* start;
        const char* rule;
        const char* date;
        bool edit;
        const char* scope;
        Stored stored;
    };
    const char* daily = "FREQ=DAILY";
    const char* weekly = "FREQ=WEEKLY;COUNT=6;BYDAY=MO,TH";
    const char* lunar = "RSCALE=CHINESE;FREQ=YEARLY";
    // For "following" on the weekly rule: 2026-03-02 is a Monday, so the occurrences before 03-09
    // are 03-02 and 03-05. That gives COUNT=2 for the old series and 4 of the 6 left for the new
    // one. For "all", the edit date equals the occurrence date, so the first day stays and only
    // the time becomes 09:00.
    const std::vector<Case> cases = {
        {"2026-01-01 08:00", daily, "2026-01-03", true, "one",
         {"3|2026-01-01 08:00|series|FREQ=DAILY|0|2026-01-03", "4|2026-01-03 09:00|edited||10|"}},
        {"2026-01-01 08:00", daily, "2026-01-03", true, "following",
         {"3|2026-01-01 08:00|series|FREQ=DAILY;UNTIL=20260102|0|",
          "4|2026-01-03 09:00|edited|FREQ=DAILY|10|"}},
        {"2026-01-01 08:00", daily, "2026-01-03", true, "all",
         {"3|2026-01-01 09:00|edited|FREQ=DAILY|10|"}},
        {"2026-01-01 08:00", daily, "2026-01-03", false, "one",
         {"3|2026-01-01 08:00|series|FREQ=DAILY|0|2026-01-03"}},
        {"2026-01-01 08:00", daily, "2026-01-03", false, "following",
         {"3|2026-01-01 08:00|series|FREQ=DAILY;UNTIL=20260102|0|"}},
        {"2026-01-01 08:00", daily, "2026-01-03", false, "all", {}},

        {"2026-03-02 08:00", weekly, "2026-03-09", true, "one",
         {"3|2026-03-02 08:00|series|FREQ=WEEKLY;COUNT=6;BYDAY=MO,TH|0|2026-03-09",
          "4|2026-03-09 09:00|edited||10|"}},
        {"2026-03-02 08:00", weekly, "2026-03-09", true, "following",
         {"3|2026-03-02 08:00|series|FREQ=WEEKLY;COUNT=2;BYDAY=MO,TH|0|",
          "4|2026-03-09 09:00|edited|FREQ=WEEKLY;COUNT=4;BYDAY=MO,TH|10|"}},
        {"2026-03-02 08:00", weekly, "2026-03-09", true, "all",
         {"3|2026-03-02 09:00|edited|FREQ=WEEKLY;COUNT=6;BYDAY=MO,TH|10|"}},
        {"2026-03-02 08:00", weekly, "2026-03-09", false, "one",
         {"3|2026-03-02 08:00|series|FREQ=WEEKLY;COUNT=6;BYDAY=MO,TH|0|2026-03-09"}},
        {"2026-03-02 08:00", weekly, "2026-03-09", false, "following",
         {"3|2026-03-02 08:00|series|FREQ=WEEKLY;COUNT=2;BYDAY=MO,TH|0|"}},
        {"2026-03-02 08:00", weekly, "2026-03-09", false, "all", {}},

        // 农历八月十五: 2025-10-06, 2026-09-25, 2027-09-15.
        {"2025-10-06 20:00", lunar, "2027-09-15", true, "one",
         {"3|2025-10-06 20:00|series|RSCALE=CHINESE;FREQ=YEARLY|0|2027-09-15",
          "4|2027-09-15 09:00|edited||10|"}},
        {"2025-10-06 20:00", lunar, "2027-09-15", true, "following",
         {"3|2025-10-06 20:00|series|RSCALE=CHINESE;FREQ=YEARLY;UNTIL=20270914|0|",
          "4|2027-09-15 09:00|edited|RSCALE=CHINESE;FREQ=YEARLY|10|"}},
        {"2025-10-06 20:00", lunar, "2027-09-15", true, "all",
         {"3|2025-10-06 09:00|edited|RSCALE=CHINESE;FREQ=YEARLY|10|"}},
        {"2025-10-06 20:00", lunar, "2027-09-15", false, "one",
         {"3|2025-10-06 20:00|series|RSCALE=CHINESE;FREQ=YEARLY|0|2027-09-15"}},
        {"2025-10-06 20:00", lunar, "2027-09-15", false, "following",
         {"3|2025-10-06 20:00|series|RSCALE=CHINESE;FREQ=YEARLY;UNTIL=20270914|0|"}},
        {"2025-10-06 20:00", lunar, "2027-09-15", false, "all", {}},
    };
    const Stored bystanders = Bystanders();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edit " : "delete ") + c.scope + " of " + c.rule);
        // Resetting the sequence to 2 makes each case's series get id 3 again and any added entry
        // get id 4, which is what the expected rows name.
        Exec("delete from shzl where id>=3; delete from shzlRepeat where id>=3;"
             "update sqlite_sequence set seq=2 where name='shzl'");
        ASSERT_EQ(EntriesAddRepeating(c.start, "tx", "0", "series", c.rule, 0), 3);
        if (c.edit) {
            // "one" stores the added entry with an empty rule even though the fields carry the
            // series rule.
            EntriesEditOccurrence(3, Edited(c.date, c.rule), c.scope, c.date);
        } else {
            EntriesDeleteOccurrence(3, c.scope, c.date);
        }
        EXPECT_EQ(Series(), c.stored);
        // Deleting "all" must remove the series' repeat row without touching the other series'
        // row.
        EXPECT_EQ(Bystanders(), bystanders);
    }
}

// What the person sees afterwards: an edit of one occurrence shows the edited entry on its day
// and the series on the others.
TEST_F(RepeatingEditsTest, AnEditedOccurrenceShowsInPlaceOfTheSeriesOnItsDay) {
    EntriesAddRepeating("2026-01-01 08:00", "sb", "0", "series", "FREQ=DAILY", 0);
    EntriesEditOccurrence(3, {"2026-01-02 08:30", "sb", "0", "moved", "FREQ=DAILY", 0}, "one",
                          "2026-01-02");
    std::vector<std::string> seen;
    for (const EntryOccurrence& o : EntriesOccurring("2026-01-01", "2026-01-03")) {
        // The bystanders also occur in this range (the one-off on 2026-01-02 and the 2025 daily
        // series), so they are filtered out by id.
        if (o.id >= 3) {
            seen.push_back(o.date + " " + o.time + " " + o.remark);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2026-01-01 08:00 series", "2026-01-02 08:30 moved",
                                              "2026-01-03 08:00 series"}));
}

TEST_F(RepeatingEditsTest, FromTheFirstOccurrenceFollowingIsAll) {
    EntriesAddRepeating("2026-01-01 08:00", "tx", "0", "series", "FREQ=DAILY;COUNT=5", 0);
    // Scope "following" on the series' first day updates entry 3 in place instead of splitting it.
    // Deleting the same way removes the entry and its rule.
    EntriesEditOccurrence(3, Edited("2026-01-01", "FREQ=DAILY;COUNT=5"), "following", "2026-01-01");
    EXPECT_EQ(Series(), Stored{"3|2026-01-01 09:00|edited|FREQ=DAILY;COUNT=5|10|"});
    EntriesDeleteOccurrence(3, "following", "2026-01-01");
    EXPECT_EQ(Series(), Stored{});
}

// A series whose every occurrence was removed one by one is gone, as nothing could show it.
TEST_F(RepeatingEditsTest, RemovingTheLastOccurrenceDeletesTheEntry) {
    EntriesAddRepeating("2026-01-01 08:00", "tx", "0", "series", "FREQ=DAILY;COUNT=2", 0);
    EntriesDeleteOccurrence(3, "one", "2026-01-02");
    EXPECT_EQ(Series(), Stored{"3|2026-01-01 08:00|series|FREQ=DAILY;COUNT=2|0|2026-01-02"});
    // With 01-02 already excepted and COUNT=2, removing 01-01 leaves no occurrence. Entry 3 is
    // deleted, and the edited one-off is added as id 4.
    EntriesEditOccurrence(3, Edited("2026-01-01", ""), "one", "2026-01-01");
    EXPECT_EQ(Series(), Stored{"4|2026-01-01 09:00|edited||10|"});
}

// Moving the date in the dialog moves the whole series; a rule emptied makes it one-off.
TEST_F(RepeatingEditsTest, EditingAllKeepsTheFirstDayUnlessTheDateWasMoved) {
    EntriesAddRepeating("2026-01-01 08:00", "tx", "0", "series", "FREQ=WEEKLY", 0);
    EntriesDeleteOccurrence(3, "one", "2026-01-15");
    // The fields' date 2026-01-10 differs from the occurrence 2026-01-08, so the first day moves
    // there, and the earlier exception is kept.
    EntriesEditOccurrence(3, Edited("2026-01-10", "FREQ=WEEKLY"), "all", "2026-01-08");
    EXPECT_EQ(Series(), Stored{"3|2026-01-10 09:00|edited|FREQ=WEEKLY|10|2026-01-15"});
    // Here the fields' date equals the occurrence date, so the first day stays 2026-01-10.
    // Emptying the rule also clears the exceptions.
    EntriesEditOccurrence(3, Edited("2026-01-17", ""), "all", "2026-01-17");
    EXPECT_EQ(Series(), Stored{"3|2026-01-10 09:00|edited||10|"});
    // An empty scope edits the entry itself. Afterwards no repeat row remains, so all three repeat
    // columns read "-".
    EntriesEditOccurrence(3, {"2026-01-10 09:00", "sb", "0", "note", "", 10}, "", "");
    EXPECT_EQ(Series(), Stored{"3|2026-01-10 09:00|note|-|-|-"});
}

TEST_F(RepeatingEditsTest, RefusedChangesStoreNothing) {
    EntriesAddRepeating("2026-01-01 08:00", "tx", "0", "series", "FREQ=WEEKLY;BYDAY=TH", 0);
    const Stored before = Series();
    struct Case {
        std::function<void()> change;
        const char* says;
    };
    // The refused inputs are: a Friday, which the Thursday-only rule never reaches; a month 13; an
    // unknown scope; a month day of 32; and a "jz" entry given a rule.
    const std::vector<Case> cases = {
        {[] { EntriesEditOccurrence(3, Edited("2026-01-02", "FREQ=WEEKLY"), "one", "2026-01-02"); },
         "没有重复"},
        {[] { EntriesDeleteOccurrence(3, "following", "2026-13-01"); }, "没有重复"},
        {[] { EntriesDeleteOccurrence(3, "some", "2026-01-08"); }, "无法识别"},
        {[] { EntriesEditOccurrence(3, Edited("2026-01-08", "FREQ=MONTHLY;BYMONTHDAY=32"), "following", "2026-01-08"); },
         "每月最多 31 天"},
        {[] { EntriesEditOccurrence(3, {"2026-01-08 09:00", "jz", "5", "x", "FREQ=DAILY", 0}, "all", "2026-01-08"); },
         "记账不能重复"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        try {
            c.change();
            // Reached only when the change returned instead of throwing ServiceError.
            ADD_FAILURE() << "changed";
        } catch (const ServiceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // Each refusal must leave the series exactly as before, which shows the change ran as one
        // transaction.
        EXPECT_EQ(Series(), before);
    }
}

TEST_F(RepeatingEditsTest, DeletingByTheOlderRequestTakesTheRuleAlong) {
    EntriesDelete(2);
    // Deleting entry 2 by EntriesDelete removes its repeat row too. Entry 1, the one-off, leaves
    // no repeat row, so the count is 0.
    EXPECT_EQ(Rows("select count(*) from shzlRepeat"), Stored{"0"});
    // An unknown id edited is added, so nothing typed is lost.
    EntriesEditOccurrence(77, Edited("2026-02-01", "FREQ=DAILY"), "all", "2026-02-01");
    // With the sequence at 2, the unknown id 77 is stored as the new entry 3.
    EXPECT_EQ(Series(), Stored{"3|2026-02-01 09:00|edited|FREQ=DAILY|10|"});
}

TEST_F(RepeatingEditsTest, TheDialogsReadARuleInWordsAndWhyOneIsRefused) {
    using nlohmann::json;
    EXPECT_EQ(json::parse(EntryRepeatJson(2)),
              (json{{"rule", "FREQ=DAILY"}, {"words", "每天"}, {"advance", 5}}));
    EXPECT_EQ(json::parse(EntryRepeatJson(1)), (json{{"rule", ""}, {"words", ""}, {"advance", 0}}));
    // Input in small letters with an "rrule:" prefix comes back upper-cased, without the prefix
    // and with RSCALE first.
    EXPECT_EQ(json::parse(RuleWordsJson("rrule:freq=yearly;rscale=chinese", "2025-10-06 20:00")),
              (json{{"rule", "RSCALE=CHINESE;FREQ=YEARLY"}, {"words", "每年农历八月十五"}}));
    EXPECT_EQ(json::parse(RuleWordsJson("RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=13", "2026-01-01 08:00")),
              (json{{"error", "农历没有十三月"}}));
    EXPECT_EQ(json::parse(RuleWordsJson("FREQ=DAILY", "someday")), (json{{"error", "开始日期无效"}}));
    // A blank rule is empty even though its start has no time part.
    EXPECT_EQ(json::parse(RuleWordsJson(" ", "2026-01-01")), (json{{"rule", ""}, {"words", ""}}));
}

TEST_F(RepeatingEditsTest, TheDialogsFieldsAreReadFromTheirJson) {
    // A numeric amount is kept as its text "-12.5", an advance given as the string "15" is read as
    // 15, and a missing rule is "".
    const EntryFields fields = EntryFields::FromJson(
        R"({"time":"2026-01-01 08:00","type":"jz","amount":-12.5,"remark":"午饭","advance":"15"})");
    EXPECT_EQ(fields.amount, "-12.5");
    EXPECT_EQ(fields.remark, "午饭");
    EXPECT_EQ(fields.rule, "");
    EXPECT_EQ(fields.advance, 15);
    // Each of these throws: empty text, a non-object, a non-string time, a negative advance and a
    // non-numeric advance.
    for (const char* bad : {"", "[1]", "{\"time\":[1]}", "{\"advance\":-1}", "{\"advance\":\"x\"}"}) {
        EXPECT_THROW(EntryFields::FromJson(bad), ServiceError) << bad;
    }
}

}  // namespace
}  // namespace tavelo
