/*
 * Parses JSON into clip recipes made of layers, instruments and timed notes, checking values
 * against their ranges as they are read. Problems are gathered in the result's error list, and a
 * clip with a problem is dropped while the others are still read. A clip is either an effect,
 * timed in seconds, or a music loop, whose pattern strings are laid on a grid of steps derived
 * from the tempo; both end up as the same kind of note list. The clips share one Reader, whose
 * failed flag is cleared as a clip starts and decides at its end whether it is kept.
 */
#include "engine/audio/SynthRecipe.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <span>
#include <type_traits>

#include "engine/core/JsonText.h"

namespace engine {

namespace {

using nlohmann::json;

// Bounds that keep a bad file from asking for absurd amounts of memory or time.
constexpr double kMaxClipSeconds = 30.0;
constexpr std::size_t kMaxLayers = 32;
constexpr std::size_t kMaxNotesPerLayer = 1024;
// Needed because the separate limits multiply: 64 bars of 16 beats of 16 steps would make 16384.
constexpr int kMaxSteps = 1024;

// Checks JSON values and records what is wrong with them, along with where. It holds a view of the
// source name and a reference to the error list, so both must outlive it.
class Reader {
  public:
    Reader(std::string_view source, std::vector<std::string>& errors)
        : source_(source), errors_(errors) {}

    // A message reads like "sounds.json: /clips/jump/peak: expected a number"; an empty path
    // leaves out the middle part.
    void Error(const std::string& path, const std::string& what) {
        std::string line(source_);
        if (!path.empty())
            line += ": " + path;
        errors_.push_back(line + ": " + what);
        failed_ = true;
    }
    bool Failed() const { return failed_; }
    void Reset() { failed_ = false; }

    // Unknown keys are errors, so a misspelt setting is reported instead of ignored.
    bool Keys(const json& obj, const std::string& path, std::span<const char* const> allowed,
              std::span<const char* const> more = {}) {
        if (!obj.is_object()) {
            Error(path, "expected an object");
            return false;
        }
        // The loop goes on after a bad key, so one pass reports all the unknown keys of an object.
        bool ok = true;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            auto is = [&](const char* k) { return it.key() == k; };
            if (std::none_of(allowed.begin(), allowed.end(), is) &&
                std::none_of(more.begin(), more.end(), is)) {
                Error(path + "/" + it.key(), "unknown key");
                ok = false;
            }
        }
        return ok;
    }
    bool Keys(const json& obj, const std::string& path,
              std::initializer_list<const char*> allowed) {
        return Keys(obj, path, std::span<const char* const>(allowed.begin(), allowed.size()));
    }

    // Writes `out` once the value has passed all checks. A missing key is no error and leaves
    // `out` alone, so callers put the default there first.
    template <typename T>
    void Number(const json& obj, const char* key, const std::string& path, T& out, double lo,
                double hi) {
        auto it = obj.find(key);
        if (it == obj.end())
            return;
        const std::string at = path + "/" + key;
        if (!it->is_number()) {
            Error(at, "expected a number");
            return;
        }
        const double v = it->get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) {
            Error(at,
                  "must be between " + Format(lo) + " and " + Format(hi) + ", got " + Format(v));
            return;
        }
        // Whole-number settings refuse a fraction instead of cutting it: 2.0 passes, 2.5 is an
        // error. The range check has already run, so the cast fits as long as `lo` and `hi` fit T.
        if constexpr (std::is_integral_v<T>) {
            if (v != std::floor(v)) {
                Error(at, "must be a whole number, got " + Format(v));
                return;
            }
        }
        out = static_cast<T>(v);
    }

    static std::string Format(double v) {
        char buf[32];
        // Gives the shortest text that reads back as the same value, whatever the locale, so 0.1
        // appears as 0.1.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return ec == std::errc() ? std::string(buf, end) : std::string("?");
    }

  private:
    std::string_view source_;
    std::vector<std::string>& errors_;
    bool failed_ = false;
};

