/*
 * Checks effect throttling, music fades, the sound switches and the one-manager-per-engine rule
 * without an audio device. The tests watch the manager from outside: they count mixer voices,
 * render the mix, or read volume, pitch and playing state from its sources. Two times run
 * independently here: the wall clock, which a test moves by hand and the throttle reads, and
 * engine frames, which move the fades. The listener volume outlives an engine, so both fixtures
 * set it back to 1 for the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/rx/Rx.h"
#include "src/audio/SoundManager.h"
#include "tests/src/progression/PersistenceFixture.h"
#include "tests/support/TestEngine.h"

using tessvane::audio::SavedListenerVolume;
using tessvane::audio::SoundManager;

namespace {

// The music tests tell the two tracks apart by name, volume and playing state, never by rendering
// them, so the waves themselves do not matter.
constexpr const char* kTracks = R"({"clips": {
  "MenuMusic": {"layers": [{"wave": "sine", "freq": 220, "envelope": {"attack": 0.01, "decay": 0.2}}]},
  "GameMusic": {"layers": [{"wave": "sine", "freq": 330, "envelope": {"attack": 0.01, "decay": 0.2}}]}
}})";

// A tenth of a second at a constant 0.5: 4800 samples at 48000 per second. Two calls of Peak play
// it to its end, and any block that overlaps it has a non-zero peak.
engine::AudioClipPtr Clip(const char* name) {
    return engine::AudioClip::FromMono(name, 48000, std::vector<float>(4800, 0.5f));
}

using Clock = std::chrono::system_clock;

// A null-backend audio system, a wall clock the test moves, and frames of 0.05 s: one fade
// step per frame at normal speed. Nothing renders the mix unless a test does, so every
// voice started stays counted.
class SoundManagerTest : public ::testing::Test {
  protected:
    SoundManagerTest() : audio(true), t(0.05f) {
        engine::AudioSystem::SetCurrent(&audio);
        audio.Library().LoadRecipes(kTracks, "test");
        engine::rx::Install(t.engine());
        // The clock reads the member through this, so changing wall is all a test needs to move
        // time.
        engine::Time::SetClock([this] { return wall; });
    }
    ~SoundManagerTest() override {
        // The installed clock still points at this fixture, so it is replaced before wall is
        // destroyed.
        engine::Time::SetClock({});
        engine::AudioListener::SetVolume(1);
    }
    // Runs before the members are destroyed, so the current pointer does not outlive audio.
    void TearDown() override { engine::AudioSystem::SetCurrent(nullptr); }

    // Lets one frame pass before handing the manager out. A duplicate removes itself within that
    // frame, so this is for the manager meant to stay.
    SoundManager& Make() {
        SoundManager& m = SoundManager::Create();
        t.Step();
        return m;
    }
    // Takes fractions of a millisecond; the cast cuts them to whole ticks of the clock.
    void Wall(double ms) {
        wall += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(ms));
    }
    int Voices() { return audio.Mixer().ActiveVoiceCount(); }
    // The loudest sample of the next 50 ms of the mix.
    float Peak() {
        // Two channels of 2400 frames. Rendering moves the mix forward, so a second call hears
        // what follows, and voices that reach their end drop out of the count.
        std::vector<float> block(2 * 2400);
        audio.Mixer().Render(block.data(), 2400);
        float peak = 0;
        for (float s : block)
            peak = std::max(peak, std::abs(s));
        return peak;
    }
    float Volume(SoundManager& m, const char* track) { return m.MusicSource(track)->volume(); }

    Clock::time_point wall = Clock::time_point(std::chrono::hours(24 * 365 * 50));
    engine::AudioSystem audio;  // outlives the engine and its sources
    testing_support::TestEngine t;
    engine::AudioClipPtr hit = Clip("CubeHit");
    engine::AudioClipPtr destroy = Clip("CubeDestroy");
};

// ---- throttled cube sounds ----

struct ThrottleCase {
    const char* what;
    std::vector<double> hitsAtMs;  // wall-clock times of cube hits
    // Voices expected after the last hit. This equals the number of hits let through, as nothing
    // is rendered in between.
    int sounds;
};

class CubeHitThrottle : public SoundManagerTest,
                        public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(CubeHitThrottle, AtMostOneHitSoundPerWindow) {
    Make();
    const Clock::time_point start = wall;
    for (double ms : GetParam().hitsAtMs) {
        // Each time is set from the start instead of added to the last one, so rounding cannot
        // pile up and 50 stays exactly 50 ms after 0.
        wall = start + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double, std::milli>(ms));
        SoundManager::PlayEffectLimitedByTime(hit, 50);
    }
    EXPECT_EQ(Voices(), GetParam().sounds) << GetParam().what;
}

// A hit plays once 50 ms or more have passed since the last one that played: 49.9 is refused, 50
// is not. Refused hits do not restart the window. In the last case 0 plays, 40 is refused, 60
// plays and 90 is refused, being 30 ms after 60. If 40 had restarted the window, 60 would have
// been refused too and the count would be 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CubeHitThrottle,
    ::testing::Values(ThrottleCase{"ten within 50 ms", {0, 5, 10, 15, 20, 25, 30, 35, 40, 45}, 1},
                      ThrottleCase{"just before and at the window's end", {0, 49.9, 50}, 2},
                      ThrottleCase{"one per window", {0, 50, 100, 150}, 4},
                      ThrottleCase{"a burst in each of two windows", {0, 1, 2, 60, 61, 62}, 2},
                      ThrottleCase{"the window counts from the last played", {0, 40, 60, 90}, 2}));

TEST_F(SoundManagerTest, HitAndDestructionHaveTheirOwnWindows) {
    Make();
    SoundManager::PlayEffectLimitedByTime(hit, 50);
    SoundManager::PlayEffectLimitedByTime(destroy, 50);
    // No wall-clock time has passed, so this repeat falls in the window the line above opened,
    // while the hit's window did not hold back the first destruction.
    SoundManager::PlayEffectLimitedByTime(destroy, 50);
    EXPECT_EQ(Voices(), 2);
    SoundManager::PlayEffectLimitedByTime(Clip("PickUp"), 50);
    EXPECT_EQ(Voices(), 2) << "only the two cube sounds play this way";
}

TEST_F(SoundManagerTest, SlowMotionDoesNotStretchTheWindow) {
    Make();
    engine::Time::setTimeScale(0.1f);
    SoundManager::PlayEffectLimitedByTime(hit, 50);
    // Even scaled by 0.1, ten frames of 0.05 s come to about 50 ms, so a throttle that counted
    // frame time of either kind could let the next hit through.
    t.Step(10);  // half a second of frames, no wall-clock time
    SoundManager::PlayEffectLimitedByTime(hit, 50);
    EXPECT_EQ(Voices(), 1);
    Wall(50);
    SoundManager::PlayEffectLimitedByTime(hit, 50);
    EXPECT_EQ(Voices(), 2);
}

// ---- effects ----

TEST_F(SoundManagerTest, OneShotEffectsFollowTheEffectsSwitchAndTheTimeScale) {
    SoundManager& m = Make();
    SoundManager::PlayEffect(Clip("Button"));
    EXPECT_GT(Peak(), 0.1f);
    Peak();  // the rest of it
    // Both halves of the 100 ms clip are rendered, so the voice is gone and the count below starts
    // from zero.
    ASSERT_EQ(Voices(), 0);

    SoundManager::SetEffectsEnabled(false);
    SoundManager::PlayEffect(Clip("Button"));
    // Switching effects off mutes the source and does not skip the call, so a voice is still
    // counted; only the rendered mix shows the silence.
    EXPECT_EQ(Voices(), 1) << "it plays, silently";
    EXPECT_EQ(Peak(), 0.0f);

    engine::Time::setTimeScale(0.1f);
    // The static source takes the time scale as its pitch during a frame, so one has to pass
    // before the check.
    t.Step();
    EXPECT_FLOAT_EQ(m.staticEffectSource->pitch(), 0.1f);
    EXPECT_FLOAT_EQ(m.dynamicEffectSource->pitch(), 1.0f);
}

TEST_F(SoundManagerTest, ShotsGetARandomPitchAndTheRealEffectsVolume) {
    SoundManager& m = Make();
    m.EffectsVolume = 0.6f;
    engine::Time::setTimeScale(0.1f);
    const std::array<engine::AudioClipPtr, 1> shot = {Clip("Shot")};
    // The pitch is random, so one shot would prove little. The frame after each shot gives the
    // manager the chance to overwrite the pitch with the time scale of 0.1, which would fall far
    // below 0.95.
    for (int i = 0; i < 50; ++i) {
        SoundManager::RandomizeEffects(shot);
        t.Step();
        EXPECT_GE(m.dynamicEffectSource->pitch(), 0.95f);
        EXPECT_LE(m.dynamicEffectSource->pitch(), 1.05f);
    }
    EXPECT_EQ(m.dynamicEffectSource->clip(), shot[0]);
    EXPECT_FLOAT_EQ(m.dynamicEffectSource->volume(), 0.6f);
    EXPECT_EQ(Voices(), 1) << "each shot cuts the previous one";

    SoundManager::SetEffectsEnabled(false);
    SoundManager::RandomizeEffects(shot);
    EXPECT_FLOAT_EQ(m.dynamicEffectSource->volume(), 0.0f);
    // Stopped first, so that isPlaying below can only be true because the demo started the source
    // again.
    m.dynamicEffectSource->Stop();
    SoundManager::PlayDemoSoundEffect();
    EXPECT_FLOAT_EQ(m.dynamicEffectSource->volume(), 0.6f) << "the demo ignores the switch";
    EXPECT_TRUE(m.dynamicEffectSource->isPlaying());
    // An empty list has nothing to choose from and must simply be survived; no result is checked.
    SoundManager::RandomizeEffects({});
}

// ---- music ----

TEST_F(SoundManagerTest, TheFirstTrackFadesInStepwise) {
    SoundManager& m = Make();
    SoundManager::PlayBackgroundMusic("MenuMusic");
    EXPECT_TRUE(m.IsPlaying());
    EXPECT_EQ(m.LastTrackName(), "MenuMusic");
    EXPECT_TRUE(m.MusicSource("MenuMusic")->isPlaying());
    // The first of the 20 steps of 0.05 is taken inside the call, before any frame. Nine frames
    // later ten steps are done, giving 0.5, and ten more frames complete the fade.
    EXPECT_NEAR(Volume(m, "MenuMusic"), 0.05f, 1e-4f);
    t.Step(9);
    EXPECT_NEAR(Volume(m, "MenuMusic"), 0.5f, 1e-4f);
    t.Step(10);
    EXPECT_NEAR(Volume(m, "MenuMusic"), 1.0f, 1e-4f) << "20 steps, about a second";
    EXPECT_FALSE(m.MusicSource("GameMusic")->isPlaying());
}

TEST_F(SoundManagerTest, SlowMotionLengthensAFade) {
    SoundManager& m = Make();
    engine::Time::setTimeScale(0.5f);
    SoundManager::PlayBackgroundMusic("MenuMusic");
    // At half speed a frame brings 0.025 s, so ten frames give five steps. With the one taken at
    // the call that is six steps of 0.05, or 0.3.
    t.Step(10);
    EXPECT_NEAR(Volume(m, "MenuMusic"), 0.3f, 1e-4f) << "a step every other frame";
}

TEST_F(SoundManagerTest, SwitchingTracksCrossFades) {
    SoundManager& m = Make();
    SoundManager::PlayBackgroundMusic("MenuMusic");
    // Five frames more than the fade needs, so rounding in the frame times cannot leave it
    // unfinished.
    t.Step(25);
    SoundManager::PlayBackgroundMusic("MenuMusic");
    EXPECT_NEAR(Volume(m, "MenuMusic"), 1.0f, 1e-4f) << "the current track: nothing happens";

    SoundManager::PlayBackgroundMusic("GameMusic");
    // The playing name changes at the call, while the last name waits for the fade to end. Code
    // that needs the track now selected has to read the former.
    EXPECT_EQ(m.PlayingTrackName(), "GameMusic");
    EXPECT_NEAR(Volume(m, "GameMusic"), 0.05f, 1e-4f);
    EXPECT_NEAR(Volume(m, "MenuMusic"), 0.95f, 1e-4f);
    t.Step(9);
    EXPECT_NEAR(Volume(m, "GameMusic"), 0.5f, 1e-4f);
    EXPECT_NEAR(Volume(m, "MenuMusic"), 0.5f, 1e-4f);
    EXPECT_EQ(m.LastTrackName(), "MenuMusic") << "still fading";
    // One step past the twentieth, at which point the old track is stopped, not just silent, and
    // the last name catches up.
    t.Step(11);
    EXPECT_NEAR(Volume(m, "GameMusic"), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Volume(m, "MenuMusic"), 0.0f);
    EXPECT_FALSE(m.MusicSource("MenuMusic")->isPlaying());
    EXPECT_EQ(m.LastTrackName(), "GameMusic");
    EXPECT_EQ(m.LastTrackIndex(), 1);
}

TEST_F(SoundManagerTest, AnUnknownTrackLeavesTheSelection) {
    SoundManager& m = Make();
    SoundManager::PlayBackgroundMusic("GameMusic");
    t.Step(25);
    SoundManager::PlayBackgroundMusic("BossMusic");
    EXPECT_EQ(m.PlayingTrackName(), "GameMusic");
    EXPECT_EQ(m.PlayingTrackIndex(), 1);
    EXPECT_NEAR(Volume(m, "GameMusic"), 1.0f, 1e-4f);
}

TEST_F(SoundManagerTest, StopAndResumeActOnTheCurrentTrack) {
    SoundManager& m = Make();
    SoundManager::PlayBackgroundMusic("GameMusic");
    t.Step(25);
    // Stopping keeps the track selected. That is why asking for the same track again is ignored
    // and only ResumeMusic starts it.
    SoundManager::StopMusic();
    EXPECT_FALSE(m.MusicSource("GameMusic")->isPlaying());
    SoundManager::PlayBackgroundMusic("GameMusic");
    EXPECT_FALSE(m.MusicSource("GameMusic")->isPlaying()) << "asking again does not restart it";
    SoundManager::ResumeMusic();
    EXPECT_TRUE(m.MusicSource("GameMusic")->isPlaying());
    EXPECT_NEAR(Volume(m, "GameMusic"), 1.0f, 1e-4f) << "at the volume it had";
}

TEST_F(SoundManagerTest, TheMusicSwitchAndVolume) {
    SoundManager& m = Make();
    SoundManager::SetMusicEnabled(false);
    SoundManager::PlayBackgroundMusic("MenuMusic");
    EXPECT_TRUE(m.MusicSource("MenuMusic")->isPlaying());
    EXPECT_FLOAT_EQ(Volume(m, "MenuMusic"), 0.0f) << "starts silent";
    // The fade must not raise a muted track: six steps would otherwise have brought it to 0.3.
    t.Step(5);
    EXPECT_FLOAT_EQ(Volume(m, "MenuMusic"), 0.0f);
    SoundManager::SetMusicEnabled(true);
    // Switching on jumps straight to full volume; no frame passes and no fade is resumed.
    EXPECT_FLOAT_EQ(Volume(m, "MenuMusic"), 1.0f);
    SoundManager::ChangeMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(Volume(m, "MenuMusic"), 0.3f);
    SoundManager::SetMusicEnabled(false);
    SoundManager::ChangeMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(Volume(m, "MenuMusic"), 0.4f) << "a volume change ignores the switch";
}

// ---- the shared instance ----

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfWhileTheFirstLives) {
    SoundManager& first = Make();
    SoundManager& second = SoundManager::Create();
    EXPECT_EQ(SoundManager::Instance(), &first);
    // Taken while the second manager is alive: after the next frame the plain reference dangles,
    // but the Ref turns false.
    engine::Ref<SoundManager> secondRef = second;
    t.Step();
    EXPECT_FALSE(secondRef) << "its object went";
    engine::Destroy(first.gameObject());
    t.Step();
    EXPECT_FALSE(SoundManager::Instance());
    SoundManager::PlayBackgroundMusic("MenuMusic");  // nobody to play it: nothing happens
    SoundManager::PlayEffect(hit);
    SoundManager& third = Make();
    EXPECT_EQ(SoundManager::Instance(), &third);
    EXPECT_FALSE(third.IsPlaying()) << "a new manager starts with no track";
}

TEST_F(SoundManagerTest, EachEngineHasItsOwnSharedInstance) {
    SoundManager& outer = Make();
    {
        // While it lives, this engine is the current one, and the outer engine is current again
        // when the block ends.
        engine::Engine next;
        EXPECT_EQ(SoundManager::Instance(), nullptr) << "a new engine starts with none";
        // Held by a Ref because the frame below is where a manager taken for a duplicate would
        // destroy itself.
        engine::Ref<SoundManager> own = SoundManager::Create();
        next.Frame(0.05f);
        ASSERT_TRUE(own) << "not taken for a second manager of the other engine";
        EXPECT_EQ(SoundManager::Instance(), own.get());
    }
    EXPECT_EQ(SoundManager::Instance(), &outer);
}

// ---- the device-wide switch and the saved listener volume ----

class SoundSwitchTest : public tessvane::progression::testing::PersistenceTest {
  protected:
    void TearDown() override {
        engine::AudioListener::SetVolume(1);
        PersistenceTest::TearDown();
    }
};

TEST_F(SoundSwitchTest, SoundOffSilencesAndIsRememberedAtTheNextStart) {
    Create();
    // Comes after the settings are loaded by Create, since creating the manager applies the saved
    // switch to the listener at once, without a frame.
    SoundManager::Create();
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
    SoundManager::SetSoundSwitch(false);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.0f);
    EXPECT_FALSE(SoundManager::SoundSwitch());
    ASSERT_TRUE(SettingsFile());
    EXPECT_FALSE(SettingsFile()->SoundEnabled);

    // The next start: a new engine reads the saved settings.
    t.reset();
    // The listener still holds the 0 from the first half. Without this reset the check below would
    // pass even if the saved switch were ignored.
    engine::AudioListener::SetVolume(1);
    StartEngine();
    Create();
    SoundManager::Create();
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.0f);

    SoundManager::SetSoundSwitch(true);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
    EXPECT_TRUE(SettingsFile()->SoundEnabled);
}

TEST_F(SoundSwitchTest, EachEngineKeepsItsOwnSwitch) {
    Create();
    SoundManager::SetSoundSwitch(false);
    {
        engine::Engine next;
        EXPECT_TRUE(SoundManager::SoundSwitch()) << "nothing keeps the settings there: on";
        // Sets the switch in the inner engine only, so the outer one must still read false and its
        // file must stay unchanged.
        SoundManager::SetSoundSwitch(true);
    }
    EXPECT_FALSE(SoundManager::SoundSwitch());
    ASSERT_TRUE(SettingsFile());
    EXPECT_FALSE(SettingsFile()->SoundEnabled) << "the other engine's switch is not saved here";
}

TEST_F(SoundSwitchTest, AVideoPutsBackTheVolumeItFound) {
    Create();
    SavedListenerVolume saved;
    // One object serves both rounds, so the second Save must replace the 1 kept from the first.
    // With sound off it stores 0, and Restore must bring back that 0, not full volume.
    for (bool soundOn : {true, false}) {
        SoundManager::SetSoundSwitch(soundOn);
        saved.Save();
        engine::AudioListener::SetVolume(0);  // the video plays
        saved.Restore();
        EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), soundOn ? 1.0f : 0.0f)
            << (soundOn ? "sound on" : "a muted game stays muted");
    }
}

}  // namespace
