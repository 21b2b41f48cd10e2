#include "app/gtk/MainWindow.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/DayChange.h"
#include "app/LoginStart.h"
#include "app/gtk/FileDialog.h"
#include "app/gtk/GHandles.h"
#include "app/gtk/ImportExport.h"
#include "app/gtk/Resources.h"
#include "app/gtk/WindowPlacement.h"
#include "app/gtk/frame/DesktopAttachment.h"
#include "services/Holidays.h"
#include "storage/SafeFile.h"
#include "storage/DatabaseCheck.h"
#include "storage/DbRecord.h"
#include "storage/Parameters.h"
#include "sync/SyncAccount.h"

namespace tavelo {

MainWindow::MainWindow()
    : m_sizer(Window(), m_page.Widget(), PixelSize{FrameWidth(), FrameHeight()}),
      m_bridge(m_page, m_opener),
      m_router({m_bridge, m_pictures, m_sizer, m_icons, m_page.Chosen()}) {
    m_messages = std::make_unique<MessageBox>(Window());
    // A handler that fails to start does so after the page's request has been answered.
    m_opener.OnLateFailure([this](const std::string& target, const std::string& reason) {
        m_messages->ShowMessage("无法打开“" + target + "”：" + reason);
    });
    // A clicked reminder brings the window forward on that day's list.
    m_reminders = std::make_unique<Reminders>(
        Window(),
        [this](const std::string& day) {
            gtk_window_present(Window());
            m_router.OpenDay(day);
        },
        [this](const std::string& why) { m_page.ShowNotice(why); });
    // What a search looks through is read while its query is typed, and kept up to date after
    // writes from then on; a person who never searches never holds it in memory.
    m_router.m_onSearchAhead = [this] {
        if (!m_searchWarmer) {
            m_searchWarmer = std::make_unique<SearchWarmer>();
        }
        m_searchWarmer->Nudge();
    };
    // The import and export page's work is set up when that page first asks.
    m_router.m_onExchange = [this](const std::string& action, const std::string& a1,
                                   const std::string& a2, const std::string& a3,
                                   const std::string& a4) {
        if (!m_importExport) {
            m_importExport = std::make_unique<ImportExport>(
                Window(), m_bridge, ImportExport::TheServices(), [this] { m_router.m_onEntriesWritten(); });
        }
        m_importExport->Request(action, a1, a2, a3, a4);
    };
    m_router.m_onEntriesWritten = [this] {
        m_reminders->EntriesChanged();
        if (m_searchWarmer) {
            m_searchWarmer->Nudge();
        }
        if (m_sync) {
            m_sync->SoonAfterChange();
        }
    };
    // Entries another program wrote (the command line, sqlite3) are reminded of, and the
    // calendar on show draws its month again when its marks read otherwise now.
    m_watcher = std::make_unique<DatabaseWatcher>([this] {
        m_reminders->EntriesChanged();
        if (m_searchWarmer) {
            m_searchWarmer->Nudge();
        }
        ShowRepeatProblems();
        if (!m_page.ShownMonth().empty() && m_router.ShownMarksChanged()) {
            if (g_getenv("TAVELO_REPORT_PAGES") != nullptr) {
                std::printf("redraw %s\n", m_page.ShownMonth().c_str());
                std::fflush(stdout);
            }
            m_page.CallPageFunction(WebPageView::kShowMonth, m_page.ShownMonth());
        }
    });
    // Damage that only a check of every page finds is confirmed under the file's locks, the file
    // set aside and the calendar shown again from what could be restored. The reminders, which
    // write their mark, start only then, so a damaged file is not written to by the program.
    m_deepCheck = std::make_unique<DeepCheckRunner>([this](DeepCheck::Verdict verdict) {
        if (verdict == DeepCheck::Verdict::kSuspect &&
            DatabaseCheck(*m_messages, std::time(nullptr)).SetAsideIfDamaged()) {
            m_page.LoadPage(HTML_rili);
        }
        m_reminders->Start();
        ShowRepeatProblems();
    });
    gtk_window_set_title(Window(), kTitle);
    SetCaption(kCaption);
    SetIcon();
    SetMenuPages({{"日历(_L)", HTML_rili}, {"快速启动(_Q)", HTML_rjbqh}, {"图片秀(_P)", HTML_tpx}});
    AddMenuAction("导入与导出(_E)…", [this] { m_page.LoadPage(HTML_exchange); });
    AddMenuAction("导入放假安排(_H)…", [this] { ImportHolidays(); });
    AddMenuAction("备份与恢复(_B)…", [this] { m_page.LoadPage(HTML_backups); });
    // The tick is the autostart file as it is now, so removing it by hand shows at once.
    AddMenuCheck("开机启动(_S)", [] { return LoginStart().Enabled(); }, [this] { ToggleLoginStart(); });
    m_sync = std::make_unique<WindowSync>();
    SetUpSync();
    m_router.m_chooseFolder = [this] { return ChooseBackupFolder(); };
    gtk_widget_set_size_request(m_page.Widget(), kWidth, kHeight);
    // The calendar as it last rested shows at once, while the page is still being made.
    m_cover = std::make_unique<SnapshotCover>(m_page.Widget(), kWidth, kHeight, &RequestRouter::MarksDigestNow);
    SetClient(m_cover->Widget());
    m_page.OnMonthDrawn([this] {
        m_cover->CalendarDrawn(m_page.View(), m_page.ShownMonth(), [this] { return m_router.ShownMarksDigest(); });
    });
    g_signal_connect(m_window, "delete-event", G_CALLBACK(&MainWindow::OnDelete), this);
    g_signal_connect(m_window, "destroy", G_CALLBACK(&MainWindow::OnDestroy), this);
    g_signal_connect(m_window, "configure-event", G_CALLBACK(&MainWindow::OnConfigure), this);
    // A monitor taken away while running must not take the window with it.
    g_signal_connect(gtk_widget_get_screen(m_window), "monitors-changed",
                     G_CALLBACK(&MainWindow::OnMonitorsChanged), this);

    m_bridge.SetRoute([this](const ScriptBridge::Arguments& a) {
        m_router.ServerFun(a[0], a[1], a[2], a[3], a[4], a[5]);
    });
    m_page.Scheme().SetBridge(
        [this](const std::string& origin, const std::string& method, const std::string& body) {
            return m_bridge.Answer(origin, method, body);
        });
    // Start-up can be timed against a bare web view (the moment the first page has loaded), and
    // tests can follow which page is on show.
    const bool reportFirstLoad = g_getenv("TAVELO_REPORT_FIRST_LOAD") != nullptr;
    const bool reportPages = g_getenv("TAVELO_REPORT_PAGES") != nullptr;
    // The first calendar pixels a person sees, when a kept picture of it is painted.
    if (reportFirstLoad || reportPages) {
        m_cover->m_onFirstPainted = [] {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-pixels %ld.%09ld\n", static_cast<long>(now.tv_sec), now.tv_nsec);
            std::fflush(stdout);
        };
    }
    m_page.OnLoaded([this, reportFirstLoad, reportPages] {
        if (reportFirstLoad) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-load %ld.%09ld\n", static_cast<long>(now.tv_sec), now.tv_nsec);
            std::fflush(stdout);
            Close();
            return;
        }
        // The whole file is checked and copied once the first page is on show, not before.
        m_deepCheck->Start();
        if (!m_syncStarted) {
            m_syncStarted = true;
            m_sync->Start();
            ArmDayChange();
        }
        if (m_welcomePending || m_cover->Covering()) {
            m_page.AfterNextPaint([this, welcome = std::exchange(m_welcomePending, false)] {
                m_cover->Uncover();
                if (welcome) {
                    ShowWelcome();
                }
            });
        }
        if (!m_pendingMonth.empty()) {
            m_page.CallPageFunction(WebPageView::kShowMonth, m_pendingMonth);
            m_pendingMonth.clear();
        }
        if (!m_pendingDraft.empty()) {
            m_page.CallPageFunction(WebPageView::kRestoreDraft, m_pendingDraft);
            m_pendingDraft.clear();
        }
        if (!m_pendingNotice.empty()) {
            m_page.ShowNotice(m_pendingNotice);
            m_pendingNotice.clear();
        }
        if (reportPages) {
            const char* uri = webkit_web_view_get_uri(m_page.View());
            std::printf("page %s\n", uri != nullptr ? uri : "");
            std::fflush(stdout);
        }
        m_pageLoaded = true;
        MaybeOfferDraft();
    });
    m_page.OnDraft([this](const std::string& json) { KeepDraft(json); });
    m_offerDraft = m_drafts.Load().has_value();
    m_page.OnTerminated(
        [this](WebKitWebProcessTerminationReason reason) { OnPageProcessDied(reason); });
}

