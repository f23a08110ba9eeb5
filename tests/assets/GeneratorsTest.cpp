// SPDX-License-Identifier: GPL-3.0-or-later
// The generators: the same source gives the same bytes on every run, and what they make now
// is what the build put in the resources and the game's folder. A broken source stops them
// with "file:line: message" and a failing exit status, leaving no output behind.
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The root of the asset sources, fixed by the build; every AssetCase source and the drawings
// folder are taken relative to it.
const QString kSources = QStringLiteral(TOBI_ASSET_SOURCES);

// exitCode stays -1 when the tool did not finish normally, so a crash or a hang can be told apart
// from a failure that the tool reports itself.
struct ToolRun {
    int exitCode = -1;
    QString errors;
};

ToolRun runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // After 60 seconds without an end, or after a crash, the default {-1, ""} is returned and
    // stderr is dropped.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

// A missing or unreadable file gives an empty array, so the comparisons below fail instead of
// stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Which generator makes an asset; Mirror is the pixel-art tool run with --mirror on another
// picture's source.
enum class Tool { PixelArt, Mirror, Draw, Effect, Tune };

struct AssetCase {
    const char* name;
    Tool tool;
    const char* source;     // file in assets/ (for drawings: unused, the folder is given)
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const AssetCase& c, std::ostream* out) { *out << c.name; }

// One case per generated asset; jeep_right is made from jeep_left's source flipped, and Draw cases
// leave source empty because the draw tool is given a name and a folder.
const AssetCase kAssets[] = {
    {"splash", Tool::Draw, ""},
    {"icon", Tool::PixelArt, "pictures/icon.txt"},
    {"dialog_gradient", Tool::Draw, ""},
    {"tobi_face", Tool::Draw, ""},
    {"pictogram", Tool::Draw, ""},
    {"arrow_cursor", Tool::PixelArt, "pictures/arrow_cursor.txt"},
    {"box_icon", Tool::PixelArt, "pictures/box_icon.txt"},
    {"house", Tool::Draw, ""},
    {"walk1", Tool::PixelArt, "pictures/walk1.txt"},
    {"walk2", Tool::PixelArt, "pictures/walk2.txt"},
    {"jeep_left", Tool::PixelArt, "pictures/jeep_left.txt"},
    {"jeep_right", Tool::Mirror, "pictures/jeep_left.txt"},
    {"road", Tool::Draw, ""},
    {"hand_cursor", Tool::PixelArt, "pictures/hand_cursor.txt"},
    {"stadium", Tool::Draw, ""},
    {"half_pitch", Tool::Draw, ""},
    {"walk_away1", Tool::PixelArt, "pictures/walk_away1.txt"},
    {"walk_away2", Tool::PixelArt, "pictures/walk_away2.txt"},
    {"cheer_back", Tool::PixelArt, "pictures/cheer_back.txt"},
    {"cheer_front", Tool::PixelArt, "pictures/cheer_front.txt"},
    {"dribble1", Tool::PixelArt, "pictures/dribble1.txt"},
    {"dribble2", Tool::PixelArt, "pictures/dribble2.txt"},
    {"coach", Tool::PixelArt, "pictures/coach.txt"},
    {"goal", Tool::Draw, ""},
    {"power_bar", Tool::Draw, ""},
    {"power_frame", Tool::Draw, ""},
    {"key_d_up", Tool::Draw, ""},
    {"key_d_down", Tool::Draw, ""},
    {"coach_walk1", Tool::PixelArt, "pictures/coach_walk1.txt"},
    {"coach_walk2", Tool::PixelArt, "pictures/coach_walk2.txt"},
    {"ball_plain", Tool::PixelArt, "pictures/ball_plain.txt"},
    {"ball_seams", Tool::PixelArt, "pictures/ball_seams.txt"},
    {"keeper_stand", Tool::PixelArt, "pictures/keeper_stand.txt"},
    {"keeper_dive", Tool::PixelArt, "pictures/keeper_dive.txt"},
    {"keeper_catch", Tool::PixelArt, "pictures/keeper_catch.txt"},
    {"shooter", Tool::PixelArt, "pictures/shooter.txt"},
    {"shooter_arm", Tool::PixelArt, "pictures/shooter_arm.txt"},
    {"side_walk1", Tool::PixelArt, "pictures/side_walk1.txt"},
    {"side_walk2", Tool::PixelArt, "pictures/side_walk2.txt"},
    {"wave", Tool::PixelArt, "pictures/wave.txt"},
    {"credits_tobi", Tool::PixelArt, "pictures/credits_tobi.txt"},
    {"Splat", Tool::Effect, "sounds/Splat.sfx"},
    {"Passo", Tool::Effect, "sounds/Passo.sfx"},
    {"auto", Tool::Effect, "sounds/auto.sfx"},
    {"Bravo", Tool::Effect, "sounds/Bravo.sfx"},
    {"Camera", Tool::Effect, "sounds/Camera.sfx"},
    {"Police", Tool::Effect, "sounds/Police.sfx"},
    {"stop", Tool::Effect, "sounds/stop.sfx"},
    {"Tifosi", Tool::Effect, "sounds/Tifosi.sfx"},
    {"SndMaison", Tool::Tune, "music/SndMaison.tune"},
    {"SndStade", Tool::Tune, "music/SndStade.tune"},
    {"Sndexit", Tool::Tune, "music/Sndexit.tune"},
    {"SndCredits", Tool::Tune, "music/SndCredits.tune"},
};

