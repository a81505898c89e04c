#include "src/flow/MainMenu.h"

namespace tessvane::flow {

void MainMenu::Enter(State* from) {
    enteredFrom = from;
    ++enterCount;
    gameObject().SetActive(true);
}

void MainMenu::Exit(State*) {
    gameObject().SetActive(false);
}

}  // namespace tessvane::flow
