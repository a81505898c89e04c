#include "src/progression/HighScoreInWorldController.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "engine/tweening/Ease.h"
#include "engine/tweening/TweenSystem.h"
#include "src/flow/events/GameEventUtil.h"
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
