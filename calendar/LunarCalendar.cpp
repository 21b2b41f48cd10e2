/*
 * Converts between Gregorian days and lunar dates from a packed table with one entry per lunar
 * year, and gives solar term days from a digit string. Each entry is read as follows: the low four
 * bits hold the leap month, bit 0x10000 >> m says whether ordinary month m has 30 days, and bit
 * 0x10000 gives the leap month's length. NewYears sums year lengths once into the day number of
 * every lunar new year. FromCivil scans those starts for the year, ToCivil indexes them, and both
 * then walk the year's months through ForEachMonth.
 */
#include "calendar/LunarCalendar.h"

#include <array>
#include <chrono>
#include <cstdint>

namespace tavelo {
namespace {

#include "calendar/LunarTable.inc"

constexpr int kYears = kLunarLastYear - kLunarFirstYear + 1;
static_assert(std::size(kLunarYears) == kYears);
static_assert(std::size(kTermDigits) == (kTermLastYear - kTermFirstYear + 1) * 12 + 1);

using std::chrono::days;
using std::chrono::sys_days;

bool InTable(int lunarYear) { return lunarYear >= kLunarFirstYear && lunarYear <= kLunarLastYear; }

unsigned Entry(int lunarYear) { return kLunarYears[lunarYear - kLunarFirstYear]; }

int OrdinaryDays(int lunarYear, int month) {
    return (Entry(lunarYear) & (0x10000u >> month)) != 0 ? 30 : 29;
}

int YearDays(int lunarYear) {
    int total = 0;
    for (int month = 1; month <= 12; ++month) {
        total += OrdinaryDays(lunarYear, month);
    }
    // MonthDays gives 0 for leap month 0, so a year without a leap month sums only its twelve
    // months.
    return total + LunarCalendar::MonthDays(lunarYear, LunarCalendar::LeapMonth(lunarYear), true);
}

// Day number (days since 1970-01-01) of each lunar new year, and of the day after the table.
const std::array<int64_t, kYears + 1>& NewYears() {
    static const std::array<int64_t, kYears + 1> starts = [] {
        std::array<int64_t, kYears + 1> out{};
        // Day number of 1900-01-31, the new year of the table's first lunar year; the last element
        // ends up as the day after the table.
        out[0] = sys_days(std::chrono::year(1900) / 1 / 31).time_since_epoch().count();
        for (int i = 0; i < kYears; ++i) {
            out[i + 1] = out[i] + YearDays(kLunarFirstYear + i);
        }
        return out;
    }();
    return starts;
}

// The months of a lunar year in order, each as its number and whether it is the leap one.
template <typename Visit>
bool ForEachMonth(int lunarYear, Visit visit) {
    const int leap = LunarCalendar::LeapMonth(lunarYear);
    for (int month = 1; month <= 12; ++month) {
        // A leap month is visited right after the ordinary month of its number; a visitor
        // returning true stops the walk.
        if (visit(month, false) || (month == leap && visit(month, true))) {
            return true;
        }
    }
    return false;
}

}  // namespace

int LunarCalendar::FirstYear() { return kLunarFirstYear; }

int LunarCalendar::LastYear() { return kLunarLastYear; }

int LunarCalendar::LeapMonth(int lunarYear) {
    return InTable(lunarYear) ? static_cast<int>(Entry(lunarYear) & 0xf) : 0;
}

int LunarCalendar::MonthDays(int lunarYear, int month, bool leap) {
    if (!InTable(lunarYear) || month < 1 || month > 12) {
        return 0;
    }
    if (!leap) {
        return OrdinaryDays(lunarYear, month);
    }
    if (LeapMonth(lunarYear) != month) {
        return 0;
    }
    return (Entry(lunarYear) & 0x10000u) != 0 ? 30 : 29;
}

std::optional<LunarDate> LunarCalendar::FromCivil(const CivilDate& date) {
    const std::chrono::year_month_day ymd{std::chrono::year(date.year),
                                          std::chrono::month(static_cast<unsigned>(date.month)),
                                          std::chrono::day(static_cast<unsigned>(date.day))};
    if (date.month < 1 || date.day < 1 || !ymd.ok()) {
        return std::nullopt;
    }
    const int64_t number = sys_days(ymd).time_since_epoch().count();
    const auto& starts = NewYears();
    if (number < starts.front() || number >= starts.back()) {
        return std::nullopt;
    }
    int index = 0;
    // Linear scan: index ends at the last new year not after the day, one step per table year.
    while (starts[index + 1] <= number) {
        ++index;
    }
    const int lunarYear = kLunarFirstYear + index;
    int64_t left = number - starts[index];
    LunarDate found;
    // Subtracts month lengths until the zero-based offset fits: e.g. offset 35 after a 30-day
    // first month gives month 2, day 6.
    ForEachMonth(lunarYear, [&](int month, bool leap) {
        const int length = MonthDays(lunarYear, month, leap);
        if (left < length) {
            found = {lunarYear, month, static_cast<int>(left) + 1, leap};
            return true;
        }
        left -= length;
        return false;
    });
    return found;
}

std::optional<CivilDate> LunarCalendar::ToCivil(const LunarDate& date) {
    const int length = MonthDays(date.year, date.month, date.leap);
    if (length == 0 || date.day < 1 || date.day > length) {
        return std::nullopt;
    }
    // A nonzero length above means the year is in the table, so this index is in range.
    int64_t number = NewYears()[date.year - kLunarFirstYear];
    ForEachMonth(date.year, [&](int month, bool leap) {
        if (month == date.month && leap == date.leap) {
            return true;
        }
        number += MonthDays(date.year, month, leap);
        return false;
    });
    const std::chrono::year_month_day ymd{sys_days(days(number + date.day - 1))};
    return CivilDate{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                     static_cast<int>(unsigned(ymd.day()))};
}

int LunarCalendar::SolarTermDay(int year, int n) {
    if (year < kTermFirstYear || year > kTermLastYear || n < 0 || n > 23) {
        return 0;
    }
    const char c = kTermDigits[(year - kTermFirstYear) * 12 + n / 2];
    const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
    // Even terms take the digit divided by 4 and odd terms its remainder, each 0–3 added to a base
    // day; e.g. digit '6' adds 1 to term 2m and 2 to term 2m + 1.
    return kTermBase[n] + ((n & 1) != 0 ? digit % 4 : digit / 4);
}

}  // namespace tavelo
