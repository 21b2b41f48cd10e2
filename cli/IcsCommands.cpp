/*
 * Runs the export and import commands on top of IcsExport and IcsImport. Each resolves the named
 * file to an absolute path first, then finds the database and enters its folder, because the
 * storage layer opens the database by its bare name from the working directory. Work that can take
 * a while runs inside a scoped ProgressLine, so that line is cleared before any result is printed.
 */
#include "cli/IcsCommands.h"

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/CommandLine.h"
#include "cli/DataFolder.h"
#include "cli/ProgressLine.h"
#include "cli/StreamMessageBox.h"
#include "services/IcsExport.h"
#include "services/IcsImport.h"
#include "storage/DatabaseCheck.h"
#include "storage/StagedFile.h"

namespace tavelo {
namespace {

bool ErrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

// The file as named from where the command was started, before the data folder is entered.
std::filesystem::path Absolute(const std::string& file) {
    return std::filesystem::absolute(file);
}

}  // namespace

void IcsCommands::Export(const CommandLine& line, const CivilDate& today, std::ostream& out,
                         std::ostream& err) {
    // This must come before Enter: once the working directory moves, a relative file name would
    // point into the data folder.
    const std::filesystem::path target = Absolute(line.file);
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    std::error_code ec;
    // Export only reads an existing database, so it creates no folder and fails when the file is
    // missing.
    if (!std::filesystem::exists(database, ec)) {
        throw std::runtime_error("没有数据文件：" + database.string());
    }
    DataFolder::Enter(database, false);
    IcsExport::Options options;
    options.from = line.from;
    options.to = line.to;
    options.lunarDateYears = line.lunarDates;
    options.notesAsEvents = line.notesAsEvents;
    options.today = today;
    IcsExport::Result result;
    {
        ProgressLine progress(err, ErrIsTerminal(), "导出中…");
        try {
            result = IcsExport::Write(target, options, progress);
        } catch (const StagedFile::Error& e) {
            throw std::runtime_error("无法写入 " + target.string() + "：" + e.what());
        }
    }
    if (line.json) {
        out << nlohmann::json{{"file", target.string()},   {"reminders", result.reminders},
                              {"notes", result.notes},     {"ledger", result.ledger},
                              {"skipped", result.skipped}}
                   .dump()
            << "\n";
        return;
    }
    out << "已导出到 " << target.string() << "：提醒 " << result.reminders << " 条，记事 "
        << result.notes << " 条，记账 " << result.ledger << " 条";
    if (result.skipped > 0) {
        out << "；时间无效而未导出 " << result.skipped << " 条";
    }
    out << "\n";
}

void IcsCommands::Import(const CommandLine& line, const CivilDate& today, std::istream& in,
                         bool inIsTerminal, std::ostream& out, std::ostream& err) {
    const std::filesystem::path source = Absolute(line.file);
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    // The default data folder is created only when --db was not given; a folder named by --db must
    // already exist.
    DataFolder::Enter(database, !line.db);
    // The checks the window makes at its start: a missing file is created, a damaged one set
    // aside; what they find is told on the error stream.
    StreamMessageBox messages(err);
    DatabaseCheck(messages, std::time(nullptr)).Run();
    IcsImport::Plan plan;
    {
        ProgressLine progress(err, ErrIsTerminal(), "读取中…");
        plan = IcsImport::Read(source, {10, today}, progress);
    }
    // The plan is printed before anything is written, so the person can answer the question below
    // knowing what would change.
    out << (line.json ? plan.Json() + "\n" : plan.Summary()) << std::flush;
    if (plan.items.empty()) {
        if (!line.json) {
            out << "没有要写入的内容。\n";
        }
        return;
    }
    bool confirmed = line.yes;
    if (!confirmed && inIsTerminal) {
        err << "导入吗？[y/N] " << std::flush;
        std::string answer;
        std::getline(in, answer);
        // Only "y", "Y" and "yes" confirm; an empty line or the end of input leaves confirmed
        // false.
        confirmed = answer == "y" || answer == "Y" || answer == "yes";
    }
    if (!confirmed) {
        // Without a terminal to ask on, only --yes can confirm, so the message says to add it.
        throw std::runtime_error(inIsTerminal ? "未导入。" : "未导入：确认无误后加 --yes 再运行一次。");
    }
    {
        ProgressLine progress(err, ErrIsTerminal(), "写入中…");
        IcsImport::Apply(plan, progress);
    }
    if (!line.json) {
        out << "已导入 " << plan.items.size() << " 条。\n";
    }
}

}  // namespace tavelo
