/*
 * Feeds literal JSON documents to ParseRecipes and checks what comes back: note names turned into
 * frequencies, note lists and step patterns turned into timed notes, and faulty clips turned into
 * error texts. One RecipeSet carries both clips and errors, so a document can yield a good clip
 * and a complaint about its neighbour at once. The faulty clips share one parameterised body,
 * while a table gives each clip with the place and words its error must hold.
 */
#include "engine/audio/SynthRecipe.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Frequencies follow equal temperament from A4 = 440 Hz: C4 lies nine semitones below, so 440 *
// 2^(-9/12) = 261.6256. A#4 and Bb4 are two spellings of one pitch and must agree.
TEST(NoteFrequency, ReadsNoteNames) {
    struct Case {
        const char* name;
        double hz;
    };
    const Case cases[] = {{"A4", 440.0},     {"A3", 220.0},   {"C4", 261.6256}, {"A#4", 466.1638},
                          {"Bb4", 466.1638}, {"C-1", 8.1758}, {"G9", 12543.85}, {"E2", 82.4069}};
    for (const Case& c : cases) {
        auto f = NoteFrequency(c.name);
        ASSERT_TRUE(f) << c.name;
        // The tolerance is relative, because a fixed one would be too loose for C-1 or too tight
        // for G9: it allows about 0.00008 Hz at 8 Hz and 0.125 Hz at 12.5 kHz.
        EXPECT_NEAR(*f, c.hz, c.hz * 1e-5) << c.name;
    }
    // A name needs an upper-case letter from A to G, an optional accidental and an octave, with
    // nothing between or after them. C10 and C-2 are well formed but out of range, just beyond the
    // accepted G9 and C-1.
    for (const char* bad : {"", "A", "H4", "a4", "A4x", "A#", "C10", "C-2", "#4", "A 4"}) {
        EXPECT_FALSE(NoteFrequency(bad)) << bad;
    }
}

// A bare member without outer braces, so that the test can join it to a second clip inside one
// "clips" object.
const char* kGoodEffect = R"("Good": {"layers": [{"wave": "sine", "freq": 1000}]})";

struct BadCase {
    const char* clip;     // the second clip of the document
    const char* path;     // where the error must point
    const char* message;  // part of what it must say
};

class RecipeErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(RecipeErrors, NameTheFileThePlaceAndTheProblemAndKeepTheGoodClips) {
    const BadCase& c = GetParam();
    const std::string doc = std::string(R"({"clips": {)") + kGoodEffect + ", " + c.clip + "}}";
    const RecipeSet set = ParseRecipes(doc, "content/audio/clips.json");
    // Exactly one clip means that the faulty one was dropped whole rather than kept half filled,
    // and it makes clips[0] below valid.
    ASSERT_EQ(set.clips.size(), 1u) << doc;
    EXPECT_EQ(set.clips[0].name, "Good");
    ASSERT_FALSE(set.errors.empty());
    // Just the first error is compared, so a clip may report further problems without failing
    // here.
    const std::string& error = set.errors[0];
    // rfind with start position 0 can match only at the beginning, which makes this a "starts
    // with" check.
    EXPECT_EQ(error.rfind("content/audio/clips.json: ", 0), 0u) << error;
    // The path is searched with ": " on both sides, so an expected "/clips/B" does not match an
    // error that points deeper, such as "/clips/B/peak".
    EXPECT_NE(error.find(std::string(": ") + c.path + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

// Paths count array items from 0, while the pattern message counts steps from 1: in "x . Q4 ." the
// bad token is step 3. A fault that arises from several keys together points at the object holding
// them, as with "freq" beside "note", or start 29 plus length 5 reaching 34. "x . x" has 3 steps,
// which do not divide 64. At 30 bpm a beat lasts 2 seconds, so 64 bars are too long at any number
// of beats.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecipeErrors,
    ::testing::Values(
        BadCase{R"("B": {"layers": [{"wave": "sqare"}]})", "/clips/B/layers/0/wave", "square"},
        BadCase{R"("B": {"layers": [{"freq": 5}]})", "/clips/B/layers/0/freq",
                "between 10 and 20000"},
        BadCase{R"("B": {"layers": [{"freq": "high"}]})", "/clips/B/layers/0/freq",
                "expected a number"},
        BadCase{R"("B": {"layers": [{"frequency": 500}]})", "/clips/B/layers/0/frequency",
                "unknown key"},
        BadCase{R"("B": {"layers": [{"freq": 500, "note": "A4"}]})", "/clips/B/layers/0",
                "not both"},
        BadCase{R"("B": {"layers": [{"note": "Z9"}]})", "/clips/B/layers/0/note", "note name"},
        BadCase{R"("B": {"layers": [{"notes": ["A4", 7]}]})", "/clips/B/layers/0/notes/1",
                "note name"},
        BadCase{R"("B": {"layers": [{"unison": 2.5}]})", "/clips/B/layers/0/unison",
                "whole number"},
        BadCase{R"("B": {"layers": [{"envelope": {"sustain": 2}}]})",
                "/clips/B/layers/0/envelope/sustain", "between 0 and 1"},
        BadCase{R"("B": {"layers": [{"filter": {"type": "notch"}}]})",
                "/clips/B/layers/0/filter/type", "lowpass"},
        BadCase{R"("B": {"layers": [{"crush": {"bits": 0}}]})", "/clips/B/layers/0/crush/bits",
                "between 1 and 16"},
        BadCase{R"("B": {"layers": [{"start": 29, "length": 5}]})", "/clips/B", "too long"},
        BadCase{R"("B": {"layers": []})", "/clips/B/layers", "1 to 32"},
        BadCase{R"("B": {"peak": 1.5, "layers": [{}]})", "/clips/B/peak", "between"},
        BadCase{R"("B": {"volume": 1, "layers": [{}]})", "/clips/B/volume", "unknown key"},
        BadCase{R"("B": {})", "/clips/B", "either"},
        BadCase{R"("B": [1, 2])", "/clips/B", "expected an object"},
        BadCase{R"("B": {"bpm": 120, "tracks": [{"pattern": "x . x"}]})",
                "/clips/B/tracks/0/pattern", "must divide the loop's 64 steps"},
        BadCase{R"("B": {"tracks": [{"pattern": "x . Q4 ."}]})", "/clips/B/tracks/0/pattern",
                "step 3"},
        BadCase{R"("B": {"tracks": [{"pattern": "- x . ."}]})", "/clips/B/tracks/0/pattern",
                "tie with no note"},
        BadCase{R"("B": {"tracks": [{"pattern": "x . . - "}]})", "/clips/B/tracks/0/pattern",
                "tie with no note"},
        BadCase{R"("B": {"tracks": [{"pattern": "x@loud . . ."}]})", "/clips/B/tracks/0/pattern",
                "velocity"},
        BadCase{R"("B": {"tracks": [{}]})", "/clips/B/tracks/0/pattern", "expected a string"},
        BadCase{R"("B": {"bpm": 30, "bars": 64, "tracks": [{"pattern": "x"}]})", "/clips/B",
                "too long"},
        BadCase{R"("B": {"bars": 0, "tracks": [{"pattern": "x"}]})", "/clips/B/bars",
                "between 1 and 64"}));

// A document that fails as a whole gives no clips and a single error, whether the text is not
// JSON, the root or "clips" has the wrong type, or "clips" is absent.
TEST(ParseRecipes, RejectsDocumentsThatAreNotRecipes) {
    for (const char* doc : {"", "{", "[]", R"({"clip": {}})", R"({"clips": 3})", "\x01\xff"}) {
        const RecipeSet set = ParseRecipes(doc, "x.json");
        EXPECT_TRUE(set.clips.empty()) << doc;
        ASSERT_EQ(set.errors.size(), 1u) << doc;
        EXPECT_EQ(set.errors[0].rfind("x.json: ", 0), 0u);
    }
}

TEST(ParseRecipes, EffectNotesFollowTheStep) {
    const RecipeSet set = ParseRecipes(R"({"clips": {"Arp": {"layers": [
        {"wave": "square", "notes": ["C5", "E5", "G5"], "step": 0.05, "start": 0.1,
         "envelope": {"attack": 0.01, "decay": 0.03}}]}}})",
                                       "t");
    // The streamed errors[0] is evaluated only when the assertion fails, so it is not read from an
    // empty list.
    ASSERT_TRUE(set.errors.empty()) << set.errors[0];
    const auto& notes = set.clips.at(0).layers.at(0).notes;
    ASSERT_EQ(notes.size(), 3u);
    // Note i starts at start + i * step, here 0.1 + 2 * 0.05.
    EXPECT_DOUBLE_EQ(notes[2].start, 0.2);
    EXPECT_NEAR(notes[1].frequency, 659.255, 0.01);
    EXPECT_FLOAT_EQ(notes[0].gate, 0.04f) << "a decaying note lasts attack + decay";
    EXPECT_FALSE(set.clips[0].loop);
}

