/*
 * Checks Occurrences against rules read by RepeatRule::Parse, in both the Gregorian and the lunar
 * calendar. Make builds each subject and records a failure when the rule is refused. FirstOnes
 * steps forward with FirstAtOrAfter and then asks Within for the same span, so every case tests
 * both lookups and requires them to agree. Lunar cases are written as lunar dates and turned into
 * civil dates through LunarCalendar, so the expected results follow that calendar's tables. Cases
 * whose rule has COUNT or UNTIL ask for one occurrence more than listed, to check that the rule
 * really stops.
 */
#include "calendar/Occurrences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace tavelo {
namespace {

// The buffer holds a four-digit "YYYY-MM-DD" and its terminator. Expected lists are compared as
// these strings, so a failure prints readable dates.
std::string Show(const CivilDate& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// A lunar date the calendar cannot convert records a failure showing the date, with "L" marking a
// leap month. It then yields a default CivilDate so the test can go on.
CivilDate Civil(const LunarDate& l) {
    const auto civil = LunarCalendar::ToCivil(l);
    EXPECT_TRUE(civil) << l.year << "-" << l.month << (l.leap ? "L-" : "-") << l.day;
    return civil.value_or(CivilDate{});
}

// Works through chrono's sys_days, so the step back rolls over month and year ends: the first of a
// month gives the last day of the month before.
CivilDate DayBefore(const CivilDate& d) {
    const std::chrono::sys_days day = std::chrono::year(d.year) / d.month / d.day;
    const std::chrono::year_month_day before{day - std::chrono::days(1)};
    return {int(before.year()), int(unsigned(before.month())), int(unsigned(before.day()))};
}

// The exceptions go to Occurrences unchanged; a refused rule shows its refusal text next to the
// rule.
Occurrences Make(const char* text, const CivilMoment& start, std::vector<CivilDate> exceptions = {}) {
    const auto parsed = RepeatRule::Parse(text, start);
    EXPECT_TRUE(parsed.rule) << text << ": " << parsed.refusal;
    return Occurrences(*parsed.rule, std::move(exceptions));
}

// The first `n` occurrences, found one after the other, checked against one look over their span.
std::vector<std::string> FirstOnes(const Occurrences& occurrences, const CivilMoment& start, size_t n) {
    std::vector<std::string> out;
    std::vector<CivilMoment> stepped;
    CivilMoment at = start;
    while (out.size() < n) {
        const auto next = occurrences.FirstAtOrAfter(at);
        if (!next) {
            break;
        }
        // Every occurrence must keep the entry's own time of day, whatever its date.
        EXPECT_EQ(next->minute, start.minute);
        stepped.push_back(*next);
        out.push_back(Show(next->date));
        // Starting the next search one minute past the found moment leaves that moment out, so
        // each pass finds a later occurrence.
        at = {next->date, next->minute + 1};
    }
    if (!stepped.empty()) {
        // Within over the start date through the last stepped date must give exactly the stepped
        // moments, in the same order.
        EXPECT_EQ(occurrences.Within(start.date, stepped.back().date), stepped);
    }
    return out;
}

TEST(Occurrences, FollowsGregorianRulesFromTheEntrysDate) {
    const struct {
        const char* rule;
        CivilMoment start;
        std::vector<std::string> first;
        std::vector<CivilDate> exceptions = {};
    } cases[] = {
        {"FREQ=DAILY", {{2026, 12, 30}, 540}, {"2026-12-30", "2026-12-31", "2027-01-01"}},
        {"FREQ=DAILY;INTERVAL=3", {{2026, 12, 30}, 540}, {"2026-12-30", "2027-01-02", "2027-01-05"}},
        {"FREQ=DAILY;UNTIL=20261203", {{2026, 12, 1}, 540}, {"2026-12-01", "2026-12-02", "2026-12-03"}},
        {"FREQ=DAILY;UNTIL=20261203T085900", {{2026, 12, 1}, 540}, {"2026-12-01", "2026-12-02"}},
        {"FREQ=DAILY;UNTIL=20261203T090000", {{2026, 12, 1}, 540}, {"2026-12-01", "2026-12-02", "2026-12-03"}},
        {"FREQ=DAILY", {{2026, 12, 1}, 540}, {"2026-12-01", "2026-12-03", "2026-12-05"}, {{2026, 12, 2}, {2026, 12, 4}}},
        // A removed occurrence still counts towards the number of times.
        {"FREQ=DAILY;COUNT=3", {{2026, 12, 1}, 540}, {"2026-12-01", "2026-12-03"}, {{2026, 12, 2}}},
        {"FREQ=WEEKLY;BYDAY=MO,WE;COUNT=5",
         {{2026, 12, 2}, 0},
         {"2026-12-02", "2026-12-07", "2026-12-09", "2026-12-14", "2026-12-16"}},
        // The entry's own day is not an occurrence when the rule does not name it.
        {"FREQ=WEEKLY;BYDAY=MO,WE;COUNT=3", {{2026, 12, 1}, 0}, {"2026-12-02", "2026-12-07", "2026-12-09"}},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TU", {{2026, 12, 1}, 0}, {"2026-12-01", "2026-12-15", "2026-12-29"}},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,SU", {{2026, 12, 1}, 0}, {"2026-12-06", "2026-12-14", "2026-12-20"}},
        {"FREQ=WEEKLY;UNTIL=20261215", {{2026, 12, 1}, 0}, {"2026-12-01", "2026-12-08", "2026-12-15"}},
        {"FREQ=MONTHLY;BYMONTHDAY=31", {{2025, 1, 31}, 0}, {"2025-01-31", "2025-03-31", "2025-05-31", "2025-07-31"}},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=31;SKIP=BACKWARD",
         {{2025, 1, 31}, 0},
         {"2025-01-31", "2025-02-28", "2025-03-31", "2025-04-30"}},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;SKIP=FORWARD",
         {{2025, 1, 31}, 0},
         {"2025-01-31", "2025-03-01", "2025-03-31", "2025-05-01"}},
        // The 31st day from the end of February lies in January.
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=-31;SKIP=BACKWARD;COUNT=3",
         {{2025, 1, 1}, 0},
         {"2025-01-01", "2025-01-31", "2025-03-01"}},
        {"FREQ=MONTHLY;BYMONTHDAY=-1", {{2024, 1, 31}, 0}, {"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30"}},
        {"FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=1,-1", {{2026, 11, 15}, 0}, {"2026-11-30", "2027-01-01", "2027-01-31"}},
        {"FREQ=YEARLY", {{2024, 2, 29}, 0}, {"2024-02-29", "2028-02-29", "2032-02-29"}},
        {"RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=BACKWARD",
         {{2024, 2, 29}, 0},
         {"2024-02-29", "2025-02-28", "2026-02-28", "2027-02-28", "2028-02-29"}},
        {"RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD", {{2024, 2, 29}, 0}, {"2024-02-29", "2025-03-01", "2026-03-01"}},
        {"FREQ=YEARLY;INTERVAL=2;BYMONTH=3,6;BYMONTHDAY=1", {{2026, 1, 1}, 0}, {"2026-03-01", "2026-06-01", "2028-03-01"}},
        {"FREQ=YEARLY;BYMONTHDAY=31;COUNT=3", {{2026, 6, 1}, 0}, {"2026-07-31", "2026-08-31", "2026-10-31"}},
    };
    // With the start at minute 540 (09:00), an UNTIL time of 08:59 falls one minute short on the
    // last day and drops it, while 09:00 keeps it. A date-only UNTIL covers the whole day.
    for (const auto& c : cases) {
        const Occurrences occurrences = Make(c.rule, c.start, c.exceptions);
        // A rule with an end is also asked for one more, which must not come.
        const bool ends = std::string(c.rule).find("COUNT") != std::string::npos ||
                          std::string(c.rule).find("UNTIL") != std::string::npos;
        // For a rule with an end, one extra occurrence is requested. If the rule ran on, the
        // result would be one longer than the expected list and the comparison would fail.
        EXPECT_EQ(FirstOnes(occurrences, c.start, c.first.size() + (ends ? 1 : 0)), c.first) << c.rule;
    }
}

