#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "tests/heapcount/HeapCount.h"
#include "tests/support/TestEngine.h"

namespace engine {
namespace {

// Renderers made ahead and put away (a pool's preload) and then all enabled in play,
// more than the list ever held and more than its first room, must find the list's room
// there already.
TEST(RenderableList, PooledRenderersEnabledInPlayAllocateNothing) {
    testing_support::TestEngine t;
    constexpr std::size_t Count = 3000;
    const std::size_t listedBefore = Renderable::Active().size();
    std::vector<GameObject*> pool;
    for (std::size_t i = 0; i < Count; ++i) {
        GameObject& go = GameObject::Create("pooled");
        go.AddComponent<MeshRenderer>();
        go.SetActive(false);
        pool.push_back(&go);
    }
    t.Step();

    const long long before = heapcount::Allocations();
    for (GameObject* go : pool)
        go->SetActive(true);
    EXPECT_EQ(heapcount::Allocations() - before, 0);
    EXPECT_EQ(Renderable::Active().size(), listedBefore + Count);
}

}  // namespace
}  // namespace engine
