#include "app/frame/LayerPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelo {
namespace {

// Two monitors side by side, the right one smaller and lower.
const std::vector<ScreenRect> kMonitors = {{0, 0, 1280, 1024}, {1280, 200, 800, 600}};

TEST(LayerPlacement, AStoredPositionBecomesMarginsOnTheMonitorThatHoldsIt) {
    struct Case {
        ScreenRect window;
        LayerMargins margins;
    };
    const std::vector<Case> cases = {
        {{100, 50, 400, 300}, {0, 100, 50}},
        {{1300, 250, 400, 300}, {1, 20, 50}},
        // Off to the right of the second monitor: kept whole on it.
        {{2500, 300, 400, 300}, {1, 400, 100}},
        // Above the second monitor's top, beside the first: the second is nearer.
        {{1500, 10, 400, 300}, {1, 220, 0}},
        // Left of every monitor and hanging off the bottom.
        {{-500, 900, 400, 300}, {0, 0, 724}},
        // Wider than its monitor: the left edge stays in view.
        {{1400, 300, 1000, 300}, {1, 0, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayerPlacement::ForPosition(c.window, kMonitors), c.margins)
            << c.window.x << "," << c.window.y;
    }
}

TEST(LayerPlacement, MarginsTurnBackIntoTheSamePosition) {
    for (const ScreenRect window : {ScreenRect{100, 50, 400, 300}, ScreenRect{1300, 250, 400, 300}}) {
        int left = 0;
        int top = 0;
        LayerPlacement::Position(LayerPlacement::ForPosition(window, kMonitors), kMonitors, left,
                                 top);
        EXPECT_EQ(left, window.x);
        EXPECT_EQ(top, window.y);
    }
}

TEST(LayerPlacement, WithoutMonitorsThePositionIsUsedAsItIs) {
    EXPECT_EQ(LayerPlacement::ForPosition({30, 40, 400, 300}, {}), (LayerMargins{0, 30, 40}));
    EXPECT_EQ(LayerPlacement::ForPosition({-30, -40, 400, 300}, {}), (LayerMargins{0, 0, 0}));
}

TEST(LayerPlacement, ADragFollowsThePointerButStaysOnItsMonitor) {
    struct Case {
        LayerMargins from;
        int dx, dy;
        LayerMargins to;
    };
    const std::vector<Case> cases = {
        {{0, 100, 100}, 30, -20, {0, 130, 80}},
        {{0, 100, 100}, -500, -500, {0, 0, 0}},
        {{0, 100, 100}, 2000, 2000, {0, 880, 724}},
        {{1, 10, 10}, 1000, 0, {1, 400, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayerPlacement::Dragged(c.from, c.dx, c.dy, 400, 300, kMonitors), c.to)
            << c.dx << "," << c.dy;
    }
}

}  // namespace
}  // namespace tavelo
