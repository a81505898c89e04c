#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/TestEngine.h"

// Counts every C++ heap allocation of this test process, so a test can assert that steady
// animation makes none.
namespace {
std::atomic<long> allocations{0};
void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

TEST(SteadyAnimation, StatesClipsEventsAndNotificationsAllocateNothing) {
    testing_support::TestEngine t(0.1f);
    InstallAnim(t.engine());
    auto pulse = std::make_shared<AnimationClip>("pulse", 0.3f, true);
    pulse->AddTrack("", AnimatedProperty::LocalScale, AnimationCurve::Smooth(0, 1, 0.3f, 2));
    pulse->AddTrack("", AnimatedProperty::CanvasGroupAlpha, AnimationCurve::Linear(0, 0, 0.3f, 1));
    pulse->AddEvent(0.15f, "beat");
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("go");
    c->AddState("A", pulse);
    c->AddEmptyState("B", 0.2f);
    c->AddTransition("A", "B").ExitTime(2);
    c->AddTransition("B", "A").If("go");
    int notes = 0;
    for (int i = 0; i < 20; ++i) {
        GameObject& go = GameObject::Create("animated");
        go.AddComponent<ui::CanvasGroup>();
        Animator& a = go.AddComponent<Animator>();
        a.setController(c);
        a.onStateEnter.Add([&](const std::string&) { ++notes; });
        a.onAnimationEvent.Add([&](const AnimationEvent&) { ++notes; });
    }
    std::vector<Animator*> animators;
    animators.reserve(32);
    for (auto* s : t.engine().loadedScenes())
        for (auto* root : s->GetRootGameObjects())
            animators.push_back(root->GetComponent<Animator>());
    auto frame = [&](int i) {
        if (i % 10 == 9)
            for (Animator* a : animators)
                a->SetTrigger("go");
        t.engine().Frame(0.1f);
    };
    for (int i = 0; i < 20; ++i)
        frame(i);
    const long before = allocations.load();
    const int notesBefore = notes;
    for (int i = 0; i < 100; ++i)
        frame(i);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(notes - notesBefore, 20 * 10);
}

}  // namespace
