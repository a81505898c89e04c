/*
 * Paints the interface's icons and plates from formulas. A sprite function picks a name and a
 * signed-distance formula and hands both to Make, which turns distance into coverage and goes
 * through PaintedSprite: that asks painting::Find for the name first and, on a miss, runs the
 * formula for each texel and stores the result with painting::Keep. The name is thus the whole
 * cache key, so whatever changes the picture has to be part of it. The store belongs to the
 * current engine, so an engine must be running when a sprite is asked for. In the formulas, min
 * joins two shapes and max keeps what they have in common.
 */
#include "src/scenes/ProceduralSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/SpriteTextures.h"
#include "engine/render/Texture.h"

namespace tessvane::scenes {

namespace {

constexpr float kDensity = kSpriteTexelsPerUnit;

// Holds the texture beside the sprite because Find needs it to register the name again.
struct Made {
    engine::ui::SpritePtr sprite;
    engine::TexturePtr texture;
};

// The engine's painted sprites by name; their textures are in its renderer's table, which
// ends with it too.
struct PaintedSprites {
    std::map<std::string, Made, std::less<>> made;
};

// Looked up on each call, not held in a static, so that after a change of engine the calls reach
// the new engine's set.
PaintedSprites& Painted() {
    return engine::Engine::CurrentServices().Get<PaintedSprites>();
}

}  // namespace

namespace painting {

engine::ui::SpritePtr Find(const std::string& name) {
    const PaintedSprites& painted = Painted();
    const auto it = painted.made.find(name);
    if (it == painted.made.end())
        return nullptr;
    engine::SpriteTextures::Register(name, it->second.texture);
    return it->second.sprite;
}

// A second call with the same name replaces the entry; holders of the earlier sprite keep that
// one.
engine::ui::SpritePtr Keep(const std::string& name, int width, int height,
                           std::vector<std::uint8_t> rgba) {
    auto sprite = std::make_shared<engine::ui::Sprite>();
    sprite->name = name;
    sprite->width = static_cast<float>(width);
    sprite->height = static_cast<float>(height);
    Made m{sprite, std::make_shared<engine::Texture>(width, height, std::move(rgba))};
    // Has to come before the move below, which leaves m.texture empty.
    engine::SpriteTextures::Register(name, m.texture);
    Painted().made.insert_or_assign(name, std::move(m));
    return sprite;
}

}  // namespace painting

namespace {

// `distance(x, y)` is the signed distance in texels from the texel centre to the shape's
// edge, negative inside; a texel's coverage is how much of it lies inside.
template <class Distance>
engine::ui::SpritePtr Make(const std::string& name, int width, int height,
                           const Distance& distance) {
    return PaintedSprite(name, width, height, [&](float x, float y) {
        // The edge is one texel wide: distance 0 gives coverage 0.5 (stored as 128), -0.5 or less
        // gives 1, and 0.5 or more gives 0.
        return SpriteTexel{1.0f, std::clamp(0.5f - distance(x, y), 0.0f, 1.0f)};
    });
}

// The gear, speaker and quality bars use fixed texel positions that suit 128, while podium, share
// and star use fractions of it. Changing this number alone would rescale only the latter group.
constexpr int kIconTexels = 128;

// Signed distance to a box with centre (cx, cy) and half sizes (hx, hy). Outside, the overshoots
// on both axes combine: 3 and 4 texels past a corner give 5. Inside, the nearest side counts: the
// centre of a 12 by 16 half-size box gives -12.
float Box(float x, float y, float cx, float cy, float hx, float hy) {
    const float qx = std::abs(x - cx) - hx;
    const float qy = std::abs(y - cy) - hy;
    return painting::Corner(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
           std::min(std::max(qx, qy), 0.0f);
}

// Distance to the segment from a to b, less half the stroke's width.
float Stroke(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // t is the nearest point's place along the segment; clamping it to 0..1 gives the stroke round
    // ends. The two ends must differ, or this divides zero by zero.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}

// Canvas units to whole texels, never fewer than 4: 10.3 units become 21 texels, 1 unit becomes 4
// instead of 2.
int Texels(float units) {
    return std::max(4, static_cast<int>(std::lround(units * kDensity)));
}

}  // namespace

engine::ui::SpritePtr GearSprite() {
    const float c = kIconTexels * 0.5f;
    return Make("procedural/gear", kIconTexels, kIconTexels, [=](float x, float y) {
        const float r = std::hypot(x - c, y - c);
        const float angle = std::atan2(y - c, x - c);
        // Eight flat-topped teeth around the rim.
        const float tooth = std::clamp((std::cos(angle * 8.0f) - 0.1f) * 2.5f, 0.0f, 1.0f);
        // The cosine peaks eight times per turn. From 0.5 up the tooth is full and the rim lies at
        // 56 texels; at 0.1 or below it lies at 40. The texture's edge is 64 from the centre, so 8
        // texels stay free.
        const float outer = 40.0f + 16.0f * tooth;
        // Inside the rim and, through the second term, outside a central hole of radius 17.
        return std::max(r - outer, 17.0f - r);
    });
}

engine::ui::SpritePtr SpeakerSprite(bool on) {
    // The state is in the name; with one name for both, whichever was painted first would serve
    // for on and off.
    const std::string name = on ? "procedural/speaker_on" : "procedural/speaker_off";
    return Make(name, kIconTexels, kIconTexels, [on](float x, float y) {
        const float c = kIconTexels * 0.5f;
        const float body = Box(x, y, 30, c, 12, 16);
        // The cone widens to the right.
        const float spread = std::clamp((x - 38.0f) / 30.0f, 0.0f, 1.0f);
        // A slab from x = 38 to 68 whose half height grows from 16 to 38. It overlaps the body,
        // which ends at x = 42, so no gap shows between them.
        const float cone =
            std::max({std::abs(y - c) - (16.0f + 22.0f * spread), 38.0f - x, x - 68.0f});
        float d = std::min(body, cone);
        if (on) {
            for (const float radius : {22.0f, 40.0f}) {
                const float r = std::hypot(x - 64.0f, y - c);
                // A ring 10 texels wide: radius 22 covers 17 to 27 from the centre at x = 64.
                const float arc = std::abs(r - radius) - 5.0f;
                // Only the right-hand part of each ring.
                const float side = std::abs(y - c) - (x - 64.0f) * 1.1f;
                // max cuts the ring down to the wedge on its right, then min adds that arc to the
                // shape so far.
                d = std::min(d, std::max(arc, side));
            }
        } else {
            d = std::min(d, Stroke(x, y, 80, c - 18, 114, c + 18, 5.5f));
            d = std::min(d, Stroke(x, y, 80, c + 18, 114, c - 18, 5.5f));
        }
        return d;
    });
}

engine::ui::SpritePtr QualityBarsSprite(int tier) {
    // Clamped before the name is built, so a tier of 5 shares the sprite of tier 2.
    tier = std::clamp(tier, 0, 2);
    const std::string name = "procedural/quality_" + std::to_string(tier);
    return Make(name, kIconTexels, kIconTexels, [tier](float x, float y) {
        float d = 1e9f;
        for (int bar = 0; bar < 3; ++bar) {
            // Half heights of 12, 26 and 40 make bars 24, 52 and 80 texels tall, each with its
            // foot at y = 112.
            const float half = 12.0f + 14.0f * static_cast<float>(bar);
            const float cx = 28.0f + 36.0f * static_cast<float>(bar);
            // Rows run down the texture: the bars stand on its lower edge.
            const float cy = 112.0f - half;
            const float box = Box(x, y, cx, cy, 12, half);
            // The outline formula is negative only where the box distance lies between -5 and 0: a
            // 5-texel band just inside the bar's edge, so solid and outlined bars have the same
            // outer size.
            d = std::min(d, bar <= tier ? box : std::abs(box + 2.5f) - 2.5f);
        }
        return d;
    });
}

engine::ui::SpritePtr RingSprite(float thickness) {
    thickness = std::clamp(thickness, 0.02f, 1.0f);
    const int size = 256;
    // 127 of the 128 available, leaving a texel for the soft edge. A thickness of 0.1 puts the
    // inner edge at 114.3; a thickness of 1 puts it at 0 and gives a full disc.
    const float outer = size * 0.5f - 1.0f;
    const float inner = outer * (1.0f - thickness);
    // Thicknesses that round to the same thousandth share a sprite, the one painted first.
    const std::string name = "procedural/ring_" + std::to_string(std::lround(thickness * 1000));
    return Make(name, size, size, [=](float x, float y) {
        const float r = std::hypot(x - size * 0.5f, y - size * 0.5f);
        return std::max(r - outer, inner - r);
    });
}

engine::ui::SpritePtr RoundedRectSprite(float width, float height, float radius) {
    const int w = Texels(width);
    const int h = Texels(height);
    // At most half the shorter side, where the short ends become half circles; a larger radius
    // would turn the inner box's size negative.
    const float r = std::clamp(radius * kDensity, 0.0f, std::min(w, h) * 0.5f);
    // Named by the size in texels, not units: 100 by 40 with radius 8 becomes "200x80_16".
    // Requests that round to the same numbers share one sprite.
    const std::string name = "procedural/rounded_" + std::to_string(w) + "x" + std::to_string(h) +
                             "_" + std::to_string(std::lround(r));
    const float hx = w * 0.5f;
    const float hy = h * 0.5f;
    return Make(name, w, h, [=](float x, float y) {
        // The usual rounded-box distance, from the centre.
        const float qx = std::abs(x - hx) - (hx - r);
        const float qy = std::abs(y - hy) - (hy - r);
        const float outside = painting::Corner(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // The box was shrunk by r on each side; taking r off the distance grows it back with round
        // corners.
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
    });
}

engine::ui::SpritePtr PodiumSprite() {
    const float n = kIconTexels;
    return Make("procedural/podium", kIconTexels, kIconTexels, [=](float x, float y) {
        // Texture rows run top down: the bars stand on the bottom.
        const float foot = n * 0.86f;
        const float w = n * 0.11f;
        // Box takes half sizes, so each centre is raised above the foot by its half height. The
        // bars come out about 41, 77 and 26 texels tall.
        const float left = Box(x, y, n * 0.22f, foot - n * 0.16f, w, n * 0.16f);
        const float middle = Box(x, y, n * 0.5f, foot - n * 0.3f, w, n * 0.3f);
        const float right = Box(x, y, n * 0.78f, foot - n * 0.1f, w, n * 0.1f);
        // Taking 1 off moves the edges out by a texel and rounds the corners slightly.
        return std::min({left, middle, right}) - 1.0f;
    });
}

engine::ui::SpritePtr ShareSprite() {
    const float n = kIconTexels;
    return Make("procedural/share", kIconTexels, kIconTexels, [=](float x, float y) {
        const float r = n * 0.12f;
        const float ax = n * 0.28f, ay = n * 0.5f;
        const float bx = n * 0.72f, by = n * 0.24f;
        const float cx = n * 0.72f, cy = n * 0.76f;
        const float dots = std::min({std::hypot(x - ax, y - ay) - r, std::hypot(x - bx, y - by) - r,
                                     std::hypot(x - cx, y - cy) - r});
        // The strokes run from centre to centre; at about 4.5 texels half width, their ends vanish
        // inside the dots of radius 15.
        const float strokes = std::min(Stroke(x, y, ax, ay, bx, by, n * 0.035f),
                                       Stroke(x, y, ax, ay, cx, cy, n * 0.035f));
        return std::min(dots, strokes);
    });
}

engine::ui::SpritePtr StarSprite() {
    const float n = kIconTexels;
    return Make("procedural/star", kIconTexels, kIconTexels, [=](float x, float y) {
        // Inside when on the inner side of all five of its edges' lines, taken pairwise as
        // the star's five points: the union of five triangles about the centre.
        const float cx = n * 0.5f, cy = n * 0.53f;
        const float outer = n * 0.44f, inner = outer * 0.45f;
        float best = 1e9f;
        for (int k = 0; k < 5; ++k) {
            // Starts at -90 degrees, which is up because rows run down, and steps by 72. The
            // notches lie 36 degrees to either side of the point.
            const float a = -1.5707963f + static_cast<float>(k) * 1.2566371f;
            const float px = cx + outer * std::cos(a), py = cy + outer * std::sin(a);
            const float l = a - 0.6283185f, rgt = a + 0.6283185f;
            const float lx = cx + inner * std::cos(l), ly = cy + inner * std::sin(l);
            const float rx = cx + inner * std::cos(rgt), ry = cy + inner * std::sin(rgt);
            // A triangle (point, left notch, right notch) and the centre's pentagon wedge.
            const float tri[3][2] = {{px, py}, {lx, ly}, {rx, ry}};
            const float wedge[3][2] = {{cx, cy}, {lx, ly}, {rx, ry}};
            for (const auto* poly : {tri, wedge}) {
                float d = -1e9f;
                for (int e = 0; e < 3; ++e) {
                    const float* p0 = poly[e];
                    const float* p1 = poly[(e + 1) % 3];
                    const float ex = p1[0] - p0[0], ey = p1[1] - p0[1];
                    const float len = std::hypot(ex, ey);
                    // Outward normal for counter-clockwise order; both orders handled by
                    // taking the side the third vertex is not on.
                    const float* p2 = poly[(e + 2) % 3];
                    float side = (ex * (y - p0[1]) - ey * (x - p0[0])) / len;
                    // The third vertex measured against the same line: its sign tells which side
                    // is inside, and the flip below makes that side negative.
                    const float ref = (ex * (p2[1] - p0[1]) - ey * (p2[0] - p0[0])) / len;
                    if (ref > 0)
                        side = -side;
                    d = std::max(d, side);
                }
                best = std::min(best, d);
            }
        }
        return best;
    });
}

}  // namespace tessvane::scenes