std::optional<Wave> ParseWave(const std::string& s) {
    if (s == "sine")
        return Wave::Sine;
    if (s == "triangle")
        return Wave::Triangle;
    if (s == "square")
        return Wave::Square;
    if (s == "saw")
        return Wave::Saw;
    if (s == "noise")
        return Wave::Noise;
    return std::nullopt;
}

// No name maps to FilterType::None, so a filter object cannot be used to ask for no filtering.
std::optional<FilterType> ParseFilter(const std::string& s) {
    if (s == "lowpass")
        return FilterType::LowPass;
    if (s == "highpass")
        return FilterType::HighPass;
    if (s == "bandpass")
        return FilterType::BandPass;
    return std::nullopt;
}

// FNV-1a with the salt mixed into the starting value. Zero is replaced by 1, in line with the
// lowest seed a recipe may give.
std::uint32_t Hash(std::string_view text, std::uint32_t salt) {
    std::uint32_t h = 2166136261u ^ salt;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h ? h : 1u;
}

// Keys an instrument may carry, in effect layers and music tracks alike.
constexpr const char* kInstrumentKeys[] = {"wave",  "freq",   "note",   "sweep",    "sweepTime",
                                           "duty",  "unison", "detune", "filter",   "drive",
                                           "crush", "gain",   "pan",    "envelope", "seed"};
// Times in seconds, so they are unknown keys in a track, which takes its timing from the tempo.
constexpr const char* kEffectLayerKeys[] = {"start", "length", "notes", "step"};
constexpr const char* kTrackKeys[] = {"pattern", "gate"};

// Fills in the settings that are present and leaves the rest at their defaults. A bad value marks
// the reader as failed but reading goes on, so several mistakes show up in one load; the caller
// must look at Failed() before using the result.
void ReadInstrument(Reader& r, const json& obj, const std::string& path, Instrument& ins) {
    if (auto it = obj.find("wave"); it != obj.end()) {
        auto wave = it->is_string() ? ParseWave(it->get<std::string>()) : std::nullopt;
        if (wave) {
            ins.wave = *wave;
        } else {
            r.Error(path + "/wave", "expected one of sine, triangle, square, saw, noise");
        }
    }
    // Both set the same field, and `note`, being read second, would quietly win.
    if (obj.contains("freq") && obj.contains("note")) {
        r.Error(path, "give either freq or note, not both");
    }
    r.Number(obj, "freq", path, ins.frequency, 10.0, 20000.0);
    if (auto it = obj.find("note"); it != obj.end()) {
        auto f = it->is_string() ? NoteFrequency(it->get<std::string>()) : std::nullopt;
        if (f) {
            ins.frequency = *f;
        } else {
            r.Error(path + "/note", "expected a note name such as \"A4\" or \"C#3\"");
        }
    }
    r.Number(obj, "sweep", path, ins.sweepSemitones, -96.0, 96.0);
    r.Number(obj, "sweepTime", path, ins.sweepTime, 0.0, 10.0);
    r.Number(obj, "duty", path, ins.duty, 0.01, 0.99);
    // The limit of 8 is also the size of the synth's per-voice arrays, so the two have to change
    // together.
    r.Number(obj, "unison", path, ins.unison, 1.0, 8.0);
    r.Number(obj, "detune", path, ins.detuneCents, 0.0, 100.0);
    r.Number(obj, "drive", path, ins.drive, 0.0, 20.0);
    r.Number(obj, "gain", path, ins.gain, 0.0, 4.0);
    r.Number(obj, "pan", path, ins.pan, -1.0, 1.0);
    r.Number(obj, "seed", path, ins.seed, 1.0, 4294967295.0);

    if (auto it = obj.find("filter"); it != obj.end()) {
        const std::string at = path + "/filter";
        if (r.Keys(*it, at, {"type", "cutoff", "cutoffEnd", "resonance"})) {
            // Once a filter is given its type is required, while the other settings may be left
            // out.
            auto type = it->find("type");
            auto parsed = (type != it->end() && type->is_string())
                              ? ParseFilter(type->get<std::string>())
                              : std::nullopt;
            if (parsed) {
                ins.filter = *parsed;
            } else {
                r.Error(at + "/type", "expected one of lowpass, highpass, bandpass");
            }
            // The lower bounds stay above zero because the synth divides by the cutoff and raises
            // the ratio to a power when it sweeps.
            r.Number(*it, "cutoff", at, ins.cutoff, 20.0, 20000.0);
            r.Number(*it, "cutoffEnd", at, ins.cutoffEnd, 20.0, 20000.0);
            r.Number(*it, "resonance", at, ins.resonance, 0.0, 0.95);
        }
    }
    if (auto it = obj.find("crush"); it != obj.end()) {
        const std::string at = path + "/crush";
        if (r.Keys(*it, at, {"rate", "bits"})) {
            r.Number(*it, "rate", at, ins.crushRate, 100.0, 48000.0);
            r.Number(*it, "bits", at, ins.crushBits, 1.0, 16.0);
        }
    }
    if (auto it = obj.find("envelope"); it != obj.end()) {
        const std::string at = path + "/envelope";
        if (r.Keys(*it, at, {"attack", "hold", "decay", "sustain", "release", "curve"})) {
            Envelope& e = ins.envelope;
            r.Number(*it, "attack", at, e.attack, 0.0, 10.0);
            r.Number(*it, "hold", at, e.hold, 0.0, 10.0);
            r.Number(*it, "decay", at, e.decay, 0.0, 10.0);
            r.Number(*it, "sustain", at, e.sustain, 0.0, 1.0);
            r.Number(*it, "release", at, e.release, 0.0, 10.0);
            r.Number(*it, "curve", at, e.curve, 0.1, 10.0);
        }
    }
}

