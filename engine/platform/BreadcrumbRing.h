#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// The last breadcrumbs of a run, kept where a fatal-signal handler can read them: fixed
// storage, nothing allocated, and an entry written whole before it is counted. Texts are
// cut to one line of kEntryBytes; control bytes become '?'.
class BreadcrumbRing {
  public:
    static constexpr std::size_t kCapacity = 64;
    static constexpr std::size_t kEntryBytes = 160;

    void Add(std::string_view text);
    void Clear();

    // Added since the start (or the last Clear), kept or not.
    std::uint64_t added() const { return added_.load(std::memory_order_acquire); }
    std::size_t kept() const;
    // The i-th kept breadcrumb, oldest first; its number among all added is `added() -
    // kept() + i + 1`.
    std::string_view Get(std::size_t i) const;

  private:
    struct Entry {
        std::uint16_t length = 0;
        char text[kEntryBytes];
    };
    Entry entries_[kCapacity];
    std::atomic<std::uint64_t> added_{0};
};

}  // namespace engine
