#include "src/track/BackgroundGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "src/services/RemoteConfiguration.h"
#include "src/track/Background.h"
#include "src/track/BackgroundBlock.h"
#include "src/track/BackgroundPool.h"

namespace tessvane::track {

namespace {

// Each side of a chunk as one mesh: the blocks' boxes in the side's space, each block's
// colour kept in its vertices, drawn with the material of a block kind.
void BakeSide(engine::GameObject& container, const std::vector<engine::Template>& decorators) {
    std::vector<engine::MeshRenderer*> renderers;
    container.GetComponentsInChildren(renderers);
    std::vector<engine::meshes::CombineInstance> parts;
    std::vector<glm::vec4> colours;
    const glm::mat4 toSide = container.transform().worldToLocalMatrix();
    for (engine::MeshRenderer* r : renderers) {
        if (!r->mesh() || !r->gameObject().activeInHierarchy())
            continue;
        parts.push_back({r->mesh().get(), toSide * r->transform().localToWorldMatrix()});
        const engine::Material* m = r->renderMaterial();
        colours.push_back(m ? m->GetColor("_Color") : glm::vec4(1));
    }
    if (parts.empty())
        return;
    engine::MeshPtr combined = engine::meshes::CombineMeshes(parts);
    // CombineMeshes keeps the parts' vertices in order: colour each part's range.
    combined->colors.resize(combined->positions.size(), glm::vec4(1));
    std::size_t at = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t n = parts[i].mesh->positions.size();
        std::fill_n(combined->colors.begin() + static_cast<std::ptrdiff_t>(at), n, colours[i]);
        at += n;
    }
    combined->MarkChanged();

    engine::MaterialPtr material;
    if (!decorators.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(decorators.size()));
        // The kind's material, read from a throwaway copy of its template.
        engine::GameObject& probe = engine::Instantiate(decorators[static_cast<std::size_t>(pick)]);
        if (auto* r = probe.GetComponentInChildren<engine::MeshRenderer>(true))
            material = r->sharedMaterial();
        probe.SetActive(false);
        engine::Destroy(probe);
    }
    for (engine::MeshRenderer* r : renderers) {
        r->gameObject().SetActive(false);
        engine::Destroy(r->gameObject());
    }
    auto& side = container.AddComponent<engine::MeshRenderer>();
    side.setMesh(std::move(combined));
    side.setSharedMaterial(std::move(material));
    container.SetActive(true);
}

}  // namespace

Background* BackgroundGenerator::attached() const {
    return backgroundContainer.get();
}

int BackgroundGenerator::PooledChunks() {
    BackgroundPool* pool = BackgroundPool::Current();
    return pool ? pool->Made() : 0;
}

engine::AABB BackgroundGenerator::CombinedBounds() const {
    // Runs as each segment is laid: counted in place rather than gathered in a list.
    const engine::BoxCollider* only = nullptr;
    int alive = 0;
    engine::Vector3 size(0);
    for (const auto& c : boundsColliders) {
        if (const engine::BoxCollider* box = c.get()) {
            only = box;
            ++alive;
            size = glm::max(size, box->bounds().size());
        }
    }
    if (alive == 0)
        return bounds;
    if (alive == 1)
        return only->bounds();
    return engine::AABB({0, 0, 0}, size * 0.5f);
}

void BackgroundGenerator::Awake() {
    // Segments are made at load, but one may first be laid deep into a run: its attach
    // then fills this without asking the heap.
    boundsColliders.reserve(1);
}

