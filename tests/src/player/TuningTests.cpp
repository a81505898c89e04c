/*
 * Checks how levels become damage and fire rate, how a craft is spawned and replaced, and how the
 * tuning JSON is loaded or refused. The tests build a TestEngine first, because GameAssets::Get()
 * hands back the instance of the engine that is current. They then take the shipped tuning.json,
 * change or remove a value in memory and pass the dumped text to LoadFromText. A refused load is
 * judged by the paths in LastErrors(), an accepted one by the values and pointers in the assets.
 * The bare multiplier table needs no engine, as that function is static.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "src/common/Content.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerParameters.h"
#include "src/player/PlayerVariable.h"
#include "src/scenes/GameAssets.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;
using testing_support::TestEngine;

namespace {

TEST(PlayerParameters, DamageMultiplierTable) {
    // The steps are 2 a level, with 2 more at every third level: the table fits 1 + 2 * level + 2
    // * (level / 3) in integers. Level 3 gives 1 + 6 + 2 = 9 and level 10 gives 1 + 20 + 6 = 27.
    const int expected[] = {1, 3, 5, 9, 11, 13, 17, 19, 21, 25, 27};
    for (int level = 0; level <= 10; ++level) {
        EXPECT_EQ(player::PlayerParameters::GetDamageMultiplierForLevel(level), expected[level])
            << level;
    }
    // By the same sum, -4 / 3 is -1, so 1 - 8 - 2 = -9. Rounding down instead would give -2 and a
    // result of -11.
    EXPECT_EQ(player::PlayerParameters::GetDamageMultiplierForLevel(-4), -9)
        << "division truncates toward zero";
}

class TuningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shipped tuning with a base rate of 4.
        auto tuning = common::ContentReader::Load("tuning.json").Root();
        // Fixing the rate here keeps the expected numbers below independent of the shipped one.
        tuning["player"]["baseFireRate"] = 4;
        // A fatal failure in SetUp skips the test body, so no test runs on values that were not
        // loaded.
        ASSERT_TRUE(assets.LoadFromText(tuning.dump())) << assets.LastErrors();
    }
    // Must stay above `assets`: members are initialised in order of declaration, and Get() has to
    // find this engine already current.
    TestEngine t;
    scenes::GameAssets& assets = scenes::GameAssets::Get();
};

TEST_F(TuningTest, SpeedMultiplierIsLinearInTheBaseRate) {
    EXPECT_FLOAT_EQ(assets.PlayerParameters.GetSpeedMultiplierForLevel(0), 4.0f);
    // Ten levels double the base rate of 4, so each level adds a tenth of it on average.
    EXPECT_FLOAT_EQ(assets.PlayerParameters.GetSpeedMultiplierForLevel(10), 8.0f);
    EXPECT_FLOAT_EQ(assets.GameParameters.CalculateDamagePerSecond(0, 0), 4.0f);
    // The damage level comes first and the speed level second: level 3 is worth 9 in the table
    // above and level 10 fires 8 a second, so 9 * 8 = 72.
    EXPECT_FLOAT_EQ(assets.GameParameters.CalculateDamagePerSecond(3, 10), 72.0f);
}

TEST_F(TuningTest, PlayerDidUpgradeNeedsALiveCraftSnapshot) {
    struct Case {
        int power, speed;
        bool spawn, expected;
    };
    // Either level alone counts as an upgrade. The last row has both levels raised but no craft,
    // and must still say no.
    for (Case c : {Case{0, 0, true, false}, Case{1, 0, true, true}, Case{0, 1, true, true},
                   Case{2, 2, false, false}}) {
        // The assets outlive a row, so both levels are set afresh each time, and before the spawn.
        assets.PlayerParameters.SetDamageMultiplierByLevel(c.power);
        assets.PlayerParameters.SetSpeedMultiplierByLevel(c.speed);
        if (c.spawn) {
            assets.Player.SpawnPlayer();
        } else if (assets.Player.get()) {
            // The row before left its craft alive. No frame is stepped in this loop, so the craft
            // has to be gone at once for the snapshot to be taken without one.
            engine::DestroyImmediate(assets.Player.get()->gameObject());
        }
        // The snapshot has to follow the spawn or the destruction, since it is what
        // PlayerDidUpgrade() is asked about next.
        assets.GameParameters.SetCurrentAsBaseDamagePerSecond();
        EXPECT_EQ(assets.GameParameters.PlayerDidUpgrade(), c.expected)
            << c.power << "/" << c.speed << (c.spawn ? " with a craft" : " without a craft");
    }
}

TEST_F(TuningTest, SpawnReplacesTheLiveCraft) {
    player::PlayerCharacter* first = assets.Player.SpawnPlayer();
    ASSERT_NE(first, nullptr);
    // The Ref turns false once its object is destroyed, which the raw `first` pointer could not
    // tell.
    engine::Ref<engine::GameObject> firstObject(first->gameObject());
    t.Step();
    player::PlayerCharacter* second = assets.Player.SpawnPlayer();
    t.Step();
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(assets.Player.get(), second);
    // Whoever reads the shared transform must be led to the new craft, not left with the old
    // one's.
    EXPECT_EQ(assets.PlayerTransform.Value.get(), &second->transform());
    EXPECT_EQ(second->transform().position(), engine::Vector3(0, 0, 0));
}

TEST(GameAssets, BrokenTuningKeepsBuiltInValuesAndSaysWhere) {
    TestEngine t;
    auto& assets = scenes::GameAssets::Get();
    // Three different faults in one text: a value out of range, a wrong type and a missing key.
    // Each must be reported from the same load, so the loader may not stop at the first.
    EXPECT_FALSE(
        assets.LoadFromText(R"({"player":{"scrollVelocity":-3,"baseFireRate":"fast"},"game":{}})"));
    EXPECT_NE(assets.LastErrors().find("tuning.json: /player/scrollVelocity"), std::string::npos);
    EXPECT_NE(assets.LastErrors().find("/player/baseFireRate: must be a number"),
              std::string::npos);
    EXPECT_NE(assets.LastErrors().find("/game/maxSafeTime: missing"), std::string::npos);
    EXPECT_TRUE(assets.Load()) << "the shipped tuning is valid:\n" << assets.LastErrors();
}

// The tuning is the engine's: another engine's starts from the shipped file, wired to its
// own variables, and ending it leaves the first engine's as it was.
TEST(GameAssets, EachEngineHasItsOwn) {
    TestEngine t;
    scenes::GameAssets& mine = scenes::GameAssets::Get();
    const float shipped = mine.BaseFireRate.Value;
    auto tuning = common::ContentReader::Load("tuning.json").Root();
    tuning["player"]["baseFireRate"] = shipped + 1;
    ASSERT_TRUE(mine.LoadFromText(tuning.dump())) << mine.LastErrors();
    {
        // The new engine is the current one until this block ends, so Get() changes its answer
        // inside it.
        engine::Engine other;
        scenes::GameAssets& theirs = scenes::GameAssets::Get();
        EXPECT_NE(&theirs, &mine);
        EXPECT_FLOAT_EQ(theirs.BaseFireRate.Value, shipped);
        // These pointers are wired per instance. Were they shared, the second engine would compute
        // its fire rate from the first one's tuning.
        EXPECT_EQ(theirs.GameParameters.playerParameters, &theirs.PlayerParameters);
        EXPECT_EQ(theirs.PlayerParameters.baseFireRate, &theirs.BaseFireRate);
    }
    EXPECT_EQ(&scenes::GameAssets::Get(), &mine);
    EXPECT_FLOAT_EQ(mine.BaseFireRate.Value, shipped + 1);
}

// One value of the shipped tuning changed at a JSON pointer, and what the loader must say.
struct Refusal {
    const char* pointer;
    nlohmann::json value;
    // Looked for right behind "tuning.json: ", so it has to begin with the path.
    const char* error;
};

// Each change on its own is refused, naming the file and the path; `unchanged` checks
// that the built-in values stay.
template <class Check>
void ExpectEachRefused(std::initializer_list<Refusal> cases, Check unchanged) {
    auto& assets = scenes::GameAssets::Get();
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.pointer);
        // Read again for each case, so that one change cannot hide or cause the error of the next.
        auto tuning = common::ContentReader::Load("tuning.json").Root();
        tuning[nlohmann::json::json_pointer(c.pointer)] = c.value;
        EXPECT_FALSE(assets.LoadFromText(tuning.dump()));
        EXPECT_NE(assets.LastErrors().find(std::string("tuning.json: ") + c.error),
                  std::string::npos)
            << assets.LastErrors();
        unchanged(assets);
    }
}

// What the loader says of the shipped tuning without the value at `object`/`key`.
std::string ErrorsWithout(const char* object, const char* key) {
    auto& assets = scenes::GameAssets::Get();
    auto tuning = common::ContentReader::Load("tuning.json").Root();
    // The pointer leads to the parent object because a key is erased from its container. Erasing
    // differs from setting null, which is present and refused as "must be a number".
    tuning[nlohmann::json::json_pointer(object)].erase(key);
    // A non-fatal check, as the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_FALSE(assets.LoadFromText(tuning.dump()));
    return assets.LastErrors();
}

TEST(GameAssets, ThePlayerAndCameraTuningIsCheckedWithItsPath) {
    TestEngine t;
    // The shot speed case is a check between two fields: 8 is refused because of the shipped
    // scroll velocity, not for its own size.
    ExpectEachRefused(
        {
            {"/player/shotSpeed", 8.0,
             "/player/shotSpeed: must be faster than /player/scrollVelocity"},
            {"/player/shooterFireRate", 0.0, "/player/shooterFireRate: 0.000000 is out of range"},
            {"/player/maxDegreesDelta", "steep", "/player/maxDegreesDelta: must be a number"},
            {"/camera/pitch", 90.0, "/camera/pitch: 90.000000 is out of range"},
            {"/camera/craftViewportY", nullptr, "/camera/craftViewportY: must be a number"},
        },
        [](const scenes::GameAssets& assets) {
            EXPECT_FLOAT_EQ(assets.ShotSpeed.Value, 32.0f) << "the built-in values stay";
        });
    EXPECT_NE(ErrorsWithout("/camera", "distance").find("/camera/distance: missing"),
              std::string::npos);
}

TEST(GameAssets, ThePowerUpTuningIsCheckedWithItsPath) {
    TestEngine t;
    // The damage multiplier is refused twice, by type for 2.5 and by range for 0. An integer is
    // printed as "0" in the message, a float with six decimals.
    ExpectEachRefused(
        {
            {"/powerUps/damage/duration", 0.1,
             "/powerUps/damage/duration: 0.100000 is out of range"},
            {"/powerUps/speed/timeBeforeBlink", 9.0,
             "/powerUps/speed/timeBeforeBlink: must not be longer than /powerUps/speed/duration"},
            {"/powerUps/multiShot/timeBeforeBlink", -1.0,
             "/powerUps/multiShot/timeBeforeBlink: -1.000000 is out of range"},
            {"/powerUps/multiShot/duration", "long",
             "/powerUps/multiShot/duration: must be a number"},
            {"/powerUps/damage/damageMultiplier", 2.5,
             "/powerUps/damage/damageMultiplier: must be an integer"},
            {"/powerUps/damage/damageMultiplier", 0,
             "/powerUps/damage/damageMultiplier: 0 is out of range"},
            {"/powerUps/speed/speedMultiplier", 0.5,
             "/powerUps/speed/speedMultiplier: 0.500000 is out of range"},
        },
        [](const scenes::GameAssets& assets) {
            EXPECT_FLOAT_EQ(assets.PowerUps.Damage.duration, 8.0f) << "the built-in values stay";
            EXPECT_EQ(assets.PowerUps.damageMultiplier, 3);
        });
    EXPECT_NE(
        ErrorsWithout("/powerUps/speed", "duration").find("/powerUps/speed/duration: missing"),
        std::string::npos);
}

}  // namespace
