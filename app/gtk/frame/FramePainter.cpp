#include "app/gtk/frame/FramePainter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/gtk/Resources.h"

namespace tavelo {

namespace {

struct ByteReader {
    const unsigned char* data;
    size_t size;
    size_t at;
};

cairo_status_t ReadBytes(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    if (reader->size - reader->at < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// How many pixels of the surface under the context one window pixel covers: the context's own
// scaling times the device scale GTK gives a window's surface on a screen at scale 2.
double DeviceScale(cairo_t* cr) {
    double surfaceX = 1;
    double surfaceY = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr), &surfaceX, &surfaceY);
    double dx = 1;
    double dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    return std::hypot(dx, dy) * surfaceX;
}

// A rectangle in the context's device space with its edges moved to whole pixels of the surface,
// so pieces that meet in window pixels meet without a seam or an overlap at any scale.
struct DeviceBox {
    double left;
    double top;
    double right;
    double bottom;
};

DeviceBox OnWholePixels(cairo_t* cr, double x, double y, double width, double height) {
    double surfaceX = 1;
    double surfaceY = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr), &surfaceX, &surfaceY);
    double left = x;
    double top = y;
    double right = x + width;
    double bottom = y + height;
    cairo_user_to_device(cr, &left, &top);
    cairo_user_to_device(cr, &right, &bottom);
    auto snap = [](double at, double scale) { return std::round(at * scale) / scale; };
    return {snap(left, surfaceX), snap(top, surfaceY), snap(right, surfaceX),
            snap(bottom, surfaceY)};
}

void FillOnWholePixels(cairo_t* cr, int x, int y, int width, int height) {
    const DeviceBox box = OnWholePixels(cr, x, y, width, height);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A one-pixel line around the rectangle, as four filled strips: a stroke's half-pixel edges
// would blend into its neighbours at a scale that is not whole.
void Outline(cairo_t* cr, int left, int top, int right, int bottom, int r, int g, int b) {
    cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
    const int width = right - left;
    const int height = bottom - top;
    FillOnWholePixels(cr, left, top, width, 1);
    FillOnWholePixels(cr, left, bottom - 1, width, 1);
    FillOnWholePixels(cr, left, top, 1, height);
    FillOnWholePixels(cr, right - 1, top, 1, height);
}

}  // namespace

FramePainter::SurfacePtr FramePainter::LoadSkin(const char* path, double scale) {
    GBytesPtr png = LookupResource(path);
    if (!png) {
        return nullptr;
    }
    gsize size = 0;
    const auto* data = static_cast<const unsigned char*>(g_bytes_get_data(png.get(), &size));
    ByteReader reader{data, size, 0};
    SurfacePtr skin(cairo_image_surface_create_from_png_stream(&ReadBytes, &reader));
    if (cairo_surface_status(skin.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_surface_set_device_scale(skin.get(), scale, scale);
    return skin;
}

FramePainter::FramePainter() : m_skin(LoadSkin("/tavelo/BITMAP/131", 1)) {}

cairo_surface_t* FramePainter::SkinFor(double deviceScale) const {
    if (deviceScale <= 1) {
        return m_skin.get();
    }
    // The twice-size skin is read only on a screen that needs it: it takes four times the memory
    // and a start at scale 1 would wait for it for nothing.
    if (!m_triedSkin2x) {
        m_triedSkin2x = true;
        m_skin2x = LoadSkin("/tavelo/BITMAP/131@2x", 2);
    }
    return m_skin2x ? m_skin2x.get() : m_skin.get();
}

void FramePainter::Blit(cairo_t* cr, cairo_surface_t* skin, const SkinSlice& from, int x, int y,
                        int width, int height) const {
    if (skin == nullptr || width <= 0 || height <= 0 || from.width <= 0 || from.height <= 0) {
        return;
    }
    const DeviceBox box = OnWholePixels(cr, x, y, width, height);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
    cairo_clip(cr);
    cairo_translate(cr, box.left, box.top);
    cairo_scale(cr, (box.right - box.left) / from.width, (box.bottom - box.top) / from.height);
    // The skin's device scale maps slice coordinates onto its own pixels, so a 2x skin painted
    // at scale 2 lands pixel for pixel; the slice is a surface of its own, padded at its edges,
    // so a scale that is not whole never samples past it into its neighbours or off the skin.
    SurfacePtr slice(cairo_surface_create_for_rectangle(skin, from.x, from.y, from.width,
                                                        from.height));
    cairo_set_source_surface(cr, slice.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // Stretched slices repeat their pixels exactly; smoothing would blur the frame's lines.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

void FramePainter::Paint(cairo_t* cr, const FrameGeometry& frame, int width, int height,
                         const FrameLook& look) const {
    const int caption = FrameGeometry::kCaptionHeight;
    const int border = FrameGeometry::kBorder;
    cairo_surface_t* skin = SkinFor(DeviceScale(cr));
    Blit(cr, skin, SkinLayout::CaptionBackground(), 0, 0, width, caption);
    Blit(cr, skin, SkinLayout::LeftBorder(), 0, caption - 1, border, height);
    Blit(cr, skin, SkinLayout::RightBorder(), width - border, caption - 1, border, height);
    Blit(cr, skin, SkinLayout::BottomBorder(), 3, height - border, width - 6, border);
    const FrameRect& logo = frame.Logo();
    Blit(cr, skin, SkinLayout::Logo(), logo.left, logo.top, logo.Width(), logo.Height());
    Outline(cr, 0, 0, width, height, 153, 187, 232);
    Outline(cr, 1, 1, width - 1, height - 1, 240, 245, 250);
    PaintCaptionText(cr, frame, look);
    PaintButtons(cr, frame, look);
}

void FramePainter::PaintButtons(cairo_t* cr, const FrameGeometry& frame,
                                const FrameLook& look) const {
    cairo_surface_t* skin = SkinFor(DeviceScale(cr));
    for (FrameButton b : {FrameButton::About, FrameButton::Maximize, FrameButton::Close}) {
        const FrameRect& place = frame.Button(b);
        if (place.Empty()) {
            continue;
        }
        const SkinSlice image = SkinLayout::ButtonImage(b, b == look.hovered, look.maximized);
        Blit(cr, skin, image, place.left, place.top, image.width, image.height);
    }
}

void FramePainter::PaintCaptionText(cairo_t* cr, const FrameGeometry& frame,
                                    const FrameLook& look) const {
    if (look.caption.empty()) {
        return;
    }
    const int left = frame.CaptionTextLeft();
    const int right = frame.Button(FrameButton::About).Empty()
                          ? frame.Button(FrameButton::Close).left
                          : frame.Button(FrameButton::About).left;
    if (right - left < 8) {
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, left, 2, right - left - 4, FrameGeometry::kCaptionHeight - 4);
    cairo_clip(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans Bold 9");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, look.caption.c_str(), -1);
    pango_layout_set_width(layout, (right - left - 4) * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    int textHeight = 0;
    pango_layout_get_pixel_size(layout, nullptr, &textHeight);
    const int top = std::max(2, (FrameGeometry::kCaptionHeight - textHeight) / 2);
    const double* rgb = look.active ? kActiveText : kInactiveText;
    cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
    cairo_move_to(cr, left, top);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_restore(cr);
}

}  // namespace tavelo
