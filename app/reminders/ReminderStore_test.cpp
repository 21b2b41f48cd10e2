/*
 * Tests ReminderStore on a full database made fresh for each test in a scoped work directory:
 * reading reminders by span, finding the next one due, and keeping the mark, the reminders shown
 * and those put off. Most tests add entries with EntriesAdd or raw SQL and then read them through
 * a temporary ReminderStore. The tests of what is kept write with SaveMark, then check or
 * overwrite the parameter rows directly before reading them back. The member m_dir is built before
 * SetUp runs, so the database is made after the directory exists.
 */
#include "app/reminders/ReminderStore.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "services/Entries.h"
#include "services/EntryOccurrences.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

// value() throws when the text is not a valid minute, so a mistyped time fails the test instead of
// reading as nothing.
int64_t At(const char* time) { return MinuteOf(time).value(); }

// The reminders due on 3 May 2012.
std::vector<ReminderEntry> OnTheThird() {
    // Starts at 23:59 of the day before because the lower bound is excluded; the mark test below
    // shows that a reminder exactly at the lower bound is not returned.
    return ReminderStore().DueBetween(At("2012-05-02 23:59"), At("2012-05-03 23:59"));
}

class ReminderStoreTest : public ::testing::Test {
protected:
    void SetUp() override { test::CreateFullDatabase(); }
    test::ScopedWorkDir m_dir;
};

TEST_F(ReminderStoreTest, ReadsOnlyRemindersWithTheirTextsAsWritten) {
    EntriesAdd("2012-05-03 08:30", "sb", "0", "note");
    EntriesAdd("2012-05-03 09:00", "tx", "0", "\"开会\" <b>&</b> 🍵");
    EntriesAdd("2012-05-03 10:00", "jz", "-3", "lunch");
    // Only the "tx" entry counts as a reminder; the "sb" note and the "jz" ledger entry are
    // skipped.
    const auto reminders = OnTheThird();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].time, "2012-05-03 09:00");
    EXPECT_EQ(reminders[0].due, At("2012-05-03 09:00"));
    EXPECT_EQ(reminders[0].text, "\"开会\" <b>&</b> 🍵");
}

TEST_F(ReminderStoreTest, RemindersKeepIdsPastThirtyTwoBits) {
    // Inserted by SQL so the ids can be chosen: 2147483648 is one past the largest 32-bit signed
    // value, and the second id is INT64_MAX.
    test::Exec("insert into shzl(id,time,type,cont,remark) values"
               "(2147483648,'2012-05-03 09:00','tx',0,'a'),(9223372036854775807,'2012-05-03 10:00','tx',0,'b')");
    const auto reminders = OnTheThird();
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(reminders[0].id, 2147483648);
    EXPECT_EQ(reminders[1].id, INT64_MAX);
}

TEST_F(ReminderStoreTest, OnlyRemindersAfterTheMarkAreRead) {
    EntriesAdd("2012-05-03 08:59", "tx", "0", "before");
    EntriesAdd("2012-05-03 09:00", "tx", "0", "at the mark");
    EntriesAdd("2012-05-03 09:01", "tx", "0", "after");
    EntriesAdd("2012-05-04 00:00", "sb", "0", "a note");
    const auto reminders = ReminderStore().DueBetween(At("2012-05-03 09:00"), At("2012-05-04 00:00"));
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].text, "after");
    EXPECT_EQ(OnTheThird().size(), 3u);
    EXPECT_EQ(ReminderStore().NextDueAfter(At("2012-05-03 09:00")), At("2012-05-03 09:01"));
    // Nothing comes after 09:01, because the entry at midnight on the 4th is a note, not a
    // reminder.
    EXPECT_FALSE(ReminderStore().NextDueAfter(At("2012-05-03 09:01")));
}

TEST_F(ReminderStoreTest, TheMarkOutlivesARestartSoNothingIsAnnouncedTwice) {
    EntriesAdd("2012-05-03 09:00", "tx", "0", "a");
    EntriesAdd("2012-05-03 11:00", "tx", "0", "b");
    EXPECT_FALSE(ReminderStore::LoadMark());
    const int64_t nine = *MinuteOf("2012-05-03 09:30");
    {
        ReminderSchedule run(*MinuteOf("2012-05-03 08:00"));
        EXPECT_EQ(run.Check(ReminderStore(), nine).size(), 1u);
        // Saved with an empty shown list, so parameter2 is stored as an empty string, as the row
        // checked below shows.
        ASSERT_TRUE(ReminderStore::SaveMark(*run.Mark()));
    }
    ASSERT_TRUE(ReminderStore::SaveMark(nine));
    EXPECT_EQ(test::Rows("select * from parameter where name='txmark'"),
              (std::vector<std::string>{"txmark|2012-05-03 09:30|"}));
    // The same start again: nothing; later, only the one not yet announced.
    ReminderSchedule restarted(ReminderStore::LoadMark());
    // A restart from the stored mark, checked at the same minute, announces nothing again.
    EXPECT_TRUE(restarted.Check(ReminderStore(), nine).empty());
    const auto later =
        restarted.Check(ReminderStore(), *MinuteOf("2012-05-03 12:00"));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].text, "b");
}

