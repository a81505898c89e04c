/*
 * Holds the tuning and scene variables that scenes in one engine share, and fills them from a
 * tuning text. Construction first points the parameter structs at this object's own variables,
 * then loads. Each load passes through Read to Apply, which gathers the values in locals and
 * commits them only if the reader reports no error. Either way the variables are then reset to
 * their initial values, so a reload also drops what a run has changed in them.
 */
#include "src/scenes/GameAssets.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "src/common/Content.h"
#include "src/scenes/PlayerTemplates.h"

namespace tessvane::scenes {

// Being nested gives it access to the private constructor, so the engine's services can hold the
// assets without that constructor being public.
struct GameAssets::Held {
    GameAssets assets;
};

GameAssets& GameAssets::Get() {
    return engine::Engine::CurrentServices().Get<Held>().assets;
}

GameAssets::GameAssets() {
    Wire();
    Load();
}

// These pointers aim at members of this same object, so it must stay at one address; the deleted
// copy operations keep it there. Loading changes values, not addresses, so wiring once is enough.
void GameAssets::Wire() {
    PlayerParameters.Player = &Player;
    PlayerParameters.ScrollVelocity = &ScrollVelocity;
    PlayerParameters.baseFireRate = &BaseFireRate;
    GameParameters.playerParameters = &PlayerParameters;
    GameParameters.CurrentStage = &CurrentStage;
    GameParameters.MaxSafeTime = &MaxSafeTime;
    GameParameters.BaseDamagePerSecond = &BaseDamagePerSecond;
    Player.PlayerPrefab = PlayerCraftTemplate();
    PlayerParameters.PlayerDestroyedFxPrefab = PlayerDestroyedFxTemplate();
    Player.Transform = &PlayerTransform;
}

void GameAssets::ResetVariables() {
    // The braced list needs one pointer type, so only the float variables share the loop; the
    // others are reset one by one.
    for (auto* v : {&ScrollVelocity, &BaseFireRate, &MaxSafeTime, &BaseDamagePerSecond,
                    &ShooterFireRate, &ShotSpeed})
        v->OnAfterDeserialize();
    CurrentStage.OnAfterDeserialize();
    PlayerTransform.OnAfterDeserialize();
    ShotsDestroyerCollider.OnAfterDeserialize();
    Player.OnAfterDeserialize();
}

bool GameAssets::Load() {
    auto r = common::ContentReader::Load("tuning.json");
    return Read(r);
}

bool GameAssets::LoadFromText(const std::string& text) {
    auto r = common::ContentReader::FromText("tuning.json", text);
    return Read(r);
}

bool GameAssets::Read(common::ContentReader& r) {
    // A file that cannot be read says so once, not once per value it lacks.
    if (!r.Ok() || !Apply(r)) {
        lastErrors = r.ErrorText();
        engine::Log::Error("Tuning not loaded, built-in values kept:\n" + lastErrors);
        // Apply has committed nothing here, so this returns to the initial values of the last good
        // load, or to those in the header if there was none.
        ResetVariables();
        return false;
    }
    lastErrors.clear();
    return true;
}

bool GameAssets::Apply(common::ContentReader& r) {
    const float scroll =
        r.Float("/player/scrollVelocity", ScrollVelocity.initialValue(), 0.1f, 100.0f);
    const float fire = r.Float("/player/baseFireRate", BaseFireRate.initialValue(), 0.1f, 60.0f);
    const float safe = r.Float("/game/maxSafeTime", MaxSafeTime.initialValue(), 0.0f, 60.0f);
    const int stage = r.Int("/game/initialStage", CurrentStage.initialValue(), 0, 6);
    const float shooterRate =
        r.Float("/player/shooterFireRate", ShooterFireRate.initialValue(), 0.5f, 30.0f);
    // The two ranges overlap, so each number can be valid alone and the pair still wrong: with a
    // scroll of 9, a shot speed of 9 fails and 9.5 passes. The pair is compared only while the
    // reader is free of errors.
    const float shotSpeed = r.Float("/player/shotSpeed", ShotSpeed.initialValue(), 1.0f, 200.0f);
    // Shots slower than the craft would be overtaken by it.
    if (r.Ok() && shotSpeed <= scroll)
        r.Fail("/player/shotSpeed", "must be faster than /player/scrollVelocity");
    MovementTuning movement;
    movement.movementMultiplier =
        r.Float("/player/movementMultiplier", Movement.movementMultiplier, 0.1f, 10.0f);
    movement.tiltIntensity =
        r.Float("/player/tiltIntensity", Movement.tiltIntensity, 0.0f, 1000.0f);
    movement.maxDegreesDelta =
        r.Float("/player/maxDegreesDelta", Movement.maxDegreesDelta, 0.0f, 90.0f);
    CameraTuning camera;
    camera.orthographicSize =
        r.Float("/camera/orthographicSize", Camera.orthographicSize, 1.0f, 100.0f);
    camera.pitch = r.Float("/camera/pitch", Camera.pitch, 5.0f, 89.0f);
    camera.distance = r.Float("/camera/distance", Camera.distance, 1.0f, 500.0f);
    camera.craftViewportY = r.Float("/camera/craftViewportY", Camera.craftViewportY, 0.0f, 1.0f);
    camera.shakeDuration = r.Float("/camera/shakeDuration", Camera.shakeDuration, 0.0f, 10.0f);
    camera.shakeMagnitude = r.Float("/camera/shakeMagnitude", Camera.shakeMagnitude, 0.0f, 20.0f);
    PowerUpsTuning powerUps;
    powerUps.Damage = ReadPowerUp(r, "damage", PowerUps.Damage);
    powerUps.Speed = ReadPowerUp(r, "speed", PowerUps.Speed);
    powerUps.MultiShot = ReadPowerUp(r, "multiShot", PowerUps.MultiShot);
    powerUps.damageMultiplier =
        r.Int("/powerUps/damage/damageMultiplier", PowerUps.damageMultiplier, 1, 1000);
    powerUps.speedMultiplier =
        r.Float("/powerUps/speed/speedMultiplier", PowerUps.speedMultiplier, 1.0f, 10.0f);
    // Up to here no member has been written, so one bad value rejects the whole text and leaves no
    // mix of old and new tuning.
    if (!r.Ok())
        return false;
    ScrollVelocity.SetInitialValue(scroll);
    BaseFireRate.SetInitialValue(fire);
    MaxSafeTime.SetInitialValue(safe);
    CurrentStage.SetInitialValue(stage);
    ShooterFireRate.SetInitialValue(shooterRate);
    ShotSpeed.SetInitialValue(shotSpeed);
    Movement = movement;
    Camera = camera;
    PowerUps = powerUps;
    // Must follow the SetInitialValue calls, since the reset takes each variable back to its
    // initial value.
    ResetVariables();
    return true;
}

PowerUpTuning GameAssets::ReadPowerUp(common::ContentReader& r, const std::string& kind,
                                      const PowerUpTuning& builtIn) {
    const std::string at = "/powerUps/" + kind + "/";
    PowerUpTuning t;
    t.duration = r.Float(at + "duration", builtIn.duration, 0.5f, 120.0f);
    // Equal times are accepted: with a duration of 8, 8 passes and 8.5 fails. The result is
    // returned even after a failure, as Apply checks the reader before using it.
    t.timeBeforeBlink = r.Float(at + "timeBeforeBlink", builtIn.timeBeforeBlink, 0.0f, 120.0f);
    // The aura would have to blink before the boost began.
    if (t.timeBeforeBlink > t.duration)
        r.Fail(at + "timeBeforeBlink", "must not be longer than " + at + "duration");
    return t;
}

}  // namespace tessvane::scenes
