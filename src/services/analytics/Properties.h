#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/AnalyticsValue.h"

namespace tessvane::services::analytics {

// Named values of an event or of the user (integers, booleans, texts), in the order they
// were first added.
class Properties {
  public:
    using Value = engine::AnalyticsValue;
    using Pair = std::pair<std::string, Value>;

    Properties() = default;
    // A copy of `source`, or empty without one.
    explicit Properties(const Properties* source) {
        if (source)
            pairs = source->pairs;
    }
    static Properties Empty() { return Properties(); }
    static Properties From(const Properties& properties) { return Properties(&properties); }

    // Sets the key's value, replacing an earlier one in its place.
    Properties& Add(std::string_view key, Value value);
    // A text, not the boolean a bare literal would otherwise become.
    Properties& Add(std::string_view key, const char* text) {
        return Add(key, Value(std::string(text)));
    }

    std::optional<Value> Get(std::string_view key) const;
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t Count() const { return pairs.size(); }
    auto begin() const { return pairs.begin(); }
    auto end() const { return pairs.end(); }

    // A copy of the pairs: what a sender hands to its service.
    engine::AnalyticsParameters Data() const { return pairs; }
    // Every pair of this and of `other`; `other`'s value wins for a key in both, which
    // keeps the place it had here.
    Properties Merge(const Properties& other) const;

    bool operator==(const Properties&) const = default;

  private:
    const Value* Find(std::string_view key) const;
    engine::AnalyticsParameters pairs;
};

}  // namespace tessvane::services::analytics
