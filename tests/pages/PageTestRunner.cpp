#include "tests/pages/PageTestRunner.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "storage/Database.h"
#include "storage/Parameters.h"
#include "storage/TextCodec.h"

namespace tavelo {

namespace {

constexpr int kDefaultWidth = 355;
constexpr int kDefaultHeight = 490;
// The view sits in the window as in the program's own frame: a title bar and thin borders.
constexpr PixelSize kFrame{8, 29};
// The view's margins are 25 at the top, 29 − 25 = 4 at the bottom and 8 / 2 = 4 on each side.
// Together they add exactly kFrame around the view.
constexpr int kFrameTop = 25;
// A suite that never reports ~done is failed after this many seconds.
constexpr guint kSuiteTimeoutSeconds = 180;
// This looser policy is served only for the harness page. Every other fixture gets
// ResourceScheme::kContentPolicy.
constexpr const char* kHarnessPolicy =
    "default-src tavelo: 'unsafe-inline' 'unsafe-eval'; frame-src *; connect-src tavelo:";

class QuietMessages : public IMessageBox {
public:
    // The text is printed as a '#' line, so it reads as a comment in the test output instead of
    // blocking on a box.
    void ShowMessage(const std::string& text) override {
        std::printf("# message box: %s\n", text.c_str());
    }
};

// Returns nullopt only when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The three text types get a fixed UTF-8 charset. Anything else is guessed from the file name
// alone, since no data is passed, with application/octet-stream as the fallback.
std::string ContentTypeOf(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    if (ext == ".html") {
        return "text/html; charset=utf-8";
    }
    if (ext == ".js") {
        return "text/javascript; charset=utf-8";
    }
    if (ext == ".css") {
        return "text/css; charset=utf-8";
    }
    g_autofree gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
    g_autofree gchar* mime = g_content_type_get_mime_type(type);
    return mime != nullptr ? mime : "application/octet-stream";
}

// Presses and releases the keys of a name such as "Return", "a" or "ctrl+shift+Tab" through the
// X server, as a keyboard would.
void PressKeys(Display* x, const std::string& name) {
    std::vector<KeyCode> codes;
    std::stringstream parts(name);
    std::string part;
    // Parts are split at '+', and ctrl, shift and alt become the left-hand keysyms. A part with no
    // keysym or no keycode is dropped silently.
    while (std::getline(parts, part, '+')) {
        if (part == "ctrl") {
            part = "Control_L";
        } else if (part == "shift") {
            part = "Shift_L";
        } else if (part == "alt") {
            part = "Alt_L";
        }
        const KeySym sym = XStringToKeysym(part.c_str());
        const KeyCode code = sym != NoSymbol ? XKeysymToKeycode(x, sym) : 0;
        if (code != 0) {
            codes.push_back(code);
        }
    }
    // All keys go down in order and come up in reverse, so modifiers are still held when the last
    // key is pressed. For "ctrl+shift+Tab" that is Control_L, Shift_L, Tab down, then Tab,
    // Shift_L, Control_L up.
    for (KeyCode code : codes) {
        XTestFakeKeyEvent(x, code, True, CurrentTime);
    }
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        XTestFakeKeyEvent(x, *it, False, CurrentTime);
    }
    XFlush(x);
}

// Types printable ASCII text key by key, with shift where the keyboard needs it.
void TypeText(Display* x, const std::string& text) {
    const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
    for (const char c : text) {
        // For ASCII, X keysyms equal the character codes, so each character is used as its own
        // keysym.
        const KeySym sym = static_cast<unsigned char>(c);
        const KeyCode code = XKeysymToKeycode(x, sym);
        if (code == 0) {
            continue;
        }
        // If level 0 of the key is not this keysym, the character sits on the shifted level. For
        // example, 'A' shares its key with 'a', so shift is held around it.
        const bool shifted = XkbKeycodeToKeysym(x, code, 0, 0) != sym;
        if (shifted) {
            XTestFakeKeyEvent(x, shift, True, CurrentTime);
        }
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        if (shifted) {
            XTestFakeKeyEvent(x, shift, False, CurrentTime);
        }
    }
    XFlush(x);
}

}  // namespace

