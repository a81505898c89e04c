#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Transform;

// Tells one system which of the Transforms it watches changed since it last looked: their
// world pose (themselves or through a parent), their object's layer, or a change the
// system noticed itself. It then visits those and no others. A watched Transform lists its
// tag once, at its first change, until the list is taken, so its own cost is a flag check.
// A Transform has at most one watcher.
class TransformWatcher {
  public:
    TransformWatcher() = default;
    ~TransformWatcher();
    TransformWatcher(const TransformWatcher&) = delete;
    TransformWatcher& operator=(const TransformWatcher&) = delete;

    // The tag `t` is watched under; each Watch of it needs an Unwatch. A Transform watched
    // by another watcher is left alone (0).
    std::uint32_t Watch(Transform& t);
    void Unwatch(std::uint32_t tag);
    // The Transform watched under a tag (null once it is destroyed).
    Transform* Watched(std::uint32_t tag) const;

    // Lists `t` as changed for a reason of the watcher's own.
    void Notice(std::uint32_t tag);

    // Moves the tags listed since the last Take into `out` (cleared first), each once and
    // in the order of their first change; their Transforms list themselves again at their
    // next change.
    void Take(std::vector<std::uint32_t>& out);

  private:
    friend class Transform;
    struct Entry {
        Transform* transform = nullptr;
        int uses = 0;
        bool listed = false;
    };
    void List(std::uint32_t tag);
    void Forget(std::uint32_t tag);  // its Transform is being destroyed

    std::vector<Entry> entries_{1};  // tag 0 is none
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> listed_;
};

}  // namespace engine
