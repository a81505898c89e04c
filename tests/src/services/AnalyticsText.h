/*
 * Turns analytics parameters into one line of text, in their stored order, so tests can compare
 * whole sets with a single string.
 */
#pragma once

#include <string>

#include "engine/platform/AnalyticsValue.h"

namespace tessvane::services::testing {

// "key=value,key=value", values as the log writes them.
inline std::string Flat(const engine::AnalyticsParameters& p) {
    std::string out;
    for (const auto& [k, v] : p) {
        // Puts commas only between entries; an empty set gives an empty string.
        if (!out.empty())
            out += ",";
        out += k + "=";
        // Anything other than int or bool must be a string, or std::get throws.
        if (const int* i = std::get_if<int>(&v))
            out += std::to_string(*i);
        else if (const bool* b = std::get_if<bool>(&v))
            out += *b ? "true" : "false";
        else
            out += std::get<std::string>(v);
    }
    return out;
}

}  // namespace tessvane::services::testing
