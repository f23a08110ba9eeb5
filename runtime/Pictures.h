// SPDX-License-Identifier: GPL-3.0-or-later
// Picture sizes by asset name, for sprites that take their picture's size. Pictures are
// compiled into the program; an unknown name has no size.
#pragma once

#include <optional>
#include <string>

namespace rt {

struct PixelSize {
    int width = 0;
    int height = 0;
};

// A backend's table of picture sizes: the core asks it whenever a sprite takes a picture.
class PictureSizes {
public:
    virtual ~PictureSizes() = default;
    virtual std::optional<PixelSize> pictureSize(const std::string& name) = 0;
};

} // namespace rt
