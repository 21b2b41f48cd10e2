/*
 * Dispatches each page request, named by a module and an action with up to four text arguments, to
 * the services, and answers by calling scripts on the page through IPageHost. Writes to entries
 * end in EntriesWritten, which calls m_onEntriesWritten when it is set. The list page later reads
 * its condition from m_strWhere and its selected day from m_strSelDate, both set by earlier
 * requests or by OpenDay. Backups run on m_backupWork, and the page collects their progress and
 * end with the progress action. The calendar's last marks answer is kept in m_shownMarks, so the
 * router can later tell whether the month on show has changed.
 */
#include "app/RequestRouter.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "services/About.h"
#include "services/Backups.h"
#include "services/Entries.h"
#include "services/EntrySearch.h"
#include "services/EntryOccurrences.h"
#include "services/Holidays.h"
#include "services/LedgerYear.h"
#include "services/AnswerLiteral.h"
#include "services/PictureShowSettings.h"
#include "services/QuickLaunch.h"
#include "services/RepeatRules.h"
#include "services/RepeatingEdits.h"
#include "storage/DbRecord.h"
#include "storage/SafeFile.h"
#include "storage/StorageError.h"

namespace tavelo {
namespace {

// An entry or quick-launch id as the page sent it, read exactly; one that is not an id is
// refused before anything is read or written.
int64_t RequireId(const std::string& text, const char* refusal) {
    // Throws ServiceError with the caller's words, so a bad id stops the request before any
    // service is called.
    const std::optional<int64_t> id = ParseId(text);
    if (!id) {
        throw ServiceError(refusal);
    }
    return *id;
}

constexpr const char* kBadEntryId = "这条记录的编号不正确，未作任何更改。";

std::filesystem::path IconFolder() {
    // If the working folder cannot be read, current_path yields an empty path and the result is
    // the relative path icons.
    std::error_code ec;
    return std::filesystem::current_path(ec) / "icons";
}

// Removes the icons of targets that were deleted; one already missing is fine, and a folder that
// is a link is never entered.
void RemoveIcons(const std::vector<int64_t>& ids) {
    // Every id is tried even after a failure, and the names that could not be removed are joined
    // with 、 into one error at the end.
    std::string failed;
    for (const int64_t id : ids) {
        const std::string name = "icon" + std::to_string(id) + ".png";
        try {
            SafeFile::Remove(IconFolder() / name);
        } catch (const SafeFile::Error& e) {
            if (e.fault() != SafeFile::Fault::Missing && e.fault() != SafeFile::Fault::FolderLink) {
                failed += (failed.empty() ? "" : "、") + name;
            }
        }
    }
    if (!failed.empty()) {
        throw ServiceError("已删除，但 icons 文件夹里的图标 " + failed + " 未能删除。");
    }
}

// The calendar's days off and workdays of a year, from the data folder the program runs in; a
// year that is not a number is simply not covered.
std::string HolidaysYear(const std::string& year) {
    std::error_code ec;
    // Text that is not a number, or a value of 100000 or more, becomes 0. The bound keeps the cast
    // to int in range: "2031" gives 2031 and "123456" gives 0.
    const std::optional<int64_t> number = ParseId(year);
    return Holidays(std::filesystem::current_path(ec))
        .YearJson(number && *number < 100000 ? static_cast<int>(*number) : 0);
}

// A copy as the backup page lists it.
nlohmann::ordered_json CopyJson(const BackupCopy& copy) {
    // Indexed by the enum's underlying value, so this order must match the order of BackupCopy's
    // kinds.
    static constexpr const char* kKinds[] = {"daily", "onDemand", "setAside"};
    // ordered_json keeps the keys in the order written here.
    return {{"name", copy.name},
            {"kind", kKinds[static_cast<int>(copy.kind)]},
            {"date", copy.date},
            {"time", copy.time},
            {"damaged", copy.damaged},
            {"notes", copy.notes},
            {"ledger", copy.ledger},
            {"reminders", copy.reminders},
            {"bytes", copy.bytes}};
}

std::string BackupsJson() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const BackupCopy& copy : Backups::List()) {
        list.push_back(CopyJson(copy));
    }
    return list.dump();
}

