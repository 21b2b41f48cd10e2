#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/ChosenFiles.h"
#include "app/LongWork.h"
#include "app/PageHost.h"
#include "services/PictureShow.h"

namespace tavelo {

// Routes the requests pages send with ServerFun(module, action, a1..a4) to the services, and
// answers through the page host. Keeps the two values the entries page depends on.
class RequestRouter {
public:
    struct Platform {
        IPageHost& page;
        IPictureProbe& pictures;
        IWindowSizer& window;
        IIconWriter& icons;
        // The full paths behind the values the pages' file fields report.
        const ChosenFiles& chosen;
    };

    explicit RequestRouter(Platform platform) : m_platform(platform) {}

    // Handles one request. A ServiceError from a service passes to the caller, which reports it
    // to the page; everything else is quiet.
    void ServerFun(const std::string& module, const std::string& action, const std::string& a1,
                   const std::string& a2, const std::string& a3, const std::string& a4);

    // The window's size when it was set up; the picture show fits pictures into it.
    void SetInitialSize(double width, double height) {
        m_dInitWidth = width;
        m_dInitHeight = height;
    }

    // Shows the entries of one day ("YYYY-MM-DD") as a click on that day of the calendar does.
    void OpenDay(const std::string& day);

    // Whether the marks last sent to the calendar would read otherwise now, as after another
    // program wrote entries; false when none were sent or the entries cannot be read.
    bool ShownMarksChanged() const;

    // The days the calendar was last told the marks of and a digest of what it was told,
    // "first,last,digest"; empty when none were sent.
    std::string ShownMarksDigest() const;
    // The same for the marks the calendar would be told now for the days of such a text; empty
    // when it names no days or they cannot be read.
    static std::string MarksDigestNow(const std::string& shownDigest);

    // What was found wrong in how entries repeat (a rule left by an entry that is gone, one that
    // cannot be read and is ignored) and not yet told since the program started, as lines to
    // show the person once; empty when there is nothing new.
    static std::string RepeatProblems();

    // Called after every request that wrote entries.
    std::function<void()> m_onEntriesWritten;
    // Called when the person is about to search (the search field took the focus).
    std::function<void()> m_onSearchAhead;
    // The import and export page's requests (module "exchange"), which need the window's file
    // choosers and a thread of their own.
    std::function<void(const std::string& action, const std::string& a1, const std::string& a2,
                       const std::string& a3, const std::string& a4)>
        m_onExchange;
    // The sync page's requests (module "sync"), which go over the network from the window.
    std::function<void(const std::string& action, const std::string& a1)> m_onSync;
    // Asks the person for a folder to back up into; nothing when they cancelled.
    std::function<std::optional<std::string>()> m_chooseFolder;
    // Waits for a backup or restore still running (when the window closes, and in tests).
    void WaitForBackup() { m_backupWork.Wait(); }
    // The where fragment the entries page is filled with.
    std::string m_strWhere;
    // The day the calendar selected, "0" for none.
    std::string m_strSelDate;

private:
    void Entries(const std::string& action, const std::string& a1, const std::string& a2,
                 const std::string& a3, const std::string& a4);
    void EntriesWritten();
    void PictureShow(const std::string& action, const std::string& a1, const std::string& a2);
    // Gives the window back its initial size when a picture has reshaped it.
    void RestoreWindow();
    void QuickLaunch(const std::string& action, const std::string& a1, const std::string& a2,
                     const std::string& a3, const std::string& a4);
    void About(const std::string& action);
    void Backup(const std::string& action, const std::string& a1);

    // The calendar's last marks and month's ledger: the days asked for, and the answers.
    static std::string MarksAnswer(const std::string& first, const std::string& last);
    struct ShownMarks {
        std::string first;
        std::string last;
        std::string answer;
    };
    std::optional<ShownMarks> m_shownMarks;

    Platform m_platform;
    // The backup or restore under way, and whether it is a restore.
    LongWork m_backupWork;
    bool m_restoring = false;
    double m_dInitWidth = 0;
    double m_dInitHeight = 0;
    // Whether a picture has reshaped the window since it last had its initial size.
    bool m_bFitted = false;
};

// Doubles every backslash of a text, once, left to right.
std::string DoubleBackslashes(const std::string& text);

// Reads a text stored with doubled backslashes back: each pair becomes one backslash.
std::string UndoubleBackslashes(const std::string& text);

// The fourth argument of "addNewNode" for a node added as a folder.
inline constexpr const char* kFolderNode = "folder";

}  // namespace tavelo
