#include "src/scenes/MenuSprites.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "src/scenes/ProceduralSprites.h"

namespace tessvane::scenes {

namespace {

constexpr int kIcon = 128;
// Plates are large and their edges few: a texel per unit is sharp on the reference screen
// and keeps painting them at start-up short. Shadows are soft anyway.
constexpr float kPlateDensity = 1.0f;
constexpr float kShadowDensity = 0.4f;

int Texels(float units, float density) {
    return std::max(4, static_cast<int>(std::lround(units * density)));
}

std::string SizeName(const char* kind, int w, int h, float r) {
    return std::string("procedural/") + kind + "_" + std::to_string(w) + "x" + std::to_string(h) +
           "_" + std::to_string(std::lround(r));
}

// Signed distance to a rounded box of half sizes hx, hy and corner r about (cx, cy).
float RoundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::abs(x - cx) - (hx - r);
    const float qy = std::abs(y - cy) - (hy - r);
    return painting::Corner(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
           std::min(std::max(qx, qy), 0.0f) - r;
}

float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float Stroke(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

SpriteTexel Solid(float distance) {
    return {1.0f, Coverage(distance)};
}

}  // namespace

engine::ui::SpritePtr ButtonSprite(float width, float height, float radius) {
    const float k = kPlateDensity;
    const int w = Texels(width, k), h = Texels(height, k);
    const float r = std::clamp(radius * k, 0.0f, std::min(w, h) * 0.5f);
    const float lip = std::min(6.0f * k, h * 0.12f);
    return PaintedSprite(SizeName("button", w, h, r), w, h, [=](float x, float y) {
        const float d = RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, r);
        // Top lit, the face a little darker towards its foot, then the lip in shadow.
        float shade = 1.0f - 0.16f * (y / (h - lip));
        if (y > h - lip)
            shade = 0.62f;
        // A thin sheen just inside the top edge.
        if (y < 2.0f * k && d < -1.0f)
            shade = 1.0f;
        return SpriteTexel{shade, Coverage(d)};
    });
}

engine::ui::SpritePtr PanelSprite(float width, float height, float radius) {
    const float k = kPlateDensity;
    const int w = Texels(width, k), h = Texels(height, k);
    const float r = std::clamp(radius * k, 0.0f, std::min(w, h) * 0.5f);
    const float rim = 2.0f * k;
    return PaintedSprite(SizeName("panel", w, h, r), w, h, [=](float x, float y) {
        const float d = RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, r);
        const float body = 0.78f - 0.2f * (y / h);
        // The rim fades into the body over a texel or two.
        const float onRim = Smooth((d + rim + 1.5f) / 1.5f);
        return SpriteTexel{body + (1.0f - body) * onRim, Coverage(d)};
    });
}

engine::ui::SpritePtr SoftPlateSprite(float width, float height, float radius, float blur) {
    const float k = kShadowDensity;
    const float b = std::max(blur * k, 1.0f);
    const int w = Texels(width, k), h = Texels(height, k);
    const float r = std::clamp(radius * k, 0.0f, std::min(w, h) * 0.5f);
    const std::string name = SizeName("soft", w, h, r) + "_" + std::to_string(std::lround(b));
    return PaintedSprite(name, w, h, [=](float x, float y) {
        // The plate inside is the rect less `blur` all round; the shadow falls off beyond.
        const float hx = std::max(w * 0.5f - b, 1.0f), hy = std::max(h * 0.5f - b, 1.0f);
        const float d = RoundedBox(x, y, w * 0.5f, h * 0.5f, hx, hy, std::min({r, hx, hy}));
        return SpriteTexel{1.0f, 1.0f - Smooth(d / b + 0.0f)};
    });
}

engine::ui::SpritePtr HaloSprite() {
    const int n = 128;
    return PaintedSprite("procedural/halo", n, n, [=](float x, float y) {
        const float t = std::hypot(x - n * 0.5f, y - n * 0.5f) / (n * 0.5f);
        const float a = std::clamp(1.0f - t, 0.0f, 1.0f);
        return SpriteTexel{1.0f, a * a};
    });
}

engine::ui::SpritePtr CrossSprite() {
    const float n = kIcon;
    return PaintedSprite("procedural/cross", kIcon, kIcon, [=](float x, float y) {
        const float a = n * 0.24f, b = n * 0.76f, half = n * 0.06f;
        return Solid(std::min(Stroke(x, y, a, a, b, b, half), Stroke(x, y, a, b, b, a, half)));
    });
}

engine::ui::SpritePtr LockSprite() {
    const float n = kIcon;
    return PaintedSprite("procedural/lock", kIcon, kIcon, [=](float x, float y) {
        const float body = RoundedBox(x, y, n * 0.5f, n * 0.66f, n * 0.3f, n * 0.22f, n * 0.06f);
        // The shackle: a ring's upper half above the body, its legs down into it.
        const float cx = n * 0.5f, cy = n * 0.4f, radius = n * 0.19f, half = n * 0.055f;
        float shackle = std::abs(std::hypot(x - cx, y - cy) - radius) - half;
        if (y > cy)
            shackle = std::min(std::abs(std::abs(x - cx) - radius) - half, 1e9f);
        // A keyhole cut out of the body.
        const float hole = std::min(std::hypot(x - cx, y - n * 0.63f) - n * 0.055f,
                                    RoundedBox(x, y, cx, n * 0.71f, n * 0.025f, n * 0.07f, 0));
        return Solid(std::min(std::max(body, -hole), shackle));
    });
}

engine::ui::SpritePtr FingerSprite() {
    const float n = kIcon;
    return PaintedSprite("procedural/finger", kIcon, kIcon, [=](float x, float y) {
        // A fingertip pressing at the centre of a touch ring, the finger rising from below;
        // a gap of shade keeps the ring apart from the finger where they cross.
        const float cx = n * 0.5f, cy = n * 0.32f;
        const float finger = Stroke(x, y, cx, cy, cx + n * 0.05f, n * 1.1f, n * 0.14f);
        const float ring = std::abs(std::hypot(x - cx, y - cy) - n * 0.27f) - n * 0.035f;
        const float gap = finger - n * 0.05f;
        const float shape = std::min(std::max(ring, -gap), finger);
        return SpriteTexel{finger < 0.5f ? 1.0f : 0.85f, Coverage(shape)};
    });
}

engine::ui::SpritePtr SlideArrowsSprite() {
    const int w = 256, h = 64;
    return PaintedSprite("procedural/slide_arrows", w, h, [=](float x, float y) {
        const float cy = h * 0.5f, half = 3.0f;
        const float left = 6.0f, right = w - 6.0f, head = 20.0f;
        float d = Stroke(x, y, left + 4, cy, right - 4, cy, half);
        d = std::min({d, Stroke(x, y, left, cy, left + head, cy - head, half),
                      Stroke(x, y, left, cy, left + head, cy + head, half),
                      Stroke(x, y, right, cy, right - head, cy - head, half),
                      Stroke(x, y, right, cy, right - head, cy + head, half)});
        return Solid(d);
    });
}

}  // namespace tessvane::scenes
