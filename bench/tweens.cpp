// 10,000 tweens running at once, advanced one frame per iteration: the time per tween
// (per_tween, in seconds with an SI prefix: "27n" is 27 ns) and the heap allocations per
// frame once everything is warm (expected: none).

#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tweening/TransformTweens.h"
#include "engine/tweening/TweenSystem.h"
#include "engine/tweening/Tweens.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// Every allocation of the process goes through here, so the bench can count them. Kept out
// of line so the compiler does not pair an inlined free() with a call to operator new.
__attribute__((noinline)) void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size) {
    return operator new(size);
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// Sequence: one tweener and an interval, the shape of the game's looped moves; with a
// callback in it too (SequenceWithCallback), or three tweeners in a row (SequenceOfThree, the
// craft's wobble). Rotation: a relative euler turn looped on (the track's rotators); Fade: an
// alpha; Shake: a shake of a position.
enum class Kind {
    Float,
    Vector3,
    Mixed,
    Sequence,
    SequenceWithCallback,
    SequenceOfThree,
    Rotation,
    Fade,
    Shake,
};

void Run(benchmark::State& state, Kind kind) {
    Engine eng;
    TweenManager& manager = InstallTweening(eng).manager();
    Tweens::SetCapacity(kTweens * 2);
    std::vector<float> floats(kTweens, 0.0f);
    std::vector<Vector3> vectors(kTweens, Vector3(0));
    std::vector<Quaternion> rotations(kTweens, Quaternion(1, 0, 0, 0));
    std::vector<Color> colors(kTweens, Color(1, 1, 1, 1));
    for (int i = 0; i < kTweens; ++i) {
        float* f = &floats[static_cast<std::size_t>(i)];
        Vector3* v = &vectors[static_cast<std::size_t>(i)];
        Quaternion* q = &rotations[static_cast<std::size_t>(i)];
        Color* c = &colors[static_cast<std::size_t>(i)];
        // Different lengths so loops end on different frames.
        const float duration = 0.5f + static_cast<float>(i % 97) * 0.01f;
        const auto getF = [f] { return *f; };
        const auto setF = [f](float n) { *f = n; };
        if (kind == Kind::Rotation) {
            Tweens::ToEuler([q] { return *q; }, [q](Quaternion n) { *q = n; }, Vector3(0, 90, 30),
                            duration, RotateMode::FastBeyond360)
                .SetRelative()
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental);
            continue;
        }
        if (kind == Kind::Fade) {
            Tweens::ToAlpha([c] { return *c; }, [c](Color n) { *c = n; }, 0.0f, duration)
                .SetLoops(-1, LoopType::Yoyo);
            continue;
        }
        if (kind == Kind::Shake) {
            Tweens::Shake([v] { return *v; }, [v](Vector3 n) { *v = n; }, duration, 0.5f)
                .SetLoops(-1, LoopType::Restart);
            continue;
        }
        if (kind == Kind::SequenceOfThree) {
            Tweens::Sequence()
                .Append(Tweens::To(getF, setF, 1.0f, duration * 0.25f).SetRelative())
                .Append(Tweens::To(getF, setF, -2.0f, duration * 0.5f).SetRelative())
                .Append(Tweens::To(getF, setF, 1.0f, duration * 0.25f).SetRelative())
                .SetLoops(-1, LoopType::Yoyo);
            continue;
        }
        const bool useVector = kind == Kind::Vector3 || (kind == Kind::Mixed && (i & 1));
        Tweener t = useVector ? Tweens::To([v] { return *v; }, [v](Vector3 n) { *v = n; },
                                           Vector3(1, 2, 3), duration)
                              : Tweens::To(getF, setF, 1.0f, duration);
        if (kind == Kind::Sequence) {
            Tweens::Sequence().Append(t).AppendInterval(0.1f).SetLoops(-1, LoopType::Yoyo);
        } else if (kind == Kind::SequenceWithCallback) {
            Tweens::Sequence()
                .Append(t)
                .AppendCallback([f] { benchmark::DoNotOptimize(*f); })
                .AppendInterval(0.1f)
                .SetLoops(-1, LoopType::Yoyo);
        } else {
            t.SetLoops(-1, LoopType::Yoyo);
        }
    }
    for (int i = 0; i < 120; ++i)  // warm-up: every tween started and looped at least once
        manager.Step(kFrame, kFrame);

    const long long before = g_allocations.load();
    for (auto _ : state) {
        manager.Step(kFrame, kFrame);
        benchmark::DoNotOptimize(floats.data());
        benchmark::DoNotOptimize(vectors.data());
        benchmark::DoNotOptimize(rotations.data());
        benchmark::DoNotOptimize(colors.data());
    }
    const long long allocations = g_allocations.load() - before;
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["active"] = manager.ActiveCount();
}

void BM_Float(benchmark::State& s) {
    Run(s, Kind::Float);
}
void BM_Vector3(benchmark::State& s) {
    Run(s, Kind::Vector3);
}
void BM_FloatAndVector3(benchmark::State& s) {
    Run(s, Kind::Mixed);
}
void BM_InSequences(benchmark::State& s) {
    Run(s, Kind::Sequence);
}
void BM_InSequencesWithACallback(benchmark::State& s) {
    Run(s, Kind::SequenceWithCallback);
}
void BM_InSequencesOfThree(benchmark::State& s) {
    Run(s, Kind::SequenceOfThree);
}
void BM_Rotations(benchmark::State& s) {
    Run(s, Kind::Rotation);
}
void BM_Fades(benchmark::State& s) {
    Run(s, Kind::Fade);
}
void BM_Shakes(benchmark::State& s) {
    Run(s, Kind::Shake);
}

// Whole frames of an engine whose objects are being moved by tweens.
void BM_TransformMovesFrame(benchmark::State& state) {
    Engine eng;
    InstallTweening(eng);
    Tweens::SetCapacity(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = GameObject::Create("cube").transform();
        DOMove(t, Vector3(static_cast<float>(i % 10), 1, 5), 1.0f + (i % 13) * 0.1f)
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 120; ++i)
        eng.Frame(kFrame);
    const long long before = g_allocations.load();
    for (auto _ : state)
        eng.Frame(kFrame);
    const long long allocations = g_allocations.load() - before;
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_Float)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Vector3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatAndVector3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InSequences)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InSequencesWithACallback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InSequencesOfThree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rotations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fades)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shakes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformMovesFrame)->Unit(benchmark::kMicrosecond);

TV_BENCHMARK_MAIN();
