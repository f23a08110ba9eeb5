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
#include <set>
#include <string>
#include <vector>

namespace rt {

// The game's pictures, loaded from the program's resources by asset name (one store for each
// backend). Those the game may draw soon are decoded ahead; the rest are let go of.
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
    // Decodes the pictures named that are neither decoded nor on their way, on a thread of its
    // own, so that the scene that shows them next finds them ready; a picture asked for before
    // that is done is decoded at once, as without this.
    void decodeAhead(const std::set<std::string>& names);
    // Lets go of every decoded picture that is not named, and of those on their way that are not.
    void keepOnly(const std::set<std::string>& names);
    // How many pictures are decoded now, for the tests.
    std::size_t decodedCount();

private:
    using Decoded = std::map<std::string, QImage>;
    void takeDecoded();

    std::vector<std::future<Decoded>> m_decoding;
    std::set<std::string> m_onTheirWay;
    std::optional<std::set<std::string>> m_kept;  // none: every picture is kept
    std::map<std::string, std::optional<PixelSize>> m_sizes;
    // Plain images, not pixmaps: they need no display and outlive the application object safely.
    Decoded m_images;
};

} // namespace rt
