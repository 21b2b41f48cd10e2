#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

// What was typed in an entry dialog that was neither saved nor cancelled, as the page told it.
struct Draft {
    std::string kind;  // "sb" a note, "jz" a ledger entry, "tx" a reminder
    std::string mode;  // "add" or "edit"
    std::string id;    // the entry being edited; empty when adding
    std::string date;  // the dialog's fields exactly as typed
    std::string hour;
    std::string minute;
    std::string text;
    std::string amount;
    bool income = true;

    bool operator==(const Draft&) const = default;
};

// Keeps the draft of the open entry dialog in memory and in a file of the data folder, so that
// typed text survives the page's process, the end of the session and a crash of the program.
// The file is written whole before it takes its place and is never reached through a link.
class DraftStore {
public:
    static constexpr const char* kFileName = "drafts.json";
    // A file larger than this is nobody's draft and is not read.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    // Room for a long note; the date and time fields are short.
    static constexpr std::size_t kMaxTextBytes = 256 * 1024;
    static constexpr std::size_t kMaxFieldBytes = 64;

    explicit DraftStore(std::filesystem::path file = kFileName) : m_file(std::move(file)) {}

    // The draft in a page's report or in the file; none for anything else.
    static std::optional<Draft> Parse(std::string_view json);
    static std::string ToJson(const Draft& draft);

    // Reads the draft kept by an earlier run; a missing, damaged or foreign file gives none.
    const std::optional<Draft>& Load();
    // Keeps the draft; it stays in memory even when the file cannot be written (SafeFile::Error).
    void Keep(const Draft& draft);
    // Forgets the draft, in memory and on file. Throws SafeFile::Error when the file stays.
    void Clear();
    const std::optional<Draft>& Current() const { return m_current; }

    // The question that offers a kept draft again, with the start of its text on one line.
    static std::string Offer(const Draft& draft);
    // The draft's day as YYYY-MM-DD when its date field names a real day.
    static std::optional<std::string> Day(const Draft& draft);

private:
    std::filesystem::path m_file;
    std::optional<Draft> m_current;
};

}  // namespace tavelo
