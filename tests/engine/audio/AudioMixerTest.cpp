/*
 * Drives the mixer through its public calls and judges it by the stereo samples it renders and by
 * whether its voices still play. Play returns an id made of a slot and a generation, and later
 * calls such as Stop, SetVolume and SetPitch use it to reach the voice. Commands wait in a bounded
 * ring until Render or Advance takes them, so many tests change a setting, render a block and then
 * look at the output. The first part mixes clips from the recipe file; the rest uses simple clips
 * whose output can be worked out by hand.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/audio/AudioLibrary.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace engine {
namespace {

using audiotest::ConstantClip;
using audiotest::Peak;
using audiotest::RenderFrames;
using audiotest::Rms;
using audiotest::SineClip;

constexpr int kRate = 48000;

// One second as the game would play it: music looping from the start, a shot at once and
// a cube hit a quarter second in, rendered in 10 ms device blocks.
struct ScriptedSecond {
    std::vector<float> out;
    VoiceId music, shot, hit;
    bool shotPlayingAt200ms = true;
    bool musicPlayingAtEnd = false;
};

// Plays the script into an interleaved stereo buffer. Without withHit the cube hit is left out but
// nothing else, so two runs can be subtracted to isolate it.
ScriptedSecond RenderScript(AudioLibrary& library, bool withHit) {
    AudioMixer mixer(kRate);
    ScriptedSecond s;
    s.out.resize(kRate * 2);
    constexpr int kBlock = 480;
    // Commands are issued between blocks, so an event has to fall on a block edge: 48000 / 5 =
    // 9600 is block 20 and 48000 / 4 = 12000 is block 25. With a block size that does not divide
    // them the comparisons below would not match.
    for (int frame = 0; frame < kRate; frame += kBlock) {
        if (frame == 0) {
            s.music = mixer.Play(library.Get("GameMusic"), 0.4f, 1.0f, true);
            s.shot = mixer.Play(library.Get("Shot"), 0.5f);
        }
        if (withHit && frame == kRate / 4)
            s.hit = mixer.Play(library.Get("CubeHit"), 0.5f);
        if (frame == kRate / 5)
            s.shotPlayingAt200ms = mixer.IsPlaying(s.shot);
        mixer.Render(s.out.data() + 2 * frame, kBlock);
    }
    s.musicPlayingAtEnd = mixer.IsPlaying(s.music);
    return s;
}

class MixerWithLibrary : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        library_ = new AudioLibrary(kRate);
        ASSERT_TRUE(library_->LoadRecipeFile(std::string(TV_SOURCE_DIR) + "/content/" +
                                             AudioLibrary::kRecipeFile));
        library_->BuildAll();
    }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }
    static AudioLibrary* library_;
};
AudioLibrary* MixerWithLibrary::library_ = nullptr;

TEST_F(MixerWithLibrary, ScriptedSecondHasTheRightLevelsAndTiming) {
    const ScriptedSecond with = RenderScript(*library_, true);
    const ScriptedSecond without = RenderScript(*library_, false);

    // The shot sits on top of the music at first and is gone well before 200 ms.
    AudioMixer musicOnly(kRate);
    musicOnly.Play(library_->Get("GameMusic"), 0.4f, 1.0f, true);
    const auto music = RenderFrames(musicOnly, kRate);
    const double shotLength = library_->Get("Shot")->LengthSeconds();
    EXPECT_LT(shotLength, 0.2);
    EXPECT_GT(Rms(with.out, 0, 2400), Rms(music, 0, 2400) * 1.5);
    EXPECT_FALSE(with.shotPlayingAt200ms);
    EXPECT_TRUE(with.musicPlayingAtEnd);
    // Between 200 ms and the hit at 250 ms only the music is left, so the mix must equal the music
    // rendered alone.
    for (std::size_t i = 9600; i < 12000; ++i)
        ASSERT_FLOAT_EQ(with.out[2 * i], music[2 * i]);
    EXPECT_GT(Rms(with.out, 24000, 48000), 0.01) << "music keeps going";

    // The mix is linear below the limiter's knee, so the difference is the hit alone.
    ASSERT_LT(Peak(with.out), 0.8f);
    // Finds the first frame where the runs differ. If none does, onset stays 0 and the check
    // against 0.25 s fails; the 0.003 s of slack is 144 frames, for a hit whose first samples are
    // below the threshold.
    std::size_t onset = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRate); ++i) {
        if (std::fabs(with.out[2 * i] - without.out[2 * i]) > 1e-4f) {
            onset = i;
            break;
        }
    }
    EXPECT_NEAR(onset / double(kRate), 0.25, 0.003);
    std::vector<float> hit(with.out.size());
    for (std::size_t i = 0; i < hit.size(); ++i)
        hit[i] = with.out[i] - without.out[i];
    // Frames 12000 to 12960 are the hit's first 20 ms; from 100 ms after its start the two runs
    // must agree again.
    EXPECT_GT(Rms(hit, 12000, 12000 + 960), 0.02);
    EXPECT_LT(Rms(hit, 12000 + 4800, kRate), 1e-6) << "the tick is short";
}

TEST(AudioMixer, APendingClipPlaysSilentInTimeAndIsHeardFromWhereItIsOncePublished) {
    AudioMixer mixer(kRate);
    // The clip knows its 4800 frames but has no samples yet, so the voice can keep time and end
    // correctly without them.
    const auto clip = AudioClip::MakePending("late", kRate, 4800);
    const VoiceId id = mixer.Play(clip, 1.0f);
    ASSERT_TRUE(id);
    const auto before = RenderFrames(mixer, 960);
    EXPECT_EQ(Peak(before), 0.0f) << "nothing to hear yet";
    EXPECT_TRUE(mixer.IsPlaying(id));

    // A ramp, so what is heard tells where in the clip the voice is.
    std::vector<float> ramp(2 * 4800);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i / 2) / 4800.0f * 0.5f;
    clip->Publish(ramp);
    ASSERT_TRUE(clip->Ready());
    const auto after = RenderFrames(mixer, 960);
    // 960 / 4800 * 0.5 = 0.1, the value of the ramp at the frame reached while silent.
    EXPECT_NEAR(after[0], 960.0f / 4800.0f * 0.5f, 1e-4f) << "goes on from frame 960";
    // After 960 + 960 frames this adds 2879, which makes 4799 and leaves a single frame to play.
    RenderFrames(mixer, 4800 - 2 * 960 - 1);
    EXPECT_TRUE(mixer.IsPlaying(id));
    RenderFrames(mixer, 1);
    EXPECT_FALSE(mixer.IsPlaying(id)) << "ends on the frame it would have ended heard";
}

TEST(AudioMixer, AdvanceMovesVoicesAsRenderWouldWithoutOutput) {
    // The same commands through Render and through Advance end the same sounds at the same
    // block, loops included.
    for (const float pitch : {1.0f, 0.7f, 2.0f}) {
        AudioMixer heard(kRate);
        AudioMixer silent(kRate);
        const auto oneShot = ConstantClip(3000, 0.1f);
        const auto loop = ConstantClip(1000, 0.1f);
        const VoiceId a = heard.Play(oneShot, 1.0f, pitch);
        const VoiceId b = silent.Play(oneShot, 1.0f, pitch);
        const VoiceId la = heard.Play(loop, 1.0f, pitch, true);
        const VoiceId lb = silent.Play(loop, 1.0f, pitch, true);
        std::vector<float> out(2 * 480);
        // 20 blocks make 9600 frames, enough for the slowest case: 3000 frames at pitch 0.7 last
        // about 4286 output frames and end in the ninth block.
        for (int block = 0; block < 20; ++block) {
            heard.Render(out.data(), 480);
            silent.Advance(480);
            ASSERT_EQ(heard.IsPlaying(a), silent.IsPlaying(b)) << pitch << " block " << block;
            ASSERT_TRUE(silent.IsPlaying(lb));
            ASSERT_TRUE(heard.IsPlaying(la));
        }
        EXPECT_FALSE(silent.IsPlaying(b)) << pitch;
        silent.Stop(lb);
        silent.Advance(1);
        EXPECT_FALSE(silent.IsPlaying(lb)) << "commands are taken as by Render";
    }
}

TEST(AudioMixer, OneShotEndsAndFreesItsVoice) {
    AudioMixer mixer(kRate, 4);
    const VoiceId id = mixer.Play(ConstantClip(1000, 0.5f));
    ASSERT_TRUE(id);
    EXPECT_TRUE(mixer.IsPlaying(id)) << "playing as soon as asked, before any render";
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);

    // Stops one frame short of the clip's 1000, so the next block holds its last frame followed by
    // silence.
    auto first = RenderFrames(mixer, 999, 999);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_FLOAT_EQ(first[2 * 998], 0.5f);
    auto last = RenderFrames(mixer, 10, 10);
    EXPECT_FLOAT_EQ(last[0], 0.5f) << "frame 1000 is the clip's last";
    for (std::size_t i = 2; i < last.size(); ++i)
        EXPECT_EQ(last[i], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(AudioMixer, LoopRunsOnAcrossItsEndWithoutAJump) {
    struct Case {
        float pitch;
        double tolerance;  // linear interpolation of a 120-sample period
    };
    // At pitch 1 the voice lands on stored samples, so the tolerance is tiny. Between samples,
    // linear interpolation is off by at most about 0.5 * (2 * pi / 120)^2 / 8 = 1.7e-4, which 2e-4
    // allows.
    for (const Case c : {Case{1.0f, 1e-6}, Case{1.5f, 2e-4}, Case{0.75f, 2e-4}}) {
        AudioMixer mixer(kRate);
        // 4 whole periods, so the wave runs on across the loop point; the phase keeps the
        // first frame off zero, so interpolating past the end must reach it.
        const VoiceId id = mixer.Play(SineClip(480, 120.0, 0.5f, 1.0), 1.0f, c.pitch, true);
        const auto out = RenderFrames(mixer, 4800, 512);
        EXPECT_TRUE(mixer.IsPlaying(id));
        for (std::size_t i = 0; i < 4800; ++i) {
            const double expected =
                0.5 * std::sin(2.0 * std::numbers::pi * c.pitch * i / 120.0 + 1.0);
            ASSERT_NEAR(out[2 * i], expected, c.tolerance) << "pitch " << c.pitch << " frame " << i;
        }
    }
}

TEST(AudioMixer, PitchAndClipRateSetHowLongAOneShotLasts) {
    struct Case {
        float pitch;
        int clipRate;
        int expectedFrames;
    };
    // A voice moves pitch * clipRate / 48000 clip frames per output frame. At pitch 2 and 24000 Hz
    // that is 1, so 4800 frames last 4800; at pitch 0.5 and 48000 Hz it is 0.5, so they last 9600.
    const Case cases[] = {
        {1.0f, 48000, 4800}, {2.0f, 48000, 2400}, {0.5f, 48000, 9600},
        {1.0f, 24000, 9600}, {2.0f, 24000, 4800}, {4.0f, 48000, 1200},
    };
    for (const Case& c : cases) {
        AudioMixer mixer(kRate);
        const VoiceId id = mixer.Play(ConstantClip(4800, 0.5f, c.clipRate), 1.0f, c.pitch);
        // Blocks of 7 check that the end comes on the exact frame however the output is cut up.
        RenderFrames(mixer, c.expectedFrames - 1, 7);
        EXPECT_TRUE(mixer.IsPlaying(id)) << c.pitch << " @ " << c.clipRate;
        RenderFrames(mixer, 1);
        EXPECT_FALSE(mixer.IsPlaying(id)) << c.pitch << " @ " << c.clipRate;
    }
}

TEST(AudioMixer, ZeroPitchHoldsTheVoiceSilentUntilItMovesAgain) {
    AudioMixer mixer(kRate);
    // At pitch 0 the position stands still. Repeating one sample would give a constant level, so
    // the voice is silent instead, and it does not end while it is held.
    const VoiceId id = mixer.Play(ConstantClip(100, 0.5f), 1.0f, 0.0f);
    const auto held = RenderFrames(mixer, 1000);
    EXPECT_EQ(Peak(held), 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(id));
    mixer.SetPitch(id, 1.0f);
    const auto moving = RenderFrames(mixer, 200);
    EXPECT_FLOAT_EQ(moving[0], 0.5f);
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(AudioMixer, ListenerVolumeScalesTheWholeMixAndZeroIsSilence) {
    AudioMixer mixer(kRate);
    mixer.Play(ConstantClip(kRate, 0.25f), 1.0f, 1.0f, true);
    mixer.Play(ConstantClip(kRate, 0.25f), 1.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(RenderFrames(mixer, 480).back(), 0.5f);

    mixer.SetListenerVolume(0.0f);
    EXPECT_EQ(mixer.ListenerVolume(), 0.0f);
    // The fade begins in this block and is over before the next one, whose samples must be exactly
    // 0.
    const auto fading = RenderFrames(mixer, 480);
    EXPECT_GT(fading[0], 0.4f) << "the mute ramps rather than clicks";
    const auto muted = RenderFrames(mixer, 4800);
    EXPECT_EQ(Peak(muted), 0.0f);

    mixer.SetListenerVolume(0.5f);
    EXPECT_FLOAT_EQ(RenderFrames(mixer, 960).back(), 0.25f);
    mixer.SetListenerVolume(7.0f);
    EXPECT_EQ(mixer.ListenerVolume(), 1.0f);
}

TEST(AudioMixer, VolumeChangesAreSmoothedOverAFewMilliseconds) {
    AudioMixer mixer(kRate);
    const VoiceId id = mixer.Play(ConstantClip(kRate, 1.0f), 0.5f, 1.0f, true);
    RenderFrames(mixer, 100);
    // A fall of 0.5 in 2.5 ms, or 120 frames, is 1/240 a frame: frame 60 is near 0.25 and frame
    // 200 is past the end of the ramp.
    mixer.SetVolume(id, 0.0f);
    const auto out = RenderFrames(mixer, 480, 480);
    EXPECT_GT(out[0], 0.49f);
    EXPECT_GT(out[2 * 60], 0.2f);
    EXPECT_EQ(out[2 * 200], 0.0f) << "half scale falls in 2.5 ms";
    EXPECT_TRUE(mixer.IsPlaying(id)) << "volume 0 is not stopped";
}

TEST(AudioMixer, StealsTheOldestOneShotAndNeverALoop) {
    AudioMixer mixer(kRate, 4);
    const auto clip = ConstantClip(kRate, 0.1f);
    const VoiceId music = mixer.Play(clip, 1.0f, 1.0f, true);
    const VoiceId a = mixer.Play(clip);
    const VoiceId b = mixer.Play(clip);
    const VoiceId c = mixer.Play(clip);
    RenderFrames(mixer, 480);
    ASSERT_EQ(mixer.ActiveVoiceCount(), 4);

    // All four voices are busy, so a new sound has to take one. The loop is older than a but is
    // passed over; a is the oldest one-shot and gives up its slot, then b.
    const VoiceId d = mixer.Play(clip);
    ASSERT_TRUE(d);
    EXPECT_EQ(d.slot, a.slot);
    EXPECT_FALSE(mixer.IsPlaying(a));
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_TRUE(mixer.IsPlaying(b));
    const VoiceId e = mixer.Play(clip);
    EXPECT_EQ(e.slot, b.slot);
    EXPECT_TRUE(mixer.IsPlaying(c));

    // The stolen id no longer reaches the sound now in its slot.
    mixer.Stop(a);
    mixer.SetVolume(a, 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(d));
    // Four voices at 0.1 give 0.4. Had the stale volume change reached d, the sum would have
    // fallen to 0.3.
    const auto out = RenderFrames(mixer, 480);
    EXPECT_FLOAT_EQ(out.back(), 0.4f);

    // A one-shot turned into a loop is protected too; with only loops left nothing plays.
    mixer.SetLoop(c, true);
    mixer.SetLoop(d, true);
    mixer.SetLoop(e, true);
    EXPECT_FALSE(mixer.Play(clip));
    EXPECT_TRUE(mixer.IsPlaying(music));
}

TEST(AudioMixer, StopSilencesAtTheNextBlockAndIgnoresStaleIds) {
    AudioMixer mixer(kRate);
    const VoiceId a = mixer.Play(ConstantClip(kRate, 0.3f), 1.0f, 1.0f, true);
    const VoiceId b = mixer.Play(ConstantClip(kRate, 0.2f), 1.0f, 1.0f, true);
    RenderFrames(mixer, 480);
    mixer.Stop(a);
    EXPECT_FALSE(mixer.IsPlaying(a)) << "stopped as soon as asked";
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_FLOAT_EQ(RenderFrames(mixer, 480)[0], 0.2f);

    // None of these ids names a live voice: an empty one, one with the right slot but another
    // generation, and one whose slot is out of range. Each must be ignored.
    mixer.Stop(VoiceId{});
    mixer.Stop(VoiceId{b.slot, b.generation + 1});
    mixer.Stop(VoiceId{9999, 1});
    EXPECT_TRUE(mixer.IsPlaying(b));

    mixer.StopAll();
    EXPECT_FALSE(mixer.IsPlaying(b));
    EXPECT_EQ(Peak(RenderFrames(mixer, 480)), 0.0f);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(AudioMixer, RejectsMissingAndEmptyClips) {
    AudioMixer mixer(kRate);
    EXPECT_FALSE(mixer.Play(nullptr));
    EXPECT_FALSE(mixer.Play(AudioClip::Make("empty", kRate, {})));
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(AudioMixer, OutputIsSoftClippedNeverPastFullScale) {
    AudioMixer mixer(kRate);
    // Eight loops of full-scale samples, asked for at volume 4, drive the sum far above 1, where
    // the limiter has to hold it.
    for (int i = 0; i < 8; ++i)
        mixer.Play(ConstantClip(kRate, 1.0f), 4.0f, 1.0f, true);
    const auto loud = RenderFrames(mixer, 480);
    EXPECT_LE(Peak(loud), 1.0f);
    EXPECT_GT(loud.back(), 0.99f);

    // Below the knee the mix passes untouched.
    AudioMixer quiet(kRate);
    quiet.Play(ConstantClip(kRate, 0.7f), 1.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(RenderFrames(quiet, 48).back(), 0.7f);
    // Just past it the curve is still close to the input but already bent.
    AudioMixer knee(kRate);
    knee.Play(ConstantClip(kRate, 0.9f), 1.0f, 1.0f, true);
    const float bent = RenderFrames(knee, 48).back();
    EXPECT_LT(bent, 0.9f);
    EXPECT_GT(bent, 0.85f);
}

TEST(AudioMixer, AFullCommandRingDropsCommandsInsteadOfBlocking) {
    AudioMixer mixer(kRate);
    const VoiceId id = mixer.Play(ConstantClip(kRate, 0.5f), 1.0f, 1.0f, true);
    // Nothing renders here, so the ring is not drained and overflows. Play needs the ring as well,
    // and returns an empty id when its command does not fit.
    for (int i = 0; i < AudioMixer::kCommandCapacity + 100; ++i)
        mixer.SetVolume(id, 0.5f);
    EXPECT_GT(mixer.DroppedCommands(), 0u);
    EXPECT_FALSE(mixer.Play(ConstantClip(10)));

    RenderFrames(mixer, 480);
    EXPECT_TRUE(mixer.Play(ConstantClip(10))) << "works again once drained";
}

TEST(AudioMixer, MainThreadAndAudioThreadRunTogether) {
    AudioMixer mixer(kRate, 8);
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> blocks{0};
    std::thread audio([&] {
        std::vector<float> buffer(2 * 256);
        while (!done.load()) {
            mixer.Render(buffer.data(), 256);
            blocks.fetch_add(1);
        }
    });
    // Fresh clips each time, so a clip freed while the audio thread still reads it shows up
    // under the address sanitizer.
    std::vector<VoiceId> ids;
    // Mixes one-shots and loops of 64 to 363 frames on 8 voices, so voices end, get stolen and are
    // reused while commands arrive.
    for (int i = 0; i < 4000; ++i) {
        const auto clip = ConstantClip(64 + i % 300, 0.1f);
        ids.push_back(mixer.Play(clip, 0.5f, 1.0f + (i % 5) * 0.25f, i % 7 == 0));
        if (i % 3 == 0)
            mixer.Stop(ids[static_cast<std::size_t>(i / 2)]);
        if (i % 5 == 0)
            mixer.SetPitch(ids.back(), 2.0f);
        if (i % 11 == 0)
            mixer.SetLoop(ids[static_cast<std::size_t>(i / 3)], false);
    }
    // Retry until the ring takes it; the audio thread keeps draining.
    for (std::uint64_t dropped = mixer.DroppedCommands() + 1; dropped != mixer.DroppedCommands();) {
        dropped = mixer.DroppedCommands();
        mixer.StopAll();
    }
    // One block may already have been under way when StopAll was queued. A second completed block
    // must have started afterwards, so by then the command has been taken.
    const std::int64_t seen = blocks.load();
    while (blocks.load() < seen + 2) {
    }
    done.store(true);
    audio.join();
    EXPECT_EQ(Peak(RenderFrames(mixer, 256)), 0.0f);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

}  // namespace
}  // namespace engine
