/*
 * Tests LoginStart against real files in a scratch folder. It checks the path chosen for given
 * environment values, that Enabled follows edits made while the program runs, and the quoting of
 * the Exec line. It also runs desktop-file-validate on a written entry when that tool is
 * installed, checks the words of the errors when the path is blocked or read-only, and checks the
 * order in which FindLauncher tries its two candidates.
 */
#include "app/LoginStart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

// Creates any missing folders and overwrites the file, which lets a test imitate an entry edited
// by hand.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Reads the whole file; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST(LoginStartTest, EntryPathFollowsTheConfigFolder) {
    struct Case {
        const char* configHome;
        const char* home;
        const char* expected;
    };
    // The expected names assume that kAppId is org.tavelo.Tavelo.
    const Case cases[] = {
        {"/srv/cfg", "/home/u", "/srv/cfg/autostart/org.tavelo.Tavelo.desktop"},
        {nullptr, "/home/u", "/home/u/.config/autostart/org.tavelo.Tavelo.desktop"},
        {"", "/home/u", "/home/u/.config/autostart/org.tavelo.Tavelo.desktop"},
        // A relative folder is not a valid setting and is passed over.
        {"cfg", "/home/u", "/home/u/.config/autostart/org.tavelo.Tavelo.desktop"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoginStart::EntryPathFor(c.configHome, c.home), fs::path(c.expected))
            << (c.configHome ? c.configHome : "(unset)");
    }
}

TEST(LoginStartTest, EnabledReadsTheFileAsItIsNow) {
    test::ScopedWorkDir dir;
    const LoginStart start(dir.Path() / "autostart" / "org.tavelo.Tavelo.desktop");
    // Before Enable the file does not exist, so Enabled must answer false rather than throw.
    EXPECT_FALSE(start.Enabled());
    start.Enable("/usr/bin/tavelo", "/home/u/.local/share/tavelo");
    EXPECT_TRUE(start.Enabled());
    // The person may have removed or edited the entry by hand while the program ran.
    fs::remove(start.EntryPath());
    // Enabled reads the disk on every call, so removing the file by hand turns the answer to false
    // at once.
    EXPECT_FALSE(start.Enabled());
    struct Case {
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=tavelo\n", true},
        {"[Desktop Entry]\nExec=tavelo\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=tavelo\nHidden = true\n", false},
        {"[Desktop Entry]\nExec=tavelo\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=tavelo\nX-GNOME-Autostart-enabled=false\n", false},
        // Keys of another group say nothing about the start.
        {"[Desktop Entry]\nExec=tavelo\n[Desktop Action x]\nHidden=true\n", true},
    };
    // Every case overwrites the same file, so each answer shows that nothing was kept from the
    // previous read.
    for (const Case& c : cases) {
        WriteText(start.EntryPath(), c.text);
        EXPECT_EQ(start.Enabled(), c.enabled) << c.text;
    }
    start.Disable();
    EXPECT_FALSE(fs::exists(start.EntryPath()));
    // The second Disable finds no file (ENOENT), which counts as success.
    EXPECT_NO_THROW(start.Disable());
}

TEST(LoginStartTest, ExecQuotesALauncherPathWithReservedCharacters) {
    struct Case {
        const char* launcher;
        const char* execLine;
    };
    // These are C++ literals. The $ case expects two backslashes in the file: one added by
    // quoting, which EscapeValue then doubles.
    const Case cases[] = {
        {"/usr/bin/tavelo", "Exec=/usr/bin/tavelo\n"},
        {"/opt/my apps/tavelo", "Exec=\"/opt/my apps/tavelo\"\n"},
        {"/opt/a$b/tavelo", "Exec=\"/opt/a\\\\$b/tavelo\"\n"},
        {"/opt/100%/tavelo", "Exec=/opt/100%%/tavelo\n"},
    };
    for (const Case& c : cases) {
        const std::string text = LoginStart::EntryText(c.launcher, "/data");
        EXPECT_NE(text.find(c.execLine), std::string::npos) << text;
    }
}

