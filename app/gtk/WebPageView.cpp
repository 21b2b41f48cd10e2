#include "app/gtk/WebPageView.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "app/gtk/MessageBox.h"
#include "app/gtk/PageFonts.h"
#include "app/gtk/Resources.h"
#include "services/PictureShow.h"

namespace tavelo {

namespace {

std::string ExternalScript() {
    static const std::string text = [] {
        GBytesPtr data = LookupResource("/tavelo-app/external.js");
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(data.get(), &size));
        return std::string(bytes, size);
    }();
    return text;
}

// The text a page posted to one of the window's message handlers; none for any other value.
std::optional<std::string> MessageText(WebKitJavascriptResult* result) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) {
        return std::nullopt;
    }
    g_autofree char* text = jsc_value_to_string(value);
    return std::string(text != nullptr ? text : "");
}

}  // namespace

namespace {

// The engine keeps no website data on disk, so the data folder holds only the program's files.
WebKitWebContext* NewEphemeralContext() {
    GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new_ephemeral());
    return webkit_web_context_new_with_website_data_manager(data.get());
}

// A file dialog of 640 x 440 pixels, or less on a screen whose work area is smaller.
PixelSize ChooserSize(GtkWidget* dialog) {
    PixelSize size{640, 440};
    GdkDisplay* display = gtk_widget_get_display(dialog);
    GdkWindow* window = gtk_widget_get_window(dialog);
    GdkMonitor* monitor = window != nullptr ? gdk_display_get_monitor_at_window(display, window)
                                            : gdk_display_get_primary_monitor(display);
    if (monitor != nullptr) {
        GdkRectangle area{};
        gdk_monitor_get_workarea(monitor, &area);
        size.width = std::min(size.width, area.width - 40);
        size.height = std::min(size.height, area.height - 40);
    }
    return size;
}

}  // namespace

WebPageView::WebPageView()
    : m_context(NewEphemeralContext()), m_content(webkit_user_content_manager_new()) {
    m_scheme.Register(m_context.get());
    webkit_web_context_set_cache_model(m_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    ReinstallExternal();
    // Given before the first page loads, so that every page draws with it from the start.
    WebKitUserStyleSheet* fonts = webkit_user_style_sheet_new(
        PageFonts::StyleSheet().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(m_content.get(), fonts);
    webkit_user_style_sheet_unref(fonts);

    webkit_user_content_manager_register_script_message_handler(m_content.get(), "taveloMonth");
    g_signal_connect(m_content.get(), "script-message-received::taveloMonth",
                     G_CALLBACK(&WebPageView::OnMonthMessage), this);
    webkit_user_content_manager_register_script_message_handler(m_content.get(), "taveloDraft");
    g_signal_connect(m_content.get(), "script-message-received::taveloDraft",
                     G_CALLBACK(&WebPageView::OnDraftMessage), this);

    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.get(),
                                          "user-content-manager", m_content.get(), nullptr));
    g_object_ref_sink(m_view);
    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // The pages are flat documents without video or 3D, and compositing them costs start-up time
    // and memory for nothing that shows.
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The program's scheme is local (so pages may show picture files); without this every local
    // document would be an origin of its own and a page could not reach its own frames.
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(&WebPageView::OnDecidePolicy), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(&WebPageView::OnLoadChanged), this);
    g_signal_connect(m_view, "run-file-chooser", G_CALLBACK(&WebPageView::OnRunFileChooser),
                     this);
    g_signal_connect(m_view, "web-process-terminated",
                     G_CALLBACK(&WebPageView::OnProcessTerminated), this);
    g_signal_connect(m_view, "script-dialog", G_CALLBACK(&WebPageView::OnScriptDialog), this);
    // The engine's own menu (open image, save image as, copy link) would lead out of the
    // program's pages; a right click does what the page makes of it, or nothing.
    g_signal_connect(m_view, "context-menu", G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*,
                                                            GdkEvent*, WebKitHitTestResult*,
                                                            gpointer) { return TRUE; }),
                     nullptr);
    // A file or link dropped on the view would be loaded into it; the pages take no drops.
    gtk_drag_dest_unset(GTK_WIDGET(m_view));
    g_signal_connect(m_view, "button-press-event", G_CALLBACK(&WebPageView::OnPressed), this);
    g_signal_connect(m_view, "key-press-event", G_CALLBACK(&WebPageView::OnKeyPressed), this);
    g_signal_connect(m_view, "motion-notify-event", G_CALLBACK(&WebPageView::OnMotion), this);
    g_signal_connect(m_view, "query-tooltip", G_CALLBACK(&WebPageView::OnQueryTooltip), this);
}

