#pragma once

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderable.h"

namespace engine {

// Draws a mesh with a material at its object's transform.
//
// The material is shared by reference: renderers with the same mesh and shared material
// draw as one instanced batch, however many there are. `material()` gives this renderer
// its own copy (made on first call, as game engines do), which leaves the batch. To give
// many renderers different colours and keep them batched, use the instance colour and
// emission instead: they travel with each instance.
class MeshRenderer final : public Renderable {
  public:
    const MeshPtr& mesh() const { return mesh_; }
    void setMesh(MeshPtr mesh);

    const MaterialPtr& sharedMaterial() const { return material_.SharedMaterial(); }
    // Drops an own copy made by material().
    void setSharedMaterial(MaterialPtr material) {
        material_.SetSharedMaterial(std::move(material));
    }
    // This renderer's own material, copied from the shared one on first call.
    Material& material() { return material_.Edit(); }
    bool hasOwnMaterial() const { return material_.HasOwnCopy(); }
    // What is drawn: the own copy, else the shared material (null draws nothing).
    const Material* renderMaterial() const { return material_.Get(); }

    // Multiplies the material's colour (white leaves it).
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    // Added to the material's emission (black adds nothing); above 1 glows under HDR.
    Color emission() const { return emission_; }
    void setEmission(const Color& c) { emission_ = c; }

    // The mesh's box in its own space, and in the world (around the transformed box).
    Bounds localBounds() const;
    Bounds bounds() const;
    // After editing the mesh's vertices in place.
    void RecalculateBounds();

    void Submit(CameraDrawList& list, const CameraFrame& camera) override;

  private:
    MeshPtr mesh_;
    MaterialInstance material_;
    Color color_ = Color::White();
    Color emission_ = Color::Clear();
    Bounds local_;
};

}  // namespace engine
