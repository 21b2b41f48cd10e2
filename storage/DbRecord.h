#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <variant>

#include "storage/Database.h"

namespace tavelo {

// Returns the text without its last character; an empty text stays empty.
std::string StripLast(std::string_view text);

// Puts a text between single quotes for a statement, doubling any quote inside it.
std::string Quote(std::string_view text);

// Formats a real the way printf's "%.<decimals>f" does in the C locale, with no size limit.
// Infinities and NaN have no such form and come out as "inf", "-inf" and "nan".
std::string FormatFixed(double value, int decimals);

// Reads the leading decimal integer: blanks skipped, optional sign, digits; 0 without digits.
// Values beyond the 32-bit range are clamped to it.
int32_t LeadingInt(std::string_view text);

// Reads a row id exactly: an optional "-" and decimal digits only, within the 64-bit range.
// Anything else (blanks, a sign "+", other characters, an empty text, a value out of range)
// is no id at all, so a damaged id can never name another row.
std::optional<int64_t> ParseId(std::string_view text);

// Reads the leading decimal real (digits, optional fraction and exponent); 0 without one.
// Values beyond the range of a double are clamped to the largest finite value.
double LeadingReal(std::string_view text);

// One field handed to a record while its statement fragments are built.
struct DbField {
    std::string m_strColumn;
    std::variant<std::string, int64_t, double> m_value;
    bool m_bKey = false;
    bool m_bKeyOnly = false;
};

// The value a field binds. A real goes as its "%f" text, which the column's numeric affinity
// reads exactly as it read the same text written into a statement, so whole amounts are kept as
// integers; an infinity goes as itself and NaN as NULL, as their literals did.
SqlValue BoundValue(const DbField& field);

// Base of every row record: the statement fragments its fields produce, each value a "?" bound
// in the order the fragment names it.
class DbRecord {
public:
    void AppendField(const DbField& field);

    // " (" columns " ) values ( " placeholders " )", with InsertValues.
    std::string InsertClause() const;
    const SqlValues& InsertValues() const { return m_insertValues; }
    // " set " assignments " where " key condition, with UpdateValues.
    std::string UpdateClause() const;
    SqlValues UpdateValues() const;

    // The key condition "column=?" (comma-terminated, as built), with KeyValues.
    const std::string& KeyCondition() const { return m_strKeyCondition; }
    const SqlValues& KeyValues() const { return m_keyValues; }

protected:
    std::string m_strColumns;
    std::string m_strValues;
    std::string m_strAssignments;
    std::string m_strKeyCondition;
    SqlValues m_insertValues;
    SqlValues m_keyValues;
};

// Reads cell i of a result row; a NULL cell, or a column the table does not have, reads as "".
inline std::string_view CellText(const char* const* row, int columns, int i) {
    if (i >= columns || row[i] == nullptr) {
        return {};
    }
    return row[i];
}

}  // namespace tavelo
