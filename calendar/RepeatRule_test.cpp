/*
 * Checks RepeatRule::Parse against an entry start in three ways. A rule that parses must write
 * back one canonical text, and that text must parse to the same text again. Parts the rule leaves
 * out are filled from the start's date. A rule that cannot be followed yields no rule and one
 * exact Chinese reason. Each test walks a table and adds the input text to every failure, so the
 * failing row shows at once.
 */
#include "calendar/RepeatRule.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

// The start every row uses unless it gives its own: a date plus minutes after midnight, here 9 *
// 60 = 540, i.e. 09:00. The weekday test depends on this date being a Tuesday.
const CivilMoment kStart{{2026, 12, 1}, 9 * 60};

TEST(RepeatRule, WritesBackCanonicalTextNamingOnlyWhatTheRuleGave) {
    // Each row pairs an input with the exact text Text() must return. Keys are uppercased and the
    // RRULE: prefix is dropped. COUNT comes before BYDAY and BYMONTHDAY before BYMONTH, and BYDAY
    // is sorted by weekday. Nothing filled in from the start date is written back, so FREQ=YEARLY
    // stays FREQ=YEARLY.
    const struct {
        const char* text;
        const char* canonical;
    } cases[] = {
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=4L;SKIP=BACKWARD", "RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=4L;SKIP=BACKWARD"},
        {"freq=weekly;byday=we,mo;count=5", "FREQ=WEEKLY;COUNT=5;BYDAY=MO,WE"},
        {"FREQ=DAILY;UNTIL=20270630", "FREQ=DAILY;UNTIL=20270630"},
        {"FREQ=DAILY;UNTIL=20270630T083000", "FREQ=DAILY;UNTIL=20270630T083000"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=-1", "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"FREQ=YEARLY", "FREQ=YEARLY"},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TU", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU"},
        {"RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD", "RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=FORWARD"},
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=30", "RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=30;BYMONTH=12"},
    };
    for (const auto& c : cases) {
        const auto parsed = RepeatRule::Parse(c.text, kStart);
        // ASSERT rather than EXPECT because the next line dereferences parsed.rule; the refusal is
        // printed to show why the row failed.
        ASSERT_TRUE(parsed.rule) << c.text << ": " << parsed.refusal;
        EXPECT_EQ(parsed.rule->Text(), c.canonical) << c.text;
        // Parsing the canonical text again must give the same text, so a rule that is saved and
        // read back keeps its wording.
        const auto again = RepeatRule::Parse(parsed.rule->Text(), kStart);
        ASSERT_TRUE(again.rule) << c.text;
        EXPECT_EQ(again.rule->Text(), c.canonical) << c.text;
    }
}

TEST(RepeatRule, TakesTheLeftOutPartsFromTheEntrysDate) {
    // 2020-05-23 is the first day of the leap fourth lunar month; 2026-12-01 a Tuesday.
    const auto lunar = RepeatRule::Parse("RSCALE=CHINESE;FREQ=YEARLY", {{2020, 5, 23}, 0});
    ASSERT_TRUE(lunar.rule);
    // The start falls on the first day of the leap fourth month, so the month is kept as {4, true}
    // and the day as 1.
    EXPECT_EQ(lunar.rule->Months(), (std::vector<RuleMonth>{{4, true}}));
    EXPECT_EQ(lunar.rule->MonthDays(), std::vector<int>{1});
    const auto weekly = RepeatRule::Parse("FREQ=WEEKLY", kStart);
    ASSERT_TRUE(weekly.rule);
    // Weekdays count from Monday as 0, so the Tuesday start gives 1.
    EXPECT_EQ(weekly.rule->Weekdays(), std::vector<int>{1});
    const auto monthly = RepeatRule::Parse("FREQ=YEARLY;BYMONTHDAY=1", kStart);
    ASSERT_TRUE(monthly.rule);
    // A yearly rule with a month day but no month keeps Months() empty instead of taking December
    // from the start.
    EXPECT_TRUE(monthly.rule->Months().empty());
}

