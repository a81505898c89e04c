/*
 * Encodes a few samples and reads the header fields and sample values back at their byte offsets,
 * then writes a clip through an in-memory FileSystem, once with success and once with a forced
 * failure.
 */
#include "engine/audio/WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/FileSystem.h"

namespace engine {
namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // WAV numbers are little-endian. The top byte is widened to unsigned first, because shifting a
    // value of 128 or more by 24 would overflow int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::int16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

TEST(WavWriter, WritesA16BitStereoPcmFile) {
    const float samples[] = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, std::nanf("")};
    const auto bytes = WavWriter::Encode(samples, 3, 44100);
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(Read32(bytes, 4), 36u + 12u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Read16(bytes, 20), 1) << "PCM";
    EXPECT_EQ(Read16(bytes, 22), 2) << "channels";
    EXPECT_EQ(Read32(bytes, 24), 44100u);
    EXPECT_EQ(Read32(bytes, 28), 44100u * 4);
    EXPECT_EQ(Read16(bytes, 34), 16) << "bits";
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(Read32(bytes, 40), 12u);
    // Samples scale by 32767, so 0.5 gives 16383.5 and rounds to 16384. 2.0 is clamped and NaN
    // becomes silence.
    const std::int16_t expected[] = {0, 32767, -32767, 16384, 32767, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Read16(bytes, 44 + 2 * i), expected[i]) << i;
}

TEST(WavWriter, WritesAClipThroughTheFileSystem) {
    MemoryFileSystem files;
    FileSystem::Set(&files);
    const auto clip = AudioClip::FromMono("c", 48000, {0.25f, -0.25f});
    EXPECT_TRUE(WavWriter::Write("out/c.wav", *clip));
    files.failWrites = true;
    EXPECT_FALSE(WavWriter::Write("out/d.wav", *clip));
    // Uninstalled before the assertions, which may return early and would leave a dead local
    // installed.
    FileSystem::Set(nullptr);
    ASSERT_TRUE(files.files.count("out/c.wav"));
    EXPECT_EQ(files.files["out/c.wav"].size(), 44u + 8u);
}

}  // namespace
}  // namespace engine
