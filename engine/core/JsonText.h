#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// A JSON text read in full, or the reason it cannot be: a syntax error and a number
// beyond what a double holds (1e400) alike, with where it lies.
struct JsonText {
    nlohmann::json value;  // null when the text is refused
    std::string error;  // empty when read: "number overflow parsing '1e400' at line 3, column 24"
    // The JSON pointer of the value being read when it failed ("" for the whole text).
    std::string pointer;

    bool ok() const { return error.empty(); }
    // One line for a reader: "<source>: <pointer>: not valid JSON: <error>".
    std::string Describe(std::string_view source) const;
};

// Never throws; a refusal costs one more pass over the text to find the place.
JsonText ParseJson(std::string_view text);

}  // namespace engine