TEST(ParseRecipes, PatternsBecomeNotesWithTiesChordsVelocitiesAndRepeats) {
    // 2 bars of 2 beats of 2 steps at 60 bpm: 8 steps of half a second.
    const RecipeSet set = ParseRecipes(R"({"clips": {"Loop": {
        "bpm": 60, "bars": 2, "beatsPerBar": 2, "stepsPerBeat": 2, "tracks": [
          {"freq": 100, "gate": 0.5, "pattern": "x@0.5 . A4+C5 - | . - - x"},
          {"pattern": "C3 . | "}]}}})",
                                       "t");
    ASSERT_FALSE(set.errors.empty()) << "a tie after a rest is an error";

    const RecipeSet good = ParseRecipes(R"({"clips": {"Loop": {
        "bpm": 60, "bars": 2, "beatsPerBar": 2, "stepsPerBeat": 2, "tracks": [
          {"freq": 100, "gate": 0.5, "pattern": "x@0.5 . A4+C5 - | - . . x"},
          {"pattern": "C3 . | "}]}}})",
                                        "t");
    ASSERT_TRUE(good.errors.empty()) << good.errors[0];
    const ClipRecipe& clip = good.clips.at(0);
    EXPECT_TRUE(clip.loop);
    EXPECT_DOUBLE_EQ(clip.length, 4.0);

    // The steps are x, rest, chord, tie, tie, rest, rest, x, and the bar line takes no step. The
    // chord counts as two notes, which makes four.
    const auto& a = clip.layers.at(0).notes;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_FLOAT_EQ(a[0].frequency, 100.0f);
    EXPECT_FLOAT_EQ(a[0].velocity, 0.5f);
    EXPECT_FLOAT_EQ(a[0].gate, 0.25f);
    EXPECT_DOUBLE_EQ(a[1].start, 1.0);
    EXPECT_DOUBLE_EQ(a[2].start, 1.0) << "a chord starts its notes together";
    EXPECT_NEAR(a[1].frequency, 440.0, 1e-3);
    // The chord's own step and two ties span 3 * 0.5 = 1.5 seconds, and the track's gate of 0.5
    // halves that.
    EXPECT_FLOAT_EQ(a[1].gate, 0.75f) << "held over two ties at half gate";
    EXPECT_DOUBLE_EQ(a[3].start, 3.5);

    const auto& b = clip.layers.at(1).notes;
    ASSERT_EQ(b.size(), 4u) << "a 2-step pattern repeats over 8 steps";
    // The repeats fall on steps 0, 2, 4 and 6, and step 6 at half a second each is 3.0.
    EXPECT_DOUBLE_EQ(b[3].start, 3.0);
}

TEST(ParseRecipes, LayersWithoutASeedGetDistinctStableOnes) {
    const char* doc = R"({"clips": {
        "N": {"layers": [{"wave": "noise"}, {"wave": "noise"}, {"wave": "noise", "seed": 7}]}}})";
    const auto first = ParseRecipes(doc, "t");
    const auto second = ParseRecipes(doc, "t");
    const auto& layers = first.clips.at(0).layers;
    // Equal seeds would give two otherwise identical noise layers the same noise.
    EXPECT_NE(layers[0].instrument.seed, layers[1].instrument.seed);
    EXPECT_EQ(layers[2].instrument.seed, 7u);
    // Parsing the same text again must give the same seed, or a clip would sound different from
    // one load to the next.
    EXPECT_EQ(layers[0].instrument.seed, second.clips.at(0).layers[0].instrument.seed);
}

}  // namespace
}  // namespace engine