WebPageView::~WebPageView() {
    EndChooser();
    if (m_paintWait) {
        g_cancellable_cancel(m_paintWait.get());
    }
    if (m_paintIdle != 0) {
        g_source_remove(m_paintIdle);
    }
    if (m_paintLimit != 0) {
        g_source_remove(m_paintLimit);
    }
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_content.get(), this);
    g_object_unref(m_view);
}

std::string WebPageView::PageUri(int id) {
    return std::string(ResourceScheme::kAppPrefix) + "HTML/" + std::to_string(id);
}

bool WebPageView::MayNavigate(const std::string& uri) {
    const std::string_view text = uri;
    const std::string_view app = ResourceScheme::kAppPrefix;
    if (text.substr(0, app.size()) == app) {
        return text.substr(app.size(), 7) != "bridge/";
    }
    return text == "about:blank" || text == "about:srcdoc";
}

void WebPageView::AddUserScript(const std::string& source) {
    WebKitUserScript* script = webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content.get(), script);
    webkit_user_script_unref(script);
}

void WebPageView::ReinstallExternal() { AddUserScript(ExternalScript()); }

void WebPageView::AfterNextPaint(std::function<void()> done) {
    m_afterPaint = std::move(done);
    if (m_paintWait) {
        g_cancellable_cancel(m_paintWait.get());
    }
    m_paintWait.reset(g_cancellable_new());
    // A page that draws no frames (its window hidden by the window manager) lets the waiting end
    // after a while all the same.
    if (m_paintLimit != 0) {
        g_source_remove(m_paintLimit);
    }
    m_paintLimit = g_timeout_add(kPaintWaitMs, &WebPageView::OnPaintWaitOver, this);
    // The second animation frame starts only once the first has been painted and handed to this
    // process, so its answer comes after that picture.
    webkit_web_view_call_async_javascript_function(
        m_view,
        "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));",
        -1, nullptr, nullptr, nullptr, m_paintWait.get(), &WebPageView::OnFramesPainted, this);
}

void WebPageView::OnFramesPainted(GObject* view, GAsyncResult* result, gpointer self) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return;
    }
    // A page that could not answer (its process gone) still lets the waiting go on.
    static_cast<WebPageView*>(self)->EndPaintWait();
}

gboolean WebPageView::OnPaintWaitOver(gpointer self) {
    auto* page = static_cast<WebPageView*>(self);
    page->m_paintLimit = 0;
    page->EndPaintWait();
    return G_SOURCE_REMOVE;
}

void WebPageView::EndPaintWait() {
    if (m_paintWait) {
        g_cancellable_cancel(m_paintWait.get());
        m_paintWait.reset();
    }
    if (m_paintLimit != 0) {
        g_source_remove(m_paintLimit);
        m_paintLimit = 0;
    }
    // The window draws the picture it was handed before any idle work of lower priority runs.
    if (m_paintIdle == 0) {
        m_paintIdle = g_idle_add_full(G_PRIORITY_LOW, &WebPageView::OnPaintedIdle, this, nullptr);
    }
}

gboolean WebPageView::OnPaintedIdle(gpointer self) {
    auto* page = static_cast<WebPageView*>(self);
    page->m_paintIdle = 0;
    std::function<void()> done = std::move(page->m_afterPaint);
    page->m_afterPaint = nullptr;
    if (done) {
        done();
    }
    return G_SOURCE_REMOVE;
}

void WebPageView::LoadUri(const std::string& uri) { webkit_web_view_load_uri(m_view, uri.c_str()); }

void WebPageView::LoadPage(int id) { LoadUri(PageUri(id)); }

void WebPageView::CallPageFunction(const std::string& function, const std::string& argument) {
    const nlohmann::json args{function, argument};
    const std::string dumped = args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string script = "window.__taveloDeliver && window.__taveloDeliver.apply(null, " +
                               dumped + ");";
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
}

std::string WebPageView::CurrentUri() const {
    const char* uri = webkit_web_view_get_uri(m_view);
    return uri != nullptr && *uri != '\0' ? std::string(uri) : PageUri(HTML_rili);
}

void WebPageView::ShowNotice(const std::string& text) {
    const std::string dumped =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string script =
        "(function (text) {"
        " var box = document.getElementById('tvNotice');"
        " if (!box) {"
        "  box = document.createElement('div'); box.id = 'tvNotice'; box.setAttribute('role', 'status');"
        "  box.style.cssText = 'position:fixed;left:0;right:0;bottom:0;z-index:2147483647;"
        "padding:3px 6px;background:#fff8dc;color:#333;border-top:1px solid #d8c38c;"
        "font-size:12px;line-height:16px;cursor:default';"
        "  box.onclick = function () { box.remove(); };"
        "  (document.body || document.documentElement).appendChild(box);"
        " }"
        " box.textContent = text;"
        "})(" + dumped + ");";
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    if (g_getenv("TAVELO_REPORT_MESSAGES") != nullptr) {
        std::printf("notice %s\n", text.c_str());
        std::fflush(stdout);
    }
}

