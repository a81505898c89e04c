#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine::rx::detail {

// A first-in first-out queue over one vector that keeps its capacity, so a pool that
// rents and returns in a steady rhythm allocates nothing (a deque frees and allocates
// blocks as its ends move).
template <class T>
class RingQueue {
  public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    template <class... Args>
    void emplace_back(Args&&... args) {
        if (count_ == items_.size())
            Grow(items_.empty() ? 16 : items_.size() * 2);
        items_[(head_ + count_) % items_.size()] = T(std::forward<Args>(args)...);
        ++count_;
    }
    // Room for `n` items: a pool that keeps room for every instance it made never grows
    // when they all come back.
    void reserve(std::size_t n) {
        if (n > items_.size())
            Grow(std::max(n, items_.empty() ? std::size_t{16} : items_.size() * 2));
    }
    T& front() { return items_[head_]; }
    void pop_front() {
        items_[head_] = T();
        head_ = (head_ + 1) % items_.size();
        --count_;
    }
    // Keeps the order of what stays.
    template <class Pred>
    void erase_if(Pred pred) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            T& item = items_[(head_ + i) % items_.size()];
            if (!pred(item))
                items_[(head_ + kept++) % items_.size()] = std::move(item);
        }
        for (std::size_t i = kept; i < count_; ++i)
            items_[(head_ + i) % items_.size()] = T();
        count_ = kept;
    }

  private:
    void Grow(std::size_t size) {
        std::vector<T> bigger(size);
        for (std::size_t i = 0; i < count_; ++i)
            bigger[i] = std::move(items_[(head_ + i) % items_.size()]);
        items_ = std::move(bigger);
        head_ = 0;
    }
    std::vector<T> items_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace engine::rx::detail
