/*
 * Turns interleaved stereo floats into the bytes of a .wav file in memory, and can hand them to
 * the file system to save. The clip overloads only unpack the clip and forward, so both forms
 * share one header layout and one sample conversion. The bytes are appended front to back, so the
 * sizes in the header come from the frame count, capped first.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<std::uint8_t> WavWriter::Encode(const float* samples, std::int64_t frames,
                                            int sampleRate) {
    constexpr std::uint32_t kChannels = 2;
    constexpr std::uint32_t kBytesPerSample = 2;
    // The RIFF size fields are 32-bit.
    frames =
        std::clamp<std::int64_t>(frames, 0, (0xFFFFFFFFll - 64) / (kChannels * kBytesPerSample));
    // Null samples give a valid file of just the header.
    if (!samples)
        frames = 0;
    const auto dataBytes = static_cast<std::uint32_t>(frames * kChannels * kBytesPerSample);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the 8 of the tag and the size
    // itself. The frame cap keeps the sum within 32 bits.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, kChannels);
    Put32(out, static_cast<std::uint32_t>(sampleRate));
    Put32(out, static_cast<std::uint32_t>(sampleRate) * kChannels * kBytesPerSample);
    Put16(out, kChannels * kBytesPerSample);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int64_t i = 0; i < frames * 2; ++i) {
        float s = samples[i];
        // NaN would pass through the clamp and has no integer value, so it becomes silence.
        if (!std::isfinite(s))
            s = 0.0f;
        s = std::clamp(s, -1.0f, 1.0f);
        // 1.0 gives 32767 and -1.0 gives -32767, so neither end overflows 16 bits.
        const auto v = static_cast<std::int16_t>(std::lround(s * 32767.0f));
        Put16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

std::vector<std::uint8_t> WavWriter::Encode(const AudioClip& clip) {
    return Encode(clip.Data(), clip.FrameCount(), clip.SampleRate());
}

bool WavWriter::Write(const std::string& path, const float* samples, std::int64_t frames,
                      int sampleRate) {
    if (FileSystem::Get().WriteAtomic(path, Encode(samples, frames, sampleRate)))
        return true;
    Log::Error(path + ": cannot write the sound file");
    return false;
}

bool WavWriter::Write(const std::string& path, const AudioClip& clip) {
    return Write(path, clip.Data(), clip.FrameCount(), clip.SampleRate());
}

}  // namespace engine
