// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture is in the resources with the size, transparency and hot spot the scenes
// expect, its PNG carries nothing that changes between builds, and the places the scenes
// rely on (door, path, roads) lie where they should.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

// Opaque: every pixel solid. Transparent: a sprite, clear all round. Partly: an icon drawn to its
// edges, with see-through pixels somewhere.
enum class Alpha { Opaque, Transparent, Partly };

struct PictureCase {
    const char* name;
    int width;
    int height;
    Alpha alpha;
    bool cursor;     // carries a "hotspot" text entry
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

const PictureCase kPictures[] = {
    {"splash", 400, 316, Alpha::Opaque, false},
    {"icon", 32, 32, Alpha::Transparent, false},
    {"icon16", 16, 16, Alpha::Partly, false},
    {"icon24", 24, 24, Alpha::Partly, false},
    {"icon48", 48, 48, Alpha::Transparent, false},
    {"dialog_gradient", 471, 143, Alpha::Opaque, false},
    {"tobi_face", 52, 52, Alpha::Opaque, false},
    {"pictogram", 52, 52, Alpha::Opaque, false},
    {"arrow_cursor", 32, 32, Alpha::Transparent, true},
    {"box_icon", 32, 32, Alpha::Transparent, false},
    {"house", 392, 311, Alpha::Opaque, false},
    {"walk1", 16, 30, Alpha::Transparent, false},
    {"walk2", 16, 30, Alpha::Transparent, false},
    {"jeep_left", 70, 32, Alpha::Transparent, false},
    {"jeep_right", 70, 32, Alpha::Transparent, false},
    {"road", 590, 295, Alpha::Opaque, false},
    {"hand_cursor", 32, 32, Alpha::Transparent, true},
    {"stadium", 795, 492, Alpha::Opaque, false},
    {"half_pitch", 597, 542, Alpha::Opaque, false},
    {"walk_away1", 18, 31, Alpha::Transparent, false},
    {"walk_away2", 18, 31, Alpha::Transparent, false},
    {"cheer_back", 28, 31, Alpha::Transparent, false},
    {"cheer_front", 28, 31, Alpha::Transparent, false},
    {"dribble1", 32, 32, Alpha::Transparent, false},
    {"dribble2", 32, 32, Alpha::Transparent, false},
    {"coach", 17, 32, Alpha::Transparent, false},
    {"goal", 322, 233, Alpha::Opaque, false},
    {"power_bar", 18, 21, Alpha::Opaque, false},
    {"power_frame", 292, 29, Alpha::Opaque, false},
    {"key_d_up", 27, 46, Alpha::Opaque, false},
    {"key_d_down", 27, 46, Alpha::Opaque, false},
    {"coach_walk1", 17, 32, Alpha::Transparent, false},
    {"coach_walk2", 17, 32, Alpha::Transparent, false},
    {"ball_plain", 16, 16, Alpha::Transparent, false},
    {"ball_seams", 16, 16, Alpha::Transparent, false},
    {"keeper_stand", 31, 31, Alpha::Transparent, false},
    {"keeper_dive", 31, 31, Alpha::Transparent, false},
    {"keeper_catch", 30, 45, Alpha::Transparent, false},
    {"shooter", 18, 31, Alpha::Transparent, false},
    {"shooter_arm", 22, 31, Alpha::Transparent, false},
    {"side_walk1", 20, 30, Alpha::Transparent, false},
    {"side_walk2", 20, 30, Alpha::Transparent, false},
    {"wave", 22, 31, Alpha::Transparent, false},
    {"credits_tobi", 32, 31, Alpha::Opaque, false},
};

QString resource(const char* name)
{
    return QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name));
}

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, HaveTheirSizeAndTransparency)
{
    const PictureCase& c = GetParam();
    const QImage image(resource(c.name));
    ASSERT_FALSE(image.isNull()) << c.name << " is not in the resources";
    EXPECT_EQ(image.width(), c.width) << c.name;
    EXPECT_EQ(image.height(), c.height) << c.name;

    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int clear = 0, solid = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(argb.pixel(x, y));
            clear += a == 0;
            solid += a == 255;
        }
    if (c.alpha == Alpha::Opaque) {
        EXPECT_EQ(solid, c.width * c.height) << c.name << " must be opaque";
    } else if (c.alpha == Alpha::Partly) {
        EXPECT_GT(clear, 0) << c.name;
        EXPECT_GT(solid, c.width * c.height / 8) << c.name << " is almost empty";
    } else {
        // A sprite's background is see-through all round: its corners show the scene.
        EXPECT_EQ(qAlpha(argb.pixel(0, 0)), 0) << c.name;
        EXPECT_EQ(qAlpha(argb.pixel(c.width - 1, 0)), 0) << c.name;
        EXPECT_GT(solid, c.width * c.height / 8) << c.name << " is almost empty";
    }
}

