// The single-purpose components effects and pools are built from.

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystemComponent.h"
#include "src/audio/SoundManager.h"
#include "src/player/effects/ChildrenCounter.h"
#include "src/player/effects/DestroyByBoundary.h"
#include "src/player/effects/DestroyByEntering.h"
#include "src/player/effects/DestroyByTime.h"
#include "src/player/effects/DestroyParticles.h"
#include "src/player/effects/DisableOnStart.h"
#include "src/player/effects/InitParticleSystemInTime.h"
#include "src/player/effects/LogWhenDestroyed.h"
#include "src/player/effects/PlaySoundFxOnEnable.h"
#include "tests/src/player/PlayerTestSupport.h"

namespace player_tests {
namespace {

using engine::GameObject;

// The helpers build bare objects in the running world, so each test sees one component at work
// without the craft around it.
class SmallEffects : public PlayerWorld {
  protected:
    // Real seconds: with a lowered time scale, less game time passes.
    void StepSeconds(float seconds) { t.StepSeconds(seconds); }
    // A trigger box of `size` at `at`.
    GameObject& Volume(Vector3 at, Vector3 size) {
        GameObject& go = GameObject::Create("Volume");
        go.transform().setPosition(at);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.setIsTrigger(true);
        box.setSize(size);
        return go;
    }
    // A small solid box moved by its transform, far from everything.
    GameObject& Thing(const std::string& name, const std::string& tag = "Untagged", int layer = 0) {
        // Things start well outside any volume used here. A test brings one in by moving it, which
        // makes the volume see an entry instead of an overlap that was there from the start.
        GameObject& go = GameObject::Create(name);
        go.setTag(tag);
        go.setLayer(layer);
        go.transform().setPosition({100, 0, 100});
        go.AddComponent<engine::BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
        return go;
    }
    // Ten particles a second with a life of 5 s: within the few seconds a test runs none dies, so
    // the count can only stay or grow. The duration is separate from that life.
    engine::ParticleSystemComponent& Particles(GameObject& go, float duration, bool loop) {
        auto& ps = go.AddComponent<engine::ParticleSystemComponent>(64);
        ps.system().duration = duration;
        ps.system().looping = loop;
        ps.system().rateOverTime = 10;
        ps.system().startLifetime = 5;
        return ps;
    }
};

TEST_F(SmallEffects, DestroyByTimeWaitsItsGameTimeFromItsStart) {
    GameObject& go = GameObject::Create("Timed");
    // The object is made inactive before the component is added, so the component cannot start and
    // its time does not run yet.
    go.SetActive(false);
    go.AddComponent<player::DestroyByTime>().time = 2;
    const engine::Ref<GameObject> ref(&go);
    StepSeconds(3);
    ASSERT_TRUE(ref) << "not started while inactive";
    go.SetActive(true);
    engine::Time::setTimeScale(0.5f);
    // At half speed 3.9 real seconds are 1.95 game seconds, just short of the 2 asked for. The
    // next 0.2 add 0.1 and bring it to 2.05.
    StepSeconds(3.9f);  // 1.95 s of game time
    EXPECT_TRUE(ref);
    StepSeconds(0.2f);
    EXPECT_FALSE(ref);
    // The time scale is global, so it is put back for whatever runs next. No ASSERT stands between
    // the change and this line, so a failed check cannot skip it.
    engine::Time::setTimeScale(1);
}

// The wait is the 0.5 s duration of the system, not the 5 s its particles live: the object is
// still there at 0.45 s and gone at 0.55 s. Without a target the component uses the system on its
// own object.
TEST_F(SmallEffects, DestroyParticlesWaitsTheMainDurationOfItsTarget) {
    // Its own system, and one it is pointed at on another object.
    for (bool own : {true, false}) {
        GameObject& go = GameObject::Create("OneOff");
        GameObject& other = GameObject::Create("Emitter");
        engine::ParticleSystemComponent& ps = Particles(own ? go : other, 0.5f, false);
        auto& destroy = go.AddComponent<player::DestroyParticles>();
        if (!own)
            destroy.particleSystemTarget = &ps;
        // The ref follows the object that has the component, also when the system it waits for is
        // on the other one.
        const engine::Ref<GameObject> ref(&go);
        StepSeconds(0.45f);
        EXPECT_TRUE(ref) << own;
        StepSeconds(0.1f);
        EXPECT_FALSE(ref) << own;
    }
}

// The volume reaches 5 units from the centre. Moving from outside to 0 is an entry and moving to 3
// stays inside; only the move to 30 leaves it and destroys the object.
TEST_F(SmallEffects, DestroyByBoundaryRemovesWhatLeavesItsVolume) {
    Volume({0, 0, 0}, {10, 10, 10}).AddComponent<player::DestroyByBoundary>();
    GameObject& inside = Thing("Inside");
    const engine::Ref<GameObject> ref(&inside);
    inside.transform().setPosition({0, 0, 0});
    // Collisions are found while frames run, so each move is followed by a few before anything is
    // checked.
    t.Step(3);
    ASSERT_TRUE(ref) << "entering is not leaving";
    inside.transform().setPosition({0, 0, 3});
    t.Step(3);
    EXPECT_TRUE(ref);
    inside.transform().setPosition({0, 0, 30});
    t.Step(3);
    EXPECT_FALSE(ref);
}

TEST_F(SmallEffects, DestroyByEnteringSparesTheGroundAndTheIgnoredTags) {
    const int ground = engine::LayerMask::NameToLayer("Ground");
    // A missing layer would give a negative index and make the ground cases meaningless, so the
    // test stops here.
    ASSERT_GE(ground, 0);
    auto& volume = Volume({0, 0, 0}, {4, 4, 4}).AddComponent<player::DestroyByEntering>();
    volume.IgnoreTags = {"Player", "PowerUP"};
    struct Case {
        const char* name;
        const char* tag;
        int layer;
        bool destroyed;
    };
    // The second case has a tag that is destroyed elsewhere in the table, which shows that the
    // ground layer alone is enough to be spared.
    const std::vector<Case> cases = {
        {"a floor", "Untagged", ground, false},
        {"a floor tagged as a cube", "Cube", ground, false},
        {"the craft", "Player", 0, false},
        {"a power-up", "PowerUP", 0, false},
        {"a cube", "Cube", 0, true},
        {"anything else", "Untagged", 0, true},
    };
    std::vector<engine::Ref<GameObject>> things;
    for (const Case& c : cases)
        things.emplace_back(&Thing(c.name, c.tag, c.layer));
    // The things spend two frames outside first, so that the move below counts as entering.
    t.Step(2);
    for (auto& thing : things)
        thing->transform().setPosition({0, 0, 0});
    t.Step(3);
    // An empty ref means the object was destroyed. The refs stand in the order of the cases, so
    // the same index serves both.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(!things[i], cases[i].destroyed) << cases[i].name;
}

TEST_F(SmallEffects, InitParticleSystemInTimeStartsAsIfItHadBeenRunning) {
    // Both cases begin with the same particles. With PlayOnStart the system goes on emitting and
    // the count rises over the next second; without it the particles stay but none is added.
    for (bool playOn : {true, false}) {
        GameObject& go = GameObject::Create("Dust");
        engine::ParticleSystemComponent& ps = Particles(go, 1, true);
        auto& init = go.AddComponent<player::InitParticleSystemInTime>();
        init.PlayOnStart = playOn;
        t.Step(1);
        // Ten a second for three seconds, none of them old enough to have died.
        EXPECT_NEAR(ps.particleCount(), 30, 2) << playOn;
        EXPECT_EQ(ps.isEmitting(), playOn);
        const int count = ps.particleCount();
        StepSeconds(1);
        EXPECT_EQ(ps.particleCount() > count, playOn);
    }
}

TEST_F(SmallEffects, DisableOnStartHidesAnObjectThatHasWoken) {
    GameObject& go = GameObject::Create("Hidden");
    go.AddComponent<player::DisableOnStart>();
    auto& counter = go.AddComponent<player::ChildrenCounter>();
    EXPECT_TRUE(go.activeSelf()) << "awake and active";
    // Adding the component only wakes it. It starts on the first frame, and that is when the
    // object is switched off.
    t.Step(1);
    EXPECT_FALSE(go.activeSelf());
    EXPECT_EQ(counter.ChildrenCount(), 0);
}

// The count is refreshed at each full second and keeps its old value in between. The child added
// at 1.05 s is not seen at 1.55 s, but is at 2.05 s.
TEST_F(SmallEffects, ChildrenCounterCountsOnceASecond) {
    GameObject& parent = GameObject::Create("Parent");
    auto& counter = parent.AddComponent<player::ChildrenCounter>();
    for (int i = 0; i < 3; ++i)
        GameObject::Create("Child", parent.transform());
    GameObject::Create("Grandchild", *parent.transform().GetChild(0));
    StepSeconds(0.95f);
    EXPECT_EQ(counter.ChildrenCount(), 0) << "not counted yet";
    StepSeconds(0.1f);
    EXPECT_EQ(counter.ChildrenCount(), 3) << "direct children only";
    GameObject::Create("Child", parent.transform());
    StepSeconds(0.5f);
    EXPECT_EQ(counter.ChildrenCount(), 3);
    StepSeconds(0.5f);
    EXPECT_EQ(counter.ChildrenCount(), 4);
}

TEST_F(SmallEffects, LogWhenDestroyedSaysWhoWent) {
    GameObject& go = GameObject::Create("Keeper");
    go.AddComponent<player::LogWhenDestroyed>();
    t.Step(1);
    EXPECT_FALSE(t.HasLog("Me estan destruyendo =( "));
    engine::Destroy(go);
    // Destroy only asks for the removal; the frame carries it out, and the message is written then
    // with the object's name at its end.
    t.Step(1);
    EXPECT_TRUE(t.HasLog("Me estan destruyendo =( Keeper"));
}

TEST_F(SmallEffects, PlaySoundFxOnEnablePlaysEachTimeItIsEnabled) {
    engine::AudioSystem audio(true);
    // The audio system has to be current before the sound manager is created and sounds are played
    // through it.
    engine::AudioSystem::SetCurrent(&audio);
    audio.Library().LoadRecipeFile(engine::Resources::ContentDir() + "/" +
                                   engine::AudioLibrary::kRecipeFile);
    GameObject& manager = audio::SoundManager::Create().gameObject();
    t.Step(1);
    GameObject& go = GameObject::Create("Sounding");
    // The object is inactive while the component is added, so the sound is chosen before the
    // component is first enabled.
    go.SetActive(false);
    go.AddComponent<player::PlaySoundFxOnEnable>().SoundFX = audio.Library().Get("Respawn");
    // Nothing renders the mix: every sound started stays counted.
    EXPECT_EQ(audio.Mixer().ActiveVoiceCount(), 0);
    go.SetActive(true);
    EXPECT_EQ(audio.Mixer().ActiveVoiceCount(), 1);
    go.SetActive(false);
    go.SetActive(true);
    // Disabling does not cut the first sound off, so enabling again leaves two voices.
    EXPECT_EQ(audio.Mixer().ActiveVoiceCount(), 2);
    // The manager is removed at once, while the audio system is still current. The pointer is then
    // cleared because the system is a local of this test and ends with it.
    engine::DestroyImmediate(manager);
    engine::AudioSystem::SetCurrent(nullptr);
}

}  // namespace
}  // namespace player_tests
