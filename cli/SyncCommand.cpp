/*
 * Carries out the three forms of `tavelo sync`: setting up an account, turning sync off, and
 * running one sync. SyncCommand::Run picks one by the flags CommandLine parsed. Each form finds
 * the database through DataFolder and enters its folder before touching sync state, since
 * SyncSetup, SyncAccount and CalendarSync work on the entered database. The results go to `out` as
 * one JSON object or one sentence. Warnings go to `err`, and failures are thrown for the caller to
 * print.
 */
#include "cli/SyncCommand.h"

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/CommandLine.h"
#include "cli/DataFolder.h"
#include "cli/StreamMessageBox.h"
#include "storage/DatabaseCheck.h"
#include "sync/CalendarSync.h"
#include "sync/SecretStore.h"
#include "sync/SyncAccount.h"
#include "sync/SyncSetup.h"

namespace tavelo {
namespace {

std::string PasswordFrom(std::istream& in) {
    std::string password;
    std::getline(in, password);
    // getline drops the newline but not the carriage return of a CRLF line, so "secret\r" becomes
    // "secret" here.
    while (!password.empty() && (password.back() == '\r' || password.back() == '\n')) {
        password.pop_back();
    }
    // An empty first line and an input already at its end both end here, before any network work.
    if (password.empty()) {
        throw std::runtime_error("没有从标准输入读到密码");
    }
    return password;
}

// The password is read before anything else, so a missing one fails without creating or checking
// the database.
void Setup(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err) {
    const std::string password = PasswordFrom(in);
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    DataFolder::Enter(database, !line.db);
    StreamMessageBox messages(err);
    // The same checks a new window makes run first: a missing file is created and a damaged one
    // set aside, with any findings written to `err`.
    DatabaseCheck(messages, std::time(nullptr)).Run();

    SyncSetup setup({line.url, line.user, password, line.trustedFingerprint});
    // Both an empty name and the default calendar's own name count as not named, so Choose gets
    // the default name with its flag set to true.
    const bool named = !line.calendarName.empty() && line.calendarName != SyncSetup::kDefaultCalendar;
    const CalDavClient::Calendar chosen =
        setup.Choose(named ? line.calendarName : SyncSetup::kDefaultCalendar, !named);
    // Only a Refused error leads to a second Keep with its flag set, after telling the person to
    // give the password on each sync; any other kind of error propagates.
    try {
        setup.Keep(chosen, false);
    } catch (const SyncError& e) {
        if (e.kind() != SyncError::Kind::Refused) {
            throw;
        }
        err << "tavelo: " << e.what() << "；每次同步时请用 --password-stdin 输入密码\n";
        setup.Keep(chosen, true);
    }
    // The JSON keys keep this order because ordered_json writes them as inserted.
    if (line.json) {
        out << nlohmann::ordered_json{{"url", line.url}, {"user", line.user}, {"calendar", chosen.name},
                                      {"ledger", chosen.takesJournals}}
                   .dump()
            << "\n";
    } else {
        out << "已设置同步：" << line.url << " 上的日历“" << chosen.name << "”"
            << (chosen.takesJournals ? "" : "（它不收日志，记账只留在本机）") << "\n";
    }
}

// A missing database, or one whose state cannot be read, is left untouched, yet the reply still
// says sync is off.
void TurnOff(const CommandLine& line, std::ostream& out) {
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    std::error_code ec;
    if (std::filesystem::is_regular_file(database, ec)) {
        DataFolder::Enter(database, false);
        SyncSetup::TurnOff();
    }
    out << (line.json ? "{\"sync\":false}" : "同步已关闭，本机的记录都保留") << "\n";
}

void SyncOnce(const CommandLine& line, std::istream& in, std::ostream& out) {
    const std::filesystem::path database = DataFolder::DatabaseOf(line.db);
    std::error_code ec;
    // Unlike setup, a sync never creates the database.
    if (!std::filesystem::is_regular_file(database, ec)) {
        throw std::runtime_error("没有数据库文件：" + database.string());
    }
    DataFolder::Enter(database, false);
    const std::optional<SyncAccount> account = SyncAccount::Read();
    if (!account) {
        throw std::runtime_error("还没有设置同步（tavelo sync --setup 地址 用户名 --password-stdin）");
    }
    // --password-stdin wins over the keyring; an account kept with askPassword set never looks in
    // the keyring.
    std::string password;
    if (line.passwordStdin) {
        password = PasswordFrom(in);
    } else if (account->askPassword) {
        throw std::runtime_error("这个账户的密码没有存进密钥环；请用 --password-stdin 输入");
    } else if (const std::optional<std::string> kept = SecretStore::Find(account->url, account->user)) {
        password = *kept;
    } else {
        throw std::runtime_error("密钥环里没有这个账户的密码；请重新设置，或用 --password-stdin 输入");
    }
    // The password is used only to build the session and is not printed in either form of the
    // report.
    CalDavClient client(account->url, SyncSetup::SessionFor(*account, password));
    const CalendarSync::Report report = CalendarSync::Run(client, account->calendar, account->journals);
    if (line.json) {
        out << nlohmann::ordered_json{{"sent", report.sent},
                                      {"received", report.received},
                                      {"removedThere", report.removedThere},
                                      {"removedHere", report.removedHere},
                                      {"conflicts", report.conflicts}}
                   .dump()
            << "\n";
    } else {
        out << "已同步：发送 " << report.sent << " 条，接收 " << report.received << " 条，服务器上删除 "
            << report.removedThere << " 条，本机删除 " << report.removedHere << " 条";
        // The count of changes made on both sides is mentioned only when it is not zero.
        if (report.conflicts != 0) {
            out << "；" << report.conflicts << " 条两边都改过，本机的版本另存为“(冲突副本)”";
        }
        out << "\n";
    }
}

}  // namespace

// Every error rises to the caller, which prints what() on `err`.
void SyncCommand::Run(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        if (line.setup) {
            Setup(line, in, out, err);
        } else if (line.off) {
            TurnOff(line, out);
        } else {
            SyncOnce(line, in, out);
        }
    } catch (const SyncError& e) {
        // Only a certificate error that carries a fingerprint is rewritten. The fingerprint is
        // named twice: once to be compared, and once inside the --trust command that accepts it.
        if (e.kind() != SyncError::Kind::Certificate || e.fingerprint().empty()) {
            throw;
        }
        // The person compares the fingerprint with the server's own and may then trust it.
        throw std::runtime_error(std::string(e.what()) + "（SHA-256 指纹 " + e.fingerprint() +
                                 "）；核对无误后，可用 tavelo sync --setup … --trust " + e.fingerprint() + " 信任它");
    }
}

}  // namespace tavelo
