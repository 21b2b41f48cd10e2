/*
 * Exercises the occurrence service against a fresh database in a temporary working directory.
 * Entries are added through EntriesAddRepeating or written straight into shzl and shzlRepeat with
 * Exec, then read back through EntriesOccurring, EachEntryOccurring, RemindersDue and
 * NextReminderDue. Each fixture builds the full schema plus the repeat table, so ids in shzl start
 * from 1 in every test. Results are compared as "date time id" texts or as dates alone. Problems
 * with stored rules are read through RepeatRules::TakeProblems, which hands each problem over
 * once.
 */
#include "services/EntryOccurrences.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "services/PictureShow.h"
#include "services/RepeatRules.h"
#include "storage/Schema.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Exec;
using test::Rows;

class EntryOccurrencesTest : public ::testing::Test {
protected:
    // SetUp runs after m_dir is constructed, so the database is made inside the scoped working
    // directory; the repeat table is added on top of the full schema.
    void SetUp() override {
        test::CreateFullDatabase();
        Exec(kCreateEntryRepeats);
    }
    test::ScopedWorkDir m_dir;
};

// The optional from EntryMoment is dereferenced unchecked, so only well-formed "YYYY-MM-DD HH:MM"
// texts may be passed.
int64_t Minute(const std::string& time) { return MinuteOfMoment(*EntryMoment(time)); }

// "date time id" of each occurrence, the form the cases below read best in.
std::vector<std::string> Seen(const std::vector<EntryOccurrence>& all) {
    std::vector<std::string> out;
    for (const EntryOccurrence& o : all) {
        out.push_back(o.date + " " + o.time + " " + std::to_string(o.id));
    }
    return out;
}

std::vector<std::string> Dates(const std::vector<EntryOccurrence>& all) {
    std::vector<std::string> out;
    for (const EntryOccurrence& o : all) {
        out.push_back(o.date);
    }
    return out;
}

// Each kind of rule, added as the dialogs add it, read back over a span.
TEST_F(EntryOccurrencesTest, EachKindOfRuleFallsOnItsDaysWithinTheSpanAskedFor) {
    // Each case holds the entry's time and rule as typed, the span asked for, the dates expected
    // in it, the rule text stored once made canonical, and the entry time stored.
    struct Case {
        const char* time;
        const char* rule;
        const char* first;
        const char* last;
        std::vector<std::string> dates;
        const char* stored;
        const char* storedTime;
    };
    // Worked examples: every second day from Jan 30 gives Jan 30, Feb 1, 3 and 5, so three fall in
    // Feb 1 to 6; Mon Mar 2, Thu Mar 5 and Mon Mar 9 use up COUNT=3, and the stored text puts
    // COUNT before BYDAY; BYMONTHDAY=-1 is each month's last day; UNTIL=20280101 stops before the
    // 2028 date; the "RRULE:" prefix is dropped when stored.
    const Case cases[] = {
        {"2026-01-30 08:00", "FREQ=DAILY;INTERVAL=2", "2026-02-01", "2026-02-06",
         {"2026-02-01", "2026-02-03", "2026-02-05"}, "FREQ=DAILY;INTERVAL=2", "2026-01-30 08:00"},
        {"2026-03-02 09:30", "FREQ=WEEKLY;BYDAY=MO,TH;COUNT=3", "2026-03-01", "2026-03-31",
         {"2026-03-02", "2026-03-05", "2026-03-09"}, "FREQ=WEEKLY;COUNT=3;BYDAY=MO,TH",
         "2026-03-02 09:30"},
        {"2026-01-31 07:00", "FREQ=MONTHLY;BYMONTHDAY=-1", "2026-02-01", "2026-04-30",
         {"2026-02-28", "2026-03-31", "2026-04-30"}, "FREQ=MONTHLY;BYMONTHDAY=-1", "2026-01-31 07:00"},
        // 农历八月十五: the Mid-Autumn festival of 2026 and 2027.
        {"2025-10-06 20:00", "RSCALE=CHINESE;FREQ=YEARLY", "2026-01-01", "2027-12-31",
         {"2026-09-25", "2027-09-15"}, "RSCALE=CHINESE;FREQ=YEARLY", "2025-10-06 20:00"},
        {"2026-05-10 12:00", "FREQ=YEARLY;UNTIL=20280101", "2026-01-01", "2030-12-31",
         {"2026-05-10", "2027-05-10"}, "FREQ=YEARLY;UNTIL=20280101", "2026-05-10 12:00"},
        // A weekly rule whose days leave out the day written starts on its first day after it.
        {"2026-03-03 10:00", "RRULE:FREQ=WEEKLY;BYDAY=FR", "2026-03-01", "2026-03-14",
         {"2026-03-06", "2026-03-13"}, "FREQ=WEEKLY;BYDAY=FR", "2026-03-06 10:00"},
        {"2026-03-03 10:00", "", "2026-03-01", "2026-03-31", {"2026-03-03"}, "", "2026-03-03 10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " from " + c.time);
        // Both tables are cleared for each case, so every case sees only its own entry.
        Exec("delete from shzl; delete from shzlRepeat");
        // The remark holds a quote so that quoting through storage is covered.
        const int64_t id = EntriesAddRepeating(c.time, "sb", "0", "记事 'x'", c.rule, 0);
        const std::vector<EntryOccurrence> seen = EntriesOccurring(c.first, c.last);
        EXPECT_EQ(Dates(seen), c.dates);
        for (const EntryOccurrence& o : seen) {
            EXPECT_EQ(o.id, id);
            // Every occurrence keeps the entry's time of day, the text after "YYYY-MM-DD ".
            EXPECT_EQ(o.time, std::string(c.time).substr(11));
            EXPECT_EQ(o.remark, "记事 'x'");
            EXPECT_EQ(o.rule, c.stored);
        }
        // A one-off entry leaves no row in shzlRepeat.
        EXPECT_EQ(Rows("select rule from shzlRepeat"),
                  std::string(c.stored).empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.stored});
        // The entry's own time is its first occurrence.
        EXPECT_EQ(Rows("select time from shzl"), std::vector<std::string>{c.storedTime});
    }
}

