#pragma once

// The game-like world the frame measurements draw: 300 cubes in four shared materials on
// a five-lane grid, a billboard hit-point label over every fifth, a looping spark system
// and a craft with a trail. Header-only: the render tests and the render benchmarks both
// build it, and only they link the render module.

#include <cstddef>
#include <cstdio>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace testing_support {

struct CubeFieldScene {
    static constexpr int kCubes = 300;

    std::vector<engine::MeshRenderer*> cubes;
    std::vector<engine::TextMesh*> labels;
    engine::ParticleSystemComponent* sparks = nullptr;
    engine::GameObject* craft = nullptr;

    static CubeFieldScene Build() {
        using namespace engine;
        CubeFieldScene scene;
        const MeshPtr cube = meshes::Cube();
        const MaterialPtr shared[4] = {materials::Lit(), materials::Lit(), materials::Lit(),
                                       materials::Lit({1, 1, 0.5f, 1})};
        for (int i = 0; i < kCubes; ++i) {
            GameObject& go = GameObject::Create("Cube");
            go.transform().setPosition({(i % 5 - 2) * 1.5f, 0.5f, (i / 5) * 2.25f});
            auto& r = go.AddComponent<MeshRenderer>();
            r.setMesh(cube);
            r.setSharedMaterial(shared[i % 4]);
            scene.cubes.push_back(&r);
            if (i % 5 == 0) {
                GameObject& label = GameObject::Create("HitPoints", go.transform());
                label.transform().setLocalPosition({0, 0.9f, 0});
                auto& text = label.AddComponent<TextMesh>();
                text.billboard = true;
                text.size = 0.5f;
                // Room for any number written, so rewriting one asks the heap for nothing.
                text.text.reserve(16);
                scene.labels.push_back(&text);
            }
        }
        scene.sparks = &GameObject::Create("Sparks").AddComponent<ParticleSystemComponent>(256, 3);
        scene.sparks->system().rateOverTime = 80;
        scene.craft = &GameObject::Create("Craft");
        auto& craftRenderer = scene.craft->AddComponent<MeshRenderer>();
        craftRenderer.setMesh(meshes::Craft());
        craftRenderer.setSharedMaterial(materials::Lit());
        scene.craft->AddComponent<TrailRenderer>();
        return scene;
    }

    // A new number on every label, as hits rewrite them each frame.
    void RewriteLabels(int frame) {
        char buffer[16];
        for (std::size_t k = 0; k < labels.size(); ++k) {
            std::snprintf(buffer, sizeof(buffer), "%d",
                          static_cast<int>((frame * 7 + k * 13) % 999));
            labels[k]->text = buffer;
        }
    }
};

}  // namespace testing_support
