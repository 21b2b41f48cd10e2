/*
 * Tests that a snapshot record is accepted at start only for the same local day, month on show,
 * window size and scale. It also tests that Text and Parse give back the same record, and that
 * malformed text gives no record. The fixture pins the time zone because the day and the month are
 * both read in local time.
 */
#include "app/CalendarSnapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavelo {
namespace {

// 2026-12-13 09:00 in Shanghai.
constexpr std::time_t kMorning = 1797123600;
constexpr const char* kMarks = "2026-11-29,2027-01-09,00c0ffee00c0ffee";

class CalendarSnapshotTest : public ::testing::Test {
protected:
    // Sets TZ and calls tzset so that localtime_r, in DayOf and MonthOf, reads kMorning as the
    // Shanghai date the cases expect.
    void SetUp() override {
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
    }
};

TEST_F(CalendarSnapshotTest, APictureIsShownAtStartOnlyWhenItShowsWhatThePageWill) {
    const CalendarSnapshot taken = CalendarSnapshot::Taken(kMorning, "2026-12", 355, 490, 1, kMarks);
    ASSERT_EQ(taken.day, "2026-12-13");
    struct Case {
        const char* what;
        CalendarSnapshot record;
        std::time_t now;
        int width, height, scale;
        bool shown;
    };
    // From 09:00, adding 14 hours lands at 23:00 on the same day, while adding 15 hours and one
    // second passes midnight, so today's mark has moved.
    const Case cases[] = {
        {"the same day, later", taken, kMorning + 14 * 3600, 355, 490, 1, true},
        {"the next day: today's mark moved", taken, kMorning + 15 * 3600 + 1, 355, 490, 1, false},
        {"another month on show when taken", CalendarSnapshot::Taken(kMorning, "2027-1", 355, 490, 1, kMarks), kMorning, 355,
         490, 1, false},
        {"another size", taken, kMorning, 400, 490, 1, false},
        {"another scale", taken, kMorning, 355, 490, 2, false},
        {"taken at scale 2", CalendarSnapshot::Taken(kMorning, "2026-12", 710, 980, 2, kMarks), kMorning, 355, 490, 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.record.ShowsStartAt(c.now, c.width, c.height, c.scale), c.shown) << c.what;
    }
}

TEST_F(CalendarSnapshotTest, TheRecordReadsBackAndAnythingElseIsNoRecord) {
    const CalendarSnapshot taken = CalendarSnapshot::Taken(kMorning, "2026-12", 710, 980, 2, kMarks);
    const std::optional<CalendarSnapshot> read = CalendarSnapshot::Parse(taken.Text());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Text(), taken.Text());
    // Each text lacks a field, has a non-number or a zero size, or has no equals sign, and each
    // must be refused.
    for (const char* text : {"", "day=2026-12-13\n", "day=2026-12-13\nmonth=2026-12\nwidth=x\nheight=1\nscale=1\n",
                             "day=2026-12-13\nmonth=2026-12\nwidth=0\nheight=1\nscale=1\nmarks=x\n",
                             "day=2026-12-13\nmonth=2026-12\nwidth=1\nheight=1\nscale=1\n", "garbage"}) {
        EXPECT_FALSE(CalendarSnapshot::Parse(text)) << text;
    }
}

}  // namespace
}  // namespace tavelo
