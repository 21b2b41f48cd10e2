#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "app/DraftStore.h"
#include "app/ReloadGuard.h"
#include "app/RequestRouter.h"
#include "app/SearchWarmer.h"
#include "app/gtk/DeepCheckRunner.h"
#include "app/gtk/IconWriter.h"
#include "app/gtk/ImportExport.h"
#include "app/gtk/MessageBox.h"
#include "app/gtk/PictureProbe.h"
#include "app/gtk/DatabaseWatcher.h"
#include "app/gtk/SnapshotCover.h"
#include "app/gtk/SyncSettings.h"
#include "app/gtk/WindowSync.h"
#include "app/gtk/Reminders.h"
#include "app/gtk/ScriptBridge.h"
#include "app/gtk/TargetOpener.h"
#include "app/gtk/WebPageView.h"
#include "app/gtk/WindowSizer.h"
#include "app/gtk/frame/FramedWindow.h"

namespace tavelo {

// The program's one window: the pages in the frame it draws itself, the bridge to the routing,
// the stored position restored at start and stored again when the window closes.
class MainWindow : public FramedWindow {
public:
    // The pages' area, from the dialog template (203 x 262 dialog units); the frame adds to it.
    static constexpr int kWidth = 355;
    static constexpr int kHeight = 490;
    // The name in window lists, and the text the title bar shows beside the logo.
    static constexpr const char* kTitle = "Tavelo";
    static constexpr const char* kCaption = "日历记事本";
    static constexpr const char* kWelcome =
        "欢迎您第一次使用，请点击“显示桌面”来查看 Tavelo 日历记事本。";

    MainWindow();
    ~MainWindow() override;

    // Shows the window, restores its place (or welcomes a first-time user) and runs until the
    // window is closed.
    void Run();
    // Closes the window as the close button does.
    void Close();
    // Ends the program at once whatever is on show (the session is ending): messages are taken
    // down, the position is stored as a close stores it, and the window goes.
    void EndNow();

    static constexpr const char* kReloaded = "页面进程意外退出，已重新载入。";
    static constexpr const char* kReloadedKept =
        "页面进程意外退出，已重新载入，未保存的输入已恢复。";
    static constexpr const char* kDraftNotKept = "正在输入的内容未能存为草稿，请及时保存：";
    static constexpr const char* kDraftNotCleared = "草稿文件未能删除，下次启动时可能再次询问：";
    // The calendar page's function that forgets the days off it has and draws its month again.
    static constexpr const char* kHolidaysChanged = "rlHolidaysChanged";
    static constexpr const char* kReloadStopped =
        "页面进程接连意外退出，已停止重新载入。请从菜单重新打开页面，或重新启动 Tavelo。";

protected:
    void OnAboutButton() override;
    void OnPlaceChanged() override;
    void OnPageChosen(int pageId) override;

private:
    // Asks for an iCalendar or JSON file of days off and workdays, keeps its years and tells the
    // outcome; the calendar on show draws its month again with them.
    void ImportHolidays();
    // The system menu's 开机启动: writes the autostart entry, or removes the one in force.
    void ToggleLoginStart();
    // The folder the person picks for a backup; nothing when they cancel.
    std::optional<std::string> ChooseBackupFolder();
    void InitDialog();
    void SetIcon();
    void ShowRepeatProblems();
    void SavePositionOnce();
    void ShowWelcome();
    void OnPageProcessDied(WebKitWebProcessTerminationReason reason);
    void KeepDraft(const std::string& json);
    void MaybeOfferDraft();
    static gboolean OnOfferDraft(gpointer self);
    void ResumeDraft(const Draft& draft);
    static gboolean OnAfterDeath(gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
    static void OnDestroy(GtkWidget*, gpointer self);
    static gboolean OnConfigure(GtkWidget*, GdkEvent*, gpointer self);
    // Stores the window's place once it has rested there, when it is a new one.
    void NotePlace();
    static gboolean OnMoveRested(gpointer self);
    // At each local midnight the calendar on show draws again, so its today moves with the clock.
    void ArmDayChange();
    // The sync page, the menu's sync items, and what a sync asks of or tells the person.
    void SetUpSync();
    static gboolean OnDayChange(gpointer self);
    static void OnMonitorsChanged(GdkScreen*, gpointer self);

    // How long a moved window must rest before its place is stored.
    static constexpr guint kSaveDelayMs = 500;

    WebPageView m_page;
    TargetOpener m_opener;
    PictureProbe m_pictures;
    IconWriter m_icons;
    WindowSizer m_sizer;
    ScriptBridge m_bridge;
    RequestRouter m_router;
    std::unique_ptr<MessageBox> m_messages;
    std::unique_ptr<Reminders> m_reminders;
    std::unique_ptr<DatabaseWatcher> m_watcher;
    std::unique_ptr<WindowSync> m_sync;
    std::unique_ptr<SyncSettings> m_syncSettings;
    std::unique_ptr<SnapshotCover> m_cover;
    bool m_syncStarted = false;
    guint m_dayChange = 0;
    // Reads the search index again in the background after the first page and after writes.
    std::unique_ptr<SearchWarmer> m_searchWarmer;
    std::unique_ptr<DeepCheckRunner> m_deepCheck;
    std::unique_ptr<ImportExport> m_importExport;
    double m_dInitWidth = 0;
    double m_dInitHeight = 0;
    int m_lastLeft = 0;
    int m_lastTop = 0;
    bool m_saved = false;
    // A first use is welcomed once the calendar is on the screen, not over an empty window.
    bool m_welcomePending = false;
    guint m_saveTimer = 0;
    bool m_running = false;
    ReloadGuard m_reloads;
    bool m_reloadStopped = false;
    std::string m_reloadUri;
    guint m_afterDeath = 0;
    // Shown once the page loaded again after its process died has finished loading.
    std::string m_pendingNotice;
    // The calendar's month when its process died, shown again once it has loaded.
    std::string m_pendingMonth;
    DraftStore m_drafts;
    // The draft whose dialog is opened again once the page on its way has loaded.
    std::string m_pendingDraft;
    // A draft left by an earlier run, offered once the first page is on show.
    bool m_offerDraft = false;
    bool m_pageLoaded = false;
    guint m_offerSource = 0;
    // Set while the draft file cannot be written, so the person is told once, not per key.
    bool m_draftFailing = false;
};

}  // namespace tavelo
