/*
 * Routes static calls to the one manager the current engine holds, which plays effects through two
 * sources and music through one source per track. Create builds the object and its sources, and
 * Awake claims the shared slot or marks the newcomer as a duplicate and destroys it. Music
 * requests first choose a playing index; a coroutine then fades that track in, or fades it against
 * the last one, and records it as the last track. Stop and resume act on that record. The sound
 * switch works apart from all this, on the listener's volume.
 */
#include "src/audio/SoundManager.h"

#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/audio/SoundSwitchStore.h"

namespace tessvane::audio {

namespace {

// Kept among the current engine's services, so each engine has its own instance and not one for
// the whole process.
struct SharedInstance {
    engine::Ref<SoundManager> live;
};

engine::Ref<SoundManager>& Shared() {
    return engine::Engine::CurrentServices().Get<SharedInstance>().live;
}

// Each source gets a child object of its own. For music the object's name is the lookup key used
// by MusicSource and DoPlayBackgroundMusic, so it must equal the track name.
engine::AudioSource& Source(engine::GameObject& parent, std::string name) {
    engine::GameObject& go = engine::GameObject::Create(std::move(name), parent.transform());
    auto& source = go.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    return source;
}

}  // namespace

SoundManager& SoundManager::Create(engine::Transform* parent) {
    engine::GameObject& go = parent ? engine::GameObject::Create("SoundManager", *parent)
                                    : engine::GameObject::Create("SoundManager");
    // The sources exist before the manager wakes, as they would in a built scene.
    engine::AudioSource& dynamicSource = Source(go, "DynamicEffects");
    engine::AudioSource& staticSource = Source(go, "StaticEffects");
    std::vector<engine::Ref<engine::AudioSource>> tracks;
    for (std::string_view name : {MenuMusicName, GameMusicName}) {
        engine::AudioSource& track = Source(go, std::string(name));
        track.setLoop(true);
        track.setClip(name);
        tracks.emplace_back(track);
    }
    // Awake reads none of the source fields, so they can be filled in after the component is
    // added.
    auto& manager = go.AddComponent<SoundManager>();
    manager.dynamicEffectSource = dynamicSource;
    manager.staticEffectSource = staticSource;
    manager.musicSources = std::move(tracks);
    return manager;
}

void SoundManager::Awake() {
    SoundManager* current = Instance();
    // The first manager wins. The flag is needed because the newcomer's Update and OnDestroy may
    // still run, and neither may act for the shared one.
    if (current && current != this) {
        duplicate = true;
        engine::Destroy(gameObject());
        return;
    }
    Shared() = this;
    // The wait is built once from fadeTime, so a later change of fadeTime does not alter the
    // fades. Both fades dereference it and therefore need Awake to have run.
    waitFadeTime.emplace(fadeTime);
    // Both windows start already open: the throttle refuses only while the allowed time is later
    // than now.
    const auto now = engine::Time::UtcNow();
    nexAllowedTimeToPlayCubeHit = now;
    nexAllowedTimeToPlayCubedestroy = now;
    ApplySavedSoundSwitch();
}

void SoundManager::OnDestroy() {
    // The slot is cleared only by its holder, so destroying another manager leaves the live one in
    // place.
    if (!duplicate && Instance() == this)
        Shared().Reset();
}

void SoundManager::Update() {
    if (duplicate)
        return;
    // Effects slow down with slow motion.
    engine::AudioSource* s = staticEffectSource.get();
    // Only the static source follows the time scale; the dynamic one keeps the random pitch set in
    // DoRandomizeEffects.
    const float pitch = engine::Time::timeScale();
    if (s && s->pitch() != pitch)
        s->setPitch(pitch);
}

engine::AudioSource* SoundManager::MusicSource(std::string_view trackName) const {
    for (const auto& source : musicSources) {
        if (source && source->gameObject().name() == trackName)
            return source.get();
    }
    return nullptr;
}

// Null stands for an index out of range as well as for a source that is gone, so callers need one
// test only.
engine::AudioSource* SoundManager::Track(int index) const {
    if (index < 0 || index >= static_cast<int>(musicSources.size()))
        return nullptr;
    return musicSources[static_cast<std::size_t>(index)].get();
}

// ---- the static entry points ----

SoundManager* SoundManager::Instance() {
    return Shared().get();
}

void SoundManager::PlayEffect(const engine::AudioClipPtr& clip) {
    if (SoundManager* m = Instance())
        m->DoPlayEffect(clip);
}
void SoundManager::PlayEffectLimitedByTime(const engine::AudioClipPtr& clip,
                                           double milliSecondsUntilNextPlay) {
    if (SoundManager* m = Instance())
        m->DoPlayEffectLimitedByTime(clip, milliSecondsUntilNextPlay);
}
void SoundManager::RandomizeEffects(std::span<const engine::AudioClipPtr> clips) {
    if (SoundManager* m = Instance())
        m->DoRandomizeEffects(clips);
}
void SoundManager::PlayDemoSoundEffect() {
    if (SoundManager* m = Instance())
        m->DoPlayDemoSoundEffect();
}
void SoundManager::SetEffectsEnabled(bool isEnabled) {
    // No source is touched; RealEffectsVolume reads the flag when a later effect starts.
    if (SoundManager* m = Instance())
        m->EffectsEnabled = isEnabled;
}
void SoundManager::SetMusicEnabled(bool isEnabled) {
    if (SoundManager* m = Instance())
        m->DoSetMusicEnabled(isEnabled);
}
void SoundManager::ChangeEffectsVolume(float newVolume) {
    if (SoundManager* m = Instance())
        m->EffectsVolume = newVolume;
}
void SoundManager::ChangeMusicVolume(float newVolume) {
    if (SoundManager* m = Instance())
        m->DoChangeMusicVolume(newVolume);
}
void SoundManager::PlayBackgroundMusic(const std::string& objectName) {
    if (SoundManager* m = Instance())
        m->DoPlayBackgroundMusic(objectName);
}
void SoundManager::StopMusic() {
    if (SoundManager* m = Instance())
        m->DoStopMusic();
}
void SoundManager::ResumeMusic() {
    if (SoundManager* m = Instance())
        m->DoResumeMusic();
}

// ---- effects ----

void SoundManager::DoPlayEffect(const engine::AudioClipPtr& clip) {
    engine::AudioSource* s = staticEffectSource.get();
    if (s && clip)
        s->PlayOneShot(clip, RealEffectsVolume());
}

void SoundManager::DoPlayEffectLimitedByTime(const engine::AudioClipPtr& clip,
                                             double milliseconds) {
    if (!clip)
        return;
    // Picks the window that belongs to the clip, so the two cube sounds never block each other.
    std::chrono::system_clock::time_point* nextAllowed = nullptr;
    if (clip->Name() == SHOOT_SOUND_NAME)
        nextAllowed = &nexAllowedTimeToPlayCubeHit;
    else if (clip->Name() == SUBE_DESTROY_SOUND_NAME)
        nextAllowed = &nexAllowedTimeToPlayCubedestroy;
    if (!nextAllowed)
        return;
    const auto now = engine::Time::UtcNow();
    if (*nextAllowed > now)
        return;
    // With a window of 100 ms, a hit at 0 plays and moves the limit to 100; one at 60 is dropped
    // without extending it; one at 100 plays again.
    DoPlayEffect(clip);
    *nextAllowed = now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                             std::chrono::duration<double, std::milli>(milliseconds));
}

