/*
 * Shows a kept picture of the calendar over the web view until the live page is uncovered, and
 * keeps a new picture once the page has rested. The constructor wraps the view in an overlay. When
 * the record and PNG on disk fit the size, screen scale, time and marks, it lays a drawing area
 * painting that picture on top; Uncover removes it. CalendarDrawn arms a two-second timer for the
 * current month only, OnRested asks WebKit for a snapshot with a cancellable, and OnSnapshot
 * writes the PNG and then its record. Destruction drops the timer and cancels a running snapshot.
 */
#include "app/gtk/SnapshotCover.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/CalendarSnapshot.h"
#include "app/DayChange.h"
#include "storage/SafeFile.h"

namespace tavelo {
namespace {

// How long the calendar must stay as it is before its picture is kept.
constexpr guint kRestMs = 2000;
// Upper bound on the kept PNG's size when it is read back.
constexpr std::size_t kLargestPicture = 32 * 1024 * 1024;

struct PngBytes {
    std::string bytes;
    std::size_t at = 0;
};

// Feeds cairo from the string. A request past the end is a read error, not a short read.
cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
    auto* png = static_cast<PngBytes*>(closure);
    // With 100 bytes and at 90, a request for 16 bytes fails.
    if (png->bytes.size() - png->at < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(out, png->bytes.data() + png->at, length);
    png->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WritePng(void* closure, const unsigned char* data, unsigned int length) {
    // Appends each chunk cairo writes; this never reports failure.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The scale of the primary monitor, else of the first monitor, else 1 when there is no display or
// monitor.
int ScreenScale() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display != nullptr ? gdk_display_get_primary_monitor(display) : nullptr;
    if (monitor == nullptr && display != nullptr && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    return monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
}

// The kept picture when it shows what the page will show now; nothing otherwise.
cairo_surface_t* FittingPicture(int width, int height, const SnapshotCover::MarksNow& marksNow) {
    try {
        const std::optional<CalendarSnapshot> record =
            CalendarSnapshot::Parse(SafeFile::Read(CalendarSnapshot::kRecord, 4096));
        const int scale = ScreenScale();
        // The record must pass its own check against the current time, the size and the scale.
        // Also, marksNow applied to the kept marks must give them back unchanged.
        if (!record || !record->ShowsStartAt(std::time(nullptr), width, height, scale) ||
            marksNow(record->marks) != record->marks) {
            return nullptr;
        }
        PngBytes png{SafeFile::Read(CalendarSnapshot::kPicture, kLargestPicture)};
        cairo_surface_t* picture = cairo_image_surface_create_from_png_stream(&ReadPng, &png);
        // A PNG whose size differs from the record's does not belong to that record and is
        // dropped.
        if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS ||
            cairo_image_surface_get_width(picture) != record->width ||
            cairo_image_surface_get_height(picture) != record->height) {
            cairo_surface_destroy(picture);
            return nullptr;
        }
        // The device scale makes cairo paint at 1/scale, so a 1600-pixel-wide picture at scale 2
        // covers 800 widget pixels.
        cairo_surface_set_device_scale(picture, scale, scale);
        return picture;
    } catch (const SafeFile::Error&) {
        // No picture kept, or none that can be read: the page shows as it draws.
        return nullptr;
    }
}

}  // namespace

SnapshotCover::SnapshotCover(GtkWidget* view, int width, int height, const MarksNow& marksNow)
    : m_overlay(gtk_overlay_new()) {
    // The overlay is held by its own reference, released in the destructor, so it outlives being
    // placed in or taken out of containers.
    g_object_ref_sink(m_overlay);
    gtk_container_add(GTK_CONTAINER(m_overlay), view);
    m_picture.reset(FittingPicture(width, height, marksNow));
    // Without a fitting picture there is no cover, and the view shows as it draws.
    if (!m_picture) {
        return;
    }
    m_cover = gtk_drawing_area_new();
    gtk_widget_set_size_request(m_cover, width, height);
    // Clicks on the picture reach nothing until the live page is there.
    gtk_widget_add_events(m_cover, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(m_cover, "draw", G_CALLBACK(&SnapshotCover::OnDraw), this);
    gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), m_cover);
    gtk_widget_show(m_cover);
}

SnapshotCover::~SnapshotCover() {
    if (m_rest != 0) {
        g_source_remove(m_rest);
    }
    if (m_taking) {
        g_cancellable_cancel(m_taking.get());
    }
    g_object_unref(m_overlay);
}

gboolean SnapshotCover::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* cover = static_cast<SnapshotCover*>(self);
    cairo_set_source_surface(cr, cover->m_picture.get(), 0, 0);
    cairo_paint(cr);
    // The first paint is reported to m_onFirstPainted once, not on every redraw.
    if (!cover->m_painted) {
        cover->m_painted = true;
        if (cover->m_onFirstPainted) {
            cover->m_onFirstPainted();
        }
    }
    // TRUE stops further draw handlers for the cover.
    return TRUE;
}

