/*
 * Keeps recipes by name and turns them into clips on demand. The first Get() for a name caches a
 * pending clip and queues a synthesis job for it; Step() works through the queue and publishes
 * each finished result into the clip the caller already holds. Step() therefore has to be called
 * repeatedly, or BuildAll() once, for queued clips to become audible.
 */
#include "engine/audio/AudioLibrary.h"

#include <algorithm>
#include <climits>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace engine {

AudioLibrary::AudioLibrary(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

bool AudioLibrary::LoadRecipes(std::string_view jsonText, std::string_view sourceName) {
    RecipeSet set = ParseRecipes(jsonText, sourceName);
    for (const std::string& error : set.errors)
        Log::Error(error);
    for (ClipRecipe& recipe : set.clips) {
        // Copied first because the recipe itself is moved into the entry on the next line.
        std::string name = recipe.name;
        // Replacing an entry also clears its cached clip, so the next Get() makes a new one from
        // the new recipe. Holders of the old clip keep it, and a job already queued for it still
        // runs.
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
    if (!entry.clip) {
        // The length comes from the recipe alone, before any synthesis. The samples rendered later
        // must match it exactly, or Publish() ignores them.
        const std::int64_t frames = Synth::FrameCount(entry.recipe, sampleRate_);
        auto clip = AudioClip::MakePending(entry.recipe.name, sampleRate_, frames);
        // Decided once per clip: the clip is cached either way, so later calls return it without
        // queuing a job.
        if (!silent_)
            jobs_.push_back({clip, std::make_unique<SynthJob>(entry.recipe, sampleRate_)});
        entry.clip = std::move(clip);
    }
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
    // Get() fills in entries but never inserts one, so the iteration stays valid.
    for (auto& [name, entry] : entries_)
        Get(name);
    while (Step(INT64_MAX)) {
    }
}

bool AudioLibrary::Step(std::int64_t budget) {
    while (!jobs_.empty() && budget > 0) {
        // Chosen again on each pass, so a short clip asked for during a long render goes ahead of
        // it: with 500 and 90000 left, the 500 is finished first. On a tie the one queued earlier
        // wins.
        auto job = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
            return a.synth->RemainingWork() < b.synth->RemainingWork();
        });
        if (job->synth->Step(budget)) {
            job->clip->Publish(job->synth->TakeSamples());
            jobs_.erase(job);
        }
    }
    return !jobs_.empty();
}

}  // namespace engine