void SoundManager::DoRandomizeEffects(std::span<const engine::AudioClipPtr> clips) {
    engine::AudioSource* s = dynamicEffectSource.get();
    if (!s || clips.empty())
        return;
    // The index is used unchecked, so this relies on the integer range leaving out its upper
    // bound: three clips give 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(clips.size()));
    const float pitch = engine::Random::Range(lowPitchRange, highPitchRange);
    s->setPitch(pitch);
    // Clip and pitch stay on the source afterwards, and DoPlayDemoSoundEffect plays whatever was
    // left here.
    s->setClip(clips[static_cast<std::size_t>(index)]);
    s->setVolume(RealEffectsVolume());
    s->Play();
}

void SoundManager::DoPlayDemoSoundEffect() {
    engine::AudioSource* s = dynamicEffectSource.get();
    // A demo still sounding is left to finish, so a burst of calls does not restart it over and
    // over.
    if (!s || s->isPlaying())
        return;
    s->setVolume(EffectsVolume);
    s->Play();
}

// ---- music ----

void SoundManager::DoSetMusicEnabled(bool isEnabled) {
    // Muting leaves the track running at volume 0, so switching music on again continues it in
    // place. During a fade the target also drops to 0, which ends the loop at its next check.
    MusicEnabled = isEnabled;
    if (engine::AudioSource* track = Track(playingTrackIndex))
        track->setVolume(isEnabled ? MusicVolume : 0.0f);
}