TEST(Occurrences, FollowsLunarRulesThroughLeapMonthsAndShortMonths) {
    // The leap months these cases rest on: 2020 闰四月, 2023 闰二月, 2025 闰六月, 2028 闰五月, 2033 闰十一月.
    const struct {
        const char* rule;
        LunarDate start;
        std::vector<LunarDate> first;
    } cases[] = {
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=4L;SKIP=BACKWARD",
         {2020, 4, 1, true},
         {{2020, 4, 1, true}, {2021, 4, 1}, {2022, 4, 1}, {2023, 4, 1}}},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=4L;SKIP=FORWARD", {2020, 4, 1, true}, {{2020, 4, 1, true}, {2021, 5, 1}}},
        {"RSCALE=CHINESE;FREQ=YEARLY;SKIP=BACKWARD", {2023, 2, 1, true}, {{2023, 2, 1, true}, {2024, 2, 1}, {2025, 2, 1}}},
        {"RSCALE=CHINESE;FREQ=YEARLY", {2022, 2, 10}, {{2022, 2, 10}, {2023, 2, 10}, {2024, 2, 10}}},
        {"RSCALE=CHINESE;FREQ=MONTHLY", {2025, 6, 1, true}, {{2025, 6, 1, true}, {2025, 7, 1}, {2025, 8, 1}}},
        {"RSCALE=CHINESE;FREQ=MONTHLY;INTERVAL=2", {2025, 5, 1}, {{2025, 5, 1}, {2025, 6, 1, true}, {2025, 8, 1}}},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=5L;BYMONTHDAY=15;SKIP=FORWARD",
         {2027, 1, 1},
         {{2027, 6, 15}, {2028, 5, 15, true}, {2029, 6, 15}}},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=11L;SKIP=BACKWARD",
         {2033, 11, 1, true},
         {{2033, 11, 1, true}, {2034, 11, 1}, {2035, 11, 1}}},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15", {2027, 1, 1}, {{2027, 8, 15}, {2028, 8, 15}}},
        {"RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=1,15;COUNT=3", {2026, 1, 2}, {{2026, 1, 15}, {2026, 2, 1}, {2026, 2, 15}}},
    };
    for (const auto& c : cases) {
        // All lunar cases start at 08:00 (480 minutes). The expected moments carry the same minute
        // through FirstOnes' own check.
        const CivilMoment start{Civil(c.start), 8 * 60};
        std::vector<std::string> expected;
        for (const LunarDate& l : c.first) {
            expected.push_back(Show(Civil(l)));
        }
        const Occurrences occurrences = Make(c.rule, start);
        EXPECT_EQ(FirstOnes(occurrences, start, expected.size()), expected) << c.rule;
    }
    // 中秋 of 2027 and 2028.
    const CivilMoment midAutumn{{2027, 9, 15}, 0};
    // A plain lunar yearly rule keeps the lunar month and day of its start, so the civil dates it
    // gives drift from year to year.
    EXPECT_EQ(FirstOnes(Make("RSCALE=CHINESE;FREQ=YEARLY", midAutumn), midAutumn, 2),
              (std::vector<std::string>{"2027-09-15", "2028-10-03"}));
}

