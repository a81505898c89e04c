#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "src/common/Map.h"

namespace tessvane::localization {

// A value put into a translated text. Only its text form is ever used, so that is what it
// keeps: integers as plain decimal digits (a leading minus when negative), floating point
// as the shortest form that reads back the same, booleans as True and False.
class Value {
  public:
    Value() = default;
    Value(std::string s) : text(std::move(s)) {}
    Value(std::string_view s) : text(s) {}
    Value(const char* s) : text(s ? s : "") {}
    Value(bool b) : text(b ? "True" : "False") {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Value(T n)
        : text(std::to_string(n)) {}
    Value(double d);
    Value(float f) : Value(static_cast<double>(f)) {}

    const std::string& Text() const { return text; }
    bool operator==(const Value& other) const = default;

  private:
    std::string text;
};

// Positional values, the first one filling the placeholder of position 1.
using Values = std::vector<Value>;
// Named values, by exact (case-sensitive) name.
using NamedValues = common::DictionaryMap<std::string, Value>;
// Upper-case translation keys to their texts.
using TranslationMap = common::DictionaryMap<std::string, std::string>;

}  // namespace tessvane::localization
