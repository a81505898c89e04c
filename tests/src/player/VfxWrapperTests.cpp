// Particle effects shown and hidden by their owners, alone or along an animation.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystemComponent.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/TripleShotController.h"
#include "src/player/effects/AnimatorEventHandler.h"
#include "src/player/effects/AnimatorVfx.h"
#include "src/player/effects/SimpleVfx.h"
#include "tests/src/player/PlayerTestSupport.h"

namespace player_tests {
namespace {

using engine::GameObject;
using engine::ParticleSystemComponent;

// A looping glow placed a little above where it is made.
const engine::Template& Glow() {
    // One template serves all the tests; the function inside it runs for each instance made.
    static const engine::Template t{"Glow", [](GameObject& root) {
                                        root.transform().setLocalPosition({0, 0.5f, 0});
                                        auto& ps = root.AddComponent<ParticleSystemComponent>(32);
                                        // Left on, it would emit without being asked, and the
                                        // checks on Show() and Hide() would prove nothing.
                                        ps.playOnAwake = false;
                                        ps.system().rateOverTime = 30;
                                        ps.system().startLifetime = 0.5f;
                                    }};
    return t;
}

class VfxWrappers : public PlayerWorld {
  protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        // The animators in these tests need the animation system, which is installed on the engine
        // the base SetUp has prepared, before any object is made.
        engine::InstallAnim(t.engine());
    }
};

TEST_F(VfxWrappers, SimpleVfxMakesItsInstanceOnceAndPlaysItWhileShown) {
    GameObject& owner = GameObject::Create("Owner");
    owner.transform().setPosition({2, 0, 3});
    auto& vfx = owner.AddComponent<player::SimpleVfx>();
    vfx.vfxPrefab = Glow();
    vfx.Show();
    ParticleSystemComponent* ps = vfx.Instance();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->transform().parent(), &owner.transform());
    // The template's offset is local to the owner: (2, 0, 3) plus (0, 0.5, 0).
    EXPECT_EQ(ps->transform().position(), Vector3(2, 0.5f, 3)) << "where the template puts it";
    EXPECT_EQ(owner.transform().childCount(), 1);
    t.StepSeconds(0.5f);
    EXPECT_TRUE(ps->isEmitting());
    // Half a second has been played by now. A restart would drop the clock to about one frame,
    // well below this mark.
    const float played = ps->system().Time();

    vfx.Show();  // already showing: not restarted
    t.Step(1);
    EXPECT_GT(ps->system().Time(), played);
    EXPECT_EQ(owner.transform().childCount(), 1) << "one instance, whatever the calls";

    // Hiding stops the emission but keeps the instance, so the same `ps` is asked again after the
    // next Show().
    vfx.Hide();
    EXPECT_FALSE(vfx.Showing());
    EXPECT_FALSE(ps->isEmitting());
    vfx.Show();
    EXPECT_TRUE(ps->isEmitting()) << "shown again after a hide";

    // Being enabled again does not bring the effect back: the owner has to call Show() once more.
    owner.SetActive(false);
    EXPECT_FALSE(vfx.Showing()) << "disabling hides it";
    owner.SetActive(true);
    EXPECT_FALSE(ps->isEmitting()) << "and it stays hidden when enabled again";
}

