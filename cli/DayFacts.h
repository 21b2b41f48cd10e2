#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar/Festivals.h"

namespace tavelo {

// What the calendar tells of one day: its weekday, lunar date, solar term and festivals.
struct DayFacts {
    CivilDate date;
    int weekday = 0;                 // 0 = Sunday
    std::optional<LunarDate> lunar;  // empty outside the lunar table
    std::string lunarText;           // "八月十五", "闰六月初一"; "" outside the table
    std::string term;                // "白露" on the day of a solar term, else ""
    Festivals festivals;

    static DayFacts Of(const CivilDate& date);

    // "2027-09-15"
    std::string DateText() const;
    // "周三"
    std::string WeekdayText() const;
    // What a calendar cell shows below the day's number, as the page's calendar does: the lunar
    // festival, else the solar one, else the term, else the month's name on its first day, else
    // the lunar day.
    std::string Label() const;
};

}  // namespace tavelo
