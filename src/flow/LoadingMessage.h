#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace tessvane::flow {

// The loading screen's hints: the four keys in an order shuffled once per engine (on first
// use), then taken in turn.
class LoadingMessage {
  public:
    static constexpr std::size_t Count = 4;

    // The next hint, translated.
    static std::string GetRandomMessage();
    // The keys in the order they come.
    static const std::array<std::string, Count>& Keys();
};

}  // namespace tessvane::flow
