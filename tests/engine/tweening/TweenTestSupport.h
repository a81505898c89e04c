#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tweening/TransformTweens.h"
#include "engine/tweening/TweenSystem.h"
#include "engine/tweening/Tweens.h"
#include "tests/support/TestEngine.h"

namespace tween_test {

// A test engine with tweening installed, a float and a vector to animate, and a log of
// callbacks in the order they ran.
class TweenTest : public ::testing::Test {
  protected:
    explicit TweenTest(float frame = 0.25f) : t(frame) { engine::InstallTweening(t.engine()); }

    engine::TweenManager& manager() {
        return t.engine().GetSystem<engine::TweenSystem>()->manager();
    }

    engine::Tweener Float(float to, float duration) {
        return engine::Tweens::To([this] { return x; }, [this](float next) { x = next; }, to,
                                  duration);
    }
    engine::Tweener Float(float& value, float to, float duration) {
        float* p = &value;
        return engine::Tweens::To([p] { return *p; }, [p](float next) { *p = next; }, to, duration);
    }
    engine::Tweener Vec(engine::Vector3 to, float duration) {
        return engine::Tweens::To([this] { return v; }, [this](engine::Vector3 n) { v = n; }, to,
                                  duration);
    }

    // Records "name" each time the returned callback runs.
    engine::TweenCallback Rec(std::string name) {
        return [this, name] { calls.push_back(name); };
    }

    testing_support::TestEngine t;
    float x = 0;
    engine::Vector3 v{0, 0, 0};
    std::vector<std::string> calls;
};

}  // namespace tween_test
