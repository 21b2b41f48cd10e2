/*
 * Tests DraftStore against real files in a scoped working folder. A kept draft must come back
 * exactly through a later store. Any damaged, foreign, oversized or linked file must read as no
 * draft and stay untouched. Clear must remove the file, or a planted link, but never the link's
 * target. Offer and Day must give the expected wording and day. Put and Content use raw bytes so
 * the checks see exactly what is on disk.
 */
#include "app/DraftStore.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Draft Note(const std::string& text) {
    return Draft{"sb", "add", "", "2026-12-13", "7", "5", text, "", true};
}

// What is typed comes back exactly from the file, read by a later run of the program.
TEST(DraftStore, KeepsTheDraftAcrossRunsExactlyAsTyped) {
    test::ScopedWorkDir dir;
    // The cases cover line breaks, markup and quotes, an empty note, the largest 64-bit id, a
    // non-numeric amount, full-width digits and an emoji, and each must come back unchanged.
    const Draft cases[] = {
        Note("今天下午三点开会\n带上“预算表”\r\n\t第三行"),
        Note("<b>not markup</b> & \"quoted\" \\ back\\slash"),
        Note(""),
        Draft{"jz", "edit", "9223372036854775807", "2026-1-5", "12", "30", "午饭", "25.5x", false},
        Draft{"tx", "edit", "-3", "２０２６-12-13", "", "99", "提醒 🎉", "", true},
    };
    for (const Draft& draft : cases) {
        // The store is made and dropped at once, so the later store can see the draft only through
        // the file.
        DraftStore(DraftStore::kFileName).Keep(draft);
        DraftStore later;
        EXPECT_EQ(later.Load(), draft) << draft.text;
        EXPECT_EQ(later.Current(), draft);
    }
}

// Whatever else is found under the draft's name is no draft: it is passed over calmly, left as
// it is, and a link is never followed.
TEST(DraftStore, IgnoresDamagedForeignOrPlantedFiles) {
    test::ScopedWorkDir dir;
    const std::string good = DraftStore::ToJson(Note("好"));
    ASSERT_TRUE(DraftStore::Parse(good));
    // Replaces one key's value in the compact JSON of good by splicing up to the next comma or
    // closing brace, giving a file that differs from good in that field only.
    auto with = [&](const std::string& key, const std::string& value) {
        std::string text = good;
        const std::size_t at = text.find("\"" + key + "\":");
        const std::size_t end = text.find_first_of(",}", text.find(':', at) + 1);
        return text.substr(0, at) + "\"" + key + "\":" + value + text.substr(end);
    };
    // Each case breaks one rule of Parse: the JSON shape, a member's type, an unknown kind or
    // mode, a bad or missing edit id, the field, text or file size bounds, valid UTF-8, or the
    // depth of nesting.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"not JSON", "上次的草稿"},
        {"an array", "[" + good + "]"},
        {"a string", "\"text\""},
        {"unknown kind", with("kind", "\"xx\"")},
        {"unknown mode", with("mode", "\"delete\"")},
        {"text as a number", with("text", "5")},
        {"income as text", with("income", "\"yes\"")},
        {"amount as null", with("amount", "null")},
        {"edit without an id", with("mode", "\"edit\"")},
        {"edit of a condition",
         with("mode", "\"edit\"").replace(good.find("\"id\":\"\""), 7, "\"id\":\"1 or 1=1\"")},
        {"a long date", with("date", "\"" + std::string(100, '1') + "\"")},
        {"text beyond the bound",
         with("text", "\"" + std::string(DraftStore::kMaxTextBytes + 1, 'a') + "\"")},
        {"huge", std::string(DraftStore::kMaxFileBytes + 10, ' ') + good},
        {"bad UTF-8", with("text", "\"\xff\xfe\"")},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']')},
    };
    for (const auto& c : cases) {
        Put(DraftStore::kFileName, c.content);
        DraftStore store;
        EXPECT_FALSE(store.Load()) << c.what;
        // The file's bytes must be unchanged, so Load never rewrites or removes a file it rejects.
        EXPECT_EQ(Content(DraftStore::kFileName), c.content) << c.what;
    }

    fs::remove(DraftStore::kFileName);
    EXPECT_FALSE(DraftStore().Load()) << "no file";
    // A folder in the draft file's place must also read as no draft.
    fs::create_directory(DraftStore::kFileName);
    EXPECT_FALSE(DraftStore().Load()) << "a folder";
    fs::remove(DraftStore::kFileName);

    Put("elsewhere.json", good);
    // A link to a valid draft is still refused, and the Keep that follows must replace the link
    // with a plain file and leave the target's content as it was.
    fs::create_symlink(dir.Path() / "elsewhere.json", DraftStore::kFileName);
    EXPECT_FALSE(DraftStore().Load()) << "a link to a good draft";
    DraftStore store;
    store.Keep(Note("新的"));
    EXPECT_EQ(Content("elsewhere.json"), good) << "a draft was written through a link";
    EXPECT_FALSE(fs::is_symlink(DraftStore::kFileName));
    EXPECT_EQ(DraftStore().Load(), Note("新的"));
}

