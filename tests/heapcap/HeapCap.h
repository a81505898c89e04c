#pragma once

#include <cstddef>

namespace heapcap {

// The C++ heap of this process (operator new, all forms but the aligned ones), in bytes
// as the allocator hands them out. Linked only into the program that checks hostile input
// is refused within a bounded amount of memory.
std::size_t InUse();
// The most in use since the last ResetPeak.
std::size_t Peak();
void ResetPeak();

// From now on an allocation that would take the heap in use past `bytes` throws
// std::bad_alloc (nothrow forms return null); 0 lifts the cap.
void SetCap(std::size_t bytes);

// Caps the heap at what is in use now plus `extra` for its lifetime.
class Scope {
  public:
    explicit Scope(std::size_t extra) {
        ResetPeak();
        base_ = InUse();
        SetCap(base_ + extra);
    }
    ~Scope() { SetCap(0); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Bytes above the start at the worst moment so far.
    std::size_t Grown() const { return Peak() > base_ ? Peak() - base_ : 0; }

  private:
    std::size_t base_ = 0;
};

}  // namespace heapcap
