#pragma once

#include <cstdint>
#include <limits>

namespace engine::physics_detail {

// Names the slot a collider or body is simulated in: its index in the world's pool and
// the slot's generation. Freeing a slot moves it on a generation, so a reference kept
// from before reads as gone, never as whatever the slot serves next.
struct SlotRef {
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t index = kNone;
    std::uint32_t generation = 0;
    bool IsSet() const { return index != kNone; }
    friend bool operator==(const SlotRef&, const SlotRef&) = default;
};

}  // namespace engine::physics_detail
