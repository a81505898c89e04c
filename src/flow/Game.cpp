#include "src/flow/Game.h"

namespace tessvane::flow {

void Game::Enter(State* from) {
    enteredFrom = from;
    ++enterCount;
    gameObject().SetActive(true);
}

void Game::Exit(State*) {
    gameObject().SetActive(false);
}

}  // namespace tessvane::flow
