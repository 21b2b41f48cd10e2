#pragma once

#include <glib.h>

#include <string>

namespace tavelo {

// A picture for a page on a screen at scale 2: an SVG image of the picture's own size that holds
// its twice-size drawing, so the page lays it out exactly as the 1x picture and the engine paints
// one drawn pixel to each device pixel.
class DoubleDensityPicture {
public:
    // The SVG for a PNG picture and its twice-size PNG drawing; empty when either is not a PNG
    // or the drawing is not twice the picture's size, and the page then gets the picture itself.
    static std::string Svg(GBytes* picture, GBytes* drawing2x);
};

}  // namespace tavelo
