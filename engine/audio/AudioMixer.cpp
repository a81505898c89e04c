/*
 * Turns main-thread calls into queued commands and, on the consumer side, into mixed samples.
 * Play() picks a slot and queues a command; Render() or Advance() drains the ring, Apply() updates
 * the voices, and MixVoice() or AdvanceVoice() moves the active ones on. News travels back two
 * ways: the ring's popped count tells which commands were taken, and playingGeneration_ tells
 * which sound a voice still has. SlotPlaying() combines both with the main thread's slot record,
 * and CollectRetired() uses the count to let go of replaced clips.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Time for a gain change of 1.0. At 48000 Hz that is 240 frames, so gain moves by 1/240 per frame
// and a change from 0 to 4 takes 20 ms.
constexpr double kGainRampSeconds = 0.005;

// Infinity and NaN give the lower bound, so a bad volume is silent and a bad pitch holds the voice
// in place.
float Clamp(float value, float lo, float hi) {
    if (!std::isfinite(value))
        return lo;
    return std::min(std::max(value, lo), hi);
}

// Linear up to the knee, then bends smoothly towards +-1 without ever reaching past it.
float SoftClip(float x) {
    constexpr float kKnee = 0.8f;
    constexpr float kRoom = 1.0f - kKnee;
    if (std::isnan(x))
        return 0.0f;
    const float a = std::fabs(x);
    if (a <= kKnee)
        return x;
    // The slope is 1 at the knee, so the curve joins the linear part without a corner. An input of
    // 1.0 gives 0.8 + 0.2 * tanh(1), about 0.95.
    const float y = kKnee + kRoom * std::tanh((a - kKnee) / kRoom);
    return std::copysign(std::min(y, 1.0f), x);
}

// Moves by at most `step` and lands exactly on the target, which lets callers test for equality to
// skip the work.
float Slew(float current, float target, float step) {
    if (current < target)
        return std::min(current + step, target);
    return std::max(current - step, target);
}

}  // namespace

AudioMixer::AudioMixer(int sampleRate, int voiceCount)
    : sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate),
      gainSlewPerFrame_(static_cast<float>(1.0 / (kGainRampSeconds * sampleRate_))),
      slots_(static_cast<std::size_t>(std::clamp(voiceCount, 1, 1024))),
      commands_(kCommandCapacity),
      voices_(slots_.size()) {
    retired_.resize(commands_.Capacity());
    playingGeneration_ = std::make_unique<std::atomic<std::uint32_t>[]>(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i)
        playingGeneration_[i].store(0);
}

// ---- main thread ---------------------------------------------------------------------

bool AudioMixer::SlotPlaying(std::uint32_t slot) const {
    const Slot& s = slots_[slot];
    if (s.stopped || s.generation == 0)
        return false;
    // Not yet seen by the consumer: it will start, so it counts as playing.
    if (commands_.PoppedCount() <= s.playSeq)
        return true;
    // The voice publishes 0 when its sound ends, and a live generation is never 0, so a finished
    // sound cannot match.
    return playingGeneration_[slot].load(std::memory_order_acquire) == s.generation;
}

const AudioMixer::Slot* AudioMixer::Find(VoiceId id) const {
    if (!id || id.slot >= slots_.size())
        return nullptr;
    const Slot& s = slots_[id.slot];
    return s.generation == id.generation ? &s : nullptr;
}

bool AudioMixer::Send(const Command& command) {
    if (commands_.Push(command))
        return true;
    ++droppedCommands_;
    return false;
}

void AudioMixer::CollectRetired() {
    const std::uint64_t done = commands_.PoppedCount();
    // Entries are queued in command order, so the first one not yet taken ends the search. A clip
    // retired by command 7 is released once the popped count reaches 8.
    while (retiredCount_ > 0 && retired_[retiredHead_].untilSeq < done) {
        retired_[retiredHead_].clip.reset();
        retiredHead_ = (retiredHead_ + 1) % retired_.size();
        --retiredCount_;
    }
}

VoiceId AudioMixer::Play(const AudioClipPtr& clip, float volume, float pitch, bool loop) {
    if (!clip || clip->FrameCount() == 0)
        return {};
    CollectRetired();

    int chosen = -1;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (!SlotPlaying(i)) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    if (chosen < 0) {
        // Music and other loops are never cut for an effect.
        std::uint64_t oldest = UINT64_MAX;
        // Reached only when every slot is playing; takes the one-shot with the lowest start order,
        // the one begun longest ago.
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].loop && slots_[i].startOrder < oldest) {
                oldest = slots_[i].startOrder;
                chosen = static_cast<int>(i);
            }
        }
    }
    if (chosen < 0)
        return {};

    const auto slotIndex = static_cast<std::uint32_t>(chosen);
    std::uint32_t generation = nextGeneration_++;
    // Skips 0 when the counter wraps, since 0 means "no voice" in a VoiceId.
    if (nextGeneration_ == 0)
        nextGeneration_ = 1;

    Command c;
    c.type = CommandType::Play;
    c.slot = slotIndex;
    c.generation = generation;
    c.clip = clip.get();
    c.volume = Clamp(volume, 0.0f, kMaxVolume);
    c.pitch = Clamp(pitch, 0.0f, kMaxPitch);
    c.loop = loop;
    // Read before the push, so it is this command's own position in the ring: the consumer has
    // taken it once PoppedCount() is greater than seq.
    const std::uint64_t seq = commands_.PushedCount();
    // The slot is changed only after a successful send. With a full ring the sound it holds plays
    // on and its id stays valid.
    if (!Send(c))
        return {};

    Slot& s = slots_[slotIndex];
    if (s.clip) {
        // The consumer may still be reading the old clip until it has taken this command.
        // There is always room: each entry waits on a distinct command still in the ring.
        const std::size_t tail = (retiredHead_ + retiredCount_) % retired_.size();
        retired_[tail].clip = std::move(s.clip);
        retired_[tail].untilSeq = seq;
        ++retiredCount_;
    }
    s.clip = clip;
    s.generation = generation;
    s.playSeq = seq;
    s.startOrder = nextStartOrder_++;
    s.loop = loop;
    s.stopped = false;
    return {slotIndex, generation};
}

// Checks only that the id still owns its slot. A sound that has already ended passes, and Apply()
// then ignores the command.
bool AudioMixer::SendToVoice(VoiceId id, Command command) {
    if (!Find(id))
        return false;
    command.slot = id.slot;
    command.generation = id.generation;
    return Send(command);
}

void AudioMixer::Stop(VoiceId id) {
    if (!Find(id) || !SlotPlaying(id.slot))
        return;
    if (SendToVoice(id, {.type = CommandType::Stop}))
        slots_[id.slot].stopped = true;
}

void AudioMixer::StopAll() {
    Command c;
    c.type = CommandType::StopAll;
    if (!Send(c))
        return;
    for (Slot& s : slots_)
        s.stopped = true;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    SendToVoice(id, {.type = CommandType::SetVolume, .volume = Clamp(volume, 0.0f, kMaxVolume)});
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
    SendToVoice(id, {.type = CommandType::SetPitch, .pitch = Clamp(pitch, 0.0f, kMaxPitch)});
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    // The slot's copy must follow the voice, because Play() reads it to decide which sounds may be
    // cut.
    if (SendToVoice(id, {.type = CommandType::SetLoop, .loop = loop}))
        slots_[id.slot].loop = loop;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    return Find(id) && SlotPlaying(id.slot);
}

int AudioMixer::ActiveVoiceCount() const {
    int count = 0;
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        count += SlotPlaying(i) ? 1 : 0;
    return count;
}

void AudioMixer::SetListenerVolume(float volume) {
    listenerVolume_.store(Clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

// ---- consumer ------------------------------------------------------------------------

void AudioMixer::Finish(std::uint32_t slot) {
    voices_[slot].active = false;
    playingGeneration_[slot].store(0, std::memory_order_release);
}

// Runs on the consumer, in the order the commands were sent. Play overwrites whatever the voice
// held, which is how a stolen sound ends.
void AudioMixer::Apply(const Command& c) {
    if (c.type == CommandType::StopAll) {
        for (std::uint32_t i = 0; i < voices_.size(); ++i) {
            if (voices_[i].active)
                Finish(i);
        }
        return;
    }
    Voice& v = voices_[c.slot];
    if (c.type == CommandType::Play) {
        v.clip = c.clip;
        // A null pointer marks a clip still waiting for its samples; MixVoice() asks again each
        // block.
        v.samples = c.clip->Ready() ? c.clip->Data() : nullptr;
        v.frames = c.clip->FrameCount();
        // Clip frames per output frame at pitch 1: a 44100 Hz clip on a 48000 Hz mixer advances
        // 0.91875 frames each time.
        v.rateRatio = static_cast<double>(c.clip->SampleRate()) / sampleRate_;
        v.position = 0.0;
        v.pitch = c.pitch;
        // A new sound starts at its level at once so its onset is exact.
        v.gain = c.volume;
        v.targetGain = c.volume;
        v.loop = c.loop;
        v.generation = c.generation;
        v.active = true;
        playingGeneration_[c.slot].store(c.generation, std::memory_order_release);
        return;
    }
    // The sound may have ended by itself after the command was sent; there is then nothing to act
    // on.
    if (!v.active || v.generation != c.generation)
        return;
    switch (c.type) {
        case CommandType::Stop:
            Finish(c.slot);
            break;
        case CommandType::SetVolume:
            v.targetGain = c.volume;
            break;
        case CommandType::SetPitch:
            v.pitch = c.pitch;
            break;
        case CommandType::SetLoop:
            v.loop = c.loop;
            break;
        default:
            break;
    }
}

// Moves a voice on by a whole block in one step, for output that is not heard or a clip without
// samples yet. Time and gain progress as they would in MixVoice().
void AudioMixer::AdvanceVoice(std::uint32_t slot, std::int64_t frames) {
    Voice& v = voices_[slot];
    const double step = v.rateRatio * v.pitch;
    v.gain = Slew(v.gain, v.targetGain, gainSlewPerFrame_ * static_cast<float>(frames));
    if (step <= 0.0)
        return;
    const auto length = static_cast<double>(v.frames);
    v.position += step * static_cast<double>(frames);
    if (v.position >= length) {
        if (!v.loop) {
            Finish(slot);
            return;
        }
        // The modulo covers several wraps in one block and keeps the overshoot: in a 100-frame
        // loop, 95 plus 20 lands on 15.
        v.position = std::fmod(v.position, length);
    }
}

void AudioMixer::Advance(std::int64_t frames) {
    commands_.Drain([this](const Command& c) { Apply(c); });
    if (frames <= 0)
        return;
    for (std::uint32_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].active)
            AdvanceVoice(i, frames);
    }
    const float target = listenerVolume_.load(std::memory_order_relaxed);
    masterGain_ = Slew(masterGain_, target, gainSlewPerFrame_ * static_cast<float>(frames));
}

void AudioMixer::MixVoice(std::uint32_t slot, float* out, int frames) {
    Voice& v = voices_[slot];
    if (!v.samples) {
        if (!v.clip->Ready()) {
            // The position keeps moving, so when the samples arrive the sound joins at the point
            // it would have reached.
            AdvanceVoice(slot, frames);
            return;
        }
        v.samples = v.clip->Data();
    }
    const double step = v.rateRatio * v.pitch;
    if (step <= 0.0) {
        // Nothing is heard at pitch 0, so the gain needs no ramp and jumps to its target.
        v.gain = v.targetGain;
        return;
    }
    const float* data = v.samples;
    const std::int64_t length = v.frames;
    const auto lengthD = static_cast<double>(length);
    double pos = v.position;
    float gain = v.gain;
    const float target = v.targetGain;
    const float slew = gainSlewPerFrame_;

    for (int i = 0; i < frames; ++i) {
        if (gain != target)
            gain = Slew(gain, target, slew);
        // Splits the position for linear interpolation: 2.25 reads frame 2 and goes a quarter of
        // the way to frame 3.
        const auto index = static_cast<std::int64_t>(pos);
        const auto frac = static_cast<float>(pos - static_cast<double>(index));
        const float* a = data + 2 * index;
        float bl = 0.0f;
        float br = 0.0f;
        // The last frame has no successor: a loop blends into its first frame to keep the seam
        // smooth, and a one-shot blends towards silence.
        if (index + 1 < length) {
            bl = a[2];
            br = a[3];
        } else if (v.loop) {
            bl = data[0];
            br = data[1];
        }
        out[2 * i] += (a[0] + (bl - a[0]) * frac) * gain;
        out[2 * i + 1] += (a[1] + (br - a[1]) * frac) * gain;
        pos += step;
        if (pos >= lengthD) {
            if (!v.loop) {
                Finish(slot);
                // The rest of the block needs no filling, because voices only add to a buffer that
                // Render() has cleared.
                return;
            }
            pos = std::fmod(pos, lengthD);
        }
    }
    v.position = pos;
    v.gain = gain;
}

void AudioMixer::Render(float* interleavedStereo, int frames) {
    // Drained before the buffer check, so commands are taken even when there is nothing to write.
    commands_.Drain([this](const Command& c) { Apply(c); });
    if (!interleavedStereo || frames <= 0)
        return;

    std::memset(interleavedStereo, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    for (std::uint32_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].active)
            MixVoice(i, interleavedStereo, frames);
    }

    const float target = listenerVolume_.load(std::memory_order_relaxed);
    float master = masterGain_;
    for (int i = 0; i < frames; ++i) {
        if (master != target)
            master = Slew(master, target, gainSlewPerFrame_);
        // Clipping comes last, on the sum of all voices after the master gain, so turning the
        // listener down also eases the distortion of a loud mix.
        interleavedStereo[2 * i] = SoftClip(interleavedStereo[2 * i] * master);
        interleavedStereo[2 * i + 1] = SoftClip(interleavedStereo[2 * i + 1] * master);
    }
    masterGain_ = master;
}

}  // namespace engine
