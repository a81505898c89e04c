#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "src/flow/State.h"

namespace tessvane::flow {

// Holds the screens and switches between them by name; steps the top one each frame.
class Navigator final : public engine::Behaviour {
  public:
    // The engine's navigator last enabled, while it lives.
    static Navigator* instance();

    State* topState() const;
    void SetStates(const std::vector<State*>& newStates);
    void PushState(GameState name);
    void SwitchState(GameState newState);
    void PopState();
    State* FindState(GameState stateName) const;

    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    // Editable in the scene; replaced by SetStates.
    std::vector<engine::Ref<State>> States;

  private:
    static engine::Ref<Navigator>& Current();
    std::vector<engine::Ref<State>> statesStack;
    std::unordered_map<std::string, engine::Ref<State>> statesDictionary;
    bool recovering = false;
};

}  // namespace tessvane::flow