// Holds the note just long enough for attack, hold and decay to finish: 0.01 + 0.02 + 0.1 gives
// 0.13 s. The floor keeps an envelope without these stages from giving a gate of zero.
float NaturalGate(const Envelope& e) {
    return std::max(0.001f, e.attack + e.hold + e.decay);
}

void ReadEffectLayer(Reader& r, const json& obj, const std::string& path, SynthLayer& layer) {
    // Leaves the layer without notes; the error just recorded already dooms the clip.
    if (!r.Keys(obj, path, kInstrumentKeys, kEffectLayerKeys))
        return;
    ReadInstrument(r, obj, path, layer.instrument);
    double start = 0.0;
    double step = 0.0;
    // Has to follow ReadInstrument, as it is worked out from the envelope read there. A "length"
    // key then replaces it.
    float gate = NaturalGate(layer.instrument.envelope);
    r.Number(obj, "start", path, start, 0.0, kMaxClipSeconds);
    r.Number(obj, "step", path, step, 0.0, kMaxClipSeconds);
    r.Number(obj, "length", path, gate, 0.001, kMaxClipSeconds);

    auto notes = obj.find("notes");
    // Without a list the layer is a single note at the instrument's own pitch, and `step` has no
    // effect.
    if (notes == obj.end()) {
        layer.notes.push_back({start, layer.instrument.frequency, gate, 1.0f});
        return;
    }
    if (!notes->is_array() || notes->empty() || notes->size() > kMaxNotesPerLayer) {
        r.Error(path + "/notes",
                "expected a list of 1 to " + std::to_string(kMaxNotesPerLayer) + " note names");
        return;
    }
    for (std::size_t i = 0; i < notes->size(); ++i) {
        const json& n = (*notes)[i];
        auto f = n.is_string() ? NoteFrequency(n.get<std::string>()) : std::nullopt;
        if (!f) {
            r.Error(path + "/notes/" + std::to_string(i), "expected a note name such as \"A4\"");
            // Carrying on reports the other bad names too.
            continue;
        }
        // With start 0.1 and step 0.05 the third note begins at 0.2 s. A step of 0 starts them all
        // together, as a chord.
        layer.notes.push_back({start + step * static_cast<double>(i), *f, gate, 1.0f});
    }
}

// One step of a pattern: rest ".", tie "-", or notes joined by '+' ("x" is the
// instrument's own pitch) with an optional "@velocity".
struct StepToken {
    enum Kind { Rest, Tie, Notes } kind = Rest;
    std::vector<float> frequencies;
    float velocity = 1.0f;
};

