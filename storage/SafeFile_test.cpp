#include "storage/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;
using Fault = SafeFile::Fault;

void Put(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fault a call throws, none when it succeeds.
template <typename Call>
std::optional<Fault> FaultOf(Call call) {
    try {
        call();
        return std::nullopt;
    } catch (const SafeFile::Error& e) {
        return e.fault();
    }
}

std::optional<Fault> ReadFault(const fs::path& path, std::size_t max,
                               SafeFile::Links links = SafeFile::Links::Refuse) {
    return FaultOf([&] { SafeFile::Read(path, max, links); });
}

std::optional<Fault> WriteFault(const fs::path& path, const std::string& bytes) {
    return FaultOf([&] { SafeFile::Write(path, bytes); });
}

// What another program may plant in the program's folders, each read as the icons and pictures
// are: only the plain file of bounded size is read, and nothing blocks or grows without end.
TEST(SafeFile, ReadsOnlyARegularFileOfBoundedSizeReachedWithoutALink) {
    test::ScopedWorkDir dir;
    Put("secret", "not for the page");
    fs::create_directory("elsewhere");
    Put("elsewhere/plain.png", "elsewhere");
    fs::create_directory_symlink(dir.Path() / "elsewhere", "linked");
    const struct {
        const char* name;
        std::optional<Fault> fault;
    } cases[] = {
        {"plain.png", std::nullopt},
        {"big.png", Fault::TooBig},
        {"link.png", Fault::Link},
        {"zero.png", Fault::Link},
        {"dangling.png", Fault::Link},
        {"fifo.png", Fault::NotRegular},
        {"folder.png", Fault::NotRegular},
        {"none.png", Fault::Missing},
        {"", Fault::Missing},
    };
    for (const fs::path folder : {"icons", "tpx", "backups"}) {
        fs::create_directory(folder);
        Put(folder / "plain.png", "png");
        Put(folder / "big.png", std::string(1001, 'x'));
        fs::create_symlink(dir.Path() / "secret", folder / "link.png");
        fs::create_symlink("/dev/zero", folder / "zero.png");
        fs::create_symlink(dir.Path() / "gone", folder / "dangling.png");
        ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0600), 0);
        fs::create_directory(folder / "folder.png");
        for (const auto& c : cases) {
            EXPECT_EQ(ReadFault(folder / c.name, 1000), c.fault) << folder / c.name;
            // The facts alone are reached the same way; no size bound applies.
            EXPECT_EQ(FaultOf([&] { SafeFile::Facts(folder / c.name); }),
                      c.fault == Fault::TooBig ? std::nullopt : c.fault)
                << folder / c.name;
        }
    }
    EXPECT_EQ(ReadFault("linked/plain.png", 1000), Fault::FolderLink);
    EXPECT_EQ(ReadFault("secret/x.png", 1000), Fault::FolderLink);
    EXPECT_EQ(SafeFile::Read("icons/plain.png", 3), "png");
    EXPECT_EQ(SafeFile::Read(dir.Path() / "tpx/plain.png", 3), "png");
}

// A file the user chose may be a link, but never a pipe, a device or a file beyond the bound.
TEST(SafeFile, AChosenFileMayBeALinkButNotAPipeOrDevice) {
    test::ScopedWorkDir dir;
    Put("photo.jpg", "jpeg");
    fs::create_symlink(dir.Path() / "photo.jpg", "shortcut.jpg");
    fs::create_symlink("/dev/zero", "zero.jpg");
    ASSERT_EQ(mkfifo("fifo.jpg", 0600), 0);
    const SafeFile::Links follow = SafeFile::Links::Follow;
    EXPECT_EQ(SafeFile::Read("shortcut.jpg", 100, follow), "jpeg");
    EXPECT_EQ(ReadFault("zero.jpg", 100, follow), Fault::NotRegular);
    EXPECT_EQ(ReadFault("/dev/zero", 100, follow), Fault::NotRegular);
    EXPECT_EQ(ReadFault("fifo.jpg", 100, follow), Fault::NotRegular);
    EXPECT_EQ(ReadFault("photo.jpg", 3, follow), Fault::TooBig);
}

