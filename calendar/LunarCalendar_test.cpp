/*
 * Tests LunarCalendar's conversions both ways on known days, including leap months and both ends
 * of the table. It also covers its empty answers for days it cannot name, month lengths, and solar
 * term days with their out-of-range zeros.
 */
#include "calendar/LunarCalendar.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

// Days the official calendar fixes, leap months and the ends of the table among them.
TEST(LunarCalendar, ConvertsBothWaysOnTheDaysTheCalendarFixes) {
    const struct {
        CivilDate civil;
        LunarDate lunar;
    } cases[] = {
        {{1900, 1, 31}, {1900, 1, 1, false}},
        {{2012, 1, 22}, {2011, 12, 29, false}},
        {{2020, 5, 23}, {2020, 4, 1, true}},
        {{2020, 6, 21}, {2020, 5, 1, false}},
        {{2023, 3, 22}, {2023, 2, 1, true}},
        {{2025, 7, 25}, {2025, 6, 1, true}},
        {{2027, 2, 6}, {2027, 1, 1, false}},
        {{2028, 10, 3}, {2028, 8, 15, false}},
        {{2030, 2, 3}, {2030, 1, 1, false}},
        {{2033, 12, 22}, {2033, 11, 1, true}},
        {{2050, 1, 22}, {2049, 12, 29, false}},
        {{2101, 1, 28}, {2100, 12, 29, false}},
    };
    for (const auto& c : cases) {
        // The first and last cases are the table's first and last lunar days.
        EXPECT_EQ(LunarCalendar::FromCivil(c.civil), c.lunar) << c.civil.year << "-" << c.civil.month;
        // Each case must convert both ways, so a day and its lunar date pin each other.
        EXPECT_EQ(LunarCalendar::ToCivil(c.lunar), c.civil) << c.civil.year << "-" << c.civil.month;
    }
    const struct {
        int year;
        int leapMonth;
    } leaps[] = {{2020, 4}, {2023, 2}, {2025, 6}, {2028, 5}, {2033, 11}, {2024, 0}};
    for (const auto& l : leaps) {
        EXPECT_EQ(LunarCalendar::LeapMonth(l.year), l.leapMonth) << l.year;
    }
}

TEST(LunarCalendar, AnswersNothingForDaysItCannotName) {
    // 1900-01-30 and 2101-01-29 fall just outside the table; the rest are days the Gregorian
    // calendar lacks.
    const CivilDate civil[] = {{1900, 1, 30}, {2101, 1, 29}, {2023, 2, 29}, {2024, 13, 1},
                               {2024, 0, 1},  {2024, 4, 31}, {2024, 1, 0}};
    for (const CivilDate& c : civil) {
        EXPECT_EQ(LunarCalendar::FromCivil(c), std::nullopt) << c.year << "-" << c.month << "-" << c.day;
    }
    // 2024 has no leap month; its twelfth month has 29 days; 2101 is past the table.
    const LunarDate lunar[] = {{2024, 4, 1, true}, {2024, 12, 30, false}, {2024, 13, 1, false},
                               {2024, 1, 0, false}, {2101, 1, 1, false}, {1899, 12, 1, false}};
    for (const LunarDate& l : lunar) {
        EXPECT_EQ(LunarCalendar::ToCivil(l), std::nullopt) << l.year << "-" << l.month << "-" << l.day;
    }
    EXPECT_EQ(LunarCalendar::MonthDays(2024, 12, false), 29);
    EXPECT_EQ(LunarCalendar::MonthDays(2020, 4, true), 29);
    // 2020's leap month is the fourth, so a leap fifth month has no days.
    EXPECT_EQ(LunarCalendar::MonthDays(2020, 5, true), 0);
}

TEST(LunarCalendar, GivesTheDayOfEachSolarTerm) {
    const struct {
        int year;
        int term;
        int day;
    } cases[] = {
        {1900, 0, 6}, {2012, 2, 4}, {2012, 23, 21}, {2020, 12, 6}, {2026, 10, 5}, {2100, 23, 22},
        {1899, 0, 0}, {2101, 0, 0}, {2012, 24, 0}, {2012, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LunarCalendar::SolarTermDay(c.year, c.term), c.day) << c.year << " " << c.term;
    }
}

}  // namespace
}  // namespace tavelo
