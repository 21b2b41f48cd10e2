/*
 * Answers the sync page's requests. "state", "now" and "off" act at once on WindowSync and end by
 * sending the account's state. "find" and "setup" read the page's JSON, log in with SyncSetup
 * inside BackgroundWork and produce a JSON text for the page. Found takes the outcome of that work
 * and sends it to kFound or kSetUp. m_doing, m_password and m_askPassword are set just before
 * Start and read in Found, so the Busy check must keep a second job from starting and overwriting
 * them.
 */
#include "app/gtk/SyncSettings.h"

#include <nlohmann/json.hpp>

#include "sync/SyncAccount.h"
#include "sync/SyncError.h"
#include "sync/SyncSetup.h"

namespace tavelo {
namespace {

using Json = nlohmann::ordered_json;

// A missing key or a value that is not a string gives an empty text, so {"url": 5} counts as no
// address and LoginOf refuses it.
std::string Text(const nlohmann::json& asked, const char* name) {
    const auto found = asked.find(name);
    return found != asked.end() && found->is_string() ? found->get<std::string>() : std::string();
}

SyncSetup::Login LoginOf(const nlohmann::json& asked) {
    SyncSetup::Login login{Text(asked, "url"), Text(asked, "user"), Text(asked, "password"),
                           Text(asked, "fingerprint")};
    if (login.url.empty() || login.user.empty() || login.password.empty()) {
        throw SyncError(SyncError::Kind::Refused, "请填写服务器地址、用户名和密码");
    }
    // A bare host name is taken as the secure address of that host.
    if (login.url.find("://") == std::string::npos) {
        login.url = "https://" + login.url;
    }
    return login;
}

// Why the work failed, with the fingerprint of a certificate the person may trust.
Json Failure(const std::exception& e) {
    Json failure{{"ok", false}, {"message", e.what()}};
    // Only a SyncError of kind Certificate adds "fingerprint"; every other exception gives just ok
    // false and the message.
    if (const auto* sync = dynamic_cast<const SyncError*>(&e)) {
        if (sync->kind() == SyncError::Kind::Certificate) {
            failure["fingerprint"] = sync->fingerprint();
        }
    }
    return failure;
}

Json CalendarsOf(SyncSetup& setup) {
    Json calendars = Json::array();
    for (const CalDavClient::Calendar& calendar : setup.Calendars()) {
        // Calendars that take no events are left out; "ledger" tells the page whether the calendar
        // also takes journals.
        if (calendar.takesEvents) {
            calendars.push_back({{"href", calendar.href}, {"name", calendar.name}, {"ledger", calendar.takesJournals}});
        }
    }
    return calendars;
}

}  // namespace

// The progress callback of m_work is ignored; the outcome callback passes every result to Found.
SyncSettings::SyncSettings(IPageHost& page, WindowSync& sync)
    : m_page(page),
      m_sync(sync),
      m_work([](std::uint64_t, std::uint64_t) {}, [this](const BackgroundWork::Outcome& outcome) { Found(outcome); }) {}

void SyncSettings::ShowState() {
    Json state{{"on", false}, {"busy", m_work.Busy()}, {"syncing", m_sync.Running()}, {"status", m_sync.Status()}};
    // If reading the account throws, "on" stays false and the error text takes the place of the
    // sync status.
    try {
        if (const std::optional<SyncAccount> account = SyncAccount::Read()) {
            state["on"] = true;
            state["url"] = account->url;
            state["user"] = account->user;
            state["calendar"] = account->calendarName.empty() ? account->calendar : account->calendarName;
            state["ledger"] = account->journals;
            state["askPassword"] = account->askPassword;
            state["trusted"] = !account->certificate.empty();
        }
    } catch (const std::exception& e) {
        state["status"] = e.what();
    }
    // A text that is no UTF-8 (a file written by hand) must not keep the page from its answer.
    m_page.CallScript(kState, state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void SyncSettings::Request(const std::string& action, const std::string& a1) {
    if (action == "state") {
        ShowState();
        return;
    }
    if (action == "now") {
        m_sync.SyncNowAsked();
        ShowState();
        return;
    }
    if (action == "off") {
        try {
            m_sync.TurnOff();
        } catch (const std::exception& e) {
            // A failed turn-off is sent as a failure answer on kSetUp, and the state is still
            // shown afterwards.
            m_page.CallScript(kSetUp, Failure(e).dump());
        }
        ShowState();
        return;
    }
    // Other actions, and any find or setup while work is busy, are dropped without an answer.
    if ((action != "find" && action != "setup") || m_work.Busy()) {
        return;
    }
    // With exceptions off, text that is not JSON parses to a discarded value, which is not an
    // object, so it is dropped too.
    const nlohmann::json asked = nlohmann::json::parse(a1, nullptr, false);
    if (!asked.is_object()) {
        return;
    }
    m_doing = action;
    m_password = Text(asked, "password");
    m_askPassword = asked.value("askPassword", false);
    const std::string calendar = Text(asked, "calendar");
    // The work captures copies and not this, so the job touches no member of the object.
    const bool askPassword = m_askPassword;
    // Each answer is the page's JSON, failures included, so that a certificate's fingerprint
    // reaches the page with the words.
    m_work.Start([action, asked, calendar, askPassword](IProgress&) {
        try {
            SyncSetup setup(LoginOf(asked));
            if (action == "find") {
                return Json{{"ok", true}, {"calendars", CalendarsOf(setup)}}.dump();
            }
            // An empty calendar means the default calendar is made, as in Choose(kDefaultCalendar,
            // true).
            const bool make = calendar.empty();
            const CalDavClient::Calendar chosen = setup.Choose(make ? SyncSetup::kDefaultCalendar : calendar, make);
            try {
                setup.Keep(chosen, askPassword);
            } catch (const SyncError& e) {
                // Only a Refused error from Keep becomes the noKeyring answer; other kinds are
                // thrown again to the outer catch and turned into Failure.
                if (e.kind() != SyncError::Kind::Refused) {
                    throw;
                }
                return Json{{"ok", false},
                            {"noKeyring", true},
                            {"message", "桌面没有可用的密钥环（Secret Service），密码无法保存。可以选“每次启动时询问密码”。"}}
                    .dump();
            }
            return Json{{"ok", true},
                        {"message", "已设置同步：日历“" + chosen.name + "”" +
                                        (chosen.takesJournals ? "" : "（它不收日志，记账只留在本机）")}}
                .dump();
        } catch (const std::exception& e) {
            return Failure(e).dump();
        }
    });
    ShowState();
}

void SyncSettings::Found(const BackgroundWork::Outcome& outcome) {
    // Both fields are cleared, so the password lasts no longer than this answer.
    const std::string doing = std::exchange(m_doing, std::string());
    std::string password = std::exchange(m_password, std::string());
    std::string answer = outcome.message;
    // A Done outcome's message is already the page's JSON; any other outcome carries plain text,
    // which is wrapped here as a failure.
    if (outcome.kind != BackgroundWork::Outcome::Kind::Done) {
        answer = Json{{"ok", false}, {"message", outcome.message}}.dump();
    }
    if (doing == "setup") {
        // An answer that does not parse, or that has ok false, still reaches the page but sets no
        // password.
        const nlohmann::json result = nlohmann::json::parse(answer, nullptr, false);
        if (result.is_object() && result.value("ok", false)) {
            // The first sync starts at once; a password not kept in the Secret Service lives
            // only in this run.
            m_sync.SetPassword(m_askPassword ? std::optional<std::string>(std::move(password)) : std::nullopt);
        }
        m_page.CallScript(kSetUp, answer);
        ShowState();
    } else {
        // Find answers only list calendars and change nothing, so no state is sent after them.
        m_page.CallScript(kFound, answer);
    }
}

}  // namespace tavelo
