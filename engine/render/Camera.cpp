/*
 * Turns a camera's pose, lens settings and viewport rectangle into matrices, and converts points
 * between world, viewport (0 to 1) and screen pixels. Going out, a world point passes through
 * worldToCameraMatrix, projectionMatrix and pixelRect; coming back, NearFar unprojects it onto the
 * near and far planes. In viewport and screen points z is the distance in front of the camera
 * along its view axis, not a depth buffer value. Enabled cameras are listed per engine, and
 * FillRenderView copies the state a renderer needs.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTarget.h"

namespace engine {

namespace {

// The engine's: another engine's renderer never draws through this one's cameras.
struct EnabledCameras {
    // Plain pointers that own nothing, so OnDisable has to take a camera out before it is gone.
    std::vector<Camera*> cameras;
};

std::vector<Camera*>& Enabled() {
    return Engine::CurrentServices().Get<EnabledCameras>().cameras;
}

// Camera space in the OpenGL convention looks down -z; ours looks down +z.
const Matrix4x4 kFlipZ = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));

}  // namespace

void Camera::OnEnable() {
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

Camera* Camera::main() {
    // The list is in the order of enabling, so among several tagged cameras the one enabled first
    // wins.
    for (Camera* c : Enabled()) {
        if (c->gameObject().CompareTag("MainCamera"))
            return c;
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    // This is the live list: enabling or disabling a camera while looping over it invalidates the
    // iterators.
    return Enabled();
}

Camera::ViewportRect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    if (targetTexture) {
        w = static_cast<float>(targetTexture->Width());
        h = static_cast<float>(targetTexture->Height());
    }
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // The edges are clamped, not the width: x = 0.75 with width = 0.5 on 1000 pixels starts at 750
    // and is 250 wide.
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    const float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    if (hasAspect_)
        return aspect_;
    const ViewportRect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::setAspect(float a) {
    // Zero or a negative value brings back the aspect derived from pixelRect.
    hasAspect_ = a > 0;
    aspect_ = a;
}

void Camera::ResetAspect() {
    hasAspect_ = false;
}

Matrix4x4 Camera::projectionMatrix() const {
    // A matrix that was set wins over the lens fields and the aspect until ResetProjectionMatrix.
    if (hasProjection_)
        return projection_;
    const float a = aspect();
    if (orthographic) {
        const float s = orthographicSize;
        // orthographicSize is half the visible height: 5 with an aspect of 2 shows 20 by 10 units.
        return glm::orthoRH_NO(-s * a, s * a, -s, s, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveRH_NO(fieldOfView * math::Deg2Rad, a, nearClipPlane, farClipPlane);
}

void Camera::setProjectionMatrix(const Matrix4x4& m) {
    hasProjection_ = true;
    projection_ = m;
}

void Camera::ResetProjectionMatrix() {
    hasProjection_ = false;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation only, so a scale on the transform does not distort the
    // view.
    const Matrix4x4 pose =
        glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return pose * kFlipZ;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The inverse of the pose undoes the translation first and the rotation second. kFlipZ is its
    // own inverse, so the result is the exact inverse of cameraToWorldMatrix.
    const Matrix4x4 inverse =
        glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(Matrix4x4(1.0f), -t.position());
    return kFlipZ * inverse;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    // In perspective, w is 0 for a point in the camera's own plane, and the replacement avoids
    // dividing by it. Behind the camera w stays negative and x and y come out mirrored; the
    // negative z of the result tells such points apart.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const ViewportRect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const ViewportRect r = pixelRect();
    // An empty rectangle gives 0 instead of dividing by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f,
            r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

namespace {
// The points of the near and far planes under a viewport point, in camera space.
void NearFar(const Matrix4x4& projection, const Vector3& v, Vector3& nearPoint, Vector3& farPoint) {
    const Matrix4x4 inv = glm::inverse(projection);
    const float x = v.x * 2 - 1, y = v.y * 2 - 1;
    // Clip depth runs from -1 at the near plane to 1 at the far one, matching the _NO projections
    // above. The division by w below is needed to undo perspective.
    const Vector4 n = inv * Vector4(x, y, -1, 1);
    const Vector4 f = inv * Vector4(x, y, 1, 1);
    nearPoint = Vector3(n) / n.w;
    farPoint = Vector3(f) / f.w;
}
}  // namespace

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    Vector3 n, f;
    NearFar(projectionMatrix(), v, n, f);
    // Camera-space z is minus the distance in front.
    const float dz = f.z - n.z;
    // With planes at 1 and 101 and v.z = 11, t is (-11 + 1) / -100 = 0.1, which lands at camera z
    // = -11. t is not clamped, so distances outside the planes extrapolate along the same line.
    const float t = std::fabs(dz) > 1e-12f ? (-v.z - n.z) / dz : 0.0f;
    const Vector3 cam = n + (f - n) * t;
    return Vector3(cameraToWorldMatrix() * Vector4(cam, 1.0f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 n, f;
    NearFar(projectionMatrix(), v, n, f);
    const Matrix4x4 toWorld = cameraToWorldMatrix();
    const Vector3 wn(toWorld * Vector4(n, 1.0f));
    const Vector3 wf(toWorld * Vector4(f, 1.0f));
    // The ray starts on the near plane, not at the camera's position, which also makes it right
    // for orthographic views.
    return Ray(wn, wf - wn);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

void Camera::FillRenderView(RenderView& view) const {
    view.view = worldToCameraMatrix();
    view.projection = projectionMatrix();
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // Clamped by its edges as in pixelRect, but left as fractions of the target and not turned
    // into pixels.
    view.viewport = Vector4(x0, y0, std::clamp(rect.x + rect.width, 0.0f, 1.0f) - x0,
                            std::clamp(rect.y + rect.height, 0.0f, 1.0f) - y0);
    view.clearFlags = clearFlags;
    view.clearColor = backgroundColor.ToVector();
    view.hdr = allowHDR;
    view.target = targetTexture;
}

}  // namespace engine
