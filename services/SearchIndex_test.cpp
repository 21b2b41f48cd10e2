/*
 * Checks that folding maps each character to exactly one character, that match spans are counted
 * in characters, and how typed queries become text and an optional amount.
 */
#include "services/SearchIndex.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(SearchIndexTest, FoldsCapitalsOneCharacterForOne) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Hello WORLD", "hello world"},
        {"ÀÉÎÕÜ ×", "àéîõü ×"},
        {"ΑΒΓ Ωmega", "αβγ ωmega"},
        {"ПРИВЕТ Ёж", "привет ёж"},
        {"ＡＢＣ１", "ａｂｃ１"},
        {"ŁÓDŹ", "łódź"},
        {"记事 Tavelo", "记事 tavelo"},
        {"😀X", "😀x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FoldForSearch(c.text), c.folded) << c.text;
    }
    // NUL separates the index's texts, so it folds to U+FFFD; the length-3 constructor keeps the
    // embedded NUL, and the literal is split so "b" is not read as part of the hex escape.
    EXPECT_EQ(FoldForSearch(std::string("a\0b", 3)), "a\xEF\xBF\xBD" "b");
}

TEST(SearchIndexTest, SpansCountCharactersNotBytes) {
    using Spans = std::vector<std::pair<int64_t, int64_t>>;
    // Each Chinese character counts as one: "午饭" is [0,2), "lunch" is 3 to 8, and the second "午饭"
    // is [9,11), not byte offsets.
    EXPECT_EQ(MatchSpans("午饭 lunch 午饭", FoldForSearch("午饭")), (Spans{{0, 2}, {9, 11}}));
    EXPECT_EQ(MatchSpans("Tea TEA tea", "tea"), (Spans{{0, 3}, {4, 7}, {8, 11}}));
    EXPECT_EQ(MatchSpans("😀a😀a", "a"), (Spans{{1, 2}, {3, 4}}));
    // Matches do not overlap: "aaaa" gives two spans, not three.
    EXPECT_EQ(MatchSpans("aaaa", "aa"), (Spans{{0, 2}, {2, 4}}));
    // An empty search text gives no spans at all.
    EXPECT_EQ(MatchSpans("abc", ""), Spans{});
}

// Amounts split into whole units and hundred-millionths, both signed: "-35.5" becomes whole -35
// and fraction -50000000.
TEST(SearchIndexTest, ReadsTheQueryAndANumberInIt) {
    const struct {
        const char* typed;
        bool found;
        const char* text;
        bool amount;
        int64_t whole;
        int64_t fraction;
        bool sign;
    } cases[] = {
        {"  ", false, "", false, 0, 0, false},
        {" 午饭 ", true, "午饭", false, 0, 0, false},
        {"-35.5", true, "-35.5", true, -35, -50000000, true},
        {"35.5", true, "35.5", true, 35, 50000000, false},
        {"+0.1", true, "+0.1", true, 0, 10000000, true},
        {".5", true, ".5", true, 0, 50000000, false},
        {"100", true, "100", true, 100, 0, false},
        {"1.123456789", true, "1.123456789", false, 0, 0, false},
        {"35.5元", true, "35.5元", false, 0, 0, false},
        {"-", true, "-", false, 0, 0, false},
        {".", true, ".", false, 0, 0, false},
        {"1.2.3", true, "1.2.3", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        const std::optional<SearchQuery> query = SearchQuery::Of(c.typed);
        ASSERT_EQ(query.has_value(), c.found) << c.typed;
        if (!query) {
            continue;
        }
        EXPECT_EQ(query->text, c.text);
        // "1.123456789" has nine fraction digits, more than hundred-millionths hold, so it
        // searches as text only.
        ASSERT_EQ(query->amount.has_value(), c.amount) << c.typed;
        if (query->amount) {
            EXPECT_EQ(query->amount->whole, c.whole) << c.typed;
            EXPECT_EQ(query->amount->fraction, c.fraction) << c.typed;
            EXPECT_EQ(query->amount->sign, c.sign) << c.typed;
        }
    }
    // Without a sign, 35.5 matches spending and income alike, but 35.0 does not.
    const SearchQuery::Amount either = *SearchQuery::Of("35.5")->amount;
    EXPECT_TRUE(either.Matches(-35, -50000000));
    EXPECT_TRUE(either.Matches(35, 50000000));
    EXPECT_FALSE(either.Matches(35, 0));
    // With a sign, only the amount of that sign matches.
    const SearchQuery::Amount spending = *SearchQuery::Of("-35.5")->amount;
    EXPECT_TRUE(spending.Matches(-35, -50000000));
    EXPECT_FALSE(spending.Matches(35, 50000000));
}

}  // namespace
}  // namespace tavelo