std::string Counts(const BackupCopy& copy) {
    return "记事 " + std::to_string(copy.notes) + " 条，记账 " + std::to_string(copy.ledger) +
           " 条，提醒 " + std::to_string(copy.reminders) + " 条";
}

}  // namespace

// Each backslash is written twice: C:\a becomes C:\\a, which is the form QuickLaunch stores.
std::string DoubleBackslashes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(c);
        if (c == '\\') {
            out.push_back('\\');
        }
    }
    return out;
}

// Each pair of backslashes collapses to one, and a lone backslash is kept as it is. Three in a row
// become two: the first pair gives one, and the third stays.
std::string UndoubleBackslashes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            ++i;
        }
    }
    return out;
}

void RequestRouter::ServerFun(const std::string& module, const std::string& action,
                              const std::string& a1, const std::string& a2, const std::string& a3,
                              const std::string& a4) {
    // A request from any other module comes from a page other than the picture show, which must
    // not stay squeezed into the last picture's shape.
    if (module != "tpx") {
        RestoreWindow();
    }
    // A module not named here is ignored without an answer.
    if (module == "shzl") {
        Entries(action, a1, a2, a3, a4);
    } else if (module == "tpx") {
        PictureShow(action, a1, a2);
    } else if (module == "rjbqh") {
        QuickLaunch(action, a1, a2, a3, a4);
    } else if (module == "riliAbout") {
        About(action);
    } else if (module == "exchange") {
        // The exchange and sync requests are handled only when their callbacks have been set.
        if (m_onExchange) {
            m_onExchange(action, a1, a2, a3, a4);
        }
    } else if (module == "backup") {
        Backup(action, a1);
    } else if (module == "sync") {
        if (m_onSync) {
            m_onSync(action, a1);
        }
    }
}

void RequestRouter::Backup(const std::string& action, const std::string& a1) {
    IPageHost& page = m_platform.page;
    // Start refuses while work is running or its end has not been polled yet. m_restoring records
    // which kind of work began, for the progress action to read.
    const auto start = [&](LongWork::Job job, bool restoring) {
        if (!m_backupWork.Start(std::move(job))) {
            throw ServiceError("上一次备份或恢复还没有结束。");
        }
        m_restoring = restoring;
        page.CallScript("BackupStarted", restoring ? "restore" : "backup");
    };
    if (action == "list") {
        page.CallScript("InitBackups", BackupsJson());
    } else if (action == "take") {
        // Each job runs on the worker thread, so it captures its inputs by value and reports back
        // only through its returned message.
        start([](IProgress& progress) {
            const BackupCopy copy = Backups::TakeNow(std::time(nullptr), progress);
            return "已备份为 " + copy.name + "（" + Counts(copy) + "）。";
        }, false);
    } else if (action == "takeInto") {
        // When there is no chooser, or the person closes it without a folder, nothing starts and
        // the page gets no answer.
        const std::optional<std::string> folder =
            m_chooseFolder ? m_chooseFolder() : std::nullopt;
        if (!folder) {
            return;
        }
        start([folder = *folder](IProgress& progress) {
            const BackupCopy copy = Backups::TakeInto(folder, std::time(nullptr), progress);
            return "已备份到 " + copy.path.string() + "（" + Counts(copy) + "）。";
        }, false);
    } else if (action == "restore") {
        // The backup's name is copied into the job, because a1 is not guaranteed to outlive this
        // call.
        start([name = a1](IProgress& progress) {
            const BackupCopy setAside = Backups::Restore(name, std::time(nullptr), progress);
            return "已从 " + name + " 恢复。恢复前的数据已另存为 " + setAside.name +
                   "，可以再从它恢复。";
        }, true);
    } else if (action == "progress") {
        // The page polls with this action. Until the work ends it gets running, done and total.
        const LongWork::State state = m_backupWork.Poll();
        if (!state.ended) {
            page.CallScript("BackupProgress", nlohmann::ordered_json{{"running", state.running},
                                                              {"done", state.done},
                                                              {"total", state.total}}
                                                  .dump());
            return;
        }
        // m_restoring still describes the work that just ended, because only Start changes it.
        if (state.ended->ok && m_restoring) {
            // Everything shown from the file is read again, as after any other write.
            EntriesWritten();
        }
        page.CallScript("BackupEnded", nlohmann::ordered_json{{"ok", state.ended->ok},
                                                       {"cancelled", state.ended->cancelled},
                                                       {"message", state.ended->message}}
                                           .dump());
        // The list is sent again after the end, so a new or set-aside copy appears at once.
        page.CallScript("InitBackups", BackupsJson());
    } else if (action == "cancel") {
        // Cancel only raises the flag; the end arrives through a later progress poll.
        m_backupWork.Cancel();
    }
}

