#pragma once

#include <string>

namespace tessvane::progression {

// Opens the application's store page so the player can rate it there.
class AppRating {
  public:
    // Built from the configured store address pattern and application id.
    AppRating();

    void Rate();

    std::string url;
};

}  // namespace tessvane::progression
