#include "src/scenes/GameAssets.h"

#include "engine/core/Log.h"
#include "src/common/Content.h"
#include "src/scenes/PlayerTemplates.h"

namespace tessvane::scenes {

GameAssets& GameAssets::Get() {
    static GameAssets assets;
    return assets;
}

GameAssets::GameAssets() {
    Wire();
    Load();
}

void GameAssets::Wire() {
    PlayerParameters.Player = &Player;
    PlayerParameters.ScrollVelocity = &ScrollVelocity;
    PlayerParameters.baseFireRate = &BaseFireRate;
    GameParameters.playerParameters = &PlayerParameters;
    GameParameters.CurrentStage = &CurrentStage;
    GameParameters.MaxSafeTime = &MaxSafeTime;
    GameParameters.BaseDamagePerSecond = &BaseDamagePerSecond;
    Player.PlayerPrefab = PlayerCraftTemplate();
    Player.Transform = &PlayerTransform;
}

void GameAssets::ResetVariables() {
    for (auto* v : {&ScrollVelocity, &BaseFireRate, &MaxSafeTime, &BaseDamagePerSecond})
        v->OnAfterDeserialize();
    CurrentStage.OnAfterDeserialize();
    PlayerTransform.OnAfterDeserialize();
    Player.OnAfterDeserialize();
}

bool GameAssets::Load() {
    return LoadFromText(common::ContentReader::Load("tuning.json").root().dump());
}

bool GameAssets::LoadFromText(const std::string& text) {
    auto r = common::ContentReader::FromText("tuning.json", text);
    const float scroll =
        r.Float("/player/scrollVelocity", ScrollVelocity.initialValue(), 0.1f, 100.0f);
    const float fire = r.Float("/player/baseFireRate", BaseFireRate.initialValue(), 0.1f, 60.0f);
    const float safe = r.Float("/game/maxSafeTime", MaxSafeTime.initialValue(), 0.0f, 60.0f);
    const int stage = r.Int("/game/initialStage", CurrentStage.initialValue(), 0, 6);
    lastErrors_ = r.ErrorText();
    if (!r.ok()) {
        engine::Log::Error("Tuning not loaded, built-in values kept:\n" + lastErrors_);
        ResetVariables();
        return false;
    }
    ScrollVelocity.SetInitialValue(scroll);
    BaseFireRate.SetInitialValue(fire);
    MaxSafeTime.SetInitialValue(safe);
    CurrentStage.SetInitialValue(stage);
    ResetVariables();
    return true;
}

}  // namespace tessvane::scenes
