#include "src/audio/SoundClips.h"

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace tessvane::audio {

engine::AudioClipPtr Clip(std::string_view name) {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    if (!audio)
        return nullptr;
    engine::AudioClipPtr clip = audio->Library().Get(name);
    // A template naming a clip the recipes lack would just stay silent.
    if (!clip)
        engine::Log::Error("No sound clip named \"" + std::string(name) + "\" in " +
                           engine::AudioLibrary::kRecipeFile);
    return clip;
}

}  // namespace tessvane::audio
