#pragma once

#include <cairo.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "app/gtk/GHandles.h"

namespace tavelo {

// The calendar as it was when it last came to rest, painted over the web view at start so that a
// person sees it at once, until the page has drawn itself underneath; and, whenever the calendar
// of today's month comes to rest, the picture kept for the next start.
class SnapshotCover {
public:
    // What the window would tell the calendar now for the days of a marks digest kept with a
    // picture (see RequestRouter::MarksDigestNow).
    using MarksNow = std::function<std::string(const std::string& keptDigest)>;
    // Lays the view into an overlay; with a kept picture that shows what the page will (today's
    // month with today marked and the same marks, at this size and scale), the picture lies on
    // top.
    SnapshotCover(GtkWidget* view, int width, int height, const MarksNow& marksNow);
    ~SnapshotCover();
    SnapshotCover(const SnapshotCover&) = delete;
    SnapshotCover& operator=(const SnapshotCover&) = delete;

    // What the window holds in place of the view.
    GtkWidget* Widget() const { return m_overlay; }
    bool Covering() const { return m_cover != nullptr; }
    // The page has drawn itself: the picture goes.
    void Uncover();
    // Keeps a picture of the view a moment after the calendar of today's month has come to rest;
    // a month drawn again meanwhile starts the wait again.
    void CalendarDrawn(WebKitWebView* view, const std::string& shownMonth, std::function<std::string()> shownMarks);

    // Told when the picture has first been painted, for the timing of a start.
    std::function<void()> m_onFirstPainted;

private:
    struct SurfaceCloser {
        void operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); }
    };
    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean OnRested(gpointer self);
    static void OnSnapshot(GObject* view, GAsyncResult* result, gpointer self);

    GtkWidget* m_overlay;
    GtkWidget* m_cover = nullptr;
    std::unique_ptr<cairo_surface_t, SurfaceCloser> m_picture;
    bool m_painted = false;
    WebKitWebView* m_view = nullptr;
    std::function<std::string()> m_shownMarks;
    guint m_rest = 0;
    GObjectPtr<GCancellable> m_taking;
};

}  // namespace tavelo
