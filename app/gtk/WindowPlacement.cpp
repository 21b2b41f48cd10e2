#include "app/gtk/WindowPlacement.h"


namespace tavelo {

std::optional<ScreenRect> CWindowPlacement::Restorable(int left, int top, int width, int height,
                                                       const std::vector<ScreenRect>& monitors) {
    const ScreenRect window{left, top, width, height};
    for (const ScreenRect& m : monitors) {
        const bool overlaps = window.x < m.x + m.width && m.x < window.x + window.width &&
                              window.y < m.y + m.height && m.y < window.y + window.height;
        if (overlaps) {
            return window;
        }
    }
    return std::nullopt;
}

std::vector<ScreenRect> CWindowPlacement::Monitors(GdkDisplay* display) {
    std::vector<ScreenRect> monitors;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkRectangle area{};
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
        monitors.push_back({area.x, area.y, area.width, area.height});
    }
    return monitors;
}

}  // namespace tavelo
