#pragma once

#include <string>
#include <vector>

#include "calendar/LunarCalendar.h"

namespace tavelo {

// The festivals and solar term of a day, from the same tables the page's calendar reads: the
// Gregorian ones, the ones on a weekday of a month's week (母亲节), then the lunar ones (除夕 on
// the eve of 春节).
class Festivals {
public:
    std::vector<std::string> solar;  // Gregorian and week-of-month festivals
    std::vector<std::string> lunar;

    static Festivals On(const CivilDate& date);

    // The solar term that falls on the day, by the page's name for it; "" when none does.
    static std::string Term(const CivilDate& date);

    // The solar ones, then the lunar ones, as the page lists them.
    std::vector<std::string> All() const;
};

}  // namespace tavelo
