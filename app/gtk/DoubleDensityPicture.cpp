/*
 * Builds an SVG that shows a double-resolution PNG at the size of its ordinary counterpart. Both
 * headers are read for their sizes, and only when the second is exactly twice the first in each
 * direction is it embedded as base64 in an image element with the first one's width and height.
 */
#include "app/gtk/DoubleDensityPicture.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace tavelo {

namespace {

// A PNG's width and height, read from its header chunk.
std::optional<std::pair<uint32_t, uint32_t>> PngSize(GBytes* png) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    gsize size = 0;
    const auto* bytes = static_cast<const unsigned char*>(g_bytes_get_data(png, &size));
    // 24 bytes reach the end of the height field: 8 for the signature, 4 for the chunk length, the
    // type at 12, the width at 16 and the height at 20.
    if (bytes == nullptr || size < 24 || std::memcmp(bytes, kSignature, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    // PNG stores these fields big-endian.
    auto big = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
               (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
    };
    return std::pair(big(16), big(20));
}

}  // namespace

std::string DoubleDensityPicture::Svg(GBytes* picture, GBytes* drawing2x) {
    const auto size = PngSize(picture);
    const auto size2x = PngSize(drawing2x);
    // Any mismatch, such as 80 by 22 against 161 by 44, gives an empty string.
    if (!size || !size2x || size2x->first != 2 * size->first ||
        size2x->second != 2 * size->second) {
        return {};
    }
    gsize length = 0;
    const auto* bytes = static_cast<const guchar*>(g_bytes_get_data(drawing2x, &length));
    g_autofree gchar* base64 = g_base64_encode(bytes, length);
    const std::string width = std::to_string(size->first);
    const std::string height = std::to_string(size->second);
    // preserveAspectRatio none stretches the image to exactly width by height; only the double
    // drawing's bytes are embedded, while the ordinary picture supplies just its size.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
           "\"><image width=\"" + width + "\" height=\"" + height +
           "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64," + base64 +
           "\"/></svg>";
}

}  // namespace tavelo
