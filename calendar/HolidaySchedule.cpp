/*
 * Holds official days off and adjusted workdays as a map from year to a map keyed by month * 100 +
 * day, so each year's days iterate in calendar order. Add checks the date and then the year range
 * before inserting, and it joins names when a day is given the same kind twice. On, Years and
 * Count only read the maps. Merge swaps in whole years, and ToJson writes years, then 休 and 班,
 * then dates.
 */
#include "calendar/HolidaySchedule.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace tavelo {

int HolidaySchedule::FirstYear() { return std::max(1901, LunarCalendar::FirstYear()); }

int HolidaySchedule::LastYear() { return std::min(2100, LunarCalendar::LastYear()); }

std::string HolidaySchedule::Add(const CivilDate& date, HolidayDay::Kind kind,
                                 const std::string& name) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    using namespace std::chrono;
    const year_month_day ymd{year(date.year), month(static_cast<unsigned>(date.month)),
                             day(static_cast<unsigned>(date.day))};
    // Month range and a positive day are tested on the ints first. ok() then rejects days past the
    // month's end, e.g. 2027-02-29 since 2027 is not a leap year.
    if (date.month < 1 || date.month > 12 || date.day < 1 || !ymd.ok()) {
        return std::string(text) + " 不是有效的日期";
    }
    // Checked after validity, so an impossible date reports that first. A refused add never
    // reaches m_years[], so no empty year becomes covered.
    if (date.year < FirstYear() || date.year > LastYear()) {
        return "年份 " + std::to_string(date.year) + " 超出可收录的范围（" +
               std::to_string(FirstYear()) + "–" + std::to_string(LastYear()) + " 年）";
    }
    auto& days = m_years[date.year];
    // try_emplace leaves an existing entry untouched, so the kind and name checks below see the
    // first one; e.g. 1 October is key 1001.
    const auto [it, added] = days.try_emplace(date.month * 100 + date.day, HolidayDay{kind, name});
    if (added) {
        return "";
    }
    HolidayDay& known = it->second;
    if (known.kind != kind) {
        return std::string(text) + " 既标为休又标为班";
    }
    // A name already contained in the joined names is not appended again: 国庆节, then 中秋节, then 国庆节
    // gives 国庆节、中秋节.
    if (!name.empty() && known.name.find(name) == std::string::npos) {
        known.name += (known.name.empty() ? "" : "、") + name;
    }
    return "";
}

const HolidayDay* HolidaySchedule::On(const CivilDate& date) const {
    const auto year = m_years.find(date.year);
    if (year == m_years.end()) {
        return nullptr;
    }
    const auto day = year->second.find(date.month * 100 + date.day);
    return day == year->second.end() ? nullptr : &day->second;
}

std::vector<int> HolidaySchedule::Years() const {
    std::vector<int> years;
    for (const auto& entry : m_years) {
        years.push_back(entry.first);
    }
    return years;
}

int HolidaySchedule::Count(int year, HolidayDay::Kind kind) const {
    const auto found = m_years.find(year);
    if (found == m_years.end()) {
        return 0;
    }
    return static_cast<int>(std::count_if(found->second.begin(), found->second.end(),
                                          [kind](const auto& d) { return d.second.kind == kind; }));
}

void HolidaySchedule::Merge(const HolidaySchedule& later) {
    for (const auto& [year, days] : later.m_years) {
        // Assignment replaces the whole inner map, so this schedule's own days of that year
        // vanish; years only present here stay.
        m_years[year] = days;
    }
}

std::string HolidaySchedule::ToJson() const {
    std::string out = "{\n  \"years\": {";
    bool firstYear = true;
    for (const auto& [year, days] : m_years) {
        out += firstYear ? "\n" : ",\n";
        firstYear = false;
        out += "    \"" + std::to_string(year) + "\": {";
        for (const HolidayDay::Kind kind : {HolidayDay::Kind::Off, HolidayDay::Kind::Work}) {
            out += std::string(kind == HolidayDay::Kind::Off ? "\n" : ",\n") + "      \"" +
                   HolidayDay{kind, ""}.Mark() + "\": {";
            bool firstDay = true;
            for (const auto& [monthDay, day] : days) {
                if (day.kind != kind) {
                    continue;
                }
                char date[32];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, monthDay / 100,
                              monthDay % 100);
                out += std::string(firstDay ? "\n" : ",\n") + "        \"" + date + "\": " +
                       nlohmann::json(day.name).dump(-1, ' ', false,
                                                     nlohmann::json::error_handler_t::replace);
                firstDay = false;
            }
            out += firstDay ? "}" : "\n      }";
        }
        out += "\n    }";
    }
    out += firstYear ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

}  // namespace tavelo
