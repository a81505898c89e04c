#include "engine/audio/AudioLibrary.h"

#include "engine/audio/Synth.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace engine {

AudioLibrary::AudioLibrary(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

bool AudioLibrary::LoadRecipes(std::string_view jsonText, std::string_view sourceName) {
    RecipeSet set = ParseRecipes(jsonText, sourceName);
    for (const std::string& error : set.errors)
        Log::Error(error);
    for (ClipRecipe& recipe : set.clips) {
        std::string name = recipe.name;
        entries_.insert_or_assign(std::move(name), Entry{std::move(recipe), nullptr});
    }
    return set.errors.empty();
}

bool AudioLibrary::LoadRecipeFile(const std::string& path) {
    auto text = FileSystem::Get().ReadText(path);
    if (!text) {
        Log::Error(path + ": cannot read the sound recipes; those sounds will be silent");
        return false;
    }
    return LoadRecipes(*text, path);
}

AudioClipPtr AudioLibrary::Get(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end())
        return nullptr;
    Entry& entry = it->second;
    if (!entry.clip)
        entry.clip = Synth::Render(entry.recipe, sampleRate_);
    return entry.clip;
}

bool AudioLibrary::Has(std::string_view name) const {
    return entries_.find(name) != entries_.end();
}

std::vector<std::string> AudioLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& [name, entry] : entries_)
        names.push_back(name);
    return names;
}

void AudioLibrary::BuildAll() {
    for (auto& [name, entry] : entries_) {
        if (!entry.clip)
            entry.clip = Synth::Render(entry.recipe, sampleRate_);
    }
}

}  // namespace engine
