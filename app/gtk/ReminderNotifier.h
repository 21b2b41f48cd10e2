#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/gtk/GHandles.h"
#include "app/reminders/ReminderNotice.h"

namespace tavelo {

// Shows announcements as desktop notifications through the session bus's notification service,
// with the actions 稍后提醒 and 知道了 where the service shows actions; with no bus or no service
// it shows them in a box over the program's window instead.
class ReminderNotifier {
public:
    // Called with the "YYYY-MM-DD" day of a notification the user clicked.
    using OpenDay = std::function<void(const std::string& day)>;
    // Called with the reminders of a notification the user chose 稍后提醒 on.
    using Snooze = std::function<void(const std::vector<ReminderEntry>& reminders)>;

    ReminderNotifier(GtkWindow* parent, OpenDay openDay, Snooze snooze);
    ~ReminderNotifier();
    ReminderNotifier(const ReminderNotifier&) = delete;
    ReminderNotifier& operator=(const ReminderNotifier&) = delete;

    // Announces the reminders due together, as the notice words them.
    void Announce(const ReminderNotice& notice, const std::vector<ReminderEntry>& reminders);

    // The keys of the actions a notification offers besides a click on it.
    static constexpr const char* kSnoozeAction = "snooze";
    static constexpr const char* kDismissAction = "dismiss";

private:
    struct Pending;
    // The reply of a finished call; null when it failed, the notice then going to the box, or
    // was cancelled.
    static GVariant* Reply(GObject* bus, GAsyncResult* result, const Pending& pending);
    static void OnCapabilities(GObject* bus, GAsyncResult* result, gpointer pending);
    static void OnNotified(GObject* bus, GAsyncResult* result, gpointer pending);
    static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* signal, GVariant* parameters, gpointer self);
    GVariant* NotifyParameters(const ReminderNotice& notice, bool markup, bool actions) const;
    void Close(uint32_t id);
    void ShowBox(const ReminderNotice& notice);
    static void OnBoxAnswered(GtkDialog* box, gint response, gpointer focus);

    GtkWindow* m_parent;
    OpenDay m_openDay;
    Snooze m_snooze;
    GObjectPtr<GDBusConnection> m_bus;
    GObjectPtr<GCancellable> m_cancel;
    guint m_signals = 0;
    // What each notification on show stands for, by the id the service gave it.
    struct Shown {
        std::string day;
        std::vector<ReminderEntry> reminders;
    };
    std::map<uint32_t, Shown> m_shown;
};

}  // namespace tavelo
