/*
 * Tests the picture show's pure helpers (FitPicture, PathFromAddress, NameBefore,
 * LooksLikePicture) with tables of cases, and its folder operations in a scoped working directory
 * where tpx is created, filled and planted with links, a pipe, a folder and an oversized file.
 * FakeProbe and FakeSizer record what PictureShowFitWindow asks of the picture reader and the
 * window. The folder tests check both the reason each refusal gives and that nothing outside tpx,
 * nor the picture of the same name inside it, was changed.
 */
#include "services/PictureShow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

// Gives the same size for every path, none until a test sets one, and keeps each path asked so a
// test can see how the address became a path.
class FakeProbe : public IPictureProbe {
public:
    std::optional<PixelSize> PictureSize(const std::string& path) override {
        m_paths.push_back(path);
        return m_size;
    }
    std::optional<PixelSize> m_size;
    std::vector<std::string> m_paths;
};

class FakeSizer : public IWindowSizer {
public:
    // A fixed frame of 8 by 29 pixels; each resize is recorded instead of performed.
    PixelSize FrameShare() const override { return {8, 29}; }
    void ResizeWindow(int width, int height) override { m_sizes.push_back({width, height}); }
    std::vector<std::pair<int, int>> m_sizes;
};

// Writes in binary, so an empty content makes an empty file.
void Touch(const fs::path& path, const std::string& content = "x") {
    std::ofstream(path, std::ios::binary) << content;
}

// The start of a PNG file: enough for the folder to take it as a picture.
const std::string kPng = "\x89PNG\r\n\x1a\n";

TEST(PictureShow, FitsPicturesIntoTheInitialWindowLessItsFrame) {
    struct Case {
        PixelSize picture;
        PixelSize initial;
        PixelSize frame;
        std::optional<std::pair<int, int>> window;
    };
    // Traced for the first case: the area is 392 x 570, the scale min(392/800, 570/600, 2) = 0.49
    // gives 392 x 294, and the frame makes it 400 x 324.
    const Case cases[] = {
        {{800, 600}, {400, 600}, {8, 30}, std::pair{400, 324}},
        {{300, 900}, {400, 600}, {8, 30}, std::pair{198, 600}},
        {{392, 570}, {400, 600}, {8, 30}, std::pair{400, 600}},
        // A 355 x 490 view inside a frame taking 8 x 29.
        {{800, 600}, {363, 519}, {8, 29}, std::pair{363, 295}},
        {{300, 900}, {363, 519}, {8, 29}, std::pair{171, 519}},
        // Sides are rounded to the nearest pixel.
        {{800, 601}, {363, 519}, {8, 29}, std::pair{363, 296}},
        // A small picture is shown at twice its size at most, never blown up to the area.
        {{100, 80}, {363, 519}, {8, 29}, std::pair{208, 189}},
        {{170, 240}, {363, 519}, {8, 29}, std::pair{348, 509}},
        {{200, 100}, {363, 519}, {8, 29}, std::pair{363, 207}},
        // A tiny or thin picture keeps the area at least as large as the toolbar needs.
        {{16, 16}, {363, 519}, {8, 29}, std::pair{168, 79}},
        {{1000, 3}, {363, 519}, {8, 29}, std::pair{363, 79}},
        {{10, 2000}, {363, 519}, {8, 29}, std::pair{168, 519}},
        {{800, 600}, {100, 100}, {8, 30}, std::pair{100, 99}},
        {{0, 600}, {400, 600}, {8, 30}, std::nullopt},
        {{600, 0}, {400, 600}, {8, 30}, std::nullopt},
        {{800, 600}, {8, 600}, {8, 30}, std::nullopt},
    };
    for (const Case& c : cases) {
        // For 200 x 100 in a 355 x 490 area the scale is 1.775, and the height 177.5 rounds to
        // 178, so the window is 207 high.
        const auto fit = FitPicture(c.picture, c.initial.width, c.initial.height, c.frame);
        // Checked first, so a case that wrongly fits or wrongly fails stops before its size is
        // read.
        ASSERT_EQ(fit.has_value(), c.window.has_value()) << c.picture.width;
        if (fit) {
            // For the initial 100 x 100 the area, 92 x 70, is narrower than kMinShowWidth, so the
            // least width is capped at the area: 92 + 8 gives 100, and the height 69 + 30 gives
            // 99.
            EXPECT_EQ(std::pair(fit->width, fit->height), *c.window);
        }
    }
}

