#include "app/gtk/WindowPlacement.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelo {
namespace {

// Two monitors side by side; the left one has a 30-pixel panel at its top.
const std::vector<MonitorArea> kMonitors{
    {{0, 0, 1280, 1024}, {0, 30, 1280, 994}},
    {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}},
};

TEST(WindowPlacementTest, KeepsAPlaceWhoseCaptionGripLiesOnAMonitorElseBringsTheWindowIn) {
    struct Case {
        int left, top;
        int x, y;  // where the 363 x 519 window goes
    };
    const Case cases[] = {
        {100, 100, 100, 100},      // well inside
        {-8, 20, 0, 30},           // grip cut at the left edge: into the work area
        {0, 0, 0, 0},              // grip whole at the corner, even under the panel
        {1220, 500, 1220, 500},    // grip's last column at the left monitor's edge
        {1221, 500, 1221, 500},    // grip across the two monitors
        {3140, 1055, 3140, 1055},  // grip's last pixel on the right monitor
        {3141, 1055, 2837, 561},   // one pixel off: fully into the right monitor
        {1245, 1013, 1280, 561},   // the grip half off both: onto the one showing most
        {1245, 2000, 1280, 561},   // below both: the nearer one
        {-5000, -5000, 0, 30},
        {100, 1024, 100, 505},     // just under the left monitor
    };
    for (const Case& c : cases) {
        const ScreenRect place = WindowPlacement::Place({c.left, c.top, 363, 519}, kMonitors);
        EXPECT_EQ(place, (ScreenRect{c.x, c.y, 363, 519})) << c.left << "," << c.top;
    }
}

TEST(WindowPlacementTest, AWindowShowingOnlyACornerIsBroughtIn) {
    const std::vector<MonitorArea> one{{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}};
    EXPECT_EQ(WindowPlacement::Place({1245, 1013, 363, 519}, one), (ScreenRect{917, 505, 363, 519}));
}

TEST(WindowPlacementTest, AWindowLargerThanTheWorkAreaKeepsItsTopLeftInView) {
    const ScreenRect place = WindowPlacement::Place({-3000, 2000, 2000, 1500}, kMonitors);
    EXPECT_EQ(place, (ScreenRect{0, 30, 2000, 1500}));
}

TEST(WindowPlacementTest, WithoutMonitorsThePlaceIsKept) {
    EXPECT_EQ(WindowPlacement::Place({-5000, 7, 363, 519}, {}), (ScreenRect{-5000, 7, 363, 519}));
}

}  // namespace
}  // namespace tavelo
