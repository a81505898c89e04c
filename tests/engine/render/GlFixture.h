#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/GlContext.h"
#include "engine/render/GlRenderer.h"

namespace engine::test {

// One offscreen context for the whole test process (making one costs more than most
// tests). No display server is needed: SDL's offscreen driver gives GL through EGL (Mesa
// llvmpipe here and on CI). Tests skip, rather than fail, where no GL can be had at all.
// It is deliberately never destroyed: shutting the driver down at exit is Mesa's, not ours.
class GlFixture : public ::testing::Test {
  protected:
    static constexpr int Width = 96;
    static constexpr int Height = 160;

    static void SetUpTestSuite() {
        static bool attempted = false;
        if (attempted) {
            return;
        }
        attempted = true;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        context = GlContext::CreateOffscreen(Width, Height, &error).release();
        if (context) {
            renderer = new GlRenderer(*context);
        }
    }
    void SetUp() override {
        if (!context) {
            GTEST_SKIP() << "no GL context here: " << error;
        }
    }

    static inline GlContext* context = nullptr;
    static inline GlRenderer* renderer = nullptr;
    static inline std::string error;
};

}  // namespace engine::test
