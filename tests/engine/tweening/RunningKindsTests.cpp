// Rotations, fades, shakes, punches, custom eases and sequences of any shape step from
// running copies too. Each case is made twice, once plain and once with an OnUpdate (which
// keeps it stepping the long way); the two must write the same values and call back in the
// same order, frame after frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "tests/engine/tweening/TweenTestSupport.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

// What one copy of a case writes to, and the callbacks it made, as "frame name".
struct Sink {
    Transform* tr = nullptr;
    float x = 0;
    Color color{0.2f, 0.4f, 0.6f, 1};
    // Set by the test before each step, so a callback that comes a frame early or late changes the
    // log text.
    int frame = 0;
    std::vector<std::string> log;
    Tweener made;   // a tween a callback made
    Tweener later;  // an element a callback changes
    Sequence self;  // the case's own sequence, for callbacks that control it

    // The callback keeps this Sink's address and the bare name pointer, and reads the frame when
    // it runs. The Sink must stay in place while the tween lives, and name should be a string
    // literal.
    TweenCallback Rec(const char* name) {
        return [this, name] { log.push_back(std::to_string(frame) + " " + name); };
    }
    Tweener X(float to, float d) {
        return Tweens::To([this] { return x; }, [this](float n) { x = n; }, to, d);
    }
};

struct KindCase {
    const char* name;
    // A plain function pointer, so a case captures nothing and keeps its state in the Sink. The
    // same case can then be built twice without the copies writing to each other's values.
    Tween (*make)(Sink&);
};

Sequence Wobble(Sink& s) {
    return Tweens::Sequence()
        .Append(DOLocalMoveZ(*s.tr, 1.05f, 0.125f).SetRelative().SetEase(Ease::Linear))
        .Append(DOLocalMoveZ(*s.tr, -2.1f, 0.25f).SetRelative().SetEase(Ease::Linear))
        .Append(DOLocalMoveZ(*s.tr, 1.05f, 0.125f).SetRelative().SetEase(Ease::Linear));
}

