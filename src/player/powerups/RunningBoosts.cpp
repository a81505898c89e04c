/*
 * Holds the running boosts in an unsorted array of which the first `count` slots are in use. Gaps
 * are filled with the last entry, so order is not kept and readers must scan.
 */
#include "src/player/powerups/RunningBoosts.h"

#include <algorithm>

namespace tessvane::player {

std::array<RunningBoosts::Entry, RunningBoosts::Capacity> RunningBoosts::entries{};
int RunningBoosts::count = 0;

void RunningBoosts::Add(std::uint64_t id, std::string_view kind, float endsAt) {
    // Adding a known id again replaces its entry, so a boost is never listed twice.
    Remove(id);
    if (count == Capacity) {
        // More boosts than can run at once: the one ending first makes room.
        auto first =
            std::min_element(entries.begin(), entries.begin() + count,
                             [](const Entry& a, const Entry& b) { return a.endsAt < b.endsAt; });
        *first = entries[static_cast<std::size_t>(--count)];
    }
    entries[static_cast<std::size_t>(count++)] = Entry{id, kind, endsAt};
}

void RunningBoosts::Remove(std::uint64_t id) {
    for (int i = 0; i < count; ++i) {
        if (entries[static_cast<std::size_t>(i)].id == id) {
            entries[static_cast<std::size_t>(i)] = entries[static_cast<std::size_t>(--count)];
            return;
        }
    }
}

// With two boosts of a kind ending at 12 and 15, the answer at 10 is 5. Starting from 0 keeps an
// overdue entry from giving a negative time.
float RunningBoosts::Remaining(std::string_view kind, float now) {
    float left = 0;
    for (int i = 0; i < count; ++i) {
        const Entry& e = entries[static_cast<std::size_t>(i)];
        if (e.kind == kind)
            left = std::max(left, e.endsAt - now);
    }
    return left;
}

int RunningBoosts::Count() {
    return count;
}

void RunningBoosts::Clear() {
    count = 0;
}

}  // namespace tessvane::player
