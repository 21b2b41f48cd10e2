#include "app/gtk/Application.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <string>

#include "app/LoginStart.h"
#include "app/gtk/DisplayBackend.h"
#include "app/gtk/ImModuleFallback.h"
#include "app/gtk/MainWindow.h"

namespace tavelo {

namespace {

constexpr const char* kNoDisplay =
    "tavelo: no X display is available (DISPLAY is not set or cannot be opened), nor a Wayland\n"
    "compositor that offers layer surfaces.\n"
    "Tavelo needs one of them; to run it without a screen, start a virtual X display:\n"
    "    Xvfb :99 -screen 0 1280x1024x24 &\n"
    "    DISPLAY=:99 tavelo-launch\n"
    "or in one step: xvfb-run -a tavelo-launch\n";

gboolean CloseOnSignal(gpointer dlg) {
    static_cast<MainWindow*>(dlg)->EndNow();
    return G_SOURCE_CONTINUE;
}

// The program's bus name for the data folder it works in: each folder has its own window, and
// two programs on different folders run side by side.
std::string InstanceId() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    folder = std::filesystem::weakly_canonical(folder, ec);
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : folder.string()) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".d%016" PRIx64, hash);
    return std::string(LoginStart::kAppId) + suffix;
}

// Claims the data folder's name on the session bus. Null when this process owns it or there is
// no bus to ask (then every start opens its window, as it always did); otherwise the running
// program has been asked to come forward and this one has nothing more to do.
GApplication* ClaimFolder(bool& otherRuns) {
    otherRuns = false;
    const char* bus = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0') {
        return nullptr;
    }
    GApplication* app = g_application_new(InstanceId().c_str(), G_APPLICATION_DEFAULT_FLAGS);
    g_autoptr(GError) error = nullptr;
    if (!g_application_register(app, nullptr, &error)) {
        g_object_unref(app);
        return nullptr;
    }
    if (g_application_get_is_remote(app)) {
        otherRuns = true;
        g_application_activate(app);
        if (GDBusConnection* connection = g_application_get_dbus_connection(app)) {
            g_dbus_connection_flush_sync(connection, nullptr, nullptr);
        }
        g_object_unref(app);
        return nullptr;
    }
    return app;
}

}  // namespace

int Application::Run(int argc, char** argv) {
    // Window positions are core to the program: X11 lets a window place itself, and Wayland only
    // where the compositor offers layer surfaces.
    gdk_set_allowed_backends(DisplayBackend::Choose());
    g_set_prgname("tavelo");
    g_set_application_name("Tavelo");
    if (!gtk_init_check(&argc, &argv)) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    bool otherRuns = false;
    g_autoptr(GApplication) folderClaim = ClaimFolder(otherRuns);
    if (otherRuns) {
        return 0;
    }
    ImModuleFallback::Apply();
    MainWindow dlg;
    // A second start on this data folder brings this window forward instead of opening another.
    if (folderClaim != nullptr) {
        g_signal_connect(folderClaim, "activate", G_CALLBACK(+[](GApplication*, gpointer window) {
                             gtk_window_present(GTK_WINDOW(window));
                         }),
                         dlg.Window());
    }
    // Ending the session or the terminal ends the program even while a message is up, and the
    // position is stored as on any close.
    const guint term = g_unix_signal_add(SIGTERM, &CloseOnSignal, &dlg);
    const guint hup = g_unix_signal_add(SIGHUP, &CloseOnSignal, &dlg);
    const guint intr = g_unix_signal_add(SIGINT, &CloseOnSignal, &dlg);
    dlg.Run();
    g_source_remove(term);
    g_source_remove(hup);
    g_source_remove(intr);
    return 0;
}

}  // namespace tavelo
