#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

#include "storage/Database.h"

namespace tavelo {

// Tells whether the database file in the working directory changed since what was read from it
// last: the folder and the file's identity tell a file replaced or another folder, the data
// version of a connection kept open a commit by anyone (this program or another).
class DatabaseVersion {
public:
    enum class Change {
        NoFile,    // there is no file (none is made just to look)
        Other,     // another file than the one read last, or none was read
        Written,   // the same file, written since
        None,      // the same file as read last
    };

    // Looks at the file now. Throws StorageError, saying why, when its version cannot be read.
    Change Look();

    // The connection kept open on the file; valid after Look found one.
    sqlite3* Connection() const { return m_watch.get(); }

    // Records that what the last Look saw has been read, so the next Look compares with it. The
    // version is read before the data, so a commit in between is read again next time.
    void Read() { m_read = m_seen; }

private:
    std::filesystem::path m_folder;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    DbConnection m_watch;
    int64_t m_seen = -1;
    int64_t m_read = -1;
};

// Something read from the database file in the working directory, kept until the file changes.
template <class T>
class KeptFromDatabase {
public:
    // What the file holds now: `read(connection, earlier)` reads it anew when the file changed,
    // given what was read before from the same file (nullptr when there is none); an empty T
    // when there is no file. Throws what `read` throws, and StorageError.
    template <class ReadFn>
    std::shared_ptr<const T> Get(ReadFn&& read) {
        const std::lock_guard<std::mutex> guard(m_lock);
        const DatabaseVersion::Change change = m_file.Look();
        if (change == DatabaseVersion::Change::NoFile) {
            m_value = std::make_shared<const T>();
            return m_value;
        }
        if (m_value && change == DatabaseVersion::Change::None) {
            return m_value;
        }
        const T* earlier = change == DatabaseVersion::Change::Written ? m_value.get() : nullptr;
        m_value = read(m_file.Connection(), earlier);
        m_file.Read();
        return m_value;
    }

private:
    std::mutex m_lock;
    DatabaseVersion m_file;
    std::shared_ptr<const T> m_value;
};

}  // namespace tavelo
