#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/RandomStream.h"

namespace engine {
class ScriptedInputBackend;
}

namespace tessvane::flow {

class Game;
class GameOver;

// The autoplayer: slides to start, weaves across the lanes, takes the dead menu's offers
// (continue once, double score sometimes, else skip), buys what it can afford on the
// game-over screen and plays again. Driven after every frame by the runner; its own
// random stream keeps the game's untouched, so one seed replays the same session.
class Bot {
  public:
    struct RunRecord {
        int points = 0;
        int multiplier = 1;
        int stage = 0;
        float seconds = 0;
    };

    Bot(int runsToPlay, std::uint32_t seed);

    // One step after a frame; false once the asked-for runs are done.
    bool Step();
    const std::vector<RunRecord>& Runs() const { return runs; }

    // A height (pixels from the bottom) where a finger across the screen touches only the
    // background: a touch on the interface neither starts nor steers a run.
    static float BackgroundY();

    enum class UpgradeChoice { None, Power, Speed };
    // What the game-over screen's next tap buys: the cheaper of the two that the balance
    // pays (power on a tie), nothing when neither button can buy.
    static UpgradeChoice UpgradeToBuy(int balance, int powerPrice, int speedPrice);

  private:
    void StepMenu();
    void StepGame(Game& game);
    void StepGameOver(GameOver& over);
    void ReleaseFinger();
    float SafeLaneX(Game& game, float craftX) const;

    int runsToPlay;
    engine::RandomStream random;
    engine::ScriptedInputBackend* input = nullptr;
    std::vector<RunRecord> runs;

    int waitFrames = 0;
    bool fingerDown = false;
    float fingerX = 270;
    float fingerY = 300;
    float targetX = 270;
    int steerFrames = 0;
    // The screen whose run is recorded, by the engine's id: a reload's new screen may sit
    // where the last one was freed.
    std::uint32_t recordedGameOverId = 0;
    int gameOverFrames = 0;
    bool restarted = false;
    bool deadMenuActed = false;
    int deadMenuFrames = 0;
    bool doublePressed = false;
    int doubleWaitFrames = 0;
};

}  // namespace tessvane::flow
