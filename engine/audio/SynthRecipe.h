#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How the synthesiser makes a clip: layers of notes, each layer one instrument (an
// oscillator or noise through an envelope, an optional filter, drive and bit crusher).
// Effects list their notes directly; music is a step sequencer whose patterns become
// notes here, so both render through the same code.

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { None, LowPass, HighPass, BandPass };

struct Envelope {
    float attack = 0.002f;
    float hold = 0.0f;
    float decay = 0.2f;
    float sustain = 0.0f;  // level held until the note's gate ends
    float release = 0.02f;
    float curve = 2.0f;  // 1 linear; higher falls faster at first
};

struct Instrument {
    Wave wave = Wave::Sine;
    float frequency = 440.0f;     // for notes that do not name a pitch ("x")
    float sweepSemitones = 0.0f;  // exponential pitch glide over sweepTime
    float sweepTime = 0.0f;       // 0: over the whole note
    float duty = 0.5f;
    int unison = 1;
    float detuneCents = 0.0f;  // spread of the unison voices
    FilterType filter = FilterType::None;
    float cutoff = 20000.0f;
    float cutoffEnd = 0.0f;  // 0: fixed cutoff; else swept exponentially over the note
    float resonance = 0.0f;
    float drive = 0.0f;
    float crushRate = 0.0f;  // 0: off
    int crushBits = 0;       // 0: off
    float gain = 1.0f;
    float pan = 0.0f;
    std::uint32_t seed = 1;
    Envelope envelope;
};

struct NoteEvent {
    double start = 0.0;  // seconds from the clip start
    float frequency = 440.0f;
    float gate = 0.1f;  // seconds before the release starts
    float velocity = 1.0f;
};

struct SynthLayer {
    Instrument instrument;
    std::vector<NoteEvent> notes;
};

struct ClipRecipe {
    std::string name;
    // A loop is exactly `length` seconds; sound ringing past its end wraps to the start so
    // the last sample runs on into the first.
    bool loop = false;
    double length = 0.0;  // one-shots: 0 means as long as the last note rings
    float peak = 0.8f;    // the clip is normalised to this peak
    std::vector<SynthLayer> layers;
};

struct RecipeSet {
    std::vector<ClipRecipe> clips;
    // "<source>: <json pointer>: <what is wrong>", one per problem; a clip with an error is
    // left out, the others are kept.
    std::vector<std::string> errors;
};

// Reads the recipe document: {"clips": {"<name>": {...}, ...}}.
RecipeSet ParseRecipes(std::string_view jsonText, std::string_view sourceName);

// "A4" -> 440 Hz; sharps '#' and flats 'b'; octaves -1..9. Nothing for anything else.
std::optional<float> NoteFrequency(std::string_view note);

}  // namespace engine
