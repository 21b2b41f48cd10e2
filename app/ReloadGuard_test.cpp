#include "app/ReloadGuard.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(ReloadGuardTest, StopsAfterRepeatedDeathsAndAllowsAgainOnceTheyAgeOut) {
    ReloadGuard guard;
    struct Case {
        std::int64_t at;
        bool allowed;
    };
    const Case cases[] = {
        {1000, true},    {1500, true},  {2000, true},
        {2500, false},   // a fourth death within the window: the loop is stopped
        {30999, false},  // the first reload is still inside the window
        {31000, true},   // the first reload aged out, so one more is allowed
        {31001, false},
        {200000, true},  // long after, a single death is reloaded again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guard.MayReload(c.at), c.allowed) << "at " << c.at;
    }
}

}  // namespace
}  // namespace tavelo
