#include "app/gtk/WindowSizer.h"

#include <algorithm>

namespace tavelo {

void WindowSizer::ResizeWindow(int width, int height) {
    width = std::max(width, m_frame.width + 1);
    height = std::max(height, m_frame.height + 1);
    int left = 0;
    int top = 0;
    const bool placed = gtk_widget_get_realized(GTK_WIDGET(m_window));
    if (placed) {
        gtk_window_get_position(m_window, &left, &top);
    }
    gtk_widget_set_size_request(m_view, width - m_frame.width, height - m_frame.height);
    // A window that cannot be resized takes its content's natural size, which for a web view is
    // the size of the page it shows, so it would never shrink to the size asked for.
    gtk_window_set_resizable(m_window, TRUE);
    gtk_window_resize(m_window, width, height);
    if (placed) {
        gtk_window_move(m_window, left, top);
    }
}

}  // namespace tavelo