void BackgroundGenerator::AttachTo(engine::BoxCollider& segmentBounds) {
    if (!services::RemoteConfiguration::BackgroundEnabled())
        return;
    ReturnChunk();
    boundsColliders = {engine::Ref<engine::BoxCollider>(&segmentBounds)};
    bounds = CombinedBounds();
    Background* chunk = BackgroundPool::GetOrCreate(*this).Rent();
    if (!chunk)
        return;
    backgroundContainer = chunk;
    const engine::Vector3 at = segmentBounds.transform().position();
    chunk->transform().setPosition({at.x, 0, at.z});
    const engine::Vector3 delta = bounds.extents - chunk->Bounds.extents;
    if (delta == engine::Vector3(0))
        return;
    for (auto [side, dx] : {std::pair{chunk->leftContainer.get(), -delta.x},
                            std::pair{chunk->rightContainer.get(), delta.x}}) {
        if (!side)
            continue;
        const engine::Vector3 p = side->transform().position();
        side->transform().setPosition({p.x + dx, p.y, p.z});
    }
    chunk->Bounds = bounds;
}

void BackgroundGenerator::OnDisable() {
    // The segment is going back to its pool (or away with the scene): so does the chunk.
    ReturnChunk();
}

void BackgroundGenerator::ReturnChunk() {
    Background* chunk = backgroundContainer.get();
    backgroundContainer.Reset();
    BackgroundPool* pool = BackgroundPool::Current();
    if (chunk && pool)
        pool->Return(*chunk);
}

Background& BackgroundGenerator::Generate() {
    engine::GameObject& root = engine::GameObject::Create("BackgroundContainer");
    auto& chunk = root.AddComponent<Background>();
    engine::GameObject& right =
        engine::GameObject::Create("RightBackgroundContainer", root.transform());
    engine::GameObject& left =
        engine::GameObject::Create("LeftBackgroundContainer", root.transform());
    chunk.rightContainer = &right;
    chunk.leftContainer = &left;
    bounds = CombinedBounds();
    chunk.Bounds = bounds;

    const engine::Vector3 size = bounds.size();
    const int rows = static_cast<int>(size.z / zBlockSize);
    // A floor shorter than one block gets no rows and keeps its block length.
    if (rows > 0)
        zBlockSize = size.z / static_cast<float>(rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            PlaceBlock(left, true, row, column, rows, size);
            PlaceBlock(right, false, row, column, rows, size);
        }
    }
    if (services::RemoteConfiguration::BackgroundBakeMeshesEnabled()) {
        BakeSide(left, decorators);
        BakeSide(right, decorators);
    }
    // Static batching is the renderer's instancing here: nothing to hand over.
    return chunk;
}

void BackgroundGenerator::PlaceBlock(engine::GameObject& container, bool left, int row, int column,
                                     int rows, const engine::Vector3& size) {
    if (engine::Random::Range(0.0f, 1.0f) > 0.9f || decorators.empty())
        return;
    const float r = engine::Random::Range(0.4f, 0.8f);
    const int pick = engine::Random::Range(0, static_cast<int>(decorators.size()));
    engine::GameObject& block =
        engine::Instantiate(decorators[static_cast<std::size_t>(pick)], &container.transform());
    const engine::Vector3 templateScale = block.transform().localScale();
    block.transform().setLocalScale(
        {r * templateScale.x * xBlockSize, templateScale.y, r * templateScale.z * zBlockSize});
    if (auto* b = block.GetComponent<BackgroundBlock>()) {
        b->Init();
        decoratorsInstances.emplace_back(b);
    }

    const float halfWidth = xBlockSize * 0.5f;
    // As designed, the rows start from the floor's lowest y (not z) less the chunk's length.
    const float z0 = bounds.min().y - zBlockSize * static_cast<float>(rows);
    const float x0 = left ? bounds.min().x - xBlockSize * static_cast<float>(columns) + halfWidth
                          : bounds.max().x + halfWidth;
    const float y =
        left ? engine::Random::Range(-10.0f, -4.0f) : engine::Random::Range(-3.0f, 0.5f);
    const float odd = column % 2 == 1 ? 1.0f : 0.0f;
    block.transform().setPosition(
        {x0 + xBlockSize * static_cast<float>(column), y,
         z0 + odd + zBlockSize * static_cast<float>(row) + size.z + zBlockSize});
}

}  // namespace tessvane::track
