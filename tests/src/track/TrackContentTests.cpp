/*
 * Tests the shipped track data and the loader that accepts or refuses it. The fixture reads the
 * four JSON texts once per test. Some tests hand them to a TrackAssets and inspect the loaded
 * stages and segments, while others parse the raw JSON to judge balance the loader has no say in.
 * The rejection tests take a copy of the good texts, break one thing and look for the path and
 * wording in LastErrors(). The last tests cover what survives a refused load, what belongs to one
 * engine, and how power-up templates reach a laid segment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "src/scenes/BuiltInTrack.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/TrackAssets.h"
#include "tests/src/track/TrackTestWorld.h"

using namespace tessvane;
using nlohmann::json;
using track_tests::TrackTestWorld;

namespace {

class TrackContent : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string errors;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on texts
        // that could not be read.
        ASSERT_TRUE(scenes::TrackAssets::ReadFiles(files, errors)) << errors;
    }

    // The shipped files with one of them edited.
    scenes::TrackAssets::Texts Edited(std::string scenes::TrackAssets::Texts::*file,
                                      const std::function<void(json&)>& edit) const {
        // Works on a copy, so `files` stays as shipped and the edits of one case never pile up on
        // the next.
        scenes::TrackAssets::Texts t = files;
        // `file` is a pointer to member, which lets one helper edit any of the texts. The result
        // is dumped from a parsed document, so it is valid JSON and a refusal comes from the
        // content, not the syntax.
        json j = json::parse(t.*file);
        edit(j);
        t.*file = j.dump();
        return t;
    }

    // Loads `texts` and expects exactly one problem, at `where`, saying `what`.
    void ExpectRejected(const scenes::TrackAssets::Texts& texts, const std::string& where,
                        const std::string& what) {
        // A fresh TrackAssets for each call: with nothing loaded earlier, Loaded() must still be
        // false after the refusal. An instance that had already loaded good content would stay
        // loaded.
        scenes::TrackAssets assets(&w.gameParameters);
        EXPECT_FALSE(assets.LoadFromTexts(texts));
        // Both searches look for a substring anywhere in the whole error text, so `where` and
        // `what` can be fragments of a longer message.
        EXPECT_NE(assets.LastErrors().find(where), std::string::npos) << assets.LastErrors();
        EXPECT_NE(assets.LastErrors().find(what), std::string::npos) << assets.LastErrors();
        EXPECT_FALSE(assets.Loaded());
    }

    // The loader is given the address of this world's gameParameters. Each test's TrackAssets is a
    // local of the test body, so it is gone before the fixture and this member are.
    TrackTestWorld w;
    scenes::TrackAssets::Texts files;
};

// Returns a reference into `j`, so an edit through it changes the document itself. An unknown name
// throws: a renamed formation then fails the test instead of leaving the copy unbroken.
json& SpawnerNamed(json& j, const std::string& name) {
    for (auto& s : j["spawners"])
        if (s["name"] == name)
            return s;
    throw std::runtime_error("no spawner " + name);
}

}  // namespace

TEST_F(TrackContent, EveryShippedFileIsValidAndEveryStageIsThere) {
    scenes::TrackAssets assets(&w.gameParameters);
    ASSERT_TRUE(assets.LoadFromTexts(files)) << assets.LastErrors();
    for (int s = 0; s < scenes::TrackAssets::StageCount; ++s) {
        // The stage number stored in the data has to match the index it is fetched by.
        EXPECT_EQ(assets.Stage(s).Stage, s);
        EXPECT_FALSE(assets.Stage(s).possibleSegments.empty()) << "stage " << s;
    }
    EXPECT_GE(assets.Provider().unionsConfigurations.size(), 2u);
    // Every kind of formation is authored.
    const char* kinds[] = {"FullRowsSpawner",    "FullRowsSpawnerWithUndergroundCubes",
                           "SpacedRowsSpawner",  "StaticCubesSpawner",
                           "MovingCubesSpawner", "MovingCubeSpawner"};
    // The kind is checked in the raw JSON, where it is still a plain string to compare.
    const json spawners = json::parse(files.spawners);
    for (const char* kind : kinds) {
        bool found = false;
        for (const auto& s : spawners["spawners"])
            found = found || s["kind"] == kind;
        EXPECT_TRUE(found) << kind;
    }
}

TEST_F(TrackContent, SegmentsComeInFourFiveAndSixLanesAndSeveralLengths) {
    const json segments = json::parse(files.segments);
    // Sets drop repeats, so the checks below count distinct lane counts and distinct lengths, not
    // segments.
    std::set<int> lanes;
    std::set<double> lengths;
    for (const auto& s : segments["segments"]) {
        lanes.insert(s["lanes"].get<int>());
        lengths.insert(s["length"].get<double>());
    }
    EXPECT_TRUE(lanes.contains(4) && lanes.contains(5) && lanes.contains(6));
    EXPECT_GE(lengths.size(), 4u);
}

TEST_F(TrackContent, StagesGetHarderAndTheFirstOnesAreGentle) {
    const json spawners = json::parse(files.spawners);
    const json segments = json::parse(files.segments);
    const json stages = json::parse(files.stages);
    // The explicit return type keeps this a reference into the parsed document; a deduced one
    // would copy the formation on each call. A name that is not found throws, which fails the test
    // at the broken link.
    auto spawner = [&](const std::string& name) -> const json& {
        for (const auto& s : spawners["spawners"])
            if (s["name"] == name)
                return s;
        throw std::runtime_error(name);
    };
    auto segment = [&](const std::string& name) -> const json& {
        for (const auto& s : segments["segments"])
            if (s["name"] == name)
                return s;
        throw std::runtime_error(name);
    };
    // The share of the budget the other lanes hold, and how many rows deep a formation is.
    auto normalMax = [&](const json& s) {
        // A formation that names no multiplier set is scored as 1.2, so leaving the set out counts
        // as hard, not as neutral.
        if (!s.contains("multipliers"))
            return 1.2;
        return spawners["multiplierSets"][s["multipliers"].get<std::string>()]
                       ["normalLaneMaxHpMultiplier"]
                           .get<double>();
    };
    std::vector<double> lanes, toughness;
    for (const auto& stage : stages["stages"]) {
        // Both sums are weighted but never divided by the total weight, so they are means only
        // when a stage's weights add up to 1. Half 4-lane and half 5-lane segments give 0.5 * 4 +
        // 0.5 * 5 = 4.5 lanes.
        double l = 0, t = 0;
        for (const auto& entry : stage["segments"]) {
            const json& seg = segment(entry["segment"]);
            const double weight = entry["weight"];
            l += weight * seg["lanes"].get<double>();
            double mean = 0;
            for (const auto& name : seg["main"]) {
                const json& s = spawner(name);
                // Depth is either a `rows` count or the number of rows in `cubesPositions`. One of
                // them has to be there, because a const json must not be indexed with a missing
                // key.
                const double rows =
                    s.contains("rows") ? s["rows"].get<double>() : s["cubesPositions"].size() * 1.0;
                // Each row adds a tenth to the multiplier: 0.9 with 2 rows scores 0.9 * 1.2 =
                // 1.08, and the default 1.2 with 3 rows scores 1.2 * 1.3 = 1.56.
                mean += normalMax(s) * (1 + 0.1 * rows);
            }
            // Averages over the segment's formations, so a longer list does not look tougher by
            // itself: 1.08 and 1.56 average 1.32, and a weight of 0.5 adds 0.66. A segment used by
            // a stage needs at least one main formation; with none this is 0 / 0, a NaN that fails
            // the comparisons below.
            t += weight * mean / static_cast<double>(seg["main"].size());
            // Since a missing multiplier set counts as 1.2, each main formation of the first stage
            // has to name a set of 0.9 or less to pass.
            if (stage["stage"] == 0) {
                EXPECT_TRUE(seg["middle"].empty()) << "no sweeper in the first stage";
                for (const auto& name : seg["main"])
                    EXPECT_LE(normalMax(spawner(name)), 0.9) << name;
            }
        }
        lanes.push_back(l);
        toughness.push_back(t);
    }
    // Fatal on purpose: the loop and the checks below index up to 6.
    ASSERT_EQ(lanes.size(), 7u);
    // Width may stay level from one stage to the next, but toughness has to rise strictly.
    for (std::size_t i = 1; i < 7; ++i) {
        EXPECT_GE(lanes[i], lanes[i - 1]) << "stage " << i << " is never narrower";
        EXPECT_GT(toughness[i], toughness[i - 1]) << "stage " << i << " is tougher";
    }
    // Because the weights are not normalised, these exact values also depend on the first and last
    // stages' weights adding up to 1.
    EXPECT_EQ(lanes[0], 4);
    EXPECT_EQ(lanes[6], 6);
    // Every laid segment can open a run after a second chance.
    for (const auto& s : segments["segments"]) {
        // Segments with an empty main list are exempt from needing `firstObstacle`.
        if (!s["main"].empty()) {
            EXPECT_TRUE(s.contains("firstObstacle")) << s["name"];
        }
    }
}

// Each stage reads as its own place: no two share a floor, an edge glow or a scenery tint,
// and each pair differs plainly, not by a shade.
TEST_F(TrackContent, EveryStageHasItsOwnColourMood) {
    scenes::TrackAssets assets(&w.gameParameters);
    ASSERT_TRUE(assets.LoadFromTexts(files)) << assets.LastErrors();
    // Sums the absolute differences of the three channels, ignoring alpha. (0.2, 0.1, 0.3) against
    // (0.25, 0.1, 0.2) gives 0.05 + 0 + 0.1 = 0.15, enough for two floors but not for two
    // sceneries.
    const auto apart = [](const engine::Color& a, const engine::Color& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    for (int s = 0; s < scenes::TrackAssets::StageCount; ++s) {
        // Starting at s + 1 compares each pair once and never a stage with itself.
        for (int o = s + 1; o < scenes::TrackAssets::StageCount; ++o) {
            const track::StageMood& a = assets.Stage(s).Mood;
            const track::StageMood& b = assets.Stage(o).Mood;
            EXPECT_GT(apart(a.floor, b.floor), 0.1f) << "floors of stages " << s << ", " << o;
            EXPECT_GT(apart(a.edge, b.edge), 0.3f) << "edges of stages " << s << ", " << o;
            EXPECT_GT(apart(a.scenery, b.scenery), 0.2f) << "scenery of stages " << s << ", " << o;
        }
    }
}

// No stage's scenery reads grey: every colour of the blocks' gradient under the stage's
// tint, lit about as the camera's light lights a block's faces, plus the stage's glow, keeps
// a clear hue (a warm tint over the cool blocks with no glow of its own gave greys).
TEST_F(TrackContent, EveryStagesSceneryGlowsInColour) {
    scenes::TrackAssets assets(&w.gameParameters);
    ASSERT_TRUE(assets.LoadFromTexts(files)) << assets.LastErrors();
    const engine::Gradient blocks = scenes::SceneryColours();
    constexpr float kLit = 0.9f;
    for (int s = 0; s < scenes::TrackAssets::StageCount; ++s) {
        const track::StageMood& mood = assets.Stage(s).Mood;
        const glm::vec3 tint(mood.scenery.r, mood.scenery.g, mood.scenery.b);
        const glm::vec3 glow(mood.sceneryGlow.r, mood.sceneryGlow.g, mood.sceneryGlow.b);
        for (float t = 0; t <= 1.0f; t += 0.05f) {
            // The glow is added after the tint and the light, so neither dims it and it can give
            // hue to a block that the tint turned grey: (0.3, 0.3, 0.3) plus a glow of (0, 0.1,
            // 0.4) is (0.3, 0.4, 0.7).
            const glm::vec3 c = glm::vec3(blocks.Evaluate(t)) * tint * kLit + glow;
            const float top = std::max({c.r, c.g, c.b});
            const float bottom = std::min({c.r, c.g, c.b});
            // The spread is taken relative to the brightest channel, so dark and bright colours
            // meet the same bar. (0.3, 0.4, 0.7) gives 0.4 / 0.7, about 0.57, and passes; (0.5,
            // 0.4, 0.45) gives 0.2 and fails. Pure black divides 0 by 0 and fails too.
            EXPECT_GE((top - bottom) / top, 0.4f)
                << "stage " << s << " at " << t << ": " << c.r << ", " << c.g << ", " << c.b;
        }
    }
}

TEST_F(TrackContent, BrokenCopiesNameTheFileAndThePath) {
    using T = scenes::TrackAssets::Texts;
    struct Case {
        std::string T::*file;
        std::function<void(json&)> edit;
        // The place the loader blames, which need not be the place edited. Widening row 0 of
        // Stack5 is reported at row 1, since row 0 sets the expected width, and an edit to the
        // segments can surface as a problem in the stages.
        std::string where;
        std::string what;
    };
    // The paths hold array positions while many edits go by name: Stack4Low is expected at
    // /spawners/8 and Row4 at /spawners/5. Inserting, removing or reordering entries in the
    // shipped files shifts these numbers, and the cases have to follow.
    const Case cases[] = {
        {&T::stages, [](json& j) { j["stages"].erase(j["stages"].begin() + 3); },
         "track/stages.json: /stages", "stage 3 is missing"},
        {&T::stages, [](json& j) { j["stages"][2].erase("mood"); },
         "track/stages.json: /stages/2/mood", "a stage needs its mood"},
        {&T::stages,
         [](json& j) {
             j["stages"][4]["mood"]["edge"] = json::array({1, 0.5});
         },
         "track/stages.json: /stages/4/mood/edge", "a colour is [red, green, blue]"},
        {&T::spawners,
         [](json& j) {
             // Only the last lane left with hit points: no lane can be the safe one.
             auto& s = SpawnerNamed(j, "Stack4Low");
             // Positions and modifiers are replaced together so that both stay one row of four
             // lanes, leaving the safe lane as the thing to complain about.
             s["cubesPositions"] = json::array({json::array({0, 0, 0, 2})});
             s["cubesHpModifiers"] = json::array({json::array({0, 0, 0, 0.5})});
         },
         "track/spawners.json: /spawners/8/cubesHpModifiers", "no usable safe lane"},
        {&T::spawners,
         [](json& j) {
             auto& s = SpawnerNamed(j, "Stack4Low");
             // All zeros gets its own message, although the path is the same as in the case above.
             s["cubesHpModifiers"] =
                 json::array({json::array({0, 0, 0, 0}), json::array({0, 0, 0, 0})});
         },
         "track/spawners.json: /spawners/8/cubesHpModifiers", "no positive modifier"},
        {&T::spawners, [](json& j) { SpawnerNamed(j, "Stack4Low")["cubesHpModifiers"][1][2] = 0; },
         "track/spawners.json: /spawners/8/cubesHpModifiers/1/2", "needs a positive modifier"},
        {&T::spawners, [](json& j) { SpawnerNamed(j, "Slide5")["cubesMovements"][0][2] = 3; },
         "track/spawners.json: /spawners/14/cubesMovements/0/2", "slides off"},
        {&T::spawners,
         [](json& j) { SpawnerNamed(j, "Stack5")["cubesHpModifiers"][0].push_back(1); },
         "track/spawners.json: /spawners/13/cubesHpModifiers/1", "has 5 lanes, row 0 has 6"},
        {&T::spawners, [](json& j) { SpawnerNamed(j, "Row4")["rows"] = "two"; },
         "track/spawners.json: /spawners/5/rows", "must be an integer"},
        {&T::spawners, [](json& j) { SpawnerNamed(j, "Row4")["kind"] = "CircleSpawner"; },
         "track/spawners.json: /spawners/5/kind", "unknown formation kind"},
        {&T::spawners,
         [](json& j) { j["multiplierSets"]["easy"]["safeLaneMaxHpMultiplier"] = 0.7; },
         "track/spawners.json: /multiplierSets/easy", "the safe lane must be cheaper"},
        {&T::segments, [](json& j) { j["segments"][0]["main"][0] = "Nothing"; },
         "track/segments.json: /segments/0/main/0", "names no formation"},
        {&T::segments, [](json& j) { j["segments"][0]["main"].push_back("Rows6x2"); },
         "track/segments.json: /segments/0/main/2", "needs 6 lanes, the segment has 4"},
        {&T::segments, [](json& j) { j["segments"][2]["middle"][0] = "Row4"; },
         "track/segments.json: /segments/2/middle/0",
         "a middle obstacle must be a MovingCubeSpawner"},
        {&T::segments, [](json& j) { j["segments"][2]["main"].push_back("Spaced6x6Brutal"); },
         "track/segments.json: /segments/2/main/3", "needs 6 lanes"},
        {&T::segments, [](json& j) { j["segments"][0]["powerUps"][0] = "Shield"; },
         "track/segments.json: /segments/0/powerUps/0", "unknown power-up"},
        // A floor colour of the segment's own would never show under its stage's mood.
        {&T::segments,
         [](json& j) {
             j["segments"][1]["floorColor"] = json::array({0.2, 0.1, 0.3});
         },
         "track/segments.json: /segments/1/floorColor", "takes its stage's colour"},
        {&T::stages, [](json& j) { j["stages"][0]["segments"][0]["weight"] = 1.0; },
         "track/stages.json: /stages/0/segments/1/weight", "never chosen"},
        {&T::stages, [](json& j) { j["unions"][0]["code"] = "N4Q7"; },
         "track/stages.json: /unions/0/code", "not two segment codes"},
        {&T::cube, [](json& j) { j["bands"] = json::array(); }, "track/cube.json: /bands",
         "at least one band"},
        // Floors that narrow: a craft at the edge of the wider one must be led in.
        {&T::segments, [](json& j) { j["segments"][11]["entryLanes"] = 4; },
         "track/segments.json: /segments/11/entryLanes", "4 is out of range [5, 8]"},
        {&T::segments, [](json& j) { j["segments"][11].erase("taperLength"); },
         "track/segments.json: /segments/11/taperLength", "missing"},
        {&T::segments, [](json& j) { j["segments"][0]["taperLength"] = 9; },
         "track/segments.json: /segments/0/taperLength", "tapers nothing"},
        {&T::segments,
         [](json& j) {
             // Both keys go together, because a taperLength without entryLanes is an error of its
             // own. What is left is a valid segment that starts 4 lanes wide, wrong only where a
             // union places it after 5-lane ones.
             j["segments"][11].erase("entryLanes");
             j["segments"][11].erase("taperLength");
         },
         "track/stages.json: /unions/3/segment",
         "'Narrow5To4' follows 'W5' segments of 5 lanes but starts 4 lanes wide"},
        {&T::stages, [](json& j) { j["unions"][3]["segment"] = "Narrow6To5"; },
         "track/stages.json: /unions/3/segment",
         "ends 5 lanes wide but leads to 'N4' segments of 4 lanes"},
        {&T::stages, [](json& j) { j["unions"].erase(j["unions"].begin() + 3); },
         "track/stages.json: /stages/2",
         "'Narrow4Short' (4 lanes) may follow 'Wide5Short' (5 lanes) with no union"},
    };
    for (const auto& c : cases) {
        // The cases share the same expectations inside ExpectRejected, so the trace is what tells
        // which one failed.
        SCOPED_TRACE(c.where);
        ExpectRejected(Edited(c.file, c.edit), c.where, c.what);
    }
}

// What the game falls back on is the shipped track as it stands, and it loads: a build
// that kept a stale copy, or one that no longer validates, would leave a refused track
// with nothing to play.
TEST_F(TrackContent, TheBuiltInTrackIsTheShippedOneAndLoads) {
    const scenes::TrackAssets::Texts builtIn = scenes::BuiltInTrack();
    using T = scenes::TrackAssets::Texts;
    // Compares parsed documents, so layout and key order do not matter, only content. The texts
    // are listed by hand; a new one has to be added here to be compared.
    for (auto file : {&T::spawners, &T::segments, &T::stages, &T::cube})
        EXPECT_EQ(json::parse(builtIn.*file), json::parse(files.*file));
    scenes::TrackAssets assets(&w.gameParameters);
    EXPECT_TRUE(assets.LoadFromTexts(builtIn)) << assets.LastErrors();
}

TEST_F(TrackContent, TextThatIsNoJsonIsReportedForItsFile) {
    scenes::TrackAssets::Texts t = files;
    // Set directly, because Edited() can only produce well-formed JSON. With no document to point
    // into, the expected location is just the file name.
    t.segments = "{ \"segments\": [";
    ExpectRejected(t, "track/segments.json", "not valid JSON");
}

TEST_F(TrackContent, ARejectedLoadKeepsThePreviousContent) {
    scenes::TrackAssets assets(&w.gameParameters);
    ASSERT_TRUE(assets.LoadFromTexts(files));
    // The address is kept, not the contents: the broken set still has the shipped segments, so a
    // half-applied load could put an equal-looking segment in its place.
    const auto* before = assets.FindSegment("Easy4Short");
    scenes::TrackAssets::Texts broken = files;
    // Valid JSON with no stages in it, so the refusal comes from the content check while the other
    // texts are still good.
    broken.stages = "{}";
    EXPECT_FALSE(assets.LoadFromTexts(broken));
    EXPECT_EQ(assets.FindSegment("Easy4Short"), before);
    EXPECT_TRUE(assets.Loaded());
}

// The track content is the engine's, on that engine's tuning: another engine's is another,
// and what one engine sets on its content the other does not see.
TEST_F(TrackContent, EachEngineHasItsOwn) {
    // Uses Get() instead of a local TrackAssets, since which instance Get() returns is what is
    // tested here.
    scenes::TrackAssets& mine = scenes::TrackAssets::Get();
    ASSERT_TRUE(mine.Loaded()) << mine.LastErrors();
    EXPECT_EQ(mine.Provider().gameParameters, &scenes::GameAssets::Get().GameParameters);
    // Serves only as a mark on this instance. It finds nothing when called; the checks below only
    // ask whether a lookup is set.
    mine.PowerUpTemplateLookup = [](const std::string&) -> const engine::Template* {
        return nullptr;
    };
    {
        // While this second engine lives, both Get() calls answer for it. The block ends its life,
        // after which Get() has to return the first engine's content again, with the lookup still
        // set.
        engine::Engine other;
        scenes::TrackAssets& theirs = scenes::TrackAssets::Get();
        EXPECT_NE(&theirs, &mine);
        EXPECT_TRUE(theirs.Loaded()) << theirs.LastErrors();
        EXPECT_FALSE(theirs.PowerUpTemplateLookup);
        EXPECT_EQ(theirs.Provider().gameParameters, &scenes::GameAssets::Get().GameParameters);
        EXPECT_NE(theirs.Provider().gameParameters, mine.Provider().gameParameters);
    }
    EXPECT_EQ(&scenes::TrackAssets::Get(), &mine);
    EXPECT_TRUE(mine.PowerUpTemplateLookup);
}

TEST_F(TrackContent, SegmentsCarryThePowerUpsThatExist) {
    scenes::TrackAssets assets(&w.gameParameters);
    ASSERT_TRUE(assets.LoadFromTexts(files));
    // The load ran with no lookup set, so the power-ups named in the file have no templates to
    // point to yet.
    EXPECT_TRUE(assets.FindSegment("Easy4Short")->possiblePowerUps.empty()) << "none exist yet";
    const engine::Template damage{"DamagePowerUp", [](engine::GameObject& root) {
                                      root.AddComponent<player::PlaceablePowerUp>();
                                  }};
    // Answers null for kinds it does not know. The segment ends up holding the address of `damage`
    // itself, so the template has to stay alive while the segment's list is used.
    assets.PowerUpTemplateLookup = [&](const std::string& kind) {
        return kind == "DamagePowerUp" ? &damage : nullptr;
    };
    // Fills in the segments that are already loaded, with no second load. It has to come after the
    // lookup is set.
    assets.ResolvePowerUps();
    const auto* segment = assets.FindSegment("Easy4Short");
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(segment->possiblePowerUps.size(), 1u);
    EXPECT_EQ(segment->possiblePowerUps[0], &damage);
    EXPECT_TRUE(assets.FindSegment("Widen4To5")->possiblePowerUps.empty()) << "unions carry none";
    // Instantiates the prefab after resolving, to show that the list reaches a segment laid in the
    // world and not just the loaded definition.
    auto* made = engine::InstantiateAs<track::TrackSegment>(segment->prefab);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->PossiblePowerUps().size(), 1u);
}
