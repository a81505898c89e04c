/*
 * Gives render tests a complete engine that draws into an offscreen target, with helpers to build
 * simple scenes and examine the result. A test calls Install first, then adds a camera and
 * objects, and calls Frame to step the engine and read the picture back. The engine and the target
 * live in the fixture until TearDown.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/support/TestEngine.h"

namespace engine::test {

// A test engine with the render system drawing into an offscreen target of the size the
// test asks for (the shared context's own surface is small). The Screen size is put back
// afterwards.
class SceneFixture : public GlFixture {
  protected:
    void TearDown() override {
        // The engine goes first because its render system was given a plain pointer to the target.
        engine.reset();
        target.reset();
        Screen::setSize(540, 960);
    }

    // `referenceWidth` x `referenceHeight`: the game's shape (0: the output's own, no bars).
    RenderSystem& Install(int width, int height, int referenceWidth = 0, int referenceHeight = 0) {
        engine = std::make_unique<testing_support::TestEngine>();
        auto gl = std::make_unique<GlRenderer>(*context);
        // The target must be created before InstallRender, since the move leaves `gl` empty.
        target = gl->CreateRenderTarget(width, height, RenderTargetFormat::RGBA8, true);
        RenderSystem& rs = InstallRender(engine->engine(), std::move(gl));
        rs.SetReferenceResolution(referenceWidth > 0 ? referenceWidth : width,
                                  referenceHeight > 0 ? referenceHeight : height);
        rs.SetOutput(0, 0, target.get());
        return rs;
    }

    Image Frame() {
        engine->Step();
        Image img;
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void. After a failed read the caller still receives `img`.
        EXPECT_TRUE(RenderSystem::Current()->ReadFrame(img));
        return img;
    }

    static Camera& MakeCamera(bool orthographic, Vector3 position = {0, 0, -10},
                              Color background = {0, 0, 0, 1}) {
        GameObject& go = GameObject::Create("Camera");
        go.setTag("MainCamera");
        go.transform().setPosition(position);
        Camera& cam = go.AddComponent<Camera>();
        cam.orthographic = orthographic;
        cam.orthographicSize = 4;
        cam.fieldOfView = 50;
        cam.backgroundColor = background;
        return cam;
    }

    static MeshRenderer& MakeCube(const MeshPtr& mesh, const MaterialPtr& material,
                                  Vector3 position, float size = 1.0f) {
        GameObject& go = GameObject::Create("Cube");
        go.transform().setPosition(position);
        go.transform().setLocalScale(Vector3(size));
        MeshRenderer& r = go.AddComponent<MeshRenderer>();
        r.setMesh(mesh);
        r.setSharedMaterial(material);
        return r;
    }

    // Centre of the pixels brighter than `threshold` (any channel), or (-1, -1).
    static glm::vec2 Centroid(const Image& img, int threshold = 40) {
        glm::dvec2 sum(0.0);
        long n = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const auto p = img.At(x, y);
                // The brightest channel decides, so a pure blue pixel counts as much as a white
                // one. The comparison is strict: a pixel at exactly the threshold is left out.
                if (std::max({p.r, p.g, p.b}) > threshold) {
                    sum += glm::dvec2(x, y);
                    ++n;
                }
            }
        }
        // Each counted pixel has equal weight: (2, 2) and (4, 2) give (3, 2). Testing `n` first
        // avoids dividing by zero on a dark image.
        return n ? glm::vec2(sum / static_cast<double>(n)) : glm::vec2(-1.0f);
    }

    // Members are destroyed in reverse order, which would release the target before the engine;
    // TearDown therefore resets them explicitly.
    std::unique_ptr<testing_support::TestEngine> engine;
    std::unique_ptr<RenderTarget> target;
};

}  // namespace engine::test
