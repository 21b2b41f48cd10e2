#pragma once

#include <string>

#include "services/LedgerYear.h"

namespace tavelo {

// A year's ledger for the terminal: a table of the twelve months and the year (月份, 收入, 支出,
// 结余, 笔数), the figures right-aligned in columns as wide as their widest text.
class LedgerView {
public:
    static std::string Table(const LedgerYear& year);
};

}  // namespace tavelo
