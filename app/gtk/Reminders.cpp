#include "app/gtk/Reminders.h"

#include <algorithm>

#include "storage/StorageError.h"

namespace tavelo {
namespace {

// The local wall-clock minute, the seconds into it and the milliseconds into that second.
int64_t NowMinute(int& second, int& millisecond) {
    g_autoptr(GDateTime) now = g_date_time_new_now_local();
    second = g_date_time_get_second(now);
    millisecond = g_date_time_get_microsecond(now) / 1000;
    g_autofree gchar* text = g_date_time_format(now, "%Y-%m-%d %H:%M");
    return MinuteOf(text).value_or(0);
}

}  // namespace

Reminders::Reminders(GtkWindow* parent, ReminderNotifier::OpenDay openDay, Fault fault)
    : m_notifier(parent, std::move(openDay),
                 [this](const std::vector<ReminderEntry>& reminders) { Snooze(reminders); }),
      m_fault(std::move(fault)) {
    // Tests wait a minute, not ten, for a reminder put off to come back.
    if (const char* minutes = g_getenv("TAVELO_SNOOZE_MINUTES")) {
        const gint64 value = g_ascii_strtoll(minutes, nullptr, 10);
        if (value >= 1 && value <= ReminderSchedule::kSnoozeMinutes) {
            m_snoozeMinutes = value;
        }
    }
    m_system.reset(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr));
    if (m_system) {
        m_sleep = g_dbus_connection_signal_subscribe(
            m_system.get(), "org.freedesktop.login1", "org.freedesktop.login1.Manager",
            "PrepareForSleep", "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            &Reminders::OnSleep, this, nullptr);
    }
}

Reminders::~Reminders() {
    if (m_timer != 0) {
        g_source_remove(m_timer);
    }
    if (m_sleep != 0) {
        g_dbus_connection_signal_unsubscribe(m_system.get(), m_sleep);
    }
}

void Reminders::Start() {
    m_schedule = std::make_unique<ReminderSchedule>(
        ReminderStore::LoadMark(), ReminderStore::LoadShown(), ReminderStore::LoadSnoozed());
    Run(Reason::Time);
}

void Reminders::EntriesChanged() {
    if (m_schedule) {
        Run(Reason::Change);
    }
}

void Reminders::Snooze(const std::vector<ReminderEntry>& reminders) {
    if (!m_schedule) {
        return;
    }
    int second = 0;
    int millisecond = 0;
    m_schedule->Snooze(reminders, NowMinute(second, millisecond) + m_snoozeMinutes);
    Run(Reason::Snooze);
}

void Reminders::Run(Reason reason) {
    if (m_timer != 0) {
        g_source_remove(m_timer);
        m_timer = 0;
    }
    int second = 0;
    int millisecond = 0;
    const int64_t now = NowMinute(second, millisecond);
    const std::optional<int64_t> before = m_schedule->Mark();
    const std::vector<ShownReminder> shownBefore = m_schedule->Shown();
    const std::vector<SnoozedReminder> snoozedBefore = m_schedule->Snoozed();
    int64_t next = now + ReminderSchedule::kLongestWaitMinutes;
    try {
        // Without a mark nothing is announced and the mark becomes now, so only later ones
        // matter.
        const std::vector<ReminderEntry> due = reason == Reason::Change
                                                   ? m_schedule->Changed(m_store, now)
                                                   : m_schedule->Check(m_store, now);
        next = m_schedule->NextCheck();
        m_failures = 0;
        // The mark is stored before the announcement, so a crash can lose none twice over.
        if (reason == Reason::Snooze || m_schedule->Mark() != before ||
            m_schedule->Shown() != shownBefore || m_schedule->Snoozed() != snoozedBefore) {
            ReminderStore::SaveMark(*m_schedule->Mark(), m_schedule->Shown(),
                                    m_schedule->Snoozed());
        }
        if (!due.empty()) {
            m_notifier.Announce(MakeReminderNotice(due, now), due);
        }
    } catch (const StorageError& e) {
        // Said once, and only when the next look fails too: a moment's lock passes unnoticed, and
        // a file that cannot be read at all is told first by the calendar's own line, which the
        // notice would cover.
        if (++m_failures == 2 && m_fault) {
            m_fault(std::string("提醒暂时无法读取，稍后再试：") + e.what());
        }
    }
    // Aimed just past the start of the due minute, so the check at the firing finds it due.
    const int64_t wait = ReminderSchedule::SecondsUntil(next, now, second);
    const int64_t waitMs = std::max<int64_t>(wait * 1000 - millisecond, 0) + 20;
    m_timer = g_timeout_add(static_cast<guint>(waitMs), &Reminders::OnTimer, this);
}

gboolean Reminders::OnTimer(gpointer self) {
    auto* reminders = static_cast<Reminders*>(self);
    reminders->m_timer = 0;
    reminders->Run(Reason::Time);
    return G_SOURCE_REMOVE;
}

void Reminders::OnSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer self) {
    gboolean sleeping = FALSE;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) {
        g_variant_get(parameters, "(b)", &sleeping);
    }
    auto* reminders = static_cast<Reminders*>(self);
    if (!sleeping && reminders->m_schedule) {
        reminders->Run(Reason::Time);
    }
}

}  // namespace tavelo
