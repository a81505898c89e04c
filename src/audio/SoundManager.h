#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace tessvane::audio {

// The scene's audio service. For now it plays nothing: callers already go through it,
// and the mixing, throttling and music fades arrive with the sound issue.
class SoundManager : public engine::Behaviour {
  public:
    static constexpr std::string_view SHOOT_SOUND_NAME = "CubeHit";
    static constexpr std::string_view SUBE_DESTROY_SOUND_NAME = "CubeDestroy";

    static inline engine::Ref<SoundManager> Instance;

    static void PlayEffect(const engine::AudioClipPtr&) {}
    static void PlayEffectLimitedByTime(const engine::AudioClipPtr&,
                                        double /*milliSecondsUntilNextPlay*/) {}
    static void RandomizeEffects(std::span<const engine::AudioClipPtr>) {}
    static void PlayDemoSoundEffect() {}
    static void SetEffectsEnabled(bool) {}
    static void SetMusicEnabled(bool) {}
    static void ChangeEffectsVolume(float) {}
    static void ChangeMusicVolume(float) {}
    static void PlayBackgroundMusic(const std::string& /*objectName*/) {}
    static void StopMusic() {}
    static void ResumeMusic() {}
};

}  // namespace tessvane::audio
