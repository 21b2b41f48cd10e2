/*
 * Keeps money as an exact count of 1e-8 yuan units in a 128-bit integer and moves it between
 * SQLite and text. SqlSummable and SqlSums wrap a caller's SQL expression so the query sums three
 * parts of each amount: whole thousand-millions, the whole remainder, and rounded fraction units.
 * FromSums joins those sums back together. FromStored makes the same split in C++ for one double,
 * so both paths round alike, and Text prints the units as a decimal.
 */
#include "services/ExactAmount.h"

#include <cmath>

namespace tavelo {
namespace {

constexpr int64_t kThousandMillion = 1000000000;

// The bound of whole yuan an int64 holds, as a double just below 2^63.
constexpr const char* kSummableBound = "9223372036854774784.0";

}  // namespace

std::string ExactAmount::SqlSummable(std::string_view amount) {
    const std::string a(amount);
    return "(" + a + " between -" + kSummableBound + " and " + kSummableBound + ")";
}

std::string ExactAmount::SqlSums(std::string_view amount) {
    const std::string a(amount);
    const std::string whole = "CAST(" + a + " AS INTEGER)";
    // SQLite's integer / and % truncate toward zero, so every part keeps the amount's sign. For
    // example, -1234567890123.25 gives -1234, -567890123 and -25000000.
    return "sum(" + whole + "/1000000000),sum(" + whole + "%1000000000),sum(CAST(ROUND((" + a +
           "-" + whole + ")*100000000) AS INTEGER))";
}

ExactAmount ExactAmount::FromSums(int64_t wholeThousandMillions, int64_t wholeBelow,
                                  int64_t fractionUnits) {
    // The joined whole can pass int64's range, as three amounts near 2^63 do, so it is built in
    // __int128 before the units are scaled.
    const __int128 whole =
        static_cast<__int128>(wholeThousandMillions) * kThousandMillion + wholeBelow;
    return ExactAmount(whole * kUnitsPerYuan + fractionUnits);
}

// Any value outside ±bound, and NaN (whose comparison is false), gives an amount of 0.
ExactAmount ExactAmount::FromStored(double stored) {
    // The same bound as SqlSummable: below 2^63 the whole part converts exactly.
    if (!(std::fabs(stored) <= 9223372036854774784.0)) {
        return {};
    }
    const double whole = std::trunc(stored);
    // The fraction is exact in binary; its rounding to units is what SQLite's ROUND does.
    const double units = std::round((stored - whole) * static_cast<double>(kUnitsPerYuan));
    return FromParts(static_cast<int64_t>(whole), static_cast<int64_t>(units));
}

ExactAmount ExactAmount::FromParts(int64_t wholeYuan, int64_t fractionUnits) {
    return ExactAmount(static_cast<__int128>(wholeYuan) * kUnitsPerYuan + fractionUnits);
}

std::string ExactAmount::Text() const {
    // The code adds 1 before negating and again after the cast, so even the most negative value
    // turns into its magnitude without overflowing.
    unsigned __int128 magnitude = m_units < 0 ? static_cast<unsigned __int128>(-(m_units + 1)) + 1
                                              : static_cast<unsigned __int128>(m_units);
    std::string fraction;
    unsigned __int128 whole = magnitude / kUnitsPerYuan;
    auto units = static_cast<int64_t>(magnitude % kUnitsPerYuan);
    if (units != 0) {
        fraction = std::to_string(units);
        // The fraction is padded to 8 digits and then loses its trailing zeros. For example,
        // 50000000 becomes ".5", and 1 becomes ".00000001".
        fraction.insert(0, 8 - fraction.size(), '0');
        fraction.erase(fraction.find_last_not_of('0') + 1);
        fraction.insert(0, 1, '.');
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
        whole /= 10;
    } while (whole != 0);
    return (m_units < 0 ? "-" : "") + digits + fraction;
}

}  // namespace tavelo
