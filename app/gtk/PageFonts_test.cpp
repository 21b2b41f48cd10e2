#include "app/gtk/PageFonts.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

// DejaVu Sans stands in for an installed family: the build's fonts include it.
TEST(PageFonts, KeepsTheInstalledFamiliesInTheirOrderAndDropsTheAbsentOnes) {
    EXPECT_EQ(PageFonts::Installed({"No Such Family 1", "DejaVu Sans", "No Such Family 2"}),
              std::vector<std::string>{"DejaVu Sans"});
    EXPECT_TRUE(PageFonts::Installed({}).empty());
    const std::string sheet = PageFonts::StyleSheet();
    EXPECT_EQ(sheet.rfind(":root { --tavelo-ui-fonts: ", 0), 0u) << sheet;
    EXPECT_NE(sheet.find("sans-serif; }"), std::string::npos) << sheet;
}

}  // namespace
}  // namespace tavelo
