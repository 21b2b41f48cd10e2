#pragma once

namespace tavelo {

// A rectangle in the desktop's coordinates, as monitors and window places are given.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace tavelo
