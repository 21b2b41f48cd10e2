/*
 * Checks DayNumberOf, CivilDateOf and DayText against one table, running each case both ways and
 * as text.
 */
#include "calendar/CivilDate.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(CivilDate, NumbersDaysFrom1970AndBackAcrossTheWholeRange) {
    struct Case {
        CivilDate date;
        int64_t number;
        const char* text;
    };
    // The cases cover the epoch and the day before it, a leap day of 2000 (divisible by 400), 2100
    // (not a leap year), and years 1 and 9999 at the ends of four-digit text.
    const Case cases[] = {
        {{1970, 1, 1}, 0, "1970-01-01"},
        {{1969, 12, 31}, -1, "1969-12-31"},
        {{2000, 2, 29}, 11016, "2000-02-29"},
        {{2100, 3, 1}, 47541, "2100-03-01"},
        {{1, 1, 1}, -719162, "0001-01-01"},
        {{9999, 12, 31}, 2932896, "9999-12-31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayNumberOf(c.date), c.number) << c.text;
        EXPECT_EQ(CivilDateOf(c.number), c.date) << c.text;
        EXPECT_EQ(DayText(c.date), c.text);
    }
}

}  // namespace
}  // namespace tavelo