void RequestRouter::Entries(const std::string& action, const std::string& a1,
                             const std::string& a2, const std::string& a3, const std::string& a4) {
    IPageHost& page = m_platform.page;
    if (action == "getData" || action == "getDataByDays" || action == "getDayMarks") {
        // The calendar asks when it is drawn: for every entry, for the days it shows, or for
        // those days' marks summed up here, so a month costs the page the same however many
        // entries its days hold.
        const bool marks = action == "getDayMarks";
        // An action other than the three named here never reaches this branch, so the last choice
        // means getDataByDays.
        const std::string answer = action == "getData" ? EntriesGetAll()
                                   : marks             ? EntriesDayMarks(a1, a2)
                                                       : EntriesGetDays(a1, a2);
        // With its marks the calendar shows the month's ledger, read before either is sent so
        // that a failed read leaves the page as it was.
        const std::string total =
            marks ? EntriesMonthTotalText(std::string_view(a1).substr(0, 7)) : std::string();
        // The stored answer has the shape answer + '\n' + total that MarksAnswer builds, so
        // ShownMarksChanged can compare the two strings directly. The total is for the first seven
        // characters of a1, which for a YYYY-MM-DD day is its month.
        if (marks) {
            m_shownMarks = ShownMarks{a1, a2, answer + '\n' + total};
        }
        // Clearing the selected day means the list's next InitData sends no InitData0.
        m_strSelDate = "0";
        page.CallScript(marks ? "InitMarks" : "InitData", answer);
        if (!total.empty()) {
            page.CallScript("InitMonthTotal", total);
        }
    } else if (action == "getDataByData") {
        // Only a day or a month the calendar names opens the list; any other text is refused.
        const std::optional<EntriesRequest> request = ParseEntriesCondition(a1);
        // An id condition is refused here; it is handled by editRili instead.
        if (!request || request->kind == EntriesRequest::Kind::Id) {
            throw ServiceError("无法识别要显示的日期，记录列表未打开。");
        }
        // The raw text is kept for the list page, which asks for its rows with InitData after the
        // load.
        m_strWhere = a1;
        page.LoadPage(HTML_shzl);
    } else if (action == "editRili") {
        const std::optional<EntriesRequest> request = ParseEntriesCondition(a1);
        if (!request || request->kind != EntriesRequest::Kind::Id) {
            throw ServiceError("这条记录的编号不正确，无法编辑。");
        }
        page.CallScript("EventSelFun", EntriesGet(*request));
    } else if (action == "editDataSb" || action == "editDataJz" || action == "editDataTx") {
        // The action names the kind the entry keeps: "editDataTx" for a reminder.
        const char* kind = action == "editDataSb" ? "sb" : action == "editDataJz" ? "jz" : "tx";
        EntriesEdit(RequireId(a1, kBadEntryId), a2, kind, a3, a4);
        // Listeners are told about the write before the list is loaded again.
        EntriesWritten();
        page.LoadPage(HTML_shzl);
    } else if (action == "delData") {
        EntriesDelete(RequireId(a1, kBadEntryId));
        EntriesWritten();
        page.LoadPage(HTML_shzl);
    } else if (action == "addEntry") {
        const EntryFields fields = EntryFields::FromJson(a1);
        EntriesAddRepeating(fields.time, fields.type, fields.amount, fields.remark, fields.rule,
                            fields.advance);
        // Unlike the edits, adding an entry does not reload the list page.
        EntriesWritten();
    } else if (action == "editEntry") {
        const int64_t id = RequireId(a1, kBadEntryId);
        EntriesEditOccurrence(id, EntryFields::FromJson(a2), a3, a4);
        EntriesWritten();
        page.LoadPage(HTML_shzl);
    } else if (action == "deleteEntry") {
        EntriesDeleteOccurrence(RequireId(a1, kBadEntryId), a2, a3);
        EntriesWritten();
        page.LoadPage(HTML_shzl);
    } else if (action == "getRepeat") {
        page.CallScript("InitRepeat", EntryRepeatJson(RequireId(a1, kBadEntryId)));
    } else if (action == "ledgerYear") {
        const std::optional<int> year = LedgerYear::ParseYear(a1);
        if (!year) {
            throw ServiceError("无法识别要显示的年份，年度账目未打开。");
        }
        page.CallScript("InitLedgerYear", LedgerYear::Read(*year).Json());
    } else if (action == "search") {
        page.CallScript("InitSearch", EntrySearch::PageJson(a1, a2, a3));
    } else if (action == "searchAhead") {
        if (m_onSearchAhead) {
            m_onSearchAhead();
        }
    } else if (action == "getHolidays") {
        page.CallScript("InitHolidays", HolidaysYear(a1));
    } else if (action == "ruleWords") {
        page.CallScript("InitRuleWords", RuleWordsJson(a1, a2));
    } else if (action == "InitData") {
        const std::string rows = EntriesGetWhere(m_strWhere);
        // "0" means no day is selected.
        if (m_strSelDate != "0") {
            page.CallScript("InitData0", m_strSelDate);
        }
        // A month's list is headed by the month's ledger; one that cannot be read is left out,
        // as the list reads such a table as empty.
        const std::optional<EntriesRequest> request = ParseEntriesCondition(m_strWhere);
        if (request && request->kind == EntriesRequest::Kind::Month) {
            // Only StorageError is swallowed here; any other failure still ends the request.
            try {
                page.CallScript("InitMonthTotal",
                                EntriesMonthTotalText(request->first.substr(0, 7)));
            } catch (const StorageError&) {
            }
        }
        page.CallScript("InitData", rows);
    } else if (action == "SetData") {
        m_strSelDate = a1;
    } else if (action == "getSum") {
        page.CallScript("setZJVal", NumberItem(EntriesSum(), 2));
    } else {
        // Actions not named above go to EntriesCommand, and of those only addData counts as a
        // write that listeners hear about.
        EntriesCommand(action, a1, a2, a3, a4);
        if (action == "addData") {
            EntriesWritten();
        }
    }
}