// A saved or cancelled dialog leaves nothing behind to offer.
TEST(DraftStore, ClearedDraftIsGoneFromMemoryAndFile) {
    test::ScopedWorkDir dir;
    DraftStore store;
    // Clear with no file must not throw, because a missing file counts as cleared.
    store.Clear();  // nothing kept yet
    store.Keep(Note("写了一半"));
    store.Clear();
    EXPECT_FALSE(store.Current());
    EXPECT_FALSE(fs::exists(DraftStore::kFileName));
    EXPECT_FALSE(DraftStore().Load());

    // A planted link is removed itself, never what it points to.
    Put("elsewhere.json", "keep me");
    fs::create_symlink(dir.Path() / "elsewhere.json", DraftStore::kFileName);
    DraftStore().Clear();
    EXPECT_FALSE(fs::is_symlink(DraftStore::kFileName));
    EXPECT_EQ(Content("elsewhere.json"), "keep me");
}

// The quoted opening is cut at 20 characters: twenty Chinese characters fit whole, a twenty-first
// adds the ellipsis, runs of blanks fold into one space, and a text of blanks only gets no quote.
TEST(DraftStore, OfferShowsTheStartOfTheTextOnOneLine) {
    const struct {
        Draft draft;
        const char* offer;
    } cases[] = {
        {Note("买菜"), "上次有未保存的记事：“买菜”，是否继续编辑？"},
        {Note("  第一行\n\n  第二行\t结束  "),
         "上次有未保存的记事：“第一行 第二行 结束”，是否继续编辑？"},
        {Note("一二三四五六七八九十一二三四五六七八九十"),
         "上次有未保存的记事：“一二三四五六七八九十一二三四五六七八九十”，是否继续编辑？"},
        {Note("一二三四五六七八九十一二三四五六七八九十零"),
         "上次有未保存的记事：“一二三四五六七八九十一二三四五六七八九十…”，是否继续编辑？"},
        {Note("one two three four five six seven"),
         "上次有未保存的记事：“one two three four f…”，是否继续编辑？"},
        {Note("\n \n"), "上次有未保存的记事，是否继续编辑？"},
        {Draft{"jz", "add", "", "", "", "", "", "25", false},
         "上次有未保存的记账，是否继续编辑？"},
        {Draft{"tx", "edit", "4", "", "", "", "吃药", "", true},
         "上次有未保存的提醒：“吃药”，是否继续编辑？"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DraftStore::Offer(c.draft), c.offer) << c.draft.text;
    }
}

// Only a real day opens that day's list; anything else typed in the date field does not.
TEST(DraftStore, DayIsARealDayOrNone) {
    // Padding blanks are accepted and one-digit parts are padded; a false leap day, month 13, a
    // year below 1000, trailing text and full-width digits all give none.
    const struct {
        const char* date;
        std::optional<std::string> day;
    } cases[] = {
        {"2026-12-13", "2026-12-13"},
        {" 2026-1-5 ", "2026-01-05"},
        {"2024-02-29", "2024-02-29"},
        {"2026-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"0999-01-01", std::nullopt},
        {"2026-12-13' or '1'='1", std::nullopt},
        {"２０２６-12-13", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        Draft draft = Note("");
        draft.date = c.date;
        EXPECT_EQ(DraftStore::Day(draft), c.day) << c.date;
    }
}

}  // namespace
}  // namespace tavelo
