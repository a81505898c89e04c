/*
 * Takes one craft from creation to death. Awake prepares the explosion and the stats manager,
 * Start publishes the craft in the shared player variable, and while enabled it listens for the
 * game events that start it or flip it. StartPlaying can also be called directly, even before
 * Start, so neither may undo the other. DestroyPlayer sets the destroyed flag, which blocks a
 * second death, a later start or a celebration, and tells OnDestroy to let the explosion outlive
 * the craft.
 */
#include "src/player/PlayerCharacter.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tweening/TransformTweens.h"
#include "engine/tweening/Tweens.h"
#include "src/audio/SoundManager.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/AutoShooter.h"
#include "src/player/ForwardMover.h"
#include "src/player/PlayerParameters.h"
#include "src/player/PlayerVariable.h"

namespace tessvane::player {

using flow::events::GameEventType;
using flow::events::GameEventUtil;

void PlayerCharacter::Awake() {
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>())
        bounds = box->bounds();
    if (Parameters && Parameters->PlayerDestroyedFxPrefab) {
        // Made ahead of time so that the death only has to play it, and without a parent so that
        // it is not removed along with the craft.
        engine::GameObject& fx = engine::Instantiate(Parameters->PlayerDestroyedFxPrefab);
        destroyedFx = fx.GetComponent<IPlayableEffect>();
        if (destroyedFx)
            destroyedFxObject = &fx;
        else
            engine::Log::Error("El efecto no implementa IPlayableEffect");
    }
    isPlaying = false;
    // Called only to build the manager now; the result is not needed here.
    StatsManager();
}

void PlayerCharacter::Start() {
    // A run may already have started it (a second chance starts it directly).
    if (trail && !isPlaying)
        trail->SetActive(false);
    if (Parameters && Parameters->Player)
        Parameters->Player->Value = this;
    GetAutoShooter();
}

void PlayerCharacter::OnEnable() {
    gameEvents = engine::EventBus::AddListener<flow::events::MMGameEvent>(this);
}

void PlayerCharacter::OnDisable() {
    gameEvents.Disconnect();
    // Enabling the craft again reconnects the events but does not resume play; that takes another
    // StartPlaying.
    isPlaying = false;
}

void PlayerCharacter::OnDestroy() {
    // A craft replaced on the menu leaves no idle explosion behind; one that died keeps
    // its explosion playing.
    if (destroyedFxObject && !destroyed)
        engine::Destroy(*destroyedFxObject);
}

void PlayerCharacter::OnEvent(const flow::events::MMGameEvent& e) {
    if (e.EventName == GameEventUtil::ToGameEventString(GameEventType::StartPlaying))
        StartPlaying();
    else if (e.EventName == GameEventUtil::ToGameEventString(GameEventType::PickUpPowerUp))
        RotateEffect();
}

PlayerStatsManager& PlayerCharacter::StatsManager() {
    // Built on first request, so a component asking before this Awake still gets it. The callback
    // captures this, which stays valid because the craft owns the manager.
    if (!statsManager) {
        // Read at every evaluation, so a bought level reaches the next evaluation.
        statsManager = std::make_unique<PlayerStatsManager>([this] {
            if (!Parameters)
                return PlayerStats(0, 0);
            return PlayerStats(Parameters->DamageMultiplier.Value(),
                               Parameters->SpeedMultiplier.Value());
        });
    }
    return *statsManager;
}

AutoShooter* PlayerCharacter::GetAutoShooter() {
    // Looked up again while empty, so a shooter added after the craft woke is still found.
    if (!autoShooter)
        autoShooter = gameObject().GetComponent<AutoShooter>();
    return autoShooter.get();
}

IPlayableEffect* PlayerCharacter::playerDestroyedFx() const {
    // The interface pointer cannot tell that its object is gone, so the reference decides and
    // callers get null afterwards.
    return destroyedFxObject ? destroyedFx : nullptr;
}

