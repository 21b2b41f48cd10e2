#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/LunarCalendar.h"

namespace tavelo {

// A local civil date and time of day, as entries keep them.
struct CivilMoment {
    CivilDate date;
    int minute = 0;  // minutes since midnight, 0-1439
    bool operator==(const CivilMoment&) const = default;
};

enum class RepeatFrequency { Daily, Weekly, Monthly, Yearly };

// What a repetition does on a day its calendar lacks (31 April, lunar 三十 of a 29-day month, a
// leap month the year does not have): nothing, the last valid day before, or the first after.
enum class RepeatSkip { Omit, Backward, Forward };

// A month named by a rule; leap only in the lunar calendar.
struct RuleMonth {
    int month = 0;
    bool leap = false;
    bool operator==(const RuleMonth&) const = default;
};

struct ParsedRule;

// How an entry repeats: a checked iCalendar recurrence rule (RRULE, with RSCALE and SKIP for the
// lunar calendar) bound to the entry's own date and time, from which the parts the rule leaves
// out are taken.
class RepeatRule {
public:
    using Parsed = ParsedRule;

    static Parsed Parse(std::string_view text, const CivilMoment& start);

    // The rule as canonical RRULE text, naming only the parts the rule itself gave.
    std::string Text() const;

    const CivilMoment& Start() const { return m_start; }
    RepeatFrequency Frequency() const { return m_frequency; }
    int Interval() const { return m_interval; }
    bool Lunar() const { return m_lunar; }
    RepeatSkip Skip() const { return m_skip; }
    // Weekly: the days of the week, 0 = Monday ... 6 = Sunday, in order.
    const std::vector<int>& Weekdays() const { return m_weekdays; }
    // Yearly: the months; empty means every month of the year.
    const std::vector<RuleMonth>& Months() const { return m_months; }
    // Monthly and yearly: the days of the month, negative counting back from its last day.
    const std::vector<int>& MonthDays() const { return m_monthDays; }
    std::optional<int> Count() const { return m_count; }
    // The last moment an occurrence may have; a whole day when UntilIsDate().
    std::optional<CivilMoment> Until() const { return m_until; }
    bool UntilIsDate() const { return m_untilIsDate; }

private:
    CivilMoment m_start;
    RepeatFrequency m_frequency = RepeatFrequency::Daily;
    int m_interval = 1;
    bool m_lunar = false;
    bool m_calendarGiven = false;
    RepeatSkip m_skip = RepeatSkip::Omit;
    std::vector<int> m_weekdays;
    std::vector<RuleMonth> m_months;
    std::vector<int> m_monthDays;
    bool m_weekdaysGiven = false;
    bool m_monthsGiven = false;
    bool m_monthDaysGiven = false;
    std::optional<int> m_count;
    std::optional<CivilMoment> m_until;
    bool m_untilIsDate = false;
};

// A rule read from text, or why the text was refused, in words for the person.
struct ParsedRule {
    std::optional<RepeatRule> rule;
    std::string refusal;
};

}  // namespace tavelo
