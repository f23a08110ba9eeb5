// tobi-game: starting the program means loading the hidden music host.
#include "runtime/Runtime.h"
#include "runtime/qt/Fonts.h"
#include "runtime/qt/QtBackend.h"
#include "shell/Musique.h"
#include "sound/SdlAudio.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The audio device opens while Qt connects to the display: the splash comes up sooner.
    auto audio = SdlAudio::openInBackground();
    // Whole scale factors only: fractional ones blur the pixel art.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tobi Game"));
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();

    QtBackend backend(audio.get());
    Runtime runtime(backend);
    backend.attach(runtime);
    return runtime.run([&runtime] { runtime.scene<Musique>(); });
}