// An animator on the first child: "show" plays a clip of 1 s with the events "peak" at
// 0.25 s and "fade" at 0.75 s, then leaves through the exit.
class AnimatedVfx : public VfxWrappers {
  protected:
    static engine::AnimatorControllerPtr Controller() {
        auto clip = std::make_shared<engine::AnimationClip>("Celebrate", 1.0f);
        clip->AddEvent(0.25f, player::AnimatorEventHandler::EventFunction, "peak");
        // A decoy: it calls another function, so its string must not reach the stream, although it
        // lies between the two that do.
        clip->AddEvent(0.5f, "SomethingElse", "ignored");
        clip->AddEvent(0.75f, player::AnimatorEventHandler::EventFunction, "fade");
        auto c = std::make_shared<engine::AnimatorController>("Vfx");
        c->AddTrigger("show");
        c->AddEmptyState("Idle", 0);
        c->AddState("Celebrate", clip);
        c->AddTransition("Idle", "Celebrate").If("show");
        // The exit comes at the end of the clip, 1 s in, and leads back to Idle, where the trigger
        // can start another run.
        c->AddExitTransition("Celebrate").ExitTime(1);
        return c;
    }
    // Built as a template is: the fields are set before it wakes.
    player::AnimatorVfx& Make(bool withAnimator, bool withHandler) {
        const engine::Template owner{
            "Celebration", [=](GameObject& root) {
                // Made before anything else so that it is the first child, the one where
                // AnimatorVfx looks for its animator.
                GameObject& first = GameObject::Create("Halo", root.transform());
                if (withAnimator)
                    first.AddComponent<engine::Animator>().setController(Controller());
                // Put on the animator's own object, to receive the events its clip fires.
                if (withHandler)
                    first.AddComponent<player::AnimatorEventHandler>();
                root.AddComponent<player::AnimatorVfx>().vfxPrefab = Glow();
            }};
        return *engine::InstantiateAs<player::AnimatorVfx>(owner);
    }
    // What a show hands back, as it arrives, with "done" once it completes.
    std::vector<std::string> heard;
    // Values and completion go into one list, so their order is checked too, and a stream that
    // merely falls silent can be told from one that completes.
    void Listen(const engine::rx::Observable<std::string>& events) {
        events.Subscribe([this](const std::string& e) { heard.push_back(e); },
                         [this] { heard.emplace_back("done"); });
    }
};

TEST_F(AnimatedVfx, ShowHandsBackTheAnimationsEventsThenExitAndHidesAtTheExit) {
    player::AnimatorVfx& vfx = Make(true, true);
    t.Step(2);  // the animator settles in Idle
    Listen(vfx.Show("show"));
    ParticleSystemComponent* ps = vfx.Instance();
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isEmitting());
    // The trigger is only taken up by the next step, while the particles are already on.
    EXPECT_EQ(vfx.Animator()->GetCurrentStateName(), "Idle");
    // At 0.5 s the event at 0.25 s has passed and the one at 0.75 s has not.
    t.StepSeconds(0.5f);
    EXPECT_EQ(vfx.Animator()->GetCurrentStateName(), "Celebrate");
    EXPECT_EQ(heard, (std::vector<std::string>{"peak"}));
    // About 0.9 s in: past "fade" but short of the clip's end at 1 s.
    t.StepSeconds(0.4f);
    EXPECT_EQ(heard, (std::vector<std::string>{"peak", "fade"}));
    EXPECT_TRUE(ps->isEmitting()) << "shown until the exit";
    // About 1.2 s in, which leaves room for the frames spent on changing state.
    t.StepSeconds(0.3f);
    EXPECT_EQ(heard, (std::vector<std::string>{"peak", "fade", "exit", "done"}));
    EXPECT_FALSE(ps->isEmitting()) << "hidden at the exit";
    EXPECT_EQ(vfx.Animator()->GetCurrentStateName(), "Idle") << "back in, ready for another";

    // A second show hears only its own run.
    heard.clear();
    Listen(vfx.Show("show"));
    // Were the first subscription still fed, every entry would appear twice here.
    t.StepSeconds(1.3f);
    EXPECT_EQ(heard, (std::vector<std::string>{"peak", "fade", "exit", "done"}));
}

TEST_F(AnimatedVfx, HidingEndsTheStreamsFeedAndDisablingHides) {
    player::AnimatorVfx& vfx = Make(true, true);
    t.Step(2);
    Listen(vfx.Show("show"));
    // Stops between "peak" and "fade", so that there is something left to lose.
    t.StepSeconds(0.5f);
    vfx.gameObject().SetActive(false);
    EXPECT_FALSE(vfx.Instance()->isEmitting());
    vfx.gameObject().SetActive(true);
    // Long enough for "fade" and the exit to arrive if the feed had survived. "done" is absent as
    // well: a hidden show does not complete its stream, so nothing that must happen may wait for
    // it.
    t.StepSeconds(1.5f);
    EXPECT_EQ(heard, (std::vector<std::string>{"peak"})) << "nothing after the hide";
}

