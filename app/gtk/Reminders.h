#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/gtk/GHandles.h"
#include "app/gtk/ReminderNotifier.h"
#include "app/reminders/ReminderSchedule.h"
#include "app/reminders/ReminderStore.h"

namespace tavelo {

// Fires the reminders while the program runs: one main-loop timer aimed at the next due reminder
// (an occurrence of a repeating one, ahead by its notice, or one put off), re-aimed after every
// change of the entries, on every firing and on wake-up from sleep.
class Reminders {
public:
    // Told, once until they can be read again, why the reminders could not be read.
    using Fault = std::function<void(const std::string& why)>;

    Reminders(GtkWindow* parent, ReminderNotifier::OpenDay openDay, Fault fault);
    ~Reminders();
    Reminders(const Reminders&) = delete;
    Reminders& operator=(const Reminders&) = delete;

    // Announces, together, what fell due while the program was not running, and sets the timer.
    void Start();
    // The entries were written, here or by another program: a reminder just put into the past
    // is not announced.
    void EntriesChanged();

private:
    // Snooze: reminders were just put off, which is stored whatever else changes.
    enum class Reason { Time, Change, Snooze };
    void Run(Reason reason);
    void Snooze(const std::vector<ReminderEntry>& reminders);
    static gboolean OnTimer(gpointer self);
    static void OnSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer self);

    ReminderNotifier m_notifier;
    Fault m_fault;
    ReminderStore m_store;
    std::unique_ptr<ReminderSchedule> m_schedule;
    // How long 稍后提醒 puts a reminder off; tests shorten it.
    int64_t m_snoozeMinutes = ReminderSchedule::kSnoozeMinutes;
    // Looks in a row that could not read the reminders.
    int m_failures = 0;
    guint m_timer = 0;
    GObjectPtr<GDBusConnection> m_system;
    guint m_sleep = 0;
};

}  // namespace tavelo
