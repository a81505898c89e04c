#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/rx/Routine.h"

namespace tessvane::audio {

// The scene's audio service: one-shot effects on a static source whose pitch follows the
// time scale, the two cube sounds throttled on the wall clock, shots on a dynamic source
// with a random pitch, and one background track at a time with stepwise fades.
//
// Callers use the static operations, which act on the engine's shared instance and do
// nothing while there is none. The sources are AudioSource components in the scene (Create builds
// the usual set); each music source's object is named after its track.
//
// The device-wide sound switch (SetSoundSwitch) is the listener's volume, 1 or 0, and is
// saved with the player's settings; the manager's own switches and volumes scale its
// sounds below it.
class SoundManager : public engine::Behaviour {
  public:
    static constexpr std::string_view SHOOT_SOUND_NAME = "CubeHit";
    static constexpr std::string_view SUBE_DESTROY_SOUND_NAME = "CubeDestroy";
    static constexpr std::string_view MenuMusicName = "MenuMusic";
    static constexpr std::string_view GameMusicName = "GameMusic";

    // The current engine's shared instance; null once it has been destroyed with its scene.
    static SoundManager* Instance();

    // Scene values.
    engine::Ref<engine::AudioSource> dynamicEffectSource;
    engine::Ref<engine::AudioSource> staticEffectSource;
    std::vector<engine::Ref<engine::AudioSource>> musicSources;
    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;
    float fadeAmount = 0.05f;
    float fadeTime = 0.05f;
    float EffectsVolume = 1.0f;
    float MusicVolume = 1.0f;
    bool MusicEnabled = true;
    bool EffectsEnabled = true;

    // A "SoundManager" object with its sources: "DynamicEffects", "StaticEffects" and one
    // looping source per track ("MenuMusic", "GameMusic"), clips from the audio library.
    static SoundManager& Create(engine::Transform* parent = nullptr);

    static void PlayEffect(const engine::AudioClipPtr& clip);
    // Only "CubeHit" and "CubeDestroy" play, each at most once per window of wall-clock
    // time; any other clip plays nothing.
    static void PlayEffectLimitedByTime(const engine::AudioClipPtr& clip,
                                        double milliSecondsUntilNextPlay);
    static void RandomizeEffects(std::span<const engine::AudioClipPtr> clips);
    static void PlayDemoSoundEffect();
    static void SetEffectsEnabled(bool isEnabled);
    static void SetMusicEnabled(bool isEnabled);
    static void ChangeEffectsVolume(float newVolume);
    static void ChangeMusicVolume(float newVolume);
    static void PlayBackgroundMusic(const std::string& objectName);
    static void StopMusic();
    static void ResumeMusic();

    // The device-wide switch: saves it with the settings and sets the listener volume.
    static void SetSoundSwitch(bool enabled);
    // The saved switch (on when nothing is saved).
    static bool SoundSwitch();
    // Sets the listener volume from the saved switch; the instance does it when created.
    static void ApplySavedSoundSwitch();

    float RealEffectsVolume() const { return EffectsEnabled ? EffectsVolume : 0.0f; }
    float RealMusicVolume() const { return MusicEnabled ? MusicVolume : 0.0f; }
    bool IsPlaying() const { return isPlaying; }
    const std::string& PlayingTrackName() const { return playingTrackName; }
    int PlayingTrackIndex() const { return playingTrackIndex; }
    const std::string& LastTrackName() const { return lastTrackName; }
    int LastTrackIndex() const { return lastTrackIndex; }
    // The music source named `trackName`, or null.
    engine::AudioSource* MusicSource(std::string_view trackName) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void DoPlayEffect(const engine::AudioClipPtr& clip);
    void DoPlayEffectLimitedByTime(const engine::AudioClipPtr& clip, double milliseconds);
    void DoRandomizeEffects(std::span<const engine::AudioClipPtr> clips);
    void DoPlayDemoSoundEffect();
    void DoSetMusicEnabled(bool isEnabled);
    void DoChangeMusicVolume(float newVolume);
    void DoPlayBackgroundMusic(const std::string& objectName);
    void DoStopMusic();
    void DoResumeMusic();
    engine::AudioSource* Track(int index) const;
    engine::Routine FadeIn(int index);
    engine::Routine CrossFade(int newIndex, int oldIndex);

    bool isPlaying = false;
    std::string playingTrackName = "Nothing";
    int playingTrackIndex = 0;
    std::string lastTrackName = "Nothing";
    int lastTrackIndex = 0;
    std::optional<engine::WaitForSeconds> waitFadeTime;
    std::chrono::system_clock::time_point nexAllowedTimeToPlayCubeHit;
    std::chrono::system_clock::time_point nexAllowedTimeToPlayCubedestroy;
    bool duplicate = false;
};

// The listener volume kept while a video plays, to put back afterwards (a muted game
// stays muted). Each caller keeps its own, process-wide.
class SavedListenerVolume {
  public:
    void Save();
    void Restore() const;
    float Value() const { return value; }

  private:
    float value = 1.0f;
};

}  // namespace tessvane::audio
