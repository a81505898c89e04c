#pragma once

#include <string>

// A field with a trailing underscore, which the field-name check must refuse. A comment may
// say speed_ and a text may hold "name_": neither counts.
namespace tessvane::player {

class Craft {
  public:
    float Speed() const { return speed_; }
    const char* Label() const { return "name_"; }

  private:
    float speed_ = 0;
    std::string label;
};

}  // namespace tessvane::player
