/*
 * Tests the synthesiser on the envelope curve alone, on small recipes built by hand, and on the
 * recipes in the content folder. The latter are read through FileSystem, parsed, looked up by the
 * names in kGameClips and rendered at kRate, then measured for level, length, quiet ends, loop
 * joins and repeatability. SynthJob is held to the same result as Synth::Render when it works in
 * slices. Rendered samples are interleaved stereo, so channel ch of frame f is at 2 * f + ch.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/FileSystem.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace engine {
namespace {

using audiotest::Peak;
using audiotest::Rms;

constexpr int kRate = 48000;

std::string RecipePath() {
    return std::string(TV_SOURCE_DIR) + "/content/" + AudioLibrary::kRecipeFile;
}

// A failed read is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. Parsing then goes on with empty text, which gives no clips, so callers fail at their
// lookups.
RecipeSet ShippedRecipes() {
    auto text = FileSystem::Get().ReadText(RecipePath());
    EXPECT_TRUE(text) << RecipePath();
    return ParseRecipes(text.value_or(""), RecipePath());
}

// The result points into the given set and is valid only as long as that set lives unchanged. It
// is null when no clip has the name.
const ClipRecipe* FindRecipe(const RecipeSet& set, const std::string& name) {
    for (const ClipRecipe& clip : set.clips) {
        if (clip.name == name)
            return &clip;
    }
    return nullptr;
}

// With these values the level rises until 0.1, holds until 0.2, falls to 0.5 by 0.4, stays there
// until the gate ends at 1.0 and reaches zero at 1.4. A curve of 1 makes the slopes straight, so
// the expected levels can be worked out by hand.
TEST(Envelope, RisesDecaysHoldsAndReleases) {
    Envelope e;
    e.attack = 0.1f;
    e.hold = 0.1f;
    e.decay = 0.2f;
    e.sustain = 0.5f;
    e.release = 0.4f;
    e.curve = 1.0f;
    struct Case {
        float t;
        float level;
    };
    const float gate = 1.0f;
    // For example, 0.3 is halfway through the decay from 1 to 0.5, hence 0.75, and 1.2 is halfway
    // through the release from 0.5, hence 0.25. A time before the note gives silence.
    for (const Case c :
         {Case{0.0f, 0.0f}, Case{0.05f, 0.5f}, Case{0.15f, 1.0f}, Case{0.3f, 0.75f},
          Case{0.8f, 0.5f}, Case{1.2f, 0.25f}, Case{1.4f, 0.0f}, Case{-1.0f, 0.0f}}) {
        EXPECT_NEAR(Synth::EnvelopeAt(e, c.t, gate), c.level, 1e-5) << c.t;
    }
    // A gate that ends during the attack releases from where the attack got to.
    EXPECT_NEAR(Synth::EnvelopeAt(e, 0.25f, 0.05f), 0.25f, 1e-5);
    // The gate of 1.0 plus the release of 0.4.
    EXPECT_FLOAT_EQ(Synth::NoteDuration(e, gate), 1.4f);
}

TEST(Synth, LoopsWrapTheirTailToTheStartAndEffectsDoNot) {
    // One note near the end whose release runs past it.
    ClipRecipe recipe;
    recipe.name = "tail";
    recipe.length = 1.0;
    recipe.loop = true;
    SynthLayer layer;
    layer.instrument.envelope = {0.001f, 0.0f, 0.0f, 1.0f, 0.3f, 1.0f};
    // The note starts at 0.9, is held for 0.05 and releases for 0.3, so it ends at 1.25, a quarter
    // of a second past the loop's end.
    layer.notes.push_back({0.9, 440.0f, 0.05f, 1.0f});
    recipe.layers.push_back(layer);

    const auto loop = Synth::Render(recipe, kRate);
    ASSERT_EQ(loop->FrameCount(), kRate);
    EXPECT_GT(Rms(loop->Samples(), 0, 4800), 0.05) << "the tail continues at the start";
    // This range lies after the wrapped tail has ended at 0.25 and before the note starts at 0.9,
    // so it must be silent.
    EXPECT_LT(Rms(loop->Samples(), 24000, 40000), 1e-9);

    recipe.loop = false;
    // With no length set, the clip's length comes from its notes.
    recipe.length = 0.0;
    const auto once = Synth::Render(recipe, kRate);
    EXPECT_NEAR(once->LengthSeconds(), 0.9 + 0.05 + 0.3, 1e-4) << "as long as the note rings";
    EXPECT_LT(Rms(once->Samples(), 0, 4800), 1e-9);
}

// Gain, velocity, unison voices and two notes at once all add to the level, yet the loudest sample
// must land on the recipe's peak. The scaling therefore has to act on the finished mix.
TEST(Synth, NormalisesToThePeakItIsGiven) {
    ClipRecipe recipe;
    recipe.name = "loud";
    recipe.peak = 0.6f;
    SynthLayer layer;
    layer.instrument.wave = Wave::Saw;
    layer.instrument.gain = 4.0f;
    layer.instrument.unison = 4;
    layer.instrument.detuneCents = 20.0f;
    layer.notes.push_back({0.0, 220.0f, 0.2f, 2.0f});
    layer.notes.push_back({0.0, 330.0f, 0.2f, 2.0f});
    recipe.layers.push_back(layer);
    const auto clip = Synth::Render(recipe, kRate);
    EXPECT_NEAR(Peak(clip->Samples()), 0.6f, 1e-6);
}

// What the game plays, by the names its scenes use.
const char* const kGameClips[] = {"Shot",    "CubeHit",   "CubeDestroy",    "PlayerDestroy",
                                  "PickUp",  "Button",    "UpgradeSuccess", "UpgradeFail",
                                  "Respawn", "MenuMusic", "GameMusic"};

TEST(ShippedClips, LoadWithoutErrorsAndCoverEveryGameSound) {
    const RecipeSet set = ShippedRecipes();
    // Failures here do not end the test, so one run lists every recipe error and every missing
    // name.
    for (const std::string& e : set.errors)
        ADD_FAILURE() << e;
    for (const char* name : kGameClips)
        EXPECT_TRUE(FindRecipe(set, name)) << name;
}

// The recipes are parsed once per suite and shared through the static set_. ShippedMusic inherits
// the same pointer and functions; that works because suites run one after another and the teardown
// clears the pointer.
class ShippedClip : public ::testing::TestWithParam<const char*> {
  protected:
    static void SetUpTestSuite() { set_ = new RecipeSet(ShippedRecipes()); }
    static void TearDownTestSuite() {
        delete set_;
        set_ = nullptr;
    }
    // Returns null for a missing recipe, so each test must assert the clip before using it.
    AudioClipPtr Render() {
        const ClipRecipe* recipe = FindRecipe(*set_, GetParam());
        return recipe ? Synth::Render(*recipe, kRate) : nullptr;
    }
    bool IsMusic() const { return std::strstr(GetParam(), "Music") != nullptr; }
    static RecipeSet* set_;
};
RecipeSet* ShippedClip::set_ = nullptr;

TEST_P(ShippedClip, SoundsWithoutClippingAndStartsAndEndsCleanly) {
    const auto clip = Render();
    ASSERT_TRUE(clip);
    const auto& s = clip->Samples();
    EXPECT_EQ(clip->Name(), GetParam());
    EXPECT_GT(Rms(s, 0, s.size() / 2), 0.02) << "audible";
    EXPECT_LE(Peak(s), 1.0f);
    // A NaN makes every comparison false, so a search for the peak could pass over it.
    for (float v : s)
        ASSERT_TRUE(std::isfinite(v));
    if (IsMusic()) {
        EXPECT_NEAR(clip->LengthSeconds(), 8.0, 0.5);
    } else {
        EXPECT_LT(clip->LengthSeconds(), 2.0);
        // One-shots begin at silence and fade out, so cutting in or out never clicks.
        EXPECT_LT(std::fabs(s[0]), 0.01f);
        // Twenty samples are ten stereo frames, about 0.2 ms.
        EXPECT_LT(Peak({s.end() - 20, s.end()}), 0.01f);
    }
}

// A suite of its own, so that the loop test can be instantiated with the music names alone.
class ShippedMusic : public ShippedClip {};

TEST_P(ShippedMusic, LoopsWithoutAJump) {
    const auto clip = Render();
    ASSERT_TRUE(clip);
    const auto& s = clip->Samples();
    const std::size_t n = s.size() / 2;
    for (std::size_t ch = 0; ch < 2; ++ch) {
        // Played in a loop, the step from the last frame to the first must be no bigger than
        // the steps around it; a loop that cut off what rings past its end would jump.
        auto at = [&](std::size_t frame) { return s[2 * frame + ch]; };
        float local = 0.0f;
        // Takes the largest step among the 64 after the start and the 64 before the end, each
        // channel on its own. The clip needs at least 65 frames for the indices to stay in range.
        for (std::size_t i = 0; i < 64; ++i) {
            local = std::max(local, std::fabs(at(i + 1) - at(i)));
            local = std::max(local, std::fabs(at(n - 1 - i) - at(n - 2 - i)));
        }
        EXPECT_LE(std::fabs(at(0) - at(n - 1)), local) << "channel " << ch;
    }
    // Silence at both ends would pass the comparison above without testing anything.
    EXPECT_GT(std::fabs(s[0]), 0.001f) << "something rings across the loop point";
}

TEST_P(ShippedClip, IsTheSameEveryTime) {
    const auto a = Render();
    const auto b = Render();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->Samples().size(), b->Samples().size());
    // Compares bits rather than values, so even a difference in rounding fails. The size check
    // above keeps the read within both buffers.
    EXPECT_EQ(std::memcmp(a->Data(), b->Data(), a->Samples().size() * sizeof(float)), 0);
}

// Names each case after its clip instead of its index. GoogleTest allows only letters, digits and
// underscores here, so clip names must keep to those.
auto ParamName = [](const auto& info) { return std::string(info.param); };
INSTANTIATE_TEST_SUITE_P(All, ShippedClip, ::testing::ValuesIn(kGameClips), ParamName);
INSTANTIATE_TEST_SUITE_P(All, ShippedMusic, ::testing::Values("MenuMusic", "GameMusic"), ParamName);

TEST(SynthJob, RenderedInSlicesEqualsTheWholeClipAndKnowsItsLengthFirst) {
    const RecipeSet set = ShippedRecipes();
    for (const char* name : {"GameMusic", "PickUp", "PlayerDestroy"}) {
        const ClipRecipe* recipe = FindRecipe(set, name);
        ASSERT_TRUE(recipe) << name;
        const auto whole = Synth::Render(*recipe, kRate);
        SynthJob job(*recipe, kRate);
        // Asked before the first Step, so the length has to come from the recipe and not from
        // finished audio.
        EXPECT_EQ(job.FrameCount(), whole->FrameCount()) << name;
        EXPECT_EQ(Synth::FrameCount(*recipe, kRate), whole->FrameCount()) << name;
        const std::int64_t work = job.RemainingWork();
        int steps = 0;
        for (bool done = false; !done; ++steps) {
            std::int64_t budget = 2000;
            done = job.Step(budget);
            ASSERT_LT(job.RemainingWork(), work) << "every step does something";
        }
        // More than two steps shows that the budget really split the work; otherwise the
        // comparison below would say nothing about slicing.
        EXPECT_GT(steps, 2) << name;
        EXPECT_EQ(job.RemainingWork(), 0);
        const std::vector<float> sliced = job.TakeSamples();
        ASSERT_EQ(sliced.size(), whole->Samples().size()) << name;
        EXPECT_EQ(std::memcmp(sliced.data(), whole->Data(), sliced.size() * sizeof(float)), 0)
            << name;
    }
}

// The limits apply to the rendered length, release included, so a longer tail in the content file
// can fail this test.
TEST(ShippedClips, EffectsAreShortAndDistinct) {
    const RecipeSet set = ShippedRecipes();
    struct Case {
        const char* name;
        double maxSeconds;
    };
    // Cubes and shots come in bursts, so theirs are the shortest.
    for (const Case c : {Case{"CubeHit", 0.06}, Case{"Button", 0.06}, Case{"Shot", 0.15},
                         Case{"CubeDestroy", 0.5}, Case{"PlayerDestroy", 2.0}}) {
        const ClipRecipe* recipe = FindRecipe(set, c.name);
        ASSERT_TRUE(recipe) << c.name;
        EXPECT_LE(Synth::Render(*recipe, kRate)->LengthSeconds(), c.maxSeconds) << c.name;
    }
}

}  // namespace
}  // namespace engine