TEST(RepeatRule, RefusesWhatItCannotFollowSayingWhy) {
    // Each row carries its own start so that start checks can be tested: the lunar range,
    // 2026-02-30, and minute 24 * 60 = 1440. The reason must match the refusal exactly.
    // UNTIL=20261201T085900 is refused because 08:59 is before the 09:00 start on the same day.
    const struct {
        const char* text;
        CivilMoment start;
        const char* reason;
    } cases[] = {
        {"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=13", kStart, "农历没有十三月"},
        {"FREQ=YEARLY;BYMONTH=13", kStart, "一年只有 12 个月"},
        {"FREQ=YEARLY;BYMONTH=4L", kStart, "公历没有闰月"},
        {"FREQ=MONTHLY;BYMONTHDAY=32", kStart, "每月最多 31 天"},
        {"FREQ=MONTHLY;BYMONTHDAY=0", kStart, "日期应为 1 到 31，或用 -1 表示最后一天"},
        {"RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=31", kStart, "农历每月最多 30 天"},
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", kStart, "2 月最多 29 天"},
        {"FREQ=DAILY;UNTIL=20200101", kStart, "结束日期早于开始日期"},
        {"FREQ=DAILY;UNTIL=20261201T085900", kStart, "结束日期早于开始日期"},
        {"FREQ=DAILY;UNTIL=2027", kStart, "无法识别结束日期"},
        {"FREQ=FORTNIGHTLY", kStart, "无法识别的重复规则"},
        {"FREQ=HOURLY", kStart, "只能按天、周、月或年重复"},
        {"garbage", kStart, "无法识别的重复规则"},
        {"", kStart, "无法识别的重复规则"},
        {";;;", kStart, "无法识别的重复规则"},
        {"FREQ=DAILY;FOO=1", kStart, "无法识别的重复规则"},
        {"FREQ=MONTHLY;BYDAY=MO", kStart, "只有按周重复才能指定星期"},
        {"FREQ=WEEKLY;BYDAY=2MO", kStart, "暂不支持“第几个星期几”"},
        {"FREQ=WEEKLY;BYDAY=XX", kStart, "无法识别星期"},
        {"FREQ=WEEKLY;BYMONTHDAY=3", kStart, "按天或按周重复时不能指定日期"},
        {"FREQ=MONTHLY;BYMONTH=3", kStart, "只有按年重复才能指定月份"},
        {"FREQ=DAILY;BYHOUR=9", kStart, "暂不支持这种重复方式"},
        {"FREQ=DAILY;INTERVAL=0", kStart, "间隔应为正整数"},
        {"FREQ=DAILY;INTERVAL=99999", kStart, "间隔太大"},
        {"FREQ=DAILY;UNTIL=20261301", kStart, "无法识别结束日期"},
        {"FREQ=YEARLY;BYMONTH=0", kStart, "月份应为 1 到 12"},
        {"RSCALE=;FREQ=DAILY", kStart, "只支持公历和农历"},
        {"FREQ=DAILY;COUNT=-3", kStart, "重复次数应为正整数"},
        {"FREQ=DAILY;COUNT=2;UNTIL=20270101", kStart, "重复次数和结束日期只能选其一"},
        {"RSCALE=HEBREW;FREQ=YEARLY", kStart, "只支持公历和农历"},
        {"FREQ=YEARLY;SKIP=BACKWARD", kStart, "指定跳过方式（SKIP）时需同时指定历法（RSCALE）"},
        {"RSCALE=CHINESE;FREQ=YEARLY", {{1899, 6, 1}, 0}, "农历只能推算 1900 至 2100 年"},
        {"FREQ=DAILY", {{2026, 2, 30}, 0}, "开始日期无效"},
        {"FREQ=DAILY", {{2026, 2, 1}, 24 * 60}, "开始日期无效"},
    };
    for (const auto& c : cases) {
        const auto parsed = RepeatRule::Parse(c.text, c.start);
        EXPECT_FALSE(parsed.rule) << c.text;
        EXPECT_EQ(parsed.refusal, c.reason) << c.text;
    }
}

}  // namespace
}  // namespace tavelo
