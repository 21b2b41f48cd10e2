#include "app/gtk/frame/FramePainter.h"

#include <pango/pangocairo.h>

#include <algorithm>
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

void Outline(cairo_t* cr, int left, int top, int right, int bottom, int r, int g, int b) {
    cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    cairo_stroke(cr);
}

}  // namespace

FramePainter::FramePainter() {
    GBytesPtr png = LookupResource("/tavelo/BITMAP/131");
    if (!png) {
        return;
    }
    gsize size = 0;
    const auto* data = static_cast<const unsigned char*>(g_bytes_get_data(png.get(), &size));
    ByteReader reader{data, size, 0};
    cairo_surface_t* skin = cairo_image_surface_create_from_png_stream(&ReadBytes, &reader);
    if (cairo_surface_status(skin) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(skin);
        return;
    }
    m_skin.reset(skin);
}

void FramePainter::Blit(cairo_t* cr, const SkinSlice& from, int x, int y, int width,
                        int height) const {
    if (!m_skin || width <= 0 || height <= 0 || from.width <= 0 || from.height <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / from.width,
                static_cast<double>(height) / from.height);
    cairo_set_source_surface(cr, m_skin.get(), -from.x, -from.y);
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
    Blit(cr, SkinLayout::CaptionBackground(), 0, 0, width, caption);
    Blit(cr, SkinLayout::LeftBorder(), 0, caption - 1, border, height);
    Blit(cr, SkinLayout::RightBorder(), width - border, caption - 1, border, height);
    Blit(cr, SkinLayout::BottomBorder(), 3, height - border, width - 6, border);
    const FrameRect& logo = frame.Logo();
    Blit(cr, SkinLayout::Logo(), logo.left, logo.top, logo.Width(), logo.Height());
    Outline(cr, 0, 0, width, height, 153, 187, 232);
    Outline(cr, 1, 1, width - 1, height - 1, 240, 245, 250);
    PaintCaptionText(cr, frame, look);
    PaintButtons(cr, frame, look);
}

void FramePainter::PaintButtons(cairo_t* cr, const FrameGeometry& frame,
                                const FrameLook& look) const {
    for (FrameButton b : {FrameButton::About, FrameButton::Maximize, FrameButton::Close}) {
        const FrameRect& place = frame.Button(b);
        if (place.Empty()) {
            continue;
        }
        const SkinSlice image = SkinLayout::ButtonImage(b, b == look.hovered, look.maximized);
        Blit(cr, image, place.left, place.top, image.width, image.height);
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
