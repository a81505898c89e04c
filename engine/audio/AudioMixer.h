#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SpscRing.h"

namespace engine {

// One playing sound. A voice slot is reused by later sounds; the generation tells an old
// id from the sound now in its slot, so a stale id is simply ignored.
struct VoiceId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: no voice

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

// Mixes a fixed set of voices into interleaved stereo float.
//
// Threads: everything except Render() is called from the main thread only; Render() is
// called by one consumer (the audio callback, or the main thread for the null backend and
// tests). The main thread never touches voice state: it sends commands through a
// preallocated lock-free ring that Render() drains at the start of each block, so Render()
// neither allocates nor waits. Changes therefore take effect at the next block boundary.
//
// Clips are kept alive by the main thread until Render() has acknowledged the command that
// replaced them, so the audio thread never drops the last reference to a clip.
class AudioMixer {
  public:
    static constexpr int kDefaultSampleRate = 48000;
    static constexpr int kDefaultVoiceCount = 32;
    static constexpr int kCommandCapacity = 1024;
    static constexpr float kMaxVolume = 4.0f;
    static constexpr float kMaxPitch = 8.0f;

    explicit AudioMixer(int sampleRate = kDefaultSampleRate, int voiceCount = kDefaultVoiceCount);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int SampleRate() const { return sampleRate_; }
    int VoiceCount() const { return static_cast<int>(slots_.size()); }

    // Starts `clip` from its beginning. Takes a free voice, else steals the oldest one-shot;
    // when every voice is looping (or the command ring is full) nothing plays and the id
    // is empty. Volume is clamped to [0, kMaxVolume]; pitch to [0, kMaxPitch], where 2
    // plays an octave up in half the time and 0 holds the voice silent in place.
    VoiceId Play(const AudioClipPtr& clip, float volume = 1.0f, float pitch = 1.0f,
                 bool loop = false);
    void Stop(VoiceId id);
    void StopAll();
    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);

    // True from Play() until the sound ends or is stopped (as seen by the last Render()).
    bool IsPlaying(VoiceId id) const;
    int ActiveVoiceCount() const;

    // The listener's volume, 0..1, applied to the whole mix.
    void SetListenerVolume(float volume);
    float ListenerVolume() const { return listenerVolume_.load(std::memory_order_relaxed); }

    // Commands lost because the ring was full (the consumer stopped rendering).
    std::uint64_t DroppedCommands() const { return droppedCommands_; }

    // Consumer side: writes `frames` frames (2 * frames floats). Gain changes are smoothed
    // over a few milliseconds to avoid clicks; the output is soft-clipped to [-1, 1].
    void Render(float* interleavedStereo, int frames);
    // Consumer side with no output: takes the commands and moves every voice on by
    // `frames` frames (ending one-shots, wrapping loops) without making a sample.
    void Advance(std::int64_t frames);

  private:
    enum class CommandType : std::uint8_t { Play, Stop, StopAll, SetVolume, SetPitch, SetLoop };
    struct Command {
        CommandType type = CommandType::Stop;
        bool loop = false;
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
        const AudioClip* clip = nullptr;
        float volume = 0.0f;
        float pitch = 1.0f;
    };
    // Main-thread view of a voice slot.
    struct Slot {
        AudioClipPtr clip;
        std::uint32_t generation = 0;
        std::uint64_t playSeq = 0;
        std::uint64_t startOrder = 0;
        bool loop = false;
        bool stopped = true;
    };
    // Audio-thread state of a voice slot.
    struct Voice {
        const AudioClip* clip = nullptr;
        const float* samples = nullptr;  // null while the clip's samples are still to come
        std::int64_t frames = 0;
        double position = 0.0;
        double rateRatio = 1.0;
        float pitch = 1.0f;
        float gain = 0.0f;
        float targetGain = 0.0f;
        std::uint32_t generation = 0;
        bool loop = false;
        bool active = false;
    };
    struct Retired {
        AudioClipPtr clip;
        std::uint64_t untilSeq = 0;
    };

    bool SlotPlaying(std::uint32_t slot) const;
    const Slot* Find(VoiceId id) const;
    // Addresses `command` to the sound `id` names and sends it; false for a stale id or a
    // full ring.
    bool SendToVoice(VoiceId id, Command command);
    bool Send(const Command& command);
    void CollectRetired();
    void Apply(const Command& command);
    void MixVoice(std::uint32_t slot, float* out, int frames);
    void AdvanceVoice(std::uint32_t slot, std::int64_t frames);
    void Finish(std::uint32_t slot);

    int sampleRate_;
    float gainSlewPerFrame_;

    // main thread
    std::vector<Slot> slots_;
    std::vector<Retired> retired_;
    std::size_t retiredHead_ = 0;
    std::size_t retiredCount_ = 0;
    std::uint32_t nextGeneration_ = 1;
    std::uint64_t nextStartOrder_ = 1;
    std::uint64_t droppedCommands_ = 0;

    // shared
    SpscRing<Command> commands_;
    std::unique_ptr<std::atomic<std::uint32_t>[]> playingGeneration_;
    std::atomic<float> listenerVolume_{1.0f};

    // audio thread
    std::vector<Voice> voices_;
    float masterGain_ = 1.0f;
};

}  // namespace engine
