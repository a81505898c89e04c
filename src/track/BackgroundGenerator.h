#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/physics/AABB.h"
#include "engine/physics/BoxCollider.h"

namespace tessvane::track {

class Background;
class BackgroundBlock;

// Scenery beside a segment: when the segment is laid it rents a chunk of blocks, moves
// it beside the floor and spreads its sides to the floor's width; the chunk goes back to
// the pool when the segment does. Chunks are made only when none is idle and are kept for
// the whole session, across reloads of the scene.
class BackgroundGenerator : public engine::Behaviour {
  public:
    // Replaced at every attach by the segment's floor collider.
    std::vector<engine::Ref<engine::BoxCollider>> boundsColliders;
    // The block kinds to pick from.
    std::vector<engine::Template> decorators;
    float xBlockSize = 4;
    // Adjusted by every chunk made so that whole rows fill the floor's length.
    float zBlockSize = 6;
    int columns = 2;

    void Awake() override;
    virtual void AttachTo(engine::BoxCollider& segmentBounds);
    void OnDisable() override;

    Background* attached() const;
    const engine::AABB& Bounds() const { return bounds; }
    void SetBounds(const engine::AABB& b) { bounds = b; }

    // Makes a chunk from this generator's blocks for its current floor (what the pool
    // does when no chunk is idle). Public for tests.
    Background& Generate();
    // Idle and rented chunks of the session's pool.
    static int PooledChunks();

  private:
    engine::AABB CombinedBounds() const;
    void PlaceBlock(engine::GameObject& container, bool left, int row, int column, int rows,
                    const engine::Vector3& size);
    void ReturnChunk();

    engine::AABB bounds;
    engine::Ref<Background> backgroundContainer;
    std::vector<engine::Ref<BackgroundBlock>> decoratorsInstances;
};

}  // namespace tessvane::track
