/*
 * Only the name openbox, in any letter case, maps to Splash; other names, the empty name and names
 * merely starting with openbox map to Normal.
 */
#include "app/frame/DesktopKind.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tavelo {
namespace {

TEST(DesktopKind, WindowManagersThatHideOrdinaryWindowsGetASplashScreen) {
    const std::vector<std::pair<std::string, DesktopWindowKind>> cases = {
        {"Openbox", DesktopWindowKind::Splash},
        {"openbox", DesktopWindowKind::Splash},
        {"Xfwm4", DesktopWindowKind::Normal},
        {"", DesktopWindowKind::Normal},
        {"Openbox2", DesktopWindowKind::Normal},
    };
    for (const auto& [name, kind] : cases) {
        // Streaming the name labels which case failed.
        EXPECT_EQ(DesktopKindFor(name), kind) << name;
    }
}

}  // namespace
}  // namespace tavelo