void MainWindow::SetUpSync() {
    m_syncSettings = std::make_unique<SyncSettings>(m_bridge, *m_sync);
    m_router.m_onSync = [this](const std::string& action, const std::string& a1) { m_syncSettings->Request(action, a1); };
    AddMenuAction("同步设置(_T)…", [this] { m_page.LoadPage(HTML_sync); });
    AddMenuStatus([this] { return m_sync->MenuLabel(); },
                  [this] {
                      if (SyncAccount::Read()) {
                          m_sync->SyncNowAsked();
                      } else {
                          m_page.LoadPage(HTML_sync);
                      }
                  });
    m_sync->m_askPassword = [this](const std::string& account) {
        return m_messages->AskSecret("同步需要 " + account + " 的密码（只用于这次运行，不会存下）：");
    };
    m_sync->m_tellConflicts = [this](int conflicts) {
        m_messages->ShowMessage("同步时有 " + std::to_string(conflicts) +
                                " 条记录在本机和服务器上都改过，改得不一样：服务器上的版本已保留，本机的版本另存为一条新记录，开头标着“(冲突副本)”。");
    };
    m_sync->m_onFinished = [this] { m_syncSettings->ShowState(); };
}

void MainWindow::ArmDayChange() {
    m_dayChange = g_timeout_add_seconds(static_cast<guint>(DayChange::SecondsUntilNext(std::time(nullptr))),
                                        &MainWindow::OnDayChange, this);
}