PageTestRunner::PageTestRunner(std::filesystem::path fixtures, std::filesystem::path artifacts)
    : m_fixtures(std::move(fixtures)),
      m_artifacts(std::move(artifacts)),
      m_startDir(std::filesystem::current_path()),
      m_bridge(m_page, *this) {
    m_loop = g_main_loop_new(nullptr, FALSE);
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The runner takes its own reference to the window. The destructor destroys the window and
    // then drops this reference.
    g_object_ref_sink(m_window);
    gtk_window_set_title(GTK_WINDOW(m_window), "tavelo page tests");
    gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
    gtk_widget_set_size_request(m_page.Widget(), kDefaultWidth, kDefaultHeight);
    gtk_widget_set_margin_top(m_page.Widget(), kFrameTop);
    // 29 − 25 leaves 4 pixels at the bottom, so the view's margins add up to kFrame in each
    // direction.
    gtk_widget_set_margin_bottom(m_page.Widget(), kFrame.height - kFrameTop);
    gtk_widget_set_margin_start(m_page.Widget(), kFrame.width / 2);
    gtk_widget_set_margin_end(m_page.Widget(), kFrame.width / 2);
    gtk_container_add(GTK_CONTAINER(m_window), m_page.Widget());
    // The engine's tooltips (an element's title) would pop up under a resting pointer and take
    // the next synthetic click; tests read titles from the page instead.
    g_signal_connect(m_page.Widget(), "query-tooltip",
                     G_CALLBACK(+[](GtkWidget* view, gint, gint, gboolean, GtkTooltip*, gpointer) {
                         g_signal_stop_emission_by_name(view, "query-tooltip");
                         return FALSE;
                     }),
                     nullptr);
    // The sizer is given the frame so it can turn view sizes into window sizes.
    m_sizer = std::make_unique<WindowSizer>(GTK_WINDOW(m_window), m_page.Widget(), kFrame);
    gtk_window_move(GTK_WINDOW(m_window), 0, 0);
    gtk_widget_show_all(m_window);

    // Each request is recorded before it is routed, so ~state lists it even when routing throws.
    m_bridge.SetRoute([this](const ScriptBridge::Arguments& a) {
        m_requests.push_back({a[0], a[1], a[2], a[3], a[4], a[5]});
        m_router->ServerFun(a[0], a[1], a[2], a[3], a[4], a[5]);
    });
    m_page.Scheme().SetBridge(
        [this](const std::string& origin, const std::string& method, const std::string& body) {
            return m_bridge.Answer(origin, method, body);
        });
    // Paths under TEST go to ServeTest. The bridge above answers the page's calls into the
    // program.
    m_page.Scheme().SetTestHandler(
        [this](WebKitURISchemeRequest* request, const std::string& rest) { ServeTest(request, rest); });
    m_page.OnRefused([this](const std::string& uri) { m_refused.push_back(uri); });
}

PageTestRunner::~PageTestRunner() {
    // The working directory is left first, so the process is back in its starting directory before
    // anything is destroyed.
    LeaveWorkDir();
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
    g_main_loop_unref(m_loop);
}

