#include "calendar/Festivals.h"

#include <chrono>

namespace tavelo {
namespace {

struct FestivalRow {
    int month;
    int tens;   // a week festival: the week of the month (1-5)
    int units;  // a week festival: the weekday (0 = Sunday)
    int day;    // a lunar festival's day 0 is the eve of that month's first day
    const char* name;
};

#include "calendar/FestivalTable.inc"

// Whether the lunar day is the last one before the first day of ordinary month `month`.
bool IsEveOf(const LunarDate& l, int month) {
    if (l.day != LunarCalendar::MonthDays(l.year, l.month, l.leap)) {
        return false;
    }
    if (!l.leap && LunarCalendar::LeapMonth(l.year) == l.month) {
        return false;  // the leap month comes first
    }
    return l.month % 12 + 1 == month;
}

}  // namespace

Festivals Festivals::On(const CivilDate& date) {
    Festivals names;
    for (const FestivalRow& row : kSolarFestivals) {
        if (row.month == date.month && row.day == date.day) {
            names.solar.emplace_back(row.name);
        }
    }
    using namespace std::chrono;
    const year_month_day first{year(date.year), month(static_cast<unsigned>(date.month)), day(1)};
    const int firstWeekday = static_cast<int>(weekday(sys_days(first)).c_encoding());
    for (const FestivalRow& row : kWeekFestivals) {
        if (row.month != date.month) {
            continue;
        }
        // The page counts whole weeks from the first such weekday of the month.
        const int index =
            (firstWeekday > row.units ? 7 : 0) + 7 * (row.tens - 1) + row.units - firstWeekday;
        if (index + 1 == date.day) {
            names.solar.emplace_back(row.name);
        }
    }
    if (const std::optional<LunarDate> l = LunarCalendar::FromCivil(date)) {
        for (const FestivalRow& row : kLunarFestivals) {
            const bool hit = row.day == 0 ? IsEveOf(*l, row.month)
                                          : !l->leap && l->month == row.month && l->day == row.day;
            if (hit) {
                names.lunar.emplace_back(row.name);
            }
        }
    }
    return names;
}

std::string Festivals::Term(const CivilDate& date) {
    for (int n = 2 * (date.month - 1); n <= 2 * (date.month - 1) + 1; ++n) {
        if (LunarCalendar::SolarTermDay(date.year, n) == date.day) {
            return kTermNames[n];
        }
    }
    return "";
}

std::vector<std::string> Festivals::All() const {
    std::vector<std::string> all = solar;
    all.insert(all.end(), lunar.begin(), lunar.end());
    return all;
}

}  // namespace tavelo
