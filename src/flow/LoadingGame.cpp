/*
 * Hands over to IntroScene through a black fade on start.
 */
#include "src/flow/LoadingGame.h"

#include "src/flow/Initiate.h"

namespace tessvane::flow {

void LoadingGame::Start() {
    Initiate::Fade(IntroScene, engine::Color(0, 0, 0, 1), 0.5f);
}

}  // namespace tessvane::flow
