#include "app/gtk/frame/LayerShellPlacement.h"

#ifdef TAVELO_LAYER_SHELL
#include <gtk-layer-shell.h>
#endif

namespace tavelo {

bool LayerShellPlacement::Supported() {
#ifdef TAVELO_LAYER_SHELL
    return gtk_layer_is_supported() != FALSE;
#else
    return false;
#endif
}

LayerShellPlacement::LayerShellPlacement(GtkWindow* window) : m_window(window) {
#ifdef TAVELO_LAYER_SHELL
    gtk_layer_init_for_window(window);
    // Desktops that hide windows to show the desktop tell their own surfaces by this namespace.
    gtk_layer_set_namespace(window, "desktop");
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_BOTTOM);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
    // Margins count from the monitor's corner, not from what panels leave, so a stored place
    // means the same spot it does under X11.
    gtk_layer_set_exclusive_zone(window, -1);
    // The entry dialogs need the keyboard once the window is clicked, and only then.
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
    Apply();
#endif
}

LayerShellPlacement::~LayerShellPlacement() {
    if (m_clock != nullptr) {
        g_signal_handlers_disconnect_by_data(m_clock, this);
        g_object_unref(m_clock);
    }
}

void LayerShellPlacement::WatchFrames() {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(m_window));
    if (clock == m_clock) {
        return;
    }
    if (m_clock != nullptr) {
        g_signal_handlers_disconnect_by_data(m_clock, this);
        g_object_unref(m_clock);
    }
    m_clock = clock != nullptr ? GDK_FRAME_CLOCK(g_object_ref(clock)) : nullptr;
    if (m_clock != nullptr) {
        g_signal_connect(m_clock, "after-paint", G_CALLBACK(&LayerShellPlacement::OnAfterPaint), this);
        g_signal_connect(m_clock, "before-paint", G_CALLBACK(&LayerShellPlacement::OnBeforePaint),
                         this);
    }
}

void LayerShellPlacement::OnAfterPaint(GdkFrameClock*, gpointer self) {
    auto* placement = static_cast<LayerShellPlacement*>(self);
    if (placement->m_move == MoveState::Waiting) {
        placement->m_move = MoveState::Sent;
    }
}

void LayerShellPlacement::OnBeforePaint(GdkFrameClock*, gpointer self) {
    // The clock paints again only once the compositor has shown the frame that carried the
    // margins, so from here on the pointer counts from them.
    auto* placement = static_cast<LayerShellPlacement*>(self);
    if (placement->m_move == MoveState::Sent) {
        placement->m_move = MoveState::Settled;
    }
}

std::vector<ScreenRect> LayerShellPlacement::Monitors() const {
    std::vector<ScreenRect> monitors;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(m_window));
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkRectangle geometry{};
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
        monitors.push_back({geometry.x, geometry.y, geometry.width, geometry.height});
    }
    return monitors;
}

void LayerShellPlacement::Position(int& left, int& top) const {
    LayerPlacement::Position(m_margins, Monitors(), left, top);
}

void LayerShellPlacement::FillMonitor(bool fill) {
    m_filling = fill;
    Apply();
}

void LayerShellPlacement::MoveTo(int left, int top, int width, int height) {
    m_margins = LayerPlacement::ForPosition({left, top, width, height}, Monitors());
    Apply();
}

void LayerShellPlacement::BeginDrag(int windowX, int windowY) { m_grab = {windowX, windowY}; }

bool LayerShellPlacement::DragTo(int windowX, int windowY) {
    // A place counted from margins the compositor may not have used yet would send the window
    // past the pointer; the next motion once they are in use catches up.
    if (m_move != MoveState::Settled) {
        return false;
    }
    int width = 0;
    int height = 0;
    gtk_window_get_size(m_window, &width, &height);
    // The pointer stays where it took hold of the window, so the window moves by how far the
    // pointer has come from that spot.
    const LayerMargins moved = LayerPlacement::Dragged(m_margins, windowX - m_grab.x,
                                                       windowY - m_grab.y, width, height, Monitors());
    if (moved == m_margins) {
        return false;
    }
    m_margins = moved;
    WatchFrames();
    if (m_clock != nullptr) {
        m_move = MoveState::Waiting;
    }
    Apply();
    return true;
}

void LayerShellPlacement::Apply() {
#ifdef TAVELO_LAYER_SHELL
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(m_window));
    GdkMonitor* monitor = m_margins.monitor < gdk_display_get_n_monitors(display)
                              ? gdk_display_get_monitor(display, m_margins.monitor)
                              : nullptr;
    gtk_layer_set_monitor(m_window, monitor);
    // Anchored to every edge without margins, the compositor gives the surface the monitor's size.
    gtk_layer_set_anchor(m_window, GTK_LAYER_SHELL_EDGE_RIGHT, m_filling);
    gtk_layer_set_anchor(m_window, GTK_LAYER_SHELL_EDGE_BOTTOM, m_filling);
    gtk_layer_set_margin(m_window, GTK_LAYER_SHELL_EDGE_LEFT, m_filling ? 0 : m_margins.left);
    gtk_layer_set_margin(m_window, GTK_LAYER_SHELL_EDGE_TOP, m_filling ? 0 : m_margins.top);
#endif
}

}  // namespace tavelo
