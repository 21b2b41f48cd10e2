#include "app/reminders/ReminderNotice.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(ReminderNotice, OneReminderShowsItsTimeAndItsTextAsStored) {
    const std::string text = "<b>\"开会\" & 'tea'</b> 🍵\n第二行";
    const ReminderNotice notice =
        MakeReminderNotice({{7, "2012-05-03 08:30", text}}, *MinuteOf("2012-05-03 08:30"));
    EXPECT_EQ(notice, (ReminderNotice{"提醒 2012-05-03 08:30", text, "2012-05-03"}));
}

TEST(ReminderNotice, SeveralAreCountedAndTheFirstFewListed) {
    std::vector<ReminderEntry> due;
    for (int i = 1; i <= 7; ++i) {
        due.push_back({i, "2012-05-0" + std::to_string(i) + " 08:00", "r" + std::to_string(i)});
    }
    const int64_t now = *MinuteOf("2012-05-08 09:00");
    EXPECT_EQ(MakeReminderNotice({due[0], due[1]}, now),
              (ReminderNotice{"2 条提醒已过时", "2012-05-01 08:00  r1\n2012-05-02 08:00  r2",
                              "2012-05-01"}));
    const ReminderNotice many = MakeReminderNotice(due, now);
    EXPECT_EQ(many.summary, "7 条提醒已过时");
    EXPECT_EQ(many.body.substr(many.body.rfind('\n') + 1), "……另有 2 条");
    EXPECT_NE(many.body.find("2012-05-05 08:00  r5"), std::string::npos);
    EXPECT_EQ(many.body.find("r6"), std::string::npos);
    // Two falling due in the same minute are not late.
    EXPECT_EQ(MakeReminderNotice({due[0], {9, "2012-05-01 08:00", "r9"}},
                                 *MinuteOf("2012-05-01 08:00"))
                  .summary,
              "2 条提醒");
}

}  // namespace
}  // namespace tavelo
