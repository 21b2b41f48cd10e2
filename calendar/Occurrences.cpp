/*
 * Expands a RepeatRule into the day numbers it falls on, with exceptions removed. Each frequency
 * numbers its periods: days, Monday-based weeks, Gregorian or lunar months, and Gregorian or lunar
 * years. The rule is active in the start's period and every Interval-th one after it, and DatesOf
 * lists a period's candidate days, which may spill one day into a neighbour. The constructor fixes
 * the start day, the period bounds and the last day allowed by Until and Count. Within, DaysWithin
 * and FirstAtOrAfter then walk active periods and keep in-bound candidates that are not
 * exceptions.
 */
#include "calendar/Occurrences.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>

namespace tavelo {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;
using std::chrono::year_month_day_last;

// Every day this code reckons with lies in years 1-9999, so its number fits an int.
int DayNumber(const CivilDate& d) { return static_cast<int>(DayNumberOf(d)); }

int DayNumber(int y, int m, int d) { return DayNumber(CivilDate{y, m, d}); }

CivilDate DateOf(int number) { return CivilDateOf(number); }

// Rounds toward negative infinity, unlike C++ division: FloorDiv(-1, 7) is -1, not 0, which weeks
// before 1970 need.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

int GregorianMonthDays(int y, int m) {
    return static_cast<int>(unsigned(
        year_month_day_last(std::chrono::year(y), std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(m))))
            .day()));
}

const int kFirstGregorianDay = DayNumber(1, 1, 1);
const int kLastGregorianDay = DayNumber(9999, 12, 31);

// Lunar months numbered in sequence across the table, leap months counted as months.
const std::vector<int>& LunarYearFirstMonths() {
    // Prefix sums of months per lunar year: entry i is the sequence index of month 1 of year
    // FirstYear() + i, and the last entry is one past the table's last month.
    static const std::vector<int> firsts = [] {
        std::vector<int> out{0};
        for (int y = LunarCalendar::FirstYear(); y <= LunarCalendar::LastYear(); ++y) {
            out.push_back(out.back() + (LunarCalendar::LeapMonth(y) != 0 ? 13 : 12));
        }
        return out;
    }();
    return firsts;
}

int LunarMonthIndex(int year, int month, bool leap) {
    const int leapMonth = LunarCalendar::LeapMonth(year);
    // With 2020's leap fourth month, ordinary 4 is offset 3, leap 4 is offset 4 and ordinary 5 is
    // offset 5 from the year's first index.
    const bool afterLeap = leapMonth != 0 && (month > leapMonth || (month == leapMonth && leap));
    return LunarYearFirstMonths()[year - LunarCalendar::FirstYear()] + month - 1 + (afterLeap ? 1 : 0);
}

LunarDate LunarMonthAt(int index) {
    const auto& firsts = LunarYearFirstMonths();
    // upper_bound - 1 finds the last year whose first index is not above index.
    const auto it = std::upper_bound(firsts.begin(), firsts.end(), index) - 1;
    const int year = LunarCalendar::FirstYear() + static_cast<int>(it - firsts.begin());
    const int position = index - *it;
    const int leapMonth = LunarCalendar::LeapMonth(year);
    // Inverts LunarMonthIndex: with a leap fourth month, positions 0–3 are months 1–4, position 4
    // is the leap fourth and position 5 is month 5.
    if (leapMonth == 0 || position < leapMonth) {
        return {year, position + 1, 1, false};
    }
    return position == leapMonth ? LunarDate{year, leapMonth, 1, true} : LunarDate{year, position, 1, false};
}

int FirstLunarDay() { return DayNumber(*LunarCalendar::ToCivil({LunarCalendar::FirstYear(), 1, 1, false})); }

int LastLunarDay() {
    const int year = LunarCalendar::LastYear();
    return DayNumber(*LunarCalendar::ToCivil({year, 12, 1, false})) + LunarCalendar::MonthDays(year, 12, false) - 1;
}

LunarDate LunarOf(int day) {
    static const int first = FirstLunarDay();
    static const int last = LastLunarDay();
    // Clamping keeps the day inside FromCivil's range, so days before or after the table map to
    // its first or last lunar day.
    day = std::clamp(day, first, last);
    // A month's many rules ask for the same few days in turn.
    struct Known {
        int day = 0;
        LunarDate lunar;
    };
    // Four recent conversions per thread, overwritten in turn by next.
    thread_local std::array<Known, 4> known{};
    thread_local size_t next = 0;
    for (const Known& k : known) {
        // year != 0 marks a filled slot, so the zero-initialised slots do not answer for day 0.
        if (k.day == day && k.lunar.year != 0) {
            return k.lunar;
        }
    }
    const LunarDate lunar = *LunarCalendar::FromCivil(DateOf(day));
    known[next] = {day, lunar};
    next = (next + 1) % known.size();
    return lunar;
}

