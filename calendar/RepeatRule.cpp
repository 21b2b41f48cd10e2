/*
 * Reads RRULE text into a RepeatRule through libical's parser, then checks each part and copies it
 * into the class's own fields. Parts the rule leaves out are taken from the entry's start, in
 * Gregorian or lunar terms through LunarCalendar. The *Given flags record which parts the text
 * named, so Text writes back only those. Every refusal returns a reason for the person. When
 * libical rejects the whole text, WhyRefused parses it again part by part to find which part
 * failed. Text goes the other way: it fills an icalrecurrencetype and lets libical format it.
 */
#include "calendar/RepeatRule.h"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <tuple>

namespace tavelo {
namespace {

// libical ends each BY* array with this value. Listed stops reading at it, and Fill writes it
// after the last value when there is room.
constexpr short kEnd = ICAL_RECURRENCE_ARRAY_MAX;
// Text adds this to a month number to mark a leap month in by_month. Parse reads the flag back
// with icalrecurrencetype_month_is_leap.
constexpr short kLeapBit = 0x1000;

// A parsed rule owns its calendar name, which libical leaves to the caller to release.
struct ParsedRecurrence {
    icalrecurrencetype value;
    // Copying is deleted, so each rscale buffer is released exactly once, by the destructor. ok()
    // treats a frequency of ICAL_NO_RECURRENCE as a refusal.
    explicit ParsedRecurrence(const std::string& text) : value(icalrecurrencetype_from_string(text.c_str())) {}
    ~ParsedRecurrence() { icalmemory_free_buffer(value.rscale); }
    ParsedRecurrence(const ParsedRecurrence&) = delete;
    ParsedRecurrence& operator=(const ParsedRecurrence&) = delete;
    bool ok() const { return value.freq != ICAL_NO_RECURRENCE; }
};

template <size_t N>
std::vector<short> Listed(const short (&values)[N]) {
    std::vector<short> out;
    // Reading stops at the array's size or at the first kEnd, whichever comes first.
    for (size_t i = 0; i < N && values[i] != kEnd; ++i) {
        out.push_back(values[i]);
    }
    return out;
}

template <size_t N>
void Fill(short (&values)[N], const std::vector<short>& from) {
    // Values beyond the array's size are dropped, and a completely full array gets no kEnd after
    // it.
    for (size_t i = 0; i < from.size() && i < N; ++i) {
        values[i] = from[i];
    }
    if (from.size() < N) {
        values[from.size()] = kEnd;
    }
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // std::toupper needs a value that fits an unsigned char. Non-ASCII bytes would be negative
        // as a plain char, hence the cast.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// chrono's ok() rejects days past the month's end, such as 29 February in a common year, as well
// as month 0 and day 0.
bool RealDate(const CivilDate& d) {
    return d.month >= 1 && d.day >= 1 &&
           std::chrono::year_month_day{std::chrono::year(d.year), std::chrono::month(static_cast<unsigned>(d.month)),
                                       std::chrono::day(static_cast<unsigned>(d.day))}
               .ok();
}

// The reason libical refused a rule, found by trying its parts one by one.
std::string WhyRefused(const std::string& text) {
    // Each part between semicolons is parsed on its own. The first part libical refuses decides
    // the reason given.
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find(';', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string part = text.substr(begin, end - begin);
        const size_t equals = part.find('=');
        const std::string key = Upper(part.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Upper(part.substr(equals + 1));
        // A part other than FREQ is put behind FREQ=DAILY so that libical sees a complete rule,
        // judging that part alone.
        if (!ParsedRecurrence(key == "FREQ" ? part : "FREQ=DAILY;" + part).ok()) {
            if (key == "FREQ") {
                // The sub-daily frequencies, which libical can read but this code does not allow,
                // get their own message.
                return value == "SECONDLY" || value == "MINUTELY" || value == "HOURLY" ? "只能按天、周、月或年重复"
                                                                                         : "无法识别的重复规则";
            }
            if (key == "INTERVAL") {
                // A positive number that still failed is reported as too large; anything else is
                // reported as not a positive whole number.
                return std::atol(value.c_str()) > 0 ? "间隔太大" : "间隔应为正整数";
            }
            if (key == "COUNT") {
                return "重复次数应为正整数";
            }
            if (key == "UNTIL") {
                return "无法识别结束日期";
            }
            if (key == "BYMONTHDAY") {
                return std::abs(std::atoi(value.c_str())) > 31 ? "每月最多 31 天" : "日期应为 1 到 31，或用 -1 表示最后一天";
            }
            if (key == "BYMONTH") {
                return "月份应为 1 到 12";
            }
            if (key == "BYDAY") {
                return "无法识别星期";
            }
            return "无法识别的重复规则";
        }
        begin = end + 1;
    }
    // Every part parsed on its own. Having both COUNT and UNTIL is the only combination named; it
    // is found by a plain substring search.
    return text.find("COUNT") != std::string::npos && text.find("UNTIL") != std::string::npos
               ? "重复次数和结束日期只能选其一"
               : "无法识别的重复规则";
}

// The longest each month can ever be. February counts 29 days, so a leap-year 29 February stays
// allowed.
int GregorianMonthMaxDays(int month) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1];
}


}  // namespace

RepeatRule::Parsed RepeatRule::Parse(std::string_view text, const CivilMoment& start) {
    const auto refuse = [](std::string reason) { return Parsed{std::nullopt, std::move(reason)}; };
    // The start must be a real date, and its minute must lie from 0 to 1439.
    if (!RealDate(start.date) || start.minute < 0 || start.minute >= 24 * 60) {
        return refuse("开始日期无效");
    }
    std::string rule(text);
    // Rules are also met with the property name in front of them.
    if (Upper(rule.substr(0, 6)) == "RRULE:") {
        rule.erase(0, 6);
    }
    // c_str() would cut the text at an embedded NUL, so libical would see only its beginning.
    if (rule.empty() || rule.find('\0') != std::string::npos) {
        return refuse("无法识别的重复规则");
    }
    icalerror_clear_errno();
    const ParsedRecurrence parsed(rule);
    if (!parsed.ok()) {
        return refuse(WhyRefused(rule));
    }
    const icalrecurrencetype& r = parsed.value;

    RepeatRule out;
    out.m_start = start;
    switch (r.freq) {
        case ICAL_DAILY_RECURRENCE: out.m_frequency = RepeatFrequency::Daily; break;
        case ICAL_WEEKLY_RECURRENCE: out.m_frequency = RepeatFrequency::Weekly; break;
        case ICAL_MONTHLY_RECURRENCE: out.m_frequency = RepeatFrequency::Monthly; break;
        case ICAL_YEARLY_RECURRENCE: out.m_frequency = RepeatFrequency::Yearly; break;
        // Any other frequency libical accepts, such as hourly, is refused.
        default: return refuse("只能按天、周、月或年重复");
    }
    out.m_interval = r.interval;

    // Without RSCALE the rule is Gregorian. m_calendarGiven makes Text write RSCALE back only when
    // the text named it.
    if (r.rscale != nullptr) {
        const std::string scale = Upper(r.rscale);
        if (scale != "GREGORIAN" && scale != "CHINESE") {
            return refuse("只支持公历和农历");
        }
        out.m_lunar = scale == "CHINESE";
        out.m_calendarGiven = true;
    }
    switch (r.skip) {
        case ICAL_SKIP_BACKWARD: out.m_skip = RepeatSkip::Backward; break;
        case ICAL_SKIP_FORWARD: out.m_skip = RepeatSkip::Forward; break;
        default: out.m_skip = RepeatSkip::Omit; break;
    }
    // A SKIP other than Omit is refused unless RSCALE was named.
    if (out.m_skip != RepeatSkip::Omit && !out.m_calendarGiven) {
        return refuse("指定跳过方式（SKIP）时需同时指定历法（RSCALE）");
    }
    if (!Listed(r.by_second).empty() || !Listed(r.by_minute).empty() || !Listed(r.by_hour).empty() ||
        !Listed(r.by_year_day).empty() || !Listed(r.by_week_no).empty() || !Listed(r.by_set_pos).empty()) {
        return refuse("暂不支持这种重复方式");
    }

    std::optional<LunarDate> lunarStart;
    if (out.m_lunar) {
        // A lunar rule needs the start's lunar date, both for defaults and for checks. Starts
        // outside the tables' years are refused.
        lunarStart = LunarCalendar::FromCivil(start.date);
        if (!lunarStart) {
            return refuse("农历只能推算 " + std::to_string(LunarCalendar::FirstYear()) + " 至 " +
                          std::to_string(LunarCalendar::LastYear()) + " 年");
        }
    }

    for (short day : Listed(r.by_day)) {
        if (out.m_frequency != RepeatFrequency::Weekly) {
            return refuse("只有按周重复才能指定星期");
        }
        if (icalrecurrencetype_day_position(day) != 0) {
            return refuse("暂不支持“第几个星期几”");
        }
        // libical counts Sunday as 1.
        out.m_weekdays.push_back((static_cast<int>(icalrecurrencetype_day_day_of_week(day)) + 5) % 7);
    }
    out.m_weekdaysGiven = !out.m_weekdays.empty();

    for (short day : Listed(r.by_month_day)) {
        if (out.m_frequency == RepeatFrequency::Daily || out.m_frequency == RepeatFrequency::Weekly) {
            return refuse("按天或按周重复时不能指定日期");
        }
        // 0 and anything beyond ±31 is refused. A lunar month has at most 30 days, so ±31 is
        // refused there too.
        if (day == 0 || std::abs(day) > 31) {
            return refuse("每月最多 31 天");
        }
        if (out.m_lunar && std::abs(day) > 30) {
            return refuse("农历每月最多 30 天");
        }
        out.m_monthDays.push_back(day);
    }
    out.m_monthDaysGiven = !out.m_monthDays.empty();

    for (short encoded : Listed(r.by_month)) {
        if (out.m_frequency != RepeatFrequency::Yearly) {
            return refuse("只有按年重复才能指定月份");
        }
        // A month from libical may carry a leap flag. The number and the flag are read apart.
        const int month = icalrecurrencetype_month_month(encoded);
        const bool leap = icalrecurrencetype_month_is_leap(encoded) != 0;
        if (month < 1 || month > 12) {
            if (out.m_lunar) {
                // Month 13 gets its own lunar message, distinct from other out-of-range months.
                return refuse(month == 13 ? "农历没有十三月" : "农历月份应为正月到腊月");
            }
            return refuse("一年只有 12 个月");
        }
        if (leap && !out.m_lunar) {
            return refuse("公历没有闰月");
        }
        out.m_months.push_back({month, leap});
    }
    out.m_monthsGiven = !out.m_months.empty();

    // Parts the rule leaves out come from the entry's own date.
    if (out.m_frequency == RepeatFrequency::Weekly && out.m_weekdays.empty()) {
        // A weekly rule without BYDAY repeats on the start's weekday. iso_encoding gives Monday 1
        // through Sunday 7, so subtracting 1 matches Weekdays().
        const std::chrono::weekday wd{std::chrono::sys_days{std::chrono::year(start.date.year) /
                                                            std::chrono::month(static_cast<unsigned>(start.date.month)) /
                                                            std::chrono::day(static_cast<unsigned>(start.date.day))}};
        out.m_weekdays.push_back(static_cast<int>(wd.iso_encoding()) - 1);
    }
    if ((out.m_frequency == RepeatFrequency::Monthly || out.m_frequency == RepeatFrequency::Yearly) &&
        out.m_monthDays.empty()) {
        // The default day of the month is the start's lunar day for a lunar rule, and its civil
        // day otherwise.
        out.m_monthDays.push_back(out.m_lunar ? lunarStart->day : start.date.day);
    }
    // BYMONTH falls back to the start's month only when BYMONTHDAY is also absent.
    // "FREQ=YEARLY;BYMONTHDAY=31" keeps Months() empty, meaning every month, so it falls on each
    // month that has a 31st.
    if (out.m_frequency == RepeatFrequency::Yearly && out.m_months.empty() && !out.m_monthDaysGiven) {
        out.m_months.push_back(out.m_lunar ? RuleMonth{lunarStart->month, lunarStart->leap}
                                           : RuleMonth{start.date.month, false});
    }
    // Sorted and without duplicates, so Weekdays() is in order as the header promises. Month days
    // and months keep the text's order.
    std::sort(out.m_weekdays.begin(), out.m_weekdays.end());
    out.m_weekdays.erase(std::unique(out.m_weekdays.begin(), out.m_weekdays.end()), out.m_weekdays.end());

    // A Gregorian day no month of the rule ever has: the rule would never occur.
    if (out.m_frequency == RepeatFrequency::Yearly && !out.m_lunar && !out.m_months.empty()) {
        for (const RuleMonth& m : out.m_months) {
            for (int day : out.m_monthDays) {
                if (std::abs(day) > GregorianMonthMaxDays(m.month)) {
                    return refuse(std::to_string(m.month) + " 月最多 " + std::to_string(GregorianMonthMaxDays(m.month)) +
                                  " 天");
                }
            }
        }
    }

    // COUNT is kept only when libical read a positive count.
    if (r.count > 0) {
        out.m_count = r.count;
    }
    if (!icaltime_is_null_time(r.until)) {
        CivilMoment until{{r.until.year, r.until.month, r.until.day}, 0};
        out.m_untilIsDate = r.until.is_date != 0;
        if (!RealDate(until.date)) {
            return refuse("无法识别结束日期");
        }
        // A date-only UNTIL covers its whole day, up to minute 1439. Otherwise the hour and minute
        // are kept and any seconds are dropped.
        until.minute = out.m_untilIsDate ? 24 * 60 - 1 : r.until.hour * 60 + r.until.minute;
        const auto key = [](const CivilMoment& m) {
            return std::make_tuple(m.date.year, m.date.month, m.date.day, m.minute);
        };
        // A date-only UNTIL is compared with the start's midnight, so an UNTIL on the start's own
        // date is accepted. A timed UNTIL before the start's time on that day is refused.
        if (key(until) < key(CivilMoment{start.date, out.m_untilIsDate ? 0 : start.minute})) {
            return refuse("结束日期早于开始日期");
        }
        out.m_until = until;
    }
    return Parsed{out, ""};
}

std::string RepeatRule::Text() const {
    icalrecurrencetype r;
    icalrecurrencetype_clear(&r);
    // Indexed by RepeatFrequency, so this order must follow that enum's order: Daily, Weekly,
    // Monthly, Yearly.
    static constexpr icalrecurrencetype_frequency kFrequencies[] = {
        ICAL_DAILY_RECURRENCE, ICAL_WEEKLY_RECURRENCE, ICAL_MONTHLY_RECURRENCE, ICAL_YEARLY_RECURRENCE};
    r.freq = kFrequencies[static_cast<int>(m_frequency)];
    r.interval = static_cast<short>(m_interval);
    // r.rscale points into this local string, which must outlive the formatting call below.
    std::string scale = m_lunar ? "CHINESE" : "GREGORIAN";
    if (m_calendarGiven) {
        r.rscale = scale.data();
    }
    // Indexed by RepeatSkip, in that enum's order: Omit, Backward, Forward.
    static constexpr icalrecurrencetype_skip kSkips[] = {ICAL_SKIP_OMIT, ICAL_SKIP_BACKWARD, ICAL_SKIP_FORWARD};
    r.skip = kSkips[static_cast<int>(m_skip)];
    std::vector<short> values;
    if (m_weekdaysGiven) {
        for (int day : m_weekdays) {
            // This undoes Parse's mapping: Monday 0 gives (0 + 1) % 7 + 1 = 2, and Sunday 6 gives
            // 0 + 1 = 1, libical's Sunday.
            values.push_back(static_cast<short>((day + 1) % 7 + 1));
        }
        Fill(r.by_day, values);
    }
    if (m_monthDaysGiven) {
        // The same vector is reused for each BY* list, refilled before every Fill.
        values.assign(m_monthDays.begin(), m_monthDays.end());
        Fill(r.by_month_day, values);
    }
    if (m_monthsGiven) {
        values.clear();
        for (const RuleMonth& m : m_months) {
            values.push_back(static_cast<short>(m.month + (m.leap ? kLeapBit : 0)));
        }
        Fill(r.by_month, values);
    }
    if (m_count) {
        r.count = *m_count;
    }
    if (m_until) {
        r.until = icaltime_null_time();
        r.until.year = m_until->date.year;
        r.until.month = m_until->date.month;
        r.until.day = m_until->date.day;
        r.until.is_date = m_untilIsDate ? 1 : 0;
        // A date-only UNTIL leaves the hour and minute unset. The seconds stay zero in both cases.
        if (!m_untilIsDate) {
            r.until.hour = m_until->minute / 60;
            r.until.minute = m_until->minute % 60;
        }
    }
    // The unique_ptr returns libical's buffer with icalmemory_free_buffer. A null result gives an
    // empty string.
    const std::unique_ptr<char, decltype(&icalmemory_free_buffer)> text(icalrecurrencetype_as_string_r(&r),
                                                                       &icalmemory_free_buffer);
    return text ? std::string(text.get()) : std::string();
}

}  // namespace tavelo
