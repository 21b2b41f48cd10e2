#include "cli/Terminal.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/AgendaView.h"
#include "cli/CommandLine.h"
#include "cli/DataFolder.h"
#include "cli/IcsCommands.h"
#include "cli/LedgerView.h"
#include "cli/MonthView.h"
#include "cli/ProgressLine.h"
#include "cli/StreamMessageBox.h"
#include "cli/UsageError.h"
#include "services/Backups.h"
#include "services/EntryOccurrences.h"
#include "services/EntrySearch.h"
#include "services/Holidays.h"
#include "services/LedgerCsv.h"
#include "storage/DatabaseCheck.h"
#include "tavelo/ProgramIdentity.h"

namespace tavelo {
namespace {

CivilDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CivilDate DaysAfter(const CivilDate& date, int days) { return CivilDateOf(DayNumberOf(date) + days); }

// The days off and workdays in effect for the data folder of the database named: the built-in
// ones with those imported there. A kept file that cannot be read is said on `err`, and the
// built-in ones serve.
HolidaySchedule HolidaysOf(const CommandLine& line, std::ostream& err) {
    std::string problem;
    HolidaySchedule schedule =
        Holidays(DataFolder::DatabaseOf(line.db).parent_path()).Schedule(&problem);
    if (!problem.empty()) {
        err << problem << "，只用内置的放假安排。\n";
    }
    return schedule;
}

void Cal(const CommandLine& line, std::ostream& out, std::ostream& err, bool outIsTerminal) {
    const CivilDate today = Today();
    const CivilDate month = line.month.value_or(today);
    const HolidaySchedule holidays = HolidaysOf(line, err);
    out << (line.json
                ? MonthView::JsonLines(month.year, month.month, holidays)
                : MonthView::Grid(month.year, month.month,
                                  outIsTerminal ? std::optional<CivilDate>(today) : std::nullopt,
                                  holidays));
}

void Agenda(const CommandLine& line, std::ostream& out) {
    const CivilDate first = line.from.value_or(Today());
    const CivilDate last = DaysAfter(first, line.days - 1);
    if (last.year > 9999) {
        throw UsageError("--days 超出了 9999 年");
    }
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    // The lines go out in blocks as they are made, so a long span needs little memory; a file
    // that cannot be opened or read from the start prints no line.
    constexpr size_t kBlock = 1 << 16;
    std::string block;
    block.reserve(kBlock + 4096);
    bool any = false;
    std::error_code ec;
    // A file not made yet holds no entries, and reading must not make it.
    if (std::filesystem::exists(database, ec)) {
        DataFolder::Enter(database, false);
        AgendaView view(line.json);
        EachEntryOccurring(DayText(first), DayText(last), [&](const EntryOccurrence& e) {
            any = true;
            view.Add(e, block);
            if (block.size() >= kBlock) {
                out << block;
                block.clear();
            }
        });
    }
    if (!any && !line.json) {
        out << DayText(first) << " 至 " << DayText(last) << " 没有记事、记账或提醒。\n";
    }
    out << block;
}

void Add(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    DataFolder::Enter(database, !line.db);
    // The checks the window makes at its start: a missing file is created, a damaged one set
    // aside; what they find is told on the error stream.
    StreamMessageBox messages(err);
    DatabaseCheck(messages, std::time(nullptr)).Run();
    const int64_t id =
        EntriesAddRepeating(line.at, line.type, line.amount, line.text, line.repeat, 0);
    if (line.json) {
        out << nlohmann::json{{"id", id}}.dump() << "\n";
    } else {
        out << id << "\n";
    }
}

void Ledger(const CommandLine& line, std::ostream& out) {
    LedgerYear year(line.year.value_or(Today().year));
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    std::error_code ec;
    // A file not made yet holds no entries, and reading must not make it.
    if (std::filesystem::exists(database, ec)) {
        DataFolder::Enter(database, false);
        year = LedgerYear::Read(year.Year());
    }
    out << (line.json ? year.JsonLines() : LedgerView::Table(year));
}

// What a search finds, newest first, in the agenda's forms (one line or one JSON object each);
// the plain form ends with how many were found and their ledger.
void Search(const CommandLine& line, std::ostream& out) {
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    SearchResult result;
    result.query = line.query;
    std::error_code ec;
    // A file not made yet holds no entries, and reading must not make it.
    if (std::filesystem::exists(database, ec)) {
        DataFolder::Enter(database, false);
        result = EntrySearch::Find(line.query, 1, 0, true);
    }
    std::string lines;
    AgendaView view(line.json);
    EntryOccurrence entry;
    for (const SearchResult::Row& row : result.rows) {
        entry.id = row.id;
        entry.date = row.date;
        entry.time = row.time;
        entry.type = row.type;
        entry.amount = row.amount;
        entry.remark = row.text;
        entry.rule = row.rule;
        view.Add(entry, lines);
    }
    out << lines;
    if (line.json) {
        return;
    }
    if (result.total == 0) {
        out << "没有找到含“" << result.query << "”的记事、记账或提醒。\n";
    } else {
        out << "共 " << result.total << " 条；记账收入 " << result.income << "，支出 "
            << result.spending << "，结余 " << result.balance << "\n";
    }
}

// Whether an export's target is named .ics in any case (the command line let only .csv or .ics by).
bool IsCalendarFile(const std::string& file) {
    return file.size() >= 4 &&
           std::equal(file.end() - 4, file.end(), ".ics", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// The database a command that reads and writes copies works on; it must be there already.
void EnterExisting(const CommandLine& line) {
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(database, ec)) {
        throw std::runtime_error("没有数据库文件：" + database.string());
    }
    DataFolder::Enter(database, false);
}

// The target as the person named it, made absolute before the working directory changes.
std::filesystem::path AbsoluteTarget(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    return ec ? std::filesystem::path(file) : absolute;
}

// `tavelo export FILE.csv`: the ledger of the days asked for as a spreadsheet reads it.
void ExportLedger(const CommandLine& line, std::ostream& out, std::ostream& err,
                  bool errIsTerminal) {
    const std::filesystem::path target = AbsoluteTarget(line.file);
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    std::error_code ec;
    if (!std::filesystem::exists(database, ec)) {
        throw std::runtime_error("没有数据库文件：" + database.string());
    }
    DataFolder::Enter(database, false);
    ProgressLine progress(err, errIsTerminal, "导出中…");
    const LedgerCsv::Written written = LedgerCsv::Write(
        target, line.from ? DayText(*line.from) : "", line.to ? DayText(*line.to) : "", progress);
    progress.Clear();
    if (line.json) {
        out << nlohmann::ordered_json{{"file", target.string()},
                                      {"ledger", written.entries},
                                      {"total", written.total}}
                   .dump()
            << "\n";
    } else {
        out << "已导出 " << written.entries << " 条记账到 " << target.string() << "，合计 "
            << written.total << "\n";
    }
}

// `tavelo backup [FOLDER]`: a copy of the database now, into backups/ or the folder named.
void Backup(const CommandLine& line, std::ostream& out, std::ostream& err, bool errIsTerminal) {
    const std::filesystem::path folder =
        line.file.empty() ? std::filesystem::path() : AbsoluteTarget(line.file);
    EnterExisting(line);
    ProgressLine progress(err, errIsTerminal, "备份中…");
    const std::time_t now = std::time(nullptr);
    const BackupCopy copy = folder.empty() ? Backups::TakeNow(now, progress)
                                           : Backups::TakeInto(folder, now, progress);
    progress.Clear();
    const std::string path = AbsoluteTarget(copy.path.string()).string();
    if (line.json) {
        out << nlohmann::ordered_json{{"file", path},
                                      {"notes", copy.notes},
                                      {"ledger", copy.ledger},
                                      {"reminders", copy.reminders}}
                   .dump()
            << "\n";
    } else {
        out << "已备份到 " << path << "（记事 " << copy.notes << " 条，记账 " << copy.ledger
            << " 条，提醒 " << copy.reminders << " 条）\n";
    }
}

// `tavelo export FILE.ics`: everything as iCalendar.
}  // namespace

int Terminal::Run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                  bool outIsTerminal, bool errIsTerminal, SyncRunner sync) {
    try {
        const CommandLine line = CommandLine::Parse(words);
        switch (line.command) {
            case CommandLine::Command::Help:
                out << CommandLine::Usage();
                break;
            case CommandLine::Command::Version:
                out << "tavelo " TAVELO_VERSION "\n";
                break;
            case CommandLine::Command::Cal:
                Cal(line, out, err, outIsTerminal);
                break;
            case CommandLine::Command::Agenda:
                Agenda(line, out);
                break;
            case CommandLine::Command::Add:
                Add(line, out, err);
                break;
            case CommandLine::Command::Ledger:
                Ledger(line, out);
                break;
            case CommandLine::Command::Search:
                Search(line, out);
                break;
            case CommandLine::Command::Export:
                if (IsCalendarFile(line.file)) {
                    IcsCommands::Export(line, Today(), out, err);
                } else {
                    ExportLedger(line, out, err, errIsTerminal);
                }
                break;
            case CommandLine::Command::Import:
                IcsCommands::Import(line, Today(), std::cin, isatty(STDIN_FILENO) == 1, out, err);
                break;
            case CommandLine::Command::Backup:
                Backup(line, out, err, errIsTerminal);
                break;
            case CommandLine::Command::Sync:
                if (sync == nullptr) {
                    throw std::runtime_error("同步由 tavelo-sync 完成，请用 tavelo sync");
                }
                sync(line, std::cin, out, err);
                break;
        }
        out.flush();
        if (!out) {
            err << "tavelo: 无法写出结果。\n";
            return 1;
        }
        return 0;
    } catch (const UsageError& e) {
        err << "tavelo: " << e.what() << "\n";
        return 2;
    } catch (const DatabaseCreationError&) {
        // The check has already said why on the error stream.
        return 1;
    } catch (const std::exception& e) {
        err << "tavelo: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace tavelo