TEST(PictureShow, LeavesTheWindowAloneForAPictureThatCannotBeLoaded) {
    FakeProbe probe;
    FakeSizer sizer;
    // The probe has no size, so the window is not resized even though the URL decoded to a path.
    EXPECT_FALSE(PictureShowFitWindow("file:///nowhere/x.jpg", 400, 600, probe, sizer));
    EXPECT_EQ(probe.m_paths, std::vector<std::string>{"/nowhere/x.jpg"});
    EXPECT_TRUE(sizer.m_sizes.empty());
    probe.m_size = PixelSize{800, 600};
    // Not a file URL, so the text reaches the probe undecoded; 800 x 600 in the 355 x 490 area
    // scales by 0.44375 to 355 x 266, giving 363 x 295.
    EXPECT_TRUE(PictureShowFitWindow("/p/a%20b.jpg", 363, 519, probe, sizer));
    EXPECT_EQ(sizer.m_sizes, (std::vector<std::pair<int, int>>{{363, 295}}));
}

TEST(PictureShow, DecodesFileUrls) {
    struct Case {
        std::string address;
        std::optional<std::string> path;
    };
    // Refused: a host other than localhost, a bad hex digit, an escape cut short and an escaped
    // NUL; an escaped byte that is no UTF-8, or a backslash, decodes to that byte as it is.
    const Case cases[] = {
        {"file:///home/me/tpx/x.jpg", "/home/me/tpx/x.jpg"},
        {"file:///home/me/tpx/it's%20new.jpg", "/home/me/tpx/it's new.jpg"},
        {"file://localhost/a/%E8%AE%B0.png", "/a/记.png"},
        {"file:///a/b.jpg?x#y", "/a/b.jpg"},
        {"/plain/path.jpg", "/plain/path.jpg"},
        {"file://server/share/x.jpg", std::nullopt},
        {"file:///a/%zz.jpg", std::nullopt},
        {"file:///a/%2", std::nullopt},
        {"file:///a/%00.jpg", std::nullopt},
        {"file:///a/bad%FF.png", "/a/bad\xff.png"},
        {"file:///a/a%5Cb.png", "/a/a\\b.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathFromAddress(c.address), c.path) << c.address;
    }
}

// The show's own addresses name an entry of the picture folder by its escaped bytes.
TEST(PictureShow, DecodesShowAddressesIntoThePictureFolder) {
    test::ScopedWorkDir dir;
    // The expected paths are absolute because the picture folder is taken from the current working
    // directory.
    const std::string tpx = (dir.Path() / "tpx").string() + "/";
    struct Case {
        std::string address;
        std::optional<std::string> path;
    };
    // %2541 decodes once, to "%41"; a query or fragment is cut off before decoding; an empty name,
    // or a slash raw or escaped, is refused.
    const Case cases[] = {
        {"tavelo://app/TPX/x.jpg", tpx + "x.jpg"},
        {"tavelo://app/TPX/bad%FF.png", tpx + "bad\xff.png"},
        {"tavelo://app/TPX/bad%EF%BF%BD.png", tpx + "bad\xef\xbf\xbd.png"},
        {"tavelo://app/TPX/%2541.png", tpx + "%41.png"},
        {"tavelo://app/TPX/a%5Cb.png", tpx + "a\\b.png"},
        {"tavelo://app/TPX/x.jpg?3", tpx + "x.jpg"},
        {"tavelo://app/TPX/%3F.jpg#1", tpx + "?.jpg"},
        {"tavelo://app/TPX/?1", std::nullopt},
        {"tavelo://app/TPX/a%2Fb.png", std::nullopt},
        {"tavelo://app/TPX/a/b.png", std::nullopt},
        {"tavelo://app/TPX/", std::nullopt},
        {"tavelo://app/TPX/%FG.png", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathFromAddress(c.address), c.path) << c.address;
    }
}

TEST(PictureShow, OrdersNamesAsAPersonReadsThem) {
    const std::vector<std::string> ordered = {
        "",
        "1.png",
        "02.png",
        "2.png",
        "10.png",
        "a.png",
        "B.png",
        "b.png",
        "b2.png",
        "b10.png",
        "photo 9.jpg",
        "photo 10.jpg",
        "x99999999999999999999.png",
        "x100000000000000000000.png",
        "图片.png",
        "图片2.png",
    };
    // Each name is checked against itself and every other in both orders: "02.png" and "2.png"
    // have equal digit values and are split by their raw bytes, and the 21-digit run follows the
    // 20-digit one by length alone.
    for (size_t i = 0; i < ordered.size(); ++i) {
        for (size_t j = 0; j < ordered.size(); ++j) {
            EXPECT_EQ(NameBefore(ordered[i], ordered[j]), i < j)
                << ordered[i] << " / " << ordered[j];
        }
    }
}

TEST(PictureShow, ListsThePictureFolderInNameOrder) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    for (const char* name : {"c10.png", "C2.png", "a.png", "b.png", "c1.png"}) {
        Touch(fs::path("tpx") / name);
    }
    const std::string folder = "'file://" + (dir.Path() / "tpx").string() + "/";
    // Letters compare regardless of case and digit runs by value, giving a, b, c1, C2, c10; items
    // come back quoted and comma-separated inside brackets.
    EXPECT_EQ(PictureShowListPictures(), "[" + folder + "a.png'," + folder + "b.png'," + folder +
                                             "c1.png'," + folder + "C2.png'," + folder +
                                             "c10.png']");
}