// One-off and repeating entries come together in date, time and id order, each one-off once and
// ledger amounts as stored.
TEST_F(EntryOccurrencesTest, OneOffAndRepeatingEntriesComeInDateTimeAndIdOrder) {
    // Written directly, these get ids 1, 2 and 3. Id 2 has a date and no time and does not appear
    // among the occurrences below; id 3 keeps its seconds.
    Exec("insert into shzl(time,type,cont,remark) values"
         "('2026-04-02 07:00','jz',-12.5,'lunch'),"
         "('2026-04-02','sb',0,'no time'),"
         "('2026-04-03 07:00:30','sb',0,'seconds')");
    // These get ids 4 and 5; the daily reminder starts one day before the span.
    const int64_t daily = EntriesAddRepeating("2026-04-01 07:00", "tx", "0", "get up", "FREQ=DAILY", 5);
    const int64_t later = EntriesAddRepeating("2026-04-02 06:00", "sb", "0", "later", "FREQ=DAILY", 0);
    const std::vector<EntryOccurrence> seen = EntriesOccurring("2026-04-02", "2026-04-03");
    // At 07:00 on the 2nd, the one-off id 1 comes before the repeating id 4, because ties are
    // ordered by id.
    EXPECT_EQ(Seen(seen), (std::vector<std::string>{
                              "2026-04-02 06:00 " + std::to_string(later),
                              "2026-04-02 07:00 1",
                              "2026-04-02 07:00 " + std::to_string(daily),
                              "2026-04-03 06:00 " + std::to_string(later),
                              "2026-04-03 07:00 " + std::to_string(daily),
                              "2026-04-03 07:00:30 3",
                          }));
    EXPECT_EQ(seen[1].amount, "-12.5");
    EXPECT_EQ(seen[1].rule, "");
    EXPECT_EQ(seen[2].advance, 5);
    EXPECT_EQ(seen[2].type, "tx");
    EXPECT_EQ(seen[2].remark, "get up");
    // A bound that is not a day gives an empty list, not an error.
    EXPECT_TRUE(EntriesOccurring("2026-04-02", "not a day").empty());
}

