/*
 * Helpers that make simple clips and measure what a mixer renders, with stereo held as interleaved
 * left and right samples, so RenderFrames output goes straight into Rms and Peak.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine::audiotest {

// Every sample has one value, so below the limiter's knee a mix is the sum of each value times its
// volume.
inline AudioClipPtr ConstantClip(std::int64_t frames, float value = 1.0f, int rate = 48000,
                                 std::string name = "constant") {
    return AudioClip::FromMono(std::move(name), rate,
                               std::vector<float>(static_cast<std::size_t>(frames), value));
}

// The period is in frames and the phase in radians; a clip that is to loop smoothly needs a whole
// number of periods.
inline AudioClipPtr SineClip(std::int64_t frames, double period, float amplitude = 0.5f,
                             double phase = 0.0, int rate = 48000) {
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        mono[i] =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * i / period + phase));
    }
    return AudioClip::FromMono("sine", rate, mono);
}

// Renders `frames` frames in blocks of `block`, as a device callback would.
inline std::vector<float> RenderFrames(AudioMixer& mixer, int frames, int block = 480) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (int done = 0; done < frames;) {
        // The last block is cut short: 1000 frames in blocks of 480 give 480, 480 and 40.
        const int n = std::min(block, frames - done);
        mixer.Render(out.data() + 2 * done, n);
        done += n;
    }
    return out;
}

// RMS of the left channel over frames [from, to).
inline double Rms(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
    // An end past the buffer is clamped, and an empty range gives 0 instead of a division by zero.
    to = std::min(to, stereo.size() / 2);
    if (to <= from)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(stereo[2 * i]) * stereo[2 * i];
    return std::sqrt(sum / double(to - from));
}

inline float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace engine::audiotest
