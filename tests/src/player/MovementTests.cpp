// Slides into sideways steps, the step's limits on the track and beside cubes, the bank
// angle and its levelling, and the death of leaving the ground.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "src/player/ConstantForwardMover.h"
#include "src/player/CustomGravity.h"
#include "src/player/InputController.h"
#include "src/player/PlayerBounds.h"
#include "src/player/PlayerController.h"
#include "src/scenes/TrackAssets.h"
#include "src/scenes/TrackTemplates.h"
#include "src/track/TrackSegment.h"
#include "tests/src/player/PlayerTestSupport.h"

namespace player_tests {
namespace {

// The shipped player side (camera rig, input, controller, craft) over hand-laid segments,
// with the forward speed at 0 so the craft stays where a test puts it.
class MovementTest : public PlayerWorld {
  protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        // Set before the craft exists, so it never moves at another speed.
        assets.ScrollVelocity.Value = 0;
        const scenes::PlayerObjects made = scenes::AddPlayerObjects();
        craft = made.craft;
        controller = made.controller;
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so tests may use
        // both pointers without checking them.
        ASSERT_NE(craft, nullptr);
        ASSERT_NE(controller, nullptr);
    }

    // A segment from `startZ`, `length` long, centred on x = 0.
    track::TrackSegment& Segment(int lanes, float startZ, float length) {
        scenes::SegmentDesign d;
        // The number of templates made so far keeps the names apart: Test0, Test1 and so on.
        d.name = "Test" + std::to_string(templates.size());
        d.lanes = lanes;
        d.length = length;
        // Each template is held by pointer so that its address stays the same when the vector
        // grows.
        templates.push_back(
            std::make_unique<engine::Template>(scenes::MakeTrackSegmentTemplate(d)));
        engine::GameObject& go = engine::Instantiate(*templates.back());
        // The origin of a segment is its near edge, not its middle: a start of -20 and a length of
        // 30 put its end at z 10.
        go.transform().setPosition({0, 0, startZ});
        return *go.GetComponent<track::TrackSegment>();
    }
    // A plain box on the obstacles layer whose face toward x = 0 is at `faceX`.
    engine::GameObject& Obstacle(float faceX, float z = 0) {
        engine::GameObject& go = engine::GameObject::Create("Obstacle");
        go.setLayer(engine::LayerMask::NameToLayer("Obstacles"));
        go.AddComponent<engine::BoxCollider>();
        // The box is one unit wide, so its centre goes half a unit beyond the face, away from x =
        // 0: a face at -3 means a centre at -3.5. Half a unit up, it stands on the ground.
        go.transform().setPosition({faceX + (faceX < 0 ? -0.5f : 0.5f), 0.5f, z});
        return go;
    }
    // One frame passes before the start and one after it, so a test goes on from a craft that is
    // settled and playing.
    void Play() {
        t.Step(1);
        craft->StartPlaying();
        t.Step(1);
    }
    float X() const { return craft->transform().position().x; }
    // World units on the ground per screen pixel, along x.
    float Ratio() const { return player::InputController::Instance()->screenToWorldRatioX; }
    // The slide along x that moves the craft by `units` when nothing stops it.
    float Pixels(float units) const { return units / (1.2f * Ratio()); }
    // Euler angles come back as 0 to 360, so values above 180 are shifted to make right banks
    // negative: 342 becomes -18.
    float Roll() const {
        float z = craft->model->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    // How close the craft's centre may come to a track edge or cube face: half its width plus a
    // tenth of that. A half width of 0.5 would give 0.55.
    float HalfWidthMargin() const { return 1.1f * craft->Bounds().extents.x; }
    float Z() const { return craft->transform().position().z; }
    // A fresh craft at (x, 0, z), ready to play, as a respawn gives.
    void PlayerCharacterAt(float x, float z) {
        craft = &SpawnCraft();
        // Makes the controller forget the ground it found for the previous craft and look again at
        // the next step.
        controller->Reset();
        craft->transform().setPosition({x, 0, z});
    }
    // A segment of the shipped track from `startZ`, bare.
    track::TrackSegment& Shipped(const std::string& name, float startZ) {
        const track::TrackSegmentTemplate* shipped = scenes::TrackAssets::Get().FindSegment(name);
        EXPECT_NE(shipped, nullptr) << name;
        engine::GameObject& go = engine::Instantiate(shipped->prefab);
        go.transform().setPosition({0, 0, startZ});
        return *go.GetComponent<track::TrackSegment>();
    }
    // Taken from the measured bounds, not from the lane count. As segments are centred on x = 0,
    // the floor runs from minus this to plus this.
    static float HalfWidthOf(const track::TrackSegment& s) {
        return s.GetBoundsCalculator().GetBounds().extents.x;
    }

    player::PlayerCharacter* craft = nullptr;
    player::PlayerController* controller = nullptr;
    std::vector<std::unique_ptr<engine::Template>> templates;
};

TEST_F(MovementTest, TheScreenToGroundRatioComesFromTheCamera) {
    ASSERT_NE(player::InputController::Instance(), nullptr);
    const engine::Camera& cam = *engine::Camera::main();
    // orthographicSize is half the visible height, so twice that times the aspect is the width. A
    // size of 8 at 540 / 960 would show 9 units, or 0.0167 per pixel.
    const float visibleWidth = 2 * cam.orthographicSize * cam.aspect();
    EXPECT_NEAR(Ratio(), visibleWidth / 540.0f, 1e-5f);
}

TEST_F(MovementTest, EachEngineHasItsOwnInputController) {
    player::InputController* outer = player::InputController::Instance();
    ASSERT_NE(outer, nullptr);
    {
        // From here to the end of the block the new engine is the current one. When it is
        // destroyed, lookups have to reach the outer engine's controller again.
        engine::Engine next;
        EXPECT_EQ(player::InputController::Instance(), nullptr)
            << "a craft made there would steer from the other engine's input";
        auto& own = engine::GameObject::Create("Input").AddComponent<player::InputController>();
        EXPECT_EQ(player::InputController::Instance(), &own);
    }
    EXPECT_EQ(player::InputController::Instance(), outer);
}

TEST_F(MovementTest, APressWithoutMovementGivesOnlyZeroStepsAndMovesNothing) {
    Segment(6, -20, 60);
    Play();
    std::vector<Vector2> steps;
    player::InputController::Instance()
        ->Movement()
        .Subscribe([&](Vector2 v) { steps.push_back(v); })
        .AddTo(*craft);
    input->Press({270, 300}, 10);
    // The four frames beyond the ten held take in the release, so the count below also shows that
    // steps stop with it.
    t.Step(14);
    ASSERT_EQ(steps.size(), 10u) << "one step per frame while held";
    for (Vector2 s : steps)
        EXPECT_EQ(s, Vector2(0, 0));
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(Roll(), 0);
}

TEST_F(MovementTest, ASlideMovesTheCraftTheWayOfTheFingerByOnePointTwoTimesItsGroundDistance) {
    Segment(6, -20, 60);
    Play();
    input->Drag({270, 300}, {370, 300}, 8);
    t.Step(11);
    // The steps of the slide must add up to the whole 100 pixels, whatever number of frames it is
    // spread over.
    EXPECT_NEAR(X(), 1.2f * 100 * Ratio(), 1e-4f);
    // This slide covers -150 pixels from where the last one ended, so 100 - 150 = -50 remain. Its
    // 20 pixels in y must have no effect.
    input->Drag({370, 300}, {220, 320}, 5);
    t.Step(8);
    EXPECT_NEAR(X(), 1.2f * -50 * Ratio(), 1e-4f) << "only x of the slide counts";
}

TEST_F(MovementTest, NoStepsReachTheCraftBeforeItPlays) {
    Segment(6, -20, 60);
    // Frames run, but StartPlaying is never called, so the slide below meets a craft that is
    // present and not playing.
    t.Step(2);
    input->Drag({270, 300}, {470, 300}, 4);
    t.Step(7);
    EXPECT_EQ(X(), 0);
}

TEST_F(MovementTest, TheTrackEdgesAndTheCubesBesideTheCraftLimitTheStep) {
    struct Case {
        const char* what;
        float leftFace;  // 0: no obstacle
        float rightFace;
        float slide;  // world units the finger asks for
        float expected;
    };
    const float m = HalfWidthMargin();
    // Six lanes of 1.5 make a floor 9 wide, with edges at -4.5 and 4.5. On each side the nearer of
    // edge and cube face counts, moved inward by the margin m.
    const Case cases[] = {
        {"open track, far left", 0, 0, -20, -4.5f + m},
        {"open track, far right", 0, 0, 20, 4.5f - m},
        {"a cube 3 to the left", -3, 0, -20, -3 + m},
        {"a cube 3 to the right", 0, 3, 20, 3 - m},
        {"a cube farther than 7 does not count", -7.5f, 0, -20, -4.5f + m},
        {"inside the limits", -3, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Segment(6, -20, 60);
        std::vector<engine::GameObject*> obstacles;
        if (c.leftFace != 0)
            obstacles.push_back(&Obstacle(c.leftFace));
        if (c.rightFace != 0)
            obstacles.push_back(&Obstacle(c.rightFace));
        // Only the first pass starts the craft; it goes on playing through the later cases.
        if (!craft->IsPlaying())
            Play();
        craft->transform().setPosition({0, 0, 0});
        // The controller takes the slide with its sign reversed and scales it by 1.2. Asking for
        // 20 units to the right therefore means passing -16.67.
        controller->UpdatePlayerPosition({-c.slide / 1.2f, 0});
        EXPECT_NEAR(X(), c.expected, 1e-4f);
        // Removed at once, so this box cannot limit the step of the next case.
        for (auto* o : obstacles)
            engine::DestroyImmediate(*o);
    }
}

TEST_F(MovementTest, AGapNarrowerThanTheCraftPutsEveryStepOnALimitLowerFirst) {
    Segment(6, -20, 60);
    Obstacle(-0.3f);
    Obstacle(0.3f);
    Play();
    const float lower = -0.3f + HalfWidthMargin();
    const float upper = 0.3f - HalfWidthMargin();
    // The whole test rests on this: with the margin above 0.3 the two limits cross, and no x
    // satisfies both.
    ASSERT_GT(lower, upper);
    struct Step {
        float right;
        float expected;
    };
    // From x 0: any x below the lower limit takes it; anything else is above the upper one.
    for (Step s : {Step{0.1f, lower}, Step{0.1f, upper}, Step{-0.05f, lower}, Step{-0.5f, lower},
                   Step{0.01f, upper}}) {
        // Each step starts where the last one ended. With limits of 0.25 and -0.25, for example: 0
        // + 0.1 is below 0.25 and takes it; 0.35 is not below it but above -0.25, so it takes
        // -0.25; then -0.3 is below 0.25 again.
        controller->UpdatePlayerPosition({-s.right / 1.2f, 0});
        EXPECT_NEAR(X(), s.expected, 1e-5f) << "step " << s.right;
    }
}

TEST_F(MovementTest, TheModelBanksWithTheStepUpToFortyDegrees) {
    Segment(6, -20, 60);
    Play();
    struct Case {
        float step;
        float roll;
    };
    // 90 degrees per unit: 0.2 asks 18, 0.5 asks 45 and gets 40.
    for (Case c :
         {Case{0.2f, -18}, Case{0.5f, -40}, Case{-0.5f, 40}, Case{-2.0f, 40}, Case{0.1f, -9}}) {
        // The roll builds up from step to step, so it is levelled and the craft centred again to
        // measure each step alone.
        craft->model->setLocalRotation(engine::Quaternion(1, 0, 0, 0));
        craft->transform().setPosition({0, 0, 0});
        // A step to the right banks negative: 0.2 x 90 = 18 gives -18, while 0.5 asks for 45 and
        // stops at 40.
        controller->UpdatePlayerPosition({-c.step / 1.2f, 0});
        EXPECT_NEAR(Roll(), c.roll, 1e-3f) << "step " << c.step;
        EXPECT_NEAR(craft->model->localEulerAngles().x, 0, 1e-3f);
    }
    // A change of more than 40 in one step is limited too: from +40 toward -45 gets 0.
    craft->model->setLocalEulerAngles({0, 0, 40});
    craft->transform().setPosition({0, 0, 0});
    controller->UpdatePlayerPosition({-0.5f / 1.2f, 0});
    // The step asks for -45, a change of -85 from +40. Cut to -40, it ends exactly level.
    EXPECT_NEAR(Roll(), 0, 1e-3f);
}

TEST_F(MovementTest, AfterTheSlideTheRollLevelsAtOneHundredThirtyDegreesPerSecond) {
    Segment(6, -20, 60);
    Play();
    // 1.2 units to the right ask for 108 degrees, well past the limit, so the levelling starts
    // from the full -40.
    controller->UpdatePlayerPosition({-1.0f, 0});
    ASSERT_NEAR(Roll(), -40, 1e-3f);
    t.Step(10);
    // Ten frames take off 130 x 10 / 64 = 20.3 degrees, which leaves -19.7. Twenty would take
    // 40.6, more than there is, so the roll has to stop at 0 and not swing to the other side.
    EXPECT_NEAR(Roll(), -40 + 130 * 10 / 64.0f, 1e-2f);
    t.Step(10);
    EXPECT_NEAR(Roll(), 0, 1e-3f) << "0.31 s brings it level, and it stays level";
}

TEST_F(MovementTest, LeavingTheGroundKillsTheCraftAtTheNextStepThatLooksForIt) {
    Segment(6, -20, 30);  // ends at z 10
    Play();
    // The first step finds the segment under the craft and notes its end, -20 + 30 = 10, as the
    // place for the next look.
    controller->UpdatePlayerPosition({-0.1f, 0});
    ASSERT_NE(controller->CurrentSegment(), nullptr);
    EXPECT_FLOAT_EQ(controller->NextCheckPositionZ(), 10);
    engine::Ref<player::PlayerCharacter> alive(craft);
    craft->transform().setPosition({0, 0, 9.5f});
    controller->UpdatePlayerPosition({-0.1f, 0});
    EXPECT_TRUE(craft->IsPlaying()) << "still over the segment";
    // Past the noted end the step looks for ground again, finds none and destroys the craft.
    craft->transform().setPosition({0, 0, 10.5f});
    controller->UpdatePlayerPosition({-0.1f, 0});
    // The logged text is matched word for word, so this string and the one in the controller have
    // to change together.
    EXPECT_TRUE(t.HasError("No se encontro el segmento debajo del player"));
    EXPECT_FALSE(craft->IsPlaying());
    t.Step(1);
    EXPECT_FALSE(alive);
}

TEST_F(MovementTest, TheNextSegmentIsFoundWhenTheCraftPassesTheEndOfTheCurrentOne) {
    track::TrackSegment& first = Segment(6, -20, 30);
    track::TrackSegment& second = Segment(4, 10, 30);
    Play();
    controller->UpdatePlayerPosition({-0.1f, 0});
    EXPECT_EQ(controller->CurrentSegment(), &first);
    craft->transform().setPosition({2.8f, 0, 12});  // over the second, past its lanes
    // Even a step of 0.012 units is held to the limits of the newly found segment: four lanes are
    // 6 wide, so its edge is at 3.
    controller->UpdatePlayerPosition({-0.01f, 0});
    EXPECT_EQ(controller->CurrentSegment(), &second);
    EXPECT_FLOAT_EQ(controller->NextCheckPositionZ(), 40);
    EXPECT_NEAR(X(), 3 - HalfWidthMargin(), 1e-4f) << "the narrower lanes hold it";
}

TEST_F(MovementTest, NarrowerGroundDolliesTheCameraBackAlongItsView) {
    Segment(6, -20, 30);
    Segment(5, 10, 30);
    Segment(6, 40, 30);
    Play();
    engine::Transform& rig = *engine::Camera::main()->transform().parent();
    // This step records the six lane segment, which gives the next one something to be narrower
    // than.
    controller->UpdatePlayerPosition({-0.1f, 0});
    const float y = rig.position().y;
    craft->transform().setPosition({0, 0, 12});
    controller->UpdatePlayerPosition({-0.1f, 0});
    // The dolly runs over time; 2.1 s are enough for it to finish, so the full 2.5 can be checked.
    t.StepSeconds(2.1f);
    EXPECT_NEAR(rig.position().y, y + 2.5f, 1e-3f);
    // Wider ground does not move it.
    craft->transform().setPosition({0, 0, 42});
    // Going from five lanes back to six is no reason to return either: the height stays at the
    // raised value.
    controller->UpdatePlayerPosition({-0.1f, 0});
    t.StepSeconds(2.1f);
    EXPECT_NEAR(rig.position().y, y + 2.5f, 1e-3f);
    // Reset looks for the ground again at the next step.
    controller->Reset();
    EXPECT_EQ(controller->NextCheckPositionZ(), 0);
}

// Each narrowing transition of the shipped track, entered at either extreme of the wider
// floor, the finger still or pushing outward all the way: the floor leads the craft in,
// it never hangs over nothing, and the narrower floor after it holds it.
TEST_F(MovementTest, ANarrowingTransitionLeadsTheCraftInFromEitherEdge) {
    struct Case {
        const char* wide;
        const char* transition;
        const char* narrow;
    };
    // Kept as a number because the craft is replaced in every run below.
    const float hw = craft->Bounds().extents.x;
    for (const Case& c : {Case{"Wide5Short", "Narrow5To4", "Narrow4Short"},
                          Case{"Full6Short", "Narrow6To5", "Wide5Short"}}) {
        for (float side : {-1.0f, 1.0f}) {
            for (bool pushing : {false, true}) {
                SCOPED_TRACE(std::string(c.transition) + (side < 0 ? " left" : " right") +
                             (pushing ? ", pushing outward" : ", finger still"));
                track::TrackSegment& wide = Shipped(c.wide, -20);
                // Each piece starts where the one before it ends, so the three form a floor
                // without gaps.
                track::TrackSegment& transition = Shipped(c.transition, wide.GetEndPosition().z);
                track::TrackSegment& narrow = Shipped(c.narrow, transition.GetEndPosition().z);
                // Makes sure the shipped pieces really narrow here; otherwise the run would prove
                // nothing.
                ASSERT_LT(transition.GetLanesCount(), wide.GetLanesCount());
                PlayerCharacterAt(0, 0);
                Play();
                // As far out as the wider floor allows.
                const float edge = player::PlayerBounds(-HalfWidthOf(wide), HalfWidthOf(wide))
                                       .Clamp(side * 100, hw);
                craft->transform().setPosition({edge, 0, wide.GetEndPosition().z - 3});
                controller->UpdatePlayerPosition({-side, 0});
                // A step further outward leaves the craft in place, so it really stands at the
                // limit before the transition begins.
                ASSERT_FLOAT_EQ(X(), edge);
                engine::Ref<player::PlayerCharacter> alive(craft);
                // The finger starts on the side opposite to the push, which leaves it room to move
                // 2 pixels outward each frame.
                float fingerX = 270 - side * 150;
                input->PointerDown({fingerX, 300});
                const float endZ = narrow.GetStartPosition().z + 6;
                for (float z = Z(); z < endZ && alive; z += 0.25f) {
                    // The scroll speed is 0, so the test moves the craft forward itself, 0.25 a
                    // frame. Passing X() back in keeps whatever sideways shift the last frame
                    // made.
                    craft->transform().setPosition({X(), 0, z});
                    if (pushing)
                        input->PointerMove({fingerX += side * 2, 300});
                    // The frame is where the floor leads the craft in when the finger is still; in
                    // those runs no step is asked for by hand.
                    t.Step(1);
                    // And a step after the frame's lead-in, whichever runs first in a frame.
                    if (pushing && alive)
                        controller->UpdatePlayerPosition({-side * 0.1f, 0});
                    // Checked before Z() and X() are read again, because the craft pointer is of
                    // no use after a death.
                    if (!alive)
                        break;
                    // Over the floor that shows where the craft is, never past its edge.
                    for (track::TrackSegment* s : {&wide, &transition, &narrow}) {
                        // Pieces that do not reach this z are skipped. At a joint both neighbours
                        // count, so the narrower one decides.
                        if (Z() < s->GetStartPosition().z || Z() > s->GetEndPosition().z)
                            continue;
                        // The width of a transition changes along its length, so it is measured at
                        // the craft's z. The whole craft has to fit: on a half width of 3, a craft
                        // of half width 0.5 may go no further than 2.5.
                        const float half = s->GetBoundsCalculator().GetBoundsAt(Z()).extents.x;
                        ASSERT_LE(std::fabs(X()), half - hw + 1e-4f) << "at z " << Z();
                    }
                }
                input->PointerUp();
                t.Step(1);
                // On the narrower floor now: a slide each way finds the ground.
                for (float dx : {side, -side, side}) {
                    // 1.2 units inward, then outward, then inward again.
                    controller->UpdatePlayerPosition({dx, 0});
                    t.Step(1);
                }
                // Fatal on purpose, since the next line uses the craft.
                ASSERT_TRUE(alive) << "the craft fell";
                EXPECT_TRUE(craft->IsPlaying());
                EXPECT_EQ(controller->CurrentSegment(), &narrow);
                EXPECT_FALSE(t.HasError("No se encontro el segmento debajo del player"));
                for (track::TrackSegment* s : {&wide, &transition, &narrow})
                    engine::Destroy(s->gameObject());
                // Lets the destroyed pieces go before the next run lays its own floor over the
                // same stretch.
                t.Step(1);
            }
        }
    }
}

// ---- movers ----

TEST_F(PlayerWorld, AConstantMoverKeepsTheDirectionAndSpeedItStartedWith) {
    flow::events::FloatVariable speed{8.0f};
    engine::GameObject& go = engine::GameObject::Create("Mover");
    go.transform().setEulerAngles({0, 90, 0});  // facing +x
    auto& mover = go.AddComponent<player::ConstantForwardMover>();
    // The mover keeps the address, so the variable has to live as long as the mover is used.
    mover.moveVelocity = &speed;
    t.Step(1);
    EXPECT_FALSE(mover.IsMoving()) << "no autoStart";
    mover.StartMoving();
    // Speed and direction both change while it moves, and neither may have an effect until a fresh
    // start.
    speed.Value = 100;
    go.transform().setEulerAngles({0, 0, 0});
    mover.StartMoving();  // already moving: nothing
    t.Step(128);
    // 128 frames are 2 s, so the speed of 8 taken at the start gives 16 units, still along x.
    EXPECT_NEAR(go.transform().position().x, 16, 1e-2f);
    EXPECT_NEAR(go.transform().position().z, 0, 1e-3f);
    go.SetActive(false);
    EXPECT_FALSE(mover.IsMoving());
    const Vector3 stopped = go.transform().position();
    go.SetActive(true);
    t.Step(16);
    EXPECT_EQ(go.transform().position(), stopped) << "stopped where it was, not restarted";
    mover.StartMoving();
    // A quarter second at the new speed of 100 gives 25 units, now along z.
    t.Step(16);
    EXPECT_NEAR(go.transform().position().z - stopped.z, 100 * 0.25f, 1e-2f)
        << "a fresh start takes the new direction and speed";
}

TEST_F(PlayerWorld, AnAutoStartMoverStartsByItself) {
    flow::events::FloatVariable speed{4.0f};
    const engine::Template t1{"Auto", [&](engine::GameObject& go) {
                                  auto& m = go.AddComponent<player::ConstantForwardMover>();
                                  // Both fields are set inside the build function, before the
                                  // first frame in which the mover could start itself.
                                  m.moveVelocity = &speed;
                                  m.autoStart = true;
                              }};
    engine::GameObject& go = engine::Instantiate(t1);
    // One frame more than a second allows for the start. A frame is worth 0.0625 units at speed 4,
    // within the tolerance of 0.1.
    t.Step(65);
    EXPECT_NEAR(go.transform().position().z, 4, 0.1f);
}

TEST_F(PlayerWorld, CustomGravityReplacesTheWorldsGravityOnItsBody) {
    engine::GameObject& go = engine::GameObject::Create("Falling");
    go.AddComponent<engine::BoxCollider>();
    auto& body = go.AddComponent<engine::Rigidbody>();
    go.AddComponent<player::CustomGravity>().gravityScale = 2;
    // Holds before any frame runs. If the body kept the world's gravity too, the pulls would add
    // up to three times 9.81 instead of two.
    EXPECT_FALSE(body.useGravity());
    // Half a second gives 9.81 units per second downward. One frame adds about 0.31, so the
    // tolerance of 0.5 allows one frame more or less but not the 4.9 of plain gravity.
    t.StepSeconds(0.5f);
    // v = a t with a = 2 x 9.81, whatever the mass.
    EXPECT_NEAR(body.velocity().y, -2 * 9.81f * 0.5f, 0.5f);
}

}  // namespace
}  // namespace player_tests