TEST(PictureShow, ListsEveryEntryOfThePictureFolder) {
    test::ScopedWorkDir dir;
    // With no tpx folder, and then with an empty one, the list is just "]".
    EXPECT_EQ(PictureShowListPictures(), "]");
    fs::create_directory("tpx");
    EXPECT_EQ(PictureShowListPictures(), "]");
    Touch("tpx/it's.jpg");
    fs::create_directory("tpx/old");
    const std::string list = PictureShowListPictures();
    const std::string folder = (dir.Path() / "tpx").string();
    // The apostrophe is escaped as %27, and the subfolder "old" is listed like any other entry.
    EXPECT_NE(list.find("'file://" + folder + "/it%27s.jpg'"), std::string::npos) << list;
    EXPECT_NE(list.find("'file://" + folder + "/old'"), std::string::npos) << list;
    EXPECT_EQ(list.front(), '[');
    EXPECT_EQ(list.back(), ']');
}

TEST(PictureShow, AddCopiesUnderTheFilesOwnNameReplacingOneThere) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    fs::create_directory("photos");
    Touch("photos/x.jpg", kPng + "new");
    Touch("tpx/x.jpg", "old");
    // Replaces the old bytes of tpx/x.jpg with those of the source.
    PictureShowAddPicture((dir.Path() / "photos/x.jpg").string());
    std::ifstream in("tpx/x.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kPng + "new");
    // An empty path returns without adding anything.
    PictureShowAddPicture("");
    EXPECT_EQ(PictureShowListPictures().find(".part"), std::string::npos);
}

TEST(PictureShow, AFailedAddSaysWhyAndKeepsThePictureOfThatName) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    Touch("tpx/x.jpg", "old");
    fs::create_directory("x.jpg");  // a folder: it opens, but cannot be copied
    // The host-named URL is refused before any file is touched; the last case passes through the
    // file tpx/x.jpg as though it were a folder, which reads as a missing file.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {"/does/not/exist.jpg", "找不到这个文件"},
        {"file://host/x.jpg", "图片地址无效"},
        {(dir.Path() / "x.jpg").string(), "这是一个文件夹，不是图片"},
        {(dir.Path() / "tpx/x.jpg/../../y.png").string(), "找不到这个文件"},
    };
    for (const auto& c : cases) {
        try {
            PictureShowAddPicture(c.path);
            ADD_FAILURE() << c.path << " was added";
        } catch (const ServiceError& e) {
            if (!c.reason.empty()) {
                EXPECT_EQ(e.what(), c.reason) << c.path;
            }
        }
    }
    // Every failure leaves the existing picture's bytes, and the folder's single entry, as they
    // were.
    std::ifstream in("tpx/x.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(PictureShowListPictures(), "['file://" + (dir.Path() / "tpx/x.jpg").string() + "']");
}