void SnapshotCover::Uncover() {
    // Repeated calls do nothing once the cover is gone; the picture is freed with it.
    if (m_cover != nullptr) {
        gtk_widget_destroy(m_cover);
        m_cover = nullptr;
        m_picture.reset();
    }
}

void SnapshotCover::CalendarDrawn(WebKitWebView* view, const std::string& shownMonth,
                                  std::function<std::string()> shownMarks) {
    // Each new drawing restarts the rest, so a picture is taken only after two seconds without a
    // redraw.
    if (m_rest != 0) {
        g_source_remove(m_rest);
        m_rest = 0;
    }
    // A month other than the current one is never kept; its pending timer has already been dropped
    // above.
    if (shownMonth != DayChange::MonthOf(std::time(nullptr))) {
        return;
    }
    m_view = view;
    m_shownMarks = std::move(shownMarks);
    m_rest = g_timeout_add(kRestMs, &SnapshotCover::OnRested, this);
}

gboolean SnapshotCover::OnRested(gpointer self) {
    auto* cover = static_cast<SnapshotCover*>(self);
    cover->m_rest = 0;
    // A snapshot still running is cancelled, so only the newest one is written.
    if (cover->m_taking) {
        g_cancellable_cancel(cover->m_taking.get());
    }
    cover->m_taking.reset(g_cancellable_new());
    webkit_web_view_get_snapshot(cover->m_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                 cover->m_taking.get(), &SnapshotCover::OnSnapshot, cover);
    return G_SOURCE_REMOVE;
}

void SnapshotCover::OnSnapshot(GObject* view, GAsyncResult* result, gpointer self) {
    g_autoptr(GError) error = nullptr;
    cairo_surface_t* taken = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (taken == nullptr) {
        return;  // cancelled, or the page could not be drawn: the picture kept earlier stays
    }
    const std::unique_ptr<cairo_surface_t, SurfaceCloser> picture(taken);
    auto* cover = static_cast<SnapshotCover*>(self);
    // The cancellable is dropped once the snapshot is in, so a later OnRested or the destructor
    // does not cancel a finished one.
    cover->m_taking.reset();
    const std::string month = DayChange::MonthOf(std::time(nullptr));
    const std::string marks = cover->m_shownMarks ? cover->m_shownMarks() : std::string();
    std::string png;
    // Without marks from the page, the picture could not be matched at the next start, so none is
    // kept.
    if (marks.empty()) {
        return;
    }
    if (cairo_surface_write_to_png_stream(taken, &WritePng, &png) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    const CalendarSnapshot record =
        CalendarSnapshot::Taken(std::time(nullptr), month, cairo_image_surface_get_width(taken),
                                cairo_image_surface_get_height(taken), gtk_widget_get_scale_factor(GTK_WIDGET(view)),
                                marks);
    try {
        // The record goes last, so a picture is shown only by a record written after it.
        SafeFile::Write(CalendarSnapshot::kPicture, png);
        SafeFile::Write(CalendarSnapshot::kRecord, record.Text());
    } catch (const SafeFile::Error&) {
        return;  // a folder that takes no files only means no picture at the next start
    }
    // Tests follow when a picture was kept.
    if (g_getenv("TAVELO_REPORT_PAGES") != nullptr) {
        std::printf("snapshot kept\n");
        std::fflush(stdout);
    }
}

}  // namespace tavelo
