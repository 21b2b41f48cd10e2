/*
 * Shows a text tip for the custom frame after a delay, near a pointer position given in root
 * coordinates. Arm records the owner, text and position and starts a one-shot timer. The timer's
 * callback shows a popup window that is built on first use and then reused; Hide hides it again
 * and the destructor destroys it.
 */
#include "app/gtk/frame/FrameTooltip.h"

#include <algorithm>

namespace tavelo {

FrameTooltip::~FrameTooltip() {
    // Removes a pending timer first, so its callback never runs on a destroyed object.
    Hide();
    if (m_popup != nullptr) {
        gtk_widget_destroy(m_popup);
    }
}

void FrameTooltip::Arm(GtkWindow* owner, const std::string& text, int rootX, int rootY) {
    // Arming again drops the earlier timer and hides a tip already shown, so only the latest text
    // and position appear.
    Hide();
    m_owner = owner;
    m_text = text;
    m_x = rootX;
    m_y = rootY;
    m_timer = g_timeout_add(kDelayMs, &FrameTooltip::OnDelay, this);
}

void FrameTooltip::Hide() {
    if (m_timer != 0) {
        g_source_remove(m_timer);
        m_timer = 0;
    }
    if (m_popup != nullptr) {
        gtk_widget_hide(m_popup);
    }
}

gboolean FrameTooltip::OnDelay(gpointer self) {
    auto* tip = static_cast<FrameTooltip*>(self);
    // Cleared before showing because returning G_SOURCE_REMOVE ends the source, and a later Hide
    // must not remove it again.
    tip->m_timer = 0;
    tip->Show();
    return G_SOURCE_REMOVE;
}

void FrameTooltip::Show() {
    if (m_popup == nullptr) {
        // A popup styled by the theme as its own tooltips are.
        m_popup = gtk_window_new(GTK_WINDOW_POPUP);
        gtk_window_set_type_hint(GTK_WINDOW(m_popup), GDK_WINDOW_TYPE_HINT_TOOLTIP);
        gtk_style_context_add_class(gtk_widget_get_style_context(m_popup), GTK_STYLE_CLASS_TOOLTIP);
        gtk_widget_set_name(m_popup, "tavelo-frame-tooltip");
        m_label = gtk_label_new("");
        gtk_widget_set_margin_start(m_label, 6);
        gtk_widget_set_margin_end(m_label, 6);
        gtk_widget_set_margin_top(m_label, 4);
        gtk_widget_set_margin_bottom(m_label, 4);
        gtk_container_add(GTK_CONTAINER(m_popup), m_label);
    }
    if (m_owner != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(m_popup), m_owner);
    }
    gtk_label_set_text(GTK_LABEL(m_label), m_text.c_str());
    gtk_widget_show_all(m_popup);
    // Below and a little right of the pointer, as tooltips stand, but never past the monitor's
    // edge: the close button sits at the window's right edge.
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(m_popup), &width, &height);
    // Without a monitor the area is vast, so the clamps below change nothing.
    GdkRectangle area{m_x, m_y, G_MAXINT / 2, G_MAXINT / 2};
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(gtk_widget_get_display(m_popup), m_x, m_y);
    if (monitor != nullptr) {
        gdk_monitor_get_geometry(monitor, &area);
    }
    // With a monitor from 0 to 1920, a pointer at 1910 and a tip 80 wide, x becomes min(1914,
    // 1840) = 1840.
    const int x = std::max(area.x, std::min(m_x + 4, area.x + area.width - width));
    // Below the pointer when the tip fits above the monitor's bottom, otherwise above it with a
    // 4-pixel gap.
    const int y = m_y + 20 + height <= area.y + area.height ? m_y + 20 : m_y - 4 - height;
    gtk_window_move(GTK_WINDOW(m_popup), x, y);
}

}  // namespace tavelo
