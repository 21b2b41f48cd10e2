/*
 * Reads, writes and removes files through an opened folder descriptor and the *at calls, so the
 * folder checked is the one used. Reading opens without blocking and checks the open descriptor
 * with fstat, refusing anything that is not a regular file or that is over a size bound. Write
 * puts the bytes into a fresh hidden temporary in the same folder, syncs it and renames it over
 * the name, so the name shows either the old contents or all of the new. Errors are thrown as
 * SafeFile::Error, with errno mapped to a Fault by Fail.
 */
#include "storage/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <system_error>

namespace tavelo {
namespace fs = std::filesystem;
namespace {

// Failed falls through to the general text, although Error's constructor gives strerror for Failed
// instead.
const char* FaultText(SafeFile::Fault fault) {
    switch (fault) {
    case SafeFile::Fault::Missing:
        return "文件不存在";
    case SafeFile::Fault::Link:
        return "文件是指向别处的链接";
    case SafeFile::Fault::NotRegular:
        return "不是普通文件";
    case SafeFile::Fault::TooBig:
        return "文件太大";
    case SafeFile::Fault::FolderLink:
        return "文件夹是指向别处的链接";
    case SafeFile::Fault::Failed:
        break;
    }
    return "文件无法读写";
}

// A file descriptor closed when it goes out of scope.
using Fd = std::unique_ptr<int, void (*)(int*)>;

Fd Own(int fd) {
    // A negative fd gives a null Fd, so callers test !file and the deleter never runs on -1.
    return Fd(fd >= 0 ? new int(fd) : nullptr, [](int* owned) {
        ::close(*owned);
        delete owned;
    });
}

[[noreturn]] void Fail(int code) {
    switch (code) {
    case ENOENT:
        throw SafeFile::Error(SafeFile::Fault::Missing, 0);
    case ELOOP:
        throw SafeFile::Error(SafeFile::Fault::Link, 0);
    case EISDIR:
        throw SafeFile::Error(SafeFile::Fault::NotRegular, 0);
    default:
        throw SafeFile::Error(SafeFile::Fault::Failed, code);
    }
}

fs::path FolderOf(const fs::path& path) {
    // A bare name such as a.txt has no parent, so it is looked up in the working folder.
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The file's own name; "", "." and ".." name no file of the folder.
std::string NameOf(const fs::path& path) {
    std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") {
        throw SafeFile::Error(SafeFile::Fault::Missing, 0);
    }
    return name;
}

// Opens the folder itself, refusing a link in its place.
Fd OpenFolder(const fs::path& folder, bool create) {
    if (create) {
        std::error_code ignored;
        if (folder.has_parent_path()) {
            // Parent folders are made with errors ignored; only the last level goes through mkdir,
            // so only its failure (other than already existing) is reported.
            fs::create_directories(folder.parent_path(), ignored);
        }
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            Fail(errno);
        }
    }
    // With O_NOFOLLOW, a link in the folder's place fails; ELOOP and ENOTDIR, the latter also for
    // a plain file there, both become FolderLink.
    Fd dir = Own(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir) {
        if (errno == ELOOP || errno == ENOTDIR) {
            throw SafeFile::Error(SafeFile::Fault::FolderLink, 0);
        }
        Fail(errno);
    }
    return dir;
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
        }
        // write may take only part of the bytes; the rest go in the next turn of the loop.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

std::string TemporaryName() {
    // Seeded once per process and shared by every call.
    static std::mt19937_64 random{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string name = ".";
    // One 64-bit draw gives 16 hex digits, four bits each; the leading dot hides the temporary
    // from plain listings.
    for (uint64_t bits = random(), i = 0; i < 16; ++i, bits >>= 4) {
        name.push_back(digits[bits & 15]);
    }
    return name + ".part";
}

}  // namespace

SafeFile::Error::Error(Fault fault, int code)
    : std::runtime_error(fault == Fault::Failed ? std::strerror(code) : FaultText(fault)),
      m_fault(fault),
      m_code(code) {}

namespace {

// Opens a regular file for reading; a pipe in its place answers at once instead of waiting for a
// writer, and with Links::Refuse neither the file nor its folder may be a link.
Fd OpenRegular(const fs::path& path, SafeFile::Links links, struct stat& info) {
    // O_NONBLOCK lets opening a FIFO for reading return at once, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Fd file = Own(-1);
    if (links == SafeFile::Links::Follow) {
        file = Own(::open(path.c_str(), kFlags));
    } else {
        const std::string name = NameOf(path);
        const Fd dir = OpenFolder(FolderOf(path), false);
        // openat with O_NOFOLLOW, relative to the opened folder: a link as the file fails with
        // ELOOP, which Fail turns into Fault::Link.
        file = Own(::openat(*dir, name.c_str(), kFlags | O_NOFOLLOW));
    }
    if (!file) {
        Fail(errno);
    }
    // fstat on the descriptor describes the object actually opened, not whatever the path names by
    // now.
    if (::fstat(*file, &info) != 0) {
        Fail(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw SafeFile::Error(SafeFile::Fault::NotRegular, 0);
    }
    return file;
}

}  // namespace

struct stat SafeFile::Facts(const fs::path& path, Links links) {
    struct stat info {};
    // The file is opened only to check it, and closes as the returned Fd goes out of scope.
    OpenRegular(path, links, info);
    return info;
}

std::string SafeFile::Read(const fs::path& path, std::size_t maxBytes, Links links) {
    struct stat info {};
    const Fd file = OpenRegular(path, links, info);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        throw Error(Fault::TooBig, 0);
    }
    // The file may grow while it is read: no more than the bound is ever taken in.
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() > maxBytes) {
                throw Error(Fault::TooBig, 0);
            }
            // Doubling with a floor of 4096 and a cap of maxBytes+1: for maxBytes 10000 and an
            // empty file the buffer grows 4096, 8192, 10001. A full buffer of 10001 bytes means
            // the bound was passed, and the check above throws TooBig.
            bytes.resize(std::min(maxBytes + 1, std::max<size_t>(bytes.size() * 2, 4096)));
        }
        const ssize_t got = ::read(*file, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
        }
        // A read of 0 bytes is the end of the file.
        if (got == 0) {
            break;
        }
        used += static_cast<size_t>(got);
    }
    bytes.resize(used);
    return bytes;
}