TEST(Occurrences, LeavesOutALeapMonthTheYearLacksUnlessToldOtherwise) {
    for (const char* month : {"4L", "11L", "2L"}) {
        // atoi reads only the leading digits, so "11L" gives 11. The loops then find the first
        // year from 2020 with that leap month and the next year that has it again.
        const int number = std::atoi(month);
        int leapYear = 2020;
        while (LunarCalendar::LeapMonth(leapYear) != number) {
            ++leapYear;
        }
        int nextLeap = leapYear + 1;
        while (nextLeap <= LunarCalendar::LastYear() && LunarCalendar::LeapMonth(nextLeap) != number) {
            ++nextLeap;
        }
        const CivilMoment start{Civil({leapYear, number, 1, true}), 0};
        const Occurrences occurrences = Make((std::string("RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=") + month).c_str(), start);
        // Asking one minute past the start skips the start's own occurrence. Years that lack the
        // leap month must then be passed over, since the rule has no SKIP.
        const auto next = occurrences.FirstAtOrAfter({start.date, 1});
        // When no later year within the calendar's range has that leap month, the rule must report
        // that nothing follows.
        if (nextLeap > LunarCalendar::LastYear()) {
            EXPECT_FALSE(next) << month;
        } else {
            ASSERT_TRUE(next) << month;
            EXPECT_EQ(next->date, Civil({nextLeap, number, 1, true})) << month;
        }
    }
}

