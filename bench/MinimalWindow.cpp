// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the game is measured against: the smallest Qt 6 Widgets program that maps a window
// the size of the splash, optionally with SDL2_mixer's audio device open as the game has it.
#include <QApplication>
#include <QWidget>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

int main(int argc, char** argv)
{
    const bool withSound = argc > 1 && std::strcmp(argv[1], "--sdl") == 0;
    if (withSound) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_AUDIO) == 0)
            Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    }
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(400, 316);
    window.show();
    const int code = app.exec();
    if (withSound) {
        Mix_CloseAudio();
        SDL_Quit();
    }
    return code;
}
