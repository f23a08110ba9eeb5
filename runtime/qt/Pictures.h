// SPDX-License-Identifier: GPL-3.0-or-later
// The game's pictures as Qt sees them: pixmaps and cursors loaded once from the program's
// resources by asset name. Only the painter and the real backend include this.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>

#include "runtime/Pictures.h"

#include <future>
#include <map>
#include <optional>
#include <string>

namespace rt {

// The game's pictures, loaded from the program's resources by asset name and kept for the
// life of the store (one for each backend).
class PictureStore {
public:
    // The size of the picture named NAME, read from its header once; none when there is none.
    std::optional<PixelSize> size(const std::string& name);
    // The picture named NAME (resource :/pictures/NAME.png); a null image when there is none.
    const QImage& image(const std::string& name);
    // The window icon NAME in the sizes a desktop asks for: NAME16, NAME24 and NAME48 where they
    // are drawn at their size, NAME itself, and NAME grown by whole factors up to 256 pixels with
    // nearest-neighbour, so the pixel art stays sharp. An empty icon when NAME is missing.
    QIcon icon(const std::string& name);
    // A cursor made from a picture whose hot spot is stored with it; none when the picture is missing.
    std::optional<QCursor> cursor(const std::string& name) const;
    // Decodes every picture on a thread of its own, so that no scene's first paint waits for its
    // pictures; a picture asked for before that is done is decoded at once, as without this.
    void decodeAllInBackground();

private:
    void takeDecoded();

    std::future<std::map<std::string, QImage>> m_decoding;
    std::map<std::string, std::optional<PixelSize>> m_sizes;
    // Plain images, not pixmaps: they need no display and outlive the application object safely.
    std::map<std::string, QImage> m_images;
};

} // namespace rt
