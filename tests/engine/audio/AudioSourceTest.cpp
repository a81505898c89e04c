/*
 * Checks the audio source component on live game objects: how clips start, overlap and stop as
 * objects are activated, disabled and destroyed. Each step advances the test engine and then the
 * audio by the same time, so sounds end after the number of frames their length predicts. The
 * fixture makes its audio system current for each test; the last test uses no fixture and so runs
 * with no audio system.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/support/TestEngine.h"

namespace engine {
namespace {

using audiotest::ConstantClip;

constexpr const char* kRecipes = R"({"clips": {
  "Blip": {"layers": [{"wave": "sine", "freq": 880, "envelope": {"attack": 0.001, "decay": 0.05}}]}
}})";

// A null-backend audio system made current for the test, pumped like the runner does.
class AudioSourceTest : public ::testing::Test {
  protected:
    // The system must be current and hold the recipes before a source looks up a clip by name.
    AudioSourceTest() : audio(true), test() {
        AudioSystem::SetCurrent(&audio);
        audio.Library().LoadRecipes(kRecipes, "test");
    }
    // Clears the current system before the members are destroyed, so nothing can fetch the audio
    // system while it is being torn down.
    ~AudioSourceTest() override { AudioSystem::SetCurrent(nullptr); }

    // A frame of the game and the same time of audio.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            test.Step();
            audio.Update(test.frameDelta);
        }
    }
    // Counts from the mixer, so a test can compare it with what the source itself reports.
    int Voices() { return audio.Mixer().ActiveVoiceCount(); }

    // Declared first, destroyed last: the sources go with the engine, before their mixer.
    AudioSystem audio;
    testing_support::TestEngine test;
};

TEST_F(AudioSourceTest, RunsOnTheNullBackend) {
    EXPECT_STREQ(audio.Backend().Name(), "null");
}

TEST_F(AudioSourceTest, LoopsUntilStopped) {
    GameObject& go = GameObject::Create("Music");
    auto& source = go.AddComponent<AudioSource>();
    EXPECT_FALSE(source.isPlaying()) << "no clip yet";
    source.setClip(ConstantClip(4800));  // 0.1 s
    source.setLoop(true);
    source.setVolume(0.5f);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    Step(30);  // half a second: a looping clip keeps playing
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Voices(), 1);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    Step();
    EXPECT_EQ(Voices(), 0);
}

TEST_F(AudioSourceTest, ANonLoopingClipEndsByItself) {
    auto& source = GameObject::Create("Shot").AddComponent<AudioSource>();
    source.setClip(ConstantClip(2400));  // 0.05 s
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // At the pace of 30 steps to half a second, 6 steps are 0.1 s, twice the clip's length.
    Step(6);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectIsActivated) {
    GameObject& go = GameObject::Create("Ambience");
    // Made inactive first, so the source gets its clip and loop setting before the activation that
    // starts it.
    go.SetActive(false);
    auto& source = go.AddComponent<AudioSource>();
    source.setClip(ConstantClip(48000));
    source.setLoop(true);
    EXPECT_FALSE(source.isPlaying());
    go.SetActive(true);
    EXPECT_TRUE(source.isPlaying());

    source.playOnAwake = false;
    go.SetActive(false);
    EXPECT_FALSE(source.isPlaying()) << "deactivating stops it";
    go.SetActive(true);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopWithTheSource) {
    auto& source = GameObject::Create("Gun").AddComponent<AudioSource>();
    source.PlayOneShot(ConstantClip(48000));
    source.PlayOneShot(ConstantClip(48000), 0.5f);
    EXPECT_TRUE(source.PlayOneShot("Blip"));
    EXPECT_EQ(Voices(), 3);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    Step();
    EXPECT_EQ(Voices(), 0);
}

TEST_F(AudioSourceTest, ClipsByName) {
    auto& source = GameObject::Create("Named").AddComponent<AudioSource>();
    EXPECT_TRUE(source.setClip("Blip"));
    ASSERT_TRUE(source.clip());
    EXPECT_EQ(source.clip()->Name(), "Blip");
    // A failed lookup clears the clip rather than leaving Blip in place.
    EXPECT_FALSE(source.setClip("NoSuchClip"));
    EXPECT_FALSE(source.clip());
    EXPECT_FALSE(source.PlayOneShot("NoSuchClip"));
    EXPECT_TRUE(test.HasError("NoSuchClip"));
}

TEST_F(AudioSourceTest, DisabledSourcesDoNotPlay) {
    auto& source = GameObject::Create("Muted").AddComponent<AudioSource>();
    source.setClip(ConstantClip(48000));
    source.setEnabled(false);
    // While disabled, both Play and PlayOneShot do nothing, so not even a silent voice is taken.
    source.Play();
    source.PlayOneShot(ConstantClip(48000));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Voices(), 0);
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSounds) {
    GameObject& go = GameObject::Create("Craft");
    auto& source = go.AddComponent<AudioSource>();
    source.setClip(ConstantClip(48000));
    source.setLoop(true);
    source.Play();
    source.PlayOneShot(ConstantClip(48000));
    EXPECT_EQ(Voices(), 2);
    Destroy(go);
    // The sounds are checked one step after Destroy, and the one-shot must go with the looping
    // clip.
    Step();
    EXPECT_EQ(Voices(), 0);
}

TEST(AudioSourceWithoutAudio, KeepsItsSettingsAndStaysSilent) {
    testing_support::TestEngine test;
    // Guards the premise: a system left current by another test would make the checks below
    // meaningless.
    ASSERT_EQ(AudioSystem::Current(), nullptr);
    auto& source = GameObject::Create("Silent").AddComponent<AudioSource>();
    source.setClip(ConstantClip(100));
    source.setVolume(0.3f);
    source.setPitch(1.5f);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.volume(), 0.3f);
    EXPECT_FLOAT_EQ(source.pitch(), 1.5f);
    EXPECT_FALSE(source.setClip("Anything")) << "no library to look in";
}

}  // namespace
}  // namespace engine
