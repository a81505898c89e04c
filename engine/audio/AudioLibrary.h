#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/audio/SynthRecipe.h"

namespace engine {

// Every clip the game plays, by name, made from the recipes. Asking for a clip never waits
// for its synthesis: Get() hands out a clip of the right length at once, whose samples
// Step() renders a slice at a time, frame after frame, shortest clip first (so the click
// of a button is there long before the music). A silent library (no device to hear it)
// renders nothing at all: its clips keep time and play silent. Main thread, no threads.
class AudioLibrary {
  public:
    // The recipe file shipped with the game, relative to the content folder.
    static constexpr const char* kRecipeFile = "audio/clips.json";
    // Note frames synthesised per Step(): about 2 ms of work here (20 ns a note frame), so
    // every shipped clip is ready about a second after the start, well inside the loading
    // screen's fades, the effects within the first few frames.
    static constexpr std::int64_t kStepBudget = 100000;

    explicit AudioLibrary(int sampleRate = 48000);

    // Adds (or replaces) the recipes of a document. Each bad clip is logged with the file,
    // the place inside it and what is wrong, and left out; false if anything was wrong.
    bool LoadRecipes(std::string_view jsonText, std::string_view sourceName);
    // Reads the file through the engine's file system; a missing file is logged.
    bool LoadRecipeFile(const std::string& path);

    // Empty for a name with no recipe. The clip may still be silent (see Ready()).
    AudioClipPtr Get(std::string_view name);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;
    // Renders every clip now (tools and tests); a silent library only makes their lengths.
    void BuildAll();

    // Renders up to `budget` note frames of the clips asked for; false when none is left.
    bool Step(std::int64_t budget = kStepBudget);
    // Clips asked for whose samples are still to come.
    std::size_t PendingCount() const { return jobs_.size(); }

    void SetSilent(bool silent) { silent_ = silent; }
    bool Silent() const { return silent_; }
    int SampleRate() const { return sampleRate_; }

  private:
    struct Entry {
        ClipRecipe recipe;
        AudioClipPtr clip;
    };
    struct Job {
        std::shared_ptr<AudioClip> clip;
        std::unique_ptr<SynthJob> synth;
    };

    int sampleRate_;
    bool silent_ = false;
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<Job> jobs_;
};

}  // namespace engine
