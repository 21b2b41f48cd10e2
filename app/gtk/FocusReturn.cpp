#include "app/gtk/FocusReturn.h"

#include <gdk/gdkx.h>

namespace tavelo {

namespace {

GtkWidget* RefOrNull(GtkWidget* widget) {
    return widget != nullptr ? GTK_WIDGET(g_object_ref(widget)) : nullptr;
}

}  // namespace

FocusReturn::FocusReturn(GtkWindow* window)
    : m_window(window != nullptr ? GTK_WINDOW(g_object_ref(window)) : nullptr),
      m_focus(window != nullptr ? RefOrNull(gtk_window_get_focus(window)) : nullptr) {}

void FocusReturn::Restore() const {
    // A window not yet on show (a message about the database before the first page) stays so.
    if (!m_window || !gtk_widget_get_mapped(GTK_WIDGET(m_window.get()))) {
        return;
    }
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_window.get()));
    // The box was closed by a key or a click whose time is gone by now; the server's time is
    // later than both, so a window manager that weighs times lets the window have the focus.
    const guint32 time =
        GDK_IS_X11_WINDOW(window) ? gdk_x11_get_server_time(window) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(m_window.get(), time);
    if (m_focus && gtk_widget_get_toplevel(m_focus.get()) == GTK_WIDGET(m_window.get())) {
        gtk_widget_grab_focus(m_focus.get());
    }
}

}  // namespace tavelo