TEST(LoginStartTest, WrittenEntryPassesTheDesktopEntryValidator) {
    // The test is skipped rather than failed when the validator is not on PATH.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    test::ScopedWorkDir dir;
    const LoginStart start(dir.Path() / "cfg" / "autostart" / "org.tavelo.Tavelo.desktop");
    // Spaces in both the launcher and the data folder put the quoting of Exec and the escaping of
    // Path through the validator.
    start.Enable("/opt/my apps/bin/tavelo", "/home/u/my data");
    // stderr is merged into the pipe, so a clean entry shows both as exit status 0 and as no
    // output at all.
    const std::string command = "desktop-file-validate '" + start.EntryPath().string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, "") << ReadText(start.EntryPath());
}

// Enable must throw an Error whose words contain `words`.
void ExpectEnableFails(const LoginStart& start, const std::string& words) {
    try {
        start.Enable("/usr/bin/tavelo", "/data");
        // This is reached only when Enable returned without throwing.
        ADD_FAILURE() << "the entry was written at " << start.EntryPath();
    } catch (const LoginStart::Error& e) {
        EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
    }
}

TEST(LoginStartTest, FaultsAreReportedInWords) {
    test::ScopedWorkDir dir;
    // A folder holding the entry's name is neither overwritten nor removed.
    const LoginStart held(dir.Path() / "autostart" / "org.tavelo.Tavelo.desktop");
    // A non-empty directory stands where the entry file should be, so Enable cannot write there
    // and the message is expected to contain 文件夹.
    fs::create_directories(held.EntryPath() / "inside");
    ExpectEnableFails(held, "文件夹");
    EXPECT_FALSE(held.Enabled());
    // unlink on a directory fails with an errno other than ENOENT, so Disable throws, and the
    // directory and its child are left in place.
    EXPECT_THROW(held.Disable(), LoginStart::Error);
    EXPECT_TRUE(fs::is_directory(held.EntryPath() / "inside"));
    if (geteuid() != 0) {  // root writes into read-only folders
        const fs::path config = dir.Path() / "cfg";
        fs::create_directories(config);
        // A folder without write permission makes create_directories fail for autostart. The test
        // expects the message to contain 权限.
        chmod(config.c_str(), 0555);
        const LoginStart readOnly(config / "autostart" / "org.tavelo.Tavelo.desktop");
        ExpectEnableFails(readOnly, "权限");
        EXPECT_FALSE(readOnly.Enabled());
        // Write permission is restored so that the scratch folder can be removed afterwards.
        chmod(config.c_str(), 0755);
    }
}

TEST(LoginStartTest, FindsTheBuildsLauncherBeforeTheInstalledOne) {
    test::ScopedWorkDir dir;
    const fs::path programs = dir.Path() / "libexec" / "tavelo";
    const fs::path bin = dir.Path() / "bin";
    fs::create_directories(programs);
    // Neither candidate exists yet, so FindLauncher throws.
    EXPECT_THROW(LoginStart::FindLauncher(programs, "../../bin"), LoginStart::Error);
    WriteText(bin / "tavelo", "#!/bin/sh\n");
    // owner_all includes the execute bit, which the access(X_OK) check needs.
    fs::permissions(bin / "tavelo", fs::perms::owner_all);
    EXPECT_EQ(LoginStart::FindLauncher(programs, "../../bin"), bin / "tavelo");
    WriteText(programs / "tavelo", "#!/bin/sh\n");
    fs::permissions(programs / "tavelo", fs::perms::owner_all);
    // Once both candidates exist, the one beside the programs wins.
    EXPECT_EQ(LoginStart::FindLauncher(programs, "../../bin"), programs / "tavelo");
}

}  // namespace
}  // namespace tavelo
