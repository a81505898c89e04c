#pragma once

#include <cstdint>
#include <string>

namespace tessvane::flow {

// The screens, by name. The numbers are part of saved scenes; keep them.
enum class GameState : std::int32_t {
    GameOver = 0,
    Game = 1,
    Loadout = 2,  // the main menu
};

inline const char* ToString(GameState s) {
    switch (s) {
        case GameState::GameOver:
            return "GameOver";
        case GameState::Game:
            return "Game";
        case GameState::Loadout:
            return "Loadout";
    }
    return "?";
}

}  // namespace tessvane::flow