// A path the user typed takes the way a chosen one does; what is no picture file is refused
// with its reason and adds nothing.
TEST(PictureShow, ATypedPathIsAddedOrRefusedWithItsReason) {
    test::ScopedWorkDir dir;
    fs::create_directories("home/photos");
    Touch("home/photos/a b.png", kPng + "a");
    Touch("home/photos/notes.txt", "not a picture");
    Touch("home/photos/empty.png", "");
    Touch("home/photos/huge.jpg", "");
    fs::resize_file("home/photos/huge.jpg", kMaxPictureBytes + 1);
    Touch("home/photos/locked.png", kPng);
    fs::permissions("home/photos/locked.png", fs::perms::none);
    const std::string home = (dir.Path() / "home").string();
    // HOME points into the test directory so "~/" resolves there; it is set back at the end.
    const char* oldHome = std::getenv("HOME");
    const std::string keptHome = oldHome != nullptr ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    // A quoted path with surrounding blanks and a newline, "~/" and a file URL with %20 all reach
    // the same file; a trailing slash leaves no file name and counts as a folder; an empty file
    // has no picture bytes; one byte over kMaxPictureBytes is too big.
    const struct {
        std::string typed;
        std::string reason;  // empty: added
    } cases[] = {
        {home + "/photos/a b.png", ""},
        {"  '" + home + "/photos/a b.png'\n", ""},
        {"~/photos/a b.png", ""},
        {"file://" + home + "/photos/a%20b.png", ""},
        {home + "/photos/missing.png", "找不到这个文件"},
        {home + "/photos", "这是一个文件夹，不是图片"},
        {home + "/photos/", "这是一个文件夹，不是图片"},
        {home + "/photos/notes.txt", "这个文件不是图片"},
        {home + "/photos/empty.png", "这个文件不是图片"},
        {home + "/photos/huge.jpg", "图片大于 32 MB，不能添加"},
        {"photos/a b.png", "请填写图片的完整地址，以 / 或 ~/ 开头"},
        {"file:///a/%zz.png", "图片地址无效"},
    };
    // Root reads a file whatever its permissions, so the locked-file case runs only for other
    // users.
    const bool root = geteuid() == 0;
    for (const auto& c : cases) {
        // The folder is removed before each case so a refused path can be seen not to create it.
        fs::remove_all("tpx");
        try {
            PictureShowAddPicture(c.typed);
            EXPECT_EQ(c.reason, "") << c.typed << " was added";
            EXPECT_TRUE(fs::exists("tpx/a b.png")) << c.typed;
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.what(), c.reason) << c.typed;
            EXPECT_FALSE(fs::exists("tpx")) << c.typed;
        }
    }
    if (!root) {
        try {
            PictureShowAddPicture(home + "/photos/locked.png");
            ADD_FAILURE() << "a file that cannot be read was added";
        } catch (const ServiceError& e) {
            EXPECT_STREQ(e.what(), "没有读取这个文件的权限");
        }
    }
    setenv("HOME", keptHome.c_str(), 1);
}

