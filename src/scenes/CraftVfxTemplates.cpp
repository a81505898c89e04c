/*
 * Builds in code the effects a craft carries: a glow for a shooter and a celebration for a new
 * high score. The glow and the sparkles are templates, made once and handed to effect components
 * as their prefab. The celebration adds a halo plate with its own animator, whose trigger starts
 * one swell. Templates, controller, mesh and material are function statics, so crafts share them
 * and a change to one shows on all.
 */
#include "src/scenes/CraftVfxTemplates.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemComponent.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/effects/AnimatorEventHandler.h"
#include "src/player/effects/AnimatorVfx.h"
#include "src/player/effects/SimpleVfx.h"

namespace tessvane::scenes {

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;

// At 40 particles a second living at most 0.3 s, about 12 are alive at once, well within the limit
// of 24.
const engine::Template& MuzzleGlowTemplate() {
    static const engine::Template t{"MuzzleGlow", [](engine::GameObject& root) {
                                        auto& ps =
                                            root.AddComponent<engine::ParticleSystemComponent>(24);
                                        ps.playOnAwake = false;
                                        engine::ParticleSystem& s = ps.system();
                                        s.looping = true;
                                        s.rateOverTime = 40;
                                        s.startLifetime = {0.15f, 0.3f};
                                        s.startSpeed = 0.4f;
                                        s.startSize = {0.2f, 0.3f};
                                        s.shape = engine::ParticleSystem::Shape::Sphere;
                                        s.radius = 0.08f;
                                        // Blue is above 1, and that extra brightness survives only
                                        // where the camera renders in HDR.
                                        s.startColor = engine::Gradient({0.8f, 0.5f, 1.6f, 1});
                                        s.sizeOverLifetimeEnabled = true;
                                    }};
    return t;
}

const engine::Template& NewHighScoreSparklesTemplate() {
    static const engine::Template t{
        "NewHighScoreSparkles", [](engine::GameObject& root) {
            root.transform().setLocalPosition({0, 0.4f, 0});
            auto& ps = root.AddComponent<engine::ParticleSystemComponent>(64);
            ps.playOnAwake = false;
            engine::ParticleSystem& s = ps.system();
            s.looping = true;
            // 60 a second for at most 0.8 s makes about 48 alive, under the limit of 64, so the
            // stream is not cut short.
            s.rateOverTime = 60;
            s.startLifetime = {0.4f, 0.8f};
            s.startSpeed = {1.5f, 3.5f};
            s.startSize = {0.15f, 0.3f};
            s.shape = engine::ParticleSystem::Shape::Hemisphere;
            s.radius = 0.9f;
            s.gravityModifier = 0.3f;
            s.startColor = engine::Gradient({1.8f, 1.4f, 0.4f, 1}, {1.2f, 0.9f, 0.2f, 1});
            // Each sparkle picks its own gold between the two colours; the gradient over its life
            // then fades it from opaque to clear.
            s.startColorMode = engine::ParticleSystem::StartColorMode::RandomFromGradient;
            s.colorOverLifetimeEnabled = true;
            s.colorOverLifetime = engine::Gradient({1, 1, 1, 1}, {1, 1, 1, 0});
        }};
    return t;
}

// Idle until "newHighScore"; then one swell of 1 s and out through the exit, back in Idle.
const engine::AnimatorControllerPtr& HaloController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto clip = std::make_shared<AnimationClip>("NewHighScoreHalo", 1.0f);
        // Grows quickly to 3 by 0.3 s, swells slowly to 3.4 at 0.7 s and is back at 0 at the end,
        // so the plate vanishes by itself.
        const AnimationCurve scale{{0, 0}, {0.3f, 3.0f}, {0.7f, 3.4f}, {1.0f, 0}};
        clip->AddTrack("", AnimatedProperty::LocalScale, scale);
        // Fires as the quick growth ends. The handler that receives it has to sit on the
        // animator's own object, which is why AddNewHighScoreVfx adds one to the halo.
        clip->AddEvent(0.3f, player::AnimatorEventHandler::EventFunction,
                       player::PlayerCharacter::FlipEvent);
        auto c = std::make_shared<engine::AnimatorController>("NewHighScoreHalo");
        c->AddTrigger(player::PlayerCharacter::NewHighScoreTrigger);
        c->AddEmptyState("Idle", 0);
        c->AddState("Celebrate", clip);
        c->AddTransition("Idle", "Celebrate").If(player::PlayerCharacter::NewHighScoreTrigger);
        // Has no condition besides the exit time: 1 means the whole clip has played, so the swell
        // is neither cut short nor repeated.
        c->AddExitTransition("Celebrate").ExitTime(1);
        return engine::AnimatorControllerPtr(std::move(c));
    }();
    return controller;
}

}  // namespace

// The component goes on the shooter itself and is returned, so the caller can keep hold of the
// glow; no particles are created here.
player::SimpleVfx& AddMuzzleGlow(engine::GameObject& shooter) {
    auto& vfx = shooter.AddComponent<player::SimpleVfx>();
    vfx.vfxPrefab = MuzzleGlowTemplate();
    return vfx;
}

player::AnimatorVfx& AddNewHighScoreVfx(engine::GameObject& craft) {
    engine::GameObject& root = engine::GameObject::Create("NewHighScoreVfx", craft.transform());
    // The animated plate is the first child: the effect finds its animator there.
    engine::GameObject& halo = engine::GameObject::Create("Halo", root.transform());
    halo.transform().setLocalPosition({0, 0.05f, 0});
    halo.transform().setLocalEulerAngles({0, 45, 0});
    // Starts at the clip's first value, 0, so the plate cannot be seen before the first
    // celebration.
    halo.transform().setLocalScale(engine::Vector3(0));
    static const engine::MeshPtr plate = engine::meshes::Plane(1, 1);
    static const engine::MaterialPtr glow = engine::materials::Additive({1.0f, 0.75f, 0.2f, 0.6f});
    auto& renderer = halo.AddComponent<engine::MeshRenderer>();
    renderer.setMesh(plate);
    renderer.setSharedMaterial(glow);
    halo.AddComponent<engine::Animator>().setController(HaloController());
    halo.AddComponent<player::AnimatorEventHandler>();
    // Added once the halo is complete, so its animator is already in place when the effect looks
    // for it.
    auto& vfx = root.AddComponent<player::AnimatorVfx>();
    vfx.vfxPrefab = NewHighScoreSparklesTemplate();
    return vfx;
}

}  // namespace tessvane::scenes