// One-off entries are read in time order and the occurrences put among them: an occurrence of an
// older entry at the same minute comes first, later ones come after the last one-off entry, and
// the entries handed one at a time are those of the whole list.
TEST_F(EntryOccurrencesTest, OccurrencesArePutAmongOneOffEntriesOfTheSameMinuteByTheirIds) {
    // The weekly entry is added first, so the two rows inserted next get ids weekly+1 ('after')
    // and weekly+2 ('before'), and the evening entry gets the id after those.
    const int64_t weekly = EntriesAddRepeating("2026-04-06 09:00", "sb", "0", "meet", "FREQ=WEEKLY", 0);
    Exec("insert into shzl(time,type,cont,remark) values"
         "('2026-04-13 09:00','sb',0,'after'),('2026-04-13 08:59','sb',0,'before')");
    const int64_t evening = EntriesAddRepeating("2026-04-13 21:00", "tx", "0", "sleep", "FREQ=DAILY", 0);
    const std::vector<EntryOccurrence> seen = EntriesOccurring("2026-04-13", "2026-04-14");
    const std::string first = std::to_string(weekly + 1);
    const std::string second = std::to_string(weekly + 2);
    // Time comes before id: 'before' at 08:59 leads despite its larger id, and at 09:00 the weekly
    // occurrence comes before 'after' by id.
    EXPECT_EQ(Seen(seen), (std::vector<std::string>{
                              "2026-04-13 08:59 " + second,
                              "2026-04-13 09:00 " + std::to_string(weekly),
                              "2026-04-13 09:00 " + first,
                              "2026-04-13 21:00 " + std::to_string(evening),
                              "2026-04-14 21:00 " + std::to_string(evening),
                          }));
    // Each occurrence handed over is copied, because the object is reused for the next one.
    std::vector<EntryOccurrence> handed;
    EachEntryOccurring("2026-04-13", "2026-04-14",
                       [&](const EntryOccurrence& o) { handed.push_back(o); });
    EXPECT_EQ(Seen(handed), Seen(seen));
    EXPECT_EQ(handed[2].remark, "after");
    EXPECT_EQ(handed[3].remark, "sleep");
}

TEST_F(EntryOccurrencesTest, RefusedEntriesStoreNothing) {
    // Each case gives the input and a text that the refusal message must contain.
    struct Case {
        const char* time;
        const char* type;
        std::string rule;
        int advance;
        const char* says;
    };
    // The last case builds a 12-character string, so the NUL and the 'x' after it are part of the
    // rule text.
    const Case cases[] = {
        {"2026-01-01 08:00", "sb", "RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=13", 0, "农历没有十三月"},
        {"2026-01-01 08:00", "sb", "FREQ=MONTHLY;BYMONTHDAY=32", 0, "每月最多 31 天"},
        {"2026-01-01 08:00", "sb", "FREQ=DAILY;UNTIL=20251231", 0, "结束日期早于开始日期"},
        {"2026-01-01 08:00", "sb", "FREQ=FORTNIGHTLY", 0, "无法识别的重复规则"},
        {"2026-01-01 08:00", "tx", "garbage;;==", 0, "无法识别"},
        {"2026-01-01 08:00", "jz", "FREQ=DAILY", 0, "记账不能重复"},
        {"2026-02-30 08:00", "sb", "", 0, "2026-12-13 08:00"},
        {"2026-01-01 08:00", "xx", "", 0, "记事、记账或提醒"},
        {"2026-01-01 08:00", "tx", "", -5, "提前提醒"},
        {"2026-01-01 08:00", "tx", std::string("FREQ=DAILY\0x", 12), 0, "无法识别"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // A return means something was stored; a refusal must give its reason and also contain
        // 未保存.
        try {
            EntriesAddRepeating(c.time, c.type, "0", "text", c.rule, c.advance);
            ADD_FAILURE() << "stored";
        } catch (const ServiceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("未保存"), std::string::npos) << e.what();
        }
    }
    // After all the refusals, both tables are still empty.
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"0"});
    EXPECT_EQ(Rows("select count(*) from shzlRepeat"), std::vector<std::string>{"0"});
}

