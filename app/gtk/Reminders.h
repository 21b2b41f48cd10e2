#pragma once

#include <gio/gio.h>

#include <memory>

#include "app/gtk/GHandles.h"
#include "app/gtk/ReminderNotifier.h"
#include "app/reminders/ReminderSchedule.h"

namespace tavelo {

// Fires the reminders while the program runs: one main-loop timer aimed at the next due reminder,
// re-aimed after every change of the entries, on every firing and on wake-up from sleep.
class Reminders {
public:
    explicit Reminders(GtkWindow* parent, ReminderNotifier::OpenDay openDay);
    ~Reminders();
    Reminders(const Reminders&) = delete;
    Reminders& operator=(const Reminders&) = delete;

    // Announces, together, what fell due while the program was not running, and sets the timer.
    void Start();
    // The entries were written: a reminder just put into the past is not announced.
    void EntriesChanged();

private:
    enum class Reason { Time, Change };
    void Run(Reason reason);
    static gboolean OnTimer(gpointer self);
    static void OnSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer self);

    // A manual clock or time-zone change moves no main-loop timer, so none waits longer.
    static constexpr int64_t kLongestWaitSeconds = 300;

    ReminderNotifier m_notifier;
    std::unique_ptr<ReminderSchedule> m_schedule;
    guint m_timer = 0;
    GObjectPtr<GDBusConnection> m_system;
    guint m_sleep = 0;
};

}  // namespace tavelo
