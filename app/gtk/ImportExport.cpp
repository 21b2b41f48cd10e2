/*
 * Serves the page's import and export requests, opening file dialogs from the idle loop and
 * running each long job through a LongWork. Request dispatches on the action name. An export
 * parses the choice, asks for a file and starts ExportFile. An import asks for a file and starts
 * ReadImport, which leaves its result in the shared m_read slot; Ended then moves it into
 * m_reading, and the page shows it as a plan. importApply runs the plan's apply step. The page
 * hears of start, progress and end through CallScript, and only one job runs at a time.
 */
#include "app/gtk/ImportExport.h"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "app/gtk/FileDialog.h"
#include "services/IcsExport.h"
#include "services/IcsImport.h"
#include "services/LedgerCsv.h"
#include "services/PictureShow.h"
#include "services/RepeatRules.h"

namespace tavelo {

namespace {

// Dumps on one line. Invalid UTF-8 in a message or file name is replaced instead of throwing.
std::string Dumped(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "" (no bound) or a real day written "YYYY-MM-DD" within the calendar's years.
bool IsDay(const std::string& text) {
    if (text.empty()) {
        return true;
    }
    const std::optional<CivilDate> day = DayOfText(text);
    // A day that parses but lies outside these years, such as 2101-01-01, is refused.
    return day && day->year >= 1900 && day->year <= 2100;
}

// Today's local date as YYYY-MM-DD, used only in suggested file names.
std::string TodayText() {
    g_autoptr(GDateTime) now = g_date_time_new_now_local();
    g_autofree char* text = g_date_time_format(now, "%Y-%m-%d");
    return text;
}

}  // namespace

namespace {

// An empty bound means no bound. Any other text was already checked by IsDay in ParseChoice.
std::optional<CivilDate> DayOf(const std::string& text) {
    return text.empty() ? std::nullopt : DayOfText(text);
}

CivilDate Today() {
    g_autoptr(GDateTime) now = g_date_time_new_now_local();
    return {g_date_time_get_year(now), g_date_time_get_month(now),
            g_date_time_get_day_of_month(now)};
}

// "提醒 3 条（新增 2，更新 1）" for the kinds a file brings; nothing for a kind it lacks.
void CountLine(std::vector<std::string>& lines, const char* kind, const IcsImport::Count& count) {
    // For example, added 2, updated 1 and unchanged 0 gives 3, and the unchanged part is left out
    // because its count is zero.
    const std::uint64_t all = count.added + count.updated + count.unchanged;
    if (all == 0) {
        return;
    }
    std::string line = std::string(kind) + " " + std::to_string(all) + " 条（";
    std::string parts;
    for (const auto& [n, word] : {std::pair{count.added, "新增"}, std::pair{count.updated, "更新"},
                                  std::pair{count.unchanged, "已有且未变"}}) {
        if (n != 0) {
            // The parts are joined with a full-width comma, and the first one has no comma before
            // it.
            parts += (parts.empty() ? "" : "，") + std::string(word) + " " + std::to_string(n);
        }
    }
    lines.push_back(line + parts + "）");
}

std::string ExportFile(const ImportExport::ExportChoice& choice, IProgress& progress) {
    // Any format other than csv is written as iCalendar; ParseChoice lets only ics and csv
    // through.
    if (choice.format == "csv") {
        const LedgerCsv::Written written =
            LedgerCsv::Write(choice.file, choice.from, choice.to, progress);
        return "已导出 " + std::to_string(written.entries) + " 条记账（合计 " + written.total +
               "）到 " + choice.file;
    }
    IcsExport::Options options;
    options.from = DayOf(choice.from);
    options.to = DayOf(choice.to);
    // Zero keeps the exporter's own number of lunar years.
    if (choice.lunarYears > 0) {
        options.lunarDateYears = choice.lunarYears;
    }
    options.notesAsEvents = choice.notesAsEvents;
    options.today = Today();
    const IcsExport::Result result = IcsExport::Write(choice.file, options, progress);
    std::string told = "已导出提醒 " + std::to_string(result.reminders) + " 条、记事 " +
                       std::to_string(result.notes) + " 条、记账 " +
                       std::to_string(result.ledger) + " 条到 " + choice.file;
    // Entries whose times could not be read are mentioned only when there are some.
    if (result.skipped != 0) {
        told += "；" + std::to_string(result.skipped) + " 条的时间无法读懂，未导出";
    }
    return told;
}

ImportExport::ImportReading ReadImport(const std::string& file, IProgress& progress) {
    IcsImport::Options options;
    options.today = Today();
    // The plan is shared so that the apply closure can keep it alive after this reading has been
    // moved or dropped.
    auto plan = std::make_shared<IcsImport::Plan>(IcsImport::Read(file, options, progress));
    ImportExport::ImportReading reading;
    reading.file = file;
    CountLine(reading.lines, "提醒", plan->reminders);
    CountLine(reading.lines, "记事", plan->notes);
    CountLine(reading.lines, "记账", plan->ledger);
    for (const auto& [why, n] : plan->skipped) {
        reading.skipped.push_back("跳过 " + std::to_string(n) + " 条：" + why);
    }
    for (const auto& [what, n] : plan->notices) {
        reading.skipped.push_back(what + "：" + std::to_string(n) + " 条");
    }
    // The "nothing to import" line is added only when the file brings no counted kind and nothing
    // skipped or noticed.
    if (reading.lines.empty() && reading.skipped.empty()) {
        reading.lines.push_back("文件里没有可以导入的内容。");
    }
    // Unchanged entries are not counted: 2 added, 1 updated and 4 unchanged gives a writable count
    // of 3.
    for (const IcsImport::Count* count : {&plan->reminders, &plan->notes, &plan->ledger}) {
        reading.writable += count->added + count->updated;
    }
    // The count is captured now, so the closing message reports the planned number.
    reading.apply = [plan, writable = reading.writable](IProgress& applying) {
        IcsImport::Apply(*plan, applying);
        return "已导入 " + std::to_string(writable) + " 条。";
    };
    return reading;
}

}  // namespace

// The real services. Other pairs can be handed to the constructor, and a null one makes its job
// fail with a message.
ImportExport::Services ImportExport::TheServices() {
    return {&ExportFile, &ReadImport};
}

ImportExport::ImportExport(GtkWindow* parent, IPageHost& page, Services services,
                           std::function<void()> onImported)
    : m_parent(parent),
      m_page(page),
      m_services(std::move(services)),
      m_onImported(std::move(onImported)),
      m_work(
          [this](std::uint64_t done, std::uint64_t total) {
              // Each progress step reaches the page as done and total.
              m_page.CallScript(kProgress, Dumped({{"done", done}, {"total", total}}));
          },
          [this](const BackgroundWork::Outcome& outcome) { Ended(outcome); }) {}

ImportExport::ExportChoice ImportExport::ParseChoice(const std::string& format,
                                                     const std::string& from,
                                                     const std::string& to,
                                                     const std::string& options) {
    ExportChoice choice;
    if (format != "ics" && format != "csv") {
        throw ServiceError("未知的导出格式。");
    }
    choice.format = format;
    if (!IsDay(from) || !IsDay(to)) {
        throw ServiceError("日期应写成 YYYY-MM-DD。");
    }
    // Days are compared as text. In zero-padded YYYY-MM-DD form this matches date order, so
    // 2024-03-01 > 2024-02-29.
    if (!from.empty() && !to.empty() && from > to) {
        throw ServiceError("开始日期在结束日期之后。");
    }
    choice.from = from;
    choice.to = to;
    // Options that do not parse, or are not an object, leave the choice's defaults in place.
    const nlohmann::json parsed = nlohmann::json::parse(options, nullptr, false);
    if (parsed.is_object()) {
        const auto years = parsed.find("lunarYears");
        if (years != parsed.end() && years->is_number_integer()) {
            choice.lunarYears = years->get<int>();
        }
        const auto events = parsed.find("notesAsEvents");
        choice.notesAsEvents = events != parsed.end() && events->is_boolean() && events->get<bool>();
    }
    // 0 passes here and means no override, because ExportFile sets the years only when the number
    // is above 0.
    if (choice.lunarYears < 0 || choice.lunarYears > 100) {
        throw ServiceError("农历重复另写的年数应在 1 到 100 之间。");
    }
    return choice;
}

void ImportExport::Request(const std::string& action, const std::string& a1,
                           const std::string& a2, const std::string& a3, const std::string& a4) {
    // state, cancel and importDrop are answered even while a job runs. The plan is included only
    // when no job is running.
    if (action == "state") {
        nlohmann::json state{{"busy", m_work.Busy()}, {"what", m_what}};
        if (m_reading && !m_work.Busy()) {
            state["plan"] = nlohmann::json::parse(PlanJson());
        }
        m_page.CallScript(kState, Dumped(state));
        return;
    }
    if (action == "cancel") {
        m_work.Cancel();
        return;
    }
    if (action == "importDrop") {
        m_reading.reset();
        return;
    }
    // Every other action is refused while a job runs.
    if (m_work.Busy()) {
        throw ServiceError("上一项工作还没有完成。");
    }
    // A file chooser runs after the page's request has been answered, never inside it.
    if (action == "export") {
        // ParseChoice runs now, so a bad choice throws back to the request before any dialog
        // opens.
        Later([this, choice = ParseChoice(a1, a2, a3, a4)] { Export(choice); });
    } else if (action == "importChoose") {
        Later([this] { ChooseImport(); });
    } else if (action == "importApply") {
        // Applying opens no dialog, so it starts at once.
        ApplyImport();
    }
}

ImportExport::~ImportExport() {
    // Removes a pending idle step that points at this object, so it cannot run after destruction.
    g_idle_remove_by_data(this);
}

void ImportExport::Later(std::function<void()> step) {
    // Only one step waits at a time; a request made before that step runs is dropped.
    if (m_later) {
        return;
    }
    m_later = std::move(step);
    g_idle_add(
        [](gpointer self) -> gboolean {
            auto* exchange = static_cast<ImportExport*>(self);
            // The step is moved out and the slot cleared before it runs, so the step may schedule
            // another.
            const std::function<void()> next = std::move(exchange->m_later);
            exchange->m_later = nullptr;
            try {
                next();
            } catch (const std::exception& e) {
                exchange->m_page.CallScript(
                    kEnded, Dumped({{"kind", "failed"}, {"message", e.what()}}));
            }
            return G_SOURCE_REMOVE;
        },
        this);
}

void ImportExport::Export(ExportChoice choice) {
    const bool csv = choice.format == "csv";
    // For example, tavelo- plus today's date plus .ics, or 记账- plus today's date plus .csv for the
    // ledger.
    std::string suggested = (csv ? "记账-" : "tavelo-") + TodayText() + (csv ? ".csv" : ".ics");
    const std::optional<std::string> file =
        csv ? AskForFile(m_parent, {.save = true,
                                    .title = "导出记账表格",
                                    .accept = "保存(_S)",
                                    .filterName = "CSV 表格（.csv）",
                                    .patterns = {"*.csv", "*.CSV"},
                                    .suggested = suggested})
            : AskForFile(m_parent, {.save = true,
                                    .title = "导出为 iCalendar 文件",
                                    .accept = "保存(_S)",
                                    .filterName = "iCalendar（.ics）",
                                    .patterns = {"*.ics", "*.ICS"},
                                    .suggested = suggested});
    if (!file) {
        return;
    }
    // An empty path means the person chose something that is not a local file.
    if (file->empty()) {
        throw ServiceError("所选的不是本机上的文件。");
    }
    choice.file = *file;
    Start("正在导出到 " + choice.file,
          [exportFile = m_services.exportFile, choice](IProgress& progress) {
              // A missing export service makes the job fail, not the request.
              if (!exportFile) {
                  throw ServiceError("这一版本不能导出这种文件。");
              }
              return exportFile(choice, progress);
          });
}

void ImportExport::ChooseImport() {
    const std::optional<std::string> file =
        AskForFile(m_parent, {.title = "导入 iCalendar 文件",
                              .accept = "打开(_O)",
                              .filterName = "iCalendar（.ics）",
                              .patterns = {"*.ics", "*.ICS", "*.ical"},
                              .suggested = {}});
    if (!file) {
        return;
    }
    if (file->empty()) {
        throw ServiceError("所选的不是本机上的文件。");
    }
    // A new choice drops the previous plan and gives the job a fresh slot. Ended moves the slot's
    // reading into m_reading.
    m_reading.reset();
    m_read = std::make_shared<std::optional<ImportReading>>();
    Start("正在读取 " + *file,
          [readImport = m_services.readImport, file = *file, read = m_read](IProgress& progress) {
              if (!readImport) {
                  throw ServiceError("这一版本不能导入 iCalendar 文件。");
              }
              *read = readImport(file, progress);
              // The reading ends with no message; its result travels through the shared slot.
              return std::string();
          });
}

void ImportExport::ApplyImport() {
    if (!m_reading || !m_reading->apply) {
        throw ServiceError("没有等待导入的文件，请先选择文件。");
    }
    // The plan is taken out before the job starts, so a second importApply finds nothing and is
    // refused.
    ImportReading reading = std::move(*m_reading);
    m_reading.reset();
    // Marks the job as an import, so Ended calls onImported when the job finishes.
    m_applying = true;
    Start("正在导入 " + reading.file,
          [apply = std::move(reading.apply)](IProgress& progress) { return apply(progress); });
}

void ImportExport::Start(std::string what, LongWork::Job work) {
    // m_what is set first, so a state request during the job reports what is running.
    m_what = std::move(what);
    m_work.Start(std::move(work));
    m_page.CallScript(kStarted, Dumped({{"what", m_what}}));
}

// m_reading must hold a reading; Request and Ended check this before calling.
std::string ImportExport::PlanJson() const {
    return Dumped({{"file", m_reading->file},
                   {"lines", m_reading->lines},
                   {"skipped", m_reading->skipped},
                   {"writable", m_reading->writable}});
}

void ImportExport::Ended(const BackgroundWork::Outcome& outcome) {
    // Indexed by Outcome::Kind, so these names follow the order of its values.
    static constexpr const char* kKinds[] = {"done", "cancelled", "failed"};
    nlohmann::json ended{{"kind", kKinds[static_cast<int>(outcome.kind)]},
                         {"message", outcome.message}};
    // Only a reading job sets m_read. A reading that failed or was cancelled leaves m_reading
    // empty, but its slot is still dropped.
    if (m_read) {
        if (outcome.kind == BackgroundWork::Outcome::Kind::Done && m_read->has_value()) {
            m_reading = std::move(**m_read);
            ended["plan"] = nlohmann::json::parse(PlanJson());
        }
        m_read.reset();
    }
    // The flags are cleared before the page and onImported are told, so a job started from them
    // begins clean.
    const bool imported = m_applying;
    m_applying = false;
    m_what.clear();
    m_page.CallScript(kEnded, Dumped(ended));
    // A failed or stopped import wrote nothing; a finished one changed the calendar.
    if (imported && outcome.kind == BackgroundWork::Outcome::Kind::Done && m_onImported) {
        m_onImported();
    }
}

}  // namespace tavelo
