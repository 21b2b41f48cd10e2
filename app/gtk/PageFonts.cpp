/*
 * Builds a user style sheet that hands the pages only those of their named font families that
 * fontconfig lists on this system. Named gives the fixed list in stylesheet order, Installed
 * filters any list through IsInstalled keeping the order, and StyleSheet joins the survivors of
 * Named, each quoted, ahead of the generic sans-serif.
 */
#include "app/gtk/PageFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace tavelo {
namespace {

struct PatternCloser {
    void operator()(FcPattern* p) const noexcept { FcPatternDestroy(p); }
};
struct ObjectSetCloser {
    void operator()(FcObjectSet* s) const noexcept { FcObjectSetDestroy(s); }
};
struct FontSetCloser {
    void operator()(FcFontSet* s) const noexcept { FcFontSetDestroy(s); }
};

// Asks fontconfig for every font whose family matches and reads one or more results as installed.
bool IsInstalled(const std::string& family) {
    std::unique_ptr<FcPattern, PatternCloser> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetCloser> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!pattern || !objects ||
        !FcPatternAddString(pattern.get(), FC_FAMILY,
                            reinterpret_cast<const FcChar8*>(family.c_str()))) {
        // Unknown counts as installed: the engine then looks the family up itself, as without us.
        return true;
    }
    std::unique_ptr<FcFontSet, FontSetCloser> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()));
    // A failed listing also counts as installed, for the same reason as above.
    return !fonts || fonts->nfont > 0;
}

}  // namespace

const std::vector<std::string>& PageFonts::Named() {
    // As pages/CSS/calendar.css and the quick-launch page name them.
    static const std::vector<std::string> families = {"Segoe UI", "Tahoma", "Geneva", "Verdana",
                                                      "微软雅黑"};
    return families;
}

std::vector<std::string> PageFonts::Installed(const std::vector<std::string>& families) {
    std::vector<std::string> installed;
    for (const std::string& family : families) {
        if (IsInstalled(family)) {
            installed.push_back(family);
        }
    }
    return installed;
}

std::string PageFonts::StyleSheet() {
    std::string list;
    for (const std::string& family : Installed(Named())) {
        list += "\"" + family + "\", ";
    }
    // With Tahoma and Verdana found this gives :root { --tavelo-ui-fonts: "Tahoma", "Verdana",
    // sans-serif; }, and with none found only sans-serif is left after the colon.
    return ":root { --tavelo-ui-fonts: " + list + "sans-serif; }";
}

}  // namespace tavelo
