#pragma once

#include <gio/gio.h>

#include <functional>

#include "app/gtk/GHandles.h"

namespace tavelo {

// Tells when the database file in the working directory was written, by this program or another
// (the command line, sqlite3): the events of one write — the file, its journal or write-ahead log —
// are gathered into one call a moment after the first, on the main loop.
class DatabaseWatcher {
public:
    explicit DatabaseWatcher(std::function<void()> written);
    ~DatabaseWatcher();
    DatabaseWatcher(const DatabaseWatcher&) = delete;
    DatabaseWatcher& operator=(const DatabaseWatcher&) = delete;

    // How long after the first event of a write the call comes: the write is done by then, and
    // a change is still picked up well within a second.
    static constexpr guint kGatherMs = 200;

private:
    static void OnEvent(GFileMonitor* monitor, GFile* file, GFile* other, GFileMonitorEvent event,
                        gpointer self);
    static gboolean OnGathered(gpointer self);

    std::function<void()> m_written;
    GObjectPtr<GFileMonitor> m_monitor;
    guint m_gather = 0;
};

}  // namespace tavelo
