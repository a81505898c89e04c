#pragma once

#include <string>
#include <vector>

namespace tessvane::progression {

// The addresses the game hands out, from content/social.json: the share link and the
// store page (its address pattern with the application's id put in). Each must be a web
// address; one that is not is left empty, so nothing opens it, and the file's problems
// are logged once.
struct SocialLinks {
    std::string shareUrl;
    std::string storePage;
    std::vector<std::string> problems;

    static const SocialLinks& Get();
    // For tests: read from `text` as if it were the file.
    static SocialLinks FromText(const std::string& text);
};

}  // namespace tessvane::progression
