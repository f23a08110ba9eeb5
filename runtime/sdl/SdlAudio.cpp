// SPDX-License-Identifier: GPL-3.0-or-later
// SDL2_mixer backend of Audio: opening a device (real, dummy or none), the effect cache on
// channel 0, and the looping music track with its on/off switch.
#include "runtime/sdl/SdlAudio.h"

#include "runtime/sdl/SoundFile.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr long kFewestBufferFrames = 256;
constexpr long kMostBufferFrames = 8192;
constexpr int kEffectChannel = 0;
// Music plays 6 dB below full scale (half the amplitude), so effects stand out over it.
constexpr int kMusicVolume = MIX_MAX_VOLUME / 2;
constexpr Uint32 kPollMs = 4;
// A waiting effect gives up this long after its length, so a stalled device cannot hang the game.
constexpr double kWaitSlackMs = 1000;
// A lost device that cannot be opened again is tried again this often, on the dummy meanwhile.
constexpr Uint64 kReopenEveryMs = 2000;
// SDL numbers its open devices from 1; the mixer opens one.
constexpr SDL_AudioDeviceID kHighestDeviceId = 32;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

// Caps on what a file beside the game may hold. The game's own effects last at most a few seconds
// and its tunes under a minute; a waiting effect holds the whole game for its length.
constexpr SoundLimits kEffectLimits{.maxBytes = std::size_t{4} * 1024 * 1024, .maxMs = 30'000};
constexpr SoundLimits kMusicLimits{.maxBytes = std::size_t{16} * 1024 * 1024, .maxMs = std::numeric_limits<double>::infinity()};

// Only WAV and OGG reach SDL2_mixer, named as such: its MP3, MOD and MIDI decoders would try
// their luck on random bytes and some of them talk on stderr.
Mix_MusicType musicTypeOf(SoundFile::Kind kind) { return kind == SoundFile::Kind::Wav ? MUS_WAV : MUS_OGG; }

SDL_RWops* memoryOf(const SoundFile& file)
{
    return SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
}

// ALSA reports a missing sound card (and, later, any buffer underrun) on stderr through its error
// handler; while SdlAudio lives it gets one that says nothing. The library is found at run time.
// NOLINTNEXTLINE(cert-dcl50-cpp): the handler has the C signature ALSA calls it with.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

class QuietAlsa {
public:
    QuietAlsa()
        : m_lib(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL))
    {
        if (m_lib)
            m_setHandler = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(m_lib, "snd_lib_error_set_handler"));
        if (m_setHandler)
            m_setHandler(quietAlsaError);
    }
    ~QuietAlsa()
    {
        if (m_setHandler)
            m_setHandler(nullptr);
        if (m_lib)
            dlclose(m_lib);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    void* m_lib = nullptr;
    int (*m_setHandler)(AlsaErrorHandler) = nullptr;
};

// The device's buffer in frames. The bench measures other sizes through TOBI_AUDIO_BUFFER_FRAMES,
// a power of two from 256 to 8192; anything else there is ignored.
int bufferFrames()
{
    const char* asked = std::getenv("TOBI_AUDIO_BUFFER_FRAMES");
    if (!asked || !*asked)
        return kBufferFrames;
    char* end = nullptr;
    const long frames = std::strtol(asked, &end, 10);
    const bool powerOfTwo = frames > 0 && (frames & (frames - 1)) == 0;
    return *end == '\0' && powerOfTwo && frames >= kFewestBufferFrames && frames <= kMostBufferFrames ? int(frames)
                                                                                                     : kBufferFrames;
}

// Starts SDL audio and the mixer on whichever driver SDL picks; leaves nothing behind on failure.
bool openMixer()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(kFrequency, kFormat, kOutputChannels, bufferFrames()) == 0)
        return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// No sound card: the dummy driver plays nothing but still decodes files and keeps time.
bool openDummyMixer()
{
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool open = openMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return open;
}

void closeMixer()
{
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The mixer's device: the one SDL has playing. The mixer does not tell its number.
SDL_AudioDeviceID playingDevice()
{
    for (SDL_AudioDeviceID id = 1; id <= kHighestDeviceId; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING)
            return id;
    return 0;
}

} // namespace