void SoundManager::DoChangeMusicVolume(float newVolume) {
    MusicVolume = newVolume;
    if (engine::AudioSource* track = Track(playingTrackIndex))
        track->setVolume(newVolume);
}

void SoundManager::DoPlayBackgroundMusic(const std::string& objectName) {
    if (musicSources.empty())
        return;
    // A name that matches no source leaves the playing name and index as they were.
    for (std::size_t i = 0; i < musicSources.size(); ++i) {
        const auto& source = musicSources[i];
        if (source && source->gameObject().name() == objectName) {
            playingTrackName = objectName;
            playingTrackIndex = static_cast<int>(i);
            break;
        }
    }
    // Asking again for the track recorded as last does nothing, so the music does not restart.
    if (!isPlaying)
        engine::StartCoroutine(*this, FadeIn(playingTrackIndex));
    else if (playingTrackIndex != lastTrackIndex)
        engine::StartCoroutine(*this, CrossFade(playingTrackIndex, lastTrackIndex));
}

engine::Routine SoundManager::FadeIn(int index) {
    // Set before the first wait, so a request that arrives during the fade takes the cross-fade
    // branch.
    isPlaying = true;
    lastTrackName = playingTrackName;
    lastTrackIndex = index;
    engine::AudioSource* track = Track(index);
    if (!track)
        co_return;
    track->setVolume(0);
    track->Play();
    // The source can be destroyed while the coroutine waits. The Ref then tests false and ends the
    // loop, where the raw pointer would dangle.
    const engine::Ref<engine::AudioSource> keep = track;
    // The target is read anew at each step, so volume changes count during the fade. From 0 to 1
    // by 0.05 takes about twenty steps of 0.05 s, roughly a second. The last step can pass the
    // target: for 0.52 it goes from 0.50 to 0.55.
    while (keep && keep->volume() < RealMusicVolume()) {
        keep->setVolume(keep->volume() + fadeAmount);
        co_await *waitFadeTime;
    }
}

engine::Routine SoundManager::CrossFade(int newIndex, int oldIndex) {
    const engine::Ref<engine::AudioSource> next = Track(newIndex);
    const engine::Ref<engine::AudioSource> previous = Track(oldIndex);
    // Copied now because another request can change playingTrackName while this routine waits.
    const std::string nextName = playingTrackName;
    if (next) {
        next->setVolume(0);
        next->Play();
    }
    // Only the new track's volume decides when the fade ends; the old one just loses the same
    // amount per step.
    while (next && next->volume() < RealMusicVolume()) {
        if (previous)
            previous->setVolume(previous->volume() - fadeAmount);
        next->setVolume(next->volume() + fadeAmount);
        co_await *waitFadeTime;
    }
    // The old track may still be audible when the loop ends, for example if it started louder than
    // the new target, so it is silenced and stopped outright. Without a new track the loop is
    // skipped and this happens at once.
    if (previous) {
        previous->setVolume(0);
        previous->Stop();
    }
    isPlaying = true;
    lastTrackName = nextName;
    lastTrackIndex = newIndex;
}

// Leaves isPlaying and the indices alone, so DoResumeMusic finds the same track again.
void SoundManager::DoStopMusic() {
    if (engine::AudioSource* track = Track(lastTrackIndex))
        track->Stop();
}

void SoundManager::DoResumeMusic() {
    if (engine::AudioSource* track = Track(lastTrackIndex))
        track->Play();
}

// ---- the device-wide switch ----

void SoundManager::SetSoundSwitch(bool enabled) {
    if (SoundSwitchStore* store = SoundSwitchStore::Current())
        store->SaveSoundSwitch(enabled);
    // Applied even without a store; the switch then works but is not kept.
    engine::AudioListener::SetVolume(enabled ? 1.0f : 0.0f);
}

bool SoundManager::SoundSwitch() {
    const SoundSwitchStore* store = SoundSwitchStore::Current();
    return store ? store->SavedSoundSwitch() : true;
}

void SoundManager::ApplySavedSoundSwitch() {
    engine::AudioListener::SetVolume(SoundSwitch() ? 1.0f : 0.0f);
}

void SavedListenerVolume::Save() {
    value = engine::AudioListener::Volume();
}

// Before any Save this sets the initial value, full volume.
void SavedListenerVolume::Restore() const {
    engine::AudioListener::SetVolume(value);
}

}  // namespace tessvane::audio
