/*
 * Turns a parsed RepeatRule into the Chinese wording shown to people. Of picks a phrase by
 * frequency and interval and names weekdays, months and days through small helpers, with lunar
 * names taken from LunarNames. It then adds a bracketed note on what happens where the rule's day
 * is missing, then the count, then the end. MissingDays reads the rule's skip mode to choose
 * between not repeating, moving back and moving forward. Then adds a space where a digit meets
 * other text, so pieces join as "每月 15 日".
 */
#include "calendar/RuleWords.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "calendar/LunarNames.h"

namespace tavelo {
namespace {

const char* const kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

std::string LunarMonthName(const RuleMonth& m) { return LunarNames::Month(m.month, m.leap, true); }

// Negative days count from the month's end: -1 has its own wording, and -3 reads as "倒数第 3 天".
// Positive lunar days take their traditional names, such as 十五; Gregorian days take the number and
// 日.
std::string DayName(int day, bool lunar) {
    if (day == -1) {
        return "最后一天";
    }
    if (day < 0) {
        return "倒数第 " + std::to_string(-day) + " 天";
    }
    return lunar ? LunarNames::Day(day) : std::to_string(day) + " 日";
}

template <typename Item, typename Name>
std::string Joined(const std::vector<Item>& items, Name name) {
    std::string out;
    for (const Item& item : items) {
        out += (out.empty() ? "" : "、") + name(item);
    }
    return out;
}

// Interval 1 uses the fixed phrase `single`; any other interval gives the number and the unit,
// e.g. 3 with 天 gives "每 3 天".
std::string Every(int interval, const char* unit, const char* single) {
    return interval == 1 ? std::string(single) : "每 " + std::to_string(interval) + " " + unit;
}

// What the rule does on days its calendar lacks, when some of its days can be missing.
std::string MissingDays(const RepeatRule& rule) {
    const RepeatSkip skip = rule.Skip();
    std::string notes;
    const auto add = [&](const std::string& note) { notes += (notes.empty() ? "" : "；") + note; };
    if (rule.Lunar()) {
        for (const RuleMonth& m : rule.Months()) {
            if (m.leap) {
                const std::string leapName = LunarMonthName(m);
                // Backward keeps the same month number without the leap. Forward takes the next
                // month, where % 12 + 1 wraps 12 to 1, so a leap twelfth month falls to the first
                // month in years that lack it.
                const std::string other = skip == RepeatSkip::Omit ? "不重复"
                                          : skip == RepeatSkip::Backward
                                              ? "在" + LunarMonthName({m.month, false})
                                              : "在" + LunarMonthName({m.month % 12 + 1, false});
                add("无" + leapName + "的年份" + other);
            }
        }
        for (int day : rule.MonthDays()) {
            // Lunar months have 29 or 30 days, so day 30 (or -30) is the only day that can be
            // missing.
            if (day == 30 || day == -30) {
                // A yearly rule with exactly one month names that month; every other lunar rule
                // speaks of months in general.
                const std::string where = rule.Frequency() == RepeatFrequency::Yearly && rule.Months().size() == 1
                                              ? LunarMonthName(rule.Months().front()) + "只有 29 天的年份"
                                              : "只有 29 天的月份";
                add(where + (skip == RepeatSkip::Omit       ? "不重复"
                             : skip == RepeatSkip::Backward ? (day > 0 ? "在廿九" : "在上月最后一天")
                                                            : (day > 0 ? "在下月初一" : "在初一")));
            }
        }
        return notes;
    }
    for (int day : rule.MonthDays()) {
        const int length = std::abs(day);
        // Every Gregorian month has at least 28 days, so only days 29 to 31 (or -29 to -31) can be
        // missing.
        if (length < 29) {
            continue;
        }
        // For a yearly rule with one named month, only month 2 with day 29 or -29 gets a note; any
        // other single-month yearly rule gets none and moves on.
        if (rule.Frequency() == RepeatFrequency::Yearly && rule.Months().size() == 1) {
            const int month = rule.Months().front().month;
            if (month == 2 && length == 29) {
                add(skip == RepeatSkip::Omit       ? "只在闰年"
                    : skip == RepeatSkip::Backward ? (day > 0 ? "平年在 2 月 28 日" : "平年在 1 月 31 日")
                                                   : (day > 0 ? "平年在 3 月 1 日" : "平年在 2 月 1 日"));
            }
            continue;
        }
        // Day 31 gives "不足 31 天的月份", which is then followed by the skip wording.
        const std::string where = "不足 " + std::to_string(length) + " 天的月份";
        add(where + (skip == RepeatSkip::Omit       ? "不重复"
                     : skip == RepeatSkip::Backward ? (day > 0 ? "在最后一天" : "在上月最后一天")
                                                    : (day > 0 ? "在下月 1 日" : "在 1 日")));
    }
    return notes;
}

// Joins two pieces of wording, with a space between Chinese and a number as the pages write it.
std::string Then(std::string a, const std::string& b) {
    // Only the last byte of a and the first byte of b are tested: "每 3 个月的" + "1 日" gets a space,
    // and so does "每月" + "15 日".
    if (!a.empty() && !b.empty() && (std::isdigit(static_cast<unsigned char>(a.back())) != 0 ||
                                     std::isdigit(static_cast<unsigned char>(b.front())) != 0)) {
        a += ' ';
    }
    return a + b;
}

const char* const kWeekdays[] = {"一", "二", "三", "四", "五", "六", "日"};

}  // namespace

std::string RuleWords::Of(const RepeatRule& rule) {
    const bool lunar = rule.Lunar();
    const auto days = [&] { return Joined(rule.MonthDays(), [&](int d) { return DayName(d, lunar); }); };
    std::string words;
    switch (rule.Frequency()) {
        case RepeatFrequency::Daily: words = Every(rule.Interval(), "天", "每天"); break;
        case RepeatFrequency::Weekly: {
            const std::string list = Joined(rule.Weekdays(), [](int d) { return std::string(kWeekdays[d]); });
            // Interval 1 puts the bare weekday names after 每周 ("每周一、三"). A longer interval puts 周
            // before each day ("每 2 周的周二、周五"), and Every's single phrase is then never used.
            words = rule.Interval() == 1 ? "每周" + list
                                         : Every(rule.Interval(), "周", "") + "的" +
                                               Joined(rule.Weekdays(), [](int d) { return "周" + std::string(kWeekdays[d]); });
            break;
        }
        case RepeatFrequency::Monthly:
            // 农历 goes before the interval phrase, giving "农历每月初一、十五" and "农历每 2 个月的二十".
            words = Then((lunar ? "农历" : "") + Every(rule.Interval(), "个月的", "每月"), days());
            break;
        case RepeatFrequency::Yearly: {
            words = Every(rule.Interval(), "年的", "每年") + (lunar ? "农历" : "");
            // No month named means the rule falls in every month, worded as 各月.
            if (rule.Months().empty()) {
                words = Then(words + "各月", days());
            } else if (lunar) {
                // Lunar month and day names join with no space between them, e.g. "八月" + "十五".
                words += Joined(rule.Months(), LunarMonthName) + days();
            } else {
                // Each Gregorian month is a number plus 月. Then adds a space both before the month
                // list and before the days: "每年" + "2 月" + "29 日" gives "每年 2 月 29 日".
                words = Then(Then(words, Joined(rule.Months(), [](const RuleMonth& m) { return std::to_string(m.month) + " 月"; })),
                             days());
            }
            break;
        }
    }
    // The missing-day note comes before the count and the end, so it stays next to the days it
    // explains.
    const std::string notes = MissingDays(rule);
    if (!notes.empty()) {
        words += "（" + notes + "）";
    }
    if (rule.Count()) {
        words += "，共 " + std::to_string(*rule.Count()) + " 次";
    }
    if (const auto until = rule.Until()) {
        std::string end = DayText(until->date);
        if (!rule.UntilIsDate()) {
            char text[16];
            // A date-time end adds HH:MM from the minute of the day: minute 510 gives " 08:30".
            std::snprintf(text, sizeof text, " %02d:%02d", until->minute / 60, until->minute % 60);
            end += text;
        }
        words += "，到 " + end + " 为止";
    }
    return words;
}

}  // namespace tavelo
