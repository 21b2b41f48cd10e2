/*
 * Builds, reads, writes and removes the autostart desktop entry of the person running the program.
 * The constructor fixes the entry's path once, from XDG_CONFIG_HOME or HOME. Enable renders the
 * text with EntryText, where the launcher path goes through QuoteExecArgument and then
 * EscapeValue, and writes it through a StagedFile. Enabled reads the file again on every call, and
 * Disable unlinks it. Every failure reaches the caller as LoginStart::Error, worded for the
 * person.
 */
#include "app/LoginStart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "storage/StagedFile.h"

namespace tavelo {

namespace {

namespace fs = std::filesystem;

// A string value of a desktop entry keeps its backslashes and line breaks as escapes.
std::string EscapeValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// An Exec argument with a reserved character is double-quoted, escaping what stays special
// inside the quotes; a percent sign is doubled so it is not read as a field code.
std::string QuoteExecArgument(std::string_view argument) {
    // Any one of these characters puts the whole argument in quotes, and inside quotes only ", `,
    // $ and the backslash still take a backslash. A path with none of them is kept bare apart from
    // its doubled percent signs, so /opt/100%/tavelo becomes /opt/100%%/tavelo.
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string out;
    const bool quoted = argument.find_first_of(kReserved) != std::string_view::npos;
    for (char c : argument) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            out += '\\';
        }
        out += c;
        if (c == '%') {
            out += '%';
        }
    }
    return quoted ? '"' + out + '"' : out;
}

std::string_view Trim(std::string_view text) {
    // A blank or all-space line gives an empty view, which Enabled reads as neither a group header
    // nor a key.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

// The path is taken once, here, so a later change to the environment does not move the entry.
LoginStart::LoginStart() : m_entry(EntryPathFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))) {}

fs::path LoginStart::EntryPathFor(const char* configHome, const char* home) {
    fs::path folder;
    // An empty XDG_CONFIG_HOME is not absolute, so it falls back to HOME just as an unset or
    // relative one does. A null HOME leaves the relative path .config/autostart/....
    if (configHome != nullptr && fs::path(configHome).is_absolute()) {
        folder = configHome;
    } else {
        folder = fs::path(home != nullptr ? home : "") / ".config";
    }
    return folder / "autostart" / (std::string(kAppId) + ".desktop");
}

std::string LoginStart::EntryText(const fs::path& launcher, const fs::path& dataFolder) {
    // Exec is quoted first and then escaped as a string value, so a backslash added by quoting is
    // doubled: /opt/a$b/tavelo is written as Exec="/opt/a\\$b/tavelo".
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tavelo\n"
           "Comment=Desktop calendar and notebook\n"
           "Comment[zh_CN]=桌面日历记事本\n"
           "Exec=" + EscapeValue(QuoteExecArgument(launcher.string())) + "\n"
           "Path=" + EscapeValue(dataFolder.string()) + "\n"
           "Icon=" + kAppId + "\n"
           "Terminal=false\n"
           "NoDisplay=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

fs::path LoginStart::FindLauncher(const fs::path& programFolder, const fs::path& binFromPrograms) {
    for (const fs::path& candidate :
         {programFolder / "tavelo", (programFolder / binFromPrograms / "tavelo").lexically_normal()}) {
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    throw Error("找不到启动 Tavelo 的程序 tavelo");
}

bool LoginStart::Enabled() const {
    std::error_code ec;
    std::ifstream in(m_entry);
    // A folder at the entry's path, or a file that cannot be opened, counts as not enabled and is
    // not reported as an error.
    if (!fs::is_regular_file(m_entry, ec) || !in) {
        return false;
    }
    bool mainGroup = false;
    for (std::string line; std::getline(in, line);) {
        const std::string_view text = Trim(line);
        if (!text.empty() && text.front() == '[') {
            // Each header switches the group, and only keys under [Desktop Entry] are looked at.
            mainGroup = text == "[Desktop Entry]";
            continue;
        }
        const auto equals = text.find('=');
        if (!mainGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(text.substr(0, equals));
        const std::string_view value = Trim(text.substr(equals + 1));
        // Key and value are both trimmed, so "Hidden = true" also turns the start off. Any other
        // value, Hidden=false among them, leaves it on.
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            return false;
        }
    }
    return true;
}

void LoginStart::Enable(const fs::path& launcher, const fs::path& dataFolder) const {
    std::error_code ec;
    fs::create_directories(m_entry.parent_path(), ec);
    if (ec) {
        throw Error("无法创建文件夹“" + m_entry.parent_path().string() + "”：" +
                    StagedFile::Reason(ec.value()));
    }
    try {
        // Errors from StagedFile are wrapped with the entry's path, so callers only ever catch
        // LoginStart::Error.
        StagedFile file(m_entry);
        file.Write(EntryText(launcher, dataFolder));
        file.Commit();
    } catch (const StagedFile::Error& e) {
        throw Error("无法写入“" + m_entry.string() + "”：" + e.what());
    }
}

void LoginStart::Disable() const {
    // A missing entry (ENOENT) is already the wanted state, so it is not an error.
    if (unlink(m_entry.c_str()) != 0 && errno != ENOENT) {
        // errno is copied before the message is built, because building strings can call functions
        // that change errno.
        const int err = errno;
        throw Error("无法删除“" + m_entry.string() + "”：" +
                    (err == EACCES || err == EPERM ? std::string("没有修改该文件夹的权限")
                                                   : StagedFile::Reason(err)));
    }
}

}  // namespace tavelo
