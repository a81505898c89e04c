#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

void SDLCALL Pull(void* userdata, Uint8* stream, int length) {
    const int frames = length / static_cast<int>(2 * sizeof(float));
    static_cast<AudioMixer*>(userdata)->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(AudioMixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: SDL audio is unavailable (") + SDL_GetError() +
                     "); playing silently");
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
        Log::Warning(std::string("audio: cannot open an output device (") + SDL_GetError() +
                     "); playing silently");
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

std::unique_ptr<AudioBackend> CreateAudioBackend(AudioMixer& mixer, bool headless) {
    if (!headless) {
        if (auto sdl = SdlAudioBackend::Open(mixer))
            return sdl;
    }
    return std::make_unique<NullAudioBackend>(&mixer);
}

}  // namespace engine
