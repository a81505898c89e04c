// The craft: starting, the pick-up flip, death by a cube, and what a death leaves.

#include <string>
#include <vector>

#include "engine/events/EventBus.h"
#include "src/player/ForwardMover.h"
#include "src/player/ParticlesFx.h"
#include "src/scenes/TrackTemplates.h"
#include "src/track/TargetCube.h"
#include "tests/src/player/PlayerTestSupport.h"

namespace player_tests {
namespace {

using flow::events::GameEventType;
using flow::events::MMGameEvent;

// Every game event, by name, in the order raised.
struct EventRecorder final : engine::EventListener<MMGameEvent> {
    // Only the address is kept, so the vector has to outlive the recorder.
    explicit EventRecorder(std::vector<std::string>& names) : out(&names) {}
    // The bus is given this object's address, so a recorder must stay where it was built and live
    // through the events it is meant to catch.
    engine::ScopedConnection link = engine::EventBus::AddListener<MMGameEvent>(this);
    void OnEvent(const MMGameEvent& e) override { out->push_back(e.EventName); }
    std::vector<std::string>* out;
};

class CraftTest : public PlayerWorld {
  protected:
    // The base builds the world the craft is spawned into, so it goes first. The frame at the end
    // means tests begin with a craft that has had its first update but is not playing.
    void SetUp() override {
        PlayerWorld::SetUp();
        craft = &SpawnCraft();
        t.Step(1);
    }
    // A plain pointer that dangles once a killed craft is removed. Tests that outlive the craft
    // watch it through an engine::Ref.
    player::PlayerCharacter* craft = nullptr;
};

TEST_F(CraftTest, ItWaitsHiddenTrailedUntilTheStartEventThenFliesAndFires) {
    ASSERT_TRUE(craft->trail);
    EXPECT_FALSE(craft->trail->activeSelf()) << "no trail on the main menu";
    EXPECT_FALSE(craft->IsPlaying());
    EXPECT_EQ(assets.Player.get(), craft);
    EXPECT_FALSE(craft->GetAutoShooter()->IsShooting());
    t.Step(30);
    EXPECT_EQ(craft->transform().position(), Vector3(0, 0, 0));

    Raise(GameEventType::StartPlaying);
    EXPECT_TRUE(craft->IsPlaying());
    EXPECT_TRUE(craft->trail->activeSelf());
    EXPECT_TRUE(craft->GetAutoShooter()->IsShooting());
    auto* mover = craft->gameObject().GetComponent<player::ForwardMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(mover->WithAceleration);
    // Addresses are compared: the mover has to point at the shared variable, not at another one
    // that holds the same number.
    EXPECT_EQ(mover->moveVelocity, &assets.ScrollVelocity);
    t.Step(64);
    EXPECT_GT(craft->transform().position().z, 0);

    // Disabled, it neither plays nor hears the events.
    craft->setEnabled(false);
    EXPECT_FALSE(craft->IsPlaying());
    Raise(GameEventType::StartPlaying);
    EXPECT_FALSE(craft->IsPlaying());
}

TEST_F(CraftTest, ForwardSpeedRisesAtThirtyFiveUnitsPerSecondSquaredToTheScrollVelocity) {
    for (float velocity : {35.0f, 9.0f, 70.0f}) {
        SCOPED_TRACE(velocity);
        // Spawning replaces the craft of the previous pass, so each velocity is reached from
        // standstill.
        player::PlayerCharacter& c = SpawnCraft();
        assets.ScrollVelocity.Value = velocity;
        t.Step(1);
        c.StartPlaying();
        auto* mover = c.gameObject().GetComponent<player::ForwardMover>();
        EXPECT_EQ(mover->currentVelocity, 0) << "from standstill";
        const float rampSeconds = velocity / 35.0f;
        // The cast rounds down: for 9, 9 / 35 x 64 = 16.46 gives 16 frames.
        const int rampFrames = static_cast<int>(rampSeconds * 64);
        t.Step(rampFrames - 1);
        EXPECT_LT(mover->currentVelocity, velocity);
        // Each frame adds 35 / 64 = 0.546875. For velocity 9, 15 frames reach 8.2; two more would
        // make 9.3, which has to be cut to exactly 9.
        EXPECT_NEAR(mover->currentVelocity, 35.0f * (rampFrames - 1) / 64.0f, 1e-3f);
        t.Step(2);
        EXPECT_FLOAT_EQ(mover->currentVelocity, velocity);
        t.Step(10);
        EXPECT_FLOAT_EQ(mover->currentVelocity, velocity) << "and stays there";
    }
}

TEST_F(CraftTest, DeathTellsTheRunFirstThenEveryoneAndLeavesItsExplosionBehind) {
    std::vector<std::string> order;
    EventRecorder events(order);
    // The callback writes into the same list as the recorder, which is what makes their relative
    // order visible.
    craft->OnPlayerDestroyed = [&] { order.push_back("callback"); };
    // Called directly instead of through the event, so the list holds nothing but what the death
    // adds.
    craft->StartPlaying();
    t.Step(40);
    const Vector3 last = craft->transform().position();
    auto* fx = dynamic_cast<player::ParticlesFx*>(craft->playerDestroyedFx());
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->gameObject().activeSelf());
    player::AutoShooter* shooter = craft->GetAutoShooter();

