#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tessvane::player {

// The boosts running now, by kind, with the game time each one ends at: what the
// on-screen chips show. Process-wide and fixed in size (nothing is allocated); a power-up
// adds its boost when it starts and removes it however it ends.
class RunningBoosts {
  public:
    static constexpr int Capacity = 32;

    // `kind` must outlive the entry (the kinds' names are constants).
    static void Add(std::uint64_t id, std::string_view kind, float endsAt);
    static void Remove(std::uint64_t id);
    // Seconds left of the longest running boost of `kind` at game time `now`; 0 for none.
    static float Remaining(std::string_view kind, float now);
    static int Count();
    static void Clear();

  private:
    struct Entry {
        std::uint64_t id;
        std::string_view kind;
        float endsAt;
    };
    static std::array<Entry, Capacity> entries;
    static int count;
};

}  // namespace tessvane::player