std::string RequestRouter::RepeatProblems() { return RepeatRules::TakeProblems(); }

void RequestRouter::EntriesWritten() {
    if (m_onEntriesWritten) {
        m_onEntriesWritten();
    }
}

// Same shape as the answer stored in m_shownMarks.
std::string RequestRouter::MarksAnswer(const std::string& first, const std::string& last) {
    return EntriesDayMarks(first, last) + '\n' +
           EntriesMonthTotalText(std::string_view(first).substr(0, 7));
}

namespace {

// Folds every byte of the answer into a 64-bit hash, one xor and one multiply per byte. The result
// is prefixed with first and last, giving F,L,<16 hex digits>, so MarksDigestNow can read the
// range back.
std::string MarksDigest(const std::string& first, const std::string& last, const std::string& answer) {
    uint64_t hash = 1469598103934665603ULL;
    for (const char c : answer) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    char hex[17];
    // %016llx always gives 16 lowercase hex digits, which with the terminator fills hex[17].
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return first + "," + last + "," + hex;
}

}  // namespace

std::string RequestRouter::ShownMarksDigest() const {
    // Empty when the calendar has not yet been sent any marks.
    return m_shownMarks ? MarksDigest(m_shownMarks->first, m_shownMarks->last, m_shownMarks->answer) : std::string();
}

