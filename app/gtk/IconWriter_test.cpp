#include "app/gtk/IconWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

GObjectPtr<GtkIconTheme> ThemeFrom(const std::string& folder) {
    GObjectPtr<GtkIconTheme> theme(gtk_icon_theme_new());
    const gchar* path[] = {folder.c_str()};
    gtk_icon_theme_set_search_path(theme.get(), path, 1);
    gtk_icon_theme_set_custom_theme(theme.get(), "Adwaita");
    return theme;
}

// The picture's pixels, row by row, without the row padding.
std::string Pixels(GdkPixbuf* picture) {
    std::string out;
    const auto* data = gdk_pixbuf_read_pixels(picture);
    const int row = gdk_pixbuf_get_width(picture) * gdk_pixbuf_get_n_channels(picture);
    for (int y = 0; y < gdk_pixbuf_get_height(picture); ++y) {
        out.append(reinterpret_cast<const char*>(data + y * gdk_pixbuf_get_rowstride(picture)),
                   row);
    }
    return out;
}

class IconWriterTest : public ::testing::Test {
protected:
    // Writes the icon for a target as icons/<name> and reads it back as a 32x32 opaque picture.
    std::string Write(const std::string& target, const std::string& name = "icon1.png") {
        const fs::path png = m_dir.Path() / "icons" / name;
        m_writer.SaveFileIconAsPng(target, png.string());
        GObjectPtr<GdkPixbuf> picture(gdk_pixbuf_new_from_file(png.c_str(), nullptr));
        if (!picture) {
            ADD_FAILURE() << "no picture for " << target;
            return {};
        }
        EXPECT_EQ(gdk_pixbuf_get_width(picture.get()), 32) << target;
        EXPECT_EQ(gdk_pixbuf_get_height(picture.get()), 32) << target;
        EXPECT_FALSE(gdk_pixbuf_get_has_alpha(picture.get())) << target;
        return Pixels(picture.get());
    }

    const std::string m_white = std::string(32 * 32 * 3, '\xff');
    test::ScopedWorkDir m_dir;
    GObjectPtr<GtkIconTheme> m_theme = ThemeFrom("/usr/share/icons");
    IconWriter m_writer{m_theme.get()};
};

// The target is never looked at: a folder named like a PDF, a PDF that does not exist and one
// inside a folder nobody may read all get the PDF icon.
TEST_F(IconWriterTest, ChoosesTheIconFromTheTargetsTextAlone) {
    fs::create_directories(m_dir.Path() / "looks.pdf");
    fs::create_directories(m_dir.Path() / "closed");
    chmod((m_dir.Path() / "closed").c_str(), 0);
    std::ofstream(m_dir.Path() / "notes.txt") << "plain";

    const std::string pdf = Write("/nowhere/x.pdf");
    EXPECT_NE(pdf, m_white);
    EXPECT_EQ(Write((m_dir.Path() / "looks.pdf").string()), pdf);
    EXPECT_EQ(Write((m_dir.Path() / "closed" / "z.pdf").string()), pdf);
    chmod((m_dir.Path() / "closed").c_str(), 0700);

    const std::string folder = Write((m_dir.Path() / "looks.pdf").string() + "/");
    const std::string web = Write("www.example.org");
    const std::string text = Write("notes.txt");
    const std::string kinds[] = {pdf, folder, web, text};
    for (const std::string& kind : kinds) {
        EXPECT_NE(kind, m_white);
        EXPECT_EQ(std::count(std::begin(kinds), std::end(kinds), kind), 1);
    }
    EXPECT_EQ(Write("https://example.org/a?b=c"), web);
    EXPECT_EQ(Write("https://example.org/"), web);
    EXPECT_EQ(Write("/srv/music/"), folder);
}

TEST_F(IconWriterTest, TheSamePathTwiceGivesTwoFilesAndAReusedIdReplacesTheFile) {
    const std::string pdf = Write("report.pdf", "icon1.png");
    EXPECT_EQ(Write("report.pdf", "icon2.png"), pdf);
    EXPECT_TRUE(fs::exists(m_dir.Path() / "icons" / "icon1.png"));
    EXPECT_NE(Write("www.example.org", "icon1.png"), pdf);
}

TEST_F(IconWriterTest, NoIconGivesAWhiteSquareAndAnUnwritablePictureIsSkipped) {
    fs::create_directories(m_dir.Path() / "empty");
    GObjectPtr<GtkIconTheme> empty = ThemeFrom((m_dir.Path() / "empty").string());
    IconWriter writer(empty.get());
    const fs::path png = m_dir.Path() / "icons" / "icon3.png";
    writer.SaveFileIconAsPng("report.pdf", png.string());
    GObjectPtr<GdkPixbuf> picture(gdk_pixbuf_new_from_file(png.c_str(), nullptr));
    ASSERT_TRUE(picture);
    EXPECT_EQ(Pixels(picture.get()), m_white);

    std::ofstream(m_dir.Path() / "taken") << "a file, not a folder";
    writer.SaveFileIconAsPng("report.pdf", (m_dir.Path() / "taken" / "icon4.png").string());
    EXPECT_FALSE(fs::exists(m_dir.Path() / "taken" / "icon4.png"));
}

// Whatever another program planted at the icon's name is replaced by the icon, never written
// through: a link's target keeps its content, a dangling link makes no file where it points,
// and a pipe never blocks the write. A folder at the name, or an icons folder that is a link,
// is left alone and no icon is written.
TEST_F(IconWriterTest, APlantedLinkOrPipeIsReplacedAndALinkedFolderIsNotWrittenThrough) {
    fs::create_directories(m_dir.Path() / "icons");
    std::ofstream(m_dir.Path() / "secret") << "kept";
    fs::create_symlink(m_dir.Path() / "secret", m_dir.Path() / "icons/icon1.png");
    fs::create_symlink(m_dir.Path() / "made", m_dir.Path() / "icons/icon2.png");
    fs::create_symlink("/dev/zero", m_dir.Path() / "icons/icon3.png");
    ASSERT_EQ(mkfifo((m_dir.Path() / "icons/icon4.png").c_str(), 0600), 0);
    const std::string pdf = Write("report.pdf", "icon9.png");
    for (const char* name : {"icon1.png", "icon2.png", "icon3.png", "icon4.png"}) {
        EXPECT_EQ(Write("report.pdf", name), pdf) << name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m_dir.Path() / "icons" / name))) << name;
    }
    std::ifstream secret(m_dir.Path() / "secret");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "kept");
    EXPECT_FALSE(fs::exists(m_dir.Path() / "made"));

    fs::create_directory(m_dir.Path() / "icons/icon5.png");
    m_writer.SaveFileIconAsPng("report.pdf", (m_dir.Path() / "icons/icon5.png").string());
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "icons/icon5.png"));

    fs::create_directory(m_dir.Path() / "elsewhere");
    fs::create_directory_symlink(m_dir.Path() / "elsewhere", m_dir.Path() / "linked");
    m_writer.SaveFileIconAsPng("report.pdf", (m_dir.Path() / "linked/icon6.png").string());
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "elsewhere"));
}

}  // namespace
}  // namespace tavelo
