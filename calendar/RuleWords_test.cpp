/*
 * Checks RuleWords::Of on whole phrases. Each row is a rule text parsed against a start date, and
 * the result is compared with the exact Chinese wording. The rows cover every frequency,
 * intervals, negative days, counts, both kinds of end, lunar names, leap months, and each skip
 * mode's note for missing days.
 */
#include "calendar/RuleWords.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(RuleWords, SaysEachRuleInWords) {
    // Rows that leave out days or months rely on the start date for them. Rows about missing days
    // use starts on the 29th to 31st, or on a leap month's first day.
    const struct {
        const char* rule;
        CivilDate start;
        const char* words;
    } cases[] = {
        {"FREQ=DAILY", {2026, 12, 1}, "每天"},
        {"FREQ=DAILY;INTERVAL=3;UNTIL=20270630T083000", {2026, 12, 1}, "每 3 天，到 2027-06-30 08:30 为止"},
        {"FREQ=DAILY;UNTIL=20270630", {2026, 12, 1}, "每天，到 2027-06-30 为止"},
        {"FREQ=WEEKLY;BYDAY=MO,WE;COUNT=5", {2026, 12, 1}, "每周一、三，共 5 次"},
        {"FREQ=WEEKLY", {2026, 12, 6}, "每周日"},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TU", {2026, 12, 1}, "每 2 周的周二"},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,FR", {2026, 12, 1}, "每 2 周的周二、周五"},
        {"FREQ=MONTHLY;BYMONTHDAY=-1", {2026, 12, 1}, "每月最后一天"},
        {"FREQ=MONTHLY;BYMONTHDAY=-3", {2026, 12, 1}, "每月倒数第 3 天"},
        {"FREQ=MONTHLY", {2026, 12, 15}, "每月 15 日"},
        {"FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=1,15", {2026, 12, 1}, "每 3 个月的 1 日、15 日"},
        {"FREQ=MONTHLY;BYMONTHDAY=31", {2025, 1, 31}, "每月 31 日（不足 31 天的月份不重复）"},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=31;SKIP=BACKWARD", {2025, 1, 31}, "每月 31 日（不足 31 天的月份在最后一天）"},
        {"RSCALE=GREGORIAN;FREQ=MONTHLY;BYMONTHDAY=30;SKIP=FORWARD", {2025, 1, 30}, "每月 30 日（不足 30 天的月份在下月 1 日）"},
        {"FREQ=YEARLY", {2024, 2, 29}, "每年 2 月 29 日（只在闰年）"},
        {"RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=BACKWARD", {2024, 2, 29}, "每年 2 月 29 日（平年在 2 月 28 日）"},
        {"RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD", {2024, 2, 29}, "每年 2 月 29 日（平年在 3 月 1 日）"},
        {"FREQ=YEARLY;INTERVAL=2;BYMONTH=3,6;BYMONTHDAY=1", {2026, 1, 1}, "每 2 年的 3 月、6 月 1 日"},
        {"FREQ=YEARLY;BYMONTHDAY=1", {2026, 1, 1}, "每年各月 1 日"},
        {"RSCALE=CHINESE;FREQ=YEARLY", {2027, 9, 15}, "每年农历八月十五"},
        {"RSCALE=CHINESE;FREQ=YEARLY;INTERVAL=2", {2027, 9, 15}, "每 2 年的农历八月十五"},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=1", {2026, 1, 1}, "每年农历正月初一"},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=4L;SKIP=BACKWARD", {2020, 5, 23}, "每年农历闰四月初一（无闰四月的年份在四月）"},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=11L", {2033, 12, 22}, "每年农历闰十一月初一（无闰十一月的年份不重复）"},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12L;SKIP=FORWARD", {2033, 12, 22}, "每年农历闰腊月初一（无闰腊月的年份在正月）"},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=30;SKIP=BACKWARD",
         {2026, 1, 1},
         "每年农历腊月三十（腊月只有 29 天的年份在廿九）"},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=30", {2026, 1, 1}, "每年农历腊月三十（腊月只有 29 天的年份不重复）"},
        {"RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=1,15", {2026, 1, 1}, "农历每月初一、十五"},
        {"RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=30;SKIP=FORWARD", {2026, 1, 1}, "农历每月三十（只有 29 天的月份在下月初一）"},
        {"RSCALE=CHINESE;FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=20", {2026, 1, 1}, "农历每 2 个月的二十"},
    };
    for (const auto& c : cases) {
        // Every start is at minute 0, so parts left out of the rule come from the date alone.
        // FREQ=WEEKLY from 2026-12-06, a Sunday, reads "每周日".
        const auto parsed = RepeatRule::Parse(c.rule, {c.start, 0});
        ASSERT_TRUE(parsed.rule) << c.rule << ": " << parsed.refusal;
        // ASSERT stops before Of is called on a rule that failed to parse, and prints the refusal.
        EXPECT_EQ(RuleWords::Of(*parsed.rule), c.words) << c.rule;
    }
}

}  // namespace
}  // namespace tavelo
