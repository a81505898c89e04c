#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// What an analytics event or user property may carry.
using AnalyticsValue = std::variant<int, bool, std::string>;
// Named values in the order they were added.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

}  // namespace engine
