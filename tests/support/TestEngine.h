#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace testing_support {

// A fresh engine for one test: fixed frame delta, seeded random numbers, and every
// log line kept for assertions. Systems a test needs are added by the test.
class TestEngine {
  public:
    explicit TestEngine(float frameDelta = 1.0f / 60.0f, unsigned seed = 1);
    ~TestEngine();

    engine::Engine& engine() { return engine_; }
    // Runs `frames` frames of the fixed delta (or of `delta` when given).
    void Step(int frames = 1);
    void StepDelta(float delta);
    // Runs frames until `seconds` of unscaled time have passed.
    void StepSeconds(float seconds);

    float frameDelta;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
    bool HasLog(const std::string& needle) const;
    bool HasError(const std::string& needle) const;

  private:
    engine::Engine engine_;
};

}  // namespace testing_support
