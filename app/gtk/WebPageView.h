#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "app/ChosenFiles.h"
#include "app/gtk/FocusReturn.h"
#include "app/gtk/GHandles.h"
#include "app/gtk/ResourceScheme.h"
#include "app/gtk/ScriptBridge.h"

namespace tavelo {

// The web view that shows the program's pages: its own web context with the tavelo scheme,
// window.external in every frame, and a navigation policy that keeps it on the program's pages.
class WebPageView : public IPageView {
public:
    WebPageView();
    ~WebPageView() override;
    WebPageView(const WebPageView&) = delete;
    WebPageView& operator=(const WebPageView&) = delete;

    GtkWidget* Widget() const { return GTK_WIDGET(m_view); }
    WebKitWebView* View() const { return m_view; }
    ResourceScheme& Scheme() { return m_scheme; }
    WebKitUserContentManager* Content() const { return m_content.get(); }
    // The full paths behind the page's file fields, as chosen in the native file dialog.
    ChosenFiles& Chosen() { return m_chosen; }

    // Told about every navigation the view refused, with its address.
    void OnRefused(std::function<void(const std::string&)> handler) {
        m_onRefused = std::move(handler);
    }
    // Told when the main frame has finished loading a page.
    void OnLoaded(std::function<void()> handler) { m_onLoaded = std::move(handler); }
    // Runs done once what the page shows now has reached the screen, from the main loop; a later
    // call replaces an earlier one still waiting.
    void AfterNextPaint(std::function<void()> done);

    // Told when the process that draws the pages has died, with the reason the engine gives.
    void OnTerminated(std::function<void(WebKitWebProcessTerminationReason)> handler) {
        m_onTerminated = std::move(handler);
    }
    // Shows a one-line notice along the bottom of the page on show, as text; a click hides it.
    void ShowNotice(const std::string& text);
    // The page on show, or the calendar when nothing has been shown yet.
    std::string CurrentUri() const;
    // Told each time the calendar has drawn a month.
    void OnMonthDrawn(std::function<void()> handler) { m_onMonthDrawn = std::move(handler); }
    // The month the calendar on show last drew ("YYYY-M"), empty when no calendar is on show.
    const std::string& ShownMonth() const { return m_shownMonth; }
    // The page function that shows a month given as ShownMonth gives it.
    static constexpr const char* kShowMonth = "rlShowMonth";
    // Told of every draft the page reports for its open entry dialog, as the page's JSON text;
    // an empty text when the dialog was saved or cancelled.
    void OnDraft(std::function<void(const std::string&)> handler) {
        m_onDraft = std::move(handler);
    }
    // The draft of the entry dialog open on the page on show, empty when none is open.
    const std::string& ShownDraft() const { return m_shownDraft; }
    // The page function that opens the entry dialog a draft describes, filled with its text.
    static constexpr const char* kRestoreDraft = "tvDraftRestore";
    // Ends the file dialog on show, if any, as if cancelled.
    void EndFileChooser() { EndChooser(); }

    // Adds a script run at the start of every document in every frame.
    void AddUserScript(const std::string& source);
    // Puts window.external back after the view's scripts were removed.
    void ReinstallExternal();

    void LoadUri(const std::string& uri);
    void LoadPage(int id) override;
    void CallPageFunction(const std::string& function, const std::string& argument) override;

    static std::string PageUri(int id);
    // The page function told of a folder chosen for a field that accepts only inode/directory,
    // with the value such a field would report for it.
    static constexpr const char* kFolderChosen = "FolderChosen";
    // Whether the view may show the address: the program's pages, and blank frames.
    static bool MayNavigate(const std::string& uri);

private:
    static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void OnProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self);
    static void OnMonthMessage(WebKitUserContentManager* content, WebKitJavascriptResult* result,
                               gpointer self);
    static void OnDraftMessage(WebKitUserContentManager* content, WebKitJavascriptResult* result,
                               gpointer self);
    static gboolean OnRunFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                                     gpointer self);
    static gboolean OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
    static void OnChooserResponse(GtkDialog* dialog, gint response, gpointer self);
    static gboolean OnPressed(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean OnKeyPressed(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
    static gboolean OnQueryTooltip(GtkWidget* widget, gint x, gint y, gboolean keyboard,
                                   GtkTooltip* tooltip, gpointer self);
    // Hides the tooltip on show and keeps it away until the pointer moves from at (any motion
    // when null).
    void QuietTooltip(const GdkPoint* at);
    void EndChooser();
    static void OnFramesPainted(GObject* view, GAsyncResult* result, gpointer self);
    static gboolean OnPaintedIdle(gpointer self);
    static gboolean OnPaintWaitOver(gpointer self);
    void EndPaintWait();

    ResourceScheme m_scheme;
    GObjectPtr<WebKitWebContext> m_context;
    GObjectPtr<WebKitUserContentManager> m_content;
    WebKitWebView* m_view = nullptr;  // floating; owned by the widget tree it is put into
    std::function<void(const std::string&)> m_onRefused;
    std::function<void()> m_onLoaded;
    std::function<void(WebKitWebProcessTerminationReason)> m_onTerminated;
    std::string m_shownMonth;
    std::function<void()> m_onMonthDrawn;
    std::function<void(const std::string&)> m_onDraft;
    std::string m_shownDraft;
    ChosenFiles m_chosen;
    // The file dialog on show and the page's request it answers; one at a time.
    GObjectPtr<GtkWidget> m_chooser;
    GObjectPtr<WebKitFileChooserRequest> m_chooserRequest;
    // Where the keyboard goes back to once the file dialog has closed.
    std::optional<FocusReturn> m_chooserFocus;
    bool m_chooserFolder = false;
    std::function<void()> m_afterPaint;
    GObjectPtr<GCancellable> m_paintWait;
    guint m_paintIdle = 0;
    guint m_paintLimit = 0;
    // How long a page may take to draw before whatever waits on its picture goes ahead.
    static constexpr guint kPaintWaitMs = 3000;
    bool m_tooltipQuiet = false;
    std::optional<GdkPoint> m_quietAt;
};

}  // namespace tavelo
