/*
 * Lays out a LedgerYear as text: a header row, one row per entry of Months(), and a total row,
 * each holding the name, income, spending, balance and count.
 */
#include "cli/LedgerView.h"

#include <array>
#include <vector>

#include "cli/TextWidth.h"

namespace tavelo {
namespace {

using Row = std::array<std::string, 5>;

Row RowOf(std::string name, const LedgerSums& sums) {
    return {std::move(name), sums.income.Text(), sums.spending.Text(), sums.Balance().Text(),
            std::to_string(sums.count)};
}

}  // namespace

std::string LedgerView::Table(const LedgerYear& year) {
    std::vector<Row> rows{{"月份", "收入", "支出", "结余", "笔数"}};
    for (size_t m = 0; m < year.Months().size(); ++m) {
        rows.push_back(RowOf(std::to_string(m + 1) + "月", year.Months()[m]));
    }
    rows.push_back(RowOf("全年", year.Total()));
    // Each column's width is the largest TextWidth of its cells across all rows, with the header
    // and total rows included.
    std::array<size_t, 5> widths{};
    for (const Row& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], TextWidth::Of(row[c]));
        }
    }
    std::string table = std::to_string(year.Year()) + "年账目\n";
    for (const Row& row : rows) {
        std::string line;
        // The month's name stands on the left, the figures on the right of their columns.
        line += row[0] + std::string(widths[0] - TextWidth::Of(row[0]), ' ');
        for (size_t c = 1; c < row.size(); ++c) {
            // Two spaces separate the columns. In a column 8 wide, a 5-wide figure gets 2 + 3
            // spaces before it, so every figure ends flush with the column's right edge.
            line += std::string(2 + widths[c] - TextWidth::Of(row[c]), ' ') + row[c];
        }
        table += line + '\n';
    }
    return table;
}

}  // namespace tavelo
