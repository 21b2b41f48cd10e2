#pragma once

#include <optional>
#include <vector>

#include "calendar/RepeatRule.h"

namespace tavelo {

// The moments on which a repeating entry falls, found on demand for the days asked about: the cost
// follows the span asked for, not the years since the entry began (a rule with a count is followed
// from its start once, as far as the count reaches).
class Occurrences {
public:
    // Dates in `exceptions` are left out, each an occurrence the person removed.
    explicit Occurrences(RepeatRule rule, std::vector<CivilDate> exceptions = {});

    const RepeatRule& Rule() const { return m_rule; }

    // The occurrences whose dates lie from `from` to `to`, both included, in order.
    std::vector<CivilMoment> Within(const CivilDate& from, const CivilDate& to) const;

    // The same as day numbers (days since 1970-01-01), appended to `days` in order: for callers
    // that count occurrences by day and need no dates.
    void DaysWithin(const CivilDate& from, const CivilDate& to, std::vector<int>& days) const;

    // The first occurrence at or after `moment`; empty when the rule has ended.
    std::optional<CivilMoment> FirstAtOrAfter(const CivilMoment& moment) const;

private:
    int PeriodOf(int day) const;
    int FirstDayOf(int period) const;
    void DatesOf(int period, std::vector<int>& out) const;
    int FirstActivePeriodFrom(int period) const;
    bool Excepted(int day) const;
    int CountEnd() const;

    RepeatRule m_rule;
    std::vector<int> m_exceptions;  // day numbers, sorted
    int m_startDay = 0;
    int m_startPeriod = 0;
    int m_firstPeriod = 0;
    int m_lastPeriod = 0;
    int m_lastDay = 0;  // no occurrence falls after this day
};

}  // namespace tavelo
