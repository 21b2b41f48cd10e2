/*
 * Tests that each nudge makes the warmer read the index again, so a search sees a write made
 * through another connection. Also tests that with no database the warmer creates no file, and
 * that its destructor returns even with a nudge still pending.
 */
#include "app/SearchWarmer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "services/Entries.h"
#include "services/EntrySearch.h"
#include "storage/TextCodec.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

// A text in the file's code page as an SQL blob literal.
std::string StoredLiteral(const std::string& text) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string hex;
    // Each byte of the encoded text becomes two hex digits, high nibble first; a byte of 200 gives
    // 'C' then '8'.
    for (const unsigned char c : ToCodePage(text)) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return "CAST(X'" + hex + "' AS TEXT)";
}

TEST(SearchWarmer, ReadsTheIndexAgainAfterEachNudgeAndTheSearchSeesTheWrite) {
    test::ScopedWorkDir dir;
    test::CreateFullDatabase();
    EntriesAdd("2026-10-01 12:00", "sb", "0", "买菜");
    SearchWarmer warmer;
    warmer.Nudge();
    ASSERT_TRUE(warmer.WaitForReadings(1, 10000));
    // Another connection writes, as the sqlite3 shell or the terminal commands would.
    test::Exec("update shzl set remark=" + StoredLiteral("交电费") + " where id=1");
    warmer.Nudge();
    ASSERT_TRUE(warmer.WaitForReadings(2, 10000));
    // The second reading came after the update, so the search finds the new remark and no longer
    // the old one.
    EXPECT_EQ(EntrySearch::Find("电费", 1, 10, false).total, 1);
    EXPECT_EQ(EntrySearch::Find("买菜", 1, 10, false).total, 0);
}

TEST(SearchWarmer, MakesNoFileWhereThereIsNoneAndStopsAtOnce) {
    test::ScopedWorkDir dir;
    {
        SearchWarmer warmer;
        warmer.Nudge();
        ASSERT_TRUE(warmer.WaitForReadings(1, 10000));
        // This nudge is still pending when the warmer is destroyed; Run sees the stop flag first
        // and returns without reading.
        warmer.Nudge();
    }
    EXPECT_FALSE(std::filesystem::exists("taveloDB.db"));
}

}  // namespace
}  // namespace tavelo
