// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the game is measured against: the smallest Qt 6 Widgets program that maps a window
// the size of the splash, optionally with SDL2_mixer's audio device open as the game has it, and
// playing a music file in a loop at the game's music volume (the floor of a scene with music).
//   tobi-minimal-window [--sdl [MUSIC]]
#include <QApplication>
#include <QWidget>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool withSound = argc > 1 && std::strcmp(argv[1], "--sdl") == 0;
    Mix_Music* music = nullptr;
    if (withSound) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The device's buffer as the game opens it, which the bench may set for both.
        const char* frames = std::getenv("TOBI_AUDIO_BUFFER_FRAMES");
        const long asked = frames ? std::strtol(frames, nullptr, 10) : 0;
        const int buffer = asked > 0 && asked <= 8192 ? static_cast<int>(asked) : 1024;
        if (SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, buffer) == 0 && argc > 2) {
            music = Mix_LoadMUS(argv[2]);
            if (!music)
                std::fprintf(stderr, "tobi-minimal-window: cannot play %s: %s\n", argv[2], Mix_GetError());
            Mix_VolumeMusic(MIX_MAX_VOLUME / 2);  // the game's music volume at 100 per cent
            Mix_PlayMusic(music, -1);
        }
    }
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(400, 316);
    window.show();
    const int code = app.exec();
    if (withSound) {
        Mix_FreeMusic(music);
        Mix_CloseAudio();
        SDL_Quit();
    }
    return code;
}
