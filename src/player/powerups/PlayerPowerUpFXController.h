#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "src/player/IPlayableEffect.h"

namespace tessvane::player {

class PlayerVariable;

// The auras of one player, one per power-up kind, counting how many boosts of each kind
// run so that the aura stops only with the last of them.
class PlayerPowerUpFXController {
  public:
    struct PowerUpEffectData {
        explicit PowerUpEffectData(std::shared_ptr<IPlayableEffect> effect)
            : PlayableEffect(std::move(effect)) {}
        std::shared_ptr<IPlayableEffect> PlayableEffect;
        int TimesPlaying = 0;
    };

    explicit PlayerPowerUpFXController(PlayerVariable* craft) : player(craft) {}

    // A name already registered keeps its first effect.
    void registerPowerUp(const std::string& name, std::shared_ptr<IPlayableEffect> effect);
    bool HasPowerUp(const std::string& name) const { return map.contains(name); }
    // Forgets a kind whose aura went with its scene, so that a new one can be registered.
    void unregisterPowerUp(const std::string& name) { map.erase(name); }
    void startPowerUp(const std::string& powerUpName);
    void StopPowerUp(const std::string& powerUpName);

    // How many boosts of that kind run now (0 for unknown names).
    int TimesPlaying(const std::string& name) const;
    IPlayableEffect* Effect(const std::string& name) const;

  private:
    std::unordered_map<std::string, PowerUpEffectData> map;
    PlayerVariable* player;
};

}  // namespace tessvane::player
