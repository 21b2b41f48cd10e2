#pragma once

#include <gtk/gtk.h>

#include <string>

#include "app/frame/DesktopKind.h"

namespace tavelo {

// Puts the window on the desktop: below every ordinary window, on every workspace, off the task
// bar and the pager, and in view while the desktop is shown.
class DesktopAttachment {
public:
    // Sets the window's hints; call before the window is first shown. Without a window manager
    // the hints change nothing and the window stays an ordinary one.
    static DesktopWindowKind Attach(GtkWindow* window);

    // The running window manager's name, empty when none announces itself.
    static std::string WindowManagerName(GdkDisplay* display);

    // Whether the window manager lets the window be minimised; true when it does not say.
    static bool MayMinimize(GtkWindow* window);

    // Asks the window manager to show the desktop.
    static void RequestShowDesktop(GdkDisplay* display);
};

}  // namespace tavelo
