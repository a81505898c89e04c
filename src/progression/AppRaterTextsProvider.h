#pragma once

#include <string>

namespace tessvane::progression {

// The words of the rate prompt.
class AppRaterTextsProvider {
  public:
    virtual ~AppRaterTextsProvider() = default;
    virtual std::string Title() = 0;
    virtual std::string Message() = 0;
    virtual std::string RateButton() = 0;
    virtual std::string LaterButton() = 0;
    virtual std::string NeverButton() = 0;
};

}  // namespace tessvane::progression
