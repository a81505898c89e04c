#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "src/scenes/TrackTemplates.h"
#include "src/track/CubesSpawner.h"
#include "src/track/SegmentsProvider.h"
#include "src/track/StageConfiguration.h"

namespace tessvane::scenes {

// The track's data assets, made once per engine from content/track (on first use) and
// shared by every load of "Main" in it: the formation assets, the segment templates, one
// stage configuration per stage, the segments provider with its unions, and the cube
// template. They end with the engine, before the engine's GameAssets they lean on.
//
// Files (all validated as a whole; on any error nothing of them is used, every problem is
// reported with its file and path, and the game plays the built-in track, BuiltInTrack.h):
//   track/spawners.json  formation assets, by name
//   track/segments.json  segment templates and which formations and power-ups they use
//   track/stages.json    each stage's weighted segment list, and the union segments
//   track/cube.json      the cube's band colours
class TrackAssets {
  public:
    static constexpr int StageCount = 7;

    // The current engine's, loaded from content/ on first use.
    static TrackAssets& Get();

    // Empty until loaded; `gameParameters` is what the stages and the provider use.
    explicit TrackAssets(player::GameParameters* gameParameters);
    TrackAssets(const TrackAssets&) = delete;
    TrackAssets& operator=(const TrackAssets&) = delete;

    struct Texts {
        std::string spawners;
        std::string segments;
        std::string stages;
        std::string cube;
    };
    // Replaces the content; only before the provider is initialised. False, with the
    // errors kept and logged, when anything is invalid; the previous content then stays.
    bool LoadFromTexts(const Texts& texts);
    // LoadFromTexts of the files, or, when they are unreadable or refused (false, their
    // errors kept and logged), of the built-in track: a loaded engine always has a track.
    bool Load();
    static bool ReadFiles(Texts& out, std::string& errors);
    const std::string& LastErrors() const { return lastErrors; }
    bool Loaded() const { return loaded; }

    // Power-up templates by kind name ("DamagePowerUp", "SpeedShotPowerUp",
    // "MultiShotPowerUp"); none until the power-ups exist, so segments carry none.
    std::function<const engine::Template*(const std::string&)> PowerUpTemplateLookup;
    // Gives the segment templates the power-ups the lookup finds now. Before the provider
    // is initialised (the start of every load of "Main" does it).
    void ResolvePowerUps();

    track::SegmentsProvider& Provider() { return content->provider; }
    track::StageConfiguration& Stage(int stage) {
        return *content->stages[static_cast<std::size_t>(stage)];
    }
    track::CubesSpawner* FindSpawner(const std::string& name) const;
    const track::TrackSegmentTemplate* FindSegment(const std::string& name) const;
    const engine::Template& CubeTemplate() const { return content->cubeTemplate; }
    std::size_t SpawnerCount() const { return content->spawners.size(); }
    std::size_t SegmentCount() const { return content->segments.size(); }

    struct Content {
        std::vector<std::unique_ptr<track::CubesSpawner>> spawners;
        std::vector<std::unique_ptr<SegmentDesign>> designs;
        std::vector<std::unique_ptr<track::TrackSegmentTemplate>> segments;
        std::array<std::unique_ptr<track::StageConfiguration>, StageCount> stages;
        track::SegmentsProvider provider;
        engine::Template cubeTemplate;
    };

  private:
    // How the engine's services hold them.
    struct Held;

    // LoadFromTexts without the log line.
    bool Take(const Texts& texts);

    player::GameParameters* gameParameters;
    std::unique_ptr<Content> content;
    std::string lastErrors;
    bool loaded = false;
};

}  // namespace tessvane::scenes