// A case has to change position, rotation, scale, x or alpha within the 80 frames, or the test
// reports that nothing moved.
const KindCase kCases[] = {
    {"euler, relative, past a turn, incremental",
     [](Sink& s) -> Tween {
         return DORotate(*s.tr, {30, 400, -75}, 0.9f, RotateMode::FastBeyond360)
             .SetRelative()
             .SetEase(Ease::Linear)
             .SetLoops(-1, LoopType::Incremental);
     }},
    {"local euler, the short way, out back, yoyo",
     [](Sink& s) -> Tween {
         return DOLocalRotate(*s.tr, {10, 170, 20}, 0.8f)
             .SetEase(Ease::OutBack)
             .SetLoops(-1, LoopType::Yoyo);
     }},
    {"slerp, yoyo",
     [](Sink& s) -> Tween {
         return DORotateQuaternion(*s.tr, math::Euler(0, 120, 30), 0.7f)
             .SetEase(Ease::InOutSine)
             .SetLoops(-1, LoopType::Yoyo);
     }},
    {"fade, yoyo",
     [](Sink& s) -> Tween {
         return DOFade([&s] { return s.color; }, [&s](Color c) { s.color = c; }, 0.1f, 0.6f)
             .SetLoops(-1, LoopType::Yoyo);
     }},
    {"shake position, restart",
     [](Sink& s) -> Tween {
         return DOShakePosition(*s.tr, 0.8f, 1.5f, 10, 90).SetLoops(-1, LoopType::Restart);
     }},
    {"shake rotation",
     [](Sink& s) -> Tween {
         return DOShakeRotation(*s.tr, 0.8f, 30, 10, 90).SetLoops(-1, LoopType::Restart);
     }},
    {"punch scale, snapping",
     [](Sink& s) -> Tween {
         return DOPunchScale(*s.tr, {3, 2, 0}, 0.9f).SetSnapping().SetLoops(-1, LoopType::Yoyo);
     }},
    {"custom ease, incremental",
     [](Sink& s) -> Tween {
         return s.X(4, 0.6f)
             .SetEase([](float f) { return f * f * (3 - 2 * f); })
             .SetLoops(-1, LoopType::Incremental);
     }},
    {"three moves in a row, yoyo",
     [](Sink& s) -> Tween { return Wobble(s).SetLoops(-1, LoopType::Yoyo); }},
    {"a turn, a hop and a nested sequence",
     [](Sink& s) -> Tween {
         // The turn, the hop (0.25 s up, 0.25 s down) and the three moves share the first 0.5 s
         // and write different parts of one transform: rotation, y and z. The interval then holds
         // still until 0.8 s.
         Sequence flip = Tweens::Sequence();
         flip.Append(DOLocalRotate(*s.tr, {-360, 0, 0}, 0.5f).SetRelative().SetEase(Ease::Linear))
             .Insert(0, DOLocalMoveY(*s.tr, 0.7f, 0.25f)
                            .SetRelative()
                            .SetEase(Ease::InOutCirc)
                            .SetLoops(2, LoopType::Yoyo))
             .Join(Wobble(s))
             .AppendInterval(0.3f)
             .SetLoops(-1, LoopType::Restart);
         return flip;
     }},
    {"a callback that makes a tween, then an interval",
     [](Sink& s) -> Tween {
         return Tweens::Sequence()
             .AppendCallback([&s] {
                 s.log.push_back(std::to_string(s.frame) + " pick");
                 // The made tween lasts 0.4 s and a loop 0.55 s, so it is normally finished by
                 // now. On the first pass the handle is still empty and Kill does nothing.
                 s.made.Kill();
                 s.made = s.X(s.x + 1, 0.4f);
             })
             .AppendInterval(0.55f)
             .SetLoops(-1, LoopType::Restart);
     }},
    {"an interval, callbacks and a tweener, yoyo",
     [](Sink& s) -> Tween {
         return Tweens::Sequence()
             .AppendInterval(0.3f)
             .AppendCallback(s.Rec("a"))
             .Append(s.X(3, 0.4f))
             .InsertCallback(0.5f, s.Rec("b"))
             .AppendInterval(0.2f)
             .SetLoops(-1, LoopType::Yoyo);
     }},
    {"two tweeners, incremental",
     [](Sink& s) -> Tween {
         return Tweens::Sequence()
             .Append(s.X(1, 0.3f).SetRelative())
             .Append(DOLocalMoveY(*s.tr, 0.5f, 0.4f).SetRelative())
             .SetLoops(-1, LoopType::Incremental);
     }},
    {"eased out back, so its time runs back over callbacks",
     [](Sink& s) -> Tween {
         // OutBack goes past 1 and comes back, about 1.088 at half time, so the sequence's own
         // time does not simply rise to its end. Both copies must treat the callback at 0.45 s
         // alike.
         return Tweens::Sequence()
             .Append(s.X(2, 0.4f))
             .InsertCallback(0.45f, s.Rec("near the end"))
             .Join(DOScale(*s.tr, {2, 1, 1}, 0.1f))
             .SetEase(Ease::OutBack)
             .SetLoops(-1, LoopType::Yoyo);
     }},
    {"tweeners with callbacks and one of no length",
     [](Sink& s) -> Tween {
         // At 0.3 s the first tweener completes, the zero-length move writes 5 and the callback
         // runs. The log shows whether both copies call complete and between in the same order.
         return Tweens::Sequence()
             .Append(s.X(2, 0.3f).OnStart(s.Rec("start")).OnComplete(s.Rec("complete")))
             .Append(DOLocalMoveX(*s.tr, 5, 0))
             .AppendCallback(s.Rec("between"))
             .Append(DOScale(*s.tr, {0.5f, 2, 1}, 0.3f))
             .SetLoops(-1, LoopType::Restart);
     }},
    {"a custom-eased sequence",
     [](Sink& s) -> Tween {
         return Tweens::Sequence()
             .Append(s.X(2, 0.3f))
             .Append(DOLocalMoveX(*s.tr, 3, 0.3f))
             .SetEase([](float f) { return f * f; })
             .SetLoops(-1, LoopType::Yoyo);
     }},
    {"a callback that changes a later tweener",
     [](Sink& s) -> Tween {
         // The handle is kept so that the callback at 0.2 s can change an element that is already
         // under way, from 0.1 to 0.5 s. The running copy has to deal with that just as the long
         // way does.
         s.later = DOLocalMoveX(*s.tr, 3, 0.4f).SetEase(Ease::Linear);
         return Tweens::Sequence()
             .Append(s.X(2, 0.3f))
             .InsertCallback(0.2f, [&s] { s.later.SetEase(Ease::InQuad); })
             .Insert(0.1f, s.later)
             .SetLoops(3, LoopType::Restart);
     }},
    {"a nested incremental sequence, its parent a yoyo",
     [](Sink& s) -> Tween {
         // Three loops of 0.5 s and the 0.1 s interval make a pass of 1.6 s, so the 5.6 s of the
         // test play it forwards, backwards and forwards again.
         Sequence inner = Tweens::Sequence()
                              .Append(s.X(1, 0.2f).SetRelative())
                              .Append(DOLocalMoveY(*s.tr, 0.5f, 0.3f).SetRelative())
                              .SetLoops(3, LoopType::Incremental);
         return Tweens::Sequence().AppendInterval(0.1f).Append(inner).SetLoops(-1, LoopType::Yoyo);
     }},
    {"a callback that gives its sequence an OnUpdate",
     [](Sink& s) -> Tween {
         // The plain sequence gets its first OnUpdate at 0.3 s, so it has to change its way of
         // stepping in the middle of a loop. self is assigned before any frame runs, so the
         // callback finds a valid handle.
         s.self = Tweens::Sequence()
                      .Append(s.X(2, 0.5f))
                      .InsertCallback(0.3f, [&s] { s.self.OnUpdate(s.Rec("update")); })
                      .SetLoops(2, LoopType::Restart);
         return s.self;
     }},
    {"a callback that kills its sequence",
     [](Sink& s) -> Tween {
         // A callback past the end stretches the sequence, so the appended move would start at
         // 0.62 s, the moment of the kill. That falls in the ninth frame, at 0.63 s, and both
         // copies must log killed in the same frame.
         s.self = Tweens::Sequence()
                      .Append(s.X(2, 0.3f))
                      .InsertCallback(0.62f, [&s] { s.self.Kill(); })
                      .Append(DOLocalMoveX(*s.tr, 3, 0.6f))
                      .OnKill(s.Rec("killed"));
         return s.self;
     }},
};

