/*
 * Keeps the pairs as a flat list searched from the front; Add looks for the key first, which keeps
 * keys unique.
 */
#include "src/services/analytics/Properties.h"

namespace tessvane::services::analytics {

Properties& Properties::Add(std::string_view key, Value value) {
    for (auto& [k, v] : pairs) {
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    }
    pairs.emplace_back(std::string(key), std::move(value));
    return *this;
}

const Properties::Value* Properties::Find(std::string_view key) const {
    for (const auto& [k, v] : pairs) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

std::optional<Properties::Value> Properties::Get(std::string_view key) const {
    if (const Value* v = Find(key))
        return *v;
    return std::nullopt;
}

// Works on a copy, so neither operand changes: {a:1, b:2} merged with {b:3, c:4} gives {a:1, b:3,
// c:4}.
Properties Properties::Merge(const Properties& other) const {
    Properties merged(this);
    for (const auto& [k, v] : other.pairs)
        merged.Add(k, v);
    return merged;
}

}  // namespace tessvane::services::analytics