// 腊月三十 falls on the eve of the new year every year with BACKWARD; OMIT leaves out the years
// whose twelfth month has 29 days; FORWARD moves them to the new year's day.
TEST(Occurrences, TakesTheThirtiethOfAShortTwelfthMonthAsTheRuleSays) {
    // All three rules start at 20:00 (1200 minutes), so each expected moment carries that minute.
    const CivilMoment start{{2025, 1, 1}, 20 * 60};
    const Occurrences backward = Make("RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=30;SKIP=BACKWARD", start);
    const Occurrences omit = Make("RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=30", start);
    const Occurrences forward = Make("RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=30;SKIP=FORWARD", start);
    std::vector<CivilMoment> eves;
    std::vector<CivilMoment> thirtieths;
    std::vector<CivilMoment> forwards;
    bool sawShort = false;
    // A lunar year's twelfth month ends the day before the next lunar new year, so each eve is
    // found from the following year's first day.
    for (int year = 2024; year <= 2034; ++year) {
        const CivilDate newYear = Civil({year + 1, 1, 1});
        eves.push_back({DayBefore(newYear), start.minute});
        // Only a 30-day twelfth month has a real thirtieth. Omit keeps just those years, and
        // Forward moves the others to the new year's day.
        const bool full = LunarCalendar::MonthDays(year, 12, false) == 30;
        sawShort = sawShort || !full;
        if (full) {
            thirtieths.push_back(eves.back());
        }
        forwards.push_back(full ? eves.back() : CivilMoment{newYear, start.minute});
    }
    // Without at least one short twelfth month in the span, the three SKIP variants would give
    // identical lists and prove nothing.
    ASSERT_TRUE(sawShort);
    const CivilDate to = eves.back().date;
    // The expected lists begin with lunar year 2024's eve, so that eve must fall on or after the
    // range's first day.
    EXPECT_EQ(backward.Within({2025, 1, 1}, to), eves);
    EXPECT_EQ(omit.Within({2025, 1, 1}, to), thirtieths);
    EXPECT_EQ(forward.Within({2025, 1, 1}, to), forwards);
    // Stepping from one minute after each eve must land on the next eve, with no other day of the
    // year in between.
    for (size_t i = 0; i + 1 < eves.size(); ++i) {
        EXPECT_EQ(backward.FirstAtOrAfter({eves[i].date, eves[i].minute + 1}), eves[i + 1]) << Show(eves[i].date);
    }
}

TEST(Occurrences, AnswersForFarYearsAndTimesOfDay) {
    // The entry starts in 2000 at 09:00. Asking about 2099 checks that far spans still answer with
    // every day at that time.
    const Occurrences daily = Make("FREQ=DAILY", {{2000, 1, 1}, 540});
    const auto march = daily.Within({2099, 3, 1}, {2099, 3, 31});
    ASSERT_EQ(march.size(), 31u);
    EXPECT_EQ(march.front(), (CivilMoment{{2099, 3, 1}, 540}));
    const struct {
        CivilMoment at;
        CivilMoment next;
    } cases[] = {
        {{{2026, 12, 3}, 540}, {{2026, 12, 3}, 540}},
        {{{2026, 12, 3}, 541}, {{2026, 12, 4}, 540}},
        {{{1999, 5, 5}, 0}, {{2000, 1, 1}, 540}},
    };
    // An exact match is returned as is; one minute later moves to the next day; a moment before
    // the start gives the start itself.
    for (const auto& c : cases) {
        EXPECT_EQ(daily.FirstAtOrAfter(c.at), c.next) << Show(c.at.date);
    }
    const Occurrences lunar = Make("RSCALE=CHINESE;FREQ=YEARLY", {{2000, 2, 5}, 0});
    // Exactly one occurrence of the lunar yearly rule lies in civil 2100, on that lunar year's
    // first day. The test expects none after mid-2101.
    EXPECT_EQ(lunar.Within({2100, 1, 1}, {2100, 12, 31}), (std::vector<CivilMoment>{{Civil({2100, 1, 1}), 0}}));
    EXPECT_FALSE(lunar.FirstAtOrAfter({{2101, 6, 1}, 0}));
    // A weekly rule with COUNT=2 gives the start and the day a week later. Asking from eight days
    // after the start must find nothing, and any later range must be empty.
    const Occurrences ended = Make("FREQ=WEEKLY;COUNT=2", {{2026, 12, 1}, 0});
    EXPECT_FALSE(ended.FirstAtOrAfter({{2026, 12, 9}, 0}));
    EXPECT_TRUE(ended.Within({2027, 1, 1}, {2099, 1, 1}).empty());
}

}  // namespace
}  // namespace tavelo
