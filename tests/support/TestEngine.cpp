#include "tests/support/TestEngine.h"

namespace testing_support {

TestEngine::TestEngine(float delta, unsigned seed) : frameDelta(delta) {
    engine::Random::InitState(seed);
    engine::Log::SetEnabled(true);
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
        logs.emplace_back(line);
        if (level == engine::LogLevel::Error)
            errors.emplace_back(line);
    });
}

TestEngine::~TestEngine() {
    engine::Log::SetSink({});
}

void TestEngine::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        engine_.Frame(frameDelta);
}

void TestEngine::StepDelta(float delta) {
    engine_.Frame(delta);
}

void TestEngine::StepSeconds(float seconds) {
    const float end = engine_.time().unscaledTime + seconds - 1e-5f;
    while (engine_.time().unscaledTime < end)
        engine_.Frame(frameDelta);
}

bool TestEngine::HasLog(const std::string& needle) const {
    for (const auto& l : logs) {
        if (l.find(needle) != std::string::npos)
            return true;
    }
    return false;
}

bool TestEngine::HasError(const std::string& needle) const {
    for (const auto& l : errors) {
        if (l.find(needle) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace testing_support
