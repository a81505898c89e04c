/*
 * Checks SourceState directly against a real mixer, without game objects. A source holds a clip
 * with volume, pitch and loop settings, starts voices in the mixer and passes later changes on to
 * them. The tests render blocks of constant clips and compare the level with the sum the settings
 * should give. Where there is a mixer it is made before the source and so outlives it, as the
 * source stops its voices when destroyed.
 */
#include "engine/audio/SourceState.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/audio/AudioTestUtil.h"

namespace engine {
namespace {

using audiotest::ConstantClip;
using audiotest::Peak;
using audiotest::RenderFrames;

constexpr int kRate = 48000;

TEST(SourceState, PlaysItsClipWithItsSettingsAndStops) {
    AudioMixer mixer(kRate);
    SourceState source(&mixer);
    source.SetClip(ConstantClip(kRate, 1.0f));
    source.SetVolume(0.25f);
    source.SetLoop(true);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(RenderFrames(mixer, 480).back(), 0.25f);

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Peak(RenderFrames(mixer, 480)), 0.0f);
}

TEST(SourceState, PlayRestartsTheClipInsteadOfLayeringIt) {
    AudioMixer mixer(kRate);
    SourceState source(&mixer);
    source.SetClip(ConstantClip(1000, 0.5f));
    source.Play();
    RenderFrames(mixer, 900);
    source.Play();
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
    // The first run had 100 frames left, so 990 more can only end at full level if the clip began
    // again; 10 frames then remain.
    const auto out = RenderFrames(mixer, 990);
    EXPECT_FLOAT_EQ(out.back(), 0.5f) << "started again from the top";
    EXPECT_TRUE(source.IsPlaying());
}

TEST(SourceState, OneShotsOverlapTheClipAndEachOther) {
    AudioMixer mixer(kRate);
    SourceState source(&mixer);
    source.SetClip(ConstantClip(kRate, 0.1f));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(ConstantClip(4800, 0.2f), 1.0f);
    source.PlayOneShot(ConstantClip(9600, 0.2f), 0.5f);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 3);
    // 0.1 from the clip, 0.2 from the first one-shot and 0.2 * 0.5 from the second make 0.4;
    // without the clip 0.3 is left.
    EXPECT_FLOAT_EQ(RenderFrames(mixer, 480).back(), 0.4f);

    // Changing the clip cuts the clip but leaves the one-shots alone.
    source.SetClip(ConstantClip(10));
    EXPECT_TRUE(source.IsPlaying()) << "one-shots count as playing";
    EXPECT_FLOAT_EQ(RenderFrames(mixer, 480).back(), 0.3f);
    // Runs past the longer one-shot's 9600 frames. The new clip was set but not started, so
    // nothing plays any more.
    RenderFrames(mixer, 9600);
    EXPECT_FALSE(source.IsPlaying());
}

TEST(SourceState, VolumeAndPitchReachWhatIsAlreadyPlaying) {
    AudioMixer mixer(kRate);
    SourceState source(&mixer);
    source.SetVolume(0.8f);
    source.PlayOneShot(ConstantClip(4800, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(RenderFrames(mixer, 480).back(), 0.4f);
    // The one-shot's own 0.5 stays multiplied in: 0.8 * 0.5 = 0.4 before, 0.4 * 0.5 = 0.2 after.
    source.SetVolume(0.4f);
    EXPECT_FLOAT_EQ(RenderFrames(mixer, 480).back(), 0.2f) << "keeps its own scale";

    // 960 of 4800 frames done; at double speed the rest takes 1920 frames.
    source.SetPitch(2.0f);
    RenderFrames(mixer, 1919);
    EXPECT_TRUE(source.IsPlaying());
    RenderFrames(mixer, 1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST(SourceState, StopAlsoSilencesOneShots) {
    AudioMixer mixer(kRate);
    SourceState source(&mixer);
    source.PlayOneShot(ConstantClip(kRate, 0.5f));
    source.PlayOneShot(ConstantClip(kRate, 0.5f));
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Peak(RenderFrames(mixer, 480)), 0.0f);
}

TEST(SourceState, ManyOneShotsKeepPlayingPastWhatTheSourceTracks) {
    AudioMixer mixer(kRate, 32);
    SourceState source(&mixer);
    // Starts four more than the source keeps track of; with 32 voices the mixer has room, so
    // untracked ones play on as well.
    for (int i = 0; i < SourceState::kMaxOneShots + 4; ++i) {
        source.PlayOneShot(ConstantClip(kRate, 0.01f));
    }
    EXPECT_EQ(mixer.ActiveVoiceCount(), SourceState::kMaxOneShots + 4);
    EXPECT_TRUE(source.IsPlaying());
}

TEST(SourceState, DestroyingTheSourceStopsItsSounds) {
    AudioMixer mixer(kRate);
    {
        SourceState source(&mixer);
        source.SetClip(ConstantClip(kRate, 0.5f));
        source.SetLoop(true);
        source.Play();
        source.PlayOneShot(ConstantClip(kRate, 0.5f));
    }
    // No block is rendered after the source is gone, so its destructor alone must bring the count
    // to 0.
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(SourceState, ClampsSettingsAndWorksWithoutAMixer) {
    SourceState source;
    source.SetVolume(3.0f);
    EXPECT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_EQ(source.Volume(), 0.0f);
    source.SetPitch(100.0f);
    EXPECT_EQ(source.Pitch(), AudioMixer::kMaxPitch);
    // NaN has no place in the range, so it is ignored and the pitch set before stays.
    source.SetPitch(std::nanf(""));
    EXPECT_EQ(source.Pitch(), AudioMixer::kMaxPitch);

    source.SetClip(ConstantClip(10));
    source.Play();
    source.PlayOneShot(ConstantClip(10));
    EXPECT_FALSE(source.IsPlaying());
    source.Stop();
}

}  // namespace
}  // namespace engine
