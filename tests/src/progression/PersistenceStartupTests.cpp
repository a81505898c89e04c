// The real scenes, run headless on memory files: what a launch leaves in the data folder.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/StandardSystems.h"
#include "engine/core/SceneManager.h"
#include "src/flow/Navigator.h"
#include "src/progression/DataPersistence.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/SceneNames.h"
#include "tests/src/progression/PersistenceFixture.h"

namespace tessvane::progression {
namespace {

using testing::kProgressFile;
using testing::kRunningVersion;

// Runs the registered scenes on the fixture's engine, so the DataPersistence under test is the one
// the boot scene makes, not one from Create().
class PersistenceStartup : public testing::PersistenceTest {
  protected:
    void SetUp() override {
        // Has to come first: the base SetUp builds the engine that t->engine() reaches below, and
        // t is empty until then.
        PersistenceTest::SetUp();
        engine::InstallStandardSystems(t->engine());
        scenes::RegisterScenes();
    }
    int CountInstancesInPersistentScene() {
        int n = 0;
        // Looks at root objects and adds one per object that has the component, however many of
        // them it has.
        for (engine::GameObject* go : t->engine().persistentScene().GetRootGameObjects())
            n += go->GetComponent<DataPersistence>() != nullptr;
        return n;
    }
};

TEST_F(PersistenceStartup, FirstLaunchLeavesExactlyTheSettingsFile) {
    engine::SceneManager::LoadScene(scenes::BootScene);
    t->Step(1200);

    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), scenes::MainScene)
        << "the start-up went all the way";
    ASSERT_NE(flow::Navigator::instance(), nullptr);
    // The whole listing is compared, so a playerData.dat written for untouched progress would fail
    // here.
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"playerSettings.dat"});
    DataPersistence* dp = DataPersistence::Instance();
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp->Data(), PlayerData());
    EXPECT_EQ(SettingsFile(), dp->Settings());
    EXPECT_EQ(dp->Settings().ApplicationVersion, kRunningVersion);
    // Living in the persistent scene is what lets it survive the change from boot to main.
    EXPECT_EQ(dp->gameObject().scene(), &t->engine().persistentScene());
    EXPECT_TRUE(cloud->writes.empty());
    EXPECT_TRUE(t->errors.empty());
}

TEST_F(PersistenceStartup, TheInstanceOutlivesReloadsAndASecondBootScene) {
    PutProgressFile(PlayerData(900, 2, 3, 1500, 12));
    engine::SceneManager::LoadScene(scenes::BootScene);
    t->Step(1200);
    DataPersistence* first = DataPersistence::Instance();
    ASSERT_NE(first, nullptr);
    // Level 2 is the ShotPowerLevel of the saved record, its second number; the 3 after it is
    // ShotSpeedLevel.
    EXPECT_FLOAT_EQ(scenes::GameAssets::Get().PlayerParameters.DamageMultiplier.Value(),
                    static_cast<float>(player::PlayerParameters::GetDamageMultiplierForLevel(2)))
        << "the loader read the saved levels";
    // Throws away the start-up's writes, so the check further down sees what the reloads wrote,
    // cloud writes included.
    files.TakeJournal();

    engine::SceneManager::LoadScene(scenes::MainScene);
    t->Step(3);
    engine::SceneManager::LoadScene(scenes::BootScene);
    t->Step(3);

    EXPECT_EQ(DataPersistence::Instance(), first);
    EXPECT_EQ(first->Data(), PlayerData(900, 2, 3, 1500, 12));
    EXPECT_EQ(CountInstancesInPersistentScene(), 1);
    EXPECT_TRUE(files.TakeJournal().empty()) << "the boot scene's second one wrote nothing";
    // The one listener is the first instance's own; a second would mean the discarded one stayed
    // subscribed.
    EXPECT_EQ(cloud->Changed.Count(), 1u);
}

TEST_F(PersistenceStartup, MainAloneRunsWithoutPersistence) {
    engine::SceneManager::LoadScene(scenes::MainScene);
    t->Step(3);
    // Main does not make the instance itself, so what follows shows the scene coping with a null
    // Instance().
    EXPECT_EQ(DataPersistence::Instance(), nullptr);
    ASSERT_NE(flow::Navigator::instance(), nullptr);
    EXPECT_NE(flow::Navigator::instance()->topState(), nullptr);
    EXPECT_FLOAT_EQ(scenes::GameAssets::Get().PlayerParameters.DamageMultiplier.Value(), 1.0f)
        << "no saved levels: level 0";
    EXPECT_TRUE(files.mem.files.empty());
    EXPECT_FALSE(files.mem.Exists(kProgressFile));
}

}  // namespace
}  // namespace tessvane::progression
