/*
 * Renders note lists into interleaved stereo floats, passing each note through oscillator, drive,
 * filter, envelope and crusher and adding it to one shared buffer. The duration functions decide
 * how long a note lasts, and buffer length, work budget and render loop all rest on them. A job
 * walks the recipe by layer and note; a note starts with fresh oscillator, noise and filter state,
 * so where the steps are split does not change the sound. Normalising needs the peak of the whole
 * mix and so comes last, when the samples are taken.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace engine {

namespace {

constexpr float kMinRelease = 0.001f;  // even a "0" release fades, or the note would click

// An xorshift generator. A state of zero would stay zero for good, so a zero seed becomes 1.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }
};

// Smooths the edges of the naive saw and square so they do not alias as badly.
double PolyBlep(double t, double dt) {
    // The correction rises from -1 to 0 just after the wrap and from 0 to 1 just before it. With
    // dt 0.1, t = 0.05 gives -0.25 and t = 0.95 gives 0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator(Wave wave, double phase, double dt, double duty) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2.0 * std::numbers::pi * phase);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::fabs(phase - 0.5);
        case Wave::Saw:
            return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            // The rising edge sits at phase 0, so its correction is added. The falling edge sits
            // at `duty`; the shift moves it to 0 and its correction is subtracted.
            v += PolyBlep(phase, dt);
            v -= PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
            return v;
        }
        case Wave::Noise:
            return 0.0;
    }
    return 0.0;
}

// Topology-preserving state-variable filter: stable while its cutoff moves.
struct Filter {
    FilterType type;
    double k;
    double a1 = 0, a2 = 0, a3 = 0;
    double ic1 = 0, ic2 = 0;

    Filter(FilterType t, float resonance) : type(t), k(std::sqrt(2.0) * (1.0 - resonance)) {
        // The floor keeps some damping near full resonance: 0 gives k = 1.414, 0.95 gives about
        // 0.071, and 1 would give none.
        k = std::max(k, 0.05);
    }
    void SetCutoff(double cutoff, double sampleRate) {
        // The tangent runs to infinity at half the sample rate, so the cutoff stops short of it:
        // at 21600 Hz for a rate of 48000.
        const double fc = std::clamp(cutoff, 10.0, sampleRate * 0.45);
        const double g = std::tan(std::numbers::pi * fc / sampleRate);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double Process(double v0) {
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // These two states are the filter's memory, so Process() must run once per sample, in
        // order.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (type) {
            case FilterType::LowPass:
                return v2;
            case FilterType::BandPass:
                return v1;
            case FilterType::HighPass:
                return v0 - k * v1 - v2;
            case FilterType::None:
                return v0;
        }
        return v0;
    }
};

// Mixing in the index starts the notes of a layer at different points of the noise, yet
// repeatably.
std::uint32_t NoteSeed(std::uint32_t seed, std::size_t index) {
    std::uint32_t h = seed ^ static_cast<std::uint32_t>(index * 0x9E3779B9u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h ? h : 1u;
}

// Adds one note into the stereo buffer; frames past the end wrap round for loops and are
// dropped otherwise.
void RenderNote(const Instrument& ins, const NoteEvent& note, std::size_t noteIndex, int sampleRate,
                bool wrap, std::vector<float>& out) {
    const auto totalFrames = static_cast<std::int64_t>(out.size() / 2);
    // The wrap below takes a remainder by totalFrames, so an empty buffer has to leave here.
    if (totalFrames == 0)
        return;
    const float duration = Synth::NoteDuration(ins.envelope, note.gate);
    const auto frames = static_cast<std::int64_t>(std::ceil(duration * sampleRate));
    const auto startFrame = static_cast<std::int64_t>(std::llround(note.start * sampleRate));
    const double rate = sampleRate;

    // Equal-power panning: -1 is all left, 0 gives both sides about 0.707, 1 is all right.
    const double panAngle = (ins.pan + 1.0) * std::numbers::pi / 4.0;
    const auto left = static_cast<float>(std::cos(panAngle) * ins.gain * note.velocity);
    const auto right = static_cast<float>(std::sin(panAngle) * ins.gain * note.velocity);

    const int unison = std::max(1, ins.unison);
    // `unison` must not exceed these 8 slots; the recipe reader applies the same limit.
    double phases[8] = {};
    double ratios[8] = {};
    for (int u = 0; u < unison; ++u) {
        // Voices spread evenly across the detune: three voices at 10 cents sit at -10, 0 and +10.
        const double spread = unison == 1 ? 0.0 : (2.0 * u / (unison - 1) - 1.0);
        ratios[u] = std::pow(2.0, spread * ins.detuneCents / 1200.0);
        // Spread the starting phases so the voices do not start as one loud spike.
        phases[u] = unison == 1 ? 0.0 : std::fmod(0.618034 * u, 1.0);
    }
    // Keeps loudness roughly level as voices are added: four are scaled by 0.5.
    const double unisonScale = 1.0 / std::sqrt(static_cast<double>(unison));

    Noise noise(NoteSeed(ins.seed, noteIndex));
    Filter filter(ins.filter, ins.resonance);
    const bool sweepCutoff = ins.filter != FilterType::None && ins.cutoffEnd > 0.0f;
    if (ins.filter != FilterType::None)
        filter.SetCutoff(ins.cutoff, rate);

    const double sweepTime = ins.sweepTime > 0.0f ? ins.sweepTime : duration;
    const double driveGain = 1.0 + ins.drive;
    // Dividing by tanh(driveGain) maps a full-scale input of 1 back to 1.
    const double driveNorm = 1.0 / std::tanh(driveGain);
    // Levels on each side of zero: 4 bits give 8, 1 bit gives 1.
    const double crushLevels = ins.crushBits > 0 ? std::pow(2.0, ins.crushBits - 1) : 0.0;
    const double crushStep = ins.crushRate > 0.0f ? ins.crushRate / rate : 0.0;
    // Starting full makes the first frame load `held` instead of playing its initial zero.
    double crushPhase = 1.0;
    double held = 0.0;

    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const float env = Synth::EnvelopeAt(ins.envelope, static_cast<float>(t), note.gate);

        double v = 0.0;
        if (ins.wave == Wave::Noise) {
            v = noise.Next();
        } else {
            const double sweep =
                ins.sweepSemitones == 0.0f
                    ? 1.0
                    : std::exp2(ins.sweepSemitones / 12.0 * std::min(t / sweepTime, 1.0));
            const double base = note.frequency * sweep;
            for (int u = 0; u < unison; ++u) {
                // The cap of half a cycle per frame also means that one subtraction brings the
                // phase back below 1.
                const double dt = std::min(base * ratios[u] / rate, 0.5);
                v += Oscillator(ins.wave, phases[u], dt, ins.duty);
                phases[u] += dt;
                if (phases[u] >= 1.0)
                    phases[u] -= 1.0;
            }
            v *= unisonScale;
        }
        if (ins.drive > 0.0f)
            v = std::tanh(v * driveGain) * driveNorm;
        if (ins.filter != FilterType::None) {
            // Refreshed every 32 frames, since it costs a power and a tangent. The move is
            // geometric: from 400 to 1600 Hz it passes 800 halfway.
            if (sweepCutoff && (i & 31) == 0) {
                const double x = std::min(t / duration, 1.0);
                filter.SetCutoff(ins.cutoff * std::pow(ins.cutoffEnd / ins.cutoff, x), rate);
            }
            v = filter.Process(v);
        }
        // Applied after the filter but before the crusher, so the fade is itself stepped and
        // quantised.
        v *= env;
        if (crushStep > 0.0) {
            // Sample and hold: a rate of 12000 at 48000 Hz adds 0.25 a frame, so a value lasts
            // four frames.
            crushPhase += crushStep;
            if (crushPhase >= 1.0) {
                crushPhase -= 1.0;
                held = v;
            }
            v = held;
        }
        if (crushLevels > 0.0)
            v = std::round(v * crushLevels) / crushLevels;

        std::int64_t at = startFrame + i;
        if (at >= totalFrames) {
            if (!wrap)
                break;
            at %= totalFrames;
        }
        out[static_cast<std::size_t>(2 * at)] += static_cast<float>(v) * left;
        out[static_cast<std::size_t>(2 * at + 1)] += static_cast<float>(v) * right;
    }
}

}  // namespace

float Synth::NoteDuration(const Envelope& e, float gate) {
    // The minimum release keeps the result above zero, which RenderNote needs as it divides by it.
    return std::max(gate, 0.0f) + std::max(e.release, kMinRelease);
}

float Synth::EnvelopeAt(const Envelope& e, float t, float gate) {
    // For x of zero or more, the strict comparisons skip stages of zero length, so no division by
    // zero arises.
    auto beforeRelease = [&e](float x) -> float {
        if (x < e.attack)
            return x / e.attack;
        x -= e.attack;
        if (x < e.hold)
            return 1.0f;
        x -= e.hold;
        if (x < e.decay) {
            // With curve 2 and sustain 0.2, halfway through the decay gives 0.2 + 0.8 * 0.25 =
            // 0.4.
            const float fall = std::pow(1.0f - x / e.decay, e.curve);
            return e.sustain + (1.0f - e.sustain) * fall;
        }
        return e.sustain;
    };
    if (t < 0.0f)
        return 0.0f;
    if (t < gate)
        return beforeRelease(t);
    const float release = std::max(e.release, kMinRelease);
    const float y = (t - gate) / release;
    if (y >= 1.0f)
        return 0.0f;
    // The release falls from the level at the gate, not from sustain, so a note cut off in
    // mid-attack does not jump.
    return beforeRelease(gate) * std::pow(1.0f - y, e.curve);
}

namespace {

// Must match the frame count in RenderNote, or budget and remaining work drift from what is
// rendered.
std::int64_t NoteFrames(const Envelope& envelope, const NoteEvent& note, int sampleRate) {
    return static_cast<std::int64_t>(
        std::ceil(Synth::NoteDuration(envelope, note.gate) * sampleRate));
}

}  // namespace

std::int64_t Synth::FrameCount(const ClipRecipe& recipe, int sampleRate) {
    double length = recipe.length;
    // A loop with a set length keeps it and lets tails wrap; otherwise the last note to end can
    // extend it. A note ending at 1.5 s in a 1 s recipe gives 1.5 s, but 1 s when looped.
    if (!recipe.loop || length <= 0.0) {
        double end = 0.0;
        for (const SynthLayer& layer : recipe.layers) {
            for (const NoteEvent& n : layer.notes) {
                end = std::max(end, n.start + NoteDuration(layer.instrument.envelope, n.gate));
            }
        }
        length = std::max(length, end);
    }
    return std::llround(length * sampleRate);
}

AudioClipPtr Synth::Render(const ClipRecipe& recipe, int sampleRate) {
    SynthJob job(recipe, sampleRate);
    std::int64_t unlimited = INT64_MAX;
    job.Step(unlimited);
    return AudioClip::Make(recipe.name, sampleRate, job.TakeSamples());
}

SynthJob::SynthJob(ClipRecipe recipe, int sampleRate)
    : recipe_(std::move(recipe)),
      sampleRate_(sampleRate),
      samples_(static_cast<std::size_t>(Synth::FrameCount(recipe_, sampleRate)) * 2, 0.0f) {
    for (const SynthLayer& layer : recipe_.layers) {
        for (const NoteEvent& n : layer.notes)
            remainingWork_ += NoteFrames(layer.instrument.envelope, n, sampleRate_);
    }
    // Step() reads notes[note_] unchecked, so layer_ must rest on a layer with notes or past the
    // last one.
    while (layer_ < recipe_.layers.size() && recipe_.layers[layer_].notes.empty())
        ++layer_;
}

bool SynthJob::Step(std::int64_t& budget) {
    bool first = true;
    // `first` lets one note through on a spent budget, so a note larger than the budget cannot
    // stall the job. The budget may end below zero: 100 left and a note of 4000 leave -3900.
    while (!Done() && (budget > 0 || first)) {
        first = false;
        const SynthLayer& layer = recipe_.layers[layer_];
        const NoteEvent& note = layer.notes[note_];
        RenderNote(layer.instrument, note, note_, sampleRate_, recipe_.loop, samples_);
        const std::int64_t work = NoteFrames(layer.instrument.envelope, note, sampleRate_);
        budget -= work;
        remainingWork_ -= work;
        if (++note_ >= layer.notes.size()) {
            note_ = 0;
            do {
                ++layer_;
            } while (layer_ < recipe_.layers.size() && recipe_.layers[layer_].notes.empty());
        }
    }
    return Done();
}

std::vector<float> SynthJob::TakeSamples() {
    float peak = 0.0f;
    for (float s : samples_)
        peak = std::max(peak, std::fabs(s));
    // Pure silence has no peak to divide by and stays as it is. Quiet mixes are raised too: a peak
    // of 0.25 with a target of 0.5 doubles every sample.
    if (peak > 0.0f) {
        const float scale = recipe_.peak / peak;
        for (float& s : samples_)
            s = std::clamp(s * scale, -recipe_.peak, recipe_.peak);
    }
    return std::move(samples_);
}

}  // namespace engine
