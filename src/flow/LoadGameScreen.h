#pragma once

#include "engine/core/Engine.h"

namespace tessvane::flow {

// The loading screen: a three-phase bar while "Main" loads on top of it; removes its
// scene when the loader reports it has finished.
class LoadGameScreen final : public engine::Behaviour {
  public:
    static constexpr float FirstPhaseLength = 0.15f;
    static constexpr float SecondPhaseLength = 0.5f;
    static constexpr float ThirdPhaseLength = 0.35f;
    static constexpr float MinimumFirstPhaseSeconds = 2.0f;

    // The bar's fill, 0 to 1.
    float loadingBar = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    enum class Phase { Idle, First, Second, Third, Done };
    void OnProgress(float p);
    void OnFinish();

    Phase phase_ = Phase::Idle;
    int firstStep_ = 0;
    float firstPhaseStart_ = 0;
    std::shared_ptr<engine::AsyncOperation> loadOperation_;
    engine::ScopedConnection progressHandler_;
    engine::ScopedConnection finishHandler_;
};

}  // namespace tessvane::flow
