/*
 * Works out which GTK input-method module the program will get, and whether it must fall back to
 * the simple module. ParseCache reads each module's id and default locales from the module cache
 * text. Chosen takes the first installed module from envModule, then from settingModule; failing
 * both, it scores every module's default locales against the LC_CTYPE locale. XimServerName reads
 * the server name from XMODIFIERS and ServerRunning looks for it among the owned selections.
 * NeedsSimple combines the chosen module with that answer.
 */
#include "app/ImModuleChoice.h"

#include <cctype>

namespace tavelo {

namespace {

// Splits on every separator and keeps empty parts: "a::b" gives a, an empty part and b, and an
// empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(sep);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

// The quoted strings of one cache line; nullopt when a quote is left open.
std::optional<std::vector<std::string>> QuotedStrings(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A # outside quotes starts a comment and ends the line; inside a string the inner loop
        // takes it as text.
        if (c == '#') {
            break;
        }
        if (c != '"') {
            ++i;
            continue;
        }
        std::string value;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char d = line[i++];
            // A backslash takes the next character literally, so an escaped quote does not close
            // the string.
            if (d == '\\' && i < line.size()) {
                value += line[i++];
            } else if (d == '"') {
                closed = true;
                break;
            } else {
                value += d;
            }
        }
        if (!closed) {
            return std::nullopt;
        }
        out.push_back(std::move(value));
    }
    return out;
}

// Compares the first n characters without regard to case, treating the end of either view as a
// NUL, and stops as equal once both views have ended.
bool SameAscii(std::string_view a, std::string_view b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char x = i < a.size() ? a[i] : '\0';
        const char y = i < b.size() ? b[i] : '\0';
        if (std::tolower(static_cast<unsigned char>(x)) != std::tolower(static_cast<unsigned char>(y))) {
            return false;
        }
        if (x == '\0') {
            return true;
        }
    }
    return true;
}

// How well the locale matches a default-locale entry, as GTK scores it: GTK compares against the
// rest of the list from the entry on, so an exact match or "*" only counts as the list's last entry.
int Goodness(std::string_view locale, std::string_view rest, std::size_t entryLength) {
    if (rest == "*") {
        return 1;
    }
    // With locale zh_CN and the list "zh_CN:zh", rest first has 8 characters, so it is no exact
    // match and the 5-character entry scores 2; rest then becomes "zh", a 2-letter entry that
    // scores 3.
    if (rest.size() == locale.size() && SameAscii(locale, rest, rest.size())) {
        return 4;
    }
    if (SameAscii(locale, rest, 2)) {
        return entryLength == 2 ? 3 : 2;
    }
    return 0;
}

bool IsInstalled(std::string_view id, const std::vector<ImModuleChoice::Context>& installed) {
    // The simple and none modules are built in, so they count as installed without a cache entry.
    if (id == ImModuleChoice::kSimple || id == ImModuleChoice::kNone) {
        return true;
    }
    for (const auto& c : installed) {
        if (c.id == id) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> FirstInstalled(std::optional<std::string_view> list,
                                          const std::vector<ImModuleChoice::Context>& installed) {
    if (!list) {
        return std::nullopt;
    }
    for (std::string_view id : Split(*list, ':')) {
        if (IsInstalled(id, installed)) {
            return std::string(id);
        }
    }
    return std::nullopt;
}

// Modules only one kind of display can use; the program always runs on X11.
bool OtherBackend(std::string_view id) { return id == "wayland" || id == "broadway" || id == "ime"; }

}  // namespace

std::vector<ImModuleChoice::Context> ImModuleChoice::ParseCache(std::string_view text) {
    std::vector<Context> contexts;
    for (std::string_view line : Split(text, '\n')) {
        const auto strings = QuotedStrings(line);
        // Only lines with exactly five quoted strings are module entries: the first string is the
        // id and the fifth the default locales.
        if (strings && strings->size() == 5) {
            contexts.push_back({(*strings)[0], (*strings)[4]});
        }
    }
    return contexts;
}

std::string ImModuleChoice::Chosen(std::optional<std::string_view> envModule,
                                    std::optional<std::string_view> settingModule,
                                    std::string_view lcCtype, const std::vector<Context>& installed) {
    if (auto id = FirstInstalled(envModule, installed)) {
        return *id;
    }
    if (auto id = FirstInstalled(settingModule, installed)) {
        return *id;
    }
    // Strips the codeset and the modifier, so "zh_CN.UTF-8@x" is compared as zh_CN.
    std::string_view locale = lcCtype.substr(0, lcCtype.find('.'));
    locale = locale.substr(0, locale.find('@'));
    // GTK walks its modules from the last in the cache to the first and keeps the first best
    // match, so walking in file order the last best match wins.
    std::string chosen = kSimple;
    // best starts at 0, so a module must score at least 1 to replace simple.
    int best = 0;
    for (auto it = installed.rbegin(); it != installed.rend(); ++it) {
        if (OtherBackend(it->id)) {
            continue;
        }
        std::string_view rest = it->defaultLocales;
        while (true) {
            const auto colon = rest.find(':');
            const int goodness = Goodness(locale, rest, colon == std::string_view::npos ? rest.size() : colon);
            // The strict comparison keeps the first module to reach a score in this reverse walk,
            // that is, the last such module in file order.
            if (goodness > best) {
                best = goodness;
                chosen = it->id;
            }
            if (colon == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(colon + 1);
        }
    }
    return chosen;
}

std::string ImModuleChoice::XimServerName(std::optional<std::string_view> xmodifiers) {
    if (!xmodifiers) {
        return {};
    }
    constexpr std::string_view kIm = "@im=";
    const auto at = xmodifiers->find(kIm);
    if (at == std::string_view::npos) {
        return {};
    }
    // The name runs to the next @ or to the end, so "@im=abc@x" gives abc; no @im= part gives an
    // empty name.
    std::string_view name = xmodifiers->substr(at + kIm.size());
    return std::string(name.substr(0, name.find('@')));
}

bool ImModuleChoice::ServerRunning(std::string_view serverName,
                                    const std::vector<std::string>& ownedSelections) {
    constexpr std::string_view kServer = "@server=";
    if (serverName.empty()) {
        return false;
    }
    for (std::string_view selection : ownedSelections) {
        // Only selections that start with "@server=" name XIM servers, as a comma-separated list.
        if (selection.substr(0, kServer.size()) != kServer) {
            continue;
        }
        for (std::string_view name : Split(selection.substr(kServer.size()), ',')) {
            if (name == serverName) {
                return true;
            }
        }
    }
    return false;
}

bool ImModuleChoice::NeedsSimple(std::string_view chosen, bool ximServerRunning) {
    // Only the XIM module depends on a running server; without one the simple module is needed.
    return chosen == kXim && !ximServerRunning;
}

}  // namespace tavelo