gboolean MainWindow::OnDayChange(gpointer self) {
    auto* window = static_cast<MainWindow*>(self);
    const std::time_t now = std::time(nullptr);
    const std::string shown = window->m_page.ShownMonth();
    if (!shown.empty()) {
        // A calendar on the month that just ended follows today into the new one.
        const std::string ended = DayChange::MonthOf(now - 60);
        window->m_page.CallPageFunction(WebPageView::kShowMonth, shown == ended ? DayChange::MonthOf(now) : shown);
    }
    window->ArmDayChange();
    return G_SOURCE_REMOVE;
}

MainWindow::~MainWindow() {
    if (m_dayChange != 0) {
        g_source_remove(m_dayChange);
    }
    m_deepCheck.reset();
    m_watcher.reset();
    m_searchWarmer.reset();
    m_reminders.reset();
    m_page.OnLoaded(nullptr);
    m_page.OnTerminated(nullptr);
    m_page.OnDraft(nullptr);
    if (m_offerSource != 0) {
        g_source_remove(m_offerSource);
    }
    if (m_saveTimer != 0) {
        g_source_remove(m_saveTimer);
    }
    if (m_afterDeath != 0) {
        g_source_remove(m_afterDeath);
    }
    g_signal_handlers_disconnect_by_data(gdk_screen_get_default(), this);
    DestroyWindow();
}

void MainWindow::SetIcon() {
    GBytesPtr png = LookupResource("/tavelo/ICON/128");
    if (!png) {
        return;
    }
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(png.get()));
    GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr));
    if (!icon) {
        return;
    }
    GList* sizes = nullptr;
    for (int size : {16, 24, 32, 48, 64}) {
        sizes = g_list_append(sizes, gdk_pixbuf_scale_simple(icon.get(), size, size,
                                                             GDK_INTERP_BILINEAR));
    }
    sizes = g_list_append(sizes, g_object_ref(icon.get()));
    gtk_window_set_icon_list(Window(), sizes);
    g_list_free_full(sizes, g_object_unref);
}

void MainWindow::Run() {
    m_page.LoadPage(HTML_rili);
    InitDialog();
    if (m_window != nullptr && !m_saved) {
        m_running = true;
        MaybeOfferDraft();
        gtk_main();
        m_running = false;
    }
}

