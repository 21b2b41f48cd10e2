/*
 * Measures UTF-8 text in terminal columns and cuts it to whole characters. Both walks step through
 * the text by the length each lead byte announces. Of decodes each step into a code point and
 * counts two columns for the wide ranges and one for the rest, while Cut only counts characters.
 */
#include "cli/TextWidth.h"

namespace tavelo {
namespace {

// The length of the UTF-8 sequence a lead byte begins (a stray byte counts as one).
size_t SequenceLength(unsigned char lead) {
    // A continuation byte (0x80–0xBF) standing alone falls into the last case, so the walk still
    // moves one byte forward.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

char32_t CodePointAt(const std::string& text, size_t at, size_t length) {
    if (length == 1) {
        return static_cast<unsigned char>(text[at]);
    }
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For 中 (E4 B8 AD): 0x4, then 0x138, then 0x4E2D.
    char32_t value = static_cast<unsigned char>(text[at]) & (0x7F >> length);
    // A sequence cut off by the end of the text decodes from the bytes that are there.
    for (size_t i = 1; i < length && at + i < text.size(); ++i) {
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    return value;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

size_t TextWidth::Of(const std::string& text) {
    size_t width = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
        // "中a" takes 2 + 1 = 3 columns.
        width += IsWide(CodePointAt(text, at, length)) ? 2 : 1;
        at += length;
    }
    return width;
}

std::string TextWidth::Cut(const std::string& text, size_t characters) {
    size_t at = 0;
    // Counts characters, not columns, so Cut("中文", 1) keeps the three bytes of 中.
    for (size_t count = 0; at < text.size() && count < characters; ++count) {
        at += SequenceLength(static_cast<unsigned char>(text[at]));
    }
    return text.substr(0, at);
}

}  // namespace tavelo
