#include "services/LedgerCsv.h"

#include "services/ExactAmount.h"
#include "storage/Database.h"
#include "storage/StagedFile.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::int64_t kRowsPerStep = 4096;

// The rows' condition and its values: ledger entries within the days asked for.
std::string RangeCondition(const std::string& firstDay, const std::string& lastDay,
                           SqlValues& values) {
    std::string condition = "type='jz'";
    if (!firstDay.empty()) {
        condition += " and time>=?";
        values.emplace_back(firstDay);
    }
    if (!lastDay.empty()) {
        // Every time of the last day sorts below the day followed by a character above the blank.
        condition += " and time<?";
        values.emplace_back(lastDay + "~");
    }
    return condition;
}

std::string Utf8(std::string_view stored) {
    return IsAscii(stored) ? std::string(stored) : FromCodePage(stored);
}

}  // namespace

std::string LedgerCsv::Field(std::string_view text) {
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    return field + '"';
}

LedgerCsv::Written LedgerCsv::Write(const std::filesystem::path& target,
                                    const std::string& firstDay, const std::string& lastDay,
                                    IProgress& progress) {
    SqlValues values;
    const std::string condition = RangeCondition(firstDay, lastDay, values);
    DbConnection db = OpenDatabase();
    std::int64_t count = 0;
    if (!ReadRows(db.get(), "select count(*) from shzl where " + condition, values,
                  [&](const RowView& row) { count = row.Integer(0); })) {
        StorageError::Raise(db.get());
    }
    if (!progress.Step(0, static_cast<std::uint64_t>(count))) {
        throw WorkCancelled();
    }
    StagedFile file(target);
    file.Write(kByteOrderMark);
    file.Write("日期,时间,金额,内容\r\n");
    Written written;
    ExactAmount total;
    bool cancelled = false;
    std::string line;
    // The index on time gives the order without a sort; entries of one minute follow it by amount.
    // Amounts that are numbers an int64 holds are read exactly to their 8th decimal; anything
    // else a foreign program stored there is written as it is and left out of the sum.
    const std::string query =
        "select time,CAST(cont AS REAL),cont,remark,typeof(cont) in ('integer','real') and " +
        ExactAmount::SqlSummable("CAST(cont AS REAL)") + " from shzl where " + condition +
        " order by time";
    const bool read = ReadRows(db.get(), query, values, [&](const RowView& row) {
        if (cancelled) {
            return;
        }
        const std::string time = Utf8(row.Text(0));
        const size_t blank = time.find(' ');
        std::string amount;
        if (row.Integer(4) != 0) {
            const ExactAmount exact = ExactAmount::FromStored(row.Real(1));
            total += exact;
            amount = exact.Text();
        } else {
            amount = Utf8(row.Text(2));
        }
        line.clear();
        line += Field(time.substr(0, blank));
        line += ',';
        line += Field(blank == std::string::npos ? std::string() : time.substr(blank + 1));
        line += ',';
        line += Field(amount);
        line += ',';
        line += Field(Utf8(row.Text(3)));
        line += "\r\n";
        file.Write(line);
        ++written.entries;
        if (written.entries % kRowsPerStep == 0 &&
            !progress.Step(static_cast<std::uint64_t>(written.entries),
                           static_cast<std::uint64_t>(count))) {
            cancelled = true;
        }
    });
    if (cancelled) {
        throw WorkCancelled();
    }
    if (!read) {
        StorageError::Raise(db.get());
    }
    CloseDatabase(db);
    written.total = total.Text();
    file.Write("合计,," + written.total + "," + std::to_string(written.entries) + " 条\r\n");
    file.Commit();
    progress.Step(static_cast<std::uint64_t>(written.entries),
                  static_cast<std::uint64_t>(written.entries));
    return written;
}

}  // namespace tavelo
