#include "app/reminders/ReminderSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavelo {
namespace {

int64_t At(const char* time) { return MinuteOf(time).value(); }

// The reminders as the database gives them, from a list: each falls due `advance` minutes before
// its time, and those named in `daily` again every day with no end. A time of any other form
// never falls due. Notes the latest minute it was asked about.
class ListSource : public IReminderSource {
public:
    explicit ListSource(std::vector<ReminderEntry> entries, std::vector<int64_t> daily = {},
                        int64_t advance = 0)
        : m_entries(std::move(entries)), m_daily(std::move(daily)), m_advance(advance) {}

    std::vector<ReminderEntry> DueBetween(int64_t after, int64_t until) const override {
        m_spans.emplace_back(after, until);
        std::vector<ReminderEntry> due;
        for (const ReminderEntry& e : m_entries) {
            for (std::optional<int64_t> at = FirstAfter(e, after); at && *at - m_advance <= until;
                 at = FirstAfter(e, *at - m_advance)) {
                due.push_back({e.id, MinuteText(*at), e.text, *at - m_advance});
            }
        }
        std::stable_sort(due.begin(), due.end(),
                         [](const auto& a, const auto& b) { return a.due < b.due; });
        return due;
    }

    std::optional<int64_t> NextDueAfter(int64_t after) const override {
        std::optional<int64_t> next;
        for (const ReminderEntry& e : m_entries) {
            if (const std::optional<int64_t> at = FirstAfter(e, after)) {
                next = std::min(next.value_or(*at - m_advance), *at - m_advance);
            }
        }
        return next;
    }

    // Whether every span asked about since the last call ended by `now` or was one minute long.
    bool AskedOnlyUntil(int64_t now) const {
        const bool bounded = std::all_of(m_spans.begin(), m_spans.end(), [now](const auto& s) {
            return s.second <= now || s.second - s.first == 1;
        });
        m_spans.clear();
        return bounded;
    }

private:
    // The entry's first occurrence due after minute `after`.
    std::optional<int64_t> FirstAfter(const ReminderEntry& e, int64_t after) const {
        const std::optional<int64_t> first = MinuteOf(e.time);
        if (!first) {
            return std::nullopt;
        }
        if (*first - m_advance > after) {
            return first;
        }
        if (std::find(m_daily.begin(), m_daily.end(), e.id) == m_daily.end()) {
            return std::nullopt;
        }
        return *first + ((after - (*first - m_advance)) / 1440 + 1) * 1440;
    }

    std::vector<ReminderEntry> m_entries;
    std::vector<int64_t> m_daily;
    int64_t m_advance;
    mutable std::vector<std::pair<int64_t, int64_t>> m_spans;
};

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
        const std::optional<int64_t> next = schedule.NextDue(ListSource(table));
        EXPECT_EQ(next.has_value(), c.next.has_value()) << c.mark;
        if (next && c.next) {
            EXPECT_EQ(MinuteText(*next), *c.next) << c.mark;
        }
    }
    EXPECT_FALSE(ReminderSchedule(At("2012-05-03 00:00")).NextDue(ListSource({})));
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
    EXPECT_TRUE(schedule.Check(ListSource(entries), At("2012-05-03 10:00")).empty());
    // A suspend or a clock set forward past two reminders: both, oldest first, once.
    EXPECT_EQ(Ids(schedule.Check(ListSource(entries), At("2012-05-03 11:30"))), (std::vector<int64_t>{2, 1}));
    EXPECT_TRUE(schedule.Check(ListSource(entries), At("2012-05-03 11:30")).empty());
    // The clock set back before them: nothing again, and the mark follows the clock.
    EXPECT_TRUE(schedule.Check(ListSource(entries), At("2012-05-03 09:00")).empty());
    EXPECT_TRUE(schedule.Check(ListSource(entries), At("2012-05-03 11:00")).empty());
    EXPECT_EQ(MinuteText(*schedule.Mark()), "2012-05-03 11:00");
    EXPECT_EQ(Ids(schedule.Check(ListSource(entries), At("2012-05-03 12:00"))), (std::vector<int64_t>{3}));
}

