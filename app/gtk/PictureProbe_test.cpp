#include "app/gtk/PictureProbe.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/gtk/GHandles.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

// The size comes from a plain picture file only: a pipe answers at once, an endless device and
// a link are never read, and a file beyond the picture bound is not taken in.
TEST(PictureProbe, SizesOnlyAPlainPictureFile) {
    test::ScopedWorkDir dir;
    fs::create_directory("tpx");
    GObjectPtr<GdkPixbuf> picture(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 30, 20));
    gdk_pixbuf_fill(picture.get(), 0x336699ff);
    ASSERT_TRUE(gdk_pixbuf_save(picture.get(), "tpx/a.png", "png", nullptr, nullptr));
    fs::create_symlink(dir.Path() / "tpx/a.png", "tpx/link.png");
    fs::create_symlink("/dev/zero", "tpx/zero.png");
    ASSERT_EQ(mkfifo("tpx/fifo.png", 0600), 0);
    fs::create_directory("tpx/folder.png");
    std::ofstream("tpx/notes.png") << "not a picture";
    fs::copy_file("tpx/a.png", "tpx/huge.png");
    fs::resize_file("tpx/huge.png", kMaxPictureBytes + 1);

    PictureProbe probe;
    const auto size = probe.PictureSize("tpx/a.png");
    ASSERT_TRUE(size);
    EXPECT_EQ(std::pair(size->width, size->height), std::pair(30, 20));
    for (const char* name : {"link.png", "zero.png", "fifo.png", "folder.png", "notes.png",
                             "huge.png", "none.png"}) {
        EXPECT_FALSE(probe.PictureSize((dir.Path() / "tpx" / name).string())) << name;
    }
}

}  // namespace
}  // namespace tavelo
