/*
 * Converts between desktop positions and margins on one monitor. ForPosition picks the monitor
 * nearest the window's top-left corner and clamps that corner so the window fits; Position adds
 * the monitor's origin back; Dragged moves the margins while keeping the same monitor. Margins
 * name their monitor by index, so they hold only while the list keeps its order.
 */
#include "app/frame/LayerPlacement.h"

#include <algorithm>
#include <climits>

namespace tavelo {

namespace {

// How far a point lies from a rectangle: zero inside it.
long long DistanceTo(const ScreenRect& r, int x, int y) {
    // The result is squared, which is enough for comparing; r.x + r.width - 1 is the last column,
    // so a point inside gives 0.
    const long long dx = std::max({0, r.x - x, x - (r.x + r.width - 1)});
    const long long dy = std::max({0, r.y - y, y - (r.y + r.height - 1)});
    return dx * dx + dy * dy;
}

// A window larger than the monitor keeps its top-left corner in view.
int Clamp(int margin, int length, int size) { return std::max(0, std::min(margin, length - size)); }

}  // namespace

LayerMargins LayerPlacement::ForPosition(const ScreenRect& window,
                                         const std::vector<ScreenRect>& monitors) {
    // Without monitors the margins go on monitor 0, with negative coordinates raised to 0.
    if (monitors.empty()) {
        return {0, std::max(0, window.x), std::max(0, window.y)};
    }
    int nearest = 0;
    long long best = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long distance = DistanceTo(monitors[i], window.x, window.y);
        // Strict < keeps the earlier monitor on a tie; for 1500,10, monitor 0 is 221 squared away
        // and monitor 1, starting at y 200, is 190 squared, so monitor 1 wins.
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    const ScreenRect& m = monitors[static_cast<size_t>(nearest)];
    // For 1500,10 on monitor 1: 1500-1280 gives 220, and 10-200 gives -190, raised to 0.
    return {nearest, Clamp(window.x - m.x, m.width, window.width),
            Clamp(window.y - m.y, m.height, window.height)};
}

void LayerPlacement::Position(const LayerMargins& margins, const std::vector<ScreenRect>& monitors,
                              int& left, int& top) {
    left = margins.left;
    top = margins.top;
    // A monitor index outside the list leaves the margins unchanged as the position.
    if (margins.monitor >= 0 && static_cast<size_t>(margins.monitor) < monitors.size()) {
        left += monitors[static_cast<size_t>(margins.monitor)].x;
        top += monitors[static_cast<size_t>(margins.monitor)].y;
    }
}

LayerMargins LayerPlacement::Dragged(const LayerMargins& from, int dx, int dy, int width,
                                     int height, const std::vector<ScreenRect>& monitors) {
    LayerMargins to{from.monitor, from.left + dx, from.top + dy};
    if (from.monitor < 0 || static_cast<size_t>(from.monitor) >= monitors.size()) {
        to.left = std::max(0, to.left);
        to.top = std::max(0, to.top);
        return to;
    }
    const ScreenRect& m = monitors[static_cast<size_t>(from.monitor)];
    // For 100+2000 on a 1280-wide monitor with a 400-wide window, the cap 1280-400 gives 880.
    to.left = Clamp(to.left, m.width, width);
    to.top = Clamp(to.top, m.height, height);
    return to;
}

}  // namespace tavelo
