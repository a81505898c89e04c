/*
 * Keeps a source's settings and passes changes on to the mixer voices it started, through the ids
 * it holds. One id belongs to the current clip and a fixed table holds those of the one-shots.
 * Settings are stored before the mixer is checked, so they are kept even when there is none.
 */
#include "engine/audio/SourceState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

SourceState::SourceState(AudioMixer* mixer) : mixer_(mixer) {}

SourceState::~SourceState() {
    Stop();
}

void SourceState::SetClip(AudioClipPtr clip) {
    if (clip == clip_)
        return;
    if (mixer_)
        mixer_->Stop(voice_);
    voice_ = {};
    clip_ = std::move(clip);
}

void SourceState::SetVolume(float volume) {
    // std::clamp would let NaN through, so non-finite input is turned into silence first.
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (volume == volume_)
        return;
    volume_ = volume;
    if (!mixer_)
        return;
    mixer_->SetVolume(voice_, volume_);
    // A shot of scale 0.5 under volume 0.5 plays at 0.25.
    for (const OneShot& shot : oneShots_)
        mixer_->SetVolume(shot.voice, volume_ * shot.scale);
}

void SourceState::SetPitch(float pitch) {
    // Unlike volume, a non-finite pitch is ignored and the last good one stays.
    if (!std::isfinite(pitch))
        return;
    pitch = std::clamp(pitch, 0.0f, AudioMixer::kMaxPitch);
    if (pitch == pitch_)
        return;
    pitch_ = pitch;
    if (!mixer_)
        return;
    mixer_->SetPitch(voice_, pitch_);
    for (const OneShot& shot : oneShots_)
        mixer_->SetPitch(shot.voice, pitch_);
}

void SourceState::SetLoop(bool loop) {
    if (loop == loop_)
        return;
    loop_ = loop;
    if (mixer_)
        mixer_->SetLoop(voice_, loop_);
}

void SourceState::Play() {
    if (!mixer_)
        return;
    mixer_->Stop(voice_);
    voice_ = mixer_->Play(clip_, volume_, pitch_, loop_);
}

void SourceState::Stop() {
    if (!mixer_)
        return;
    mixer_->Stop(voice_);
    voice_ = {};
    for (OneShot& shot : oneShots_) {
        mixer_->Stop(shot.voice);
        shot.voice = {};
    }
}

void SourceState::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!mixer_ || !clip)
        return;
    if (!std::isfinite(volumeScale) || volumeScale < 0.0f)
        volumeScale = 0.0f;
    const VoiceId voice = mixer_->Play(clip, volume_ * volumeScale, pitch_, false);
    // Without a voice there is nothing to track, so no entry is given up for it.
    if (!voice)
        return;
    // Reuse a finished entry; when all are busy the oldest one keeps sounding but no
    // longer follows volume and pitch changes.
    int index = -1;
    for (int i = 0; i < kMaxOneShots; ++i) {
        if (!mixer_->IsPlaying(oneShots_[i].voice)) {
            index = i;
            break;
        }
    }
    // The cursor moves on just when the table is full, running from 0 to 15 and back to 0.
    if (index < 0) {
        index = nextOneShot_;
        nextOneShot_ = (nextOneShot_ + 1) % kMaxOneShots;
    }
    oneShots_[index] = {voice, volumeScale};
}

bool SourceState::IsPlaying() const {
    if (!mixer_)
        return false;
    if (mixer_->IsPlaying(voice_))
        return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [this](const OneShot& shot) { return mixer_->IsPlaying(shot.voice); });
}

}  // namespace engine