std::string RequestRouter::MarksDigestNow(const std::string& shownDigest) {
    const size_t comma = shownDigest.find(',');
    // With no first comma, second stays npos and the digest is refused. Neither first nor last can
    // contain a comma.
    const size_t second = comma == std::string::npos ? comma : shownDigest.find(',', comma + 1);
    if (second == std::string::npos) {
        return {};
    }
    const std::string first = shownDigest.substr(0, comma);
    const std::string last = shownDigest.substr(comma + 1, second - comma - 1);
    try {
        // Any failure while recomputing gives an empty string instead of a digest.
        return MarksDigest(first, last, MarksAnswer(first, last));
    } catch (const std::exception&) {
        return {};
    }
}

bool RequestRouter::ShownMarksChanged() const {
    if (!m_shownMarks) {
        return false;
    }
    try {
        // A read that fails is reported as no change.
        return MarksAnswer(m_shownMarks->first, m_shownMarks->last) != m_shownMarks->answer;
    } catch (const std::exception&) {
        // The calendar says why itself when it next asks.
        return false;
    }
}

void RequestRouter::OpenDay(const std::string& day) {
    // Only a ten-character YYYY-MM-DD day is taken; any other length is ignored.
    if (day.size() != 10) {
        return;
    }
    // The month is stored counted from zero, so YYYY-05-07 gives YYYY|4|7.
    m_strSelDate = std::to_string(LeadingInt(day.substr(0, 4))) + "|" +
                   std::to_string(LeadingInt(day.substr(5, 2)) - 1) + "|" +
                   std::to_string(LeadingInt(day.substr(8, 2)));
    // The list page reads this condition when it asks for InitData after the load.
    m_strWhere = " time>='" + day + " ' and time<='" + day + " 23:59:59' ORDER BY time DESC";
    m_platform.page.LoadPage(HTML_shzl);
}

void RequestRouter::PictureShow(const std::string& action, const std::string& a1,
                                const std::string& a2) {
    if (action == "changeSize") {
        // m_bFitted is set only when the window was actually fitted, so RestoreWindow resizes the
        // window only after a real fit.
        if (PictureShowFitWindow(a1, m_dInitWidth, m_dInitHeight, m_platform.pictures,
                                 m_platform.window)) {
            m_bFitted = true;
        }
    } else if (action == "restoreSize") {
        RestoreWindow();
    } else if (action == "getImg") {
        m_platform.page.CallScript("execImg", PictureShowListPictures());
    } else if (action == "addImg") {
        // The path the page sent is resolved through m_platform.chosen before it is stored.
        PictureShowAddPicture(m_platform.chosen.Resolve(a1));
    } else if (action == "delImg") {
        PictureShowDeletePicture(a1);
    } else if (action == "getSet") {
        m_platform.page.CallScript("tpxSetup", PictureShowSettings::Load().ToJson());
    } else if (action == "saveSet") {
        PictureShowSettings::Save(a1, a2);
    }
}

void RequestRouter::RestoreWindow() {
    if (m_bFitted) {
        // The flag is cleared before the resize, so a second call does nothing.
        m_bFitted = false;
        m_platform.window.ResizeWindow(static_cast<int>(m_dInitWidth),
                                       static_cast<int>(m_dInitHeight));
    }
}