// Day `d` of a month that begins on day number `first` and has `length` days; a day the month
// lacks becomes the last valid day before it or the first after it, or nothing.
std::optional<int> DayInMonth(int first, int length, int d, RepeatSkip skip) {
    // Negative d counts from the end: -1 is the last day, -2 the one before.
    const int position = d > 0 ? d : length + d + 1;
    if (position >= 1 && position <= length) {
        return first + position - 1;
    }
    if (skip == RepeatSkip::Omit) {
        return std::nullopt;
    }
    // E.g. day 31 of a 30-day month: Backward gives its last day and Forward the next month's
    // first. A position before the month gives the day before it or its first day.
    if (position > length) {
        return skip == RepeatSkip::Backward ? first + length - 1 : first + length;
    }
    return skip == RepeatSkip::Backward ? first - 1 : first;
}

void AddMonthDays(int first, int length, const std::vector<int>& monthDays, RepeatSkip skip, std::vector<int>& out) {
    for (int d : monthDays) {
        if (const auto day = DayInMonth(first, length, d, skip)) {
            out.push_back(*day);
        }
    }
}

void LunarMonthDates(int year, int month, bool leap, const std::vector<int>& monthDays, RepeatSkip skip,
                     std::vector<int>& out) {
    if (leap && LunarCalendar::LeapMonth(year) != month) {
        // A leap month this year lacks: the ordinary month before it, the one after it, or nothing.
        if (skip == RepeatSkip::Omit) {
            return;
        }
        leap = false;
        // Backward keeps the ordinary month of the same number, which precedes the leap month.
        // Forward takes the next number, wrapping to month 1 of the next year and giving nothing
        // past the table.
        if (skip == RepeatSkip::Forward && ++month > 12) {
            month = 1;
            if (++year > LunarCalendar::LastYear()) {
                return;
            }
        }
    }
    const std::optional<CivilDate> first = LunarCalendar::ToCivil({year, month, 1, leap});
    if (!first) {
        return;
    }
    AddMonthDays(DayNumber(*first), LunarCalendar::MonthDays(year, month, leap), monthDays, skip, out);
}

void GregorianMonthDates(int year, int month, const std::vector<int>& monthDays, RepeatSkip skip, std::vector<int>& out) {
    AddMonthDays(DayNumber(year, month, 1), GregorianMonthDays(year, month), monthDays, skip, out);
}

}  // namespace

Occurrences::Occurrences(RepeatRule rule, std::vector<CivilDate> exceptions) : m_rule(std::move(rule)) {
    for (const CivilDate& d : exceptions) {
        m_exceptions.push_back(DayNumber(d));
    }
    std::sort(m_exceptions.begin(), m_exceptions.end());
    m_startDay = DayNumber(m_rule.Start().date);
    // Daily and weekly periods are the same days for lunar rules, so only lunar months and years
    // take the lunar table's bounds.
    const bool lunarPeriods = m_rule.Lunar() && (m_rule.Frequency() == RepeatFrequency::Monthly ||
                                                  m_rule.Frequency() == RepeatFrequency::Yearly);
    const int lastDay = lunarPeriods ? LastLunarDay() : kLastGregorianDay;
    m_firstPeriod = PeriodOf(lunarPeriods ? FirstLunarDay() : kFirstGregorianDay);
    m_lastPeriod = PeriodOf(lastDay);
    m_startPeriod = PeriodOf(m_startDay);
    m_lastDay = lastDay;
    if (const auto until = m_rule.Until()) {
        // An occurrence on the last day keeps the entry's time of day, which may pass the end.
        const int untilDay = DayNumber(until->date);
        // E.g. a start at minute 540 and an until at minute 480: the until day's occurrence would
        // pass the end, so the last day is the day before.
        m_lastDay = std::min(m_lastDay, m_rule.Start().minute <= until->minute ? untilDay : untilDay - 1);
    }
    if (m_rule.Count()) {
        // Runs last, since CountEnd filters by the m_lastDay just set and uses the start and last
        // periods.
        m_lastDay = std::min(m_lastDay, CountEnd());
    }
}

