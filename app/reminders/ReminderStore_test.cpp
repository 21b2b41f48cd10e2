#include "app/reminders/ReminderStore.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "services/Shzl.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

class ReminderStoreTest : public ::testing::Test {
protected:
    void SetUp() override { test::CreateFullDatabase(); }
    test::ScopedWorkDir m_dir;
};

TEST_F(ReminderStoreTest, ReadsOnlyRemindersWithTheirTextsAsWritten) {
    ShzlAdd("2012-05-03 08:30", "sb", "0", "note");
    ShzlAdd("2012-05-03 09:00", "tx", "0", "\"开会\" <b>&</b> 🍵");
    ShzlAdd("2012-05-03 10:00", "jz", "-3", "lunch");
    const auto reminders = CReminderStore::LoadReminders();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].time, "2012-05-03 09:00");
    EXPECT_EQ(reminders[0].text, "\"开会\" <b>&</b> 🍵");
}

TEST_F(ReminderStoreTest, RemindersKeepIdsPastThirtyTwoBits) {
    test::Exec("insert into shzl(id,time,type,cont,remark) values"
               "(2147483648,'2012-05-03 09:00','tx',0,'a'),(9223372036854775807,'2012-05-03 10:00','tx',0,'b')");
    const auto reminders = CReminderStore::LoadReminders();
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(reminders[0].id, 2147483648);
    EXPECT_EQ(reminders[1].id, INT64_MAX);
}

TEST_F(ReminderStoreTest, OnlyRemindersAfterTheMarkAreRead) {
    ShzlAdd("2012-05-03 08:59", "tx", "0", "before");
    ShzlAdd("2012-05-03 09:00", "tx", "0", "at the mark");
    ShzlAdd("2012-05-03 09:01", "tx", "0", "after");
    ShzlAdd("2012-05-04 00:00", "sb", "0", "a note");
    const auto reminders = CReminderStore::LoadReminders(*MinuteOf("2012-05-03 09:00"));
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].text, "after");
    EXPECT_EQ(CReminderStore::LoadReminders().size(), 3u);
}

TEST_F(ReminderStoreTest, TheMarkOutlivesARestartSoNothingIsAnnouncedTwice) {
    ShzlAdd("2012-05-03 09:00", "tx", "0", "a");
    ShzlAdd("2012-05-03 11:00", "tx", "0", "b");
    EXPECT_FALSE(CReminderStore::LoadMark());
    const int64_t nine = *MinuteOf("2012-05-03 09:30");
    {
        CReminderSchedule run(*MinuteOf("2012-05-03 08:00"));
        EXPECT_EQ(run.Check(CReminderStore::LoadReminders(), nine).size(), 1u);
        ASSERT_TRUE(CReminderStore::SaveMark(*run.Mark()));
    }
    ASSERT_TRUE(CReminderStore::SaveMark(nine));
    EXPECT_EQ(test::Rows("select * from parameter where name='txmark'"),
              (std::vector<std::string>{"txmark|2012-05-03 09:30|"}));
    // The same start again: nothing; later, only the one not yet announced.
    CReminderSchedule restarted(CReminderStore::LoadMark());
    EXPECT_TRUE(restarted.Check(CReminderStore::LoadReminders(), nine).empty());
    const auto later =
        restarted.Check(CReminderStore::LoadReminders(), *MinuteOf("2012-05-03 12:00"));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].text, "b");
}

}  // namespace
}  // namespace tavelo
