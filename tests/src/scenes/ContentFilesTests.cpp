// Every content file with a number beyond what a double holds: refused by its own loader
// with the file and the place, as a syntax error is, and never thrown out of it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/SynthRecipe.h"
#include "engine/core/FileSystem.h"
#include "src/common/Content.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/TrackAssets.h"
#include "tests/src/track/TrackTestWorld.h"

using namespace tessvane;

namespace {

struct Overflow {
    const char* file;
    const char* pointer;
    const char* number;
};

// The shipped file with the value at `pointer` written as `number`.
std::string ShippedWith(const Overflow& c) {
    nlohmann::json j = common::ContentReader::Load(c.file).Root();
    const nlohmann::json::json_pointer at(c.pointer);
    EXPECT_TRUE(j.contains(at)) << c.file << " has no " << c.pointer;
    j[at] = "@number@";
    std::string text = j.dump(2);
    text.replace(text.find("\"@number@\""), 10, c.number);
    return text;
}

// What the file's own loader says of `text`; empty when it took it.
std::string Refusal(const std::string& file, const std::string& text) {
    if (file == "tuning.json") {
        // An engine's own assets, which end with it.
        testing_support::TestEngine t;
        scenes::GameAssets& assets = scenes::GameAssets::Get();
        const bool loaded = assets.LoadFromText(text);
        EXPECT_EQ(assets.ScrollVelocity.Value, assets.ScrollVelocity.initialValue());
        return loaded ? "" : assets.LastErrors();
    }
    if (file == "audio/clips.json") {
        const engine::RecipeSet set = engine::ParseRecipes(text, file);
        return set.errors.empty() ? "" : set.errors.front();
    }
    scenes::TrackAssets::Texts texts;
    std::string errors;
    EXPECT_TRUE(scenes::TrackAssets::ReadFiles(texts, errors)) << errors;
    if (file == "track/spawners.json")
        texts.spawners = text;
    else if (file == "track/segments.json")
        texts.segments = text;
    else if (file == "track/stages.json")
        texts.stages = text;
    else
        texts.cube = text;
    track_tests::TrackTestWorld world;
    scenes::TrackAssets assets(&world.gameParameters);
    return assets.LoadFromTexts(texts) ? "" : assets.LastErrors();
}

TEST(ContentFiles, ANumberBeyondADoubleIsRefusedWithTheFileAndThePlace) {
    const std::vector<Overflow> cases = {
        {"tuning.json", "/player/scrollVelocity", "1e400"},
        {"tuning.json", "/game/initialStage", "-1e400"},
        {"track/stages.json", "/stages/3/segments/0/weight", "1e400"},
        {"track/segments.json", "/segments/0/length", "1e400"},
        {"track/spawners.json", "/multiplierSets/gentle/safeLaneMinHpMultiplier", "1e400"},
        {"track/cube.json", "/bands/0/0", "1e400"},
        {"audio/clips.json", "/clips/Shot/peak", "1e400"},
        {"audio/clips.json", "/clips/Shot/layers/0/freq", "-1e400"},
    };
    for (const Overflow& c : cases) {
        const std::string text = ShippedWith(c);
        ASSERT_EQ(Refusal(c.file, common::ContentReader::Load(c.file).Root().dump()), "")
            << "the shipped " << c.file << " loads";
        std::string refusal;
        EXPECT_NO_THROW(refusal = Refusal(c.file, text)) << c.file << " " << c.pointer;
        const std::string expected = std::string(c.file) + ": " + c.pointer +
                                     ": not valid JSON: number overflow parsing '" + c.number +
                                     "' at line ";
        EXPECT_NE(refusal.find(expected), std::string::npos)
            << "expected " << expected << "\ngot " << refusal;
    }
}

// Files the fuzz targets found aborting their loader (tests/src/scenes/fixtures/fuzz-found,
// named after the file they stand for): refused, with the file named.
TEST(ContentFiles, InputsTheFuzzersFoundAreRefusedWithTheFileNamed) {
    const std::string dir = std::string(TV_SOURCE_DIR) + "/tests/src/scenes/fixtures/fuzz-found/";
    engine::RealFileSystem files;
    for (const std::string file : {"tuning.json", "audio/clips.json"}) {
        const std::string name = file.substr(file.rfind('/') + 1);
        const auto text = files.ReadText(dir + name);
        ASSERT_TRUE(text) << dir + name;
        std::string refusal;
        EXPECT_NO_THROW(refusal = Refusal(file, *text)) << name;
        EXPECT_EQ(refusal.rfind(file + ": ", 0), 0u) << name << ": " << refusal;
    }
}

}  // namespace
