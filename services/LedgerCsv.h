#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "services/Progress.h"

namespace tavelo {

// The ledger entries of some days as a spreadsheet reads them: CSV with the columns 日期, 时间,
// 金额, 内容, UTF-8 with a byte order mark (so the Chinese reads right), RFC 4180 quoting and CRLF
// line ends, every amount with its sign and every stored decimal, and a last row 合计 with the
// exact sum. Texts are written exactly as stored, those starting with = + - @ included: the file
// is the person's data, not a sheet of formulas to defuse.
class LedgerCsv {
public:
    struct Written {
        std::int64_t entries = 0;
        std::string total;  // ExactAmount text, "0" for none
    };

    // Writes the ledger entries from firstDay to lastDay ("YYYY-MM-DD", both included; empty for
    // no bound) of taveloDB.db in the working directory to `target`, oldest first, streamed row
    // by row. The file appears only whole: a failure (StagedFile::Error, StorageError) or a
    // cancel (WorkCancelled) leaves no file and spares one that was there.
    static Written Write(const std::filesystem::path& target, const std::string& firstDay,
                         const std::string& lastDay, IProgress& progress);

    // One field as RFC 4180 has it: quoted, with its quotes doubled, when it holds a comma, a
    // quote, a CR or an LF (or starts or ends with a blank, which some readers trim).
    static std::string Field(std::string_view text);
};

}  // namespace tavelo