// A row whose entry is gone, or whose rule cannot be read, is passed over: the entry shows on
// its own day, and each is told once.
TEST_F(EntryOccurrencesTest, OrphanAndUnreadableRulesArePassedOverAndToldOnce) {
    // Ids are fixed: 1 carries an unreadable rule, 2 is a ledger entry given a rule, 3 has a time
    // that is no day; shzlRepeat row 9 has no entry at all.
    Exec("insert into shzl(id,time,type,cont,remark) values"
         "(1,'2026-05-01 08:00','sb',0,'bad rule'),(2,'2026-05-01 09:00','jz',3,'ledger'),"
         "(3,'someday','sb',0,'no day')");
    Exec("insert into shzlRepeat(id,rule) values(1,'FREQ=SOMETIMES'),(2,'FREQ=DAILY'),"
         "(3,'FREQ=DAILY'),(9,'FREQ=DAILY')");
    // Entries 1 and 2 still show once on their own day; entry 3 shows nowhere, since its time is
    // no day.
    EXPECT_EQ(Seen(EntriesOccurring("2026-05-01", "2026-05-03")),
              (std::vector<std::string>{"2026-05-01 08:00 1", "2026-05-01 09:00 2"}));
    // One TakeProblems call carries all four problems, and the next call is empty.
    const std::string told = RepeatRules::TakeProblems();
    for (const char* says : {"编号为 1 ", "FREQ=SOMETIMES", "编号为 2 ", "记账不能重复",
                             "编号为 3 ", "someday", "编号为 9 的记录已不存在"}) {
        EXPECT_NE(told.find(says), std::string::npos) << says << " in " << told;
    }
    EXPECT_EQ(RepeatRules::TakeProblems(), "");
    // A new fault is told, the old ones not again.
    Exec("insert into shzlRepeat(id,rule) values(10,'')");
    EXPECT_EQ(RepeatRules::TakeProblems(), "编号为 10 的记录已不存在，它留下的重复设置已忽略。");
}

TEST_F(EntryOccurrencesTest, AFileWithoutTheRuleTableHasNoRulesAndGetsItOnTheFirstRule) {
    // Dropping the repeat table makes the file look like one that has no rules.
    Exec("drop table shzlRepeat");
    Exec("insert into shzl(time,type,cont,remark) values('2026-05-01 08:00','tx',0,'old')");
    EXPECT_EQ(Seen(EntriesOccurring("2026-05-01", "2026-05-31")),
              std::vector<std::string>{"2026-05-01 08:00 1"});
    // Reading the entries does not create the table.
    EXPECT_EQ(Rows("select count(*) from sqlite_master where name='shzlRepeat'"),
              std::vector<std::string>{"0"});
    // The first repeating entry creates the table; weekly from 05-02, it adds 05-09 and 05-16
    // beside the one-off entry on 05-01.
    EntriesAddRepeating("2026-05-02 08:00", "tx", "0", "new", "FREQ=WEEKLY", 0);
    EXPECT_EQ(Dates(EntriesOccurring("2026-05-01", "2026-05-16")),
              (std::vector<std::string>{"2026-05-01", "2026-05-02", "2026-05-09", "2026-05-16"}));
}

// Rules are kept between asks, and read again once another connection changed the file.
TEST_F(EntryOccurrencesTest, ARuleChangedByAnotherProgramIsSeenAtTheNextAsk) {
    EntriesAddRepeating("2026-05-01 08:00", "sb", "0", "x", "FREQ=DAILY", 0);
    // Ten daily dates, 05-01 to 05-10, before the change.
    EXPECT_EQ(EntriesOccurring("2026-05-01", "2026-05-10").size(), 10u);
    // The rule is changed through another connection; INTERVAL=5 leaves 05-01 and 05-06 in the
    // span.
    Exec("update shzlRepeat set rule='FREQ=DAILY;INTERVAL=5'");
    EXPECT_EQ(Dates(EntriesOccurring("2026-05-01", "2026-05-10")),
              (std::vector<std::string>{"2026-05-01", "2026-05-06"}));
    // Of 05-01, 06, 11 and 16, the exceptions remove 06 and 11; the unreadable item between them
    // does not stop the other two from applying.
    Exec("update shzlRepeat set exceptions='2026-05-06,bad,2026-05-11'");
    EXPECT_EQ(Dates(EntriesOccurring("2026-05-01", "2026-05-16")),
              (std::vector<std::string>{"2026-05-01", "2026-05-16"}));
}

