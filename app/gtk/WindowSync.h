#pragma once

#include <glib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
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
    // A sync the person asked for: a password declined earlier is asked for again.
    void SyncNowAsked();
    // A sync a few seconds after the last of a run of changes made in the window.
    void SoonAfterChange();
    // The system menu's words for it: the last sync's time or its error.
    std::string MenuLabel() const;
    // The last sync's time or its error in words; empty before the first.
    std::string Status() const;
    bool Running() const { return m_running; }
    // The password for this run of the program, for an account whose password is not kept in the
    // Secret Service (or was not found there), or none to read it from there; a sync follows.
    void SetPassword(std::optional<std::string> password);
    // Turns sync off: the account goes, every entry stays; the password is forgotten.
    void TurnOff();

    // Asks the person for the password (on the window's thread); nothing when they declined.
    std::function<std::optional<std::string>(const std::string& account)> m_askPassword;
    // Tells the person once of entries changed on both sides since the last sync.
    std::function<void(int conflicts)> m_tellConflicts;
    // Called on the window's thread when a sync has ended.
    std::function<void()> m_onFinished;

private:
    void Work();
    static gboolean OnFinished(gpointer self);

    std::thread m_worker;
    std::atomic<bool> m_running{false};
    // Set when the window closes: a sync under way stops at its next network step.
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::string m_status;
    // Set by the worker: the account needs a password this run does not have.
    bool m_needPassword = false;
    std::string m_needPasswordFor;
    // The person was asked once this run and declined: not asked again until 立即同步.
    bool m_declined = false;
    int m_conflicts = 0;
    std::optional<std::string> m_password;
    guint m_timer = 0;
    guint m_soon = 0;
    gulong m_networkHandler = 0;
};

}  // namespace tavelo
