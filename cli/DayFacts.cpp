/*
 * Gathers what the calendar says about one civil date into a DayFacts and renders its parts as
 * text. Of fills every field once, and the text methods only read them, so they show whatever Of
 * found.
 */
#include "cli/DayFacts.h"

#include <chrono>
#include <cstdio>

#include "calendar/LunarNames.h"

namespace tavelo {
namespace {

const char* const kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};

}  // namespace

DayFacts DayFacts::Of(const CivilDate& date) {
    using namespace std::chrono;
    DayFacts facts;
    facts.date = date;
    // The date goes through std::chrono's sys_days so that c_encoding gives 0 for Sunday through 6
    // for Saturday, the index kWeekdays expects.
    const sys_days day{year(date.year) / month(static_cast<unsigned>(date.month)) /
                       std::chrono::day(static_cast<unsigned>(date.day))};
    facts.weekday = static_cast<int>(std::chrono::weekday(day).c_encoding());
    facts.lunar = LunarCalendar::FromCivil(date);
    if (facts.lunar) {
        facts.lunarText = LunarNames::Month(facts.lunar->month, facts.lunar->leap, false) +
                          LunarNames::Day(facts.lunar->day);
    }
    facts.term = Festivals::Term(date);
    facts.festivals = Festivals::On(date);
    return facts;
}

std::string DayFacts::DateText() const { return DayText(date); }

std::string DayFacts::WeekdayText() const { return std::string("周") + kWeekdays[weekday]; }

std::string DayFacts::Label() const {
    if (!festivals.lunar.empty()) {
        return festivals.lunar.front();
    }
    if (!festivals.solar.empty()) {
        return festivals.solar.front();
    }
    if (!term.empty()) {
        return term;
    }
    if (!lunar) {
        return "";
    }
    // On the first day of a lunar month the cell shows the month's name instead of the day's.
    return lunar->day == 1 ? LunarNames::Month(lunar->month, lunar->leap, false)
                           : LunarNames::Day(lunar->day);
}

}  // namespace tavelo
