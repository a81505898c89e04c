#pragma once

#include <string>

#include "src/flow/events/AbstractVariable.h"
#include "src/player/PlayerParameters.h"
#include "src/player/PlayerVariable.h"

namespace tessvane::common {
class ContentReader;
}

namespace tessvane::scenes {

// How the craft answers the finger.
struct MovementTuning {
    float movementMultiplier = 1.2f;
    // Degrees of roll per world unit of sideways step, and the largest roll.
    float tiltIntensity = 90.0f;
    float maxDegreesDelta = 40.0f;
};

// The camera rig: orthographic, looking down the track from behind and above.
struct CameraTuning {
    // Half the visible height, in world units, before the track widens, on a 9:16 screen:
    // the rig is laid out for it. The quality configurer fits it to narrower screens.
    float orthographicSize = 10.0f;
    // Degrees below the horizon.
    float pitch = 32.0f;
    float distance = 20.0f;
    // Where the craft sits on the screen, from the bottom (0) to the top (1).
    float craftViewportY = 0.2f;
    float shakeDuration = 0.5f;
    float shakeMagnitude = 0.6f;
};

// One kind of power-up: how long its boost lasts and how long before the end its aura
// starts to blink.
struct PowerUpTuning {
    float duration = 8.0f;
    float timeBeforeBlink = 3.0f;
};

struct PowerUpsTuning {
    PowerUpTuning Damage;
    PowerUpTuning Speed;
    PowerUpTuning MultiShot;
    // What one damage boost multiplies the damage by, one speed boost the fire rate.
    int damageMultiplier = 3;
    float speedMultiplier = 1.1f;
};

// The shared data assets: tuning and scene variables, made once per engine from content/
// (on first use) and shared by reference by every scene load in it; they end with the
// engine, so another engine starts from the shipped tuning. Loading resets each variable
// to its initial value.
class GameAssets {
  public:
    // The current engine's.
    static GameAssets& Get();
    // Loads (or reloads) from content/tuning.json. False, with the errors logged, when the
    // file is broken; the built-in values then stay.
    bool Load();
    // For tests: from text instead of the file.
    bool LoadFromText(const std::string& text);
    const std::string& LastErrors() const { return lastErrors; }

    flow::events::FloatVariable ScrollVelocity{9.0f, "ScrollVelocity"};
    flow::events::FloatVariable BaseFireRate{5.0f, "BaseFireRate"};
    flow::events::FloatVariable MaxSafeTime{1.2f, "MaxSafeTime"};
    flow::events::FloatVariable BaseDamagePerSecond{0.0f, "BaseDamagePerSecond"};
    flow::events::IntegerVariable CurrentStage{0, "CurrentStage"};
    flow::events::TransformVariable PlayerTransform{{}, "PlayerTransform"};
    // Lowest rate of the craft's shooters; five times it is the highest.
    flow::events::FloatVariable ShooterFireRate{5.0f, "ShooterFireRate"};
    flow::events::FloatVariable ShotSpeed{32.0f, "ShotSpeed"};
    // The collider at the top of the view that takes shots out of play.
    flow::events::TransformVariable ShotsDestroyerCollider{{}, "ShotsDestroyerCollider"};
    MovementTuning Movement;
    CameraTuning Camera;
    PowerUpsTuning PowerUps;

    player::PlayerVariable Player;
    player::PlayerParameters PlayerParameters;
    player::GameParameters GameParameters;

  private:
    // How the engine's services hold them (the constructor is the holder's alone).
    struct Held;
    GameAssets();
    GameAssets(const GameAssets&) = delete;
    GameAssets& operator=(const GameAssets&) = delete;
    void Wire();
    void ResetVariables();
    bool Read(common::ContentReader& r);
    // Reads every value; applies them only when all are right.
    bool Apply(common::ContentReader& r);
    static PowerUpTuning ReadPowerUp(common::ContentReader& r, const std::string& kind,
                                     const PowerUpTuning& builtIn);
    std::string lastErrors;
};

}  // namespace tessvane::scenes
