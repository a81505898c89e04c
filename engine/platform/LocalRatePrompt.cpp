/*
 * Counts launches and game overs, asks RatePromptRules whether a rating may be requested, and
 * records the answer. State loads the counters on first use and counts the launch in the same
 * step, so SetDelegate and both ask methods call it before anything else. Show opens a RateDialog,
 * whose callback comes back through self_ to Answered. Changes are saved as they happen, unless
 * there is no path or the file was left alone.
 */
#include "engine/platform/LocalRatePrompt.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/LocalJsonFile.h"
#include "engine/platform/RateDialog.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"

namespace engine {

namespace {

// A counter of the file, clamped; nothing when it is not an integer.
std::optional<int> Counter(const nlohmann::json& j, const char* name) {
    const auto it = j.find(name);
    // A number written as 3.0 is a float to the parser, so it counts as no integer and the whole
    // set is refused.
    if (it == j.end() || !it->is_number_integer())
        return std::nullopt;
    // Non-negative integers read as unsigned, so the largest ones do not wrap.
    if (it->is_number_unsigned())
        return static_cast<int>(std::min<std::uint64_t>(
            it->get<std::uint64_t>(), static_cast<std::uint64_t>(RatePromptRules::MaxCount)));
    // From a parsed file only negative values get this far, so -5 becomes 0; 2000000 took the
    // branch above and became 1000000.
    return static_cast<int>(
        std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, RatePromptRules::MaxCount));
}

struct SavedCounters {
    int launches = 0;
    int gameOvers = 0;
    int nextAt = 0;
};

// All three counters or nothing.
std::optional<SavedCounters> Counters(const nlohmann::json& j) {
    const auto launches = Counter(j, "launches");
    const auto gameOvers = Counter(j, "gameOvers");
    const auto nextAt = Counter(j, "nextAt");
    if (!launches || !gameOvers || !nextAt)
        return std::nullopt;
    return SavedCounters{*launches, *gameOvers, *nextAt};
}

}  // namespace

LocalRatePrompt::LocalRatePrompt(std::string path)
    : path_(std::move(path)), self_(std::make_shared<LocalRatePrompt*>(this)) {
    if (!path_.empty())
        LocalJsonFile::RemoveLeftover(path_);
}

// An open dialog holds its own copy of self_, so it finds null there and drops the answer instead
// of calling into a destroyed prompt.
LocalRatePrompt::~LocalRatePrompt() {
    *self_ = nullptr;
}

const RatePromptState& LocalRatePrompt::State() {
    if (!state_)
        Load();
    return *state_;
}

void LocalRatePrompt::Load() {
    // Each path below that cannot use the file keeps this fresh state, with nextAt at 5.
    RatePromptState state = RatePromptRules::Fresh();
    const std::string& path = path_;
    LocalJsonFile file = path.empty() ? LocalJsonFile{} : LocalJsonFile::Read(path, kMaxFileBytes);
    if (file.status == LocalJsonFile::Status::LeftAlone) {
        // Nothing resets this flag, so Save does nothing for the rest of this object's life.
        leftAlone_ = true;
        Log::Error("Rate prompt counters cannot be opened, counting in memory only: " +
                   file.problem);
    } else if (file.status == LocalJsonFile::Status::Refused) {
        Log::Warning("Rate prompt counters refused, counting again: " + file.problem);
    } else if (file.status == LocalJsonFile::Status::Read) {
        const nlohmann::json& j = file.value;
        // A value that is not an object yields no counters and ends in the refusal below, as does
        // a missing or non-string choice.
        const auto counters = j.is_object() ? Counters(j) : std::nullopt;
        const auto choice = j.is_object() ? j.find("choice") : j.end();
        if (counters && choice != j.end() && choice->is_string()) {
            // An unknown choice word does not refuse the file: it parses to None and the counters
            // are kept.
            state = {counters->launches, counters->gameOvers, counters->nextAt,
                     ParseRateChoice(choice->get_ref<const std::string&>())};
        } else {
            Log::Warning("Rate prompt counters refused, counting again: " +
                         LocalJsonFile::SetAside(path, path + ": not the prompt's counters"));
        }
    }
    // Runs once per prompt object, since state_ is never cleared. A first run saves 1 launch, 0
    // game overs and nextAt 5.
    RatePromptRules::CountLaunch(state);
    state_ = state;
    Save();
}

// Needs state_ to be set, so callers go through State or Load first.
void LocalRatePrompt::Save() {
    if (path_.empty() || leftAlone_)
        return;
    const RatePromptState& s = *state_;
    const nlohmann::json j = {{"launches", s.launches},
                              {"gameOvers", s.gameOvers},
                              {"nextAt", s.nextAt},
                              {"choice", ToString(s.choice)}};
    if (!LocalJsonFile::Write(path_, j))
        Log::Warning("Could not save the rate prompt's counters to " + path_);
}

void LocalRatePrompt::SetDelegate(std::weak_ptr<RatePromptDelegate> delegate) {
    delegate_ = std::move(delegate);
    // The first use in a process is its launch.
    State();
}

void LocalRatePrompt::AskForReview() {
    State();
    // Counted and saved before any check, so a game over still counts when the rules or the
    // delegate turn the prompt down.
    RatePromptRules::CountGameOver(*state_);
    Save();
    if (!RatePromptRules::MayShow(*state_))
        return;
    // A delegate that is unset or gone raises no objection; only a live one can refuse.
    const auto delegate = delegate_.lock();
    if (delegate && !delegate->CanShowRateMyAppDialog())
        return;
    Show();
}

void LocalRatePrompt::AskForReviewNow() {
    State();
    Show();
}

void LocalRatePrompt::Show() {
    if (dialog_)
        return;
    // Told before the dialog is built, because Open reads texts_: words set through SetTexts
    // during this call still reach the screen.
    if (const auto delegate = delegate_.lock())
        delegate->OnBeforeShowingRateMyAppDialog();
    dialog_ = &RateDialog::Open(texts_, [self = self_](RateChoice choice) {
        if (LocalRatePrompt* prompt = *self)
            prompt->Answered(choice);
    });
}

void LocalRatePrompt::Answered(RateChoice choice) {
    // The answer is stored before the store page opens, so it does not depend on the player coming
    // back to the game.
    RatePromptRules::Answer(*state_, choice);
    Save();
    if (choice == RateChoice::Rated && !storePage_.empty())
        UrlOpener::Get().Open(storePage_);
}

RateDialog* LocalRatePrompt::dialog() const {
    return dialog_.get();
}

}  // namespace engine
