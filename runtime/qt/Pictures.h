// The game's pictures as Qt sees them: pixmaps and cursors loaded once from the program's
// resources by asset name. Only the painter and the real backend include this.
#pragma once

#include <QCursor>
#include <QImage>

#include "runtime/Pictures.h"

#include <optional>
#include <string>

namespace rt {

// The size of the picture named NAME, read from its header once; none when there is none.
std::optional<PixelSize> pictureSize(const std::string& name);
// The picture named NAME (resource :/pictures/NAME.png); a null image when there is none.
const QImage& pictureImage(const std::string& name);

// A cursor made from a picture whose hot spot is stored with it; none when the picture is missing.
std::optional<QCursor> pictureCursor(const std::string& name);

} // namespace rt
