/*
 * Checks DoubleDensityPicture::Svg against a built-in picture and its twice-size drawing taken
 * from the resources. The SVG's width and height must match the numbers in the picture's PNG
 * header, and its embedded data must decode to the drawing's exact bytes. Pairs of the wrong size,
 * and a stylesheet on either side, must give an empty string.
 */
#include "app/gtk/DoubleDensityPicture.h"

#include <gtest/gtest.h>

#include <string>

#include "app/gtk/Resources.h"

namespace tavelo {
namespace {

// Returns the text after the first from, up to the next to. It is empty when from is absent; when
// to is missing, end is npos and substr takes the rest.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const auto start = text.find(from);
    if (start == std::string::npos) {
        return {};
    }
    const auto end = text.find(to, start + from.size());
    return text.substr(start + from.size(), end - start - from.size());
}

// A built-in picture's SVG states the picture's own size, and what it holds is its twice-size
// drawing byte for byte.
TEST(DoubleDensityPicture, HoldsTheTwiceSizeDrawingAtThePicturesSize) {
    GBytesPtr picture = LookupResource("/tavelo/PNG/137");
    GBytesPtr drawing = LookupResource("/tavelo/PNG/137@2x");
    ASSERT_TRUE(picture && drawing);
    const std::string svg = DoubleDensityPicture::Svg(picture.get(), drawing.get());
    ASSERT_FALSE(svg.empty());
    gsize size = 0;
    const auto* png = static_cast<const unsigned char*>(g_bytes_get_data(picture.get(), &size));
    // Reads a big-endian 32-bit number. A PNG keeps the width at byte 16 and the height at byte
    // 20, after its 8-byte signature and the header chunk's length and type.
    const auto big = [&](int at) {
        return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    EXPECT_EQ(Between(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", "\""),
              std::to_string(big(16)));
    EXPECT_EQ(Between(svg, "\" height=\"", "\""), std::to_string(big(20)));
    gsize decodedSize = 0;
    // The base64 payload runs up to the closing quote of the data URI.
    g_autofree guchar* decoded = g_base64_decode(
        Between(svg, "data:image/png;base64,", "\"").c_str(), &decodedSize);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), decodedSize),
              std::string(static_cast<const char*>(g_bytes_get_data(drawing.get(), nullptr)),
                          g_bytes_get_size(drawing.get())));
}

// Anything but a picture with a drawing of exactly twice its size is served as it is.
TEST(DoubleDensityPicture, RefusesWhatIsNotAPictureAndItsTwiceSizeDrawing) {
    GBytesPtr picture = LookupResource("/tavelo/PNG/137");
    GBytesPtr drawing = LookupResource("/tavelo/PNG/137@2x");
    GBytesPtr page = LookupResource("/tavelo/CSS/173");
    ASSERT_TRUE(picture && drawing && page);
    // The picture paired with itself, or with the drawing reversed, fails the twice-size rule; the
    // stylesheet fails because it is not a PNG.
    EXPECT_EQ(DoubleDensityPicture::Svg(picture.get(), picture.get()), "");
    EXPECT_EQ(DoubleDensityPicture::Svg(drawing.get(), picture.get()), "");
    EXPECT_EQ(DoubleDensityPicture::Svg(page.get(), drawing.get()), "");
    EXPECT_EQ(DoubleDensityPicture::Svg(picture.get(), page.get()), "");
}

}  // namespace
}  // namespace tavelo