TEST(PictureShow, KnowsPicturesByTheirFirstBytes) {
    // Strings holding NUL bytes are built with an explicit length; a RIFF file of WAVE, text not
    // starting with '<', markup without "<svg" and a cut-short PNG signature are all refused.
    const struct {
        std::string bytes;
        bool picture;
    } cases[] = {
        {kPng + "rest", true},
        {std::string("\xff\xd8\xff\xe0", 4), true},
        {"GIF89a..", true},
        {"GIF87a..", true},
        {"BM......", true},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), true},
        {std::string("\0\0\1\0\1\0", 6), true},
        {std::string("\0\0\0\x1c"
                     "ftypavif",
                     12),
         true},
        {"<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>", true},
        {"  <svg/>", true},
        {"", false},
        {"\x89PN", false},
        {std::string("RIFF\x10\0\0\0WAVEfmt ", 16), false},
        {"hello <svg>", false},
        {"<html><body>no drawing</body></html>", false},
        {"%PDF-1.4", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LooksLikePicture(c.bytes), c.picture) << c.bytes;
    }
}

TEST(PictureShow, AddCreatesAMissingPictureFolder) {
    test::ScopedWorkDir dir;
    Touch("y.png", kPng);
    // No tpx folder exists before this add.
    PictureShowAddPicture((dir.Path() / "y.png").string());
    EXPECT_TRUE(fs::exists("tpx/y.png"));
}

TEST(PictureShow, DeletesOnlyFilesInsideThePictureFolder) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    Touch("tpx/it's new.jpg");
    Touch("keep.db");
    const std::string url = "file://" + (dir.Path() / "tpx").string() + "/it's%20new.jpg";
    // The %20 in the URL decodes to the blank in the file name.
    PictureShowDeletePicture(url);
    EXPECT_FALSE(fs::exists("tpx/it's new.jpg"));

    // Refused: the same address once the file is gone, a path leaving tpx through "..", files
    // outside the folder, the folder itself with an empty file name, an empty address and a bare
    // scheme.
    const std::string refused[] = {
        url,  // already gone
        "file://" + (dir.Path() / "tpx/../keep.db").string(),
        "file://" + (dir.Path() / "keep.db").string(),
        "file:///etc/passwd",
        "file://" + (dir.Path() / "tpx").string() + "/",
        "",
        "file://",
    };
    for (const std::string& address : refused) {
        EXPECT_THROW(PictureShowDeletePicture(address), ServiceError) << address;
    }
    EXPECT_TRUE(fs::exists("keep.db"));
}

// Each name goes to the page as its bytes escaped and comes back as the same bytes: the file
// listed is the file shown and the file deleted, never the one its replacement name would give.
TEST(PictureShow, AListedNameComesBackAsTheSameFile) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    const std::string names[] = {"bad\xff.png", "bad\xef\xbf\xbd.png", "a\\b.png",
                                 "%41.png",     "it's \"new\".png",    "#1?.png"};
    for (const std::string& name : names) {
        Touch(fs::path("tpx") / name, name);
    }
    const std::string list = PictureShowListPictures();
    // The answer is plain text: no byte the page's evaluation could take apart.
    EXPECT_EQ(list.find_first_of("\\\"\x80\xbd\xff#?"), std::string::npos) << list;
    std::vector<std::string> urls;
    for (size_t at = 0; (at = list.find("file://", at)) != std::string::npos;) {
        const size_t end = list.find('\'', at);
        urls.push_back(list.substr(at, end - at));
        at = end;
    }
    ASSERT_EQ(urls.size(), std::size(names)) << list;
    size_t left = std::size(names);
    for (const std::string& url : urls) {
        // The show address reuses the escaped last segment exactly as listed, so the read and the
        // delete get the bytes the listing gave.
        const std::string shown = "tavelo://app/TPX/" + url.substr(url.rfind('/') + 1);
        // Each file holds its own name.
        const std::string name = PictureShowReadPicture(shown);
        EXPECT_EQ(fs::path(*PathFromAddress(url)).filename().string(), name);
        PictureShowDeletePicture(shown);
        EXPECT_FALSE(fs::exists(fs::path("tpx") / name)) << name;
        // Each delete removes exactly one entry.
        EXPECT_EQ(std::distance(fs::directory_iterator("tpx"), {}), --left) << name;
    }
}

