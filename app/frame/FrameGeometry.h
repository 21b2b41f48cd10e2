#pragma once

namespace tavelo {

// A rectangle in window coordinates (from the top-left corner of the whole window, title bar
// included); right and bottom are exclusive.
struct FrameRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// The caption buttons; the numbers are the hovered-button values the frame keeps.
enum class FrameButton { None = 0, Maximize = 1, About = 2, Close = 3 };

// What a point of the window is: the place of the system menu, a button, the rest of the title
// bar, the borders or the client area the pages fill.
enum class FramePart { SystemMenu, Button, Caption, Border, Client };

// The frame the program draws around its pages: a title bar with a logo and three buttons, and
// thin borders; everything here is pure geometry of the window's width.
class FrameGeometry {
public:
    static constexpr int kCaptionHeight = 25;
    static constexpr int kBorder = 4;
    static constexpr int kButtonWidth = 24;
    static constexpr int kButtonHeight = 22;
    // The frame's share of the window's size.
    static constexpr int kFrameWidth = 2 * kBorder;
    static constexpr int kFrameHeight = kCaptionHeight + kBorder;

    // Lays the frame out for a window of the given size; a button the window lacks is empty.
    explicit FrameGeometry(int width, int height = 0, bool hasAbout = true, bool hasMaximize = true);

    const FrameRect& SystemMenu() const { return m_systemMenu; }
    const FrameRect& Logo() const { return m_logo; }
    const FrameRect& Button(FrameButton button) const;
    // Where the caption text starts: right of the logo, so the two never meet.
    int CaptionTextLeft() const { return m_logo.right + 4; }
    // The area the pages fill.
    FrameRect Client() const;

    // The button under the point, or None.
    FrameButton HitButton(int x, int y) const;
    FramePart HitTest(int x, int y) const;

private:
    int m_width;
    int m_height;
    FrameRect m_systemMenu{9, 4, 25, 20};
    FrameRect m_logo{2, 2, 82, 24};
    FrameRect m_about;
    FrameRect m_maximize;
    FrameRect m_close;
    FrameRect m_none;
};

// Where each picture of the frame is cut from the skin image.
struct SkinSlice {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const SkinSlice&, const SkinSlice&) = default;
};

class SkinLayout {
public:
    static constexpr int kRow = 0;
    static constexpr int kButtonTop = 2;

    static SkinSlice CaptionBackground() { return {90, 25 * kRow, 2, 25}; }
    static SkinSlice LeftBorder() { return {350, 25 * kRow, 4, 2}; }
    static SkinSlice RightBorder() { return {355, 25 * kRow, 4, 2}; }
    static SkinSlice BottomBorder() { return {360, 25 * kRow, 2, 4}; }
    static SkinSlice Logo() { return {2, kButtonTop, 80, 22}; }
    // A button's picture: the restore pictures stand for maximize while the window is maximised.
    static SkinSlice ButtonImage(FrameButton button, bool hover, bool maximized);
};

// The tooltip of a caption button; empty for None.
const char* ButtonTooltip(FrameButton button, bool maximized);

// Which caption button shows its hover picture: it changes as the pointer moves over the title
// bar and ends when the pointer leaves it.
class FrameHover {
public:
    FrameButton Hovered() const { return m_hovered; }
    // Takes the button now under the pointer; true when the buttons must be drawn again.
    bool MoveTo(FrameButton now);

private:
    FrameButton m_hovered = FrameButton::None;
};

}  // namespace tavelo
