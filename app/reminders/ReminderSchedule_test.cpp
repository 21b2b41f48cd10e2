#include "app/reminders/ReminderSchedule.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

int64_t At(const char* time) { return MinuteOf(time).value(); }

std::vector<int64_t> Ids(const std::vector<ReminderEntry>& entries) {
    std::vector<int64_t> ids;
    for (const ReminderEntry& e : entries) {
        ids.push_back(e.id);
    }
    return ids;
}

TEST(ReminderTime, ReadsOnlyWellFormedTimesAndWritesThemBack) {
    for (const char* time : {"2012-05-03 08:30", "1969-12-31 23:59", "2024-02-29 00:00",
                             "2049-12-31 23:59"}) {
        ASSERT_TRUE(MinuteOf(time)) << time;
        EXPECT_EQ(MinuteText(*MinuteOf(time)), time);
    }
    EXPECT_EQ(*MinuteOf("1970-01-02 00:01"), 1441);
    for (const char* time : {"2012-5-3 08:30", "2012-05-03 8:30", "2012-05-03", "2023-02-29 10:00",
                             "2012-13-01 00:00", "2012-05-03 24:00", "2012-05-03 08:30:00", ""}) {
        EXPECT_FALSE(MinuteOf(time)) << time;
    }
}

TEST(ReminderSchedule, NextDueIsTheFirstWellFormedTimeAfterTheMark) {
    const std::vector<ReminderEntry> table = {
        {1, "2012-05-03 12:00", "b"}, {2, "2012-05-03 09:15", "a"},
        {3, "2012-5-3 10:00", "odd"}, {4, "2012-05-04 00:00", "c"},
        {5, "2012-05-03 12:00", "b2"}};
    struct Case {
        const char* mark;
        std::optional<const char*> next;
    } cases[] = {{"2012-05-03 00:00", "2012-05-03 09:15"},
                 {"2012-05-03 09:15", "2012-05-03 12:00"},
                 {"2012-05-03 11:59", "2012-05-03 12:00"},
                 {"2012-05-03 12:00", "2012-05-04 00:00"},
                 {"2012-05-04 00:00", std::nullopt}};
    for (const Case& c : cases) {
        const ReminderSchedule schedule(At(c.mark));
        const std::optional<int64_t> next = schedule.NextDue(table);
        EXPECT_EQ(next.has_value(), c.next.has_value()) << c.mark;
        if (next && c.next) {
            EXPECT_EQ(MinuteText(*next), *c.next) << c.mark;
        }
    }
    EXPECT_FALSE(ReminderSchedule(At("2012-05-03 00:00")).NextDue({}));
    // The timer aims at the start of the due minute, never into the past.
    EXPECT_EQ(ReminderSchedule::SecondsUntil(At("2012-05-03 09:15"), At("2012-05-03 09:13"), 20),
              100);
    EXPECT_EQ(ReminderSchedule::SecondsUntil(At("2012-05-03 09:15"), At("2012-05-03 09:16"), 0),
              0);
}

TEST(ReminderSchedule, AJumpForwardAnnouncesWhatItSkippedOnceAndAJumpBackNothing) {
    const std::vector<ReminderEntry> entries = {
        {1, "2012-05-03 11:00", "second"}, {2, "2012-05-03 10:30", "first"},
        {3, "2012-05-03 12:00", "third"}};
    ReminderSchedule schedule(At("2012-05-03 10:00"));
    EXPECT_TRUE(schedule.Check(entries, At("2012-05-03 10:00")).empty());
    // A suspend or a clock set forward past two reminders: both, oldest first, once.
    EXPECT_EQ(Ids(schedule.Check(entries, At("2012-05-03 11:30"))), (std::vector<int64_t>{2, 1}));
    EXPECT_TRUE(schedule.Check(entries, At("2012-05-03 11:30")).empty());
    // The clock set back before them: nothing again, and the mark follows the clock.
    EXPECT_TRUE(schedule.Check(entries, At("2012-05-03 09:00")).empty());
    EXPECT_TRUE(schedule.Check(entries, At("2012-05-03 11:00")).empty());
    EXPECT_EQ(MinuteText(*schedule.Mark()), "2012-05-03 11:00");
    EXPECT_EQ(Ids(schedule.Check(entries, At("2012-05-03 12:00"))), (std::vector<int64_t>{3}));
}