int PageTestRunner::Run(const std::vector<std::filesystem::path>& suites) {
    for (const auto& suite : suites) {
        m_suiteName = suite.filename().string();
        const auto source = ReadFile(suite);
        std::printf("# %s\n", suite.string().c_str());
        if (!source) {
            std::printf("not ok - %s: cannot read the suite\n", m_suiteName.c_str());
            ++m_failed;
            continue;
        }
        m_suiteSource = *source;
        m_suiteEnded = false;
        m_opened.clear();
        m_requests.clear();
        m_refused.clear();
        // This drops every user script, including the clock and wake-up scripts a previous suite's
        // Prepare added. ReinstallExternal is then called on the clean content manager.
        webkit_user_content_manager_remove_all_scripts(m_page.Content());
        m_page.ReinstallExternal();
        SizeView(kDefaultWidth, kDefaultHeight);
        m_page.LoadUri("tavelo://app/TEST/harness");
        // On timeout the suite counts as 0 passed and 1 failed. If the page sends ~done later,
        // EndSuite ignores it.
        const guint timeout = g_timeout_add_seconds(
            kSuiteTimeoutSeconds,
            [](gpointer self) -> gboolean {
                auto* runner = static_cast<PageTestRunner*>(self);
                std::printf("not ok - %s: the suite did not finish in time\n",
                            runner->m_suiteName.c_str());
                runner->EndSuite(0, 1);
                return G_SOURCE_REMOVE;
            },
            this);
        // Blocks until EndSuite quits the loop.
        g_main_loop_run(m_loop);
        if (!m_suiteEnded) {
            g_source_remove(timeout);
        } else {
            // Removes every source still carrying this runner as its data, such as the timeout or
            // a pending ?run reload, so none fires during the next suite.
            g_source_remove_by_user_data(this);
        }
        // The page is unloaded before its working directory is removed.
        m_page.LoadUri("about:blank");
        LeaveWorkDir();
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", m_passed, m_failed);
    return m_failed == 0 ? 0 : 1;
}

void PageTestRunner::EndSuite(int passed, int failed) {
    // Both the timeout and ~done can reach here; only the first one counts.
    if (m_suiteEnded) {
        return;
    }
    m_suiteEnded = true;
    m_passed += passed;
    m_failed += failed;
    // A dialog that a failed suite left open would hold the input of every suite after it.
    for (int tries = 0; tries < 5; ++tries) {
        GtkWindow* left = OpenDialog();
        if (left == nullptr) {
            break;
        }
        if (GTK_IS_DIALOG(left)) {
            gtk_dialog_response(GTK_DIALOG(left), GTK_RESPONSE_CANCEL);
        }
        if (OpenDialog() == left) {
            gtk_widget_destroy(GTK_WIDGET(left));
        }
    }
    g_main_loop_quit(m_loop);
}

void PageTestRunner::LeaveWorkDir() {
    // An empty path means no suite prepared a directory, or it was already left.
    if (m_workDir.empty()) {
        return;
    }
    std::error_code ec;
    // The directory is changed back before removal, and errors are ignored through ec.
    std::filesystem::current_path(m_startDir, ec);
    std::filesystem::remove_all(m_workDir, ec);
    m_workDir.clear();
}

void PageTestRunner::SizeView(int width, int height) {
    // Arguments are view sizes; for example, 355×490 becomes a 363×519 window.
    m_sizer->ResizeWindow(width + kFrame.width, height + kFrame.height);
}

std::string PageTestRunner::OpenTarget(const std::string& target) {
    // Nothing is opened. The target is only recorded for ~state.
    m_opened.push_back(target);
    return {};
}

void PageTestRunner::ServeTest(WebKitURISchemeRequest* request, const std::string& rest) {
    using nlohmann::json;
    // Names starting with '~' are the harness's own calls. Any other name is served as a fixture.
    if (rest == "~suite") {
        ResourceScheme::FinishText(request, 200, "text/javascript; charset=utf-8", m_suiteSource);
    } else if (rest == "~name") {
        ResourceScheme::FinishText(request, 200, "application/json", json(m_suiteName).dump());
    } else if (rest == "~prepare") {
        // The answer always has status 200; an empty "error" means the suite is ready to run.
        const std::string error = Prepare(ResourceScheme::ReadBody(request));
        ResourceScheme::FinishText(request, 200, "application/json",
                                    json{{"error", error}}.dump());
        if (error.empty()) {
            // The harness runs again, now with the suite's clock from its first line.
            g_idle_add(
                [](gpointer self) -> gboolean {
                    static_cast<PageTestRunner*>(self)->m_page.LoadUri(
                        "tavelo://app/TEST/harness?run");
                    return G_SOURCE_REMOVE;
                },
                this);
        }
    } else if (rest == "~report") {
        std::printf("%s\n", ResourceScheme::ReadBody(request).c_str());
        std::fflush(stdout);
        ResourceScheme::FinishText(request, 200, "application/json", "{}");
    } else if (rest == "~done") {
        int passed = 0;
        // Defaults of 0 passed and 1 failed make a ~done body that cannot be read count as a
        // failure. For example, "{}" makes at() throw and leaves those defaults.
        int failed = 1;
        try {
            const json counts = json::parse(ResourceScheme::ReadBody(request));
            passed = counts.at("passed").get<int>();
            failed = counts.at("failed").get<int>();
        } catch (const json::exception&) {
        }
        ResourceScheme::FinishText(request, 200, "application/json", "{}");
        // The request is answered before the loop quits.
        EndSuite(passed, failed);
    } else if (rest == "~state") {
        ResourceScheme::FinishText(request, 200, "application/json",
                                    json{{"opened", m_opened}, {"refused", m_refused},
                                         {"requests", m_requests}, {"dialog", DialogState()},
                                         {"workDir", m_workDir.string()}}
                                        .dump());
    } else if (rest == "~input") {
        Input(ResourceScheme::ReadBody(request));
        ResourceScheme::FinishText(request, 200, "application/json", "{}");
    } else if (rest == "~screenshot") {
        Screenshot(request, ResourceScheme::ReadBody(request));
    } else {
        ServeFixture(request, rest);
    }
}

void PageTestRunner::ServeFixture(WebKitURISchemeRequest* request, const std::string& name) {
    // A name containing ".." anywhere is refused, which keeps lookups inside the fixtures folder.
    if (name.find("..") != std::string::npos) {
        ResourceScheme::FinishText(request, 404, "text/plain", "not found");
        return;
    }
    // The candidates are name.html, then name.js, then the name as given. A file that exists but
    // cannot be read falls through to the next one. For example, "harness" is served from
    // harness.html.
    for (const std::string suffix : {".html", ".js", ""}) {
        const std::filesystem::path path = m_fixtures / (name + suffix);
        if (!std::filesystem::is_regular_file(path)) {
            continue;
        }
        if (const auto text = ReadFile(path)) {
            // The harness lets its frame try any address, so that the view's own navigation
            // policy, not the harness's content policy, is what tests see refusing it.
            const char* policy = name == "harness" ? kHarnessPolicy : ResourceScheme::kContentPolicy;
            ResourceScheme::FinishText(request, 200, ContentTypeOf(path), *text, policy);
            return;
        }
    }
    ResourceScheme::FinishText(request, 404, "text/plain", "not found");
}

std::string PageTestRunner::Prepare(const std::string& body) {
    using nlohmann::json;
    json options;
    try {
        options = json::parse(body);
    } catch (const json::exception&) {
        return "the suite options are not readable";
    }
    // Any previous suite's directory is removed before a new one is made.
    LeaveWorkDir();
    std::string pattern = (std::filesystem::temp_directory_path() / "tavelo-page-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return "cannot make a working directory";
    }
    m_workDir = pattern;
    // The process works from the fresh directory, so the database and other relative paths the
    // program uses land there.
    std::filesystem::current_path(m_workDir);

    // The program's own first start creates the database with its full schema.
    QuietMessages messages;
    LoadParameters(" name='pos'", messages);
    if (options.contains("sql")) {
        DbConnection db = OpenDatabase();
        for (const auto& statement : options["sql"]) {
            const std::string sql = statement.get<std::string>();
            // Seeds are written as the program writes: in the database's code page.
            if (!ExecuteSql(db.get(), ToCodePage(sql))) {
                // Seeding stops at the first failing statement; the statements before it stay
                // applied.
                return "seed statement failed: " + sql + ": " + sqlite3_errmsg(db.get());
            }
        }
    }
    if (options.contains("files")) {
        if (const std::string error = PlaceFiles(options["files"]); !error.empty()) {
            return error;
        }
    }
    // A new router is built for each suite, over the freshly seeded directory.
    m_router = std::make_unique<RequestRouter>(
        RequestRouter::Platform{m_bridge, m_pictures, *m_sizer, m_icons, m_page.Chosen()});
    // Import and export are rebuilt lazily, at a suite's first exchange request.
    m_importExport.reset();
    m_router->m_onExchange = [this](const std::string& action, const std::string& a1,
                                    const std::string& a2, const std::string& a3,
                                    const std::string& a4) {
        if (!m_importExport) {
            m_importExport = std::make_unique<ImportExport>(
                GTK_WINDOW(m_window), m_bridge, ImportExport::TheServices(), [] {});
        }
        m_importExport->Request(action, a1, a2, a3, a4);
    };
    // The sync page's own side, without the syncs a running window starts by itself.
    m_syncSettings.reset();
    m_sync = std::make_unique<WindowSync>();
    m_syncSettings = std::make_unique<SyncSettings>(m_bridge, *m_sync);
    m_router->m_onSync = [this](const std::string& action, const std::string& a1) { m_syncSettings->Request(action, a1); };
    int viewWidth = kDefaultWidth;
    int viewHeight = kDefaultHeight;
    // A size is applied only when it is a two-element array; otherwise the default view size
    // stays.
    if (options.contains("size") && options["size"].is_array() && options["size"].size() == 2) {
        viewWidth = options["size"][0].get<int>();
        viewHeight = options["size"][1].get<int>();
        SizeView(viewWidth, viewHeight);
    }
    // The router is given the window size, meaning the view plus the frame.
    m_router->SetInitialSize(viewWidth + kFrame.width, viewHeight + kFrame.height);

    if (options.contains("clock") && options["clock"].is_string()) {
        const auto clock = ReadFile(m_fixtures / "clock.js");
        if (!clock) {
            return "clock.js is missing";
        }
        // The clock file is wrapped as a call with a JSON-quoted argument. A value X becomes
        // "(<clock.js source>)(\"X\");", which takes effect on the ?run reload.
        const std::string script =
            "(" + *clock + ")(" + json(options["clock"].get<std::string>()).dump() + ");";
        m_page.AddUserScript(script);
    }
    if (options.value("wakeUps", false)) {
        const auto wakeUps = ReadFile(m_fixtures / "wake-ups.js");
        if (!wakeUps) {
            return "wake-ups.js is missing";
        }
        m_page.AddUserScript("(" + *wakeUps + ")();");
    }
    return {};
}

std::string PageTestRunner::PlaceFiles(const nlohmann::json& files) {
    namespace fs = std::filesystem;
    for (const auto& entry : files) {
        std::error_code ec;
        try {
            // Each entry is an array. Its first item is the name, taken relative to the working
            // directory.
            std::string name = entry.at(0).get<std::string>();
            // [name, fixture, {bytes, link, fifo}]: a name whose %XX escapes are its bytes; a
            // symbolic link to the fixture text; a named pipe.
            const nlohmann::json kind = entry.size() > 2 ? entry.at(2) : nlohmann::json::object();
            if (kind.value("bytes", false)) {
                g_autofree gchar* bytes = g_uri_unescape_string(name.c_str(), nullptr);
                // When unescaping fails, the name stays as written.
                name = bytes != nullptr ? bytes : name;
            }
            const fs::path target = m_workDir / name;
            if (kind.value("link", false) || kind.value("fifo", false)) {
                fs::create_directories(target.parent_path(), ec);
                if (kind.value("fifo", false)) {
                    // The errno from mkfifo is put into ec, so every kind of entry shares the
                    // error check below.
                    ec.assign(mkfifo(target.c_str(), 0600) == 0 ? 0 : errno, std::generic_category());
                } else {
                    // The link points at the fixture text exactly as given; it is not joined to
                    // the fixtures folder.
                    fs::create_symlink(entry.at(1).get<std::string>(), target, ec);
                }
            } else if (entry.size() < 2) {
                // An entry that holds only a name makes a directory.
                fs::create_directories(target, ec);
            } else {
                fs::create_directories(target.parent_path(), ec);
                fs::copy_file(m_fixtures / entry.at(1).get<std::string>(), target,
                              fs::copy_options::overwrite_existing, ec);
            }
            // The first failure stops placing; entries placed before it stay.
            if (ec) {
                return "cannot place " + name + ": " + ec.message();
            }
        } catch (const nlohmann::json::exception&) {
            // JSON errors, such as a name that is not a string, all give this one message.
            return "a files entry is not [name] or [name, fixture]";
        }
    }
    return {};
}

void PageTestRunner::Input(const std::string& body) {
    using nlohmann::json;
    json input;
    try {
        // A malformed body is ignored without an answer that says so.
        input = json::parse(body);
    } catch (const json::exception&) {
        return;
    }
    GdkDisplay* display = gtk_widget_get_display(m_window);
    // Input needs an X11 display, because XTest drives it.
    if (!GDK_IS_X11_DISPLAY(display)) {
        return;
    }
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    GdkWindow* top = gtk_widget_get_window(m_window);
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(top, &originX, &originY);
    int viewX = 0;
    int viewY = 0;
    gtk_widget_translate_coordinates(m_page.Widget(), m_window, 0, 0, &viewX, &viewY);
    // Keys go where the X focus is; the window takes it as a person's click would give it, unless
    // a dialog the page opened stands over it, which is where a person's keys would go.
    if (GtkWindow* dialog = OpenDialog()) {
        XSetInputFocus(x, gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(dialog))),
                       RevertToParent, CurrentTime);
    } else {
        XSetInputFocus(x, gdk_x11_window_get_xid(top), RevertToParent, CurrentTime);
        gtk_widget_grab_focus(m_page.Widget());
    }
    const std::string type = input.value("type", "");
    if (type == "click") {
        // Screen position is the window's origin, plus the view's offset in the window, plus the
        // page's coordinate, with the fraction cut off. For example, origin (0,0), offset (4,25)
        // and x=10.7 give 14.
        const int px = originX + viewX + static_cast<int>(input.value("x", 0.0));
        const int py = originY + viewY + static_cast<int>(input.value("y", 0.0));
        // Only button 3 is kept as asked; every other value becomes button 1.
        const unsigned button = input.value("button", 1) == 3 ? 3 : 1;
        XTestFakeMotionEvent(x, -1, px, py, CurrentTime);
        XTestFakeButtonEvent(x, button, True, CurrentTime);
        XTestFakeButtonEvent(x, button, False, CurrentTime);
        XFlush(x);
    } else if (type == "wheel") {
        // X reports the wheel as presses of buttons 4 (up) and 5 (down).
        const int notches = input.value("notches", 0);
        XTestFakeMotionEvent(x, -1, originX + viewX + static_cast<int>(input.value("x", 0.0)),
                             originY + viewY + static_cast<int>(input.value("y", 0.0)),
                             CurrentTime);
        // Positive notches press button 5 and negative ones press button 4. For example, −2 gives
        // two presses of button 4.
        for (int i = 0; i < std::abs(notches); ++i) {
            XTestFakeButtonEvent(x, notches > 0 ? 5 : 4, True, CurrentTime);
            XTestFakeButtonEvent(x, notches > 0 ? 5 : 4, False, CurrentTime);
        }
        XFlush(x);
    } else if (type == "key") {
        PressKeys(x, input.value("name", ""));
    } else if (type == "text") {
        TypeText(x, input.value("text", ""));
    }
}

