/*
 * Checks what ProgressLine writes to its stream with and without a terminal, and that an interrupt
 * makes Step return false until a new ProgressLine is made.
 */
#include "cli/ProgressLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tavelo {
namespace {

TEST(ProgressLine, DrawsInPlaceOnATerminalAndClearsAtTheEnd) {
    std::ostringstream err;
    {
        ProgressLine line(err, true, "导出中…");
        EXPECT_TRUE(line.Step(45, 100));
        // A step within the tenth of a second after a drawing draws nothing.
        EXPECT_TRUE(line.Step(46, 100));
    }
    // The first step draws the label and 45% after a carriage return, and \x1b[K erases the rest
    // of the row; the second step is too soon to draw; the end of the scope returns and erases the
    // row.
    EXPECT_EQ(err.str(), "\r导出中… 45%\x1b[K\r\x1b[K");
}

TEST(ProgressLine, DrawsNothingOnAPipe) {
    std::ostringstream err;
    {
        ProgressLine line(err, false, "导出中…");
        EXPECT_TRUE(line.Step(1, 2));
    }
    EXPECT_EQ(err.str(), "");
}

TEST(ProgressLine, AnInterruptAsksTheWorkToStopUntilTheNextLine) {
    std::ostringstream err;
    {
        ProgressLine line(err, false, "备份中…");
        ProgressLine::Interrupt();
        EXPECT_FALSE(line.Step(1, 2));
    }
    // A new line starts with the interrupt forgotten, so its step again lets the work go on.
    ProgressLine next(err, false, "备份中…");
    EXPECT_TRUE(next.Step(1, 2));
}

}  // namespace
}  // namespace tavelo
