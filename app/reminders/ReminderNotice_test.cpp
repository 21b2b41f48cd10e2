/*
 * Checks MakeReminderNotice on fixed minutes. One reminder keeps its text as given. Several are
 * counted and cut to five, with a remainder line. The late mark and the ahead suffix depend on how
 * each entry's due minute and occurrence time compare with now.
 */
#include "app/reminders/ReminderNotice.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

// A reminder due at its own time, with no advance notice.
ReminderEntry OnTime(int64_t id, const std::string& time, const std::string& text) {
    // Due equals the occurrence minute, so an announcement at that minute gets no ahead suffix.
    return {id, time, text, *MinuteOf(time)};
}

TEST(ReminderNotice, OneReminderShowsItsTimeAndItsTextAsStored) {
    // Markup, quotes, an emoji and a newline check that the text reaches the body unchanged.
    const std::string text = "<b>\"开会\" & 'tea'</b> 🍵\n第二行";
    const ReminderNotice notice =
        MakeReminderNotice({OnTime(7, "2012-05-03 08:30", text)}, *MinuteOf("2012-05-03 08:30"));
    EXPECT_EQ(notice, (ReminderNotice{"提醒 2012-05-03 08:30", text, "2012-05-03"}));
}

TEST(ReminderNotice, SeveralAreCountedAndTheFirstFewListed) {
    std::vector<ReminderEntry> due;
    for (int i = 1; i <= 7; ++i) {
        // Seven times, 1 to 7 May at 08:00, all due before now on 8 May, so each counts as late.
        due.push_back(OnTime(i, "2012-05-0" + std::to_string(i) + " 08:00", "r" + std::to_string(i)));
    }
    const int64_t now = *MinuteOf("2012-05-08 09:00");
    EXPECT_EQ(MakeReminderNotice({due[0], due[1]}, now),
              (ReminderNotice{"2 条提醒已过时", "2012-05-01 08:00  r1\n2012-05-02 08:00  r2",
                              "2012-05-01"}));
    const ReminderNotice many = MakeReminderNotice(due, now);
    EXPECT_EQ(many.summary, "7 条提醒已过时");
    // Seven minus the five listed leaves 2 for the last line; r5 is the fifth listed and r6 is
    // left out.
    EXPECT_EQ(many.body.substr(many.body.rfind('\n') + 1), "……另有 2 条");
    EXPECT_NE(many.body.find("2012-05-05 08:00  r5"), std::string::npos);
    EXPECT_EQ(many.body.find("r6"), std::string::npos);
    // Two falling due in the same minute are not late.
    EXPECT_EQ(MakeReminderNotice({due[0], OnTime(9, "2012-05-01 08:00", "r9")},
                                 *MinuteOf("2012-05-01 08:00"))
                  .summary,
              "2 条提醒");
}

TEST(ReminderNotice, OneAnnouncedAheadSaysHowFarAheadAndIsNeverLate) {
    struct Case {
        const char* now;
        const char* summary;
    } cases[] = {{"2012-05-03 08:20", "提醒 2012-05-03 08:30（10 分钟后）"},
                 {"2012-05-03 07:00", "提醒 2012-05-03 08:30（1 小时 30 分钟后）"},
                 {"2012-05-02 08:30", "提醒 2012-05-03 08:30（1 天后）"},
                 // Announced late, past the occurrence itself: no more than its time.
                 {"2012-05-03 08:31", "提醒 2012-05-03 08:30"}};
    for (const Case& c : cases) {
        // Due is set to now, so the entry is never late; only its time against now decides the
        // suffix, e.g. 07:00 to 08:30 is 90 minutes.
        const ReminderEntry ahead{3, "2012-05-03 08:30", "开会", *MinuteOf(c.now)};
        EXPECT_EQ(MakeReminderNotice({ahead}, *MinuteOf(c.now)).summary, c.summary) << c.now;
    }
    // Several due together ahead of their times are not late.
    const int64_t now = *MinuteOf("2012-05-03 08:00");
    // Both are due at now, not before it, so the count carries no late mark.
    EXPECT_EQ(MakeReminderNotice({{1, "2012-05-03 08:10", "a", now}, {2, "2012-05-03 09:00", "b", now}},
                                 now)
                  .summary,
              "2 条提醒");
}

}  // namespace
}  // namespace tavelo