void MainWindow::InitDialog() {
    AttachToDesktop();
    m_router.m_strWhere.clear();
    // The whole window, frame included, as it is measured before it is first shown.
    m_dInitWidth = kWidth + FrameWidth();
    m_dInitHeight = kHeight + FrameHeight();
    m_router.SetInitialSize(m_dInitWidth, m_dInitHeight);

    std::vector<ParameterRecord> records;
    bool readFailed = false;
    try {
        records = LoadParameters(" name='pos'", *m_messages, &readFailed);
    } catch (const DatabaseCreationError&) {
        // Nothing could be stored: the user was told why, and the program ends.
        m_saved = true;
        return;
    }
    if (m_saved) {
        // The session ended while a message about the database was up.
        return;
    }
    if (readFailed) {
        // A database that cannot be read is no first use: the calendar says what is wrong.
        m_router.m_strSelDate = "0";
        gtk_widget_show_all(m_window);
        return;
    }
    if (records.empty()) {
        gtk_widget_show_all(m_window);
        // The first place is stored at once, so an end without a close does not welcome again.
        Position(m_lastLeft, m_lastTop);
        SaveWindowPosition(m_lastLeft, m_lastTop);
        // A database put in place of a damaged one is no first use; the user was told of it.
        m_welcomePending = !DatabaseCheck::ReplacedThisRun();
        return;
    }
    m_router.m_strSelDate = "0";
    const int left = LeadingInt(records.front().m_strParameter1);
    const int top = LeadingInt(records.front().m_strParameter2);
    // A place that leaves no caption to grab (a monitor since removed, a corner left on screen)
    // would lose the window, so it is brought fully onto the nearest monitor.
    const ScreenRect place = WindowPlacement::Place(
        {left, top, static_cast<int>(m_dInitWidth), static_cast<int>(m_dInitHeight)},
        WindowPlacement::Monitors(gtk_widget_get_display(m_window)));
    MoveTo(place.x, place.y);
    gtk_widget_show_all(m_window);
    MoveTo(place.x, place.y);
    m_lastLeft = place.x;
    m_lastTop = place.y;
    // The window stays in view on the desktop, so showing the desktop leaves the calendar alone.
    DesktopAttachment::RequestShowDesktop(gtk_widget_get_display(m_window));
}

void MainWindow::ShowWelcome() {
    if (m_window != nullptr && !m_saved) {
        m_messages->ShowMessage(kWelcome);
    }
}

void MainWindow::OnAboutButton() { m_page.LoadPage(HTML_about); }

void MainWindow::OnPageChosen(int pageId) { m_page.LoadPage(pageId); }

void MainWindow::ToggleLoginStart() {
    const LoginStart start;
    try {
        if (start.Enabled()) {
            start.Disable();
            return;
        }
        std::error_code ec;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        // The window keeps its data in its working folder, so the login start runs in this one.
        const std::filesystem::path dataFolder = std::filesystem::current_path(ec);
        start.Enable(LoginStart::FindLauncher(program.parent_path(), TAVELO_BIN_FROM_PROGRAMS),
                     dataFolder);
    } catch (const LoginStart::Error& e) {
        m_messages->ShowMessage(std::string("开机启动未能设置：") + e.what());
    }
}

void MainWindow::ImportHolidays() {
    const std::optional<std::string> path = AskForFile(
        Window(), {.title = "导入放假安排",
                   .accept = "导入(_O)",
                   .filterName = "放假安排（iCalendar .ics 或 JSON）",
                   .patterns = {"*.ics", "*.ICS", "*.ical", "*.json", "*.JSON"},
                   .suggested = {}});
    if (!path) {
        return;
    }
    if (path->empty()) {
        m_messages->ShowMessage("未导入：所选的不是本机上的文件。");
        return;
    }
    std::string outcome;
    try {
        std::error_code ec;
        outcome = Holidays(std::filesystem::current_path(ec)).Import(*path);
    } catch (const std::exception& e) {
        m_messages->ShowMessage(e.what());
        return;
    }
    m_page.CallPageFunction(kHolidaysChanged, "");
    m_messages->ShowMessage(outcome);
}

