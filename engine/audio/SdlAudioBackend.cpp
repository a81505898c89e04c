#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioBackend.h"

namespace engine {

namespace {

void SDLCALL Pull(void* userdata, Uint8* stream, int length) {
    const int frames = length / static_cast<int>(2 * sizeof(float));
    static_cast<AudioMixer*>(userdata)->Render(reinterpret_cast<float*>(stream), frames);
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
void QuietAlsaLine(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints a screenful of its own configuration errors where there is no sound card,
// before SDL can tell us what failed. SDL loads the same library, so its handler is ours.
void QuietAlsa() {
    static const bool done = [] {
        // Kept loaded for good: the handler must outlive every use of the library.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa)
            return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&QuietAlsaLine);
        return true;
    }();
    (void)done;
}
#else
void QuietAlsa() {}
#endif

void Tell(std::string* problem, std::string text) {
    if (problem)
        *problem = std::move(text);
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(AudioMixer& mixer, std::string* problem) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Tell(problem, std::string("SDL audio is unavailable (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = mixer.SampleRate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = &Pull;
    wanted.userdata = &mixer;
    // No changes allowed: SDL converts to whatever the device really wants.
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        Tell(problem, std::string("cannot open an output device (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(device));
}

SdlAudioBackend::~SdlAudioBackend() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<AudioBackend> CreateAudioBackend(AudioMixer& mixer, bool headless,
                                                 std::string* problem) {
    if (!headless) {
        if (auto sdl = SdlAudioBackend::Open(mixer, problem))
            return sdl;
    }
    return std::make_unique<NullAudioBackend>(&mixer);
}

}  // namespace engine
