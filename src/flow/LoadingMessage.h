#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace tessvane::flow {

// The loading screen's hints: the four keys in an order shuffled once per process, then
// taken in turn.
class LoadingMessage {
  public:
    static constexpr std::size_t Count = 4;

    // The next hint, translated.
    static std::string GetRandomMessage();
    // The keys in the order they come.
    static const std::array<std::string, Count>& Keys();
    // For tests: shuffled again on next use, from the first.
    static void Reset();

  private:
    static std::array<std::string, Count>& messagesKeys();
    static inline bool shuffled = false;
    static inline std::size_t index = 0;
};

}  // namespace tessvane::flow
