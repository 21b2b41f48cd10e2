#include "app/gtk/WindowSizer.h"

#include <algorithm>

namespace tavelo {

void CWindowSizer::ResizeWindow(int width, int height) {
    int left = 0;
    int top = 0;
    const bool placed = gtk_widget_get_realized(GTK_WIDGET(m_window));
    if (placed) {
        gtk_window_get_position(m_window, &left, &top);
    }
    // A window that does not resize by hand takes its content's request as its size, so the
    // view's request is what shapes it; the view keeps at least one pixel either way.
    gtk_widget_set_size_request(m_view, std::max(1, width - m_frame.width),
                                std::max(1, height - m_frame.height));
    gtk_window_resize(m_window, std::max(1, width), std::max(1, height));
    if (placed) {
        gtk_window_move(m_window, left, top);
    }
}

}  // namespace tavelo
