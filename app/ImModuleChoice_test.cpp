#include "app/ImModuleChoice.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

// The module cache of a Debian system with the Fcitx 5 and IBus modules installed, trimmed.
constexpr const char* kCache = R"cache(# GTK+ Input Method Modules file
# Automatically generated file, do not edit
# ModulesPath = /usr/lib/x86_64-linux-gnu/gtk-3.0/3.0.0/immodules
#
"/usr/lib/x86_64-linux-gnu/gtk-3.0/3.0.0/immodules/im-cedilla.so" 
"cedilla" "Cedilla" "gtk30" "/usr/share/locale" "az:ca:co:fr:gv:oc:pt:sq:tr:wa" 

"/usr/lib/x86_64-linux-gnu/gtk-3.0/3.0.0/immodules/im-fcitx5.so" 
"fcitx" "Fcitx5 (Flexible Input Method Framework5)" "fcitx5" "/usr/locale" "ja:ko:zh:*" 
"fcitx5" "Fcitx5 (Flexible Input Method Framework5)" "fcitx5" "/usr/locale" "ja:ko:zh:*" 

"/usr/lib/x86_64-linux-gnu/gtk-3.0/3.0.0/immodules/im-ibus.so" 
"ibus" "IBus (Intelligent Input Bus)" "ibus" "" "ja:ko:zh:*" 

"/usr/lib/x86_64-linux-gnu/gtk-3.0/3.0.0/immodules/im-thai.so" 
"thai" "Thai-Lao" "gtk30" "/usr/share/locale" "lo:th" 

"/usr/lib/x86_64-linux-gnu/gtk-3.0/3.0.0/immodules/im-wayland.so" 
"wayland" "Wayland" "gtk30" "/usr/share/locale" "" 

"/usr/lib/x86_64-linux-gnu/gtk-3.0/3.0.0/immodules/im-xim.so" 
"xim" "X Input Method" "gtk30" "/usr/share/locale" "ko:ja:th:zh" 
)cache";

constexpr const char* kBare = R"cache(
"/usr/lib/x86_64-linux-gnu/gtk-3.0/3.0.0/immodules/im-xim.so" 
"xim" "X Input Method" "gtk30" "/usr/share/locale" "ko:ja:th:zh" 
)cache";

TEST(ImModuleChoiceTest, ReadsTheContextsOfTheCacheAndPassesOverWhatItCannotRead) {
    const auto contexts = ImModuleChoice::ParseCache(
        std::string(kCache) + "\"broken\" \"line\"\n\"open \\\"quote\n\"a\\\"b\" \"n\" \"d\" \"\" \"*\" # note\n");
    std::vector<std::string> ids;
    for (const auto& c : contexts) {
        ids.push_back(c.id + "=" + c.defaultLocales);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"cedilla=az:ca:co:fr:gv:oc:pt:sq:tr:wa", "fcitx=ja:ko:zh:*",
                                             "fcitx5=ja:ko:zh:*", "ibus=ja:ko:zh:*", "thai=lo:th",
                                             "wayland=", "xim=ko:ja:th:zh", "a\"b=*"}));
}

TEST(ImModuleChoiceTest, PicksTheModuleGtkPicks) {
    const auto full = ImModuleChoice::ParseCache(kCache);
    const auto bare = ImModuleChoice::ParseCache(kBare);
    struct Case {
        const char* what;
        std::optional<std::string_view> env;
        std::optional<std::string_view> setting;
        const char* locale;
        const std::vector<ImModuleChoice::Context>* installed;
        const char* chosen;
    };
    const Case cases[] = {
        {"C locale: the last catch-all in the cache", {}, {}, "C.UTF-8", &full, "ibus"},
        {"C locale, bare system", {}, {}, "C.UTF-8", &bare, "gtk-im-context-simple"},
        {"Chinese: XIM wins the tie with the framework modules", {}, {}, "zh_CN.UTF-8", &full, "xim"},
        {"Chinese, bare system", {}, {}, "zh_CN.UTF-8", &bare, "xim"},
        {"Japanese with a modifier", {}, {}, "ja_JP.UTF-8@x", &full, "xim"},
        {"Thai: XIM wins the tie with the Thai module", {}, {}, "th_TH.UTF-8", &full, "xim"},
        {"French: an exact last entry beats a prefix", {}, {}, "wa", &full, "cedilla"},
        {"English", {}, {}, "en_US.UTF-8", &full, "ibus"},
        {"the variable names fcitx", "fcitx", {}, "zh_CN.UTF-8", &full, "fcitx"},
        {"the variable names ibus", "ibus", {}, "zh_CN.UTF-8", &full, "ibus"},
        {"the variable names a missing module", "fcitx", {}, "zh_CN.UTF-8", &bare, "xim"},
        {"the variable's first installed entry", "nosuch:ibus:fcitx", {}, "zh_CN.UTF-8", &full, "ibus"},
        {"the variable names xim", "xim", {}, "C.UTF-8", &full, "xim"},
        {"the variable names the simple context", "gtk-im-context-simple", {}, "zh_CN", &bare,
         "gtk-im-context-simple"},
        {"the variable wins over the setting", "ibus", "fcitx", "zh_CN.UTF-8", &full, "ibus"},
        {"the setting when the variable names nothing installed", "nosuch", "fcitx", "zh_CN.UTF-8",
         &full, "fcitx"},
        {"an empty variable and setting", "", "", "zh_CN.UTF-8", &full, "xim"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImModuleChoice::Chosen(c.env, c.setting, c.locale, *c.installed), c.chosen) << c.what;
    }
}

TEST(ImModuleChoiceTest, FindsTheServerXmodifiersAsksFor) {
    struct Case {
        std::optional<std::string_view> xmodifiers;
        std::vector<std::string> owned;
        bool running;
    };
    const Case cases[] = {
        {{}, {}, false},
        {{}, {"@server=fcitx"}, false},  // no name: the X library handles keys itself
        {"@im=", {"@server=fcitx"}, false},
        {"@im=fcitx", {}, false},
        {"@im=fcitx", {"@server=ibus"}, false},
        {"@im=fcitx", {"@server=ibus", "@server=fcitx"}, true},
        {"@im=ibus", {"@server=ibus,ibus-alt"}, true},
        {"@im=alt", {"@server=ibus,alt"}, true},
        {"@im=none", {"@server=fcitx"}, false},
        {"@im=fcitx@other=1", {"@server=fcitx"}, true},
        {"@im=fcitx", {"fcitx"}, false},
    };
    for (const Case& c : cases) {
        const std::string name = ImModuleChoice::XimServerName(c.xmodifiers);
        EXPECT_EQ(ImModuleChoice::ServerRunning(name, c.owned), c.running)
            << c.xmodifiers.value_or("(unset)") << " with " << c.owned.size() << " servers";
    }
}

TEST(ImModuleChoiceTest, StepsInOnlyForXimWithoutItsServer) {
    struct Case {
        const char* chosen;
        bool serverRunning;
        bool simple;
    };
    const Case cases[] = {
        {"xim", false, true},   {"xim", true, false},  {"fcitx", false, false},
        {"ibus", false, false}, {"gtk-im-context-simple", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImModuleChoice::NeedsSimple(c.chosen, c.serverRunning), c.simple)
            << c.chosen << (c.serverRunning ? " with" : " without") << " a server";
    }
}

}  // namespace
}  // namespace tavelo
