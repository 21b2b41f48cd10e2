#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "app/frame/ScreenRect.h"

namespace tavelo {

// A monitor: all of it, and the part panels leave to windows.
struct MonitorArea {
    ScreenRect geometry;
    ScreenRect workarea;
};

// Where the window goes on a screen: a stored or current place kept while the window can still be
// grabbed by its caption, else brought fully into the nearest monitor's work area.
class WindowPlacement {
public:
    // The caption's left part that must stay on a monitor for the window to count as reachable.
    static constexpr int kGripWidth = 60;
    static constexpr int kGripHeight = 25;

    // Whether the caption's left 60 x 25 pixels lie whole on the monitors.
    static bool Reachable(const ScreenRect& window, const std::vector<MonitorArea>& monitors);

    // The place for the window: its own when reachable; else inside the work area of the monitor
    // showing most of it, or nearest to it (top-left kept in view when the window is larger than the work area). Without
    // monitors the place is kept.
    static ScreenRect Place(const ScreenRect& window, const std::vector<MonitorArea>& monitors);

    // The monitors of the display, in screen coordinates.
    static std::vector<MonitorArea> Monitors(GdkDisplay* display);
};

}  // namespace tavelo
