#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/gtk/GHandles.h"
#include "app/reminders/ReminderNotice.h"

namespace tavelo {

// Shows announcements as desktop notifications through the session bus's notification service;
// with no bus or no service it shows them in a box over the program's window instead.
class ReminderNotifier {
public:
    // Called with the "YYYY-MM-DD" day of a notification the user clicked.
    using OpenDay = std::function<void(const std::string& day)>;

    ReminderNotifier(GtkWindow* parent, OpenDay openDay);
    ~ReminderNotifier();
    ReminderNotifier(const ReminderNotifier&) = delete;
    ReminderNotifier& operator=(const ReminderNotifier&) = delete;

    void Announce(const ReminderNotice& notice);

private:
    struct Pending;
    // The reply of a finished call; null when it failed, the notice then going to the box, or
    // was cancelled.
    static GVariant* Reply(GObject* bus, GAsyncResult* result, const Pending& pending);
    static void OnCapabilities(GObject* bus, GAsyncResult* result, gpointer pending);
    static void OnNotified(GObject* bus, GAsyncResult* result, gpointer pending);
    static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* signal, GVariant* parameters, gpointer self);
    GVariant* NotifyParameters(const ReminderNotice& notice, bool markup) const;
    void ShowBox(const ReminderNotice& notice);
    static void OnBoxAnswered(GtkDialog* box, gint response, gpointer focus);

    GtkWindow* m_parent;
    OpenDay m_openDay;
    GObjectPtr<GDBusConnection> m_bus;
    GObjectPtr<GCancellable> m_cancel;
    guint m_signals = 0;
    // The day of each notification on show, by the id the service gave it.
    std::map<uint32_t, std::string> m_days;
};

}  // namespace tavelo
