#pragma once

#include <stdexcept>
#include <string>

namespace tessvane::localization {

// A localized text component on an object that has no text to write into.
class InvalidLocalizedText : public std::runtime_error {
  public:
    explicit InvalidLocalizedText(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessvane::localization
