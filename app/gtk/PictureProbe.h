#pragma once

#include "services/PictureShow.h"

namespace tavelo {

// Reads a picture's size from its file header with GdkPixbuf.
class PictureProbe : public IPictureProbe {
public:
    std::optional<PixelSize> PictureSize(const std::string& path) override;
};

}  // namespace tavelo