std::optional<std::string> MainWindow::ChooseBackupFolder() {
    GObjectPtr<GtkFileChooserNative> chooser(
        gtk_file_chooser_native_new("备份到文件夹", Window(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                    "备份到这里(_B)", "取消(_C)"));
    GtkFileChooser* folders = GTK_FILE_CHOOSER(chooser.get());
    gtk_file_chooser_set_current_folder(folders, g_get_home_dir());
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get())) != GTK_RESPONSE_ACCEPT) {
        return std::nullopt;
    }
    g_autofree char* path = gtk_file_chooser_get_filename(folders);
    if (path == nullptr) {
        throw ServiceError("未备份：所选的不是本机上的文件夹。");
    }
    return std::string(path);
}

void MainWindow::Close() {
    if (m_window != nullptr) {
        gtk_window_close(Window());
    }
}

void MainWindow::EndNow() {
    MessageBox::EndAll();
    m_page.EndFileChooser();
    if (m_window == nullptr || m_saved) {
        return;
    }
    // Destroyed rather than asked to close, since a close request waits on any modal window.
    RestoredPosition(m_lastLeft, m_lastTop);
    SavePositionOnce();
    gtk_widget_destroy(m_window);
}

// The page is loaded again where it was (the calendar on the month it told, the entries list from
// the condition the router keeps), so a dead page process never leaves a frozen window.
void MainWindow::OnPageProcessDied(WebKitWebProcessTerminationReason reason) {
    if (m_saved) {
        return;
    }
    // Taken now: once the death is reported the view may fall back to an earlier address.
    m_reloadUri = m_page.CurrentUri();
    if (g_getenv("TAVELO_REPORT_PAGES") != nullptr) {
        std::printf("page-process-died %d %s\n", static_cast<int>(reason), m_reloadUri.c_str());
        std::fflush(stdout);
    }
    m_reloadStopped = !m_reloads.MayReload(g_get_monotonic_time() / 1000);
    // A dialog open on the page comes back with what was typed; one that died again before it
    // was opened again is still pending. Given up, the draft waits in its file for the next start.
    if (!m_page.ShownDraft().empty() && m_drafts.Current()) {
        m_pendingDraft = DraftStore::ToJson(*m_drafts.Current());
    }
    if (m_reloadStopped) {
        m_pendingDraft.clear();
    }
    m_pendingNotice = m_reloadStopped ? "" : m_pendingDraft.empty() ? kReloaded : kReloadedKept;
    // A page that died again before telling its month still comes back on the one told before.
    if (!m_page.ShownMonth().empty()) {
        m_pendingMonth = m_page.ShownMonth();
    }
    // Acted on from the main loop, once the engine has finished reporting the death.
    if (m_afterDeath == 0) {
        m_afterDeath = g_idle_add(&MainWindow::OnAfterDeath, this);
    }
}

gboolean MainWindow::OnAfterDeath(gpointer self) {
    auto* dlg = static_cast<MainWindow*>(self);
    dlg->m_afterDeath = 0;
    if (dlg->m_saved) {
        return G_SOURCE_REMOVE;
    }
    if (dlg->m_reloadStopped) {
        dlg->m_messages->ShowMessage(kReloadStopped);
    } else {
        dlg->m_page.LoadUri(dlg->m_reloadUri);
    }
    return G_SOURCE_REMOVE;
}

// Every change the page reports is on file at once, so neither the end of the session nor a
// crash of the program loses what was typed.
void MainWindow::KeepDraft(const std::string& json) {
    const bool clearing = json.empty();
    try {
        if (clearing) {
            m_drafts.Clear();
        } else if (const std::optional<Draft> draft = DraftStore::Parse(json)) {
            m_drafts.Keep(*draft);
        } else {
            return;
        }
        m_draftFailing = false;
    } catch (const SafeFile::Error& e) {
        if (!m_draftFailing) {
            m_draftFailing = true;
            m_page.ShowNotice(std::string(clearing ? kDraftNotCleared : kDraftNotKept) + e.what());
        }
    }
    if (g_getenv("TAVELO_REPORT_PAGES") != nullptr) {
        std::printf("draft %s\n", clearing ? "cleared" : "kept");
        std::fflush(stdout);
    }
}

void MainWindow::MaybeOfferDraft() {
    if (m_offerDraft && m_pageLoaded && m_running && m_offerSource == 0) {
        m_offerDraft = false;
        m_offerSource = g_idle_add(&MainWindow::OnOfferDraft, this);
    }
}

