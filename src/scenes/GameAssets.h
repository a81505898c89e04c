#pragma once

#include <string>

#include "src/flow/events/AbstractVariable.h"
#include "src/player/PlayerParameters.h"
#include "src/player/PlayerVariable.h"

namespace tessvane::scenes {

// The shared data assets: tuning and scene variables, made once per process from
// content/ and shared by reference by every scene load. Loading resets each variable
// to its initial value.
class GameAssets {
  public:
    static GameAssets& Get();
    // Loads (or reloads) from content/tuning.json. False, with the errors logged, when the
    // file is broken; the built-in values then stay.
    bool Load();
    // For tests: from text instead of the file.
    bool LoadFromText(const std::string& text);
    const std::string& lastErrors() const { return lastErrors_; }

    flow::events::FloatVariable ScrollVelocity{9.0f, "ScrollVelocity"};
    flow::events::FloatVariable BaseFireRate{5.0f, "BaseFireRate"};
    flow::events::FloatVariable MaxSafeTime{1.2f, "MaxSafeTime"};
    flow::events::FloatVariable BaseDamagePerSecond{0.0f, "BaseDamagePerSecond"};
    flow::events::IntegerVariable CurrentStage{0, "CurrentStage"};
    flow::events::TransformVariable PlayerTransform{{}, "PlayerTransform"};

    player::PlayerVariable Player;
    player::PlayerParameters PlayerParameters;
    player::GameParameters GameParameters;

  private:
    GameAssets();
    void Wire();
    void ResetVariables();
    std::string lastErrors_;
};

}  // namespace tessvane::scenes
