#pragma once

#include <string_view>

namespace tavelo {

// The window type the program asks for so that it stays in view while the desktop is shown:
// window managers differ in which windows they leave there.
enum class DesktopWindowKind {
    // An ordinary window kept below the others and off the task bar; window managers that hide
    // only task-bar windows when showing the desktop leave it in view.
    Normal,
    // A splash screen: window managers that hide every ordinary window leave splash screens in
    // view, and still let the user move them.
    Splash,
};

// The kind for the window manager of the given name (as it announces itself, _NET_WM_NAME);
// an unknown or missing window manager gets Normal.
DesktopWindowKind DesktopKindFor(std::string_view windowManager);

}  // namespace tavelo
