/*
 * Drives one engine frame by frame for a test and records what is logged meanwhile. The
 * constructor reports services registered with no engine, seeds the random numbers and points the
 * log at this object's lists. The Step methods then run frames, and the Has methods search the
 * lines kept.
 */
#include "tests/support/TestEngine.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace testing_support {

namespace {

std::string Readable(const char* typeName) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is released with free.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeName, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeName);
}

// A service installed before the engine lands in the process's own set, where this engine
// never looks: the test would then reach the real service instead of its fake.
void ExpectNothingOutsideTheEngine() {
    engine::Services& outside = engine::Engine::ServicesWithoutEngine();
    if (outside.Count() == 0)
        return;
    std::string names;
    for (const char* typeName : outside.TypeNames())
        names += "\n  " + Readable(typeName);
    ADD_FAILURE() << "made with no engine, so no engine of this test sees it (install it "
                     "after the engine that should hold it):"
                  << names;
    // Once told, gone: the next test starts clean.
    outside.Clear();
}

}  // namespace

TestEngine::TestEngine(float delta, unsigned seed) : frameDelta(delta) {
    ExpectNothingOutsideTheEngine();
    engine::Random::InitState(seed);
    engine::Log::SetEnabled(true);
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
        logs.emplace_back(line);
        if (level == engine::LogLevel::Error)
            errors.emplace_back(line);
    });
}

TestEngine::~TestEngine() {
    // The sink holds `this`, so it must not outlive the object.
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
    // The small slack absorbs rounding: without it, sixty frames of 1/60 s could add up to just
    // under one second and a 61st would run. A part of a frame rounds up, so 0.04 s takes three.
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
