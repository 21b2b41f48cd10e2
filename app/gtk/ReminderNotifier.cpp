/*
 * Sends reminder announcements to the session bus's notification service as a chain of
 * asynchronous calls, and falls back to a message box over the window. Announce asks for the
 * capabilities, OnCapabilities builds and sends Notify, and OnNotified records the returned id in
 * m_shown. OnSignal then maps clicks, actions and closings back through m_shown to the day to open
 * or the reminders to snooze. A heap-held Pending carries the notice along the chain. m_cancel,
 * cancelled in the destructor, stops any callback from reaching a destroyed notifier.
 */
#include "app/gtk/ReminderNotifier.h"

#include <memory>

#include "app/gtk/FocusReturn.h"
#include "tavelo/ProgramIdentity.h"

namespace tavelo {
namespace {

// Used as the bus name and also as the interface name in every call and in the signal
// subscription.
constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// Applies to every call. A Notify or GetCapabilities call that is not answered in time fails, and
// its notice goes to the box.
constexpr int kCallTimeoutMs = 5000;
// Only a window icon of this width is sent as image data.
constexpr int kIconSize = 48;

}  // namespace

// Created in Announce and passed as call user data. Each callback takes it into a unique_ptr, so
// it is freed on every path unless it is released into the next call.
struct ReminderNotifier::Pending {
    ReminderNotifier* self;
    ReminderNotice notice;
    std::vector<ReminderEntry> reminders;
};

ReminderNotifier::ReminderNotifier(GtkWindow* parent, OpenDay openDay, Snooze snooze)
    : m_parent(parent),
      m_openDay(std::move(openDay)),
      m_snooze(std::move(snooze)),
      m_cancel(g_cancellable_new()) {
    // If the bus cannot be reached, m_bus stays null and every announcement goes to the box.
    m_bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (m_bus) {
        // Matches every signal the service sends on its path, including those for other programs'
        // notifications. OnSignal filters them through m_shown.
        m_signals = g_dbus_connection_signal_subscribe(
            m_bus.get(), kName, kName, nullptr, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            &ReminderNotifier::OnSignal, this, nullptr);
    }
}

ReminderNotifier::~ReminderNotifier() {
    // Calls still under way end cancelled and leave this object alone.
    g_cancellable_cancel(m_cancel.get());
    // Zero when there was no bus, so there is nothing to unsubscribe.
    if (m_signals != 0) {
        g_dbus_connection_signal_unsubscribe(m_bus.get(), m_signals);
    }
}

void ReminderNotifier::Announce(const ReminderNotice& notice,
                                const std::vector<ReminderEntry>& reminders) {
    if (!m_bus) {
        ShowBox(notice);
        return;
    }
    // Whether the service reads markup in the body decides whether the text must be escaped, and
    // whether it shows actions whether 稍后提醒 is offered.
    g_dbus_connection_call(m_bus.get(), kName, kPath, kName, "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                           m_cancel.get(), &ReminderNotifier::OnCapabilities,
                           new Pending{this, notice, reminders});
}

// The returned reply belongs to the caller, and both callers free it with g_autoptr.
GVariant* ReminderNotifier::Reply(GObject* bus, GAsyncResult* result, const Pending& pending) {
    g_autoptr(GError) error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    // A cancelled call means the notifier is gone; any other failure means no service answered.
    if (reply == nullptr && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        pending.self->ShowBox(pending.notice);
    }
    return reply;
}

void ReminderNotifier::OnCapabilities(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    g_autoptr(GVariant) reply = Reply(bus, result, *pending);
    if (reply == nullptr) {
        return;
    }
    ReminderNotifier* self = pending->self;
    bool markup = false;
    bool actions = false;
    g_autofree const gchar** caps = nullptr;
    // The strings point into reply and only the array is freed by caps. The reply is still alive
    // during the loop.
    g_variant_get(reply, "(^a&s)", &caps);
    for (const gchar** c = caps; c != nullptr && *c != nullptr; ++c) {
        markup = markup || g_str_equal(*c, "body-markup");
        actions = actions || g_str_equal(*c, "actions");
    }
    GVariant* parameters = self->NotifyParameters(pending->notice, markup, actions);
    g_dbus_connection_call(self->m_bus.get(), kName, kPath, kName, "Notify", parameters,
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                           self->m_cancel.get(), &ReminderNotifier::OnNotified,
                           pending.release());
}

void ReminderNotifier::OnNotified(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    g_autoptr(GVariant) reply = Reply(bus, result, *pending);
    if (reply == nullptr) {
        return;
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    // Keyed by the service's id. A repeated id replaces the older entry.
    pending->self->m_shown[id] = {pending->notice.day, std::move(pending->reminders)};
}

GVariant* ReminderNotifier::NotifyParameters(const ReminderNotice& notice, bool markup,
                                             bool actions) const {
    // Escaped text is used only where the service parses markup; elsewhere the body goes in
    // unchanged.
    g_autofree gchar* escaped = markup ? g_markup_escape_text(notice.body.c_str(), -1) : nullptr;
    GVariantBuilder keys;
    g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
    // The keys and labels alternate in the list. "default" is the click on the notification and is
    // offered even without the actions capability.
    g_variant_builder_add(&keys, "s", "default");
    g_variant_builder_add(&keys, "s", "打开");
    if (actions) {
        g_variant_builder_add(&keys, "s", kSnoozeAction);
        g_variant_builder_add(&keys, "s", "稍后提醒");
        g_variant_builder_add(&keys, "s", kDismissAction);
        g_variant_builder_add(&keys, "s", "知道了");
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(TAVELO_APP_ID));
    // The window's own icon travels with the notification, so it shows without an installed one.
    GList* icons = gtk_window_get_icon_list(m_parent);
    for (GList* i = icons; i != nullptr; i = i->next) {
        auto* icon = static_cast<GdkPixbuf*>(i->data);
        // The first icon with this width and four channels is sent, pixels and rowstride as
        // GdkPixbuf holds them, marked as having alpha.
        if (gdk_pixbuf_get_width(icon) != kIconSize || gdk_pixbuf_get_n_channels(icon) != 4) {
            continue;
        }
        guint length = 0;
        const guint8* pixels = gdk_pixbuf_get_pixels_with_length(icon, &length);
        g_variant_builder_add(
            &hints, "{sv}", "image-data",
            g_variant_new("(iiibii@ay)", gdk_pixbuf_get_width(icon),
                          gdk_pixbuf_get_height(icon), gdk_pixbuf_get_rowstride(icon), TRUE,
                          gdk_pixbuf_get_bits_per_sample(icon), 4,
                          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixels, length, 1)));
        break;
    }
    // Frees only the list; gtk_window_get_icon_list does not take a reference on the icons.
    g_list_free(icons);
    // A replaces id of 0 asks for a new notification, and -1 leaves the expiry to the service.
    return g_variant_new("(susssasa{sv}i)", "Tavelo", 0u, TAVELO_APP_ID, notice.summary.c_str(),
                         escaped != nullptr ? escaped : notice.body.c_str(), &keys, &hints,
                         -1);
}

void ReminderNotifier::OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar* signal, GVariant* parameters, gpointer data) {
    auto* self = static_cast<ReminderNotifier*>(data);
    guint32 id = 0;
    if (g_str_equal(signal, "ActionInvoked") &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        const gchar* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        // Ids not in m_shown belong to other programs or were already answered, and they are
        // ignored.
        const auto shown = self->m_shown.find(id);
        if (shown == self->m_shown.end()) {
            return;
        }
        if (g_str_equal(action, "default")) {
            // A click leaves the entry in place, so the notification can still be snoozed or
            // dismissed.
            self->m_openDay(shown->second.day);
        } else if (g_str_equal(action, kSnoozeAction) || g_str_equal(action, kDismissAction)) {
            // Answered once: the notification goes, and a second answer finds nothing to do.
            const std::vector<ReminderEntry> reminders = std::move(shown->second.reminders);
            // The reminders were moved out first, because the erase destroys the entry they lived
            // in.
            self->m_shown.erase(shown);
            self->Close(id);
            if (g_str_equal(action, kSnoozeAction)) {
                self->m_snooze(reminders);
            }
        }
    } else if (g_str_equal(signal, "NotificationClosed") &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        // The close reason is not read; a closing for any reason ends what the id stands for.
        g_variant_get(parameters, "(uu)", &id, nullptr);
        // Erasing an id that is not there does nothing.
        self->m_shown.erase(id);
    }
}

