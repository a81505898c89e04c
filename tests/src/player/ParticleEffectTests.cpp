// Particle effects replayed by their owners: the colours an owner gives reach the sparks.

#include <algorithm>
#include <vector>

#include "engine/render/ParticleSystemComponent.h"
#include "src/player/ParticlesFxWithColorGradient.h"
#include "tests/src/player/PlayerTestSupport.h"

namespace player_tests {
namespace {

using engine::GameObject;
using engine::ParticleSystemComponent;

class ColouredBurst : public PlayerWorld {
  protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        // A burst on the root and one on a child: both take the colour.
        GameObject& root = GameObject::Create("Burst");
        Sparks(root);
        Sparks(GameObject::Create("Child", root.transform()));
        fx = &root.AddComponent<player::ParticlesFxWithColorGradient>();
        t.Step(1);
    }
    static void Sparks(GameObject& go) {
        auto& ps = go.AddComponent<ParticleSystemComponent>(32);
        ps.playOnAwake = false;
        ps.system().looping = false;
        ps.system().duration = 0.1f;
        ps.system().rateOverTime = 0;
        ps.system().bursts = {{0.0f, 24}};
        ps.system().startLifetime = 1.0f;
        // What the template had: the colour must replace it.
        ps.system().startColor = engine::Gradient({1, 1, 1, 1});
    }
    // The start colours of every live particle of the effect.
    std::vector<glm::vec4> StartColours() const {
        std::vector<glm::vec4> out;
        for (const ParticleSystemComponent* ps : fx->ParticleSystems())
            for (int i = 0; i < ps->particleCount(); ++i)
                out.push_back(ps->system().GetParticle(i).startColor);
        return out;
    }
    player::ParticlesFxWithColorGradient* fx = nullptr;
};

TEST_F(ColouredBurst, EachSparkStartsAtARandomPointOfTheGivenColour) {
    fx->Color = engine::Gradient({1, 0, 0, 1}, {0, 0, 1, 0.5f});
    fx->PlayEffect({0, 0, 5});
    t.Step(1);
    const std::vector<glm::vec4> colours = StartColours();
    ASSERT_EQ(colours.size(), 48u) << "both systems burst";
    float lowestRed = 1;
    float highestRed = 0;
    for (const glm::vec4& c : colours) {
        // On the line from red to half-transparent blue.
        EXPECT_NEAR(c.r + c.b, 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(c.g, 0.0f);
        EXPECT_NEAR(c.a, 1.0f - 0.5f * c.b, 1e-4f);
        lowestRed = std::min(lowestRed, c.r);
        highestRed = std::max(highestRed, c.r);
    }
    EXPECT_GT(highestRed - lowestRed, 0.5f) << "spread over the gradient, not one colour";
}

TEST_F(ColouredBurst, AColourChangedBetweenPlaysColoursTheNextPlay) {
    fx->Color = engine::Gradient({1, 0, 0, 1});
    fx->PlayEffect({0, 0, 5});
    t.Step(1);
    fx->Color = engine::Gradient({0, 1, 0, 1});
    fx->PlayEffect({0, 0, 5});
    t.Step(1);
    const std::vector<glm::vec4> colours = StartColours();
    ASSERT_FALSE(colours.empty());
    for (const glm::vec4& c : colours)
        EXPECT_EQ(c, glm::vec4(0, 1, 0, 1));
}

}  // namespace
}  // namespace player_tests
