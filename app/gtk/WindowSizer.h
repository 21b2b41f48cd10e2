#pragma once

#include <gtk/gtk.h>

#include "services/PictureShow.h"

namespace tavelo {

// Resizes the program's window for the picture show. The window holds the web view inside a
// frame of fixed thickness; the view is given the room the window leaves inside the frame, so
// the view takes exactly the shape asked for.
class WindowSizer : public IWindowSizer {
public:
    // frame: how much of the window's width and height the frame around the view takes; nothing
    // but the frame may share the window with the view.
    WindowSizer(GtkWindow* window, GtkWidget* view, PixelSize frame)
        : m_window(window), m_view(view), m_frame(frame) {}

    PixelSize FrameShare() const override { return m_frame; }
    void ResizeWindow(int width, int height) override;

private:
    GtkWindow* m_window;
    GtkWidget* m_view;
    PixelSize m_frame;
};

}  // namespace tavelo
