#include "src/progression/HighScoreInWorldController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/tweening/Ease.h"
#include "engine/tweening/TweenSystem.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/SegmentUnderCraft.h"
#include "tests/src/progression/PersistenceFixture.h"

namespace tessvane::progression {
namespace {

using flow::events::GameEventType;
using flow::events::GameEventUtil;

constexpr float kStartZ = 6.0f;

// Frames of a quarter second; the best score saved as `best` before start-up.
class HighScoreInWorld : public testing::PersistenceTest {
  protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        t->frameDelta = 0.25f;
        engine::InstallTweening(t->engine());
    }

    // The scene's text with its controller, started on the next frame.
    HighScoreInWorldController& Place(bool firstRun, int best, bool withPersistence = true) {
        isFirstRun = firstRun;
        if (withPersistence) {
            PutProgressFile(PlayerData(0, 0, 0, best, 3));
            Create();
        }
        engine::GameObject& go = engine::GameObject::Create("best score");
        go.transform().setPosition(engine::Vector3(1, 0, kStartZ));
        text = &go.AddComponent<engine::TextMesh>();
        auto& controller = go.AddComponent<HighScoreInWorldController>();
        controller.highScoreInWorld = text;
        controller.isFirstRun = &isFirstRun;
        return controller;
    }
    float Z() const { return text->transform().position().z; }
    // Orthographic, size 10 at 9:16, looking down the track over the marker, as the game's.
    static engine::Camera& GameCamera() {
        engine::Screen::setSize(540, 960);
        engine::GameObject& eye = engine::GameObject::Create("camera");
        eye.setTag("MainCamera");
        auto& camera = eye.AddComponent<engine::Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 10;
        camera.farClipPlane = 200;
        const engine::Quaternion look = engine::math::Euler(32, 0, 0);
        eye.transform().setPosition(engine::Vector3(1, 0, 14) -
                                    20.0f * (look * engine::Vector3(0, 0, 1)));
        eye.transform().setRotation(look);
        return camera;
    }
    static float ExpectedZ(float elapsed) {
        const float p = engine::easing::Evaluate(engine::Ease::OutCubic, elapsed / 4.0f);
        return kStartZ + (22.0f - kStartZ) * p;
    }