// Sent with no cancellable and no callback.
void ReminderNotifier::Close(uint32_t id) {
    // Services that leave a notification up after an action take it down now; no answer is
    // awaited.
    g_dbus_connection_call(m_bus.get(), kName, kPath, kName, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           kCallTimeoutMs, nullptr, nullptr, nullptr);
}

// The box is destroyed with the window and is not run, so the caller returns at once.
void ReminderNotifier::ShowBox(const ReminderNotice& notice) {
    // The texts go in as plain text; the box does not block, so reminders keep coming.
    GtkWidget* box = gtk_message_dialog_new(
        m_parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", notice.summary.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", notice.body.c_str());
    gtk_window_set_title(GTK_WINDOW(box), "Tavelo 提醒");
    // The keyboard goes back where it was once the box is answered; the place to return to is
    // let go with the box's handler, however the box ends.
    g_signal_connect_data(
        box, "response", G_CALLBACK(&ReminderNotifier::OnBoxAnswered), new FocusReturn(m_parent),
        +[](gpointer focus, GClosure*) { delete static_cast<FocusReturn*>(focus); },
        static_cast<GConnectFlags>(0));
    gtk_widget_show_all(box);
}

// Every response, including closing the box, comes here.
void ReminderNotifier::OnBoxAnswered(GtkDialog* box, gint, gpointer focus) {
    // Taken out first: destroying the box lets go of the handler's copy.
    const FocusReturn back = std::move(*static_cast<FocusReturn*>(focus));
    gtk_widget_destroy(GTK_WIDGET(box));
    // Restored only after the box is gone, so the focus does not land on the box.
    back.Restore();
}

}  // namespace tavelo