// Asked once the first page is on show; only 放弃 lets the draft go, and a question closed
// without an answer leaves it for the next start.
gboolean MainWindow::OnOfferDraft(gpointer self) {
    auto* dlg = static_cast<MainWindow*>(self);
    dlg->m_offerSource = 0;
    if (dlg->m_saved || !dlg->m_drafts.Current()) {
        return G_SOURCE_REMOVE;
    }
    const Draft draft = *dlg->m_drafts.Current();
    const int choice = dlg->m_messages->Choose(DraftStore::Offer(draft), "继续编辑", "放弃");
    if (dlg->m_saved) {
        return G_SOURCE_REMOVE;
    }
    if (choice == 1) {
        dlg->ResumeDraft(draft);
    } else if (choice == 2) {
        dlg->KeepDraft("");
    }
    return G_SOURCE_REMOVE;
}

// The dialog opens over its day's list, where a save lands; a date that names no day leaves it
// over the page on show.
void MainWindow::ResumeDraft(const Draft& draft) {
    const std::string json = DraftStore::ToJson(draft);
    if (const std::optional<std::string> day = DraftStore::Day(draft)) {
        m_pendingDraft = json;
        m_router.OpenDay(*day);
    } else {
        m_page.CallPageFunction(WebPageView::kRestoreDraft, json);
    }
}

// A rule found unreadable, or left by an entry that is gone, is said once; the entry shows as a
// one-off meanwhile.
void MainWindow::ShowRepeatProblems() {
    const std::string problems = RequestRouter::RepeatProblems();
    if (!problems.empty()) {
        m_page.ShowNotice(problems);
    }
}

void MainWindow::SavePositionOnce() {
    if (m_saved) {
        return;
    }
    m_saved = true;
    SaveWindowPosition(m_lastLeft, m_lastTop);
}

gboolean MainWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* dlg = static_cast<MainWindow*>(self);
    // A maximised window is stored where it will stand once restored.
    dlg->RestoredPosition(dlg->m_lastLeft, dlg->m_lastTop);
    dlg->SavePositionOnce();
    return FALSE;
}

void MainWindow::OnDestroy(GtkWidget*, gpointer self) {
    auto* dlg = static_cast<MainWindow*>(self);
    // A window destroyed without a close request still leaves its last known place behind.
    dlg->SavePositionOnce();
    if (dlg->m_running) {
        gtk_main_quit();
    }
}

gboolean MainWindow::OnConfigure(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<MainWindow*>(self)->NotePlace();
    return FALSE;
}

void MainWindow::OnPlaceChanged() { NotePlace(); }

void MainWindow::NotePlace() {
    if (m_window == nullptr || !gtk_widget_get_mapped(m_window)) {
        return;
    }
    int left = 0;
    int top = 0;
    RestoredPosition(left, top);
    if (left == m_lastLeft && top == m_lastTop) {
        return;
    }
    m_lastLeft = left;
    m_lastTop = top;
    // A move is stored once it has come to rest, so an end without a close keeps the place.
    if (m_saveTimer != 0) {
        g_source_remove(m_saveTimer);
    }
    m_saveTimer = g_timeout_add(kSaveDelayMs, &MainWindow::OnMoveRested, this);
}

gboolean MainWindow::OnMoveRested(gpointer self) {
    auto* dlg = static_cast<MainWindow*>(self);
    dlg->m_saveTimer = 0;
    if (!dlg->m_saved) {
        SaveWindowPosition(dlg->m_lastLeft, dlg->m_lastTop);
    }
    return G_SOURCE_REMOVE;
}

void MainWindow::OnMonitorsChanged(GdkScreen*, gpointer self) {
    auto* dlg = static_cast<MainWindow*>(self);
    if (dlg->m_window == nullptr || dlg->IsMaximized()) {
        return;
    }
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    dlg->Position(left, top);
    gtk_window_get_size(dlg->Window(), &width, &height);
    const ScreenRect place = WindowPlacement::Place(
        {left, top, width, height}, WindowPlacement::Monitors(gtk_widget_get_display(dlg->m_window)));
    if (place.x != left || place.y != top) {
        dlg->MoveTo(place.x, place.y);
    }
}

}  // namespace tavelo
