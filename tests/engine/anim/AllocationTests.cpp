/*
 * Checks that steady animation makes no heap allocation. Twenty animators share one controller
 * that alternates between a looping clip and an empty state; a warm-up runs first, then the heap
 * counter is compared across 100 further frames.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/heapcount/HeapCount.h"
#include "tests/support/TestEngine.h"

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
    // Two loops of the 0.3 s clip put this exit at 0.6 s, six frames in; B then waits for the
    // trigger that comes every tenth frame.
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
    // Two full trigger cycles run first, so buffers that grow on first use do so before counting.
    for (int i = 0; i < 20; ++i)
        frame(i);
    const long before = heapcount::Allocations();
    const int notesBefore = notes;
    for (int i = 0; i < 100; ++i)
        frame(i);
    EXPECT_EQ(heapcount::Allocations() - before, 0);
    // Keeps the zero from passing on idle animators: 100 frames hold ten triggers for 20
    // animators, so more than 200 notifications must arrive.
    EXPECT_GT(notes - notesBefore, 20 * 10);
}

}  // namespace
