#pragma once

#include <cstdint>
#include <string>

namespace tessvane::flow::events {

// The names on the game-event bus. Spelling is part of the game's data: keep it
// ("PlayerDestoyed" included).
enum class GameEventType : std::int32_t {
    StartPlaying = 0,
    PlayerDestoyed = 1,
    StartTripleShot = 2,
    StopTripleShot = 3,
    DestroyPlayer = 4,
    PickUpPowerUp = 5,
    NewHighScore = 6,
    StartPlayingSecondChance = 7,
    RestartGame = 8,
};

// The value that travels on the bus: just the event's name.
struct MMGameEvent {
    std::string EventName;
};

}  // namespace tessvane::flow::events
