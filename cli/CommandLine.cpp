/*
 * Turns the program's argument words into a checked CommandLine. The first word picks the command.
 * The remaining words are split into options and positional words; each command allows its own
 * options, and a value comes either as --opt=value or as the next word. A per-command step then
 * checks and stores everything. Any problem throws UsageError with a Chinese message quoting the
 * word at fault, so a returned CommandLine has passed its command's checks. Date, time, amount and
 * day-count checks are shared helpers above Parse.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <map>

#include "calendar/CivilDate.h"
#include "cli/UsageError.h"
#include "services/LedgerYear.h"

namespace tavelo {
namespace {

// Upper limit for --days: 36600 days, about a hundred years.
constexpr int kMostDays = 36600;

// Digits at [at, at + count) of text as a number; -1 when any is not a digit.
int DigitsAt(const std::string& text, size_t at, size_t count) {
    // A range that runs past the text's end also gives -1, so callers need not check the length
    // first.
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD" (with the day) or "YYYY-MM" as a date of the Gregorian calendar.
std::optional<CivilDate> DateOf(const std::string& text, bool withDay) {
    const size_t length = withDay ? 10 : 7;
    // Separator positions are checked before any digits are read. A non-digit makes DigitsAt
    // return -1, which the checks below refuse.
    if (text.size() != length || text[4] != '-' || (withDay && text[7] != '-')) {
        return std::nullopt;
    }
    const CivilDate date{DigitsAt(text, 0, 4), DigitsAt(text, 5, 2),
                         withDay ? DigitsAt(text, 8, 2) : 1};
    using namespace std::chrono;
    // chrono checks the day against the month and leap years: 2026-02-30 and 2026-02-29 fail while
    // 2024-02-29 passes. The year < 1 test is still needed, because -1 from bad digits is a valid
    // chrono year. The month-only form uses day 1.
    const year_month_day ymd{year(date.year), month(static_cast<unsigned>(date.month)),
                             day(static_cast<unsigned>(date.day))};
    if (date.year < 1 || date.month < 1 || date.day < 1 || !ymd.ok()) {
        return std::nullopt;
    }
    return date;
}

CivilDate DayOrRefuse(const std::string& text) {
    const auto date = DateOf(text, true);
    if (!date) {
        // The message quotes the text exactly as it was given.
        throw UsageError("日期应写作 YYYY-MM-DD，且是真实的一天：" + text);
    }
    return *date;
}

// "YYYY-MM-DD HH:MM" of a real day and minute.
std::string TimeOrRefuse(const std::string& text) {
    // Each part is checked by position: 16 characters, a space at 10, a colon at 13, a real date
    // in the first ten, hour 00–23 and minute 00–59. "2026-12-01 24:00" is refused, and accepted
    // text is returned unchanged.
    const bool ok = text.size() == 16 && text[10] == ' ' && text[13] == ':' &&
                    DateOf(text.substr(0, 10), true) && DigitsAt(text, 11, 2) >= 0 &&
                    DigitsAt(text, 11, 2) < 24 && DigitsAt(text, 14, 2) >= 0 &&
                    DigitsAt(text, 14, 2) < 60;
    if (!ok) {
        throw UsageError("时间应写作 \"YYYY-MM-DD HH:MM\"：" + text);
    }
    return text;
}

// A signed amount as the ledger dialog accepts it (spending negative): digits with at most one
// point and two decimals, below 1,000,000,000 as the stored text has room for nine whole digits.
std::string AmountOrRefuse(const std::string& text) {
    // An optional leading + or - is set aside. What follows is split at the first point, so a
    // second point makes the decimals non-digits.
    const size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const std::string digits = text.substr(sign);
    const size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    const std::string decimals = point == std::string::npos ? "" : digits.substr(point + 1);
    const auto allDigits = [](const std::string& part) {
        return part.find_first_not_of("0123456789") == std::string::npos;
    };
    // Leading zeros do not count toward the nine whole digits: "000123" has three. For all zeros,
    // npos is clamped to the size, which leaves an empty significant part.
    const std::string significant =
        whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // "-35.5", ".5" and "5." pass. "-", ".", "1.234", "1,000" and "1000000000" (ten significant
    // digits) are refused.
    if (digits.empty() || digits == "." || !allDigits(whole) || !allDigits(decimals) ||
        decimals.size() > 2 || significant.size() > 9) {
        throw UsageError("金额应是最多两位小数、小于 10 亿的数，支出写负数（如 -35.5）：" + text);
    }
    return text;
}

int DaysOrRefuse(const std::string& text) {
    int days = 0;
    // from_chars must use up the whole text, so "7x", " 7" and "+7" are all refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (ec != std::errc() || end != text.data() + text.size() || days < 1 || days > kMostDays) {
        throw UsageError("--days 应是 1 到 " + std::to_string(kMostDays) + " 之间的整数：" + text);
    }
    return days;
}

// Maps the kind words that add accepts to the stored type codes: note sb, ledger jz, reminder tx.
const std::map<std::string, std::string>& Kinds() {
    static const std::map<std::string, std::string> kinds{
        {"note", "sb"}, {"ledger", "jz"}, {"reminder", "tx"}};
    return kinds;
}

// ledger's one word, the year; none stands for the current one.
void ParseLedgerYear(CommandLine& line, const std::vector<std::string>& positional) {
    if (positional.size() > 1) {
        throw UsageError("ledger 只接受一个年份：" + positional[1]);
    }
    if (!positional.empty()) {
        // A word that ParseYear does not accept leaves the year empty, and that becomes a usage
        // error here.
        line.year = LedgerYear::ParseYear(positional[0]);
        if (!line.year) {
            throw UsageError("年份应写作四位数字 YYYY：" + positional[0]);
        }
    }
}

// backup's one word, the folder to copy into; none stands for backups/ beside the database.
void ParseBackup(CommandLine& line, const std::vector<std::string>& positional) {
    if (positional.size() > 1) {
        throw UsageError("backup 只接受一个文件夹：" + positional[1]);
    }
    if (!positional.empty()) {
        // An empty word, such as "" given in a shell, is refused rather than taken as the default
        // folder.
        if (positional[0].empty()) {
            throw UsageError("备份的文件夹是空的");
        }
        line.file = positional[0];
    }
}

// export's and import's file and options.
void ParseFileCommand(CommandLine& line, const std::vector<std::string>& positional,
                      std::map<std::string, std::string>& given) {
    const bool exporting = line.command == CommandLine::Command::Export;
    const char* name = exporting ? "export" : "import";
    // Both export and import need exactly one non-empty file name.
    if (positional.size() != 1 || positional[0].empty()) {
        throw UsageError(std::string(name) + " 需要一个文件名" + (exporting ? "（.ics 或 .csv）" : "（.ics）"));
    }
    line.file = positional[0];
    std::string lower = line.file;
    // The extension is compared on a lowercased copy, so "Out.ICS" counts as .ics while line.file
    // keeps the case it was given.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool ics = lower.ends_with(".ics");
    // A name that is only its extension (".csv", "dir/.ics") names no file a person would find.
    const bool named = lower.size() > 4 && lower[lower.size() - 5] != '/';
    // Only export must name a .csv or .ics file; import is not held to either rule here.
    if (exporting && (!named || (!ics && !lower.ends_with(".csv")))) {
        throw UsageError("导出的文件名应以 .csv（记账表格）或 .ics（iCalendar）结尾：" + line.file);
    }
    // Options outside a command's table never reach `given`. For import, only --yes can be set
    // here, and --from, --to and the .ics options keep their defaults.
    line.yes = given.count("--yes") != 0;
    if (given.count("--from") != 0) {
        line.from = DayOrRefuse(given["--from"]);
    }
    if (given.count("--to") != 0) {
        line.to = DayOrRefuse(given["--to"]);
    }
    // Day numbers are compared, so --to may equal --from but not come before it.
    if (line.from && line.to && DayNumberOf(*line.to) < DayNumberOf(*line.from)) {
        throw UsageError("--to 早于 --from");
    }
    line.notesAsEvents = given.count("--notes-as-events") != 0;
    if (given.count("--lunar-dates") != 0) {
        int years = 0;
        const std::string& text = given["--lunar-dates"];
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), years);
        // --lunar-dates takes whole years from 1 to 100, with nothing after the digits.
        if (ec != std::errc() || end != text.data() + text.size() || years < 1 || years > 100) {
            throw UsageError("--lunar-dates 应是 1 到 100 之间的年数：" + text);
        }
        line.lunarDates = years;
    }
    // A .csv export is the ledger table, so the two iCalendar options are refused for it.
    if (!ics && (line.lunarDates || line.notesAsEvents)) {
        throw UsageError("--lunar-dates 和 --notes-as-events 只用于 .ics 文件");
    }
}

}  // namespace


// The help text, in Chinese. Its commands and options should match the option tables in Parse.
const char* CommandLine::Usage() {
    return "用法：\n"
           "  tavelo                       打开日历窗口\n"
           "  tavelo cal [YYYY-MM] [--json]\n"
           "      显示一个月的日历（农历、节气、节日），默认本月\n"
           "  tavelo agenda [--from YYYY-MM-DD] [--days N] [--json]\n"
           "      列出这些天的记事、记账和提醒（含重复的每一次），默认从今天起 7 天\n"
           "  tavelo add note|ledger|reminder --at \"YYYY-MM-DD HH:MM\" [--amount X] [--repeat "
           "RRULE] [--json] 文字\n"
           "      添加一条记事、记账或提醒，显示它的编号；记账须有 --amount（支出写负数），\n"
           "      --repeat 是 iCalendar 的重复规则，如每年农历八月十五：\n"
           "      --repeat \"FREQ=YEARLY;RSCALE=CHINESE;BYMONTH=8;BYMONTHDAY=15\"\n"
           "  tavelo ledger [YYYY] [--json]\n"
           "      显示一年每月的收入、支出、结余和笔数，默认今年\n"
           "  tavelo search 文字 [--json]\n"
           "      查找含这些文字的记事、记账和提醒（不分大小写；数字也找这个金额的记账，\n"
           "      如 -35.5），从新到旧，最后是找到的记账合计\n"
           "  tavelo export 文件.csv|文件.ics [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json]\n"
           "                [--lunar-dates N] [--notes-as-events]\n"
           "      .csv：这些天的记账表格（带合计）；.ics：记事、记账和提醒的 iCalendar 文件（默认\n"
           "      全部）；--lunar-dates N 把农历重复写成今后 N 年的具体日期，--notes-as-events\n"
           "      把记事写成全天事件\n"
           "  tavelo import 文件.ics [--yes] [--json]\n"
           "      显示要导入的提醒、记事、记账和跳过的条数；加 --yes（或在终端上回答 y）才写入\n"
           "  tavelo backup [文件夹] [--json]\n"
           "      立即备份数据库，默认放在数据库旁的 backups/，显示备份的位置和条数\n"
           "  tavelo sync [--password-stdin] [--json]\n"
           "      与 CalDAV 服务器同步一次，显示发送和接收的条数\n"
           "  tavelo sync --setup 地址 用户名 --password-stdin [--calendar 日历名] [--trust 指纹]\n"
           "      设置同步账户：密码从标准输入读入，存进桌面的密钥环；默认用或新建日历“Tavelo”；\n"
           "      --trust 信任服务器自签的证书（SHA-256 指纹，核对过再给）\n"
           "  tavelo sync --off\n"
           "      关闭同步，本机的记录都保留\n"
           "  tavelo --help | -h           显示这份用法\n"
           "  tavelo --version | -V        显示版本\n"
           "每个命令都可加 --db 路径（taveloDB.db 文件或存放它的文件夹），\n"
           "默认是 ${XDG_DATA_HOME:-~/.local/share}/tavelo/taveloDB.db。\n";
}

CommandLine CommandLine::Parse(const std::vector<std::string>& words) {
    CommandLine line;
    // No words at all is an error, not a request for help, and the message lists the commands.
    if (words.empty()) {
        throw UsageError("缺少命令；可用的命令是 cal、agenda、add、ledger、search、export、import、backup、sync（tavelo --help 显示用法）");
    }
    const std::string& name = words[0];
    // Help as the first word returns the default CommandLine at once, without looking at later
    // words.
    if (name == "--help" || name == "-h" || name == "help") {
        return line;
    }
    if (name == "--version" || name == "-V") {
        line.command = Command::Version;
        return line;
    }
    // Built once because it is static. It holds neither Help nor Version, so after this point the
    // command is always one of the nine listed.
    static const std::map<std::string, Command> commands{
        {"cal", Command::Cal}, {"agenda", Command::Agenda}, {"add", Command::Add},
        {"ledger", Command::Ledger}, {"search", Command::Search}, {"backup", Command::Backup},
        {"export", Command::Export}, {"import", Command::Import}, {"sync", Command::Sync}};
    const auto command = commands.find(name);
    if (command == commands.end()) {
        throw UsageError("未知的命令：" + name + "（可用的命令是 cal、agenda、add、ledger、search、export、import、backup、sync）");
    }
    line.command = command->second;

    // The options each command takes and whether each needs a value.
    const std::map<std::string, bool> options =
        line.command == Command::Export
            ? std::map<std::string, bool>{{"--json", false}, {"--db", true}, {"--from", true},
                                          {"--to", true}, {"--lunar-dates", true},
                                          {"--notes-as-events", false}}
        : line.command == Command::Import
            ? std::map<std::string, bool>{{"--json", false}, {"--db", true}, {"--yes", false}}
        : line.command == Command::Sync
            ? std::map<std::string, bool>{{"--json", false}, {"--db", true}, {"--setup", false},
                                          {"--password-stdin", false}, {"--calendar", true}, {"--off", false},
                                          {"--trust", true}}
        : line.command == Command::Cal || line.command == Command::Ledger ||
                line.command == Command::Search
            ? std::map<std::string, bool>{{"--json", false}, {"--db", true}}
        : line.command == Command::Agenda ? std::map<std::string, bool>{{"--json", false},
                                                                        {"--db", true},
                                                                        {"--from", true},
                                                                        {"--days", true}}
        : line.command == Command::Backup ? std::map<std::string, bool>{{"--json", false},
                                                                        {"--db", true}}
        : line.command == Command::Export ? std::map<std::string, bool>{{"--json", false},
                                                                        {"--db", true},
                                                                        {"--from", true},
                                                                        {"--to", true}}
                                          : std::map<std::string, bool>{{"--json", false},
                                                                        {"--db", true},
                                                                        {"--at", true},
                                                                        {"--amount", true},
                                                                        {"--repeat", true}};
    // A single pass sorts the words. `given` maps each option to its value, which is empty for
    // options that take none.
    std::vector<std::string> positional;
    std::map<std::string, std::string> given;
    bool optionsEnded = false;
    for (size_t i = 1; i < words.size(); ++i) {
        std::string word = words[i];
        // A search for a spending ("-35.5") is a word to look for, not an option.
        const bool negativeNumber = line.command == Command::Search && word.size() >= 2 &&
                                    word[1] >= '0' && word[1] <= '9';
        // Everything after --, any word shorter than two characters (a lone "-" or an empty word)
        // and any word not starting with '-' is positional. For search, "-35.5" is positional too.
        if (optionsEnded || word.size() < 2 || word[0] != '-' || negativeNumber) {
            positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // --help anywhere before -- turns the whole line into a help request, whatever else it
        // holds.
        if (word == "--help" || word == "-h") {
            line.command = Command::Help;
            return line;
        }
        std::string value;
        bool valueGiven = false;
        // Only words that start with -- can carry =value, so "--from=2026-12-01" splits in two. A
        // short option with '=' stays whole and is looked up as it is.
        if (const size_t equals = word.find('=');
            word.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = word.substr(equals + 1);
            word.resize(equals);
            valueGiven = true;
        }
        const auto option = options.find(word);
        if (option == options.end()) {
            throw UsageError("命令 " + name + " 没有选项 " + word);
        }
        // An option that takes a value and has no = uses the next word even if it starts with '-',
        // so "--amount -35" works.
        if (option->second && !valueGiven) {
            if (i + 1 >= words.size()) {
                throw UsageError("选项 " + word + " 后面缺少值");
            }
            value = words[++i];
        } else if (!option->second && valueGiven) {
            throw UsageError("选项 " + word + " 不带值");
        }
        // Giving an option twice is refused, even when one copy used = and the other did not.
        if (given.count(word) != 0) {
            throw UsageError("选项 " + word + " 给了不止一次");
        }
        given[word] = value;
    }

    // Every table has --json and --db, so they are read before the per-command checks.
    line.json = given.count("--json") != 0;
    if (given.count("--db") != 0) {
        // "--db=" or --db "" gives an empty path, which is refused.
        if (given["--db"].empty()) {
            throw UsageError("--db 后面的路径是空的");
        }
        line.db = given["--db"];
    }
    switch (line.command) {
        case Command::Cal:
            if (positional.size() > 1) {
                throw UsageError("cal 只接受一个月份：" + positional[1]);
            }
            if (!positional.empty()) {
                // The month form reuses DateOf with the day fixed at 1, so "2026-13" and "26-12"
                // are refused.
                line.month = DateOf(positional[0], false);
                if (!line.month) {
                    throw UsageError("月份应写作 YYYY-MM：" + positional[0]);
                }
            }
            break;
        case Command::Agenda:
            if (!positional.empty()) {
                throw UsageError("agenda 不接受多余的词：" + positional[0]);
            }
            if (given.count("--from") != 0) {
                line.from = DayOrRefuse(given["--from"]);
            }
            if (given.count("--days") != 0) {
                line.days = DaysOrRefuse(given["--days"]);
            }
            break;
        case Command::Add: {
            // The first positional word is the kind. The words after it, joined by single spaces,
            // are the text.
            if (positional.empty() || Kinds().count(positional[0]) == 0) {
                throw UsageError("add 后面应是 note、ledger 或 reminder");
            }
            line.type = Kinds().at(positional[0]);
            if (given.count("--at") == 0) {
                throw UsageError("add 需要 --at \"YYYY-MM-DD HH:MM\"");
            }
            line.at = TimeOrRefuse(given["--at"]);
            // Only ledger entries take an amount. Other entries get "0" and may not give --amount.
            if (line.type == "jz") {
                if (given.count("--amount") == 0) {
                    throw UsageError("记账需要 --amount 金额（支出写负数）");
                }
                line.amount = AmountOrRefuse(given["--amount"]);
            } else if (given.count("--amount") != 0) {
                throw UsageError("只有记账（ledger）带 --amount");
            } else {
                line.amount = "0";
            }
            // operator[] gives an empty repeat when --repeat was not given.
            line.repeat = given["--repeat"];
            for (size_t i = 1; i < positional.size(); ++i) {
                line.text += (i > 1 ? " " : "") + positional[i];
            }
            if (line.text.empty()) {
                throw UsageError("缺少要添加的文字");
            }
            break;
        }
        case Command::Ledger:
            ParseLedgerYear(line, positional);
            break;
        case Command::Search:
            // Search words are joined by single spaces into one query, and a query of only
            // whitespace is refused.
            for (const std::string& word : positional) {
                line.query += (line.query.empty() ? "" : " ") + word;
            }
            if (line.query.find_first_not_of(" \t\r\n") == std::string::npos) {
                throw UsageError("缺少要查找的文字");
            }
            break;
        case Command::Backup:
            ParseBackup(line, positional);
            break;
        case Command::Export:
        case Command::Import:
            ParseFileCommand(line, positional, given);
            break;
        case Command::Sync:
            line.setup = given.count("--setup") != 0;
            line.off = given.count("--off") != 0;
            line.passwordStdin = given.count("--password-stdin") != 0;
            if (given.count("--calendar") != 0) {
                line.calendarName = given["--calendar"];
            }
            if (given.count("--trust") != 0) {
                line.trustedFingerprint = given["--trust"];
            }
            if (line.setup && line.off) {
                throw UsageError("--setup 和 --off 不能同时用");
            }
            // Setup takes exactly the address and the user as positional words, and needs
            // --password-stdin so the password is never among the arguments.
            if (line.setup) {
                if (positional.size() != 2) {
                    throw UsageError("sync --setup 需要服务器地址和用户名");
                }
                line.url = positional[0];
                line.user = positional[1];
                if (!line.passwordStdin) {
                    throw UsageError("sync --setup 需要 --password-stdin（密码从标准输入读入，不写在命令行上）");
                }
            } else if (!positional.empty()) {
                throw UsageError("sync 不接受多余的词：" + positional[0]);
            } else if (given.count("--calendar") != 0 || given.count("--trust") != 0) {
                throw UsageError(std::string(given.count("--calendar") != 0 ? "--calendar" : "--trust") +
                                 " 只和 --setup 一起用");
            }
            break;
        // Listed so the switch covers every command; Parse returns before this point for both.
        case Command::Help:
        case Command::Version:
            break;
    }
    return line;
}

}  // namespace tavelo
