#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace tavelo {

// Reads and writes the files the program keeps in its folders (icons, pictures, backups) so that nothing
// planted there can lead it elsewhere: a file is never reached through a link, a folder of the
// program's that is a link is refused, a pipe or device never blocks or floods a read, and a
// file is written whole under a fresh name of the program's own before it takes its place.
class SafeFile {
public:
    // Why a file could not be read or written.
    enum class Fault {
        Missing,      // no file of that name
        Link,         // the name is a symbolic link
        NotRegular,   // a folder, pipe, device or socket
        TooBig,       // larger than the bound the caller gave
        FolderLink,   // the folder is a symbolic link or not a folder at all
        Failed,       // the system refused: see code()
    };

    class Error : public std::runtime_error {
    public:
        Error(Fault fault, int code);
        Fault fault() const { return m_fault; }
        // The errno behind a Failed fault, 0 otherwise.
        int code() const { return m_code; }

    private:
        Fault m_fault;
        int m_code;
    };

    // Whether a link given as the file's own name is followed: only for a file the user chose.
    enum class Links { Refuse, Follow };

    // The whole content of a regular file of at most maxBytes. With Links::Refuse, neither the
    // file nor the folder holding it may be a symbolic link. Throws Error.
    static std::string Read(const std::filesystem::path& path, std::size_t maxBytes,
                            Links links = Links::Refuse);

    // The facts of a regular file, reached as Read reaches it but without reading it. Throws
    // Error.
    static struct stat Facts(const std::filesystem::path& path, Links links = Links::Refuse);

    // Writes the file whole under a fresh temporary name in its folder, then renames it into
    // place, replacing a file (or link) of that name but never writing through one. The folder
    // is created when missing and must not be a link. Throws Error.
    static void Write(const std::filesystem::path& path, std::string_view bytes);

    // Deletes the entry of that name in its folder, which must not be a link; a link is removed
    // itself, never what it points to. Throws Error.
    static void Remove(const std::filesystem::path& path);

    // Throws Error(FolderLink) when the folder exists as anything but a real folder.
    static void CheckFolder(const std::filesystem::path& folder);
};

}  // namespace tavelo
