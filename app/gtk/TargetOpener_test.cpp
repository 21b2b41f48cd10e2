#include "app/gtk/TargetOpener.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

// Sets an environment variable for the life of the object, so later tests see the real desktop.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = getenv(name)) {
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(TargetOpenerTest, TurnsPathsIntoFileUrisAndKeepsOtherUris) {
    test::ScopedWorkDir dir;
    const std::string here = "file://" + dir.Path().string();
    struct Case {
        std::string target, uri;
    };
    const Case cases[] = {
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"mailto:x@example.com", "mailto:x@example.com"},
        {"ftp://example.org/pub", "ftp://example.org/pub"},
        {"/tmp/a b.txt", "file:///tmp/a%20b.txt"},
        // A backslash belongs to the file's name.
        {"/tmp/a\\b.txt", "file:///tmp/a%5Cb.txt"},
        {"/srv/music/", "file:///srv/music"},
        {"notes.txt", here + "/notes.txt"},
        {"docs/report.pdf", here + "/docs/report.pdf"},
        {"www.example.org", "http://www.example.org"},
        {"WWW.example.org/a?b", "http://WWW.example.org/a?b"},
        {"example.org/x", "http://example.org/x"},
        {"example.org:8080", "http://example.org:8080"},
        {"localhost:8080/app", "http://localhost:8080/app"},
        {"example.org", here + "/example.org"},
        {"www.", here + "/www."},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TargetOpener::TargetUri(c.target), c.uri) << c.target;
    }
}

// The real desktop edge: handlers set up for plain text and for web pages are started for a file
// whose name holds a backslash and for a web address without a scheme; opening returns before
// a handler has run, and a file that no longer exists starts nothing.
TEST(TargetOpenerTest, StartsTheDefaultHandlerWithoutWaitingForIt) {
    test::ScopedWorkDir dir;
    const auto data = dir.Path() / "share";
    std::filesystem::create_directories(data / "applications");
    const auto marker = dir.Path() / "opened.txt";
    {
        std::ofstream app(data / "applications" / "tavelo-test-opener.desktop");
        app << "[Desktop Entry]\nType=Application\nName=opener\n"
            << "MimeType=text/plain;x-scheme-handler/http;\n"
            << "Exec=sh -c 'sleep 0.3; printf %%s\\\\\\\\n \"$1\" >> " << marker.string() << "' sh %u\n";
        std::ofstream list(data / "applications" / "mimeapps.list");
        list << "[Default Applications]\ntext/plain=tavelo-test-opener.desktop\n"
             << "x-scheme-handler/http=tavelo-test-opener.desktop\n";
    }
    ScopedEnv home("XDG_DATA_HOME", data.string());
    ScopedEnv config("XDG_CONFIG_HOME", (data / "applications").string());
    // The system's folders stay behind the test's own, so the rest of the process keeps its
    // content types.
    const char* system = getenv("XDG_DATA_DIRS");
    ScopedEnv dirs("XDG_DATA_DIRS",
                   data.string() + ":" + (system != nullptr ? system : "/usr/local/share:/usr/share"));
    const auto file = dir.Path() / "a\\b c.txt";
    std::ofstream(file) << "hello\n";

    TargetOpener opener;
    EXPECT_EQ(opener.OpenTarget((dir.Path() / "gone.txt").string()), TargetOpener::kMissing);
    EXPECT_EQ(opener.OpenTarget(file.string()), "");
    EXPECT_EQ(opener.OpenTarget("www.example.org"), "");
    EXPECT_FALSE(std::filesystem::exists(marker));

    std::set<std::string> opened;
    GMainContext* context = g_main_context_default();
    for (int i = 0; i < 200 && opened.size() < 2; ++i) {
        while (g_main_context_iteration(context, FALSE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream lines(marker);
        opened.clear();
        for (std::string line; std::getline(lines, line);) {
            opened.insert(line);
        }
    }
    EXPECT_EQ(opened, (std::set<std::string>{file.string(), "http://www.example.org"}));
}

// What a person is told for targets that cannot be opened, found before anything is started.
TEST(TargetOpenerTest, SaysWhyATargetCannotBeOpened) {
    test::ScopedWorkDir dir;
    const auto data = dir.Path() / "share";
    std::filesystem::create_directories(data / "applications");
    // No handler is set up for any type here, so an existing file of an unknown type has none.
    ScopedEnv home("XDG_DATA_HOME", data.string());
    ScopedEnv config("XDG_CONFIG_HOME", (data / "applications").string());
    ScopedEnv dirs("XDG_DATA_DIRS", data.string());
    std::ofstream(dir.Path() / "plain.tavelo-unknown") << "x";
    struct Case {
        std::string target, reason;
    };
    const Case cases[] = {
        {(dir.Path() / "gone.txt").string(), TargetOpener::kMissing},
        {"missing/folder/", TargetOpener::kMissing},
        {"http://", TargetOpener::kBadAddress},
        {"https:///path", TargetOpener::kBadAddress},
        {"http://exa mple.org/", TargetOpener::kBadAddress},
        {"tavelo-unknown-scheme:x", TargetOpener::kNoHandler},
        {(dir.Path() / "plain.tavelo-unknown").string(), TargetOpener::kNoHandler},
        {"", TargetOpener::kNothing},
    };
    TargetOpener opener;
    for (const Case& c : cases) {
        EXPECT_EQ(opener.OpenTarget(c.target), c.reason) << c.target;
    }
}

}  // namespace
}  // namespace tavelo
