#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderable.h"

namespace engine {

// A ribbon behind a moving object: a point is dropped whenever the object has moved
// `minVertexDistance` from the last one, points older than `time` seconds (scaled time)
// fall off, and the ribbon faces the camera. Colour and width run from the head (0) to
// the tail (1) by the point's age.
//
// Each piece between two points is one instance of a shared four-corner mesh whose
// corners the instance matrix places exactly, so a trail costs no mesh upload per frame
// and every trail with the same material draws in one batch. Colour is constant along a
// piece, so short pieces (the default spacing) keep the gradient smooth.
class TrailRenderer final : public Renderable {
  public:
    explicit TrailRenderer(int maxPoints = 128);

    float time = 0.5f;
    float startWidth = 0.5f;
    float endWidth = 0.0f;
    Gradient colorGradient{Vector4(1, 1, 1, 1), Vector4(1, 1, 1, 0)};
    float minVertexDistance = 0.1f;
    // False: no new points; the ribbon drains away.
    bool emitting = true;
    // Null: additive, both sides.
    MaterialPtr material;

    void Clear();
    // Dropped points, oldest first (the head, the object itself, is not among them).
    int positionCount() const { return count_; }
    Vector3 GetPosition(int index) const;

    void OnEnable() override;
    void LateUpdate() override;
    void Submit(CameraDrawList& list, const CameraFrame& camera) override;

    // The four-corner mesh every trail piece instances.
    static const Mesh& PieceMesh();
    // Instance matrix of the piece from (a - sa, a + sa) to (b - sb, b + sb).
    static glm::mat4 PieceMatrix(const glm::vec3& a, const glm::vec3& sa, const glm::vec3& b,
                                 const glm::vec3& sb);

  private:
    struct Point {
        glm::vec3 position{0.0f};
        float time = 0.0f;
    };
    const Point& At(int index) const;
    void Drop(const glm::vec3& position, float now);

    std::vector<Point> ring_;
    int first_ = 0;
    int count_ = 0;
    // The points of the current frame, oldest first, with the head last.
    std::vector<Point> scratch_;
};

}  // namespace engine
