#include "src/flow/IntroCard.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace tessvane::flow {

void IntroCard::Update() {
    if (left_)
        return;
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ >= duration) {
        left_ = true;
        engine::SceneManager::LoadScene("Loading");
    }
}

}  // namespace tessvane::flow