    engine::TextMesh* text = nullptr;
    bool isFirstRun = true;
};

TEST_F(HighScoreInWorld, ShownOnlyAfterTheFirstRunAndWithABestScore) {
    struct Case {
        bool firstRun;
        int best;
        bool persistence;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {true, 1234, true, false, ""},  // the first run hides it whatever the best
        {false, 0, true, false, ""},
        {false, 0, false, false, ""},  // no saved progress at all
        {false, 850, true, true, "850"},
        {false, 12345, true, true, "12.35K"},
        {false, 999999, true, true, "1000K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + (c.firstRun ? " first run" : ""));
        TearDown();
        SetUp();
        HighScoreInWorldController& controller = Place(c.firstRun, c.best, c.persistence);
        t->Step();
        EXPECT_EQ(controller.gameObject().activeSelf(), c.shown);
        EXPECT_EQ(text->text, c.text);
    }
}

TEST_F(HighScoreInWorld, GlidesToZ22OverFourSecondsEasingOut) {
    Place(false, 500);
    t->Step();  // starts, and the glide takes this frame's time
    EXPECT_NEAR(Z(), ExpectedZ(0.25f), 1e-3f);
    t->Step(7);
    EXPECT_NEAR(Z(), ExpectedZ(2.0f), 1e-3f);
    EXPECT_GT(Z() - kStartZ, 0.85f * (22 - kStartZ));  // most of the way at half time
    t->Step(7);
    EXPECT_LT(Z(), 22.0f);
    t->Step();
    EXPECT_FLOAT_EQ(Z(), 22.0f);
    t->Step(8);
    EXPECT_FLOAT_EQ(Z(), 22.0f);
    EXPECT_FLOAT_EQ(text->transform().position().x, 1.0f);
}

TEST_F(HighScoreInWorld, StopsWhereItIsWhenPlayStarts) {
    struct Case {
        GameEventType event;
        bool stops;
    };
    const Case cases[] = {
        {GameEventType::StartPlaying, true},
        {GameEventType::StartPlayingSecondChance, true},
        {GameEventType::PlayerDestoyed, false},
        {GameEventType::NewHighScore, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameEventUtil::ToGameEventString(c.event));
        TearDown();
        SetUp();
        HighScoreInWorldController& controller = Place(false, 500);
        t->Step(4);
        GameEventUtil::Raise(c.event);
        const float at = Z();
        t->Step(4);
        EXPECT_EQ(controller.IsStopped(), c.stops);
        if (c.stops)
            EXPECT_EQ(Z(), at);
        else
            EXPECT_NEAR(Z(), ExpectedZ(2.0f), 1e-3f);

        // Once stopped it never glides again.
        controller.RestartAnimation();
        t->Step(2);
        if (c.stops)
            EXPECT_EQ(Z(), at);
        else
            EXPECT_NEAR(Z(), ExpectedZ(0.5f), 1e-3f);  // from its start again
    }
}

// Through a camera like the game's (orthographic, size 10 at 9:16, looking down the
// track over the marker), the number's two ends stay on the floor (or the screen, with no
// floor width) at each point of the glide; a short number keeps its full size.
TEST_F(HighScoreInWorld, FitsTheFloorAndTheScreenAtItsDepth) {
    struct Case {
        int best;
        float floorWidth;
        bool keepsFullSize;
    };
    const Case cases[] = {
        {2147483647, 6, false}, {2147483647, 0, false}, {999999, 6, false},
        {999999, 0, true},      {850, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + " floor " + std::to_string(c.floorWidth));
        TearDown();
        SetUp();
        // The font comes from the program's files, once for the process.
        engine::FileSystem::Set(nullptr);
        ASSERT_TRUE(engine::Font::Default(true));
        engine::FileSystem::Set(&files);
        engine::Camera& camera = GameCamera();
        Place(false, c.best).floorWidth = c.floorWidth;
        text->size = 2.2f;
        text->transform().setRotation(engine::math::Euler(90, 0, 0));
        const auto screenX = [&](float x) {
            const engine::Vector3 at = text->transform().position();
            return camera.WorldToScreenPoint({at.x + x, at.y, at.z}).x;
        };
        for (int frame = 0; frame < 20; ++frame) {
            t->Step();
            ASSERT_TRUE(text->font);
            const float half = text->font->Measure(text->text, text->size).x * 0.5f;
            const float left = screenX(-half), right = screenX(half);
            const float minX = c.floorWidth > 0 ? screenX(-c.floorWidth / 2) : 0.0f;
            const float maxX = c.floorWidth > 0 ? screenX(c.floorWidth / 2) : 540.0f;
            EXPECT_GE(left, minX) << text->text << " at z " << Z();
            EXPECT_LE(right, maxX) << text->text << " at z " << Z();
            if (c.keepsFullSize) {
                EXPECT_FLOAT_EQ(text->size, 2.2f);
            } else {
                EXPECT_LT(text->size, 2.2f);
                // Shrunk only as far as it must.
                EXPECT_GT(right - left, 0.8f * (maxX - minX));
            }
        }
    }
}

// A floor piece of the track: what the number asks of the floor under it.
class FloorPiece final : public engine::Behaviour, public player::SegmentUnderCraft {
  public:
    float width = 6;
    int GetLanesCount() const override { return static_cast<int>(width / 1.5f); }
    engine::Vector3 GetEndPosition() const override { return {}; }
    player::PlayerBounds FloorBoundsAt(float) const override {
        const float x = transform().position().x;
        return {x - width / 2, x + width / 2};
    }
};

// Gliding from a four-lane floor onto a six-lane one, the number keeps to the floor under
// it: no wider than the narrow one over it, larger once over the wide one.
TEST_F(HighScoreInWorld, TakesItsRoomFromTheFloorItLiesOn) {
    engine::InstallPhysics(t->engine());
    engine::FileSystem::Set(nullptr);
    ASSERT_TRUE(engine::Font::Default(true));
    engine::FileSystem::Set(&files);
    engine::Camera& camera = GameCamera();
    const int ground = engine::LayerMask::NameToLayer("Ground");
    ASSERT_GE(ground, 0);
    struct Piece {
        float from, to, width;
    };
    std::vector<engine::GameObject*> floors;
    for (const Piece& p : {Piece{0, 14, 6}, Piece{14, 40, 9}}) {
        engine::GameObject& floor = engine::GameObject::Create("floor");
        floor.setLayer(ground);
        floor.transform().setPosition({1, -0.5f, (p.from + p.to) / 2});
        auto& box = floor.AddComponent<engine::BoxCollider>();
        box.setSize({p.width, 1, p.to - p.from});
        floor.AddComponent<FloorPiece>().width = p.width;
        floors.push_back(&floor);
    }
    HighScoreInWorldController& controller = Place(false, 2147483647);
    controller.floorLayerMask = 1 << ground;
    text->size = 2.2f;
    text->transform().setRotation(engine::math::Euler(90, 0, 0));
    const auto screenX = [&](float x) {
        const engine::Vector3 at = text->transform().position();
        return camera.WorldToScreenPoint({at.x + x, at.y, at.z}).x;
    };
    bool sawNarrow = false, sawWide = false;
    float narrowSize = 0;
    for (int frame = 0; frame < 20; ++frame) {
        t->Step();
        const float z = Z();
        // The piece under the number when this frame's fit ran.
        const float width = controller.floorWidth;
        if (std::abs(z - 14) < 1)
            continue;
        EXPECT_FLOAT_EQ(width, z < 14 ? 6.0f : 9.0f) << "at z " << z;
        const float half = text->font->Measure(text->text, text->size).x * 0.5f;
        EXPECT_GE(screenX(-half), screenX(-width / 2)) << "at z " << z;
        EXPECT_LE(screenX(half), screenX(width / 2)) << "at z " << z;
        if (z < 14) {
            sawNarrow = true;
            narrowSize = text->size;
        } else {
            sawWide = true;
            EXPECT_GT(text->size, narrowSize * 1.2f) << "the wider floor gives it room";
        }
    }
    EXPECT_TRUE(sawNarrow && sawWide);
    // Nothing under it: only the screen bounds it.
    for (engine::GameObject* floor : floors)
        floor->SetActive(false);
    t->Step();
    EXPECT_EQ(controller.floorWidth, 0.0f);
}

TEST_F(HighScoreInWorld, ListensOnlyWhileEnabled) {
    HighScoreInWorldController& controller = Place(false, 500);
    t->Step(2);
    controller.setEnabled(false);
    GameEventUtil::Raise(GameEventType::StartPlaying);
    EXPECT_FALSE(controller.IsStopped());
    controller.setEnabled(true);
    GameEventUtil::Raise(GameEventType::StartPlaying);
    EXPECT_TRUE(controller.IsStopped());
}

}  // namespace
}  // namespace tessvane::progression