nlohmann::json PageTestRunner::DialogState() const {
    GtkWindow* dialog = OpenDialog();
    if (dialog == nullptr) {
        // No open dialog is reported as JSON null.
        return nullptr;
    }
    GtkWidget* focus = gtk_window_get_focus(dialog);
    int width = 0;
    int height = 0;
    gtk_window_get_size(dialog, &width, &height);
    const char* title = gtk_window_get_title(dialog);
    // The focused widget's type name and an entry's text let tests see where keys would go.
    return {{"title", title != nullptr ? title : ""},
            {"size", {width, height}},
            {"focus", focus != nullptr ? G_OBJECT_TYPE_NAME(focus) : ""},
            {"text", focus != nullptr && GTK_IS_ENTRY(focus)
                         ? gtk_entry_get_text(GTK_ENTRY(focus))
                         : ""}};
}

GtkWindow* PageTestRunner::OpenDialog() const {
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    // The first mapped toplevel that is transient for the main window counts as the open dialog.
    for (GList* w = windows; w != nullptr && found == nullptr; w = w->next) {
        auto* window = GTK_WINDOW(w->data);
        if (GTK_WIDGET(window) != m_window && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
            gtk_window_get_transient_for(window) == GTK_WINDOW(m_window)) {
            found = window;
        }
    }
    // The list owns no references to the windows, so only the list itself is freed.
    g_list_free(windows);
    return found;
}