TEST_F(AnimatedVfx, WithoutAHandlerOnlyTheExitComes) {
    player::AnimatorVfx& vfx = Make(true, false);
    t.Step(2);
    Listen(vfx.Show("show"));
    t.StepSeconds(1.3f);
    // The exit does not pass through the handler, so hiding and completion work without one; only
    // the clip's own events are lost.
    EXPECT_EQ(heard, (std::vector<std::string>{"exit", "done"}));
}

TEST_F(AnimatedVfx, AFirstChildWithoutAnAnimatorIsNamedWhenItIsMade) {
    player::AnimatorVfx& vfx = Make(false, false);
    // Reported while the object is made, before any show, under the name of the root and not of
    // the child.
    EXPECT_TRUE(t.HasError("Cannot find Animator in game object Celebration"));
    Listen(vfx.Show("show"));
    t.StepSeconds(1.3f);
    EXPECT_TRUE(heard.empty());
    // With no animator there is no exit to end the show, so the particles go on after the time a
    // clip would have taken.
    EXPECT_TRUE(vfx.Instance()->isEmitting()) << "the particles still show";
}

using ShippedCraft = VfxWrappers;

TEST_F(ShippedCraft, TheSideShootersGlowWhileTheTripleShotLasts) {
    player::PlayerCharacter& craft = SpawnCraft();
    std::vector<player::TripleShotController*> extras;
    craft.gameObject().GetComponentsInChildren(extras, true);
    ASSERT_EQ(extras.size(), 2u);
    // Counts a side only if its wrapper says it is showing and its particles really emit, so a
    // flag out of step with the effect is noticed. One side alone would give 1, not the 2
    // expected.
    auto glowing = [&] {
        int n = 0;
        for (player::TripleShotController* e : extras) {
            player::SimpleVfx* glow = e->muzzleVfx.get();
            EXPECT_NE(glow, nullptr);
            if (glow && glow->Showing() && glow->Instance() && glow->Instance()->isEmitting())
                ++n;
        }
        return n;
    };
    t.Step(2);
    EXPECT_EQ(glowing(), 0);
    Raise(flow::events::GameEventType::StartTripleShot);
    t.Step(1);
    EXPECT_EQ(glowing(), 2);
    Raise(flow::events::GameEventType::StopTripleShot);
    t.Step(1);
    EXPECT_EQ(glowing(), 0);
}

TEST_F(ShippedCraft, ANewBestSwellsTheHaloSparklesAndFlipsTheCraftOnce) {
    player::PlayerCharacter& craft = SpawnCraft();
    player::AnimatorVfx* vfx = craft.newHighScoreVfx.get();
    ASSERT_NE(vfx, nullptr);
    ASSERT_NE(vfx->Animator(), nullptr);
    // Unlike the halo's scale, the instance does not wait for a show: it is there as soon as the
    // craft is spawned.
    ASSERT_NE(vfx->Instance(), nullptr);
    engine::Transform& halo = vfx->Animator()->transform();
    t.Step(2);
    EXPECT_EQ(halo.localScale(), Vector3(0)) << "nothing shows before";
    // A copy taken before the flip, to measure the turn against.
    const engine::Quaternion level = craft.PivotTransform->localRotation();

    craft.CelebrateNewHighScore();
    t.StepSeconds(0.45f);
    EXPECT_GT(halo.localScale().x, 1.0f);
    EXPECT_TRUE(vfx->Instance()->isEmitting());
    // For unit quaternions the absolute dot product is the cosine of half the angle between them.
    // Below 0.99 means turned by more than about 16 degrees, and above 0.999 within about 5. The
    // absolute value matters after a full turn, which can end at the negated quaternion: the same
    // rotation with a dot product of -1.
    EXPECT_LT(std::abs(glm::dot(craft.PivotTransform->localRotation(), level)), 0.99f)
        << "flipping from the animation's event";
    // About 1.45 s after the start, when both the animation and the flip must have ended.
    t.StepSeconds(1.0f);
    EXPECT_EQ(halo.localScale(), Vector3(0));
    EXPECT_FALSE(vfx->Instance()->isEmitting()) << "hidden once the animation is out";
    EXPECT_GT(std::abs(glm::dot(craft.PivotTransform->localRotation(), level)), 0.999f)
        << "one flip, ended level";
}

}  // namespace
}  // namespace player_tests
