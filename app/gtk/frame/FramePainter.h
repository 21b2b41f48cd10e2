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
// frame lines, logo, caption text and buttons. On a screen at scale 2 or more it paints from the
// skin drawn at twice the size, and every piece lands on whole device pixels at any scale.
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
    // The skin image a target drawn at this many device pixels per window pixel paints from.
    cairo_surface_t* SkinFor(double deviceScale) const;

private:
    struct SurfaceCloser {
        void operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); }
    };
    using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
    static SurfacePtr LoadSkin(const char* path, double scale);
    void Blit(cairo_t* cr, cairo_surface_t* skin, const SkinSlice& from, int x, int y, int width,
              int height) const;
    void PaintCaptionText(cairo_t* cr, const FrameGeometry& frame, const FrameLook& look) const;

    SurfacePtr m_skin;
    // The same skin drawn at twice the size, with a device scale of 2 so the slices keep their
    // coordinates; null when it is missing, and then the 1x skin serves every scale.
    mutable SurfacePtr m_skin2x;
    mutable bool m_triedSkin2x = false;
};

}  // namespace tavelo
