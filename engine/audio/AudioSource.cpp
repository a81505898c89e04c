/*
 * Connects a scene component to the audio system: it looks clips up by name, plays only while the
 * component is active and enabled, and stops on disable or destroy. Playback itself is delegated
 * to state_, which receives its mixer once, at construction.
 */
#include "engine/audio/AudioSource.h"

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
AudioMixer* CurrentMixer() {
    AudioSystem* system = AudioSystem::Current();
    return system ? &system->Mixer() : nullptr;
}
}  // namespace

AudioSource::AudioSource() : state_(CurrentMixer()) {}

AudioClipPtr AudioSource::Find(std::string_view name) const {
    AudioSystem* system = AudioSystem::Current();
    AudioClipPtr clip = system ? system->Library().Get(name) : nullptr;
    // Without an audio system the lookup returns null with no log entry, since the name was never
    // checked.
    if (!clip && system) {
        Log::Error("AudioSource: no clip named \"" + std::string(name) + "\"");
    }
    return clip;
}

bool AudioSource::setClip(std::string_view name) {
    AudioClipPtr found = Find(name);
    // Taken before the move below, which leaves `found` empty.
    const bool ok = found != nullptr;
    state_.SetClip(std::move(found));
    return ok;
}

void AudioSource::Play() {
    if (isActiveAndEnabled() && state_.Clip()) {
        state_.Play();
    }
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (isActiveAndEnabled() && clip) {
        state_.PlayOneShot(clip, volumeScale);
    }
}

bool AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
    AudioClipPtr found = Find(clipName);
    PlayOneShot(found, volumeScale);
    // Tells whether the name was found, not whether it was heard: a disabled component returns
    // true and plays nothing.
    return found != nullptr;
}

void AudioSource::OnEnable() {
    if (playOnAwake && state_.Clip()) {
        state_.Play();
    }
}

void AudioSource::OnDisable() {
    state_.Stop();
}

void AudioSource::OnDestroy() {
    state_.Stop();
}

}  // namespace engine
