/*
 * Decides when the rate prompt may appear, working only on the state passed in, and converts
 * choices to and from their saved words. Saving is left to the caller.
 */
#include "engine/platform/RatePromptRules.h"

#include <algorithm>

namespace engine {

const char* ToString(RateChoice choice) {
    switch (choice) {
        case RateChoice::None:
            return "none";
        case RateChoice::Later:
            return "later";
        case RateChoice::Rated:
            return "rated";
        case RateChoice::Never:
            return "never";
    }
    return "none";
}

RateChoice ParseRateChoice(std::string_view word) {
    // Reuses ToString, so the words read always match those written; "none" falls through to None.
    for (RateChoice c : {RateChoice::Later, RateChoice::Rated, RateChoice::Never}) {
        if (word == ToString(c))
            return c;
    }
    return RateChoice::None;
}

void RatePromptRules::CountLaunch(RatePromptState& s) {
    s.launches = std::min(s.launches + 1, MaxCount);
}

void RatePromptRules::CountGameOver(RatePromptState& s) {
    s.gameOvers = std::min(s.gameOvers + 1, MaxCount);
}

bool RatePromptRules::MayShow(const RatePromptState& s) {
    if (s.choice == RateChoice::Rated || s.choice == RateChoice::Never)
        return false;
    // The larger bound wins, so a saved nextAt of 0 still waits for game over 5.
    return s.launches >= MinLaunches && s.gameOvers >= std::max(s.nextAt, FirstGameOvers);
}

void RatePromptRules::Answer(RatePromptState& s, RateChoice choice) {
    s.choice = choice;
    // "Later" at game over 7 sets nextAt to 17. The cap keeps nextAt within reach of gameOvers,
    // which stops at the same maximum.
    if (choice == RateChoice::Later)
        s.nextAt = std::min(s.gameOvers + GameOversAfterLater, MaxCount);
}

}  // namespace engine