TEST(ReminderSchedule, AtStartWhatFellDueMeanwhileIsDueAndAFirstRunAnnouncesNothing) {
    const std::vector<ReminderEntry> entries = {
        {1, "2012-05-02 08:00", "a"}, {2, "2012-04-30 23:59", "before the mark"},
        {3, "2012-05-03 07:00", "b"}, {4, "2012-05-03 09:00", "later"}};
    ReminderSchedule restarted(At("2012-05-01 00:00"));
    EXPECT_EQ(Ids(restarted.Check(ListSource(entries), At("2012-05-03 08:00"))), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(MinuteText(*restarted.NextDue(ListSource(entries))), "2012-05-03 09:00");

    ReminderSchedule first(std::nullopt);
    EXPECT_TRUE(first.Check(ListSource(entries), At("2012-05-03 08:00")).empty());
    EXPECT_EQ(MinuteText(*first.Mark()), "2012-05-03 08:00");
    EXPECT_EQ(MinuteText(*first.NextDue(ListSource(entries))), "2012-05-03 09:00");
}

TEST(ReminderSchedule, AReminderWrittenForThePastIsNotAnnouncedButOneWaitingIs) {
    std::vector<ReminderEntry> entries = {{1, "2012-05-03 10:00", "x"},
                                          {2, "2012-05-03 10:20", "waiting"}};
    ReminderSchedule schedule(At("2012-05-03 09:00"));
    EXPECT_EQ(Ids(schedule.Check(ListSource(entries), At("2012-05-03 10:00"))), (std::vector<int64_t>{1}));
    // Edited to a later time: nothing now, again at the new time only.
    entries[0].time = "2012-05-03 11:00";
    // A new one added for a time already past.
    entries.push_back({3, "2012-05-03 10:05", "late addition"});
    // The timer for 10:20 has not fired yet (the machine slept): the waiting one still comes.
    EXPECT_EQ(Ids(schedule.Changed(ListSource(entries), At("2012-05-03 10:30"))), (std::vector<int64_t>{2}));
    EXPECT_EQ(MinuteText(*schedule.NextDue(ListSource(entries))), "2012-05-03 11:00");
    EXPECT_TRUE(schedule.Check(ListSource(entries), At("2012-05-03 10:59")).empty());
    EXPECT_EQ(Ids(schedule.Check(ListSource(entries), At("2012-05-03 11:00"))), (std::vector<int64_t>{1}));
    // Moved back to a past time after it fired: not again.
    entries[0].time = "2012-05-03 10:45";
    EXPECT_TRUE(schedule.Changed(ListSource(entries), At("2012-05-03 11:01")).empty());
    EXPECT_FALSE(schedule.NextDue(ListSource(entries)));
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
            EXPECT_EQ(Ids(schedule.Check(ListSource(entries), At(step.now))), step.due)
                << c.what << " at " << step.now;
        }
    }
    // The mark a day ahead is now once the clock is set right; the timer aims at the first
    // reminder not yet shown.
    ReminderSchedule schedule(At("2012-05-04 09:30"), {{5, At("2012-05-03 10:02")}});
    EXPECT_TRUE(schedule.Check(ListSource(entries), now).empty());
    EXPECT_EQ(schedule.Mark(), now);
    EXPECT_EQ(MinuteText(*schedule.NextDue(ListSource(entries))), "2012-05-03 10:30");
}

