#include "app/gtk/WindowSync.h"

#include <gio/gio.h>

#include <ctime>

#include "sync/CalendarSync.h"
#include "sync/SecretStore.h"
#include "sync/SyncAccount.h"

namespace tavelo {
namespace {

constexpr guint kEverySeconds = 5 * 60;
constexpr guint kAfterChangeSeconds = 5;

std::string ClockNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

}  // namespace

WindowSync::WindowSync() = default;

WindowSync::~WindowSync() {
    for (const guint source : {m_timer, m_soon}) {
        if (source != 0) {
            g_source_remove(source);
        }
    }
    if (m_networkHandler != 0) {
        g_signal_handler_disconnect(g_network_monitor_get_default(), m_networkHandler);
    }
    m_stopping = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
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
    if (m_running.exchange(true)) {
        return;
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_worker = std::thread([this] { Work(); });
}

void WindowSync::Work() {
    std::string status;
    try {
        const std::optional<SyncAccount> account = SyncAccount::Read();
        if (!account) {
            status.clear();
        } else if (const std::optional<std::string> password = SecretStore::Find(account->url, account->user)) {
            HttpSession::Settings settings;
            settings.user = account->user;
            settings.password = *password;
            settings.stop = &m_stopping;
            CalDavClient client(account->url, settings);
            const CalendarSync::Report report = CalendarSync::Run(client, account->calendar, account->journals);
            status = "上次同步 " + ClockNow();
            if (report.conflicts != 0) {
                status += "：" + std::to_string(report.conflicts) + " 条两边都改过，本机的版本另存为“(冲突副本)”";
            }
        } else {
            status = "同步未完成：密钥环里没有密码";
        }
    } catch (const std::exception& e) {
        status = std::string("同步未完成：") + e.what();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_status = status;
    }
    g_idle_add(&WindowSync::OnFinished, this);
}

gboolean WindowSync::OnFinished(gpointer self) {
    static_cast<WindowSync*>(self)->m_running = false;
    return G_SOURCE_REMOVE;
}

std::string WindowSync::MenuLabel() const {
    const std::lock_guard lock(m_mutex);
    if (m_status.empty()) {
        return SyncAccount::Read() ? "立即同步(_Y)" : "同步未设置（终端：tavelo sync --setup）";
    }
    // The words may hold underscores (a path, a server's message), which are not mnemonics.
    std::string words;
    for (const char c : m_status) {
        words += c == '_' ? std::string("__") : std::string(1, c);
    }
    return "立即同步(_Y)（" + words + "）";
}

}  // namespace tavelo
