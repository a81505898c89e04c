#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rx/Rx.h"
#include "tests/support/TestEngine.h"

namespace rx_test {

// Collects everything a stream delivers.
template <class T>
struct Recorder {
    std::vector<T> values;
    int completed = 0;
    int errors = 0;
    std::string error;

    engine::rx::Subscription Watch(const engine::rx::Observable<T>& o) {
        return o.Subscribe([this](const T& v) { values.push_back(v); },
                           [this](const engine::rx::Error& e) {
                               ++errors;
                               error = engine::rx::ErrorMessage(e);
                           },
                           [this] { ++completed; });
    }
    bool Ended() const { return completed + errors > 0; }
};

// A test engine with the reactive system installed, stepping 0.02 s frames (one fixed
// step per frame) unless a test says otherwise.
class RxTest : public ::testing::Test {
  protected:
    explicit RxTest(float frameDelta = 0.02f) : t(frameDelta) { engine::rx::Install(t.engine()); }
    int Frame() { return t.engine().time().frameCount; }
    testing_support::TestEngine t;
};

}  // namespace rx_test
