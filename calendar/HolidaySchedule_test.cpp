/*
 * Tests HolidaySchedule on the schedule HolidayFile ships and on small schedules built with Add.
 * It checks the exact rejection messages, joined names, whole-year replacement by Merge, and
 * ToJson read back through HolidayFile::Read.
 */
#include "calendar/HolidaySchedule.h"

#include <gtest/gtest.h>

#include "calendar/HolidayFile.h"

namespace tavelo {
namespace {

std::string MarkOf(const HolidaySchedule& schedule, const CivilDate& date) {
    const HolidayDay* day = schedule.On(date);
    // Renders an entry as mark, space, name, or an empty string for an ordinary day; a workday
    // with no name becomes "班 " with a trailing space.
    return day == nullptr ? "" : std::string(day->Mark()) + " " + day->name;
}

// The days people check first, against the schedule the program ships.
TEST(HolidaySchedule, ShippedDaysAreMarkedAsTheNoticesSay) {
    const struct {
        CivilDate date;
        const char* expected;
    } cases[] = {
        {{2015, 10, 10}, "班 国庆节"},      // a Saturday worked
        {{2020, 1, 19}, "班 春节"},         // a Sunday worked
        {{2020, 10, 1}, "休 国庆节"},
        {{2024, 2, 4}, "班 春节"},
        {{2026, 2, 14}, "班 春节"},
        {{2019, 5, 1}, "休 劳动节"},        // the revised notice: 1 to 4 May off
        {{2019, 5, 2}, "休 劳动节"},
        {{2019, 5, 3}, "休 劳动节"},
        {{2019, 5, 4}, "休 劳动节"},
        {{2019, 5, 5}, "班 劳动节"},
        {{2026, 10, 1}, "休 国庆节"},
        {{2026, 10, 7}, "休 国庆节"},
        {{2026, 10, 8}, ""},
        {{2026, 10, 10}, "班 国庆节"},
        {{2026, 9, 20}, "班 国庆节"},
        {{2026, 9, 19}, ""},                // a plain Saturday
        {{2026, 9, 16}, ""},                // a plain Wednesday
        {{2004, 1, 1}, "休 元旦"},
        {{2012, 6, 23}, "休 端午节"},       // a Saturday inside the break
        {{2027, 10, 1}, ""},                // not covered
    };
    const HolidaySchedule& shipped = HolidayFile::Shipped();
    for (const auto& c : cases) {
        EXPECT_EQ(MarkOf(shipped, c.date), c.expected)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
    // The shipped data covers 2004–2026 in full; 2003 and 2027 must stay uncovered, so a 2027 date
    // reads as ordinary.
    for (int year = 2004; year <= 2026; ++year) {
        EXPECT_TRUE(shipped.Covers(year)) << year;
    }
    EXPECT_FALSE(shipped.Covers(2003));
    EXPECT_FALSE(shipped.Covers(2027));
    // Totals for 2026 catch any day added to or dropped from that year's shipped data.
    EXPECT_EQ(shipped.Count(2026, HolidayDay::Kind::Off), 33);
    EXPECT_EQ(shipped.Count(2026, HolidayDay::Kind::Work), 6);
}

TEST(HolidaySchedule, RefusesDaysThatCannotBeHeld) {
    HolidaySchedule schedule;
    // The message echoes the date zero-padded as given; 2027 has no 29 February, and month 13 does
    // not exist.
    EXPECT_EQ(schedule.Add({2027, 2, 29}, HolidayDay::Kind::Off, "春节"), "2027-02-29 不是有效的日期");
    EXPECT_EQ(schedule.Add({2027, 13, 1}, HolidayDay::Kind::Off, ""), "2027-13-01 不是有效的日期");
    // The bounds read 1901 and 2100 only while the lunar table reaches both years.
    EXPECT_EQ(schedule.Add({1900, 1, 1}, HolidayDay::Kind::Off, ""),
              "年份 1900 超出可收录的范围（1901–2100 年）");
    EXPECT_EQ(schedule.Add({2101, 1, 1}, HolidayDay::Kind::Off, ""),
              "年份 2101 超出可收录的范围（1901–2100 年）");
    EXPECT_EQ(schedule.Add({2027, 10, 1}, HolidayDay::Kind::Off, "国庆节"), "");
    EXPECT_EQ(schedule.Add({2027, 10, 1}, HolidayDay::Kind::Work, "国庆节"),
              "2027-10-01 既标为休又标为班");
    // Two holidays on one day keep both names, once each.
    EXPECT_EQ(schedule.Add({2027, 10, 1}, HolidayDay::Kind::Off, "中秋节"), "");
    EXPECT_EQ(schedule.Add({2027, 10, 1}, HolidayDay::Kind::Off, "国庆节"), "");
    EXPECT_EQ(MarkOf(schedule, {2027, 10, 1}), "休 国庆节、中秋节");
    // Only 2027 is covered, because the refused adds for 1900 and 2101 never created a year.
    EXPECT_EQ(schedule.Years(), std::vector<int>{2027});
}

TEST(HolidaySchedule, ALaterYearReplacesTheWholeYear) {
    HolidaySchedule base;
    base.Add({2026, 10, 1}, HolidayDay::Kind::Off, "国庆节");
    base.Add({2026, 10, 10}, HolidayDay::Kind::Work, "国庆节");
    base.Add({2025, 1, 1}, HolidayDay::Kind::Off, "元旦");
    HolidaySchedule later;
    later.Add({2026, 10, 2}, HolidayDay::Kind::Off, "改");
    later.Add({2027, 1, 1}, HolidayDay::Kind::Off, "元旦");
    // later holds 2026 with only 10-02, so base loses 10-01 and 10-10, keeps its 2025 and gains
    // 2027.
    base.Merge(later);
    EXPECT_EQ(MarkOf(base, {2026, 10, 1}), "");
    EXPECT_EQ(MarkOf(base, {2026, 10, 10}), "");
    EXPECT_EQ(MarkOf(base, {2026, 10, 2}), "休 改");
    EXPECT_EQ(MarkOf(base, {2025, 1, 1}), "休 元旦");
    EXPECT_EQ(base.Years(), (std::vector<int>{2025, 2026, 2027}));
}

// What is written is read back as the same schedule, names with quotes and markup included.
TEST(HolidaySchedule, WrittenFormReadsBackTheSame) {
    HolidaySchedule schedule;
    schedule.Add({2027, 10, 1}, HolidayDay::Kind::Off, "国庆\"节\" <b>");
    schedule.Add({2027, 9, 26}, HolidayDay::Kind::Work, "");
    schedule.Add({2028, 1, 1}, HolidayDay::Kind::Off, "元旦");
    // Read parses the form ToJson writes; comparing the two outputs checks that no day, kind or
    // name changes on the way.
    const HolidaySchedule back = HolidayFile::Read(schedule.ToJson());
    EXPECT_EQ(back.ToJson(), schedule.ToJson());
    EXPECT_EQ(MarkOf(back, {2027, 10, 1}), "休 国庆\"节\" <b>");
    EXPECT_EQ(MarkOf(back, {2027, 9, 26}), "班 ");
    // An empty schedule still writes the years object, closed on the same line.
    EXPECT_EQ(HolidaySchedule().ToJson(), "{\n  \"years\": {}\n}\n");
}

}  // namespace
}  // namespace tavelo
