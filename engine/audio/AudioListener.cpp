/*
 * Holds the process-wide volume and forwards it to the bound mixer, both when it changes and when
 * a mixer is bound.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace engine {

namespace {
float g_volume = 1.0f;
AudioMixer* g_mixer = nullptr;
}  // namespace

float AudioListener::Volume() {
    return g_volume;
}

void AudioListener::SetVolume(float volume) {
    // Infinity and NaN both mute; std::clamp alone would let NaN through to the mix.
    g_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (g_mixer)
        g_mixer->SetListenerVolume(g_volume);
}

void AudioListener::Bind(AudioMixer* mixer) {
    g_mixer = mixer;
    if (g_mixer)
        g_mixer->SetListenerVolume(g_volume);
}

AudioMixer* AudioListener::Bound() {
    return g_mixer;
}

}  // namespace engine
