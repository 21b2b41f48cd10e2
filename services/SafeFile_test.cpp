#include "services/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;
using Fault = CSafeFile::Fault;

void Put(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<Fault> ReadFault(const fs::path& path, std::size_t max,
                               CSafeFile::Links links = CSafeFile::Links::Refuse) {
    try {
        CSafeFile::Read(path, max, links);
        return std::nullopt;
    } catch (const CSafeFile::Error& e) {
        return e.fault();
    }
}

std::optional<Fault> WriteFault(const fs::path& path, const std::string& bytes) {
    try {
        CSafeFile::Write(path, bytes);
        return std::nullopt;
    } catch (const CSafeFile::Error& e) {
        return e.fault();
    }
}

// What another program may plant in the program's folders, each read as the icons and pictures
// are: only the plain file of bounded size is read, and nothing blocks or grows without end.
TEST(SafeFile, ReadsOnlyARegularFileOfBoundedSizeReachedWithoutALink) {
    test::ScopedWorkDir dir;
    fs::create_directory("icons");
    Put("secret", "not for the page");
    Put("icons/plain.png", "png");
    Put("icons/big.png", std::string(1001, 'x'));
    fs::create_symlink(dir.Path() / "secret", "icons/link.png");
    fs::create_symlink("/dev/zero", "icons/zero.png");
    fs::create_symlink(dir.Path() / "gone", "icons/dangling.png");
    ASSERT_EQ(mkfifo("icons/fifo.png", 0600), 0);
    fs::create_directory("icons/folder.png");
    fs::create_directory("elsewhere");
    Put("elsewhere/plain.png", "elsewhere");
    fs::create_directory_symlink(dir.Path() / "elsewhere", "linked");

    const struct {
        const char* path;
        std::optional<Fault> fault;
    } cases[] = {
        {"icons/plain.png", std::nullopt},
        {"icons/big.png", Fault::TooBig},
        {"icons/link.png", Fault::Link},
        {"icons/zero.png", Fault::Link},
        {"icons/dangling.png", Fault::Link},
        {"icons/fifo.png", Fault::NotRegular},
        {"icons/folder.png", Fault::NotRegular},
        {"icons/none.png", Fault::Missing},
        {"icons/", Fault::Missing},
        {"linked/plain.png", Fault::FolderLink},
        {"secret/x.png", Fault::FolderLink},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadFault(c.path, 1000), c.fault) << c.path;
    }
    EXPECT_EQ(CSafeFile::Read("icons/plain.png", 3), "png");
    EXPECT_EQ(CSafeFile::Read(dir.Path() / "icons/plain.png", 3), "png");
}

// A file the user chose may be a link, but never a pipe, a device or a file beyond the bound.
TEST(SafeFile, AChosenFileMayBeALinkButNotAPipeOrDevice) {
    test::ScopedWorkDir dir;
    Put("photo.jpg", "jpeg");
    fs::create_symlink(dir.Path() / "photo.jpg", "shortcut.jpg");
    fs::create_symlink("/dev/zero", "zero.jpg");
    ASSERT_EQ(mkfifo("fifo.jpg", 0600), 0);
    const CSafeFile::Links follow = CSafeFile::Links::Follow;
    EXPECT_EQ(CSafeFile::Read("shortcut.jpg", 100, follow), "jpeg");
    EXPECT_EQ(ReadFault("zero.jpg", 100, follow), Fault::NotRegular);
    EXPECT_EQ(ReadFault("/dev/zero", 100, follow), Fault::NotRegular);
    EXPECT_EQ(ReadFault("fifo.jpg", 100, follow), Fault::NotRegular);
    EXPECT_EQ(ReadFault("photo.jpg", 3, follow), Fault::TooBig);
}

