/*
 * Stats the database file and, when the folder, device or inode differs from last time, opens a
 * new watching connection and forgets what was read. It then compares that connection's
 * data_version with the value last marked read.
 */
#include "storage/DatabaseVersion.h"

#include <sys/stat.h>

#include "storage/StorageError.h"

namespace tavelo {

DatabaseVersion::Change DatabaseVersion::Look() {
    struct stat file {};
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (stat(kDatabaseFile, &file) != 0) {
        m_watch.reset();
        m_read = -1;
        return Change::NoFile;
    }
    if (!m_watch || folder != m_folder || file.st_dev != m_device || file.st_ino != m_inode) {
        m_watch = OpenDatabase();
        m_folder = folder;
        m_device = file.st_dev;
        m_inode = file.st_ino;
        m_read = -1;
    }
    if (!ReadRows(m_watch.get(), "PRAGMA data_version",
                  [&](const RowView& row) { m_seen = row.Integer(0); })) {
        StorageError::Raise(m_watch.get());
    }
    // A negative m_read means nothing has been marked read on this connection yet, so the result
    // is Other.
    return m_read < 0 ? Change::Other : m_seen == m_read ? Change::None : Change::Written;
}

}  // namespace tavelo
