#pragma once

namespace engine {

// The shaders a loading screen compiles ahead of the first frame that needs them, so the
// first run does not stall on them. The engine's own shaders are all there is to warm.
class ShaderVariantCollection {
  public:
    // Compiles them for the current context; true with no context (nothing to warm) or
    // when all compiled.
    bool WarmUp() const;
    bool isWarmedUp() const { return warmedUp_; }

  private:
    mutable bool warmedUp_ = false;
};

}  // namespace engine