int Occurrences::PeriodOf(int day) const {
    switch (m_rule.Frequency()) {
        case RepeatFrequency::Daily: return day;
        // The +3 makes day -3, Monday 1969-12-29, open week 0, so every period starts on a Monday.
        case RepeatFrequency::Weekly: return FloorDiv(day + 3, 7);  // day 0 is a Thursday
        case RepeatFrequency::Monthly:
            if (m_rule.Lunar()) {
                const LunarDate l = LunarOf(day);
                return LunarMonthIndex(l.year, l.month, l.leap);
            } else {
                const CivilDate d = DateOf(day);
                // Months counted from year 0: March 2024 is 2024 * 12 + 2.
                return d.year * 12 + d.month - 1;
            }
        case RepeatFrequency::Yearly: return m_rule.Lunar() ? LunarOf(day).year : DateOf(day).year;
    }
    return day;
}

int Occurrences::FirstDayOf(int period) const {
    if (period > m_lastPeriod) {
        // Periods past the table start at a far-off day, halved from INT_MAX so that adding an
        // interval's offset stays within int.
        return INT_MAX / 2;
    }
    switch (m_rule.Frequency()) {
        case RepeatFrequency::Daily: return period;
        case RepeatFrequency::Weekly: return period * 7 - 3;
        case RepeatFrequency::Monthly:
            if (m_rule.Lunar()) {
                return DayNumber(*LunarCalendar::ToCivil(LunarMonthAt(period)));
            }
            // Inverse of the Gregorian month period: the year comes from floor division, the month
            // from the remainder.
            return DayNumber(FloorDiv(period, 12), period - FloorDiv(period, 12) * 12 + 1, 1);
        case RepeatFrequency::Yearly:
            return m_rule.Lunar() ? DayNumber(*LunarCalendar::ToCivil({period, 1, 1, false})) : DayNumber(period, 1, 1);
    }
    return period;
}

// Appends candidate days unfiltered; skipped days may fall just outside the period, and callers
// filter them.
void Occurrences::DatesOf(int period, std::vector<int>& out) const {
    const RepeatSkip skip = m_rule.Skip();
    switch (m_rule.Frequency()) {
        case RepeatFrequency::Daily: out.push_back(period); return;
        case RepeatFrequency::Weekly:
            for (int weekday : m_rule.Weekdays()) {
                // Weekday values are added as offsets from the week's Monday.
                out.push_back(FirstDayOf(period) + weekday);
            }
            return;
        case RepeatFrequency::Monthly:
            if (m_rule.Lunar()) {
                const LunarDate month = LunarMonthAt(period);
                LunarMonthDates(month.year, month.month, month.leap, m_rule.MonthDays(), skip, out);
            } else {
                const int year = FloorDiv(period, 12);
                GregorianMonthDates(year, period - year * 12 + 1, m_rule.MonthDays(), skip, out);
            }
            return;
        case RepeatFrequency::Yearly:
            if (m_rule.Months().empty()) {
                // Without listed months, a lunar year walks its month sequence from month 1, leap
                // month included, until it reaches a month of the next year; a Gregorian year
                // takes months 1 to 12.
                for (int index = m_rule.Lunar() ? LunarMonthIndex(period, 1, false) : 0;; ++index) {
                    if (!m_rule.Lunar()) {
                        if (index == 12) {
                            break;
                        }
                        GregorianMonthDates(period, index + 1, m_rule.MonthDays(), skip, out);
                        continue;
                    }
                    const LunarDate month = LunarMonthAt(index);
                    if (month.year != period) {
                        break;
                    }
                    LunarMonthDates(period, month.month, month.leap, m_rule.MonthDays(), skip, out);
                }
                return;
            }
            for (const RuleMonth& month : m_rule.Months()) {
                if (m_rule.Lunar()) {
                    LunarMonthDates(period, month.month, month.leap, m_rule.MonthDays(), skip, out);
                } else {
                    GregorianMonthDates(period, month.month, m_rule.MonthDays(), skip, out);
                }
            }
            return;
    }
}

int Occurrences::FirstActivePeriodFrom(int period) const {
    if (period <= m_startPeriod) {
        return m_startPeriod;
    }
    const int interval = m_rule.Interval();
    // Rounds up to the next period of the form start + k * interval: start 10, interval 3, period
    // 15 gives 16.
    return m_startPeriod + (period - m_startPeriod + interval - 1) / interval * interval;
}

bool Occurrences::Excepted(int day) const { return std::binary_search(m_exceptions.begin(), m_exceptions.end(), day); }

