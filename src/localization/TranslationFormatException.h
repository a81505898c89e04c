#pragma once

#include <stdexcept>
#include <string>

namespace tessvane::localization {

// A table that cannot be read as one: no translator is built from it.
class TranslationFormatException : public std::runtime_error {
  public:
    explicit TranslationFormatException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessvane::localization