struct SdlAudio::Impl {
    QuietAlsa quietAlsa; // first in, last out: it outlives SDL
    bool open = false;
    SDL_AudioDeviceID device = 0; // whose status tells when SDL has lost it
    bool onStandIn = false;       // the device was lost and could not be opened again: on the dummy
    Uint64 nextReopenMs = 0;
    std::string musicPath;
    bool musicOn = true;
    int volumePercent = 100;
    bool muted = false;
    bool musicSilenced = false;
    double bytesPerMs = 0; // of the opened device's format, which every loaded chunk is converted to
    // Loaded effects by path; a null entry remembers a file that would not load.
    std::unordered_map<std::string, ChunkPtr> chunks;
    SoundFile musicFile; // the track streams from these bytes, so they outlive it
    MusicPtr music;
    std::unordered_set<std::string> reported;

    // A file that is there but cannot be used is named on stderr, once; the game goes on silent.
    void report(const std::string& path, const std::string& problem)
    {
        if (reported.insert(path).second)
            std::fprintf(stderr, "tobi: sound file %s is not played: %s\n", path.c_str(), problem.c_str());
    }

    ChunkPtr loadChunk(const std::string& path)
    {
        const SoundFile file = readSoundFile(path, kEffectLimits);
        if (!file.problem.empty())
            report(path, file.problem);
        if (file.kind == SoundFile::Kind::None)
            return nullptr;
        ChunkPtr loaded(Mix_LoadWAV_RW(memoryOf(file), SDL_TRUE));
        if (!loaded) {
            report(path, std::string("cannot be decoded: ") + Mix_GetError());
            return nullptr;
        }
        if (lengthMs(loaded.get()) > kEffectLimits.maxMs) {
            report(path, "longer than " + std::to_string(std::lround(kEffectLimits.maxMs / 1000)) + " s");
            return nullptr;
        }
        return loaded;
    }

    Mix_Chunk* chunk(const std::string& path)
    {
        auto found = chunks.find(path);
        if (found == chunks.end())
            found = chunks.emplace(path, loadChunk(path)).first;
        return found->second.get();
    }

    double lengthMs(const Mix_Chunk* chunk) const { return chunk->alen / bytesPerMs; }

    int effectVolume() const { return muted ? 0 : MIX_MAX_VOLUME * volumePercent / 100; }
    int musicVolume() const { return muted || musicSilenced ? 0 : kMusicVolume * volumePercent / 100; }
    // Volume 0 rather than halting: what plays goes on unheard and keeps its place.
    void applyVolumes() const
    {
        if (!open)
            return;
        Mix_Volume(-1, effectVolume());
        Mix_VolumeMusic(musicVolume());
    }

    // After the mixer opened: the device's format, the channel and the volumes.
    bool takeOpenedMixer()
    {
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
            closeMixer();
            return false;
        }
        open = true;
        device = playingDevice();
        bytesPerMs = frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8) / 1000.0;
        Mix_AllocateChannels(1);
        applyVolumes();
        return true;
    }

    // Whatever plays is let go with the mixer; effects load again as they are played.
    void closeDevice()
    {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        chunks.clear();
        music.reset();
        closeMixer();
        open = false;
    }

    // Starts the current track, or, switched off, starts it muted and paused at once, so not
    // even one buffer of it is heard.
    void startMusic()
    {
        if (!music)
            return;
        if (musicOn) {
            Mix_PlayMusic(music.get(), -1);
            return;
        }
        Mix_VolumeMusic(0);
        Mix_PlayMusic(music.get(), -1);
        Mix_PauseMusic();
        Mix_VolumeMusic(musicVolume());
    }

    // A device SDL reports lost (the sound server restarted, the card went away) is closed and
    // opened again, on whatever SDL finds now; the track starts over. Until a real device opens
    // the dummy stands in, so effects keep their lengths, and the real one is tried again now and then.
    void reopenIfLost()
    {
        if (!open || (!onStandIn && (device == 0 || SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED)))
            return;
        if (onStandIn && SDL_GetTicks64() < nextReopenMs)
            return;
        if (!onStandIn)
            std::fprintf(stderr, "tobi: the audio device was lost; opening it again\n");
        closeDevice();
        onStandIn = !openMixer();
        if (onStandIn && !openDummyMixer())
            return;
        nextReopenMs = SDL_GetTicks64() + kReopenEveryMs;
        if (!takeOpenedMixer())
            return;
        if (!musicPath.empty())
            music = loadMusic(musicPath, musicFile);
        startMusic();
    }

    // A track streams from `file`'s bytes, which must outlive it; null when it cannot be used.
    MusicPtr loadMusic(const std::string& path, SoundFile& file)
    {
        file = readSoundFile(path, kMusicLimits);
        if (!file.problem.empty())
            report(path, file.problem);
        if (file.kind == SoundFile::Kind::None)
            return nullptr;
        MusicPtr loaded(Mix_LoadMUSType_RW(memoryOf(file), musicTypeOf(file.kind), SDL_TRUE));
        if (!loaded)
            report(path, std::string("cannot be decoded: ") + Mix_GetError());
        return loaded;
    }
};

