#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace tessvane::flow {

class Fader;

// Starts a scene fade: cover with `col`, load `scene`, uncover, then `onFadeFinished`.
class Initiate {
  public:
    static Fader& Fade(const std::string& scene, engine::Color col, float damp,
                       std::function<void()> onFadeFinished = nullptr);
};

}  // namespace tessvane::flow
