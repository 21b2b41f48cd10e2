/*
 * Tests that Resolve answers only for the exact, case-sensitive fake prefix followed by a whole
 * remembered base name. It also tests that a later choice of the same name wins over an earlier
 * one.
 */
#include "app/ChosenFiles.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(ChosenFilesTest, ResolvesOnlyTheFakePathOfARememberedName) {
    ChosenFiles chosen;
    chosen.Remember({"/home/u/docs/report.pdf", "/home/u/a\\b.txt", "/srv/music/"});
    struct Case {
        std::string value, expected;
    };
    const Case cases[] = {
        {"C:\\fakepath\\report.pdf", "/home/u/docs/report.pdf"},
        // A backslash is part of a Linux file name, not a separator.
        {"C:\\fakepath\\a\\b.txt", "/home/u/a\\b.txt"},
        {"C:\\fakepath\\music", "/srv/music/"},
        {"C:\\fakepath\\b.txt", "C:\\fakepath\\b.txt"},
        {"C:\\fakepath\\other.pdf", "C:\\fakepath\\other.pdf"},
        {"C:\\fakepath\\", "C:\\fakepath\\"},
        {"report.pdf", "report.pdf"},
        {"/home/u/docs/report.pdf", "/home/u/docs/report.pdf"},
        {"c:\\fakepath\\report.pdf", "c:\\fakepath\\report.pdf"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chosen.Resolve(c.value), c.expected) << c.value;
        // For every value that resolved, PageValue of the full path must give back that same fake
        // value, so the two functions agree with each other.
        if (c.value != c.expected) {
            EXPECT_EQ(ChosenFiles::PageValue(c.expected), c.value);
        }
    }
}

TEST(ChosenFilesTest, TheLatestChoiceOfANameWins) {
    ChosenFiles chosen;
    chosen.Remember({"/a/notes.txt"});
    chosen.Remember({"/b/notes.txt", "/b/other.txt"});
    EXPECT_EQ(chosen.Resolve("C:\\fakepath\\notes.txt"), "/b/notes.txt");
    // Choosing /a/notes.txt again moves it ahead of /b/notes.txt, while other.txt from the earlier
    // choice still resolves.
    chosen.Remember({"/a/notes.txt"});
    EXPECT_EQ(chosen.Resolve("C:\\fakepath\\notes.txt"), "/a/notes.txt");
    EXPECT_EQ(chosen.Resolve("C:\\fakepath\\other.txt"), "/b/other.txt");
}

}  // namespace
}  // namespace tavelo
