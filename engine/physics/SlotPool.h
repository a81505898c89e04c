#pragma once

// The world's slot storage. Only the physics sources include this.

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/physics/SlotRef.h"

namespace engine::physics_detail {

// Slots of one kind, recycled once freed. Addresses are stable (Bullet objects point at
// their slot); references are checked against the slot's generation. `Slot` has the
// fields `index`, `generation` and `live`.
template <class Slot>
class SlotPool {
  public:
    Slot& Allocate() {
        std::uint32_t i;
        if (!free_.empty()) {
            i = free_.back();
            free_.pop_back();
        } else {
            i = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
            slots_.back().index = i;
        }
        Slot& s = slots_[i];
        s.live = true;
        return s;
    }

    // Empties the slot (its Bullet parts must be out of the world) and moves it on a
    // generation.
    void Free(Slot& s) {
        const std::uint32_t i = s.index;
        const std::uint32_t next = s.generation + 1;
        s = Slot{};
        s.index = i;
        s.generation = next;
        free_.push_back(i);
    }

    Slot* Get(SlotRef ref) {
        if (ref.index >= slots_.size())
            return nullptr;
        Slot& s = slots_[ref.index];
        return s.live && s.generation == ref.generation ? &s : nullptr;
    }
    static SlotRef RefOf(const Slot& s) { return {s.index, s.generation}; }

    // Slots made so far, live and free.
    std::size_t size() const { return slots_.size(); }

  private:
    std::deque<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine::physics_detail
