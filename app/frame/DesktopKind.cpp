#include "app/frame/DesktopKind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tavelo {

DesktopWindowKind DesktopKindFor(std::string_view windowManager) {
    std::string name(windowManager);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Openbox hides every window but desktop, dock and splash windows when the desktop is shown.
    return name == "openbox" ? DesktopWindowKind::Splash : DesktopWindowKind::Normal;
}

}  // namespace tavelo
