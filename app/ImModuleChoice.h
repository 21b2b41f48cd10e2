#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// Works out which input-method module GTK will give the text fields, the way GTK itself does,
// so the program can step in where that module cannot work: GTK's X Input Method module with no
// input-method server behind it leaves the web view unable to draw once a field takes the focus.
class ImModuleChoice {
public:
    // One input-method context named in GTK's module cache.
    struct Context {
        std::string id;
        std::string defaultLocales;  // colon-separated; "*" for every locale
    };

    // The contexts listed in the text of GTK's module cache, in the file's order; lines it cannot
    // read are passed over.
    static std::vector<Context> ParseCache(std::string_view text);

    // The module GTK picks: the first installed one named by GTK_IM_MODULE, then by the
    // gtk-im-module setting (both colon-separated lists), then the best default for the
    // LC_CTYPE locale.
    static std::string Chosen(std::optional<std::string_view> envModule,
                              std::optional<std::string_view> settingModule,
                              std::string_view lcCtype, const std::vector<Context>& installed);

    // The server name XMODIFIERS asks for ("@im=fcitx" gives "fcitx"); empty when it names none,
    // in which case the X library handles the keys itself and asks no server.
    static std::string XimServerName(std::optional<std::string_view> xmodifiers);

    // True when a server of that name owns one of the selections, named
    // "@server=<name>[,<name>...]", that the root window's XIM_SERVERS property lists; never for
    // an empty name.
    static bool ServerRunning(std::string_view serverName,
                              const std::vector<std::string>& ownedSelections);

    // True when the chosen module cannot work and the simple context must take its place.
    static bool NeedsSimple(std::string_view chosen, bool ximServerRunning);

    static constexpr const char* kSimple = "gtk-im-context-simple";
    static constexpr const char* kNone = "gtk-im-context-none";
    static constexpr const char* kXim = "xim";
};

}  // namespace tavelo