void RequestRouter::QuickLaunch(const std::string& action, const std::string& a1,
                                const std::string& a2, const std::string& a3,
                                const std::string& a4) {
    IPageHost& page = m_platform.page;
    if (action == "InitData") {
        const std::string items = QuickLaunchListItems();
        // firstItemId starts at 0 and keeps whatever value QuickLaunchListFirstItemNodes leaves in
        // it.
        int64_t firstItemId = 0;
        const std::string nodes = QuickLaunchListFirstItemNodes(firstItemId);
        // Three parts joined by kPartSeparator: the items, the nodes of the first item, and that
        // item's id.
        page.CallScript("InitData", items + std::string(kPartSeparator) + nodes +
                                        std::string(kPartSeparator) +
                                        std::to_string(firstItemId));
    } else if (action == "GetNodeList") {
        const int64_t item = RequireId(a1, "这个分类的编号不正确，无法列出。");
        page.CallScript("GetNodeList", std::to_string(item) + std::string(kPartSeparator) +
                                           QuickLaunchListNodes(item));
    } else if (action == "addNewItem") {
        QuickLaunchAddItem(a1);
    } else if (action == "addNewNode") {
        // The stored form has its backslashes doubled; the icon is drawn for the path as chosen.
        const std::string target = m_platform.chosen.Resolve(a3);
        const std::filesystem::path icons = IconFolder();
        try {
            // Checked before the target is stored, so a refusal leaves the board as it was.
            SafeFile::CheckFolder(icons);
        } catch (const SafeFile::Error& e) {
            // Any other trouble with the folder only costs the icon, which is then skipped.
            if (e.fault() == SafeFile::Fault::FolderLink) {
                throw ServiceError("图标文件夹 icons 是链接或文件，不是真正的文件夹，为安全起见不使用它");
            }
        }
        const std::optional<int64_t> id =
            QuickLaunchAddNode(a1, DoubleBackslashes(a2), DoubleBackslashes(target));
        // When no id comes back, no icon is drawn.
        if (id) {
            const std::filesystem::path png = icons / ("icon" + std::to_string(*id) + ".png");
            // A folder node's target gets a trailing slash before its icon is drawn.
            const bool folder = a4 == kFolderNode && !target.ends_with('/');
            m_platform.icons.SaveFileIconAsPng(folder ? target + "/" : target, png.string());
        }
    } else if (action == "getNode") {
        const QuickLaunchNodeRecord node = QuickLaunchGetNode(a1);
        // An id of 0 means no node was found.
        if (node.m_nNodeID == 0) {
            throw ServiceError("找不到这个标签，它可能已被删除。");
        }
        // OpenTarget answers with an empty string when the handler starts, so any text here
        // becomes the error.
        const std::string reason = node.m_strNodePath.empty()
                                       ? std::string("它没有记下要打开的位置")
                                       : page.OpenTarget(UndoubleBackslashes(node.m_strNodePath));
        if (!reason.empty()) {
            throw ServiceError("无法打开“" + UndoubleBackslashes(node.m_strNodeName) + "”：" + reason);
        }
    } else if (action == "renameItem") {
        QuickLaunchRenameItem(a1, a2);
    } else if (action == "renameNode") {
        QuickLaunchRenameNode(a1, a2);
    } else if (action == "moveNode") {
        QuickLaunchMoveNode(a1, a2);
    } else if (action == "countNodes") {
        page.CallScript("ItemNodeCount", std::to_string(QuickLaunchCountNodes(a1)));
    } else if (action == "delItem") {
        // The delete answers with the ids whose icons belong to the removed rows.
        RemoveIcons(QuickLaunchDeleteItem(a1));
    } else if (action == "delNode") {
        const std::optional<int64_t> id = ParseId(a1);
        // The row is deleted before the icon is removed, so an icon that cannot be removed is
        // reported after the data is already gone.
        QuickLaunchDeleteNode(a1);
        RemoveIcons({*id});
    }
}

void RequestRouter::About(const std::string& action) {
    if (action == "init") {
        // The page shows the text that AboutInit builds.
        m_platform.page.CallScript("EventAbout", AboutInit());
    } else if (action == "openWeb") {
        // The about box offers the site as a plain link; a desktop without a browser opens nothing.
        (void)m_platform.page.OpenTarget(kMakerSite);
    }
}

}  // namespace tavelo
