// tobi-game: starting the program means loading the hidden music host.
#include "runtime/Runtime.h"
#include "runtime/qt/Fonts.h"
#include "runtime/qt/QtBackend.h"
#include "shell/Musique.h"
#include "sound/SdlAudio.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// The sound and music files lie beside the program in the build tree, and in the data folder
// (TOBI_DATA_FROM_BIN, relative to the program) once installed. With neither the game says once
// where it looked and goes on without sound.
QString dataFolder()
{
    const QString program = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(program + QStringLiteral("/" TOBI_DATA_FROM_BIN));
    for (const QString& folder : {program, installed}) {
        if (QFileInfo::exists(folder + QStringLiteral("/SndMaison")))
            return folder;
    }
    std::fprintf(stderr, "tobi-game: no sound files in %s nor in %s\n", qPrintable(program), qPrintable(installed));
    return program;
}

} // namespace

int main(int argc, char** argv)
{
    // The audio device opens while Qt connects to the display: the splash comes up sooner.
    auto audio = SdlAudio::openInBackground();
    // Whole scale factors only: fractional ones blur the pixel art.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tobi Game"));
    // Wayland compositors take the icon from the desktop entry and group the windows under it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TOBI_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();

    QtBackend backend(audio.get(), dataFolder().toStdString());
    Runtime runtime(backend);
    backend.attach(runtime);
    return runtime.run([&runtime] { runtime.scene<Musique>(); });
}