// Runs the asset's generator into `folder`; returns the file it wrote.
QString generate(const AssetCase& c, const QString& folder, ToolRun& run)
{
    // For Draw cases c.source is empty, so this path is only the sources folder followed by a
    // slash, and it goes unused.
    const QString source = kSources + QLatin1Char('/') + QLatin1String(c.source);
    // Sounds and tunes keep the bare name, and pictures get ".png" below, matching the names the
    // built files are looked up under.
    QString out = folder + QLatin1Char('/') + QLatin1String(c.name);
    switch (c.tool) {
    case Tool::PixelArt:
    case Tool::Mirror:
        out += QStringLiteral(".png");
        run = runTool(QStringLiteral(TOBI_PIXELART), c.tool == Tool::Mirror
                                                         ? QStringList{source, out, QStringLiteral("--mirror")}
                                                         : QStringList{source, out});
        break;
    case Tool::Draw:
        out += QStringLiteral(".png");
        // The draw tool's arguments are the drawing's name, the folder of picture sources, and the
        // output file.
        run = runTool(QStringLiteral(TOBI_DRAW), {QLatin1String(c.name), kSources + QStringLiteral("/pictures"), out});
        break;
    case Tool::Effect:
        run = runTool(QStringLiteral(TOBI_EFFECT), {source, out});
        break;
    case Tool::Tune:
        run = runTool(QStringLiteral(TOBI_TUNE), {source, out});
        break;
    }
    return out;
}

class Generators : public ::testing::TestWithParam<AssetCase> {};

// Two separate temporary folders, so that the second run cannot find or reuse the first run's
// output.
TEST_P(Generators, MakeTheSameBytesEveryRunAsTheBuildDid)
{
    const AssetCase& c = GetParam();
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    ToolRun run;
    const QByteArray one = readAll(generate(c, first.path(), run));
    // run is reused by both generate calls, so its exit code is checked after each of them.
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errors.toStdString();
    const QByteArray two = readAll(generate(c, second.path(), run));
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errors.toStdString();
    // Without this check, two failed reads would compare as equal empty arrays and pass.
    ASSERT_FALSE(one.isEmpty()) << c.name;
    EXPECT_TRUE(one == two) << c.name << " differs between two runs";

    // Pixel art, mirrored and drawn assets are compared with the Qt resource
    // ":/pictures/NAME.png"; effects and tunes with the file of the same bare name in the build's
    // binary folder.
    const bool picture = c.tool != Tool::Effect && c.tool != Tool::Tune;
    const QString built = picture ? QStringLiteral(":/pictures/%1.png").arg(QLatin1String(c.name))
                                  : QStringLiteral(TOBI_BIN_DIR "/%1").arg(QLatin1String(c.name));
    EXPECT_TRUE(one == readAll(built)) << c.name << " differs from the built " << built.toStdString();
}

// Each test is named after its asset, e.g.
// AllAssets/Generators.MakeTheSameBytesEveryRunAsTheBuildDid/splash.
INSTANTIATE_TEST_SUITE_P(AllAssets, Generators, ::testing::ValuesIn(kAssets),
                         [](const auto& info) { return std::string(info.param.name); });

// A broken fixture, the generator it is fed to, the line the error must name, and text that the
// message must contain.
struct BadSource {
    const char* label;
    const char* tool;
    const char* fixture;
    int line;
    const char* message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadSource& c, std::ostream* out) { *out << c.label; }

// tool holds the generator's path from the build, so the draw case is recognised by comparing path
// strings.
const BadSource kBadSources[] = {
    {"RowTooShort", TOBI_PIXELART, "bad_row_length.txt", 8, "row 3 is 3 pixels wide, expected 4"},
    {"UnknownPaletteLetter", TOBI_PIXELART, "bad_letter.txt", 7, "unknown palette letter 'Z' in column 3"},
    {"MissingRow", TOBI_PIXELART, "short_grid.txt", 6, "only 2 rows, expected 3"},
    {"BarNotFull", TOBI_TUNE, "bad_bar.tune", 6, "bar holds 3.5"},
    {"MisspeltEffectKey", TOBI_EFFECT, "bad_key.sfx", 4, "unknown key 'gian'"},
    {"BadDrawingColour", TOBI_DRAW, "draw/dialog_gradient.txt", 4, "'dark' takes a colour"},
};

class BadSources : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadSources, StopTheGeneratorNamingFileAndLine)
{
    const BadSource& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fixture = QStringLiteral(TOBI_FIXTURES "/%1").arg(QLatin1String(c.fixture));
    const QString out = folder.path() + QStringLiteral("/out");
    // The draw tool takes a drawing name and a folder, so it gets "dialog_gradient" and the
    // fixture's own folder (TOBI_FIXTURES/draw) and reads the broken file from there.
    const bool draws = QLatin1String(c.tool) == QLatin1String(TOBI_DRAW);
    const ToolRun run = runTool(QLatin1String(c.tool),
                            draws ? QStringList{QStringLiteral("dialog_gradient"), QFileInfo(fixture).path(), out}
                                  : QStringList{fixture, out});
    // Both checks are needed: a non-zero code rules out success, and -1 rules out the crash or
    // timeout that runTool reports with that value.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, -1) << "the generator crashed or hung";
    // For example ".../bad_row_length.txt:8: " for the RowTooShort case.
    const QString where = QStringLiteral("%1:%2: ").arg(fixture).arg(c.line);
    EXPECT_TRUE(run.errors.contains(where)) << "expected " << where.toStdString() << " in: " << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QLatin1String(c.message))) << run.errors.toStdString();
    // Not even a partial "out" may stay in the folder after a failed run.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty()) << "a failed run left a file behind";
}

// Each test is named by its label, e.g.
// Fixtures/BadSources.StopTheGeneratorNamingFileAndLine/BarNotFull.
INSTANTIATE_TEST_SUITE_P(Fixtures, BadSources, ::testing::ValuesIn(kBadSources),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
