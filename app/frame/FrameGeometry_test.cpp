/*
 * Checks the frame's layout for a 400 by 600 window down to single pixels, how the buttons shift
 * when one is missing, hit testing at the edges of each part, the skin picture and tooltip each
 * button takes, and when a hover change asks for a redraw. The expected rectangles are exclusive
 * on the right and bottom, so a case one pixel either side of an edge tells which side that pixel
 * falls on.
 */
#include "app/frame/FrameGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo {
namespace {

// Buttons run right to left from 4 pixels inside the right edge, each 24 wide, giving close
// 372–396, maximize 348–372 and about 324–348; the client area is the window less the 4-pixel
// borders and the 25-pixel title bar, so a height of 600 ends it at 596.
TEST(FrameGeometry, AWindow400WideHasItsButtonsAtTheRightEdge) {
    const FrameGeometry frame(400, 600);
    EXPECT_EQ(frame.Button(FrameButton::Close), (FrameRect{372, 2, 396, 24}));
    EXPECT_EQ(frame.Button(FrameButton::Maximize), (FrameRect{348, 2, 372, 24}));
    EXPECT_EQ(frame.Button(FrameButton::About), (FrameRect{324, 2, 348, 24}));
    EXPECT_EQ(frame.SystemMenu(), (FrameRect{9, 4, 25, 20}));
    EXPECT_EQ(frame.Logo(), (FrameRect{2, 2, 82, 24}));
    EXPECT_EQ(frame.Client(), (FrameRect{4, 25, 396, 596}));
}

// Without maximize, about moves to 348–372; without about, the point 330, inside about's usual
// 324–348, hits no button.
TEST(FrameGeometry, AMissingMaximizeButtonMovesAboutNextToClose) {
    const FrameGeometry noMaximize(400, 600, true, false);
    EXPECT_TRUE(noMaximize.Button(FrameButton::Maximize).Empty());
    EXPECT_EQ(noMaximize.Button(FrameButton::About), (FrameRect{348, 2, 372, 24}));
    const FrameGeometry noAbout(400, 600, false, true);
    EXPECT_TRUE(noAbout.Button(FrameButton::About).Empty());
    EXPECT_EQ(noAbout.HitButton(330, 10), FrameButton::None);
}

TEST(FrameGeometry, HitTestingNamesWhatIsUnderThePoint) {
    const FrameGeometry frame(400, 600);
    struct Case {
        int x, y;
        FramePart part;
        FrameButton button;
    };
    // Each case sits on an edge or just past it: close's last pixel is 395,23 because right and
    // bottom are exclusive, y 24 under a button is still title bar until the client starts at 25,
    // and x 3, x 396 and y 596 fall in the 4-pixel borders.
    const std::vector<Case> cases = {
        {372, 2, FramePart::Button, FrameButton::Close},      // close's top-left corner
        {395, 23, FramePart::Button, FrameButton::Close},     // close's last pixel
        {396, 10, FramePart::Caption, FrameButton::None},     // right of close
        {371, 10, FramePart::Button, FrameButton::Maximize},  // maximize's last column
        {324, 12, FramePart::Button, FrameButton::About},
        {323, 12, FramePart::Caption, FrameButton::None},
        {372, 24, FramePart::Caption, FrameButton::None},     // under close, still title bar
        {9, 4, FramePart::SystemMenu, FrameButton::None},
        {24, 19, FramePart::SystemMenu, FrameButton::None},
        {25, 19, FramePart::Caption, FrameButton::None},
        {200, 24, FramePart::Caption, FrameButton::None},
        {200, 25, FramePart::Client, FrameButton::None},
        {3, 300, FramePart::Border, FrameButton::None},
        {396, 300, FramePart::Border, FrameButton::None},
        {200, 596, FramePart::Border, FrameButton::None},
        {4, 595, FramePart::Client, FrameButton::None},
    };
    // SCOPED_TRACE names the point in any failure, and both hit tests run at every point, so
    // HitButton gives None wherever HitTest does not say Button.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(frame.HitTest(c.x, c.y), c.part);
        EXPECT_EQ(frame.HitButton(c.x, c.y), c.button);
    }
}

// The logo's right edge is 82, so the caption text starts at 86.
TEST(FrameGeometry, TheCaptionTextStartsRightOfTheLogo) {
    const FrameGeometry frame(363, 519);
    EXPECT_GE(frame.CaptionTextLeft(), frame.Logo().right);
}

TEST(SkinLayout, ButtonsTakeTheirNormalHoverAndRestorePictures) {
    struct Case {
        FrameButton button;
        bool hover, maximized;
        int x;
    };
    // Each hover picture sits 120 pixels right of its normal one, and maximize takes the restore
    // pictures at 172 and 292 while maximised; every slice is 24 by 22 at y 2.
    const std::vector<Case> cases = {
        {FrameButton::About, false, false, 100},    {FrameButton::About, true, false, 220},
        {FrameButton::Maximize, false, false, 148}, {FrameButton::Maximize, true, false, 268},
        {FrameButton::Maximize, false, true, 172},  {FrameButton::Maximize, true, true, 292},
        {FrameButton::Close, false, true, 196},     {FrameButton::Close, true, false, 316},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SkinLayout::ButtonImage(c.button, c.hover, c.maximized),
                  (SkinSlice{c.x, 2, 24, 22}));
    }
}

// The maximize tooltip differs between a maximised window and one that is not; None gives an empty
// string, which EXPECT_STREQ can compare.
TEST(ButtonTooltip, TheSecondButtonSaysWhatAClickWillDo) {
    EXPECT_STREQ(ButtonTooltip(FrameButton::About, false), "关于");
    EXPECT_STREQ(ButtonTooltip(FrameButton::Maximize, false), "最大化");
    EXPECT_STREQ(ButtonTooltip(FrameButton::Maximize, true), "向下还原");
    EXPECT_STREQ(ButtonTooltip(FrameButton::Close, true), "关闭");
    EXPECT_STREQ(ButtonTooltip(FrameButton::None, false), "");
}

TEST(FrameHover, ButtonsAreRedrawnOnlyWhenTheHoveredOneChanges) {
    FrameHover hover;
    const FrameGeometry frame(400, 600);
    // The pointer crosses close, stays on it, goes on to the caption, then along the caption.
    const std::vector<std::pair<int, int>> path = {{380, 10}, {385, 12}, {300, 10}, {200, 10}};
    std::vector<bool> redraws;
    for (auto [x, y] : path) {
        // HitButton maps the four points to close, close, None and None, so only stepping onto
        // close and stepping off it change the hovered button.
        redraws.push_back(hover.MoveTo(frame.HitButton(x, y)));
    }
    EXPECT_EQ(redraws, (std::vector<bool>{true, false, true, false}));
    // After the pointer leaves the buttons the hover is None, and a move straight to about still
    // counts as a change.
    EXPECT_EQ(hover.Hovered(), FrameButton::None);
    EXPECT_TRUE(hover.MoveTo(FrameButton::About));
    EXPECT_EQ(hover.Hovered(), FrameButton::About);
}

}  // namespace
}  // namespace tavelo
