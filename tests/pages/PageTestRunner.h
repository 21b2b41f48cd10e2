#pragma once

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/RequestRouter.h"
#include "app/gtk/IconWriter.h"
#include "app/gtk/ImportExport.h"
#include "app/gtk/PictureProbe.h"
#include "app/gtk/ScriptBridge.h"
#include "app/gtk/SyncSettings.h"
#include "app/gtk/WebPageView.h"
#include "app/gtk/WindowSizer.h"

namespace tavelo {

// Runs page test suites (tests/pages/*.test.js) in the real web view with the real bridge and
// routing: each suite gets a fresh working directory with a fresh database, its test code runs in
// the harness page, and the page under test runs in a frame of it.
class PageTestRunner : public ITargetOpener {
public:
    PageTestRunner(std::filesystem::path fixtures, std::filesystem::path artifacts);
    ~PageTestRunner() override;
    PageTestRunner(const PageTestRunner&) = delete;
    PageTestRunner& operator=(const PageTestRunner&) = delete;

    // Runs the suites in order; prints one line per test and a last summary line. Returns the
    // process exit status.
    int Run(const std::vector<std::filesystem::path>& suites);

    // The desktop's handlers are not started by tests; the targets are recorded for them instead.
    std::string OpenTarget(const std::string& target) override;

private:
    void ServeTest(WebKitURISchemeRequest* request, const std::string& rest);
    void ServeFixture(WebKitURISchemeRequest* request, const std::string& name);
    std::string Prepare(const std::string& body);
    // Puts fixture files and folders into the suite's working directory.
    std::string PlaceFiles(const nlohmann::json& files);
    void Input(const std::string& body);
    // The window a page opened over the test window (a file dialog), if one is on show.
    GtkWindow* OpenDialog() const;
    // null, or what a test needs to know of that dialog: the kind of its focus widget and the
    // text of that widget when it is an entry.
    nlohmann::json DialogState() const;
    void Screenshot(WebKitURISchemeRequest* request, const std::string& body);
    void EndSuite(int passed, int failed);
    void LeaveWorkDir();
    // Gives the page view the size, the window growing or shrinking around it.
    void SizeView(int width, int height);

    std::filesystem::path m_fixtures;
    std::filesystem::path m_artifacts;
    std::filesystem::path m_startDir;
    std::filesystem::path m_workDir;
    GtkWidget* m_window = nullptr;
    WebPageView m_page;
    PictureProbe m_pictures;
    std::unique_ptr<WindowSizer> m_sizer;
    IconWriter m_icons;
    ScriptBridge m_bridge;
    std::unique_ptr<RequestRouter> m_router;
    std::unique_ptr<ImportExport> m_importExport;
    std::unique_ptr<WindowSync> m_sync;
    std::unique_ptr<SyncSettings> m_syncSettings;
    std::string m_suiteName;
    std::string m_suiteSource;
    std::vector<std::string> m_opened;
    // Module, action and first argument of every request the pages sent.
    std::vector<std::array<std::string, 6>> m_requests;
    std::vector<std::string> m_refused;
    GMainLoop* m_loop = nullptr;
    bool m_suiteEnded = false;
    int m_passed = 0;
    int m_failed = 0;
};

}  // namespace tavelo
