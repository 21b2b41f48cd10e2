/*
 * Runs calendar sync on a worker thread and reports back on the main loop. Start syncs at once,
 * then every five minutes and whenever the network comes back; SoonAfterChange adds a short
 * delayed sync after edits. SyncNow lets one worker run at a time. Work reads the account and
 * password, syncs, stores its outcome under the mutex and queues OnFinished. OnFinished runs the
 * handlers and may ask for a password, whose answer starts another sync through SetPassword.
 */
#include "app/gtk/WindowSync.h"

#include <gio/gio.h>

#include <ctime>
#include <utility>

#include "sync/CalendarSync.h"
#include "sync/SecretStore.h"
#include "sync/SyncAccount.h"
#include "sync/SyncSetup.h"

namespace tavelo {
namespace {

constexpr guint kEverySeconds = 5 * 60;
constexpr guint kAfterChangeSeconds = 5;

std::string ClockNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // "HH:MM" needs six bytes with its terminator, so eight leave room.
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

}  // namespace

WindowSync::WindowSync() = default;

WindowSync::~WindowSync() {
    // A zero source id means that timer was never added or has already run out.
    for (const guint source : {m_timer, m_soon}) {
        if (source != 0) {
            g_source_remove(source);
        }
    }
    if (m_networkHandler != 0) {
        g_signal_handler_disconnect(g_network_monitor_get_default(), m_networkHandler);
    }
    // The HTTP session of a running sync watches this flag through settings.stop, so the join
    // below need not wait for the sync to finish its course.
    m_stopping = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
    // Comes after the join because the worker queues OnFinished as its last step; removing it
    // earlier could miss one queued later, which would then run on a destroyed object.
    g_idle_remove_by_data(this);
}

void WindowSync::Start() {
    SyncNow();
    m_timer = g_timeout_add_seconds(kEverySeconds, +[](gpointer self) -> gboolean {
        static_cast<WindowSync*>(self)->SyncNow();
        return G_SOURCE_CONTINUE;
    }, this);
    m_networkHandler = g_signal_connect(g_network_monitor_get_default(), "network-changed",
                                        G_CALLBACK(+[](GNetworkMonitor*, gboolean available, gpointer self) {
                                            if (available) {
                                                static_cast<WindowSync*>(self)->SyncNow();
                                            }
                                        }),
                                        this);
}

void WindowSync::SoonAfterChange() {
    // Not started yet, the sync at start takes the change with it; with sync off there is none.
    if (m_timer == 0 || !SyncAccount::Read()) {
        return;
    }
    // Each change restarts the five-second wait, so a burst of edits yields one sync five seconds
    // after the last.
    if (m_soon != 0) {
        g_source_remove(m_soon);
    }
    m_soon = g_timeout_add_seconds(kAfterChangeSeconds, +[](gpointer self) -> gboolean {
        auto* sync = static_cast<WindowSync*>(self);
        sync->m_soon = 0;
        sync->SyncNow();
        return G_SOURCE_REMOVE;
    }, this);
}

void WindowSync::SyncNow() {
    // Stays true until OnFinished runs on the main loop, so calls from timers, network changes or
    // the person while a sync is under way are dropped.
    if (m_running.exchange(true)) {
        return;
    }
    // Reaching here means the last worker has already queued OnFinished and returned from Work, so
    // this join waits on a thread that is finishing, not one still syncing.
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_worker = std::thread([this] { Work(); });
}

void WindowSync::SyncNowAsked() {
    {
        const std::lock_guard lock(m_mutex);
        // Clearing the refusal lets the person be asked for a password again after this run.
        m_declined = false;
    }
    SyncNow();
}

void WindowSync::SetPassword(std::optional<std::string> password) {
    {
        const std::lock_guard lock(m_mutex);
        m_password = std::move(password);
        m_declined = false;
    }
    SyncNow();
}

void WindowSync::TurnOff() {
    SyncSetup::TurnOff();
    const std::lock_guard lock(m_mutex);
    m_password.reset();
    m_status.clear();
}

void WindowSync::Work() {
    std::string status;
    bool needPassword = false;
    std::string account;
    int conflicts = 0;
    try {
        const std::optional<SyncAccount> kept = SyncAccount::Read();
        std::optional<std::string> password;
        {
            const std::lock_guard lock(m_mutex);
            password = m_password;
        }
        // Tells a password the person typed apart from one found in the Secret Service; only a
        // typed one is dropped and asked for again on refusal.
        const bool ownPassword = password.has_value();
        if (kept && !password && !kept->askPassword) {
            try {
                password = SecretStore::Find(kept->url, kept->user);
            } catch (const SyncError&) {
                // No Secret Service answers this time: the person is asked instead.
            }
        }
        // Without an account the status is empty, which MenuLabel turns into its setup label.
        if (!kept) {
            status.clear();
        } else if (!password) {
            needPassword = true;
            account = kept->user + " @ " + kept->url;
            status = "同步等待密码";
        } else {
            try {
                HttpSession::Settings settings = SyncSetup::SessionFor(*kept, *password);
                settings.stop = &m_stopping;
                CalDavClient client(kept->url, settings);
                const CalendarSync::Report report = CalendarSync::Run(client, kept->calendar, kept->journals);
                status = "上次同步 " + ClockNow();
                conflicts = report.conflicts;
            } catch (const SyncError& e) {
                // A password given this run that the server refuses is asked for again.
                if (e.kind() != SyncError::Kind::Unauthorized || !ownPassword) {
                    // Any other failure, or a refused stored password, falls to the outer catch
                    // and becomes the error status.
                    throw;
                }
                const std::lock_guard lock(m_mutex);
                m_password.reset();
                needPassword = true;
                account = kept->user + " @ " + kept->url;
                status = "同步未完成：用户名或密码不对";
            }
        }
    } catch (const std::exception& e) {
        status = std::string("同步未完成：") + e.what();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_status = status;
        m_needPassword = needPassword;
        m_needPasswordFor = account;
        m_conflicts = conflicts;
    }
    g_idle_add(&WindowSync::OnFinished, this);
}

gboolean WindowSync::OnFinished(gpointer data) {
    auto* self = static_cast<WindowSync*>(data);
    // Cleared before the handlers, so a SetPassword below can start its sync instead of being
    // dropped.
    self->m_running = false;
    bool ask = false;
    std::string account;
    int conflicts = 0;
    {
        const std::lock_guard lock(self->m_mutex);
        // A person who declined once is not asked again after every timed sync until SyncNowAsked
        // or SetPassword clears the refusal.
        ask = self->m_needPassword && !self->m_declined;
        account = self->m_needPasswordFor;
        // Taken and reset, so each count of conflicts is told once.
        conflicts = std::exchange(self->m_conflicts, 0);
    }
    if (self->m_onFinished) {
        self->m_onFinished();
    }
    if (conflicts != 0 && self->m_tellConflicts) {
        self->m_tellConflicts(conflicts);
    }
    if (ask && self->m_askPassword) {
        if (std::optional<std::string> password = self->m_askPassword(account)) {
            self->SetPassword(std::move(*password));
        } else {
            const std::lock_guard lock(self->m_mutex);
            self->m_declined = true;
        }
    }
    return G_SOURCE_REMOVE;
}

std::string WindowSync::Status() const {
    const std::lock_guard lock(m_mutex);
    return m_status;
}

std::string WindowSync::MenuLabel() const {
    const std::lock_guard lock(m_mutex);
    if (m_status.empty()) {
        return SyncAccount::Read() ? "立即同步(_Y)" : "设置同步(_Y)…";
    }
    // The words may hold underscores (a path, a server's message), which are not mnemonics.
    std::string words;
    for (const char c : m_status) {
        // GTK would read a single underscore as a mnemonic marker; doubling shows it as written,
        // e.g. "a_b" becomes "a__b".
        words += c == '_' ? std::string("__") : std::string(1, c);
    }
    return "立即同步(_Y)（" + words + "）";
}

}  // namespace tavelo
