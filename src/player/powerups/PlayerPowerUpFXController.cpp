/*
 * Keeps one shared effect and a running count per power-up name. Starts raise the count and stops
 * lower it, and only the stop that reaches zero touches the effect. Names must be registered
 * before they are started, as an unknown one is only logged.
 */
#include "src/player/powerups/PlayerPowerUpFXController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"

namespace tessvane::player {

void PlayerPowerUpFXController::registerPowerUp(const std::string& name,
                                                std::shared_ptr<IPlayableEffect> effect) {
    if (!map.contains(name))
        map.emplace(name, PowerUpEffectData(std::move(effect)));
}

void PlayerPowerUpFXController::startPowerUp(const std::string& powerUpName) {
    auto it = map.find(powerUpName);
    if (it == map.end()) {
        engine::Log::Info("No se encontró el efecto:" + powerUpName);
        return;
    }
    // Without a live character the effect plays at the origin; the boost is counted all the same.
    PlayerCharacter* character = player ? player->get() : nullptr;
    const engine::Vector3 at = character ? character->transform().position() : engine::Vector3(0);
    // Every start replays the effect, even when the kind is already running.
    if (it->second.PlayableEffect)
        it->second.PlayableEffect->PlayEffect(at);
    ++it->second.TimesPlaying;
}

void PlayerPowerUpFXController::StopPowerUp(const std::string& powerUpName) {
    auto it = map.find(powerUpName);
    if (it == map.end())
        return;
    PowerUpEffectData& data = it->second;
    // Never below zero: a stop without its start must not hide a later boost's aura.
    if (data.TimesPlaying <= 0)
        return;
    // After two starts the first stop leaves 1 and the aura plays on; the second reaches 0 and
    // ends it.
    if (--data.TimesPlaying == 0 && data.PlayableEffect)
        data.PlayableEffect->StopEffect();
}

int PlayerPowerUpFXController::TimesPlaying(const std::string& name) const {
    auto it = map.find(name);
    return it == map.end() ? 0 : it->second.TimesPlaying;
}

IPlayableEffect* PlayerPowerUpFXController::Effect(const std::string& name) const {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.PlayableEffect.get();
}

}  // namespace tessvane::player