// What another program plants in the picture folder is neither shown nor followed by an add or a
// delete; each refusal says why.
TEST(PictureShow, PlantedEntriesAreRefusedWithAReason) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    Touch("secret.db", "kept");
    // A link to a file outside, a link to a device, a dangling link, a pipe, a folder and a file
    // one byte over the limit, all named like pictures.
    fs::create_symlink(dir.Path() / "secret.db", "tpx/link.png");
    fs::create_symlink("/dev/zero", "tpx/zero.png");
    fs::create_symlink(dir.Path() / "gone", "tpx/dangling.png");
    ASSERT_EQ(mkfifo("tpx/fifo.png", 0600), 0);
    fs::create_directory("tpx/folder.png");
    Touch("tpx/huge.png", "");
    fs::resize_file("tpx/huge.png", kMaxPictureBytes + 1);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"link.png", "这是一个指向别处的链接，不是图片文件"},
        {"zero.png", "这是一个指向别处的链接，不是图片文件"},
        {"dangling.png", "这是一个指向别处的链接，不是图片文件"},
        {"fifo.png", "这不是图片文件"},
        {"folder.png", "这不是图片文件"},
        {"huge.png", "图片大于 32 MB"},
        {"none.png", "图片已不在文件夹里"},
    };
    for (const auto& c : cases) {
        try {
            PictureShowReadPicture(std::string("tavelo://app/TPX/") + c.name);
            ADD_FAILURE() << c.name << " was read";
        } catch (const ServiceError& e) {
            EXPECT_STREQ(e.what(), c.reason) << c.name;
        }
    }
    // A picture chosen to be added that is a pipe, a device or too big is not read at all.
    for (const char* name : {"fifo.png", "zero.png"}) {
        try {
            PictureShowAddPicture((dir.Path() / "tpx" / name).string());
            ADD_FAILURE() << name << " was added";
        } catch (const ServiceError& e) {
            EXPECT_STREQ(e.what(), "这个文件不是图片") << name;
        }
    }
    try {
        PictureShowAddPicture((dir.Path() / "tpx/huge.png").string());
        ADD_FAILURE() << "huge.png was added";
    } catch (const ServiceError& e) {
        EXPECT_STREQ(e.what(), "图片大于 32 MB，不能添加");
    }
    // Adding a picture of a planted link's name replaces the link; deleting one removes the link.
    Touch("link.png", kPng + "picture");
    // The source is a real file outside tpx whose name matches the planted link.
    PictureShowAddPicture((dir.Path() / "link.png").string());
    // Reading back through tpx gives the new bytes, so the link was replaced rather than written
    // through.
    EXPECT_EQ(PictureShowReadPicture("tavelo://app/TPX/link.png"), kPng + "picture");
    PictureShowDeletePicture("tavelo://app/TPX/dangling.png");
    EXPECT_FALSE(fs::is_symlink("tpx/dangling.png"));
    std::ifstream in("secret.db");
    // The link's old target keeps its content through the add and the delete.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

// A picture folder that is a link to elsewhere is neither listed, written, read nor deleted in.
TEST(PictureShow, APictureFolderThatIsALinkIsRefused) {
    test::ScopedWorkDir dir;
    fs::create_directory("elsewhere");
    Touch("elsewhere/a.png", "theirs");
    // tpx itself is a link to another folder that holds a picture.
    fs::create_directory_symlink(dir.Path() / "elsewhere", "tpx");
    Touch("b.png", kPng + "mine");
    const std::string reason = "图片文件夹 tpx 是链接或文件，不是真正的文件夹，为安全起见不使用它";
    const std::function<void()> calls[] = {
        [&] { PictureShowAddPicture((dir.Path() / "b.png").string()); },
        [&] { PictureShowReadPicture("tavelo://app/TPX/a.png"); },
        [&] { PictureShowDeletePicture("tavelo://app/TPX/a.png"); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "went through the linked folder";
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.what(), reason);
        }
    }
    // Listing gives no reason; it returns an empty list.
    EXPECT_EQ(PictureShowListPictures(), "]");
    // The add did not write b.png into the linked folder, which still holds only its own picture.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator("elsewhere"), {}).size(), 1u);
}

}  // namespace
}  // namespace tavelo
