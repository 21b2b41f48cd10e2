#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "app/frame/FrameGeometry.h"

namespace tavelo {

// What the frame shows at one moment.
struct FrameLook {
    FrameButton hovered = FrameButton::None;
    bool maximized = false;
    bool active = true;
    std::string caption;
};

// Paints the window's frame from the skin built into the program: caption background, borders,
// frame lines, logo, caption text and buttons.
class FramePainter {
public:
    // The logo's dark blue: one solid colour that reads on the light caption without an outline.
    static constexpr double kActiveText[3] = {26 / 255.0, 68 / 255.0, 128 / 255.0};
    static constexpr double kInactiveText[3] = {18 / 255.0, 93 / 255.0, 9 / 255.0};

    FramePainter();
    // Paints the whole frame of a window of the given size.
    void Paint(cairo_t* cr, const FrameGeometry& frame, int width, int height,
               const FrameLook& look) const;
    // Paints the three caption buttons only.
    void PaintButtons(cairo_t* cr, const FrameGeometry& frame, const FrameLook& look) const;
    bool HasSkin() const { return m_skin != nullptr; }

private:
    struct SurfaceCloser {
        void operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); }
    };
    void Blit(cairo_t* cr, const SkinSlice& from, int x, int y, int width, int height) const;
    void PaintCaptionText(cairo_t* cr, const FrameGeometry& frame, const FrameLook& look) const;

    std::unique_ptr<cairo_surface_t, SurfaceCloser> m_skin;
};

}  // namespace tavelo