// Reads one token of a pattern, or returns nothing and puts the reason in `why`. `ownFrequency` is
// the pitch that "x" stands for.
std::optional<StepToken> ParseStep(std::string_view token, float ownFrequency, std::string& why) {
    StepToken step;
    if (token == ".")
        return step;
    if (token == "-") {
        step.kind = StepToken::Tie;
        return step;
    }
    step.kind = StepToken::Notes;
    if (auto at = token.find('@'); at != std::string_view::npos) {
        std::string_view v = token.substr(at + 1);
        double velocity = 0.0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), velocity);
        // Comparing `end` refuses trailing text, as in "0.5x", which from_chars alone would accept
        // up to the x.
        if (ec != std::errc() || end != v.data() + v.size() || velocity < 0.0 || velocity > 2.0) {
            why = "velocity after '@' must be a number from 0 to 2";
            return std::nullopt;
        }
        step.velocity = static_cast<float>(velocity);
        token = token.substr(0, at);
    }
    while (!token.empty()) {
        const auto plus = token.find('+');
        // When no '+' is left, `plus` is npos and substr takes all that remains.
        std::string_view part = token.substr(0, plus);
        if (part == "x") {
            step.frequencies.push_back(ownFrequency);
        } else if (auto f = NoteFrequency(part)) {
            step.frequencies.push_back(*f);
        } else {
            why = "\"" + std::string(part) + "\" is not a note name, \"x\", \".\" or \"-\"";
            return std::nullopt;
        }
        if (plus == std::string_view::npos)
            break;
        token = token.substr(plus + 1);
    }
    // Reached when nothing stands before the '@', as in "@0.5".
    if (step.frequencies.empty()) {
        why = "empty step";
        return std::nullopt;
    }
    return step;
}

// Splits on white space and drops a "|" standing alone, so "C4 . | - x" gives four tokens. The
// tokens are views into `text`, which must outlive them.
std::vector<std::string_view> SplitPattern(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        std::size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])))
            ++j;
        // j equals i when trailing white space has run to the end of the text.
        if (j > i && text.substr(i, j - i) != "|")
            tokens.push_back(text.substr(i, j - i));
        i = j;
    }
    return tokens;
}

// Turns a pattern into notes in three passes: split into tokens, parse them into steps, then lay
// the steps out over the whole loop. Parsing once before repeating means that a bad step is
// reported once, not for every repeat.
void ReadTrack(Reader& r, const json& obj, const std::string& path, int totalSteps,
               double stepSeconds, SynthLayer& layer) {
    if (!r.Keys(obj, path, kInstrumentKeys, kTrackKeys))
        return;
    ReadInstrument(r, obj, path, layer.instrument);
    float gateFraction = 1.0f;
    r.Number(obj, "gate", path, gateFraction, 0.01, 1.0);

    auto pattern = obj.find("pattern");
    if (pattern == obj.end() || !pattern->is_string()) {
        r.Error(path + "/pattern", "expected a string of steps");
        return;
    }
    // Kept in a local because the tokens point into it.
    const std::string text = pattern->get<std::string>();
    const auto tokens = SplitPattern(text);
    const auto count = static_cast<int>(tokens.size());
    // A short pattern repeats to fill the loop, so its length has to divide it: of 64 steps, 16
    // fit four times and 12 are refused. Testing for zero first protects the remainder.
    if (count == 0 || totalSteps % count != 0) {
        r.Error(path + "/pattern", "has " + std::to_string(count) +
                                       " steps; it must divide the loop's " +
                                       std::to_string(totalSteps) + " steps");
        return;
    }
    std::vector<StepToken> steps;
    for (int i = 0; i < count; ++i) {
        std::string why;
        auto step = ParseStep(tokens[static_cast<std::size_t>(i)], layer.instrument.frequency, why);
        if (!step) {
            r.Error(path + "/pattern", "step " + std::to_string(i + 1) + ": " + why);
            return;
        }
        // A tie may follow another tie, since that chain leads back to a note. The test for i == 0
        // comes first because `steps` is still empty then.
        if (step->kind == StepToken::Tie && (i == 0 || steps.back().kind == StepToken::Rest)) {
            r.Error(path + "/pattern",
                    "step " + std::to_string(i + 1) + ": tie with no note before it");
            return;
        }
        steps.push_back(std::move(*step));
    }
    for (int rep = 0; rep < totalSteps / count; ++rep) {
        for (int i = 0; i < count; ++i) {
            const StepToken& s = steps[static_cast<std::size_t>(i)];
            if (s.kind != StepToken::Notes)
                continue;
            // Counts the ties that follow: "C4 - - ." gives 3, which at 0.125 s a step and a gate
            // of 0.5 sounds for 0.1875 s. The count stops at the pattern's end, so a note is not
            // tied into the next repeat.
            int length = 1;
            while (i + length < count &&
                   steps[static_cast<std::size_t>(i + length)].kind == StepToken::Tie)
                ++length;
            // Worked out from the step's index instead of summed, so rounding does not build up.
            // In the second repeat of a 16-step pattern, index 4 starts at 20 steps.
            const double start = (rep * count + i) * stepSeconds;
            const auto gate = static_cast<float>(length * stepSeconds * gateFraction);
            for (float f : s.frequencies)
                layer.notes.push_back({start, f, gate, s.velocity});
        }
    }
    // Checked after the layout, because chords and repeats multiply the notes.
    if (layer.notes.size() > kMaxNotesPerLayer) {
        r.Error(path + "/pattern",
                "too many notes (at most " + std::to_string(kMaxNotesPerLayer) + ")");
    }
}

