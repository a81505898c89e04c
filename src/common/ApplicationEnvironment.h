#pragma once

#include "engine/core/Application.h"

namespace tessvane::common {

// Development builds against production builds, and the target platform.
class ApplicationEnvironment {
  public:
    static bool IsDevelopment() { return engine::Application::isDevelopmentBuild(); }
    static bool IsProduction() { return !IsDevelopment(); }
    static bool IsAndroid() { return true; }
    static bool IsIos() { return false; }
};

}  // namespace tessvane::common