class RunningKindsTest : public TweenTest {
  protected:
    RunningKindsTest() : TweenTest(0.07f) {}
};

// std::to_string prints six decimals, so copies that differ only in their last bits can look equal
// in this text although the comparison failed.
std::string Describe(const Sink& s) {
    const Vector3 p = s.tr->localPosition(), k = s.tr->localScale();
    const Quaternion q = s.tr->localRotation();
    std::string out = "position " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                      std::to_string(p.z) + ", rotation " + std::to_string(q.x) + " " +
                      std::to_string(q.y) + " " + std::to_string(q.z) + " " + std::to_string(q.w) +
                      ", scale " + std::to_string(k.x) + " " + std::to_string(k.y) + ", x " +
                      std::to_string(s.x) + ", alpha " + std::to_string(s.color.a) + ", calls";
    for (const std::string& l : s.log)
        out += " [" + l + "]";
    return out;
}

// Bit for bit: both ways share the code that turns progress into a value.
bool Same(const Sink& a, const Sink& b) {
    // Compared part by part because q and -q are the same rotation but not the same written
    // values.
    const Quaternion qa = a.tr->localRotation(), qb = b.tr->localRotation();
    return a.tr->localPosition() == b.tr->localPosition() && qa.x == qb.x && qa.y == qb.y &&
           qa.z == qb.z && qa.w == qb.w && a.tr->localScale() == b.tr->localScale() && a.x == b.x &&
           a.color.a == b.color.a && a.log == b.log;
}