void WebPageView::OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                      gpointer self) {
    auto* view = static_cast<WebPageView*>(self);
    // A file dialog answers a page that no longer exists.
    view->EndChooser();
    if (view->m_onTerminated) {
        view->m_onTerminated(reason);
    }
}

gboolean WebPageView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    const std::string address = uri != nullptr ? uri : "";
    // New windows are never opened; web addresses go to the browser only through the routing.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !MayNavigate(address)) {
        webkit_policy_decision_ignore(decision);
        auto* view = static_cast<WebPageView*>(self);
        if (view->m_onRefused) {
            view->m_onRefused(address);
        }
        return TRUE;
    }
    webkit_policy_decision_use(decision);
    return TRUE;
}

void WebPageView::OnMonthMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                 gpointer self) {
    const std::optional<std::string> text = MessageText(result);
    if (!text) {
        return;
    }
    auto* view = static_cast<WebPageView*>(self);
    view->m_shownMonth = *text;
    // Tests follow which month the calendar shows.
    if (g_getenv("TAVELO_REPORT_PAGES") != nullptr) {
        std::printf("month %s\n", view->m_shownMonth.c_str());
        std::fflush(stdout);
    }
    if (view->m_onMonthDrawn) {
        view->m_onMonthDrawn();
    }
}

void WebPageView::OnDraftMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                 gpointer self) {
    const std::optional<std::string> text = MessageText(result);
    if (!text) {
        return;
    }
    auto* view = static_cast<WebPageView*>(self);
    view->m_shownDraft = *text;
    if (view->m_onDraft) {
        view->m_onDraft(view->m_shownDraft);
    }
}

void WebPageView::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* view = static_cast<WebPageView*>(self);
    // Only the calendar tells its month, and it does so again whenever it is loaded.
    if (event == WEBKIT_LOAD_STARTED) {
        view->QuietTooltip(nullptr);
        view->m_shownMonth.clear();
        // A dialog left open goes with its page; its draft stays with the window.
        view->m_shownDraft.clear();
    }
    if (event == WEBKIT_LOAD_FINISHED && view->m_onLoaded) {
        view->m_onLoaded();
    }
}

// A tooltip belongs to what was under the resting pointer; once that was clicked or the page
// changed, it would only stand over the dialog or page that followed.
void WebPageView::QuietTooltip(const GdkPoint* at) {
    m_tooltipQuiet = true;
    m_quietAt = at != nullptr ? std::optional<GdkPoint>(*at) : std::nullopt;
    gtk_widget_trigger_tooltip_query(GTK_WIDGET(m_view));
}

gboolean WebPageView::OnPressed(GtkWidget*, GdkEventButton* event, gpointer self) {
    const GdkPoint at{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
    static_cast<WebPageView*>(self)->QuietTooltip(&at);
    return FALSE;
}

gboolean WebPageView::OnKeyPressed(GtkWidget*, GdkEventKey*, gpointer self) {
    static_cast<WebPageView*>(self)->QuietTooltip(nullptr);
    return FALSE;
}

// Tooltips come back once the pointer really moves; a motion reported where it was pressed
// does not count.
gboolean WebPageView::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto* view = static_cast<WebPageView*>(self);
    const bool still = view->m_quietAt && view->m_quietAt->x == static_cast<int>(event->x_root) &&
                       view->m_quietAt->y == static_cast<int>(event->y_root);
    if (!still) {
        view->m_tooltipQuiet = false;
    }
    return FALSE;
}

gboolean WebPageView::OnQueryTooltip(GtkWidget* widget, gint, gint, gboolean, GtkTooltip*,
                                     gpointer self) {
    if (static_cast<WebPageView*>(self)->m_tooltipQuiet) {
        g_signal_stop_emission_by_name(widget, "query-tooltip");
    }
    return FALSE;
}

// A page's alert and confirm are the program's own message boxes, standing apart from the window
// so they never change its size.
gboolean WebPageView::OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) {
        return FALSE;
    }
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    MessageBox box(GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
    const std::string text = webkit_script_dialog_get_message(dialog);
    if (type == WEBKIT_SCRIPT_DIALOG_ALERT) {
        box.ShowMessage(text);
    } else {
        webkit_script_dialog_confirm_set_confirmed(dialog, box.Confirm(text));
    }
    return TRUE;
}

