/*
 * Turns elapsed time into whole frames, moves the mixer on by them and keeps a running total of
 * those frames.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace engine {

NullAudioBackend::NullAudioBackend(AudioMixer* mixer) : mixer_(mixer) {}

void NullAudioBackend::Pump(double seconds) {
    if (!mixer_ || !std::isfinite(seconds) || seconds <= 0.0)
        return;
    seconds = std::min(seconds, kMaxPumpSeconds);
    // At 48000 Hz, 0.00051 s is 24.48 frames: 24 advance and 0.48 stays in carry_.
    const double exact = seconds * mixer_->SampleRate() + carry_;
    const double whole = std::floor(exact);
    carry_ = exact - whole;
    PumpFrames(static_cast<std::int64_t>(whole));
}

void NullAudioBackend::PumpFrames(std::int64_t frames) {
    if (!mixer_ || frames <= 0)
        return;
    mixer_->Advance(frames);
    rendered_ += frames;
}

}  // namespace engine