TEST(ReminderSchedule, AtStartWhatFellDueMeanwhileIsDueAndAFirstRunAnnouncesNothing) {
    const std::vector<ReminderEntry> entries = {
        {1, "2012-05-02 08:00", "a"}, {2, "2012-04-30 23:59", "before the mark"},
        {3, "2012-05-03 07:00", "b"}, {4, "2012-05-03 09:00", "later"}};
    ReminderSchedule restarted(At("2012-05-01 00:00"));
    EXPECT_EQ(Ids(restarted.Check(entries, At("2012-05-03 08:00"))), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(MinuteText(*restarted.NextDue(entries)), "2012-05-03 09:00");

    ReminderSchedule first(std::nullopt);
    EXPECT_TRUE(first.Check(entries, At("2012-05-03 08:00")).empty());
    EXPECT_EQ(MinuteText(*first.Mark()), "2012-05-03 08:00");
    EXPECT_EQ(MinuteText(*first.NextDue(entries)), "2012-05-03 09:00");
}

TEST(ReminderSchedule, AReminderWrittenForThePastIsNotAnnouncedButOneWaitingIs) {
    std::vector<ReminderEntry> entries = {{1, "2012-05-03 10:00", "x"},
                                          {2, "2012-05-03 10:20", "waiting"}};
    ReminderSchedule schedule(At("2012-05-03 09:00"));
    EXPECT_EQ(Ids(schedule.Check(entries, At("2012-05-03 10:00"))), (std::vector<int64_t>{1}));
    // Edited to a later time: nothing now, again at the new time only.
    entries[0].time = "2012-05-03 11:00";
    // A new one added for a time already past.
    entries.push_back({3, "2012-05-03 10:05", "late addition"});
    // The timer for 10:20 has not fired yet (the machine slept): the waiting one still comes.
    EXPECT_EQ(Ids(schedule.Changed(entries, At("2012-05-03 10:30"))), (std::vector<int64_t>{2}));
    EXPECT_EQ(MinuteText(*schedule.NextDue(entries)), "2012-05-03 11:00");
    EXPECT_TRUE(schedule.Check(entries, At("2012-05-03 10:59")).empty());
    EXPECT_EQ(Ids(schedule.Check(entries, At("2012-05-03 11:00"))), (std::vector<int64_t>{1}));
    // Moved back to a past time after it fired: not again.
    entries[0].time = "2012-05-03 10:45";
    EXPECT_TRUE(schedule.Changed(entries, At("2012-05-03 11:01")).empty());
    EXPECT_FALSE(schedule.NextDue(entries));
}


TEST(ReminderSchedule, AMarkLeftByAFastClockSilencesNothingAndRepeatsNothingShown) {
    // The clock is set right at 10:00 on 3 May after a run that thought it was 4 May.
    const std::vector<ReminderEntry> entries = {
        {1, "2012-05-03 10:30", "shown a day early"}, {2, "2012-05-03 11:00", "added since"},
        {3, "2012-05-04 09:00", "tomorrow, shown early"}, {4, "2012-05-03 09:59", "before now"},
        {5, "2012-05-03 10:02", "between now and a near mark"}};
    const int64_t now = At("2012-05-03 10:00");
    struct Step {
        const char* now;
        std::vector<int64_t> due;
    };
    struct Case {
        const char* what;
        const char* mark;
        std::vector<ShownReminder> shown;
        std::vector<Step> steps;
    } cases[] = {
        {"a day ahead, what it announced remembered", "2012-05-04 09:30",
         {{1, At("2012-05-03 10:30")}, {3, At("2012-05-04 09:00")}},
         {{"2012-05-03 10:00", {}}, {"2012-05-03 11:00", {5, 2}}, {"2012-05-04 09:30", {}}}},
        {"a day ahead, left by a version that remembered nothing", "2012-05-04 09:30", {},
         {{"2012-05-03 10:00", {}}, {"2012-05-03 11:00", {5, 1, 2}}, {"2012-05-04 09:30", {3}}}},
        {"shown early at another time, then moved: it comes at its new time", "2012-05-04 09:30",
         {{1, At("2012-05-03 10:20")}, {3, At("2012-05-04 09:00")}},
         {{"2012-05-03 10:00", {}}, {"2012-05-03 11:00", {5, 1, 2}}, {"2012-05-04 09:30", {}}}},
        {"ahead within the slack: what lies before the mark counts as announced",
         "2012-05-03 10:05", {}, {{"2012-05-03 10:00", {}}, {"2012-05-03 11:00", {1, 2}}}},
        {"at the edge of the slack", "2012-05-03 10:05", {}, {{"2012-05-03 10:00", {}},
                                                              {"2012-05-03 10:05", {}}}},
        {"just past the slack", "2012-05-03 10:06", {}, {{"2012-05-03 10:00", {}},
                                                          {"2012-05-03 10:05", {5}}}},
    };
    for (const Case& c : cases) {
        ReminderSchedule schedule(At(c.mark), c.shown);
        for (const Step& step : c.steps) {
            EXPECT_EQ(Ids(schedule.Check(entries, At(step.now))), step.due)
                << c.what << " at " << step.now;
        }
    }
    // The mark a day ahead is now once the clock is set right; the timer aims at the first
    // reminder not yet shown.
    ReminderSchedule schedule(At("2012-05-04 09:30"), {{5, At("2012-05-03 10:02")}});
    EXPECT_TRUE(schedule.Check(entries, now).empty());
    EXPECT_EQ(schedule.Mark(), now);
    EXPECT_EQ(MinuteText(*schedule.NextDue(entries)), "2012-05-03 10:30");
}

TEST(ReminderSchedule, ShownRemindersAreRememberedForAWhileBeforeTheMark) {
    const std::vector<ReminderEntry> entries = {{1, "2012-05-03 10:30", "a"},
                                                {2, "2012-05-03 10:40", "b"}};
    const int64_t longAgo = At("2012-05-03 10:00") - ReminderSchedule::kRecallMinutes;
    ReminderSchedule schedule(At("2012-05-03 10:00"), {{7, longAgo + 35}, {8, longAgo + 36}});
    EXPECT_EQ(Ids(schedule.Check(entries, At("2012-05-03 10:35"))), (std::vector<int64_t>{1}));
    // The mark moved to 10:35: the one a whole recall time before it is forgotten.
    EXPECT_EQ(schedule.Shown(),
              (std::vector<ShownReminder>{{8, longAgo + 36}, {1, At("2012-05-03 10:30")}}));
    EXPECT_TRUE(ReminderSchedule(std::nullopt).Check(entries, At("2012-05-03 11:00")).empty());
}

}  // namespace
}  // namespace tavelo