// Gives layers without a seed one made from the clip's name and their position, so reloading
// repeats the same noise but renaming the clip or moving a layer changes it. `layers` must be the
// list clip.layers was sized from, as the two are matched by index.
void SeedLayers(ClipRecipe& clip, const json& layers) {
    for (std::size_t i = 0; i < clip.layers.size(); ++i) {
        if (!layers[i].contains("seed")) {
            clip.layers[i].instrument.seed = Hash(clip.name, static_cast<std::uint32_t>(i));
        }
    }
}

std::optional<ClipRecipe> ReadClip(Reader& r, const std::string& name, const json& obj,
                                   const std::string& path) {
    // Without this, one bad clip would cause all those after it to be dropped.
    r.Reset();
    ClipRecipe clip;
    clip.name = name;
    if (!obj.is_object()) {
        r.Error(path, "expected an object");
        return std::nullopt;
    }
    const bool music = obj.contains("tracks");
    // The two are equal when both keys are there or neither is.
    if (music == obj.contains("layers")) {
        r.Error(path, "needs either \"layers\" (an effect) or \"tracks\" (a music loop)");
        return std::nullopt;
    }
    const char* listKey = music ? "tracks" : "layers";
    const std::string listPath = path + "/" + listKey;

    if (music) {
        r.Keys(obj, path, {"peak", "bpm", "bars", "beatsPerBar", "stepsPerBeat", "tracks"});
    } else {
        r.Keys(obj, path, {"peak", "layers"});
    }
    r.Number(obj, "peak", path, clip.peak, 0.01, 1.0);

    // The const operator[] requires the key to exist, which the test above has established.
    const json& list = obj[listKey];
    if (!list.is_array() || list.empty() || list.size() > kMaxLayers) {
        r.Error(listPath, "expected a list of 1 to " + std::to_string(kMaxLayers) + " entries");
        return std::nullopt;
    }
    // Sized at once so that layer i belongs to entry i, even if that entry turns out to be bad.
    clip.layers.resize(list.size());

    if (music) {
        double bpm = 120.0;
        int bars = 4;
        int beatsPerBar = 4;
        int stepsPerBeat = 4;
        r.Number(obj, "bpm", path, bpm, 30.0, 300.0);
        r.Number(obj, "bars", path, bars, 1.0, 64.0);
        r.Number(obj, "beatsPerBar", path, beatsPerBar, 1.0, 16.0);
        r.Number(obj, "stepsPerBeat", path, stepsPerBeat, 1.0, 16.0);
        // With the defaults this is 4 * 4 * 4 = 64 steps of 60 / 120 / 4 = 0.125 s, a loop of 8 s.
        const int totalSteps = bars * beatsPerBar * stepsPerBeat;
        const double stepSeconds = 60.0 / bpm / stepsPerBeat;
        clip.loop = true;
        clip.length = totalSteps * stepSeconds;
        if (totalSteps > kMaxSteps || clip.length > kMaxClipSeconds) {
            r.Error(path, "loop too long (" + Reader::Format(clip.length) + " s, " +
                              std::to_string(totalSteps) + " steps)");
            return std::nullopt;
        }
        // A refused tempo or bar count has left its default in place, so checking patterns against
        // that grid would add misleading errors.
        if (r.Failed())
            return std::nullopt;
        for (std::size_t i = 0; i < list.size(); ++i) {
            ReadTrack(r, list[i], listPath + "/" + std::to_string(i), totalSteps, stepSeconds,
                      clip.layers[i]);
        }
    } else {
        for (std::size_t i = 0; i < list.size(); ++i) {
            ReadEffectLayer(r, list[i], listPath + "/" + std::to_string(i), clip.layers[i]);
        }
        double end = 0.0;
        for (const SynthLayer& layer : clip.layers) {
            for (const NoteEvent& n : layer.notes) {
                // The release counts towards the length: start 1, gate 0.5 and release 0.3 end at
                // 1.8 s. Loops skip this check because their tails wrap round within a length
                // already limited.
                end = std::max(end, n.start + n.gate + layer.instrument.envelope.release);
            }
        }
        if (end > kMaxClipSeconds) {
            r.Error(path, "clip too long (" + Reader::Format(end) + " s, at most " +
                              Reader::Format(kMaxClipSeconds) + ")");
        }
    }
    // The layer readers return nothing, so their errors are noticed here through the flag.
    if (r.Failed())
        return std::nullopt;
    SeedLayers(clip, list);
    return clip;
}

}  // namespace