SdlAudio::SdlAudio()
    : m_impl(std::make_unique<Impl>())
{
    // Otherwise SDL turns SIGINT and SIGTERM into events that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    if (!openMixer() && !openDummyMixer())
        return;
    if (!m_impl->takeOpenedMixer())
        return;
    Mix_Init(MIX_INIT_OGG); // WAV needs no decoder library; without OGG support music just fails to load
}

SdlAudio::~SdlAudio()
{
    if (m_impl->open) {
        m_impl->closeDevice();
        Mix_Quit();
    }
    SDL_Quit(); // also drops the hints set above
}

std::future<std::unique_ptr<SdlAudio>> SdlAudio::openInBackground()
{
    using Promise = std::promise<std::unique_ptr<SdlAudio>>;
    auto promise = std::make_unique<Promise>();
    auto future = promise->get_future();
    const auto open = [](void* data) -> int {
        std::unique_ptr<Promise> result(static_cast<Promise*>(data));
        result->set_value(std::make_unique<SdlAudio>());
        return 0;
    };
    if (SDL_Thread* thread = SDL_CreateThread(open, "audio-open", promise.get())) {
        static_cast<void>(promise.release());  // the thread owns it now
        SDL_DetachThread(thread);
    } else {
        promise->set_value(std::make_unique<SdlAudio>());
    }
    return future;
}

bool SdlAudio::isOpen() const
{
    return m_impl->open;
}

void SdlAudio::reopenIfLost()
{
    m_impl->reopenIfLost();
}

void SdlAudio::playEffect(const std::string& path, bool wait)
{
    m_impl->reopenIfLost();
    if (!m_impl->open)
        return;
    Mix_Chunk* const chunk = m_impl->chunk(path);
    if (!chunk)
        return;

    Mix_HaltChannel(kEffectChannel);
    if (Mix_PlayChannel(kEffectChannel, chunk, 0) < 0 || !wait)
        return;

    // A waiting effect holds for at least its length on the clock: the mixer lets the channel go
    // as soon as its last sample is mixed, a buffer before it is heard.
    const double start = static_cast<double>(SDL_GetTicks64());
    const double heard = start + m_impl->lengthMs(chunk);
    const double deadline = heard + kWaitSlackMs;
    // The time is read from the clock each pass, never stepped (cert-flp30-c does not apply).
    for (double now = start; now < heard || (Mix_Playing(kEffectChannel) && now < deadline);
         now = static_cast<double>(SDL_GetTicks64()))  // NOLINT(cert-flp30-c)
        SDL_Delay(kPollMs);
}

void SdlAudio::setMusic(const std::string& path)
{
    m_impl->reopenIfLost();
    if (!m_impl->open)
        return;
    Mix_HaltMusic();
    m_impl->music.reset();
    m_impl->musicPath = path;
    m_impl->music = m_impl->loadMusic(path, m_impl->musicFile);
    m_impl->startMusic();
}

void SdlAudio::setMusicEnabled(bool on)
{
    m_impl->musicOn = on;
    if (!m_impl->open)
        return;
    if (on)
        Mix_ResumeMusic();
    else
        Mix_PauseMusic();
}

void SdlAudio::setMuted(bool muted)
{
    m_impl->muted = muted;
    m_impl->applyVolumes();
}

void SdlAudio::setVolume(int percent)
{
    m_impl->volumePercent = std::clamp(percent, 0, 100);
    m_impl->applyVolumes();
}

void SdlAudio::silenceMusic(bool silent)
{
    m_impl->musicSilenced = silent;
    m_impl->applyVolumes();
}

void SdlAudio::checkEffect(const std::string& path)
{
    if (m_impl->open)
        m_impl->chunk(path);  // kept, as a first play would keep it
}

void SdlAudio::checkMusic(const std::string& path)
{
    if (!m_impl->open)
        return;
    SoundFile file;
    m_impl->loadMusic(path, file);
}

bool SdlAudio::effectPlaying() { return m_impl->open && Mix_Playing(kEffectChannel) != 0; }

double SdlAudio::effectLengthMs(const std::string& path)
{
    if (!m_impl->open)
        return 0;
    const Mix_Chunk* const chunk = m_impl->chunk(path);
    return chunk ? m_impl->lengthMs(chunk) : 0;
}
