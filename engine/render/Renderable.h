#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class CameraDrawList;

// The camera a renderer is being drawn for.
struct CameraFrame {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    // The view volume as six planes (xyz inward normal, w offset) from viewProjection.
    glm::vec4 planes[6];

    void SetViewProjection(const glm::mat4& m);
    // False only when the sphere lies wholly outside one of the planes.
    bool SphereVisible(const glm::vec3& center, float radius) const;
};

// Something a camera draws. Enabled renderers (component enabled, object active) are kept
// in one list that the render system walks for every camera; a subclass that overrides
// OnEnable or OnDisable must call these.
class Renderable : public Behaviour {
  public:
    Renderable();
    ~Renderable() override;

    void OnEnable() override;
    void OnDisable() override;

    // Adds this renderer's items for `camera` (already past the layer test).
    virtual void Submit(CameraDrawList& list, const CameraFrame& camera) = 0;

    static const std::vector<Renderable*>& Active();

  private:
    void Unlist();
    int activeIndex_ = -1;
};

}  // namespace engine
