#pragma once

#include <string>
#include <vector>

namespace tavelo {

// The pages' text fonts. Their stylesheets name the families of the program's look ahead of the
// generic sans-serif; an absent family costs the web engine a font lookup for every size it is
// drawn at, so the program works out once which of them this system has and hands the pages that
// list through the style property --tavelo-ui-fonts. Where the property is missing the pages fall
// back to the full list, which draws the same.
class PageFonts {
public:
    // The families the stylesheets name before the generic one, in their order.
    static const std::vector<std::string>& Named();

    // Those of families that are installed, in the given order.
    static std::vector<std::string> Installed(const std::vector<std::string>& families);

    // The user style sheet that sets --tavelo-ui-fonts to the installed families and sans-serif.
    static std::string StyleSheet();
};

}  // namespace tavelo
