#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tavelo {

// The tooltip of a caption button: shown after the pointer has rested on the button for a second,
// hidden as soon as it leaves, is pressed or the window closes.
class FrameTooltip {
public:
    static constexpr guint kDelayMs = 1000;

    FrameTooltip() = default;
    ~FrameTooltip();
    FrameTooltip(const FrameTooltip&) = delete;
    FrameTooltip& operator=(const FrameTooltip&) = delete;

    // Starts the wait for a tooltip with this text near the given screen point; a text already
    // waiting or shown is replaced.
    void Arm(GtkWindow* owner, const std::string& text, int rootX, int rootY);
    void Hide();
    bool Visible() const { return m_popup != nullptr && gtk_widget_get_visible(m_popup); }
    std::string Text() const { return m_text; }

private:
    static gboolean OnDelay(gpointer self);
    void Show();

    GtkWindow* m_owner = nullptr;
    GtkWidget* m_popup = nullptr;
    GtkWidget* m_label = nullptr;
    guint m_timer = 0;
    std::string m_text;
    int m_x = 0;
    int m_y = 0;
};

}  // namespace tavelo
