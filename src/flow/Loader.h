#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "src/flow/Navigator.h"

namespace tessvane::flow {

// The composition root of "Main": on its first frame it starts every service, builds
// the screens, hands them to the navigator and reports its progress.
class Loader final : public engine::Behaviour {
  public:
    // Process-wide; the loading screen listens. Cleared at the end of each start-up.
    static engine::Event<float> OnStartProgress;
    static engine::Event<> OnLoadFinish;
    // True until the first run begins; survives reloads of "Main".
    static bool IsFirstRun;

    engine::Ref<Navigator> navigator;
    engine::Ref<engine::Transform> canvas;
    engine::Template mainMenuScreenPrefab;
    engine::Template gameScreenPrefab;
    engine::Template gameOverScreenPrefab;
    engine::Template debugMenuPrefab;

    void Start() override;

    template <class T>
    T* InstantiateScreen(const engine::Template& prefab) {
        return engine::InstantiateAs<T>(prefab, canvas.get());
    }

  private:
    void BuildScreens();
};

}  // namespace tessvane::flow