// Converts a name made of a capital letter, an optional '#' or 'b' and an octave from -1 to 9 into
// hertz, in equal temperament with A4 at 440.
std::optional<float> NoteFrequency(std::string_view note) {
    if (note.size() < 2)
        return std::nullopt;
    // Semitones above C, because octave numbers change at C and not at A.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = note[0];
    if (letter < 'A' || letter > 'G')
        return std::nullopt;
    // An accidental may push this outside 0 to 11, and the sum below still works: "Cb4" gives 59,
    // the same as B3, and "B#3" gives 60, the same as C4.
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    // A minus sign is accepted, so "C-1" is note 0. Trailing text, as in "A4x", and a missing
    // octave, as in "A#", are refused.
    auto [end, ec] = std::from_chars(note.data() + i, note.data() + note.size(), octave);
    if (ec != std::errc() || end != note.data() + note.size() || i == note.size()) {
        return std::nullopt;
    }
    if (octave < -1 || octave > 9)
        return std::nullopt;
    // A4 gives 12 * 5 + 9 = 69 and so 440 Hz; C4 gives 60, about 261.6 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

RecipeSet ParseRecipes(std::string_view jsonText, std::string_view sourceName) {
    RecipeSet set;
    // Writes straight into set.errors, so its messages are returned with the clips that did load.
    Reader reader(sourceName, set.errors);
    JsonText parsed = ParseJson(jsonText);
    if (!parsed.ok()) {
        set.errors.push_back(parsed.Describe(sourceName));
        return set;
    }
    json doc = std::move(parsed.value);
    // `contains` is asked first because operator[] on a non-const object would insert a null under
    // a missing key.
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object()) {
        reader.Error("/clips", "expected an object of clips by name");
        return set;
    }
    // A stray top-level key is reported without costing any clips, as ReadClip clears the flag it
    // sets.
    reader.Keys(doc, "", {"clips"});
    for (auto it = doc["clips"].begin(); it != doc["clips"].end(); ++it) {
        if (auto clip = ReadClip(reader, it.key(), it.value(), "/clips/" + it.key())) {
            set.clips.push_back(std::move(*clip));
        }
    }
    return set;
}

}  // namespace engine
