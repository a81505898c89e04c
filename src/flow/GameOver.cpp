#include "src/flow/GameOver.h"

namespace tessvane::flow {

void GameOver::Enter(State* from) {
    enteredFrom = from;
    ++enterCount;
    gameObject().SetActive(true);
}

void GameOver::Exit(State*) {
    gameObject().SetActive(false);
}

}  // namespace tessvane::flow