void PageTestRunner::Screenshot(WebKitURISchemeRequest* request, const std::string& body) {
    std::string name = "shot";
    try {
        name = nlohmann::json::parse(body).at("name").get<std::string>();
    } catch (const nlohmann::json::exception&) {
    }
    // Slashes are replaced, so the file stays in the artifacts folder.
    for (char& c : name) {
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(m_artifacts, ec);
    // The stem is the suite's file name up to its first dot. For example, suite "week.test.js"
    // with name "a/b" gives week-a_b.png.
    std::string stem = m_suiteName.substr(0, m_suiteName.find('.'));
    // A run confined to one font (run.sh's font passes) names its pictures after that font.
    if (const char* font = g_getenv("TAVELO_PAGE_FONT"); font && *font) {
        stem += std::string("-") + font;
    }
    struct Pending {
        WebKitURISchemeRequest* request;
        std::string path;
    };
    // The request is referenced so it outlives this call. The callback takes ownership of Pending
    // and drops the reference.
    auto* pending = new Pending{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
                                (m_artifacts / (stem + "-" + name + ".png")).string()};
    webkit_web_view_get_snapshot(
        m_page.View(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending> p(static_cast<Pending*>(data));
            cairo_surface_t* surface =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
            // The answer is always status 200. A missing snapshot or a PNG that cannot be written
            // is reported in the body.
            std::string answer = R"({"error":"no snapshot"})";
            if (surface != nullptr) {
                if (cairo_surface_write_to_png(surface, p->path.c_str()) == CAIRO_STATUS_SUCCESS) {
                    answer = nlohmann::json{{"path", p->path}}.dump();
                }
                cairo_surface_destroy(surface);
            }
            ResourceScheme::FinishText(p->request, 200, "application/json", answer);
            g_object_unref(p->request);
        },
        pending);
}

}  // namespace tavelo
