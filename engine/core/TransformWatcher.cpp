/*
 * Hands out tags for watched Transforms and gathers the tags of changed ones until Take collects
 * them. Each Transform points back to its watcher and mirrors its entry's listed flag, so repeated
 * changes list it once. A tag can be reused only when its last use has ended and it is no longer
 * waiting in the list.
 */
#include "engine/core/TransformWatcher.h"

#include "engine/core/Transform.h"

namespace engine {

TransformWatcher::~TransformWatcher() {
    for (Entry& e : entries_) {
        if (e.transform)
            e.transform->watcher_ = nullptr;
    }
}

std::uint32_t TransformWatcher::Watch(Transform& t) {
    if (t.watcher_ == this) {
        ++entries_[t.watchTag_].uses;
        return t.watchTag_;
    }
    if (t.watcher_)
        return 0;
    std::uint32_t tag;
    if (!free_.empty()) {
        tag = free_.back();
        free_.pop_back();
    } else {
        tag = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
        // Every tag may be listed at once: room now, so a change never allocates.
        listed_.reserve(entries_.capacity());
    }
    entries_[tag] = Entry{&t, 1, false};
    t.watcher_ = this;
    t.watchTag_ = tag;
    return tag;
}

void TransformWatcher::Unwatch(std::uint32_t tag) {
    if (tag == 0 || tag >= entries_.size() || entries_[tag].uses == 0)
        return;
    Entry& e = entries_[tag];
    if (--e.uses > 0)
        return;
    if (e.transform) {
        e.transform->watcher_ = nullptr;
        e.transform->watchListed_ = false;
    }
    // A listed tag stays in the list until taken; it is not reused before.
    if (e.listed) {
        // The -1 marks a tag that Take must free. Notice ignores it, and putting it on free_ now
        // could give a new Transform a tag that is still listed for the old one.
        e.transform = nullptr;
        e.uses = -1;
        return;
    }
    e = Entry{};
    free_.push_back(tag);
}

Transform* TransformWatcher::Watched(std::uint32_t tag) const {
    return tag < entries_.size() ? entries_[tag].transform : nullptr;
}

void TransformWatcher::Notice(std::uint32_t tag) {
    if (tag != 0 && tag < entries_.size() && entries_[tag].uses > 0)
        List(tag);
}

void TransformWatcher::List(std::uint32_t tag) {
    Entry& e = entries_[tag];
    if (e.listed)
        return;
    e.listed = true;
    if (e.transform)
        e.transform->watchListed_ = true;
    listed_.push_back(tag);
}

void TransformWatcher::Forget(std::uint32_t tag) {
    // Only the pointer goes: the uses remain, so the tag stays reserved until its holders call
    // Unwatch.
    entries_[tag].transform = nullptr;
}

void TransformWatcher::Take(std::vector<std::uint32_t>& out) {
    out.clear();
    // The caller's old buffer becomes the new list, so two buffers trade places from call to call.
    // The reserve at the end covers a caller whose buffer is too small.
    out.swap(listed_);
    for (const std::uint32_t tag : out) {
        Entry& e = entries_[tag];
        e.listed = false;
        if (e.transform)
            e.transform->watchListed_ = false;
        // Unwatched while listed: free now that it has left the list.
        if (e.uses < 0) {
            e = Entry{};
            free_.push_back(tag);
        }
    }
    if (listed_.capacity() < entries_.capacity())
        listed_.reserve(entries_.capacity());
}

}  // namespace engine
