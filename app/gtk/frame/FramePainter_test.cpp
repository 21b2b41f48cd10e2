#include "app/gtk/frame/FramePainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace tavelo {
namespace {

constexpr int kWidth = 363;
constexpr int kHeight = 519;
constexpr uint32_t kOuterLine = 0xff99bbe8;
constexpr uint32_t kInnerLine = 0xfff0f5fa;
constexpr uint32_t kMagenta = 0xffff00ff;

struct SurfaceCloser {
    void operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceCloser>;

// A window's frame painted as a screen at the scale paints it, over magenta so any pixel the
// frame leaves unpainted shows.
SurfacePtr PaintFrame(const FramePainter& painter, double scale, const FrameLook& look = {}) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                  static_cast<int>(std::ceil(kWidth * scale)),
                                                  static_cast<int>(std::ceil(kHeight * scale))));
    cairo_surface_set_device_scale(surface.get(), scale, scale);
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_paint(cr);
    painter.Paint(cr, FrameGeometry(kWidth, kHeight), kWidth, kHeight, look);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

uint32_t Pixel(cairo_surface_t* surface, int x, int y) {
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// At scales 1 and 2 every one-pixel frame line is exactly that many device pixels of its own
// colour, and the caption buttons are the skin's pixels one for one, from the skin drawn at the
// screen's scale: nothing is an enlarged or blended picture.
TEST(FramePainter, PaintsPixelForPixelAtWholeScales) {
    FramePainter painter;
    ASSERT_TRUE(painter.HasSkin());
    ASSERT_EQ(cairo_image_surface_get_width(painter.SkinFor(2)),
              2 * cairo_image_surface_get_width(painter.SkinFor(1)))
        << "no twice-size skin";
    for (int scale : {1, 2}) {
        for (FrameButton hovered : {FrameButton::None, FrameButton::Close}) {
            SurfacePtr shot = PaintFrame(painter, scale, {hovered, false, true, "Tavelo"});
            cairo_surface_t* s = shot.get();
            const int right = kWidth * scale - 1;
            const int bottom = kHeight * scale - 1;
            for (int along : {40, 200, 500, 700}) {
                const int x = along % (kWidth * scale);
                const int y = along % (kHeight * scale);
                for (int depth = 0; depth < 2 * scale; ++depth) {
                    const uint32_t want = depth < scale ? kOuterLine : kInnerLine;
                    SCOPED_TRACE(testing::Message() << "scale " << scale << " depth " << depth
                                                    << " at " << along);
                    EXPECT_EQ(Pixel(s, x, depth), want) << "top";
                    EXPECT_EQ(Pixel(s, x, bottom - depth), want) << "bottom";
                    EXPECT_EQ(Pixel(s, depth, y), want) << "left";
                    EXPECT_EQ(Pixel(s, right - depth, y), want) << "right";
                }
            }
            const FrameRect& close = FrameGeometry(kWidth, kHeight).Button(FrameButton::Close);
            const SkinSlice image = SkinLayout::ButtonImage(FrameButton::Close,
                                                            hovered == FrameButton::Close, false);
            cairo_surface_t* skin = painter.SkinFor(scale);
            int differing = 0;
            for (int dy = 0; dy < image.height * scale; ++dy) {
                for (int dx = 0; dx < image.width * scale; ++dx) {
                    differing += Pixel(s, close.left * scale + dx, close.top * scale + dy) !=
                                 Pixel(skin, image.x * scale + dx, image.y * scale + dy);
                }
            }
            EXPECT_EQ(differing, 0) << "close button pixels unlike the skin at scale " << scale;
        }
    }
}

// At scales that are not whole the pieces still meet on whole device pixels: no pixel of the
// caption, the borders or the outer line is left unpainted or blended with what is under it.
TEST(FramePainter, LeavesNoGapAtScalesThatAreNotWhole) {
    FramePainter painter;
    for (double scale : {1.25, 1.5, 1.75, 2.5, 3.0}) {
        SurfacePtr shot = PaintFrame(painter, scale);
        cairo_surface_t* s = shot.get();
        const int width = static_cast<int>(std::round(kWidth * scale));
        const int height = static_cast<int>(std::round(kHeight * scale));
        const int caption = static_cast<int>(FrameGeometry::kCaptionHeight * scale);
        const int border = static_cast<int>(FrameGeometry::kBorder * scale);
        int unpainted = 0;
        int blendedOuterLine = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool frame = y < caption || y >= height - border || x < border ||
                                   x >= width - border;
                if (!frame) {
                    continue;
                }
                const uint32_t p = Pixel(s, x, y);
                unpainted += p == kMagenta || (p >> 24) != 0xff;
                const bool outerLine = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                blendedOuterLine += outerLine && p != kOuterLine;
            }
        }
        EXPECT_EQ(unpainted, 0) << "scale " << scale;
        EXPECT_EQ(blendedOuterLine, 0) << "scale " << scale;
    }
}

}  // namespace
}  // namespace tavelo
