/*
 * Exercises the audio library from JSON recipe to shared clip, with files held in memory and the
 * log captured. LoadRecipes or LoadRecipeFile takes in the recipes, and Get hands back a clip
 * whose length is known while its samples may still be pending. Step and BuildAll then do the
 * rendering. The fixture gathers error lines so a test can check exactly what was logged, and
 * Synth::Render gives the reference that stepped rendering must match.
 */
#include "engine/audio/AudioLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/Synth.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

class AudioLibraryTest : public ::testing::Test {
  protected:
    // The sink captures this and keeps only error lines, so other log levels cannot upset the
    // checks on errors_.
    void SetUp() override {
        FileSystem::Set(&files_);
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                errors_.emplace_back(line);
        });
    }
    // Both globals refer to the fixture, so they must be reset before files_ and errors_ are
    // destroyed.
    void TearDown() override {
        Log::SetSink({});
        FileSystem::Set(nullptr);
    }
    MemoryFileSystem files_;
    std::vector<std::string> errors_;
};

const char* kDoc = R"({"clips": {
    "Tick": {"layers": [{"wave": "sine", "freq": 2000, "envelope": {"decay": 0.01}}]},
    "Buzz": {"layers": [{"wave": "saw", "freq": 100, "envelope": {"decay": 0.05}}]}}})";

TEST_F(AudioLibraryTest, BuildsEachClipOnceOnFirstUse) {
    AudioLibrary library(48000);
    ASSERT_TRUE(library.LoadRecipes(kDoc, "mem"));
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"Buzz", "Tick"}));
    const auto tick = library.Get("Tick");
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->Name(), "Tick");
    EXPECT_EQ(tick->SampleRate(), 48000);
    EXPECT_EQ(library.Get("Tick"), tick) << "the same shared clip";
    EXPECT_FALSE(library.Get("Nothing"));
    EXPECT_FALSE(library.Has("Nothing"));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(AudioLibraryTest, ReloadingReplacesARecipe) {
    AudioLibrary library;
    library.LoadRecipes(kDoc, "mem");
    const auto before = library.Get("Tick");
    library.LoadRecipes(R"({"clips": {"Tick": {"layers": [{"freq": 500}]}}})", "mem");
    // The old clip is still held by before, so its address cannot be reused and the inequality
    // proves that a new clip was made.
    const auto after = library.Get("Tick");
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_TRUE(library.Has("Buzz"));
}

TEST_F(AudioLibraryTest, LogsBadClipsAndKeepsTheRest) {
    AudioLibrary library;
    // An empty layer is valid and falls back to defaults, while the number given as a wave fails.
    // One bad clip makes the call return false, yet Ok stays usable.
    EXPECT_FALSE(library.LoadRecipes(
        R"({"clips": {"Ok": {"layers": [{}]}, "Bad": {"layers": [{"wave": 1}]}}})", "sounds.json"));
    EXPECT_TRUE(library.Get("Ok"));
    EXPECT_FALSE(library.Get("Bad"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0],
              "sounds.json: /clips/Bad/layers/0/wave: expected one of sine, triangle, "
              "square, saw, noise");
}

TEST_F(AudioLibraryTest, ReadsTheRecipeFileAndSurvivesAMissingOne) {
    AudioLibrary library;
    EXPECT_FALSE(library.LoadRecipeFile("content/audio/clips.json"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("content/audio/clips.json"), std::string::npos);
    EXPECT_FALSE(library.Get("Tick"));

    files_.WriteTextAtomic("content/audio/clips.json", kDoc);
    EXPECT_TRUE(library.LoadRecipeFile("content/audio/clips.json"));
    library.BuildAll();
    EXPECT_TRUE(library.Get("Buzz"));
}

const char* kLongAndShort = R"({"clips": {
    "Long": {"layers": [{"wave": "saw", "notes": ["C3", "E3", "G3", "C4", "E4", "G4"],
                         "step": 0.2, "length": 0.2, "envelope": {"decay": 0.2}}]},
    "Tick": {"layers": [{"wave": "sine", "freq": 2000, "envelope": {"decay": 0.01}}]}}})";

TEST_F(AudioLibraryTest, HandsOutClipsAtOnceAndRendersThemShortestFirstOverLaterSteps) {
    AudioLibrary library(48000);
    ASSERT_TRUE(library.LoadRecipes(kLongAndShort, "mem"));
    // Parsed a second time so the recipes can be rendered directly and compared with what the
    // library makes.
    const RecipeSet set = ParseRecipes(kLongAndShort, "mem");
    const auto longClip = library.Get("Long");
    const auto tick = library.Get("Tick");
    ASSERT_TRUE(longClip && tick);
    EXPECT_FALSE(longClip->Ready()) << "asking does not wait for the synthesis";
    EXPECT_EQ(library.PendingCount(), 2u);
    for (const ClipRecipe& recipe : set.clips) {
        EXPECT_EQ(library.Get(recipe.name)->FrameCount(),
                  Synth::Render(recipe, 48000)->FrameCount())
            << recipe.name << ": the right length before any sample";
    }

    // A budget of 5000 is enough to finish Tick but not Long, which shows the order of the work as
    // well as its splitting.
    EXPECT_TRUE(library.Step(5000));
    EXPECT_TRUE(tick->Ready()) << "the short clip first";
    EXPECT_FALSE(longClip->Ready());
    // Starts at 1 for the call above; the call that returns false ends the loop uncounted.
    int steps = 1;
    while (library.Step(5000))
        ++steps;
    EXPECT_GT(steps, 3) << "the long clip took several steps";
    EXPECT_TRUE(longClip->Ready());
    EXPECT_EQ(library.PendingCount(), 0u);
    EXPECT_FALSE(library.Step()) << "nothing left";
    // Splitting the work must not change the sound: each sample has to equal that of a single
    // whole render, without tolerance.
    for (const ClipRecipe& recipe : set.clips) {
        const auto whole = Synth::Render(recipe, 48000);
        const auto& got = library.Get(recipe.name)->Samples();
        ASSERT_EQ(got.size(), whole->Samples().size()) << recipe.name;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), whole->Samples().begin())) << recipe.name;
    }
}

TEST_F(AudioLibraryTest, ASilentLibraryGivesLengthsAndRendersNothing) {
    AudioLibrary library(48000);
    library.SetSilent(true);
    ASSERT_TRUE(library.LoadRecipes(kLongAndShort, "mem"));
    // BuildAll has nothing to render here, so the clip keeps its length of over half a second but
    // stays unready with no samples.
    library.BuildAll();
    const auto clip = library.Get("Long");
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->FrameCount(), 48000 / 2);
    EXPECT_FALSE(clip->Ready());
    EXPECT_TRUE(clip->Samples().empty());
    EXPECT_EQ(library.PendingCount(), 0u);
    EXPECT_FALSE(library.Step());
}

}  // namespace
}  // namespace engine
