#include "app/gtk/WindowPlacement.h"

#include <algorithm>
#include <climits>

namespace tavelo {

namespace {

long long Overlap(const ScreenRect& a, const ScreenRect& b) {
    const long long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// How far apart two rectangles lie: zero when they touch or overlap.
long long Distance(const ScreenRect& a, const ScreenRect& b) {
    const long long dx = std::max({0, b.x - (a.x + a.width), a.x - (b.x + b.width)});
    const long long dy = std::max({0, b.y - (a.y + a.height), a.y - (b.y + b.height)});
    return dx * dx + dy * dy;
}

int Clamp(int value, int low, int length, int size) {
    // A window larger than the area keeps its top-left edge in view.
    return std::max(low, std::min(value, low + length - size));
}

}  // namespace

bool WindowPlacement::Reachable(const ScreenRect& window, const std::vector<MonitorArea>& monitors) {
    const ScreenRect grip{window.x, window.y, kGripWidth, kGripHeight};
    // Monitors do not overlap, so the grip is covered when its parts on them add up to it.
    long long covered = 0;
    for (const MonitorArea& m : monitors) {
        covered += Overlap(grip, m.geometry);
    }
    return covered >= static_cast<long long>(kGripWidth) * kGripHeight;
}

ScreenRect WindowPlacement::Place(const ScreenRect& window, const std::vector<MonitorArea>& monitors) {
    if (monitors.empty() || Reachable(window, monitors)) {
        return window;
    }
    // The monitor showing most of the window, else the one nearest to it.
    const MonitorArea* nearest = &monitors.front();
    long long bestOverlap = -1;
    long long bestDistance = LLONG_MAX;
    for (const MonitorArea& m : monitors) {
        const long long overlap = Overlap(window, m.geometry);
        const long long distance = Distance(window, m.geometry);
        if (overlap > bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
            bestOverlap = overlap;
            bestDistance = distance;
            nearest = &m;
        }
    }
    const ScreenRect& area = nearest->workarea;
    return {Clamp(window.x, area.x, area.width, window.width),
            Clamp(window.y, area.y, area.height, window.height), window.width, window.height};
}

std::vector<MonitorArea> WindowPlacement::Monitors(GdkDisplay* display) {
    std::vector<MonitorArea> monitors;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle geometry{};
        GdkRectangle workarea{};
        gdk_monitor_get_geometry(monitor, &geometry);
        gdk_monitor_get_workarea(monitor, &workarea);
        monitors.push_back({{geometry.x, geometry.y, geometry.width, geometry.height},
                            {workarea.x, workarea.y, workarea.width, workarea.height}});
    }
    return monitors;
}

}  // namespace tavelo
