// Arbitrary bytes through the text conversions between the pages and the database: nothing
// crashes, every result is well-formed UTF-8, and well-formed text survives the trip through the
// database's code page unchanged, character for character; only the private-use characters the
// code page no longer holds (its 2022 edition gave their codes to standard ones) come back as
// U+FFFD.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "storage/TextCodec.h"

namespace {

void Require(bool holds, int line = __builtin_LINE()) {
    if (!holds) {
        std::fprintf(stderr, "TextCodecFuzzer.cpp:%d: the property does not hold\n", line);
        std::abort();
    }
}

// The code points of well-formed UTF-8.
std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? b : b & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

bool PrivateUse(char32_t point) { return point >= 0xE000 && point <= 0xF8FF; }

// The text read back is the text written, but for private-use characters the code page cannot
// hold, each of which comes back as one U+FFFD for each of its three UTF-8 bytes.
bool SameText(std::string_view written, std::string_view read) {
    const std::vector<char32_t> a = CodePoints(written);
    const std::vector<char32_t> b = CodePoints(read);
    size_t j = 0;
    for (const char32_t point : a) {
        if (j < b.size() && b[j] == point) {
            ++j;
        } else if (PrivateUse(point) && j + 3 <= b.size() && b[j] == 0xFFFD &&
                   b[j + 1] == 0xFFFD && b[j + 2] == 0xFFFD) {
            j += 3;
        } else {
            return false;
        }
    }
    return j == b.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavelo;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string valid = MakeValidUtf8(bytes);
    Require(MakeValidUtf8(valid) == valid);
    Require(MakeValidUtf8(bytes) == valid);

    const std::string stored = ToCodePage(bytes);
    Require(SameText(valid, FromCodePage(stored)));
    Require(ToCodePage(valid) == stored);

    const std::string read = FromCodePage(bytes);
    Require(MakeValidUtf8(read) == read);

    if (IsAscii(bytes)) {
        Require(stored == bytes && read == bytes && valid == bytes);
    }
    return 0;
}
