#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A bounded single-producer single-consumer queue. The storage is allocated once; pushing
// and popping never allocate, lock or wait, so the audio callback can drain it.
// Indices count every item ever pushed/popped, so `PoppedCount()` doubles as "how many
// commands the consumer has finished with".
template <typename T>
class SpscRing {
  public:
    // Capacity is rounded up to a power of two.
    explicit SpscRing(std::size_t capacity) {
        std::size_t size = 1;
        while (size < capacity)
            size <<= 1;
        items_.resize(size);
        mask_ = size - 1;
    }

    std::size_t Capacity() const { return items_.size(); }

    // Producer side. False (and nothing stored) when the ring is full.
    bool Push(const T& item) {
        const std::uint64_t head = head_.load(std::memory_order_relaxed);
        const std::uint64_t tail = tail_.load(std::memory_order_acquire);
        if (head - tail >= items_.size())
            return false;
        items_[head & mask_] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    // The sequence number the next pushed item will get.
    std::uint64_t PushedCount() const { return head_.load(std::memory_order_relaxed); }

    // Consumer side: calls `fn(item)` for everything pushed so far, then publishes that
    // those items are done with.
    template <typename Fn>
    std::size_t Drain(Fn&& fn) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        const std::uint64_t head = head_.load(std::memory_order_acquire);
        for (std::uint64_t i = tail; i != head; ++i)
            fn(items_[i & mask_]);
        tail_.store(head, std::memory_order_release);
        return static_cast<std::size_t>(head - tail);
    }

    // Either side: items the consumer has finished with.
    std::uint64_t PoppedCount() const { return tail_.load(std::memory_order_acquire); }

  private:
    std::vector<T> items_;
    std::size_t mask_ = 0;
    alignas(64) std::atomic<std::uint64_t> head_{0};
    alignas(64) std::atomic<std::uint64_t> tail_{0};
};

}  // namespace engine
