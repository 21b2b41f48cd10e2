#pragma once

#include <glib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace tavelo {

// Syncs the data folder with its CalDAV calendar from the window, on a thread of its own so the
// window never waits on the network: at start, every five minutes, when the network comes back
// and when asked. Entries that arrive redraw the calendar through the database watcher. Nothing
// happens while sync is not set up.
class WindowSync {
public:
    WindowSync();
    ~WindowSync();
    WindowSync(const WindowSync&) = delete;
    WindowSync& operator=(const WindowSync&) = delete;

    void Start();
    // A sync now, unless one is running.
    void SyncNow();
    // A sync a few seconds after the last of a run of changes made in the window.
    void SoonAfterChange();
    // The system menu's words for it: the last sync's time or its error.
    std::string MenuLabel() const;

private:
    void Work();
    static gboolean OnFinished(gpointer self);

    std::thread m_worker;
    std::atomic<bool> m_running{false};
    // Set when the window closes: a sync under way stops at its next network step.
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::string m_status;
    guint m_timer = 0;
    guint m_soon = 0;
    gulong m_networkHandler = 0;
};

}  // namespace tavelo
