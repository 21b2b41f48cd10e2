/*
 * Decides at start-up whether GTK would use its XIM module with no server behind it, and if so
 * switches GTK to the simple input context. Apply gathers GTK_IM_MODULE, the gtk-im-module
 * setting, the LC_CTYPE locale and the contexts in GTK's module cache, and lets ImModuleChoice
 * pick a module. Only when that module is XIM does it compare XMODIFIERS against the XIM server
 * selections that some client owns on the root window. Displays other than X11 are left untouched.
 */
#include "app/gtk/ImModuleFallback.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <clocale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ImModuleChoice.h"

namespace tavelo {

namespace {

// Lets unique_ptr free Xlib allocations with XFree; a null pointer is skipped.
struct XFreeCloser {
    void operator()(void* data) const noexcept {
        if (data != nullptr) {
            XFree(data);
        }
    }
};

std::optional<std::string_view> Env(const char* name) {
    const char* value = g_getenv(name);
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

// The contexts of the module cache GTK itself reads.
std::vector<ImModuleChoice::Context> InstalledContexts() {
    // The call is deprecated but still names the cache GTK reads. A missing path or an unreadable
    // file gives no contexts.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    g_autofree char* path = gtk_rc_get_im_module_file();
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_autofree char* text = nullptr;
    gsize length = 0;
    if (path == nullptr || !g_file_get_contents(path, &text, &length, nullptr)) {
        return {};
    }
    return ImModuleChoice::ParseCache(std::string_view(text, length));
}

// The "@server=..." selections listed on the root window that some client owns.
std::vector<std::string> OwnedXimSelections(Display* display) {
    std::vector<std::string> owned;
    // With only_if_exists set to True, an atom nobody has interned gives None, so no servers are
    // reported and no atom is created.
    const Atom servers = XInternAtom(display, "XIM_SERVERS", True);
    if (servers == None) {
        return owned;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    // Reads up to 1024 32-bit units of the root window's list. Any result that is not a list of
    // 32-bit atoms counts as no servers.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), servers, 0, 1024, False,
                                          XA_ATOM, &type, &format, &count, &after, &raw);
    std::unique_ptr<unsigned char, XFreeCloser> data(raw);
    if (status != Success || type != XA_ATOM || format != 32 || data == nullptr) {
        return owned;
    }
    const auto* atoms = reinterpret_cast<const Atom*>(data.get());
    for (unsigned long i = 0; i < count; ++i) {
        // A listed server whose selection has no owner is not running and is left out.
        if (XGetSelectionOwner(display, atoms[i]) == None) {
            continue;
        }
        std::unique_ptr<char, XFreeCloser> name(XGetAtomName(display, atoms[i]));
        if (name != nullptr) {
            owned.emplace_back(name.get());
        }
    }
    return owned;
}

}  // namespace

void ImModuleFallback::Apply() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
        return;
    }
    GtkSettings* settings = gtk_settings_get_default();
    g_autofree char* setting = nullptr;
    g_object_get(settings, "gtk-im-module", &setting, nullptr);
    const char* lcCtype = std::setlocale(LC_CTYPE, nullptr);
    const std::optional<std::string_view> envModule = Env("GTK_IM_MODULE");
    const std::string chosen = ImModuleChoice::Chosen(
        envModule, setting != nullptr ? std::optional<std::string_view>(setting) : std::nullopt,
        lcCtype != nullptr ? lcCtype : "C", InstalledContexts());
    // Any other module, such as a working Fcitx or IBus one, is kept as it is.
    if (chosen != ImModuleChoice::kXim) {
        return;
    }
    const bool running = ImModuleChoice::ServerRunning(
        ImModuleChoice::XimServerName(Env("XMODIFIERS")), OwnedXimSelections(GDK_DISPLAY_XDISPLAY(display)));
    if (!ImModuleChoice::NeedsSimple(chosen, running)) {
        return;
    }
    // The variable outranks the setting, so it is only changed when it is what asked for XIM.
    if (envModule) {
        g_setenv("GTK_IM_MODULE", ImModuleChoice::kSimple, TRUE);
    }
    // The setting is switched as well, so GTK uses the simple context even when the variable was
    // never set.
    g_object_set(settings, "gtk-im-module", ImModuleChoice::kSimple, nullptr);
}

}  // namespace tavelo
