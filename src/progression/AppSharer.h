#pragma once

#include <string>

namespace tessvane::progression {

// Opens the platform's share sheet with a text and the game's share link.
class AppSharer {
  public:
    // The share link, from the configuration (SocialLinks).
    static std::string Url();
    // The popover points at the last touch; what the player does with it is not reported.
    void ShareUrl(const std::string& text);
};

}  // namespace tessvane::progression