// Whatever stands at the name is replaced, never written through: the planted link's target
// keeps its content and no file appears where a dangling link pointed.
TEST(SafeFile, WritingReplacesWhatStandsAtTheNameAndNeverWritesThroughIt) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    Put("target", "kept");
    fs::create_symlink(dir.Path() / "target", "tpx/link.png");
    fs::create_symlink(dir.Path() / "made-by-link", "tpx/dangling.png");
    ASSERT_EQ(mkfifo("tpx/fifo.png", 0600), 0);
    Put("tpx/old.png", "old");
    for (const char* name : {"link.png", "dangling.png", "fifo.png", "old.png", "new.png"}) {
        const fs::path path = fs::path("tpx") / name;
        EXPECT_EQ(WriteFault(path, "written"), std::nullopt) << name;
        EXPECT_FALSE(fs::is_symlink(path)) << name;
        EXPECT_EQ(Content(path), "written") << name;
    }
    EXPECT_EQ(Content("target"), "kept");
    EXPECT_FALSE(fs::exists("made-by-link"));

    fs::create_directory("tpx/folder.png");
    EXPECT_EQ(WriteFault("tpx/folder.png", "written"), Fault::NotRegular);
    // Nothing of the program's own is left behind by a write that failed.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator("tpx")) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"dangling.png", "fifo.png", "folder.png", "link.png",
                                              "new.png", "old.png"}));
}

// A folder of the program's that is a link, or a file, is refused for writing, reading and
// deleting; a missing one is made.
TEST(SafeFile, AFolderThatIsALinkIsRefusedAndAMissingOneIsMade) {
    test::ScopedWorkDir dir;
    fs::create_directory("elsewhere");
    Put("elsewhere/a.png", "theirs");
    fs::create_directory_symlink(dir.Path() / "elsewhere", "icons");
    Put("tpx", "a file");
    for (const char* folder : {"icons", "tpx"}) {
        const fs::path path = fs::path(folder) / "a.png";
        EXPECT_EQ(WriteFault(path, "mine"), Fault::FolderLink) << folder;
        EXPECT_EQ(ReadFault(path, 100), Fault::FolderLink) << folder;
        EXPECT_THROW(CSafeFile::Remove(path), CSafeFile::Error) << folder;
        EXPECT_THROW(CSafeFile::CheckFolder(folder), CSafeFile::Error) << folder;
    }
    EXPECT_EQ(Content("elsewhere/a.png"), "theirs");
    EXPECT_EQ(fs::directory_iterator("elsewhere")->path().filename(), "a.png");

    EXPECT_NO_THROW(CSafeFile::CheckFolder("backups"));
    EXPECT_EQ(WriteFault("backups/b.png", "mine"), std::nullopt);
    EXPECT_TRUE(fs::is_directory("backups"));
    EXPECT_NO_THROW(CSafeFile::CheckFolder("backups"));
}

// Names are bytes: a name that is no UTF-8 and the name its replacement character would give are
// two files, each read and deleted as itself; so are names with a backslash, "%" or a quote.
TEST(SafeFile, NamesAreCarriedAsTheirBytes) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    const std::string names[] = {"bad\xff.png", "bad\xef\xbf\xbd.png", "a\\b.png", "%41.png",
                                 "it's.png"};
    for (const std::string& name : names) {
        CSafeFile::Write(fs::path("tpx") / name, name);
    }
    for (const std::string& name : names) {
        EXPECT_EQ(CSafeFile::Read(fs::path("tpx") / name, 100), name);
    }
    CSafeFile::Remove(fs::path("tpx") / names[0]);
    EXPECT_FALSE(fs::exists(fs::path("tpx") / names[0]));
    EXPECT_EQ(Content(fs::path("tpx") / names[1]), names[1]);
    try {
        CSafeFile::Remove(fs::path("tpx") / names[0]);
        ADD_FAILURE() << "removed twice";
    } catch (const CSafeFile::Error& e) {
        EXPECT_EQ(e.fault(), Fault::Missing);
    }
}

// Removing a link removes the link, never what it points to.
TEST(SafeFile, RemovingALinkLeavesItsTarget) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    Put("keep.db", "kept");
    fs::create_symlink(dir.Path() / "keep.db", "tpx/keep.png");
    CSafeFile::Remove("tpx/keep.png");
    EXPECT_FALSE(fs::is_symlink("tpx/keep.png"));
    EXPECT_EQ(Content("keep.db"), "kept");
}

}  // namespace
}  // namespace tavelo