TEST_F(RunningKindsTest, EveryKindWritesWhatTheLongWayWritesFrameByFrame) {
    for (const KindCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The tweens hold the addresses of these two, so they must not move, and the tweens are
        // killed before the loop body ends.
        Sink plain, watched;
        Sink* sinks[] = {&plain, &watched};
        Tween made[2];
        for (int i = 0; i < 2; ++i) {
            GameObject& go = GameObject::Create("mover");
            go.transform().setLocalPosition({1, 2, 3});
            go.transform().setLocalRotation(math::Euler(5, 10, 15));
            sinks[i]->tr = &go.transform();
            // Reseeded for each copy, or the second shake would follow a different path and the
            // comparison would fail.
            Random::InitState(7);  // shakes draw their paths when they are made
            made[i] = c.make(*sinks[i]);
        }
        int updates = 0;
        made[1].OnUpdate([&] { ++updates; });
        const Vector3 startPosition = plain.tr->localPosition();
        const Quaternion startRotation = plain.tr->localRotation();
        bool moved = false;
        for (int frame = 0; frame < 80; ++frame) {
            plain.frame = watched.frame = frame;
            t.Step();
            if (!Same(plain, watched)) {
                ADD_FAILURE() << "frame " << frame << "\n  running:  " << Describe(plain)
                              << "\n  long way: " << Describe(watched);
                // Copies that have parted would go on differing, so one report is enough; the next
                // case still runs.
                break;
            }
            // Accumulated over all frames, since a yoyo or a restart may be back at its start in
            // the last one. Without this check two copies that both stood still would pass.
            moved = moved || plain.tr->localPosition() != startPosition ||
                    plain.tr->localRotation() != startRotation || plain.x != 0 ||
                    plain.color.a != 1 || plain.tr->localScale() != Vector3(1);
        }
        EXPECT_TRUE(moved);
        EXPECT_GT(updates, 0);
        for (int i = 0; i < 2; ++i) {
            made[i].Kill();
            // A tween made by a callback is not an element of the sequence, so killing the case
            // does not reach it.
            sinks[i]->made.Kill();
            DestroyImmediate(sinks[i]->tr->gameObject());
        }
    }
}

}  // namespace

namespace {

// Tweens made by an element's callback grow the manager's lists; the step in flight must
// not read the running copy it started from after that.
TEST_F(RunningKindsTest, ACallbackThatMakesManyTweensLeavesTheStepSound) {
    // Sized once, because the tweens keep references to its elements and growing it would leave
    // them dangling.
    std::vector<float> made(600, 0.0f);
    float after = 0;
    Tweens::Sequence()
        .InsertCallback(0.3f,
                        [&] {
                            for (float& m : made)
                                Float(m, 1, 0.5f).SetEase(Ease::Linear);
                        })
        .Append(Float(after, 1, 1).SetEase(Ease::Linear))
        .SetLoops(-1, LoopType::Restart);
    t.Step(5);  // the callback runs in the fifth step, from the running copy
    EXPECT_EQ(made[0], 0.0f);
    // Five frames are 0.35 s. The callback makes the sequence 0.3 s long before Append, so this
    // tween has run for only 0.05 s. The tweens made by the callback do not advance in the frame
    // that makes them.
    EXPECT_NEAR(after, 0.05f, 1e-4f);
    t.Step();
    // One frame is 0.07 / 0.5 = 0.14 of the way, for the last tween made as well.
    EXPECT_NEAR(made[599], 0.14f, 1e-4f);
    EXPECT_NEAR(after, 0.12f, 1e-4f);
}

}  // namespace