TEST(ReminderSchedule, ShownRemindersAreRememberedForAWhileBeforeTheMark) {
    const std::vector<ReminderEntry> entries = {{1, "2012-05-03 10:30", "a"},
                                                {2, "2012-05-03 10:40", "b"}};
    const int64_t longAgo = At("2012-05-03 10:00") - ReminderSchedule::kRecallMinutes;
    ReminderSchedule schedule(At("2012-05-03 10:00"), {{7, longAgo + 35}, {8, longAgo + 36}});
    EXPECT_EQ(Ids(schedule.Check(ListSource(entries), At("2012-05-03 10:35"))), (std::vector<int64_t>{1}));
    // The mark moved to 10:35: the one a whole recall time before it is forgotten.
    EXPECT_EQ(schedule.Shown(),
              (std::vector<ShownReminder>{{8, longAgo + 36}, {1, At("2012-05-03 10:30")}}));
    EXPECT_TRUE(ReminderSchedule(std::nullopt).Check(ListSource(entries), At("2012-05-03 11:00")).empty());
}

// The announced occurrences as "id time", to compare whole runs at once.
std::vector<std::string> Said(const std::vector<ReminderEntry>& due) {
    std::vector<std::string> said;
    for (const ReminderEntry& e : due) {
        said.push_back(std::to_string(e.id) + " " + e.time);
    }
    return said;
}

TEST(ReminderSchedule, ADailyReminderComesOncePerDayAheadByItsNoticeOverRestartsAndClockJumps) {
    // Every day at 08:30 from 1 May, announced ten minutes ahead, with no end; and a one-off.
    const ListSource source({{1, "2012-05-01 08:30", "晨会"}, {2, "2012-05-04 12:00", "once"}},
                            {1}, 10);
    struct Step {
        const char* now;
        bool restart;  // the program ended and started again before this step
        std::vector<std::string> said;
    } steps[] = {
        {"2012-05-03 08:00", false, {}},
        {"2012-05-03 08:19", false, {}},
        {"2012-05-03 08:20", false, {"1 2012-05-03 08:30"}},
        {"2012-05-03 08:30", false, {}},
        {"2012-05-03 08:31", true, {}},
        // A suspend or a clock set forward by two days: each day's occurrence once, oldest first.
        {"2012-05-05 09:00", false, {"1 2012-05-04 08:30", "2 2012-05-04 12:00", "1 2012-05-05 08:30"}},
        {"2012-05-05 09:00", true, {}},
        // The clock set back a day: that day's occurrence was announced already.
        {"2012-05-04 08:20", false, {}},
        {"2012-05-04 11:50", false, {}},
        {"2012-05-05 08:20", true, {}},
        {"2012-05-06 08:19", false, {}},
        {"2012-05-06 08:20", true, {"1 2012-05-06 08:30"}},
    };
    ReminderSchedule schedule(At("2012-05-03 07:00"));
    for (const Step& step : steps) {
        if (step.restart) {
            schedule = ReminderSchedule(schedule.Mark(), schedule.Shown(), schedule.Snoozed());
        }
        const int64_t now = At(step.now);
        EXPECT_EQ(Said(schedule.Check(source, now)), step.said) << step.now;
        // A rule with no end is read no further than now; of the future only the next due
        // minute is looked at.
        EXPECT_TRUE(source.AskedOnlyUntil(now)) << step.now;
    }
    // The next look is at the next occurrence's notice, or a few minutes on at most.
    EXPECT_EQ(MinuteText(schedule.NextCheck()), "2012-05-06 08:25");
    EXPECT_EQ(MinuteText(*schedule.NextDue(source)), "2012-05-07 08:20");
    ReminderSchedule quiet(At("2012-05-06 09:00"));
    quiet.Check(source, At("2012-05-07 08:17"));
    EXPECT_EQ(MinuteText(quiet.NextCheck()), "2012-05-07 08:20");
    // However long it runs, it keeps only the reminders of the last weeks.
    for (int day = 0; day < 100; ++day) {
        schedule.Check(source, At("2012-05-06 08:20") + day * 1440);
    }
    EXPECT_LE(schedule.Shown().size(),
              static_cast<size_t>(ReminderSchedule::kRecallMinutes / 1440 + 1));
}

