// Effects spawned and forgotten must clean up after themselves.

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystemComponent.h"
#include "tests/src/player/PlayerTestSupport.h"

namespace player_tests {
namespace {

using OneOffEffect = PlayerWorld;

TEST_F(OneOffEffect, TheRespawnFlashPlaysOutAndThenRemovesItself) {
    engine::GameObject& fx = engine::Instantiate(scenes::PlayerRespawnFxTemplate(), nullptr);
    fx.transform().setPosition({1, 0, 4});
    // Ref turns false once its object is destroyed. The plain reference fx would dangle by then,
    // so the last checks ask ref instead.
    const engine::Ref<engine::GameObject> ref(&fx);
    t.Step(2);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(fx.GetComponent<engine::ParticleSystemComponent>()->IsAlive()) << "it flashed";
    // Still there about 0.3 s in; one more second must be enough for the particles to die and the
    // object to go.
    t.StepSeconds(0.3f);
    EXPECT_TRUE(ref) << "still playing";
    t.StepSeconds(1.0f);
    EXPECT_FALSE(ref) << "left behind after its last particle";
}

}  // namespace
}  // namespace player_tests
