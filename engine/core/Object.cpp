/*
 * Keeps the process-wide slot table that turns weak handles back into object pointers.
 * Construction claims a slot and copies its generation; destruction empties the slot, raises the
 * generation and offers the slot for reuse. Resolve compares generations, so an old handle yields
 * null even when its slot holds a newer object.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
    std::uint32_t lastId = 0;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    Table& t = table();
    if (t.free.empty()) {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    } else {
        slot_ = t.free.back();
        t.free.pop_back();
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
    // Ids count up separately from slots, so a reused slot still gets a new id.
    id_ = ++t.lastId;
    ++t.live;
}

Object::~Object() {
    Table& t = table();
    t.slots[slot_].object = nullptr;
    // A handle {5, 1} stops matching once slot 5 moves to generation 2.
    ++t.slots[slot_].generation;
    t.free.push_back(slot_);
    --t.live;
}

Object* Object::Resolve(Handle h) {
    if (h.slot == 0)
        return nullptr;
    const Table& t = table();
    if (h.slot >= t.slots.size())
        return nullptr;
    const Slot& s = t.slots[h.slot];
    return s.generation == h.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() {
    return table().live;
}

}  // namespace engine
