#pragma once

#include <gtk/gtk.h>

#include "app/gtk/GHandles.h"

namespace tavelo {

// Gives the keyboard back to a window once a box over it (a message, a file dialog) has closed.
// Window managers that keep a window on the desktop from taking focus by itself (Openbox with a
// splash window) would otherwise leave the keyboard with no window at all.
class FocusReturn {
public:
    // Remembers the window and the widget in it that has the keyboard now.
    explicit FocusReturn(GtkWindow* window);
    // Makes the window active again and gives the remembered widget the keyboard.
    void Restore() const;

private:
    GObjectPtr<GtkWindow> m_window;
    GObjectPtr<GtkWidget> m_focus;
};

}  // namespace tavelo
