/*
 * Watches the working directory and arms one timeout on any event that names the database file or
 * its -journal or -wal companion; the timeout calls the callback, and events arriving while it is
 * pending join that same call. The destructor disconnects and cancels the monitor and drops a
 * pending timeout, so no callback reaches a destroyed watcher.
 */
#include "app/gtk/DatabaseWatcher.h"

#include <string>

#include "storage/Database.h"

namespace tavelo {

DatabaseWatcher::DatabaseWatcher(std::function<void()> written) : m_written(std::move(written)) {
    // The folder is watched rather than the file, so a file created, replaced or set aside and
    // its journal are all seen.
    g_autofree gchar* folder = g_get_current_dir();
    g_autoptr(GFile) directory = g_file_new_for_path(folder);
    m_monitor.reset(
        g_file_monitor_directory(directory, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr));
    // If the directory cannot be watched, the callback is never called.
    if (m_monitor) {
        g_file_monitor_set_rate_limit(m_monitor.get(), kGatherMs);
        g_signal_connect(m_monitor.get(), "changed", G_CALLBACK(&DatabaseWatcher::OnEvent), this);
    }
}

DatabaseWatcher::~DatabaseWatcher() {
    if (m_monitor) {
        g_signal_handlers_disconnect_by_data(m_monitor.get(), this);
        g_file_monitor_cancel(m_monitor.get());
    }
    if (m_gather != 0) {
        g_source_remove(m_gather);
    }
}

void DatabaseWatcher::OnEvent(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent,
                              gpointer data) {
    auto* self = static_cast<DatabaseWatcher*>(data);
    const auto isDatabase = [](GFile* f) {
        if (f == nullptr) {
            return false;
        }
        g_autofree gchar* name = g_file_get_basename(f);
        const std::string base = kDatabaseFile;
        return name != nullptr && (name == base || name == base + "-journal" ||
                                   name == base + "-wal");
    };
    // other is checked too, because with watched moves a rename names both the old and the new
    // file; only one timeout is armed at a time.
    if (self->m_gather == 0 && (isDatabase(file) || isDatabase(other))) {
        self->m_gather = g_timeout_add(kGatherMs, &DatabaseWatcher::OnGathered, self);
    }
}

gboolean DatabaseWatcher::OnGathered(gpointer data) {
    auto* self = static_cast<DatabaseWatcher*>(data);
    // Clearing this before the callback means any event from then on starts a new gather.
    self->m_gather = 0;
    self->m_written();
    return G_SOURCE_REMOVE;
}

}  // namespace tavelo