TEST_F(EntryOccurrencesTest, RemindersFallDueTheirAdvanceBeforeEachOccurrence) {
    // Id 1 is a reminder at 09:00 with no advance; id 2 is a note and never falls due.
    Exec("insert into shzl(time,type,cont,remark) values"
         "('2026-06-01 09:00','tx',0,'one-off'),('2026-06-01 09:00','sb',0,'note')");
    // The daily reminder at 09:10 with 30 minutes advance falls due at 08:40. The one-off at 00:10
    // on 06-02 with 20 minutes falls due at 23:50 on 06-01, inside the window. The repeating note
    // added next is no reminder.
    const int64_t daily = EntriesAddRepeating("2026-05-30 09:10", "tx", "0", "每日", "FREQ=DAILY", 30);
    const int64_t early = EntriesAddRepeating("2026-06-02 00:10", "tx", "0", "提前", "", 20);
    EntriesAddRepeating("2026-05-30 09:00", "sb", "0", "note", "FREQ=DAILY", 0);
    const auto due = RemindersDue(Minute("2026-06-01 08:00"), Minute("2026-06-02 00:00"));
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[0].id, daily);
    EXPECT_EQ(due[0].due, Minute("2026-06-01 08:40"));
    EXPECT_EQ(due[0].occurrence, "2026-06-01 09:10");
    EXPECT_EQ(due[0].text, "每日");
    EXPECT_EQ(due[1].id, 1);
    EXPECT_EQ(due[1].occurrence, "2026-06-01 09:00");
    EXPECT_EQ(due[2].id, early);
    EXPECT_EQ(due[2].due, Minute("2026-06-01 23:50"));
    // Each occurrence once: the bounds are after and up to.
    EXPECT_TRUE(RemindersDue(Minute("2026-06-01 08:40"), Minute("2026-06-01 08:59")).empty());
    EXPECT_EQ(RemindersDue(Minute("2026-06-01 08:39"), Minute("2026-06-01 08:40")).size(), 1u);

    // NextReminderDue looks strictly after its minute, so feeding each answer back walks 08:40,
    // 09:00, 23:50, then the daily reminder at 08:40 the next morning.
    EXPECT_EQ(NextReminderDue(Minute("2026-06-01 08:00")), Minute("2026-06-01 08:40"));
    EXPECT_EQ(NextReminderDue(Minute("2026-06-01 08:40")), Minute("2026-06-01 09:00"));
    EXPECT_EQ(NextReminderDue(Minute("2026-06-01 09:00")), Minute("2026-06-01 23:50"));
    EXPECT_EQ(NextReminderDue(Minute("2026-06-01 23:50")), Minute("2026-06-02 08:40"));
}

TEST_F(EntryOccurrencesTest, ARuleStartedIn2000AnswersAbout2099) {
    // A yearly rule from a leap day falls only on 29 February, so after 2099-01-01 its next date
    // is 2104-02-29, because 2100 is no leap year.
    EntriesAddRepeating("2000-02-29 06:00", "tx", "0", "闰日", "FREQ=YEARLY", 0);
    // 农历正月初一 (the Spring Festival) from 2000.
    EntriesAddRepeating("2000-02-05 00:00", "sb", "0", "春节", "RSCALE=CHINESE;FREQ=YEARLY", 0);
    // 2099 is no leap year, so only the lunar new year falls in it.
    EXPECT_EQ(Dates(EntriesOccurring("2099-01-01", "2099-12-31")),
              std::vector<std::string>{"2099-01-21"});
    EXPECT_EQ(NextReminderDue(Minute("2099-01-01 00:00")), Minute("2104-02-29 06:00"));
    // 2096 is a leap year, so the reminder is due within (05:00, 06:00].
    EXPECT_EQ(RemindersDue(Minute("2096-02-29 05:00"), Minute("2096-02-29 06:00")).size(), 1u);
}

TEST_F(EntryOccurrencesTest, NoReminderLeftMeansNothingIsDue) {
    // An empty database has nothing due at all.
    EXPECT_EQ(NextReminderDue(0), std::nullopt);
    // COUNT=2 gives 05-01 and 05-02 at 08:00; the row whose time is 'later' never falls due.
    EntriesAddRepeating("2026-05-01 08:00", "tx", "0", "x", "FREQ=DAILY;COUNT=2", 0);
    Exec("insert into shzl(time,type,cont,remark) values('later','tx',0,'no time')");
    EXPECT_EQ(NextReminderDue(Minute("2026-05-01 08:00")), Minute("2026-05-02 08:00"));
    EXPECT_EQ(NextReminderDue(Minute("2026-05-02 08:00")), std::nullopt);
    // Minutes beyond the calendar are its ends.
    EXPECT_EQ(NextReminderDue(INT64_MIN), Minute("2026-05-01 08:00"));
    EXPECT_EQ(NextReminderDue(INT64_MAX), std::nullopt);
    // The whole range of minutes holds just the two occurrences.
    EXPECT_EQ(RemindersDue(INT64_MIN, INT64_MAX).size(), 2u);
}

}  // namespace
}  // namespace tavelo