TEST_F(ReminderStoreTest, TheRemindersShownLatelyAreKeptWithTheMark) {
    const int64_t mark = *MinuteOf("2012-05-04 09:30");
    const std::vector<ShownReminder> shown = {{3, *MinuteOf("2012-05-03 10:30")},
                                              {12, *MinuteOf("2012-05-04 09:00")}};
    ASSERT_TRUE(ReminderStore::SaveMark(mark, shown));
    EXPECT_EQ(ReminderStore::LoadMark(), mark);
    EXPECT_EQ(ReminderStore::LoadShown(), shown);
    // What an earlier version or another hand left there reads as nothing remembered, or as the
    // pairs that are whole.
    struct Case {
        const char* stored;
        std::vector<ShownReminder> read;
    } cases[] = {{"", {}},
                 {"garbage", {}},
                 {"{\"3\":1}", {}},
                 {"[[3,100],[4],[\"x\",1],[5,200.5],[6,300]]", {{3, 100}, {6, 300}}}};
    for (const Case& c : cases) {
        test::Exec(std::string("update parameter set parameter2='") + c.stored +
                   "' where name='txmark'");
        EXPECT_EQ(ReminderStore::LoadShown(), c.read) << c.stored;
        // The mark is still read after each overwrite, since it lives in parameter1 and only
        // parameter2 was changed.
        EXPECT_EQ(ReminderStore::LoadMark(), mark) << c.stored;
    }
}

TEST_F(ReminderStoreTest, ARepeatingReminderFallsDueOnEachDayAheadByItsNotice) {
    const int64_t id = EntriesAddRepeating("2012-05-01 08:30", "tx", "0", "晨会", "FREQ=DAILY", 15);
    EntriesAddRepeating("2012-05-01 09:00", "sb", "0", "a note that repeats", "FREQ=DAILY", 0);
    // With a notice of 15 minutes, each 08:30 occurrence falls due at 08:15 on the 2nd, 3rd and
    // 4th; the repeating note adds nothing.
    const auto due = ReminderStore().DueBetween(At("2012-05-02 00:00"), At("2012-05-04 23:59"));
    ASSERT_EQ(due.size(), 3u);
    for (size_t i = 0; i < due.size(); ++i) {
        const std::string day = "2012-05-0" + std::to_string(i + 2);
        EXPECT_EQ(due[i], (ReminderEntry{id, day + " 08:30", "晨会", At((day + " 08:15").c_str())}));
    }
    // Years on, the next is still found at once.
    EXPECT_EQ(ReminderStore().NextDueAfter(At("2040-05-03 08:15")), At("2040-05-04 08:15"));
}

TEST_F(ReminderStoreTest, TheRemindersPutOffAreKeptWithTheMarkAndReadBackWhole) {
    const std::vector<SnoozedReminder> snoozed = {
        {3, "2012-05-03 08:30", At("2012-05-03 08:20"), At("2012-05-03 08:40")},
        {9223372036854775807, "2012-05-04 09:00", At("2012-05-04 09:00"), At("2012-05-04 09:10")}};
    // No shown list is passed, so only the mark and the snoozed row are written.
    ASSERT_TRUE(ReminderStore::SaveMark(At("2012-05-03 08:30"), {}, snoozed));
    EXPECT_EQ(ReminderStore::LoadSnoozed(), snoozed);
    EXPECT_EQ(ReminderStore::LoadMark(), At("2012-05-03 08:30"));
    // None left: the row goes, and an older version finds the table as it left it.
    ASSERT_TRUE(ReminderStore::SaveMark(At("2012-05-03 08:40")));
    EXPECT_TRUE(test::Rows("select * from parameter where name='txsnooze'").empty());
    EXPECT_TRUE(ReminderStore::LoadSnoozed().empty());
    struct Case {
        const char* stored;
        size_t read;
    } cases[] = {{"", 0}, {"garbage", 0}, {"[[3,\"2012-05-03 08:30\",1,2]]", 1},
                 {"[[3,\"2012-5-3 8:30\",1,2],[4,\"2012-05-03 08:30\",1],[5,\"2012-05-03 08:30\",1,2]]", 1}};
    for (const Case& c : cases) {
        // Writes the list into parameter1, where LoadSnoozed reads it.
        test::Exec(std::string("insert or replace into parameter values('txsnooze','") + c.stored +
                   "','')");
        EXPECT_EQ(ReminderStore::LoadSnoozed().size(), c.read) << c.stored;
    }
}

}  // namespace
}  // namespace tavelo
