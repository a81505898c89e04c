#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/render/DrawList.h"

namespace engine {

class RenderTarget;

// A scene camera, as game developers know it. It looks along its Transform's +z with +y up
// and +x to the right of the screen (the world is left-handed). Screen points are pixels
// with the origin at the bottom-left; viewport points run 0..1 over the camera's rect; the
// z of a screen or viewport point is the distance in front of the camera, in world units.
//
// worldToCameraMatrix is in the OpenGL convention (camera looking down -z), so it mirrors
// the world; projectionMatrix is the usual OpenGL one (depth -1..1).
class Camera : public Behaviour {
  public:
    struct ViewportRect {
        float x = 0, y = 0, width = 1, height = 1;
    };

    bool orthographic = false;
    float orthographicSize = 5;  // half the visible height, in world units
    float fieldOfView = 60;      // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // cameras draw from low to high depth
    ClearFlags clearFlags = ClearFlags::SolidColor;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    int cullingMask = ~0;
    ViewportRect rect;                      // normalised part of the target it draws to
    RenderTarget* targetTexture = nullptr;  // null: the screen
    bool allowHDR = false;

    // Width over height of the pixel rect, unless set.
    float aspect() const;
    void setAspect(float aspect);
    void ResetAspect();
    // Size of the pixel rect: `rect` of the target texture, or of the Screen.
    int pixelWidth() const;
    int pixelHeight() const;
    ViewportRect pixelRect() const;

    Matrix4x4 projectionMatrix() const;
    // A custom projection replaces the one made from the fields until reset.
    void setProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix();
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point, in world space.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // What the render device needs of this camera: matrices, viewport, clearing, target.
    void FillRenderView(RenderView& view) const;

    // The first enabled camera tagged "MainCamera", if any.
    static Camera* main();
    // Enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    void OnEnable() override;
    void OnDisable() override;

  private:
    bool hasAspect_ = false;
    float aspect_ = 1;
    bool hasProjection_ = false;
    Matrix4x4 projection_{1.0f};
};

}  // namespace engine
