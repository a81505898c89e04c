#pragma once

#include <stdexcept>
#include <string>

namespace tessvane::localization {

// Neither the asked-for table nor the fallback one exists: no translator can be built.
class LanguageNotFoundException : public std::runtime_error {
  public:
    explicit LanguageNotFoundException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessvane::localization
