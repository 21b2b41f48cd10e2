/*
 * Writes a file the user asked for under a hidden name beside the target and gives it the target's
 * name only at the end. The constructor creates that staged file with O_EXCL. Write gathers bytes
 * in a buffer, and Commit flushes, syncs, closes and renames the file over the target. The
 * destructor closes the descriptor and deletes the staged file unless Commit got through its
 * rename. Every Error carries the words that Reason picks for an errno. Calls run in the order
 * constructor, any number of Writes, then one Commit.
 */
#include "storage/StagedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

namespace tavelo {

namespace {

// Small writes are gathered up to this size; a single piece larger than it is written straight
// after a flush.
constexpr std::size_t kBufferBytes = 256 * 1024;

}  // namespace

// Disk-full and quota errors share one message, as do the two permission errors; any other errno
// is reported with its number appended.
std::string StagedFile::Reason(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return "磁盘已满";
    case EACCES:
    case EPERM:
        return "没有写入该文件夹的权限";
    case EROFS:
        return "文件夹是只读的";
    case ENOENT:
    case ENOTDIR:
        return "文件夹不存在";
    case EISDIR:
        return "同名的是一个文件夹";
    case ENAMETOOLONG:
        return "文件名太长";
    default:
        return "写入文件出错（错误 " + std::to_string(err) + "）";
    }
}

StagedFile::StagedFile(std::filesystem::path target) : m_target(std::move(target)) {
    std::error_code ec;
    // A folder at the target's name is refused before any staged file is made, so the user hears
    // it before anything is written.
    if (std::filesystem::is_directory(m_target, ec)) {
        throw Error(Reason(EISDIR));
    }
    std::filesystem::path folder = m_target.parent_path();
    // A bare file name has an empty parent, so "." keeps the staged file in the working folder.
    if (folder.empty()) {
        folder = ".";
    }
    // Created with the person's umask, as any file they save, under a name no one else holds.
    std::random_device random;
    // Each attempt draws a new 8-hex-digit suffix: for "a.ics" the staged name looks like
    // ".a.ics.0123abcd". Only EEXIST retries, and only while attempt is 100 or less; any other
    // errno throws at once.
    for (int attempt = 0; m_fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        m_staged = folder / ("." + m_target.filename().string() + suffix);
        // O_EXCL makes open fail on any existing entry, a link included, so nothing already
        // standing at that name is ever written through.
        m_fd = ::open(m_staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt > 100)) {
            const int err = errno;
            m_staged.clear();
            throw Error(Reason(err));
        }
    }
    m_buffer.reserve(kBufferBytes);
}

StagedFile::~StagedFile() {
    if (m_fd >= 0) {
        close(m_fd);
    }
    // After a successful rename the staged name no longer belongs to this object, so it is left
    // alone.
    if (!m_committed && !m_staged.empty()) {
        unlink(m_staged.c_str());
    }
}

// The count includes bytes still in the buffer.
void StagedFile::Write(std::string_view bytes) {
    m_written += bytes.size();
    if (m_buffer.size() + bytes.size() > kBufferBytes) {
        Flush();
        if (bytes.size() > kBufferBytes) {
            m_buffer.assign(bytes);
            Flush();
            return;
        }
    }
    m_buffer.append(bytes);
}

// The loop retries after EINTR and resumes after a short write; any other error throws and leaves
// the buffer as it is.
void StagedFile::Flush() {
    const char* at = m_buffer.data();
    std::size_t left = m_buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, at, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Error(Reason(errno));
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    m_buffer.clear();
}

void StagedFile::Commit() {
    Flush();
    // EINVAL means the descriptor does not support syncing, which does not stop the commit.
    if (fsync(m_fd) != 0 && errno != EINVAL) {
        throw Error(Reason(errno));
    }
    // m_fd is reset before close so the destructor never closes the descriptor a second time, even
    // when close fails.
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0) {
        throw Error(Reason(errno));
    }
    // When the rename fails, m_committed stays false, the destructor deletes the staged file, and
    // the old target is left untouched.
    if (std::rename(m_staged.c_str(), m_target.c_str()) != 0) {
        throw Error(Reason(errno));
    }
    m_committed = true;
}

}  // namespace tavelo
