#pragma once

#include <map>
#include <string>
#include <vector>

#include "calendar/LunarCalendar.h"

namespace tavelo {

// A day off (休) or an adjusted workday (班), with the holiday it belongs to ("国庆节"; "" when
// the source gave none).
struct HolidayDay {
    enum class Kind { Off, Work };
    Kind kind = Kind::Off;
    std::string name;

    // "休" or "班".
    const char* Mark() const { return kind == Kind::Off ? "休" : "班"; }
};

// The official days off and adjusted workdays of the years it covers. A year is covered as a
// whole: a day of a covered year without an entry is an ordinary day, and a year added by a later
// schedule replaces that year entirely.
class HolidaySchedule {
public:
    // The years a schedule may hold: those the lunar calendar covers, within 1901–2100.
    static int FirstYear();
    static int LastYear();

    // Adds one day. Returns "" when added, else why not: a date that does not exist, a year out
    // of range, or a day already given the other kind. A second name for a day already of that
    // kind is kept beside the first ("国庆节、中秋节").
    std::string Add(const CivilDate& date, HolidayDay::Kind kind, const std::string& name);

    // The day's entry, nullptr for an ordinary day or a year not covered.
    const HolidayDay* On(const CivilDate& date) const;
    bool Covers(int year) const { return m_years.count(year) != 0; }
    // The covered years, in order.
    std::vector<int> Years() const;
    // How many days of the year are of the kind.
    int Count(int year, HolidayDay::Kind kind) const;

    // Takes every year of the later schedule in place of the same year here.
    void Merge(const HolidaySchedule& later);

    // The schedule in the form the program ships it and keeps imported years in: one day a line
    // under its year, days off under "休" and workdays under "班".
    std::string ToJson() const;

private:
    // year -> month * 100 + day -> the day
    std::map<int, std::map<int, HolidayDay>> m_years;
};

}  // namespace tavelo