TEST(ReminderSchedule, AReminderPutOffComesBackOnceAtItsTimeAlsoAfterARestart) {
    const std::vector<ReminderEntry> entries = {{1, "2012-05-01 08:30", "晨会"},
                                                {2, "2012-05-03 08:30", "送花"}};
    const ListSource source(entries, {1});
    ReminderSchedule schedule(At("2012-05-03 08:00"));
    const std::vector<ReminderEntry> due = schedule.Check(source, At("2012-05-03 08:30"));
    ASSERT_EQ(Said(due), (std::vector<std::string>{"1 2012-05-03 08:30", "2 2012-05-03 08:30"}));
    // 稍后提醒 at 08:31, and again on the first one at 08:32: its latest time counts.
    schedule.Snooze(due, At("2012-05-03 08:41"));
    schedule.Snooze({due[0]}, At("2012-05-03 08:42"));
    EXPECT_TRUE(schedule.Check(source, At("2012-05-03 08:32")).empty());
    EXPECT_EQ(MinuteText(schedule.NextCheck()), "2012-05-03 08:37");
    EXPECT_EQ(MinuteText(*schedule.NextDue(source)), "2012-05-03 08:41");

    ReminderSchedule restarted(schedule.Mark(), schedule.Shown(), schedule.Snoozed());
    EXPECT_TRUE(restarted.Check(source, At("2012-05-03 08:40")).empty());
    const std::vector<ReminderEntry> back = restarted.Check(source, At("2012-05-03 08:41"));
    EXPECT_EQ(Said(back), (std::vector<std::string>{"2 2012-05-03 08:30"}));
    EXPECT_EQ(back[0].text, "送花");
    EXPECT_EQ(Said(restarted.Check(source, At("2012-05-03 08:50"))),
              (std::vector<std::string>{"1 2012-05-03 08:30"}));
    EXPECT_TRUE(restarted.Check(source, At("2012-05-03 09:00")).empty());
    EXPECT_TRUE(restarted.Snoozed().empty());
    // Tomorrow's occurrence comes as ever.
    EXPECT_EQ(MinuteText(*restarted.NextDue(source)), "2012-05-04 08:30");

    struct Case {
        const char* what;
        ListSource source;
        SnoozedReminder snoozed;
        const char* now;
        std::vector<std::string> said;
    } cases[] = {
        {"deleted since", ListSource({entries[0]}, {1}), {2, "2012-05-03 08:30", At("2012-05-03 08:30"), At("2012-05-03 08:40")},
         "2012-05-03 08:40", {}},
        {"moved since", ListSource({{2, "2012-05-03 09:30", "送花"}}), {2, "2012-05-03 08:30", At("2012-05-03 08:30"), At("2012-05-03 08:40")},
         "2012-05-03 08:40", {}},
        {"text changed since: the new text", ListSource({{2, "2012-05-03 08:30", "买花"}}),
         {2, "2012-05-03 08:30", At("2012-05-03 08:30"), At("2012-05-03 08:40")}, "2012-05-03 08:45", {"2 2012-05-03 08:30"}},
        {"put off under a clock a day fast: within the snooze of now", source,
         {2, "2012-05-03 08:30", At("2012-05-03 08:30"), At("2012-05-04 08:40")}, "2012-05-03 08:50", {}},
    };
    for (const Case& c : cases) {
        ReminderSchedule s(At("2012-05-03 08:35"), {}, {c.snoozed});
        EXPECT_EQ(Said(s.Check(c.source, At(c.now))), c.said) << c.what;
        if (c.said.empty() && !s.Snoozed().empty()) {
            EXPECT_LE(s.Snoozed()[0].at, At(c.now) + ReminderSchedule::kSnoozeMinutes) << c.what;
            EXPECT_EQ(Said(s.Check(c.source, At(c.now) + ReminderSchedule::kSnoozeMinutes)),
                      (std::vector<std::string>{"2 2012-05-03 08:30"}))
                << c.what;
        }
    }
}

}  // namespace
}  // namespace tavelo
