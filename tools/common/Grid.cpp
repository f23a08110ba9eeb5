// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles a pixel-art text grid into an image; see Grid.h for the format.
#include "Grid.h"

#include "SourceError.h"
#include "TextSource.h"

#include <map>

// Reads a colour word: "transparent" gives fully transparent black, "#rrggbb" an opaque colour and
// "#rrggbbaa" one with its own alpha; any other length, a missing '#' or a non-hex character gives
// nullopt.
std::optional<QRgb> parseColour(const std::string& word)
{
    if (word == "transparent")
        return qRgba(0, 0, 0, 0);
    if (word.size() != 7 && word.size() != 9)
        return std::nullopt;
    if (word[0] != '#')
        return std::nullopt;
    unsigned value = 0;
    // Hex digits of either case are folded into one value; at most eight digits, so it fits in 32
    // bits.
    for (std::size_t i = 1; i < word.size(); ++i) {
        const char c = word[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    // Six digits give 0xRRGGBB with alpha 255: "#ff8000" is red 255, green 128, blue 0.
    if (word.size() == 7)
        return qRgba(int(value >> 16) & 255, int(value >> 8) & 255, int(value) & 255, 255);
    // Eight digits put alpha in the lowest byte: "#11223344" is red 0x11, green 0x22, blue 0x33,
    // alpha 0x44.
    return qRgba(int(value >> 24) & 255, int(value >> 16) & 255, int(value >> 8) & 255, int(value) & 255);
}

// Reads the grid's directives in file order and fills the image row by row once "pixels" is met;
// each problem throws a SourceError naming the file and line. Palette letters are looked up as
// rows are read, so every colour must be declared before "pixels".
Grid loadGrid(const std::string& path)
{
    const TextSource source = TextSource::load(path);
    const std::string& file = source.file;

    int width = 0;
    int height = 0;
    std::map<char, QRgb> palette;
    Grid grid;
    int row = -1;           // -1 until "pixels"; then the next row to fill
    // Kept so the end-of-file checks can point at the last line read.
    int lastLine = 0;
    // The hotspot is checked only after every line is read, since "size" may come after it; this
    // keeps the line to blame.
    int hotspotLine = 0;

    for (const SourceLine& line : source.lines) {
        lastLine = line.number;
        if (row >= 0 && row < height) {
            // Inside the pixel block every line is a row: no comments, no blanks.
            if (int(line.text.size()) != width)
                throw SourceError(file, line.number,
                                  "row " + std::to_string(row + 1) + " is " + std::to_string(line.text.size())
                                      + " pixels wide, expected " + std::to_string(width));
            for (int x = 0; x < width; ++x) {
                const char letter = line.text[std::size_t(x)];
                const auto found = palette.find(letter);
                if (found == palette.end())
                    throw SourceError(file, line.number,
                                      std::string("unknown palette letter '") + letter + "' in column "
                                          + std::to_string(x + 1));
                grid.image.setPixel(x, row, found->second);
            }
            ++row;
            continue;
        }
        if (isCommentOrBlank(line.text))
            continue;
        const auto words = splitWords(line.text);
        const std::string& key = words[0];
        // After the block's last row, row equals height, so any further directive means the file
        // has more rows than declared.
        if (row >= height && row >= 0)
            throw SourceError(file, line.number, "more rows than the " + std::to_string(height) + " declared");
        if (key == "size" && words.size() == 3) {
            width = parseInt(words[1], file, line.number);
            height = parseInt(words[2], file, line.number);
            // Both sides must lie within 1 to 4096 pixels.
            if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
                throw SourceError(file, line.number, "size must be between 1 and 4096 pixels");
        } else if (key == "hotspot" && words.size() == 3) {
            grid.hotspot = QPoint(parseInt(words[1], file, line.number), parseInt(words[2], file, line.number));
            hotspotLine = line.number;
        } else if ((key == "colour" || key == "color") && words.size() == 3) {
            if (words[1].size() != 1)
                throw SourceError(file, line.number, "a palette letter is one character, not '" + words[1] + "'");
            const auto colour = parseColour(words[2]);
            if (!colour)
                throw SourceError(file, line.number, "'" + words[2] + "' is not a colour (#rrggbb, #rrggbbaa or transparent)");
            // emplace returns false when the letter is already in the palette, so a duplicate is
            // refused rather than overwritten.
            if (!palette.emplace(words[1][0], *colour).second)
                throw SourceError(file, line.number, "palette letter '" + words[1] + "' defined twice");
        } else if (key == "pixels" && words.size() == 1) {
            // A width still at 0 means no "size" line has been read, and there would be no image
            // size to allocate.
            if (width == 0)
                throw SourceError(file, line.number, "'size' must come before 'pixels'");
            grid.image = QImage(width, height, QImage::Format_ARGB32);
            grid.image.fill(0);
            row = 0;
        } else {
            throw SourceError(file, line.number, "cannot read '" + line.text + "'");
        }
    }
    if (row < 0)
        throw SourceError(file, lastLine, "no 'pixels' block");
    // Catches a file that ends partway through the pixel block: row counts the rows filled so far.
    if (row < height)
        throw SourceError(file, lastLine,
                          "only " + std::to_string(row) + " rows, expected " + std::to_string(height));
    // The hotspot is optional; when it is given, it must name a pixel inside the picture.
    if (grid.hotspot && !QRect(0, 0, width, height).contains(*grid.hotspot))
        throw SourceError(file, hotspotLine, "hotspot lies outside the picture");
    return grid;
}