void SafeFile::Write(const fs::path& path, std::string_view bytes) {
    const std::string name = NameOf(path);
    const Fd dir = OpenFolder(FolderOf(path), true);
    std::string temporary;
    Fd file = Own(-1);
    // O_EXCL with O_NOFOLLOW: the temporary is a file this call made, never something planted.
    for (int attempt = 0; !file && attempt < 100; ++attempt) {
        temporary = TemporaryName();
        file = Own(::openat(*dir, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        // EEXIST only means the random name is taken; another is tried, up to 100 times.
        if (!file && errno != EEXIST) {
            Fail(errno);
        }
    }
    if (!file) {
        Fail(EEXIST);
    }
    try {
        WriteAll(*file, bytes);
        // Syncing before the rename puts the bytes on disk before the name points to them.
        if (::fsync(*file) != 0) {
            Fail(errno);
        }
        file.reset();
        // Renaming within one folder replaces any file of that name in a single step.
        if (::renameat(*dir, temporary.c_str(), *dir, name.c_str()) != 0) {
            Fail(errno);
        }
    } catch (...) {
        // The temporary is removed on any failure before the error goes on to the caller.
        file.reset();
        ::unlinkat(*dir, temporary.c_str(), 0);
        throw;
    }
}

void SafeFile::Remove(const fs::path& path) {
    const std::string name = NameOf(path);
    const Fd dir = OpenFolder(FolderOf(path), false);
    // With flag 0 unlinkat removes the name itself, a link rather than its target, and fails on a
    // folder.
    if (::unlinkat(*dir, name.c_str(), 0) != 0) {
        Fail(errno);
    }
}

void SafeFile::CheckFolder(const fs::path& folder) {
    struct stat info {};
    // lstat does not follow links, so a link in the folder's place is seen as one; a missing
    // folder passes.
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return;
        }
        Fail(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        throw Error(Fault::FolderLink, 0);
    }
}

}  // namespace tavelo
