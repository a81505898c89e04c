#include "src/player/Shot.h"

#include "engine/core/Log.h"

namespace tessvane::player {

void Shot::Awake() {
    poolableHelper = std::make_unique<track::pools::PoolableObjectHelper<Shot>>(
        this, deactivated.AsObservable());
    if (shotParticleSystem)
        defaultStartColor = shotParticleSystem->system().startColor;
    damage = gameObject().GetComponent<player::Damage>();
    if (!damage) {
        // A shot must carry damage; make one so a broken template still plays.
        engine::Log::Error("Shot '" + gameObject().name() + "' has no Damage");
        damage = &gameObject().AddComponent<player::Damage>();
    }
    if (!moveForward)
        moveForward = gameObject().GetComponent<ConstantForwardMover>();
}

void Shot::Reset() {
    if (shotParticleSystem)
        shotParticleSystem->system().startColor = defaultStartColor;
    damage->Reset();
}

void Shot::ReturnToPool() {
    // Going through the deactivation keeps a single way back to the pool.
    if (gameObject().activeSelf())
        gameObject().SetActive(false);
    else
        poolableHelper->ReturnToPool();
}

engine::rx::Observable<Shot*> Shot::WhenReadyToReturn() {
    return poolableHelper->WhenReadyToReturn();
}

void Shot::OnDisable() {
    // A shot being destroyed (its scene going) has no pool to go back to.
    if (gameObject().IsDestroyRequested())
        return;
    deactivated.OnNext(this);
}

}  // namespace tessvane::player