// Whatever stands at the name is replaced, never written through: the planted link's target
// keeps its content and no file appears where a dangling link pointed.
TEST(SafeFile, WritingReplacesWhatStandsAtTheNameAndNeverWritesThroughIt) {
    test::ScopedWorkDir dir;
    Put("target", "kept");
    for (const fs::path folder : {"icons", "tpx"}) {
        fs::create_directory(folder);
        fs::create_symlink(dir.Path() / "target", folder / "link.png");
        fs::create_symlink(dir.Path() / "made-by-link", folder / "dangling.png");
        fs::create_symlink("/dev/zero", folder / "zero.png");
        ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0600), 0);
        Put(folder / "old.png", "old");
        for (const char* name : {"link.png", "dangling.png", "zero.png", "fifo.png", "old.png",
                                 "new.png"}) {
            const fs::path path = folder / name;
            EXPECT_EQ(WriteFault(path, "written"), std::nullopt) << path;
            EXPECT_FALSE(fs::is_symlink(path)) << path;
            EXPECT_EQ(Content(path), "written") << path;
        }
        EXPECT_EQ(Content("target"), "kept");
        EXPECT_FALSE(fs::exists("made-by-link"));

        fs::create_directory(folder / "folder.png");
        EXPECT_EQ(WriteFault(folder / "folder.png", "written"), Fault::NotRegular);
        // Nothing of the program's own is left behind by a write that failed.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder)) {
            left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"dangling.png", "fifo.png", "folder.png", "link.png",
                                                  "new.png", "old.png", "zero.png"}));
    }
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
        EXPECT_THROW(SafeFile::Remove(path), SafeFile::Error) << folder;
        EXPECT_THROW(SafeFile::CheckFolder(folder), SafeFile::Error) << folder;
    }
    EXPECT_EQ(Content("elsewhere/a.png"), "theirs");
    EXPECT_EQ(fs::directory_iterator("elsewhere")->path().filename(), "a.png");

    EXPECT_NO_THROW(SafeFile::CheckFolder("backups"));
    EXPECT_EQ(WriteFault("backups/b.png", "mine"), std::nullopt);
    EXPECT_TRUE(fs::is_directory("backups"));
    EXPECT_NO_THROW(SafeFile::CheckFolder("backups"));
}

// Names are bytes: a name that is no UTF-8 and the name its replacement character would give are
// two files, each read and deleted as itself; so are names with a backslash, "%" or a quote.
TEST(SafeFile, NamesAreCarriedAsTheirBytes) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    const std::string names[] = {"bad\xff.png", "bad\xef\xbf\xbd.png", "a\\b.png", "%41.png",
                                 "it's.png"};
    for (const std::string& name : names) {
        SafeFile::Write(fs::path("tpx") / name, name);
    }
    for (const std::string& name : names) {
        EXPECT_EQ(SafeFile::Read(fs::path("tpx") / name, 100), name);
    }
    SafeFile::Remove(fs::path("tpx") / names[0]);
    EXPECT_FALSE(fs::exists(fs::path("tpx") / names[0]));
    EXPECT_EQ(Content(fs::path("tpx") / names[1]), names[1]);
    try {
        SafeFile::Remove(fs::path("tpx") / names[0]);
        ADD_FAILURE() << "removed twice";
    } catch (const SafeFile::Error& e) {
        EXPECT_EQ(e.fault(), Fault::Missing);
    }
}

// Removing a link removes the link, never what it points to.
TEST(SafeFile, RemovingALinkLeavesItsTarget) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    Put("keep.db", "kept");
    fs::create_symlink(dir.Path() / "keep.db", "tpx/keep.png");
    SafeFile::Remove("tpx/keep.png");
    EXPECT_FALSE(fs::is_symlink("tpx/keep.png"));
    EXPECT_EQ(Content("keep.db"), "kept");
}

}  // namespace
}  // namespace tavelo
