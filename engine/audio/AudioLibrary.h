#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthRecipe.h"

namespace engine {

// Every clip the game plays, by name, synthesised from the recipes the first time it is
// asked for (or all at once with BuildAll(), to keep the work out of play). Main thread.
class AudioLibrary {
  public:
    // The recipe file shipped with the game, relative to the content folder.
    static constexpr const char* kRecipeFile = "audio/clips.json";

    explicit AudioLibrary(int sampleRate = 48000);

    // Adds (or replaces) the recipes of a document. Each bad clip is logged with the file,
    // the place inside it and what is wrong, and left out; false if anything was wrong.
    bool LoadRecipes(std::string_view jsonText, std::string_view sourceName);
    // Reads the file through the engine's file system; a missing file is logged.
    bool LoadRecipeFile(const std::string& path);

    // Empty for a name with no recipe.
    AudioClipPtr Get(std::string_view name);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;
    void BuildAll();

    int SampleRate() const { return sampleRate_; }

  private:
    struct Entry {
        ClipRecipe recipe;
        AudioClipPtr clip;
    };

    int sampleRate_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