TEST_P(Pictures, CursorsPointFromAnOpaquePixel)
{
    const PictureCase& c = GetParam();
    const QImage image(resource(c.name));
    const QStringList hotspot = image.text(QStringLiteral("hotspot")).split(QLatin1Char(','));
    if (!c.cursor) {
        EXPECT_TRUE(image.text(QStringLiteral("hotspot")).isEmpty()) << c.name;
        return;
    }
    ASSERT_EQ(hotspot.size(), 2) << c.name << " has no hotspot entry";
    bool okX = false, okY = false;
    const QPoint at(hotspot[0].toInt(&okX), hotspot[1].toInt(&okY));
    ASSERT_TRUE(okX && okY) << c.name;
    ASSERT_TRUE(image.rect().contains(at)) << c.name;
    EXPECT_EQ(qAlpha(image.pixel(at)), 255) << c.name << ": the hot spot must be on the drawn tip";
}

// PNG chunks of the stored file: no time stamp, and no text but the cursor's hot spot.
TEST_P(Pictures, StoreNoTimeStampOrStrayText)
{
    const PictureCase& c = GetParam();
    QFile file(resource(c.name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    qsizetype at = 8;
    while (at + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        EXPECT_NE(type, "tIME") << c.name;
        EXPECT_NE(type, "iTXt") << c.name;
        EXPECT_NE(type, "zTXt") << c.name;
        if (type == "tEXt") {
            EXPECT_TRUE(png.mid(at + 8, qsizetype(length)).startsWith(QByteArray("hotspot\0", 8))) << c.name;
        }
        at += 12 + qsizetype(length);
    }
    EXPECT_EQ(at, png.size()) << c.name << ": chunks do not add up";
}

INSTANTIATE_TEST_SUITE_P(AllPictures, Pictures, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// Reached with no Q_INIT_RESOURCE anywhere: linking tobi_assets is enough, and nothing else
// hides in the folder.
TEST(PictureResources, HoldExactlyTheGamesPictures)
{
    QStringList expected;
    for (const PictureCase& c : kPictures)
        expected << QStringLiteral("%1.png").arg(QLatin1String(c.name));
    expected.sort();
    EXPECT_EQ(QDir(QStringLiteral(":/pictures")).entryList(QDir::Files, QDir::Name), expected);
}

TEST(PictureResources, JeepViewsAreMirrorImages)
{
    const QImage left(resource("jeep_left"));
    const QImage right(resource("jeep_right"));
    EXPECT_EQ(left.convertToFormat(QImage::Format_ARGB32).mirrored(true, false),
              right.convertToFormat(QImage::Format_ARGB32));
    EXPECT_NE(left.convertToFormat(QImage::Format_ARGB32), right.convertToFormat(QImage::Format_ARGB32));
}

// The D key's two pictures: released, blue shows between the red arrow's tip and the cap;
// pressed, the cap has gone down and the tip touches it.
TEST(PictureResources, PressedKeyMeetsTheArrow)
{
    const auto gapBelowArrow = [](const char* name) {
        const QImage key(resource(name));
        const int x = key.width() / 2;
        int tip = -1;
        for (int y = 0; y < key.height(); ++y) {
            const QRgb p = key.pixel(x, y);
            if (qRed(p) > qGreen(p) + 80 && qRed(p) > qBlue(p) + 80)
                tip = y;
        }
        int cap = tip + 1;
        while (cap < key.height() && qBlue(key.pixel(x, cap)) > qRed(key.pixel(x, cap)) + 60)
            ++cap;
        return std::pair{tip, cap - tip - 1};
    };
    const auto [upTip, upGap] = gapBelowArrow("key_d_up");
    const auto [downTip, downGap] = gapBelowArrow("key_d_down");
    ASSERT_GT(upTip, 0);
    ASSERT_GT(downTip, 0);
    EXPECT_GE(upGap, 2) << "released: the arrow points at the key from above";
    EXPECT_LE(downGap, 0) << "pressed: the arrow touches the key";
    EXPECT_GT(downTip, upTip);
}

// Places in the backgrounds that the scenes' walking, driving and cone checks are laid out
// against.
enum class Hue { Grey, Green, Yellow, Glass, White, Blue, Red };

bool looksLike(QRgb p, Hue hue)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    switch (hue) {
    case Hue::Grey: return std::abs(r - g) < 24 && std::abs(g - b) < 24 && r > 70 && r < 200;
    case Hue::Green: return g > r + 20 && g > b + 20;
    case Hue::Yellow: return r > 180 && g > 150 && b < 140;
    case Hue::Glass: return b > 170 && g > 150 && r < b;
    case Hue::White: return r > 200 && g > 200 && b > 200;
    case Hue::Blue: return b > r + 60 && b > g + 30;
    case Hue::Red: return r > g + 80 && r > b + 80;
    }
    return false;
}

struct Landmark {
    const char* picture;
    const char* what;
    int x, y;
    Hue hue;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Landmark& c, std::ostream* out) { *out << c.what; }

const Landmark kLandmarks[] = {
    {"house", "glass of the left door leaf", 168, 200, Hue::Glass},
    {"house", "glass of the right door leaf", 206, 212, Hue::Glass},
    {"house", "path just below the door", 187, 234, Hue::Yellow},
    {"house", "path under the jeep's place", 90, 276, Hue::Yellow},
    {"house", "path at the lower-left edge", 2, 300, Hue::Yellow},
    {"house", "lawn right of the path", 330, 280, Hue::Green},
    {"road", "road at the right edge", 586, 180, Hue::Grey},
    {"road", "road where the jeep starts", 547, 176, Hue::Grey},
    {"road", "road where the question comes", 259, 176, Hue::Grey},
    {"road", "upper road at the left edge", 2, 112, Hue::Grey},
    {"road", "lower road at the left edge", 2, 240, Hue::Grey},
    {"road", "grass oval between the roads", 10, 170, Hue::Green},
    {"road", "grass below the fence", 300, 100, Hue::Green},
    {"road", "grass below the road", 300, 285, Hue::Green},
    // Stadium: Tobi comes out of the tunnel (pixels 375-422 across) to the centre spot.
    {"stadium", "tunnel mouth at the bottom edge", 398, 484, Hue::Grey},
    {"stadium", "tunnel mouth at the touchline", 398, 462, Hue::Grey},
    {"stadium", "tunnel's left side", 379, 478, Hue::Grey},
    {"stadium", "tunnel's right side", 418, 478, Hue::Grey},
    {"stadium", "centre spot", 392, 248, Hue::White},
    {"stadium", "grass Tobi walks up", 392, 400, Hue::Green},
    {"stadium", "grass at the coach's feet", 352, 178, Hue::Green},
    {"stadium", "grass at the edge of the left penalty area", 170, 247, Hue::Green},
    // Slalom: each cone where its checkpoint lies (Tobi's centre at 7320 ... 4440 twips),
    // on the cone line (4080 twips, pixel 272), with open grass above and below it.
    {"half_pitch", "cone 1", 488, 278, Hue::Blue},
    {"half_pitch", "cone 2", 448, 278, Hue::Blue},
    {"half_pitch", "cone 3", 392, 278, Hue::Blue},
    {"half_pitch", "cone 4", 344, 278, Hue::Blue},
    {"half_pitch", "cone 5", 296, 278, Hue::Blue},
    {"half_pitch", "grass above cone 1", 488, 255, Hue::Green},
    {"half_pitch", "grass below cone 2", 448, 300, Hue::Green},
    {"half_pitch", "grass above cone 3", 392, 255, Hue::Green},
    {"half_pitch", "grass below cone 4", 344, 300, Hue::Green},
    {"half_pitch", "grass above cone 5", 296, 255, Hue::Green},
    {"half_pitch", "grass at the finish", 248, 272, Hue::Green},
    {"half_pitch", "arrow passing over cone 1", 490, 234, Hue::Red},
    {"half_pitch", "arrow head before cone 2", 466, 266, Hue::Red},
    // Penalty: the ball flies into the frame (posts near 53 and 310, crossbar near 20) and
    // starts on the grass before the shooter.
    {"goal", "left post", 53, 60, Hue::White},
    {"goal", "right post", 310, 60, Hue::White},
    {"goal", "crossbar", 181, 20, Hue::White},
    {"goal", "grass before the goal", 120, 150, Hue::Green},
    {"goal", "grass under the ball's start", 232, 190, Hue::Green},
    // The power bar runs inside the white of its frame, 4 pixels in from each edge.
    {"power_frame", "inside where the bar runs", 146, 14, Hue::White},
    {"power_frame", "inside at the bar's start", 6, 14, Hue::White},
    {"power_frame", "inside at the bar's longest", 286, 14, Hue::White},
    {"power_bar", "white middle", 9, 10, Hue::White},
    {"power_bar", "blue top", 9, 2, Hue::Blue},
    {"power_bar", "blue bottom", 9, 18, Hue::Blue},
    {"key_d_up", "blue background", 3, 10, Hue::Blue},
};

class Landmarks : public ::testing::TestWithParam<Landmark> {};

TEST_P(Landmarks, LieWhereTheScenesExpectThem)
{
    const Landmark& l = GetParam();
    const QImage image(resource(l.picture));
    ASSERT_FALSE(image.isNull());
    // The average of a 5 x 5 patch, so a stray flower or pebble does not decide.
    int r = 0, g = 0, b = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QRgb q = image.pixel(std::clamp(l.x + dx, 0, image.width() - 1), std::clamp(l.y + dy, 0, image.height() - 1));
            r += qRed(q);
            g += qGreen(q);
            b += qBlue(q);
        }
    const QRgb p = qRgb(r / 25, g / 25, b / 25);
    EXPECT_TRUE(looksLike(p, l.hue)) << l.picture << ": " << l.what << " at " << l.x << "," << l.y << " is #"
                                     << std::hex << (p & 0xffffff);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, Landmarks, ::testing::ValuesIn(kLandmarks), [](const auto& info) {
    return std::string(info.param.picture) + std::to_string(info.index);
});

} // namespace
