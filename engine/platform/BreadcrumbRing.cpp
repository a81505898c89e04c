#include "engine/platform/BreadcrumbRing.h"

#include <algorithm>

namespace engine {

void BreadcrumbRing::Add(std::string_view text) {
    const std::uint64_t n = added_.load(std::memory_order_relaxed);
    Entry& e = entries_[n % kCapacity];
    const std::size_t length = std::min(text.size(), kEntryBytes);
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // One line per breadcrumb in a report; UTF-8 bytes pass as they are.
        e.text[i] = (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    }
    e.length = static_cast<std::uint16_t>(length);
    // Counted only once whole: a handler interrupting the copy sees the older count.
    std::atomic_signal_fence(std::memory_order_release);
    added_.store(n + 1, std::memory_order_release);
}

void BreadcrumbRing::Clear() {
    added_.store(0, std::memory_order_release);
}

std::size_t BreadcrumbRing::kept() const {
    const std::uint64_t n = added();
    return n < kCapacity ? static_cast<std::size_t>(n) : kCapacity;
}

std::string_view BreadcrumbRing::Get(std::size_t i) const {
    const std::uint64_t n = added();
    const std::size_t k = kept();
    if (i >= k)
        return {};
    const Entry& e = entries_[(n - k + i) % kCapacity];
    return std::string_view(e.text, e.length);
}

}  // namespace engine
