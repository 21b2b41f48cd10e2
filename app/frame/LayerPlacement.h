#pragma once

#include <vector>

#include "app/frame/ScreenRect.h"

namespace tavelo {

// Where a surface anchored at a monitor's top-left corner sits: the monitor and the distances
// from that corner.
struct LayerMargins {
    int monitor = 0;
    int left = 0;
    int top = 0;
    friend bool operator==(const LayerMargins&, const LayerMargins&) = default;
};

// The arithmetic between desktop positions and layer-surface margins. A layer surface has no
// place of its own: the compositor puts it on one monitor at given margins, so a stored position
// is turned into margins on the monitor that holds it, and back again to be stored.
class LayerPlacement {
public:
    // The margins that put a window of the given size at `window`'s top-left: on the monitor
    // holding that corner, else the nearest one, kept whole on it where it fits. Without
    // monitors the position is taken as margins on the first one.
    static LayerMargins ForPosition(const ScreenRect& window, const std::vector<ScreenRect>& monitors);

    // The desktop position the margins stand for.
    static void Position(const LayerMargins& margins, const std::vector<ScreenRect>& monitors,
                         int& left, int& top);

    // The margins after the pointer has moved by dx, dy while dragging: the window stays on its
    // monitor, with its top-left corner in view.
    static LayerMargins Dragged(const LayerMargins& from, int dx, int dy, int width, int height,
                                const std::vector<ScreenRect>& monitors);
};

}  // namespace tavelo
