/*
 * Checks that the target appears only on Commit with every byte, that an object dropped without
 * Commit leaves the folder as it was, and that the constructor refuses an unusable target with the
 * user's words.
 */
#include "storage/StagedFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// 700 KiB is larger than the buffer, so the middle write takes the direct path; Written is 6 + 700
// KiB + 3.
TEST(StagedFileTest, TheTargetAppearsWholeOnlyOnCommit) {
    test::ScopedWorkDir dir;
    const fs::path target = dir.Path() / "export.ics";
    std::string big(700 * 1024, 'x');
    {
        StagedFile file(target);
        file.Write("BEGIN:");
        file.Write(big);
        file.Write("END");
        EXPECT_FALSE(fs::exists(target));
        file.Commit();
        EXPECT_EQ(file.Written(), big.size() + 9);
    }
    EXPECT_EQ(Content(target), "BEGIN:" + big + "END");
    // The staged file was renamed rather than copied, so only the target remains.
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(StagedFileTest, AnAbandonedFileLeavesNothingAndKeepsTheOldOne) {
    test::ScopedWorkDir dir;
    const fs::path target = dir.Path() / "ledger.csv";
    std::ofstream(target) << "old";
    {
        StagedFile file(target);
        // 600 KiB forces bytes onto disk, so the destructor has to delete a staged file that has
        // content.
        file.Write(std::string(600 * 1024, 'y'));
    }
    EXPECT_EQ(Content(target), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(StagedFileTest, AFolderThatCannotTakeTheFileIsRefusedInWords) {
    test::ScopedWorkDir dir;
    fs::create_directory(dir.Path() / "taken.ics");
    const struct {
        fs::path target;
        const char* reason;
    } cases[] = {
        {dir.Path() / "missing" / "a.ics", "文件夹不存在"},
        {dir.Path() / "taken.ics", "同名的是一个文件夹"},
    };
    for (const auto& c : cases) {
        try {
            StagedFile file(c.target);
            ADD_FAILURE() << c.target;
        } catch (const StagedFile::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.reason) << c.target;
        }
    }
}

}  // namespace
}  // namespace tavelo