    craft->DestroyPlayer();
    craft->DestroyPlayer();  // a second cause in the same frame changes nothing
    // Checked before any frame runs: the callback and the event both happen inside DestroyPlayer.
    // The exact list also shows that the second call added nothing.
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "PlayerDestoyed"}));
    EXPECT_FALSE(shooter->IsShooting());
    EXPECT_FALSE(craft->IsPlaying());
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->transform().position(), last);

    // Taken while the craft still exists; the reference turns false when the object is removed,
    // where the plain pointer would dangle.
    engine::Ref<player::PlayerCharacter> gone(craft);
    t.Step(1);
    EXPECT_FALSE(gone) << "the craft is removed, never reused";
    EXPECT_EQ(assets.Player.get(), nullptr);
    EXPECT_TRUE(fx->isPlaying()) << "the explosion is an object of its own";
}

TEST_F(CraftTest, DeathWithoutACallbackStillRaisesTheEvent) {
    std::vector<std::string> order;
    EventRecorder events(order);
    // OnPlayerDestroyed is left unset here, and the craft never started playing; neither may keep
    // the event from going out.
    craft->DestroyPlayer();
    EXPECT_EQ(order, std::vector<std::string>{"PlayerDestoyed"});
}

TEST_F(CraftTest, APickUpFlipsThePivotOnceAndLeavesItWhereItWas) {
    craft->StartPlaying();
    // The craft flies on during the flip, so the pivot is measured in local space, where only the
    // flip moves it.
    engine::Transform& pivot = *craft->PivotTransform;
    const Vector3 start = pivot.localPosition();
    Raise(GameEventType::PickUpPowerUp);
    float highest = 0;
    float widest = 0;
    // 31 frames are 0.48 s, nearly the whole flip. The two frames after the loop bring it to 0.52
    // s, by which time the pivot must be back.
    for (int i = 0; i < 31; ++i) {
        t.Step(1);
        highest = std::max(highest, pivot.localPosition().y - start.y);
        widest = std::max(widest, std::abs(pivot.localPosition().z - start.z));
    }
    EXPECT_NEAR(highest, 0.7f, 0.05f);
    EXPECT_NEAR(widest, 1.05f, 0.05f);
    EXPECT_GT(std::abs(glm::dot(pivot.localRotation(), engine::Quaternion(1, 0, 0, 0))), 0.0f);
    t.Step(2);
    EXPECT_NEAR(glm::length(pivot.localPosition() - start), 0, 1e-4f);
    // A quaternion and its negative are the same rotation, and a whole turn can end on either, so
    // the absolute value is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(pivot.localRotation(), engine::Quaternion(1, 0, 0, 0))), 1, 1e-4f)
        << "one whole turn";
}

TEST_F(CraftTest, ARespawnedCraftStartsWithNoAbilities) {
    struct Twice final : player::PlayerAbility {
        player::PlayerStats& Apply(player::PlayerStats& s) override {
            s.DamageMultiplierValue *= 2;
            return s;
        }
    } twice;
    // The manager is handed an address, so the ability has to outlive the craft that uses it.
    craft->StatsManager().AddAbility(&twice);
    EXPECT_EQ(craft->StatsManager().abilityCount(), 1u);
    auto* oldFx = dynamic_cast<player::ParticlesFx*>(craft->playerDestroyedFx());
    ASSERT_NE(oldFx, nullptr);
    engine::Ref<engine::GameObject> oldExplosion(&oldFx->gameObject());
    player::PlayerCharacter& next = SpawnCraft();
    EXPECT_NE(&next, craft);
    // Holds straight after the spawn: the new craft has a stats manager of its own, and nothing is
    // carried over.
    EXPECT_EQ(next.StatsManager().abilityCount(), 0u);
    t.Step(1);
    EXPECT_EQ(assets.Player.get(), &next);
    EXPECT_FALSE(oldExplosion) << "a replaced craft leaves no idle explosion behind";
}

TEST_F(CraftTest, FlyingIntoACubeKillsTheCraftAndTheCubeNamesItsSpawner) {
    scenes::CubeLooks looks;
    looks.bands = {engine::Color(0, 0, 1), engine::Color(1, 0, 0)};
    const engine::Template cubeTemplate = scenes::MakeTargetCubeTemplate(looks);
    auto* cube = engine::InstantiateAs<track::TargetCube>(cubeTemplate);
    ASSERT_NE(cube, nullptr);
    cube->transform().setPosition({0, 0, 6});
    std::vector<std::string> collisions;
    // As the run wires it: the cube reports the collision, the run destroys the craft.
    cube->Init(
        1, 10, 10, "Wall of Ten", [](int) {},
        [&](const std::string& name) {
            collisions.push_back(name);
            // The shared reference is empty once the craft is gone, so a report that comes after
            // the death does nothing.
            if (auto* c = assets.Player.get())
                c->DestroyPlayer();
        });
    std::vector<std::string> events;
    EventRecorder recorder(events);
    engine::Ref<player::PlayerCharacter> alive(craft);
    craft->StartPlaying();
    // Stops as soon as the craft is removed; the cap of 128 frames, two seconds, makes a miss fail
    // instead of looping forever.
    for (int i = 0; i < 128 && alive; ++i)
        t.Step(1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(collisions, std::vector<std::string>{"Wall of Ten"});
    // Only the presence of both names is asked for, so other events may come before, between or
    // after them.
    EXPECT_NE(std::find(events.begin(), events.end(), "DestroyPlayer"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "PlayerDestoyed"), events.end());
}

}  // namespace
}  // namespace player_tests
