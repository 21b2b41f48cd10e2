/*
 * Lays out a drawn window frame: the constructor places the close button at the top right, then
 * the optional maximize and about buttons each directly left of the one before. HitTest resolves a
 * point to a button, the system menu, the caption, the client area or the border, in that order of
 * priority. SkinLayout maps a button and its state to a slice of the skin picture, ButtonTooltip
 * gives its tooltip, and FrameHover tracks which button is under the pointer.
 */
#include "app/frame/FrameGeometry.h"

#include <initializer_list>

namespace tavelo {

FrameGeometry::FrameGeometry(int width, int height, bool hasAbout, bool hasMaximize)
    : m_width(width), m_height(height) {
    // Close is 24 pixels wide and 4 from the right edge: for a width of 300 it spans 272 to 296.
    m_close = {width - 28, 2, width - 4, 24};
    int nextRight = m_close.left;
    if (hasMaximize) {
        m_maximize = {nextRight - kButtonWidth, 2, nextRight, 24};
        nextRight = m_maximize.left;
    }
    if (hasAbout) {
        m_about = {nextRight - kButtonWidth, 2, nextRight, 24};
    }
}

const FrameRect& FrameGeometry::Button(FrameButton button) const {
    switch (button) {
        case FrameButton::About:
            return m_about;
        case FrameButton::Maximize:
            return m_maximize;
        case FrameButton::Close:
            return m_close;
        case FrameButton::None:
            break;
    }
    return m_none;
}

FrameRect FrameGeometry::Client() const {
    return {kBorder, kCaptionHeight, m_width - kBorder, m_height - kBorder};
}

FrameButton FrameGeometry::HitButton(int x, int y) const {
    // Buttons are tried in a fixed order and the first one containing the point wins.
    for (FrameButton b : {FrameButton::About, FrameButton::Maximize, FrameButton::Close}) {
        if (Button(b).Contains(x, y)) {
            return b;
        }
    }
    return FrameButton::None;
}

FramePart FrameGeometry::HitTest(int x, int y) const {
    if (HitButton(x, y) != FrameButton::None) {
        return FramePart::Button;
    }
    if (m_systemMenu.Contains(x, y)) {
        return FramePart::SystemMenu;
    }
    if (y < kCaptionHeight) {
        return FramePart::Caption;
    }
    // Below the caption, any point outside the inset client rectangle is border.
    return Client().Contains(x, y) ? FramePart::Client : FramePart::Border;
}

SkinSlice SkinLayout::ButtonImage(FrameButton button, bool hover, bool maximized) {
    int x = 0;
    switch (button) {
        case FrameButton::About:
            x = 100;
            break;
        case FrameButton::Maximize:
            // A maximized window shows the restore picture in place of the maximize picture.
            x = maximized ? 172 : 148;
            break;
        case FrameButton::Close:
            x = 196;
            break;
        case FrameButton::None:
            return {};
    }
    // The hover pictures stand 120 pixels right of the normal ones.
    return {hover ? x + 120 : x, kButtonTop, FrameGeometry::kButtonWidth,
            FrameGeometry::kButtonHeight};
}

const char* ButtonTooltip(FrameButton button, bool maximized) {
    switch (button) {
        case FrameButton::About:
            return "关于";
        case FrameButton::Maximize:
            return maximized ? "向下还原" : "最大化";
        case FrameButton::Close:
            return "关闭";
        case FrameButton::None:
            break;
    }
    return "";
}

// Returns true only when the hovered button changes, so repeated moves over the same button report
// nothing new.
bool FrameHover::MoveTo(FrameButton now) {
    if (now == m_hovered) {
        return false;
    }
    m_hovered = now;
    return true;
}

}  // namespace tavelo
