/*
 * Reads and sends the EWMH properties and messages of an X11 window manager through the Xlib
 * display beneath GDK. ReadProperty fetches one property as raw bytes. WindowManagerName follows
 * the root window's _NET_SUPPORTING_WM_CHECK window to its _NET_WM_NAME, Attach passes that name
 * to DesktopKindFor and sets the window's hints from the result, and MayMinimize scans the
 * window's allowed actions. On a display that is not X11 the reads give an empty name or true, and
 * no message is sent.
 */
#include "app/gtk/frame/DesktopAttachment.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace tavelo {

namespace {

// Reads a window property of the given type; empty when it is missing.
std::string ReadProperty(Display* x, Window window, Atom property, Atom type, int format) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string value;
    // A length of 1024 counts 32-bit units, so at most 4096 bytes are asked for; a property of
    // another type or format gives an empty string rather than bytes read wrongly.
    if (XGetWindowProperty(x, window, property, 0, 1024, False, type, &actualType, &actualFormat,
                           &count, &after, &data) == Success &&
        actualType == type && actualFormat == format && data != nullptr) {
        // Xlib hands format-32 items over as longs.
        const size_t item = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
        // The raw bytes are kept so callers can read them back as longs; a format-32 window id
        // takes sizeof(long) bytes, which is 8 on a 64-bit build.
        value.assign(reinterpret_cast<const char*>(data), count * item);
    }
    // Freed whether or not the value was kept.
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

}  // namespace

std::string DesktopAttachment::WindowManagerName(GdkDisplay* display) {
    if (!GDK_IS_X11_DISPLAY(display)) {
        return {};
    }
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    // The check window may belong to a window manager that has gone, so X errors from these reads
    // are trapped and dropped, and the name then stays empty.
    gdk_x11_display_error_trap_push(display);
    const std::string check = ReadProperty(x, DefaultRootWindow(x),
                                           XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False),
                                           XA_WINDOW, 32);
    std::string name;
    // The first item is the check window's id; anything shorter means no window manager announced
    // itself.
    if (check.size() >= sizeof(long)) {
        const Window wm = static_cast<Window>(*reinterpret_cast<const long*>(check.data()));
        name = ReadProperty(x, wm, XInternAtom(x, "_NET_WM_NAME", False),
                            XInternAtom(x, "UTF8_STRING", False), 8);
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return name;
}

DesktopWindowKind DesktopAttachment::Attach(GtkWindow* window) {
    const DesktopWindowKind kind =
        DesktopKindFor(WindowManagerName(gtk_widget_get_display(GTK_WIDGET(window))));
    // Only the splash kind takes the splash-screen hint; every other kind keeps the normal hint.
    gtk_window_set_type_hint(window, kind == DesktopWindowKind::Splash
                                         ? GDK_WINDOW_TYPE_HINT_SPLASHSCREEN
                                         : GDK_WINDOW_TYPE_HINT_NORMAL);
    gtk_window_set_keep_below(window, TRUE);
    gtk_window_stick(window);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    return kind;
}

bool DesktopAttachment::MayMinimize(GtkWindow* window) {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (gdkWindow == nullptr || !GDK_IS_X11_DISPLAY(display)) {
        return true;
    }
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    gdk_x11_display_error_trap_push(display);
    const std::string actions =
        ReadProperty(x, GDK_WINDOW_XID(gdkWindow), XInternAtom(x, "_NET_WM_ALLOWED_ACTIONS", False),
                     XA_ATOM, 32);
    gdk_x11_display_error_trap_pop_ignored(display);
    // A missing property, one of another type or a trapped error all give an empty string, taken
    // as no word from the window manager.
    if (actions.empty()) {
        return true;
    }
    const Atom minimize = XInternAtom(x, "_NET_WM_ACTION_MINIMIZE", False);
    const auto* atoms = reinterpret_cast<const long*>(actions.data());
    // Each item is one long holding an atom; a list that has no minimise action forbids it.
    for (size_t i = 0; i < actions.size() / sizeof(long); ++i) {
        if (static_cast<Atom>(atoms[i]) == minimize) {
            return true;
        }
    }
    return false;
}

void DesktopAttachment::RequestShowDesktop(GdkDisplay* display) {
    if (!GDK_IS_X11_DISPLAY(display)) {
        return;
    }
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Window root = DefaultRootWindow(x);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(x, "_NET_SHOWING_DESKTOP", False);
    event.xclient.format = 32;
    // The value 1 asks for the desktop to be shown; the message goes to the root window with the
    // substructure masks, where window managers listen for such requests.
    event.xclient.data.l[0] = 1;
    XSendEvent(x, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Flushed so the request leaves now instead of waiting in Xlib's output buffer.
    XFlush(x);
}

}  // namespace tavelo
