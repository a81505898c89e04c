// Every sound the templates hold names a clip of the shipped recipes, and every clip of
// the recipes is held by something: a clip nobody plays, or a template field left
// silent, fails here.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/StandardSystems.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "src/audio/ButtonSound.h"
#include "src/audio/SoundManager.h"
#include "src/flow/GameOver.h"
#include "src/flow/MainMenu.h"
#include "src/player/AutoShooter.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/effects/PlaySoundFxOnEnable.h"
#include "src/player/powerups/PowerUp.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/scenes/PlayerTemplates.h"
#include "src/scenes/PowerUpTemplates.h"
#include "src/scenes/SceneNames.h"
#include "src/scenes/TrackAssets.h"
#include "src/track/TargetCube.h"
#include "src/track/TrackSegment.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;

namespace {

// The sound fields of every component that has one, as (what, clip) pairs.
class SoundWalk {
  public:
    // Adds the sounds of root and its children to the totals, so it can be called for one root
    // after another. The component types and their fields are listed by hand: a new component with
    // a sound needs its own line here, or its clip is reported as never played and its empty field
    // goes unnoticed.
    void Object(engine::GameObject& root) {
        Each<engine::AudioSource>(root, [&](const engine::AudioSource& s) {
            // The effect sources get their clips when they play.
            if (s.gameObject().name() != "DynamicEffects" &&
                s.gameObject().name() != "StaticEffects")
                Field(s, "clip", s.clip());
        });
        Each<audio::ButtonSound>(root, [&](const auto& c) { Field(c, "clip", c.clip); });
        Each<flow::MainMenu>(root, [&](const auto& c) { Field(c, "buttonSound", c.buttonSound); });
        Each<flow::GameOver>(root, [&](const auto& c) { Field(c, "buttonSound", c.buttonSound); });
        Each<progression::UpgradeButtonWidget>(root, [&](const auto& c) {
            Field(c, "upgradeSuccessfulSound", c.upgradeSuccessfulSound);
            Field(c, "notEnoughToUpgradeSound", c.notEnoughToUpgradeSound);
        });
        Each<track::TargetCube>(root, [&](const auto& c) {
            Field(c, "cubeHitSound", c.cubeHitSound);
            Field(c, "cubeDestroySound", c.cubeDestroySound);
        });
        Each<player::PowerUp>(root, [&](const auto& c) { Field(c, "SoundFX", c.SoundFX); });
        Each<player::PlayerCharacter>(
            root, [&](const auto& c) { Field(c, "playerDestoyedSound", c.playerDestoyedSound); });
        Each<player::AutoShooter>(root,
                                  [&](const auto& c) { Field(c, "shootSound", c.shootSound); });
        Each<player::PlaySoundFxOnEnable>(root,
                                          [&](const auto& c) { Field(c, "SoundFX", c.SoundFX); });
    }

    // Clip names, each kept once however many fields share it.
    std::set<std::string> used;
    // Fields without a clip, written as "object.field", so that a failure tells where to look.
    std::vector<std::string> silent;
    // Counts the filled and the silent fields alike, as a measure of whether the walk reached
    // anything.
    int fields = 0;

  private:
    template <class T, class F>
    void Each(engine::GameObject& root, F f) {
        std::vector<T*> found;
        // The true asks for inactive children as well, since a screen or an effect that is hidden
        // at the start has sounds too.
        root.GetComponentsInChildren(found, true);
        for (const T* c : found)
            f(*c);
    }
    // Sorts one field into used or silent. The name comes from the clip itself, so it can be
    // compared with the library's names.
    void Field(const engine::Component& c, const char* field, const engine::AudioClipPtr& clip) {
        ++fields;
        if (clip)
            used.insert(clip->Name());
        else
            silent.push_back(c.gameObject().name() + "." + field);
    }
};

class EverySound : public ::testing::Test {
  protected:
    // Both members are already built when this body runs. The recipes are loaded here, ahead of
    // SetUp and of any scene or template, so that clips can be found by name once objects are
    // made.
    EverySound() : audio(true) {
        engine::AudioSystem::SetCurrent(&audio);
        audio.Library().LoadRecipeFile(engine::Resources::ContentDir() + "/" +
                                       engine::AudioLibrary::kRecipeFile);
    }
    void SetUp() override {
        engine::InstallStandardSystems(t.engine());
        scenes::RegisterScenes();
    }
    // Clears the global pointer while the audio system still exists. The members then go in
    // reverse order, the engine with its sources first and the audio last.
    void TearDown() override { engine::AudioSystem::SetCurrent(nullptr); }

    engine::AudioSystem audio;  // outlives the engine and its sources
    testing_support::TestEngine t;
};

TEST_F(EverySound, OfTheTemplatesIsAShippedClipAndEveryClipIsUsed) {
    // The sound manager may exist already, and a second one is not wanted. It is kept across scene
    // loads, so loading the main scene below does not take it away.
    if (!audio::SoundManager::Instance())
        engine::DontDestroyOnLoad(audio::SoundManager::Create().gameObject());
    engine::SceneManager::LoadScene(scenes::MainScene);
    // Gives the load and the start of the scene's components a few frames before its roots are
    // read.
    t.Step(3);
    engine::Scene* main = engine::SceneManager::GetSceneByName(scenes::MainScene);
    ASSERT_NE(main, nullptr);
    std::vector<engine::GameObject*> roots = main->GetRootGameObjects();
    // Being kept across loads, the manager is not counted on to be among the main scene's roots
    // and is added by hand.
    roots.push_back(&audio::SoundManager::Instance()->gameObject());
    // What the run makes later: a cube, each power-up, the second chance's flash.
    for (const engine::Template* made :
         {&scenes::TrackAssets::Get().CubeTemplate(), &scenes::DamagePowerUpTemplate(),
          &scenes::SpeedShotPowerUpTemplate(), &scenes::MultiShotPowerUpTemplate(),
          &scenes::PlayerRespawnFxTemplate()})
        roots.push_back(&engine::Instantiate(*made));

    SoundWalk walk;
    for (engine::GameObject* root : roots)
        walk.Object(*root);
    // A floor and not an exact count: new sounds may be added freely, while a walk that missed
    // most of the scene fails here.
    EXPECT_GE(walk.fields, 15) << "the walk found the sounds";
    for (const std::string& field : walk.silent)
        ADD_FAILURE() << field << " names no clip";
    const std::vector<std::string> shipped = audio.Library().Names();
    // With an empty library the loop below would pass without checking a single clip.
    ASSERT_FALSE(shipped.empty());
    for (const std::string& name : shipped)
        EXPECT_TRUE(walk.used.count(name)) << "\"" << name << "\" is never played";
    // The other direction: a held clip whose name the library lacks fails here, as an unused
    // recipe does above.
    for (const std::string& name : walk.used)
        EXPECT_TRUE(audio.Library().Has(name)) << name;
}

}  // namespace
