#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavelo {

// A file the user asked for (an export, a copy) written under a fresh hidden name in its folder
// and given its name only when whole, so a failure or a cancel never leaves half a file behind,
// nor spoils a file of that name that was there before.
class StagedFile {
public:
    // Why the file could not be written, in the user's words ("文件夹是只读的", "磁盘已满").
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Opens the staged file beside `target`. Throws Error when the folder cannot take it.
    explicit StagedFile(std::filesystem::path target);
    // Removes the staged file unless Commit succeeded.
    ~StagedFile();

    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Appends bytes, buffered. Throws Error.
    void Write(std::string_view bytes);
    // Flushes, syncs and renames the staged file to the target. Throws Error.
    void Commit();

    std::uint64_t Written() const { return m_written; }
    const std::filesystem::path& Target() const { return m_target; }

    // The user's words for an errno met writing a file.
    static std::string Reason(int err);

private:
    void Flush();

    std::filesystem::path m_target;
    std::filesystem::path m_staged;
    int m_fd = -1;
    bool m_committed = false;
    std::string m_buffer;
    std::uint64_t m_written = 0;
};

}  // namespace tavelo
