/*
 * Sums each month's ledger entries of a year in one query: twelve aggregates joined by union all,
 * with bound values taken in pairs from the first day of one month to the first day of the next.
 * The result rows arrive in month order and fill the twelve LedgerSums. Spending is derived as the
 * sum of all amounts minus the positive ones. Total adds the months together, and Json and
 * JsonLines write the months and the total, with the figures in the same key order.
 */
#include "services/LedgerYear.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "storage/Database.h"
#include "storage/StorageError.h"

namespace tavelo {
namespace {

// The first day of month m (1 to 13) of a year, as the month lists bound their months.
std::string MonthStart(int year, int month) {
    char text[16];
    // Month 13 is allowed: "2026-13-01" sorts above every time of "2026-12-..", so December is
    // bounded like the other months.
    std::snprintf(text, sizeof text, "%04d-%02d-01", year, month);
    return text;
}

// Twelve aggregates over adjacent ranges of the index on time, one per month, so that no row is
// sorted or grouped; each sums every amount and the positive ones, the spending being the rest.
const std::string& YearQuery() {
    static const std::string query = [] {
        // Each SqlSums call gives three integer columns, which FromSums turns back into an amount.
        // The second call sees NULL for amounts that are not positive, and the filter keeps only
        // amounts that SqlSummable accepts.
        const std::string month =
            "select count(*)," + ExactAmount::SqlSums("c") + "," +
            ExactAmount::SqlSums("(case when c>0 then c end)") +
            " from (select CAST(cont AS REAL) as c from shzl where time>=? and time<? and "
            "type='jz') where " +
            ExactAmount::SqlSummable("c");
        std::string all;
        for (int m = 1; m <= 12; ++m) {
            // The twelve parts each take two parameters, matching the 24 bounds that Read builds
            // in month order.
            all += (m == 1 ? "" : " union all ") + month;
        }
        return all;
    }();
    return query;
}

// The figures of a month or the year after its name, in the table's order.
nlohmann::ordered_json SumsJson(nlohmann::ordered_json named, const LedgerSums& sums) {
    // ordered_json keeps insertion order, so the month or year name that is passed in stays first,
    // followed by income, spending, balance and count.
    named["income"] = sums.income.Text();
    named["spending"] = sums.spending.Text();
    named["balance"] = sums.Balance().Text();
    named["count"] = sums.count;
    return named;
}

}  // namespace

LedgerSums& LedgerSums::operator+=(const LedgerSums& other) {
    income += other.income;
    spending += other.spending;
    count += other.count;
    return *this;
}

std::optional<int> LedgerYear::ParseYear(std::string_view text) {
    // Exactly four ASCII digits; "2026" gives 2026, while "0000", "202" and "+202" give nullopt.
    if (text.size() != 4) {
        return std::nullopt;
    }
    int year = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        year = year * 10 + (c - '0');
    }
    return year == 0 ? std::nullopt : std::optional<int>(year);
}

LedgerYear LedgerYear::Read(int year) {
    SqlValues bounds;
    for (int m = 1; m <= 12; ++m) {
        bounds.emplace_back(MonthStart(year, m));
        bounds.emplace_back(MonthStart(year, m + 1));
    }
    LedgerYear ledger(year);
    size_t month = 0;
    DbConnection db = OpenDatabase();
    const bool read = ReadRows(db.get(), YearQuery(), bounds, [&](const RowView& row) {
        // A guard against more result rows than months, so the index never runs past the twelve
        // months.
        if (month >= ledger.m_months.size()) {
            return;
        }
        LedgerSums& sums = ledger.m_months[month++];
        const ExactAmount all =
            ExactAmount::FromSums(row.Integer(1), row.Integer(2), row.Integer(3));
        sums.income = ExactAmount::FromSums(row.Integer(4), row.Integer(5), row.Integer(6));
        // For example, amounts of -35.5, 300 and -12.5 give all = 252 and income = 300, so
        // spending is -48.
        sums.spending = all - sums.income;
        sums.count = row.Integer(0);
    });
    if (!read) {
        StorageError::Raise(db.get());
    }
    CloseDatabase(db);
    return ledger;
}

LedgerSums LedgerYear::Total() const {
    LedgerSums total;
    for (const LedgerSums& month : m_months) {
        total += month;
    }
    return total;
}

std::string LedgerYear::Json() const {
    nlohmann::ordered_json months = nlohmann::ordered_json::array();
    for (size_t m = 0; m < m_months.size(); ++m) {
        months.push_back(SumsJson({{"month", m + 1}}, m_months[m]));
    }
    nlohmann::ordered_json year = {{"year", m_year}};
    year["months"] = std::move(months);
    year["total"] = SumsJson(nlohmann::ordered_json::object(), Total());
    return year.dump();
}

std::string LedgerYear::JsonLines() const {
    std::string lines;
    for (size_t m = 0; m < m_months.size(); ++m) {
        // The first seven characters of the month start give "YYYY-MM", for example "2026-03".
        const std::string month = MonthStart(m_year, static_cast<int>(m + 1)).substr(0, 7);
        lines += SumsJson({{"month", month}}, m_months[m]).dump() + '\n';
    }
    // Each month is one JSON object per line, and a last line holds the year's totals under
    // "year".
    return lines + SumsJson({{"year", m_year}}, Total()).dump() + '\n';
}

}  // namespace tavelo