// The day of the last counted occurrence. Dates a period gives may reach one day back into the
// period before, so a date is final once the next period's first day, less one, has passed it.
int Occurrences::CountEnd() const {
    const int count = *m_rule.Count();
    int counted = 0;
    int lastCounted = INT_MIN;
    std::vector<int> pending;
    // Pending holds sorted, unique, in-range dates that are not yet final. Each period adds its
    // own, and only those below the next active period's reach are counted.
    for (int period = m_startPeriod; period <= m_lastPeriod; period += m_rule.Interval()) {
        const size_t before = pending.size();
        DatesOf(period, pending);
        pending.erase(std::remove_if(pending.begin() + static_cast<long>(before), pending.end(),
                                     [&](int day) { return day < m_startDay || day > m_lastDay; }),
                      pending.end());
        std::sort(pending.begin(), pending.end());
        pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
        // A later period's dates reach back at most to its first day less one, so dates below that
        // are final. E.g. if the next period begins on day 100, dates up to 98 count now.
        const int settled = FirstDayOf(period + m_rule.Interval()) - 1;
        size_t used = 0;
        for (; used < pending.size() && pending[used] < settled; ++used) {
            // Only dates after the last counted one count, so none is counted twice.
            if (pending[used] > lastCounted) {
                lastCounted = pending[used];
                if (++counted == count) {
                    return lastCounted;
                }
            }
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(used));
    }
    // After the last period nothing more can arrive, so the remaining dates count in order.
    for (int day : pending) {
        if (day > lastCounted && ++counted == count) {
            return day;
        }
    }
    // Fewer occurrences than Count leave the last day as it was.
    return m_lastDay;
}

std::vector<CivilMoment> Occurrences::Within(const CivilDate& from, const CivilDate& to) const {
    std::vector<int> days;
    DaysWithin(from, to, days);
    std::vector<CivilMoment> out;
    out.reserve(days.size());
    for (int day : days) {
        out.push_back({DateOf(day), m_rule.Start().minute});
    }
    return out;
}

void Occurrences::DaysWithin(const CivilDate& from, const CivilDate& to,
                             std::vector<int>& days) const {
    const int first = std::max(DayNumber(from), m_startDay);
    const int last = std::min(DayNumber(to), m_lastDay);
    if (first > last) {
        return;
    }
    const size_t begin = days.size();
    // The period of last + 1 is walked too, as its first date may reach back one day onto last.
    const int lastPeriod = std::min(PeriodOf(last + 1), m_lastPeriod);
    // One period's dates, kept across calls so a month of many rules allocates once per thread.
    thread_local std::vector<int> found;
    // Starting one period before first's lets a date that a skip pushed forward out of that period
    // land on first.
    for (int period = FirstActivePeriodFrom(std::max(PeriodOf(first) - 1, m_firstPeriod)); period <= lastPeriod;
         period += m_rule.Interval()) {
        found.clear();
        DatesOf(period, found);
        for (int day : found) {
            if (day >= first && day <= last && !Excepted(day)) {
                days.push_back(day);
            }
        }
    }
    const auto start = days.begin() + static_cast<std::ptrdiff_t>(begin);
    // Listed days or skipped dates can arrive out of order, and two listings can give the same
    // day. Only days appended by this call are sorted and deduplicated.
    if (!std::is_sorted(start, days.end())) {
        std::sort(start, days.end());
    }
    days.erase(std::unique(start, days.end()), days.end());
}

std::optional<CivilMoment> Occurrences::FirstAtOrAfter(const CivilMoment& moment) const {
    // When the moment's minute is past the rule's time, that day's occurrence has already passed,
    // so the search starts the next day.
    const int first = std::max(DayNumber(moment.date) + (moment.minute > m_rule.Start().minute ? 1 : 0), m_startDay);
    if (first > m_lastDay) {
        return std::nullopt;
    }
    int best = INT_MAX;
    std::vector<int> found;
    for (int period = FirstActivePeriodFrom(std::max(PeriodOf(first) - 1, m_firstPeriod)); period <= m_lastPeriod;
         period += m_rule.Interval()) {
        // Periods only move later, so once a period's earliest reach is past the best day found or
        // the last day, no later period can improve it.
        if (FirstDayOf(period) - 1 > std::min(best, m_lastDay)) {
            break;
        }
        found.clear();
        DatesOf(period, found);
        for (int day : found) {
            if (day >= first && day <= m_lastDay && day < best && !Excepted(day)) {
                best = day;
            }
        }
    }
    if (best == INT_MAX) {
        return std::nullopt;
    }
    return CivilMoment{DateOf(best), m_rule.Start().minute};
}

}  // namespace tavelo
