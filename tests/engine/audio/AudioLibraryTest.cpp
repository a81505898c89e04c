#include "engine/audio/AudioLibrary.h"

#include <gtest/gtest.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

class AudioLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileSystem::Set(&files_);
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                errors_.emplace_back(line);
        });
    }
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
    const auto after = library.Get("Tick");
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_TRUE(library.Has("Buzz"));
}

TEST_F(AudioLibraryTest, LogsBadClipsAndKeepsTheRest) {
    AudioLibrary library;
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

}  // namespace
}  // namespace engine
