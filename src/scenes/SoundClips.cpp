/*
 * Looks up a named clip in the current audio system, giving null without one.
 */
#include "src/scenes/SoundClips.h"

#include "engine/audio/AudioSystem.h"

namespace tessvane::scenes {

engine::AudioClipPtr Clip(std::string_view name) {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    return audio ? audio->Library().Get(name) : nullptr;
}

}  // namespace tessvane::scenes
