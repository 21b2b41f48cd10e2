#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavelo {

// An amount of money kept exactly as a whole number of units of 1e-8 yuan, the finest decimal
// an amount is stored and shown with, so that sums of stored amounts never drift as binary
// fractions do (a million entries of 0.1 make exactly 100000).
class ExactAmount {
public:
    static constexpr int64_t kUnitsPerYuan = 100000000;

    // The SQL condition an amount expression must meet to be summed: a number whose whole part
    // an int64 holds (non-finite and larger stored values are left out of every sum).
    static std::string SqlSummable(std::string_view amount);

    // Three SQL result columns that sum an amount expression over a query's rows, read back with
    // FromSums: the whole yuan by thousand millions, the whole yuan below that, and the
    // fractions in units. Each part is summed apart so that no sum overflows an int64, whatever
    // the number of rows; the amount must be REAL or INTEGER (CAST(cont AS REAL)) and meet
    // SqlSummable. A sum over no rows is NULL, which reads as 0.
    static std::string SqlSums(std::string_view amount);

    // The amount the three columns of SqlSums give.
    static ExactAmount FromSums(int64_t wholeThousandMillions, int64_t wholeBelow,
                                int64_t fractionUnits);

    // A stored amount to its 8th decimal, the same as SqlSums reads it; non-finite and values
    // beyond what an int64 holds in whole yuan give 0, as they are left out of sums.
    static ExactAmount FromStored(double stored);

    // whole yuan and fraction units, each of any sign.
    static ExactAmount FromParts(int64_t wholeYuan, int64_t fractionUnits);

    ExactAmount() = default;

    ExactAmount& operator+=(const ExactAmount& other) {
        m_units += other.m_units;
        return *this;
    }
    ExactAmount& operator-=(const ExactAmount& other) {
        m_units -= other.m_units;
        return *this;
    }
    friend ExactAmount operator+(ExactAmount a, const ExactAmount& b) { return a += b; }
    friend ExactAmount operator-(ExactAmount a, const ExactAmount& b) { return a -= b; }
    friend bool operator==(const ExactAmount& a, const ExactAmount& b) = default;

    int Sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }

    // The decimal text with every stored decimal and no trailing zeros: "-35.5", "100000", "0.1",
    // "1234.56789012", "0".
    std::string Text() const;

private:
    explicit ExactAmount(__int128 units) : m_units(units) {}

    __int128 m_units = 0;
};

}  // namespace tavelo
