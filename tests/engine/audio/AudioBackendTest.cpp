/*
 * Checks that game audio keeps correct time without a sound device and that the choice of backend
 * behaves when none can be opened. The null backend turns elapsed seconds into frames rendered
 * from the mixer, so voices end on schedule though nobody hears them. The creation tests steer SDL
 * through environment variables held for the length of a test, and watch the log or standard error
 * for unwanted output. The last test follows the listener's volume as an audio system becomes
 * current and is destroyed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/support/ScopedEnv.h"

namespace engine {
namespace {

using audiotest::ConstantClip;
using testing_support::ScopedEnv;

TEST(NullAudioBackend, KeepsTimeWithTheFramesItIsGiven) {
    AudioMixer mixer(48000);
    NullAudioBackend backend(&mixer);
    EXPECT_FALSE(backend.IsAudible());
    // 1/60 s is 800 frames; 1/44 s is not a whole number of frames and must carry over.
    for (int i = 0; i < 60; ++i)
        backend.Update(1.0 / 60.0);
    EXPECT_EQ(backend.RenderedFrames(), 48000);
    for (int i = 0; i < 44; ++i)
        backend.Pump(1.0 / 44.0);
    // One step is 48000 / 44 = 1090.9 frames. Dropping the fraction each time would lose about 40
    // frames over the 44 steps, far beyond the 1 allowed here.
    EXPECT_NEAR(static_cast<double>(backend.RenderedFrames()), 96000.0, 1.0);

    const std::int64_t before = backend.RenderedFrames();
    // Negative, zero and not-a-number durations must add no frames.
    for (double bad : {-1.0, 0.0, std::nan("")})
        backend.Pump(bad);
    EXPECT_EQ(backend.RenderedFrames(), before);
    backend.Pump(3600.0);
    EXPECT_EQ(backend.RenderedFrames() - before, 48000) << "a long stall renders at most 1 s";
}

TEST(NullAudioBackend, OneShotsFinishOnTheGameClock) {
    // A silent library's clips have no samples at all and must keep the same time.
    for (const AudioClipPtr& clip : {ConstantClip(24000, 0.5f), AudioClipPtr(AudioClip::MakePending(
                                                                    "silent", 48000, 24000))}) {
        AudioMixer mixer(48000);
        NullAudioBackend backend(&mixer);
        // The clip's 24000 frames are 30 steps of 800. After 29 steps 23200 have been rendered and
        // the voice still plays; the 30th step ends it.
        const VoiceId id = mixer.Play(clip);  // half a second
        for (int frame = 0; frame < 29; ++frame)
            backend.Update(1.0 / 60.0);
        EXPECT_TRUE(mixer.IsPlaying(id)) << clip->Name();
        backend.Update(1.0 / 60.0);
        EXPECT_FALSE(mixer.IsPlaying(id)) << clip->Name();
    }
}

TEST(NullAudioBackend, WithoutAMixerDoesNothing) {
    NullAudioBackend backend(nullptr);
    backend.Pump(1.0);
    EXPECT_EQ(backend.RenderedFrames(), 0);
}

// Whatever reaches the process's standard error while it lives, libraries' own lines
// included.
class StderrCapture {
  public:
    StderrCapture() : file_(std::tmpfile()) {
        // Text still buffered from before is written to the old destination, so it does not end up
        // in the capture.
        std::fflush(stderr);
        saved_ = dup(2);
        // Replaces the descriptor itself and not just the C stream, which also catches libraries
        // that write to descriptor 2 directly.
        dup2(fileno(file_), 2);
    }
    std::string Stop() {
        // The saved descriptor is given up on the first call, so the destructor can call Stop
        // again without restoring twice.
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
            saved_ = -1;
        }
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }
    ~StderrCapture() {
        Stop();
        std::fclose(file_);
    }

  private:
    std::FILE* file_;
    int saved_ = -1;
};

TEST(CreateAudioBackend, FallsBackToSilenceWhenNoDeviceOpensAndSaysWhy) {
    // A driver SDL does not have fails the same way a machine without sound does, and
    // no real device is touched.
    ScopedEnv driver("SDL_AUDIODRIVER", "tessvane_no_such_driver");
    int lines = 0;
    Log::SetSink([&](LogLevel, std::string_view) { ++lines; });
    AudioMixer mixer;
    std::string why;
    EXPECT_FALSE(SdlAudioBackend::Open(mixer, &why));
    EXPECT_NE(why.find("SDL audio is unavailable"), std::string::npos) << why;
    std::string problem;
    const auto backend = CreateAudioBackend(mixer, false, &problem);
    // The sink refers to a local counter, so it is removed before any assertion that could leave
    // the test early.
    Log::SetSink({});
    ASSERT_TRUE(backend);
    EXPECT_STREQ(backend->Name(), "null");
    EXPECT_EQ(problem, why);
    EXPECT_EQ(lines, 0) << "the program says it, once";
    AudioSystem system(false);
    EXPECT_EQ(system.deviceProblem(), why);
}

TEST(CreateAudioBackend, NoSoundCardLeavesNoLibraryNoiseOnStandardError) {
    // ALSA with a card no machine has: ALSA's own configuration errors come first.
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    ScopedEnv device("AUDIODEV", "hw:97,0");
    AudioMixer mixer;
    std::string problem;
    StderrCapture err;
    const auto backend = CreateAudioBackend(mixer, false, &problem);
    // Capturing ends before the checks, so the text compared is what was written while the backend
    // was created.
    const std::string written = err.Stop();
    EXPECT_STREQ(backend->Name(), "null");
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(written, "");
}

TEST(CreateAudioBackend, HeadlessNeverTriesTheDevice) {
    // With this driver an attempt to open the device would fail and leave a message, so the empty
    // problem below shows that none was made.
    ScopedEnv driver("SDL_AUDIODRIVER", "tessvane_no_such_driver");
    int warnings = 0;
    Log::SetSink([&](LogLevel, std::string_view) { ++warnings; });
    AudioMixer mixer;
    std::string problem;
    const auto backend = CreateAudioBackend(mixer, true, &problem);
    Log::SetSink({});
    EXPECT_STREQ(backend->Name(), "null");
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(problem, "") << "silence was asked for";
    EXPECT_EQ(AudioSystem(true).deviceProblem(), "");
}

TEST(AudioListener, VolumeFollowsToWhicheverMixerIsCurrent) {
    // Set while no system is current: the value is kept and reaches a mixer once its system is
    // made current.
    AudioListener::SetVolume(0.3f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.3f);
    {
        AudioSystem system(true);
        EXPECT_FLOAT_EQ(system.Mixer().ListenerVolume(), 1.0f) << "not current yet";
        AudioSystem::SetCurrent(&system);
        EXPECT_EQ(AudioSystem::Current(), &system);
        EXPECT_FLOAT_EQ(system.Mixer().ListenerVolume(), 0.3f);
        AudioListener::SetVolume(0.0f);
        EXPECT_FLOAT_EQ(system.Mixer().ListenerVolume(), 0.0f);
        AudioListener::SetVolume(2.0f);
        // The volume of 2 is limited to 1 on its way to the mixer.
        EXPECT_FLOAT_EQ(system.Mixer().ListenerVolume(), 1.0f);

        const VoiceId id = system.Mixer().Play(ConstantClip(4800));
        // At 48000 frames a second, 0.1 s is 4800 frames, the whole length of the clip.
        system.Update(0.1);
        EXPECT_FALSE(system.Mixer().IsPlaying(id)) << "the headless system still keeps time";
        EXPECT_TRUE(system.Library().Silent()) << "nothing is synthesised for nobody";
    }
    // The system was destroyed at the end of the block while it was current, and must have cleared
    // both pointers to itself and its mixer.
    EXPECT_EQ(AudioSystem::Current(), nullptr);
    EXPECT_EQ(AudioListener::Bound(), nullptr);
    // The volume outlives the systems, so it is put back to full for later tests.
    AudioListener::SetVolume(1.0f);
}

}  // namespace
}  // namespace engine
