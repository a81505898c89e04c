#include "src/audio/SoundSwitchStore.h"

#include "engine/core/Engine.h"

namespace tessvane::audio {

namespace {
struct InUse {
    SoundSwitchStore* store = nullptr;
};
}  // namespace

SoundSwitchStore* SoundSwitchStore::Current() {
    const InUse* held = engine::Engine::CurrentServices().Find<InUse>();
    return held ? held->store : nullptr;
}

void SoundSwitchStore::Use(SoundSwitchStore* store) {
    engine::Engine::CurrentServices().Get<InUse>().store = store;
}

void SoundSwitchStore::Leave(const SoundSwitchStore* store) {
    // Found, not made: a store may leave while its engine's services end.
    if (InUse* held = engine::Engine::CurrentServices().Find<InUse>(); held && held->store == store)
        held->store = nullptr;
}

}  // namespace tessvane::audio
