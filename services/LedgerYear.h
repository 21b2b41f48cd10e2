#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/ExactAmount.h"

namespace tavelo {

// One month's ledger entries summed exactly: income is the sum of the positive amounts, spending
// the sum of the negative ones (so at most 0), and count the entries summed.
struct LedgerSums {
    ExactAmount income;
    ExactAmount spending;
    int64_t count = 0;

    ExactAmount Balance() const { return income + spending; }
    LedgerSums& operator+=(const LedgerSums& other);
};

// The ledger of a whole year month by month, read from the ledger entries (type "jz") in one
// query: each month holds the entries its month list shows (time from "YYYY-MM-01" up to the first
// day of the next month, December's bound being month 13), so a month's figures and its list
// always agree. Amounts without a finite value, or beyond what an int64 holds in whole yuan, are
// left out of the sums and the counts.
class LedgerYear {
public:
    // A year written as four digits, "0001" to "9999"; nothing for any other text.
    static std::optional<int> ParseYear(std::string_view text);

    // Reads the year from the database in the working directory; throws StorageError, saying
    // why, when the entries cannot be read.
    static LedgerYear Read(int year);

    // A year without entries.
    explicit LedgerYear(int year) : m_year(year) {}

    int Year() const { return m_year; }
    // January first.
    const std::array<LedgerSums, 12>& Months() const { return m_months; }
    LedgerSums Total() const;

    // What the year page reads: {"year":Y,"months":[{"month":1,"income":"300",
    // "spending":"-35.5","balance":"264.5","count":3},… twelve],"total":{…without "month"}},
    // every amount a decimal text with each stored decimal.
    std::string Json() const;

    // The same as one JSON object per line for the terminal: each month as {"month":"YYYY-MM",
    // "income":…,"spending":…,"balance":…,"count":…}, then the year's {"year":Y,…}.
    std::string JsonLines() const;

private:
    int m_year;
    std::array<LedgerSums, 12> m_months{};
};

}  // namespace tavelo
