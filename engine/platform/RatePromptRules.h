#pragma once

#include <string_view>

namespace engine {

// What the player answered the rate prompt last.
enum class RateChoice { None, Later, Rated, Never };

const char* ToString(RateChoice choice);
// "none", "later", "rated" or "never"; None for anything else.
RateChoice ParseRateChoice(std::string_view word);

// The counters the rate prompt keeps between launches.
struct RatePromptState {
    int launches = 0;
    int gameOvers = 0;
    // The game over from which it may show again.
    int nextAt = 0;
    RateChoice choice = RateChoice::None;
    bool operator==(const RatePromptState&) const = default;
};

// The usual rules of such prompts: never before the third launch and the fifth game over;
// after "later", again ten game overs on; never again after "rate" or "never".
struct RatePromptRules {
    static constexpr int MinLaunches = 3;
    static constexpr int FirstGameOvers = 5;
    static constexpr int GameOversAfterLater = 10;
    // Counters beyond this stop counting (and saturate when read back).
    static constexpr int MaxCount = 1000000;

    static RatePromptState Fresh() { return {0, 0, FirstGameOvers, RateChoice::None}; }
    static void CountLaunch(RatePromptState& s);
    static void CountGameOver(RatePromptState& s);
    static bool MayShow(const RatePromptState& s);
    static void Answer(RatePromptState& s, RateChoice choice);
};

}  // namespace engine
