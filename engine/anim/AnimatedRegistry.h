#pragma once

// The enabled players of one kind, in the order they were enabled (internal to anim).

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine::anim_detail {

template <class T>
class AnimatedRegistry {
  public:
    void Add(T* t) {
        if (std::find(items_.begin(), items_.end(), t) == items_.end())
            items_.push_back(t);
    }
    // While a walk runs the slot is emptied and closed afterwards.
    void Remove(T* t) {
        auto it = std::find(items_.begin(), items_.end(), t);
        if (it == items_.end())
            return;
        if (walking_ > 0) {
            *it = nullptr;
            holes_ = true;
        } else {
            items_.erase(it);
        }
    }
    // Those enabled during the walk wait for the next one.
    template <class F>
    void ForEach(F&& f) {
        ++walking_;
        const std::size_t n = items_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (T* t = items_[i])
                f(*t);
        }
        if (--walking_ == 0 && holes_) {
            std::erase(items_, nullptr);
            holes_ = false;
        }
    }
    std::size_t size() const { return items_.size(); }

  private:
    std::vector<T*> items_;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace engine::anim_detail