// A page's file field only ever learns "C:\fakepath\<name>", so the native dialog is run here
// and the full paths chosen are kept for the routing.
gboolean WebPageView::OnRunFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                                       gpointer self) {
    auto* page = static_cast<WebPageView*>(self);
    if (page->m_chooser) {
        webkit_file_chooser_request_cancel(request);
        return TRUE;
    }
    // A field that accepts only inode/directory asks for a folder.
    const gchar* const* types = webkit_file_chooser_request_get_mime_types(request);
    const bool folder = types != nullptr && types[0] != nullptr && types[1] == nullptr &&
                        std::string_view(types[0]) == "inode/directory";
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    // The dialog is titled by what it chooses, so a person knows what it is for.
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        folder ? "选择文件夹" : "选择文件", GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr,
        folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "取消",
        GTK_RESPONSE_CANCEL, folder ? "选择" : "打开", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(chooser), TRUE);
    // The dialog opens on the user's home folder rather than on the recent files.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), g_get_home_dir());
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser),
                                         webkit_file_chooser_request_get_select_multiple(request));
    if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request);
        filter != nullptr && !folder) {
        gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), filter);
    }
    page->m_chooser.reset(GTK_WIDGET(g_object_ref(chooser)));
    page->m_chooserFocus.emplace(GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
    page->m_chooserFolder = folder;
    page->m_chooserRequest.reset(WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request)));
    g_signal_connect(chooser, "response", G_CALLBACK(&WebPageView::OnChooserResponse), self);
    // Left to itself the dialog takes its size from the font and grows far past the program's
    // small window; it opens at a size that suits a list of files, within the screen. The
    // chooser inside resizes the dialog again whenever it settles its own default size, which
    // may come after the dialog is shown, so each of those is followed by this size.
    const auto fit = +[](GtkWidget*, gpointer dialog) {
        const PixelSize size = ChooserSize(GTK_WIDGET(dialog));
        gtk_window_set_default_size(GTK_WINDOW(dialog), size.width, size.height);
        gtk_window_resize(GTK_WINDOW(dialog), size.width, size.height);
    };
    g_signal_connect_after(chooser, "realize", G_CALLBACK(fit), chooser);
    g_autoptr(GList) parts = gtk_container_get_children(
        GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(chooser))));
    for (GList* part = parts; part != nullptr; part = part->next) {
        if (GTK_IS_FILE_CHOOSER_WIDGET(part->data)) {
            g_signal_connect_object(part->data, "default-size-changed", G_CALLBACK(fit), chooser,
                                    G_CONNECT_AFTER);
        }
    }
    gtk_widget_show(chooser);
    fit(chooser, chooser);
    return TRUE;
}

void WebPageView::OnChooserResponse(GtkDialog* dialog, gint response, gpointer self) {
    auto* page = static_cast<WebPageView*>(self);
    WebKitFileChooserRequest* request = page->m_chooserRequest.get();
    std::vector<std::string> paths;
    if (response == GTK_RESPONSE_ACCEPT) {
        GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
        for (GSList* n = names; n != nullptr; n = n->next) {
            paths.emplace_back(static_cast<const char*>(n->data));
        }
        g_slist_free_full(names, g_free);
    }
    if (page->m_chooserFolder) {
        // The engine takes no folder for a file field, so the page is told the folder's name
        // the way it would learn a file's, and the routing resolves it like one.
        if (request != nullptr) {
            webkit_file_chooser_request_cancel(request);
        }
        if (!paths.empty()) {
            page->m_chosen.Remember({paths.front()});
            page->CallPageFunction(kFolderChosen, ChosenFiles::PageValue(paths.front()));
        }
    } else if (request != nullptr) {
        if (paths.empty()) {
            webkit_file_chooser_request_cancel(request);
        } else {
            std::vector<const gchar*> list;
            for (const std::string& p : paths) {
                list.push_back(p.c_str());
            }
            list.push_back(nullptr);
            page->m_chosen.Remember(paths);
            webkit_file_chooser_request_select_files(request, list.data());
        }
    }
    page->m_chooserRequest.reset();
    const std::optional<FocusReturn> focus = std::move(page->m_chooserFocus);
    page->EndChooser();
    if (focus) {
        focus->Restore();
    }
}

void WebPageView::EndChooser() {
    if (m_chooserRequest) {
        webkit_file_chooser_request_cancel(m_chooserRequest.get());
        m_chooserRequest.reset();
    }
    if (m_chooser) {
        g_signal_handlers_disconnect_by_data(m_chooser.get(), this);
        gtk_widget_destroy(m_chooser.get());
        m_chooser.reset();
    }
    m_chooserFocus.reset();
}

}  // namespace tavelo
