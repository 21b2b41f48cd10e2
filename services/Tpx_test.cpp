/*
 * Checks the picture-folder service: fitting a window to a picture less its frame, turning file
 * addresses into paths, and listing, adding and deleting pictures in tpx/ under a scratch working
 * directory. Two fakes record each probe and resize call, so a test can see which path was probed
 * and which sizes were asked for.
 */
#include "services/Tpx.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

// Records every path it is asked about and answers with m_size, which stays empty until a test
// sets it, so a picture counts as unloadable by default.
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
    // The same 8 by 29 frame as the second set of fitting cases, so 363 by 519 gives 363 by 295
    // here too.
    PixelSize FrameShare() const override { return {8, 29}; }
    void ResizeWindow(int width, int height) override { m_sizes.push_back({width, height}); }
    std::vector<std::pair<int, int>> m_sizes;
};

void Touch(const fs::path& path, const std::string& content = "x") {
    std::ofstream(path, std::ios::binary) << content;
}

TEST(Tpx, FitsPicturesIntoTheInitialWindowLessItsFrame) {
    struct Case {
        PixelSize picture;
        PixelSize initial;
        PixelSize frame;
        std::optional<std::pair<int, int>> window;
    };
    // The picture is scaled into the initial size less the frame, then the frame is added back:
    // 800 by 600 into 392 by 570 is bound by width, 392/800 of 600 is 294, so the window is 400 by
    // 324; into 355 by 490 it is 266.25, kept as 266, giving 295. A zero side, or an initial width
    // no larger than the frame's, gives no fit.
    const Case cases[] = {
        {{800, 600}, {400, 600}, {8, 30}, std::pair{400, 324}},
        {{300, 900}, {400, 600}, {8, 30}, std::pair{198, 600}},
        {{392, 570}, {400, 600}, {8, 30}, std::pair{400, 600}},
        // A 355 x 490 view inside a frame taking 8 x 29.
        {{800, 600}, {363, 519}, {8, 29}, std::pair{363, 295}},
        {{300, 900}, {363, 519}, {8, 29}, std::pair{171, 519}},
        {{0, 600}, {400, 600}, {8, 30}, std::nullopt},
        {{600, 0}, {400, 600}, {8, 30}, std::nullopt},
        {{800, 600}, {8, 600}, {8, 30}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto fit = FitPicture(c.picture, c.initial.width, c.initial.height, c.frame);
        ASSERT_EQ(fit.has_value(), c.window.has_value()) << c.picture.width;
        if (fit) {
            EXPECT_EQ(std::pair(fit->width, fit->height), *c.window);
        }
    }
}

TEST(Tpx, LeavesTheWindowAloneForAPictureThatCannotBeLoaded) {
    FakeProbe probe;
    FakeSizer sizer;
    // The address is decoded before probing, so the probe sees a plain path; with no size reported
    // the sizer is never called.
    EXPECT_FALSE(TpxFitWindow("file:///nowhere/x.jpg", 400, 600, probe, sizer));
    EXPECT_EQ(probe.m_paths, std::vector<std::string>{"/nowhere/x.jpg"});
    EXPECT_TRUE(sizer.m_sizes.empty());
    probe.m_size = PixelSize{800, 600};
    // Once the probe reports 800 by 600 the call succeeds and asks for exactly one resize.
    EXPECT_TRUE(TpxFitWindow("/p/a%20b.jpg", 363, 519, probe, sizer));
    EXPECT_EQ(sizer.m_sizes, (std::vector<std::pair<int, int>>{{363, 295}}));
}

TEST(Tpx, DecodesFileUrls) {
    struct Case {
        std::string address;
        std::optional<std::string> path;
    };
    // Escapes decode, multi-byte ones included, a localhost host is accepted, and query and
    // fragment are dropped. Another host, a bad or cut-short escape, or one decoding to a NUL byte
    // gives no path.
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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathFromAddress(c.address), c.path) << c.address;
    }
}

TEST(Tpx, ListsEveryEntryOfThePictureFolder) {
    test::ScopedWorkDir dir;
    // With no folder, and with an empty one, the list is only the closing bracket.
    EXPECT_EQ(TpxListPictures(), "]");
    fs::create_directory("tpx");
    EXPECT_EQ(TpxListPictures(), "]");
    Touch("tpx/it's.jpg");
    fs::create_directory("tpx/old");
    const std::string list = TpxListPictures();
    const std::string folder = (dir.Path() / "tpx").string();
    // Entries are single-quoted full paths; an apostrophe in a name becomes closing quote,
    // double-quoted apostrophe and reopening quote joined by plus signs.
    EXPECT_NE(list.find("'" + folder + "/it'+\"'\"+'s.jpg'"), std::string::npos) << list;
    EXPECT_NE(list.find("'" + folder + "/old'"), std::string::npos) << list;
    EXPECT_EQ(list.front(), '[');
    EXPECT_EQ(list.back(), ']');
}

TEST(Tpx, AddCopiesUnderTheFilesOwnNameReplacingOneThere) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    fs::create_directory("photos");
    Touch("photos/x.jpg", "new");
    Touch("tpx/x.jpg", "old");
    TpxAddPicture((dir.Path() / "photos/x.jpg").string());
    std::ifstream in("tpx/x.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    // An empty path must not throw here, and no .part entry may be left behind.
    TpxAddPicture("");
    EXPECT_EQ(TpxListPictures().find(".part"), std::string::npos);
}

TEST(Tpx, AFailedAddSaysWhyAndKeepsThePictureOfThatName) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    Touch("tpx/x.jpg", "old");
    fs::create_directory("x.jpg");  // a folder: it opens, but cannot be copied
    // Each case must throw ServiceError; an empty reason means only the throw is checked, not its
    // text.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {"/does/not/exist.jpg", "图片文件无法读取"},
        {"file://host/x.jpg", "图片地址无效"},
        {(dir.Path() / "x.jpg").string(), ""},
        {(dir.Path() / "tpx/x.jpg/../../y.png").string(), "图片文件无法读取"},
    };
    for (const auto& c : cases) {
        try {
            TpxAddPicture(c.path);
            ADD_FAILURE() << c.path << " was added";
        } catch (const ServiceError& e) {
            if (!c.reason.empty()) {
                EXPECT_EQ(e.what(), c.reason) << c.path;
            }
        }
    }
    // After every failure the old picture is untouched and is the only entry, so no partial copy
    // was left.
    std::ifstream in("tpx/x.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(TpxListPictures(), "['" + (dir.Path() / "tpx/x.jpg").string() + "']");
}

TEST(Tpx, AddCreatesAMissingPictureFolder) {
    test::ScopedWorkDir dir;
    Touch("y.png", "new");
    TpxAddPicture((dir.Path() / "y.png").string());
    EXPECT_TRUE(fs::exists("tpx/y.png"));
}

TEST(Tpx, DeletesOnlyFilesInsideThePictureFolder) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    Touch("tpx/it's new.jpg");
    Touch("keep.db");
    // The name is percent-encoded in the address, so deletion decodes it before finding the file.
    const std::string url = "file://" + (dir.Path() / "tpx").string() + "/it's%20new.jpg";
    TpxDeletePicture(url);
    EXPECT_FALSE(fs::exists("tpx/it's new.jpg"));

    // Each throws ServiceError: a file already gone, a path climbing out with .., files outside
    // the folder, the folder itself, and empty or host-only addresses.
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
        EXPECT_THROW(TpxDeletePicture(address), ServiceError) << address;
    }
    EXPECT_TRUE(fs::exists("keep.db"));
}

}  // namespace
}  // namespace tavelo