void PlayerCharacter::StartPlaying() {
    if (destroyed)
        return;
    if (trail && !trail->activeInHierarchy())
        trail->SetActive(true);
    if (AutoShooter* shooter = GetAutoShooter())
        shooter->StartShooting();
    // Reuses a mover left by an earlier start; a second one would move the craft twice per frame.
    // With acceleration on, the speed builds up from the mover's current value, and without
    // parameters the mover stands still.
    auto& mover = gameObject().GetOrAddComponent<ForwardMover>();
    mover.WithAceleration = true;
    mover.moveVelocity = Parameters ? Parameters->ScrollVelocity : nullptr;
    isPlaying = true;
}

void PlayerCharacter::DestroyPlayer() {
    // A craft dies once, even if a cube and the edge of the track both kill it in a frame.
    if (destroyed)
        return;
    // Set before any outside code runs, so a callback that leads back here returns at once.
    destroyed = true;
    isPlaying = false;
    if (AutoShooter* shooter = GetAutoShooter())
        shooter->StopShooting();
    if (IPlayableEffect* fx = playerDestroyedFx())
        fx->PlayEffect(transform().position());
    if (playerDestoyedSound)
        audio::SoundManager::PlayEffect(playerDestoyedSound);
    // The position was needed above, so the effect is played first. The lines below still read
    // this object's members and rely on the craft not being freed before the method returns.
    engine::Destroy(gameObject());
    if (OnPlayerDestroyed)
        OnPlayerDestroyed();
    GameEventUtil::Raise(GameEventType::PlayerDestoyed);
}

void PlayerCharacter::CelebrateNewHighScore() {
    AnimatorVfx* vfx = newHighScoreVfx.get();
    if (!vfx || destroyed)
        return;
    // The subscription is tied to the craft, so animation events arriving after its death do not
    // reach this callback.
    vfx->Show(NewHighScoreTrigger)
        .Subscribe([this](const std::string& e) {
            if (e == FlipEvent)
                RotateEffect();
        })
        .AddTo(*this);
}

void PlayerCharacter::RotateEffect() {
    if (!PivotTransform)
        return;
    // The moves are relative and cancel out: z goes +1.05, -2.1, +1.05, y goes up 0.7 and back,
    // and the turn is a full 360 degrees. Changing one offset alone would leave the model
    // displaced after each pick-up.
    engine::Transform& pivot = *PivotTransform;
    // Sideways wobble along local z, net zero.
    engine::Sequence wobble = engine::Tweens::Sequence()
                                  .Append(engine::DOLocalMoveZ(pivot, 1.05f, 0.125f)
                                              .SetRelative()
                                              .SetEase(engine::Ease::Linear))
                                  .Append(engine::DOLocalMoveZ(pivot, -2.1f, 0.25f)
                                              .SetRelative()
                                              .SetEase(engine::Ease::Linear))
                                  .Append(engine::DOLocalMoveZ(pivot, 1.05f, 0.125f)
                                              .SetRelative()
                                              .SetEase(engine::Ease::Linear));
    // One backward turn with a hop up and back down.
    engine::Sequence flip = engine::Tweens::Sequence();
    // Three tracks run side by side for 0.5 s: the turn, the hop as two loops of 0.25 s, and the
    // wobble as 0.125 + 0.25 + 0.125 s. The link ends them with the craft, so they do not go on
    // moving a destroyed pivot.
    flip.Append(engine::DOLocalRotate(pivot, {-360, 0, 0}, 0.5f)
                    .SetRelative()
                    .SetEase(engine::Ease::Linear))
        .Insert(0, engine::DOLocalMoveY(pivot, 0.7f, 0.25f)
                       .SetRelative()
                       .SetEase(engine::Ease::InOutCirc)
                       .SetLoops(2, engine::LoopType::Yoyo))
        .Join(wobble)
        .SetLink(gameObject());
    flip.Play();
}

}  // namespace tessvane::player
