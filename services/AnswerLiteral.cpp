/*
 * Turns texts and numbers into items of the script array literals that the pages evaluate.
 * TextItem and AppendStoredTextItem both end in AppendTextItem, which adds the quotes and picks an
 * escaper for the convention. AppendEscaped uses backslash escapes. AppendSpliced avoids
 * backslashes by closing the literal and concatenating an expression. Stored texts that are not
 * pure ASCII are converted from the database code page first. NumberItem gives amounts, and
 * ListBuilder::Finish closes the lists these items go into.
 */
#include "services/AnswerLiteral.h"

#include <cmath>

#include "storage/DbRecord.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

// Both separators are three bytes in UTF-8, so a match skips two bytes beyond the one the loop
// steps over. Older script engines end a string literal at either of them.
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";       // U+2028
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";  // U+2029

// Escapes for a literal that is evaluated as it is.
void AppendEscaped(std::string& out, std::string_view text, bool keepPairs) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                // A stored pair already reads as one backslash; anything else is escaped.
                if (keepPairs && i + 1 < text.size() && text[i + 1] == '\\') {
                    // Consumes the second backslash of a stored pair, so the pair becomes one
                    // escaped backslash. Stored "a\\b" (two backslashes) and plain "a\b" both give
                    // 'a\\b', which evaluates to one backslash.
                    ++i;
                }
                out.append("\\\\");
                break;
            case '\'':
                out.append("\\'");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '|':
                // "\|" reads as "|"; with every bar escaped no item can hold the part separator.
                out.append("\\|");
                break;
            default:
                // rfind(x, 0) == 0 tests whether the rest of the text starts with x at position i.
                if (text.substr(i).rfind(kLineSeparator, 0) == 0) {
                    out.append("\\u2028");
                    i += 2;
                } else if (text.substr(i).rfind(kParagraphSeparator, 0) == 0) {
                    out.append("\\u2029");
                    i += 2;
                } else {
                    out.push_back(c);
                }
        }
    }
}

// Escapes without any backslash, for an answer whose backslashes the page doubles: characters
// that cannot stand in a quoted literal are spliced in with string concatenation.
void AppendSpliced(std::string& out, std::string_view text) {
    // Closes the quoted literal, adds the expression and reopens the literal, so "it's" becomes
    // 'it'+"'"+'s'.
    auto splice = [&out](std::string_view expression) {
        out.append("'+");
        out.append(expression);
        out.append("+'");
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') {
            splice("\"'\"");
        } else if (c == '\n') {
            splice("String.fromCharCode(10)");
        } else if (c == '\r') {
            splice("String.fromCharCode(13)");
        } else if (text.substr(i).rfind(kLineSeparator, 0) == 0) {
            splice("String.fromCharCode(8232)");
            i += 2;
        } else if (text.substr(i).rfind(kParagraphSeparator, 0) == 0) {
            splice("String.fromCharCode(8233)");
            i += 2;
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace

std::string TextItem(std::string_view text, Backslashes convention) {
    std::string out;
    // Two more bytes for the opening and closing quotes.
    out.reserve(text.size() + 2);
    AppendTextItem(out, text, convention);
    return out;
}

void AppendStoredTextItem(std::string& out, std::string_view stored, Backslashes convention) {
    // ASCII text reads the same in the code page and in UTF-8, so the conversion is skipped.
    if (IsAscii(stored)) {
        AppendTextItem(out, stored, convention);
    } else {
        AppendTextItem(out, FromCodePage(stored), convention);
    }
}

void AppendTextItem(std::string& out, std::string_view text, Backslashes convention) {
    out.push_back('\'');
    switch (convention) {
        case Backslashes::Plain:
            AppendEscaped(out, text, false);
            break;
        case Backslashes::StoredDoubled:
            AppendEscaped(out, text, true);
            break;
        case Backslashes::DoubledByPage:
            AppendSpliced(out, text);
            break;
    }
    out.push_back('\'');
}

std::string NumberItem(double value, int decimals) {
    // NaN and infinities have no fixed decimal form, so the script's own names stand in their
    // place.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    return FormatFixed(value, decimals);
}

std::string ListBuilder::Finish() {
    // Overwrites the comma after the last element, or the opening "[" when nothing was appended.
    m_strText.back() = ']';
    return std::move(m_strText);
}

}  // namespace tavelo
