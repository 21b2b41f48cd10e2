/*
 * Helpers that quote text, format doubles and read leading numbers from loose text, and DbRecord,
 * which gathers fields into column lists, placeholders and bound values for an insert or an
 * update. Each fragment AppendField adds ends with a comma, which StripLast drops when
 * InsertClause or UpdateClause builds the clause.
 */
#include "storage/DbRecord.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace tavelo {

// Drops the trailing comma each fragment ends with; an empty fragment stays empty.
std::string StripLast(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    return std::string(text.substr(0, text.size() - 1));
}

// Doubles each single quote inside, so it's becomes 'it''s'.
std::string Quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char c : text) {
        out.push_back(c);
        if (c == '\'') {
            out.push_back('\'');
        }
    }
    out.push_back('\'');
    return out;
}

// Non-finite values get fixed words before to_chars; for example, 2.5 with 6 decimals gives
// 2.500000.
std::string FormatFixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // The widest finite double has 309 integer digits; this leaves room for sign and decimals.
    std::array<char, 400> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

namespace {

size_t SkipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    return i;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Reads an optional sign and the digits after leading blanks, stopping at the first non-digit; no
// digits give 0. Clamping at 2^31 while reading keeps the sum from overflowing: 99999999999 gives
// 2147483647, and its negative gives -2147483648.
int32_t LeadingInt(std::string_view text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit) {
            value = kLimit;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        value = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// Only an optional minus followed by digits passes, so blanks, a plus sign, 12a or a lone minus
// give nullopt, as does a number beyond int64.
std::optional<int64_t> ParseId(std::string_view text) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
        return std::nullopt;
    }
    int64_t value = 0;
    // from_chars reads the sign itself and reports a value out of range instead of clamping it.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Takes the number at the start after blanks, with an optional fraction and exponent, and applies
// the sign afterwards. Text with no digits before any exponent, such as abc or .e5, gives 0.0. In
// 1.5e the bare e is left out, so it reads as 1.5.
double LeadingReal(std::string_view text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t start = i;
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    double value = 0.0;
    const char* first = text.data() + start;
    const char* last = text.data() + i;
    auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Distinguish overflow from underflow by the decimal exponent of the text.
        const std::string_view number(first, static_cast<size_t>(last - first));
        const size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && number.size() > e + 1 &&
                          number[e + 1] == '-';
        // For example, 1e-400 gives 0.0 and 1e400 gives the largest double, before the sign is
        // applied.
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

// Text and integers bind as they are, NaN as nullptr and infinities as doubles. Any other double
// binds as text with six decimals, so 3.14159265 binds as 3.141593.
SqlValue BoundValue(const DbField& field) {
    if (const auto* text = std::get_if<std::string>(&field.m_value)) {
        return *text;
    }
    if (const auto* integer = std::get_if<int64_t>(&field.m_value)) {
        return *integer;
    }
    const double real = std::get<double>(field.m_value);
    if (std::isnan(real)) {
        return nullptr;
    }
    if (std::isinf(real)) {
        return real;
    }
    return FormatFixed(real, 6);
}

// A key-only field goes only to the key side. A stored key field goes to both sides, so its value
// is copied into m_insertValues before being moved into m_keyValues.
void DbRecord::AppendField(const DbField& field) {
    SqlValue value = BoundValue(field);
    if (!field.m_bKeyOnly) {
        m_strColumns += field.m_strColumn + ",";
        m_strValues += "?,";
        m_strAssignments += field.m_strColumn + "=?,";
        m_insertValues.push_back(value);
    }
    if (field.m_bKey) {
        m_strKeyCondition += field.m_strColumn + "=?,";
        m_keyValues.push_back(std::move(value));
    }
}

// For example, columns a,b, and values ?,?, give (a,b ) values ( ?,? ).
std::string DbRecord::InsertClause() const {
    return " (" + StripLast(m_strColumns) + " ) values ( " + StripLast(m_strValues) + " )";
}

std::string DbRecord::UpdateClause() const {
    return " set " + StripLast(m_strAssignments) + " where " + StripLast(m_strKeyCondition);
}

// The assignment values come first and the key values follow, matching the order of the
// placeholders in UpdateClause.
SqlValues DbRecord::UpdateValues() const {
    SqlValues values = m_insertValues;
    values.insert(values.end(), m_keyValues.begin(), m_keyValues.end());
    return values;
}

}  // namespace tavelo
