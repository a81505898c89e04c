#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Rect.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class ImageEffect;
class ParticleSystem;
class RenderTarget;

enum class ClearFlags { SolidColor, DepthOnly, Nothing };
enum class Tonemapper { None, Reinhard, Aces };

// Everything a camera needs to draw: matrices, where to, how to clear, the light.
// Matrices follow glm (right-handed view space, -z forward). A view that mirrors (negative
// determinant, e.g. a left-handed world with +x to the right when looking down +z) is
// allowed: the renderer flips its front-face winding for it.
struct RenderView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    // Normalised rect of the output (x, y, width, height), origin bottom-left.
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    ClearFlags clearFlags = ClearFlags::SolidColor;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Renders into a half-float buffer, so colours above 1 survive to the image effects.
    bool hdr = false;
    // Applied when the HDR image reaches the output; None clamps.
    Tonemapper tonemapper = Tonemapper::None;
    // Null: the screen.
    RenderTarget* target = nullptr;
    // Run in order after the scene, before the UI. Not owned.
    std::vector<ImageEffect*> effects;

    // Direction the light travels, its colour, and the ambient term.
    glm::vec3 lightDirection = glm::normalize(glm::vec3(-0.3f, -1.0f, 0.5f));
    glm::vec3 lightColor{0.8f};
    glm::vec3 ambient{0.35f};

    // Vertical field of view in degrees.
    static glm::mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // `size` is half the visible height.
    static glm::mat4 Orthographic(float size, float aspect, float nearPlane, float farPlane);
};

// One instance of a mesh: the renderer batches items by (mesh, material) and draws each
// batch instanced. `color` multiplies the material colour, `emission` adds to it.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 emission{0.0f};
};

struct ParticleItem {
    const ParticleSystem* system = nullptr;
    const Material* material = nullptr;
};

struct TextItem {
    const Font* font = nullptr;
    std::uint32_t textOffset = 0;
    std::uint32_t textLength = 0;
    TextStyle style;
    glm::mat4 model{1.0f};
    bool billboard = false;
    // Drawn after the other texts with no depth test: nothing in the scene hides it.
    bool onTop = false;
};

// The per-frame list of one camera. Clear() keeps every buffer, so filling it again the
// next frame allocates nothing once it has seen its largest frame. Pointers must stay
// valid until the list is rendered.
class CameraDrawList {
  public:
    RenderView camera;

    void Clear();
    void Add(const Mesh* mesh, const Material* material, const glm::mat4& model,
             glm::vec4 color = glm::vec4(1.0f), glm::vec4 emission = glm::vec4(0.0f));
    // Null material: additive soft dots.
    void AddParticles(const ParticleSystem* system, const Material* material = nullptr);
    // Text on the model's XY plane (runs along +x, up +y), or facing the camera with
    // `billboard` (the model's translation and scale then place it); `onTop` draws it
    // over the scene. Copied.
    void AddText(const Font* font, std::string_view text, const TextStyle& style,
                 const glm::mat4& model, bool billboard = false, bool onTop = false);

    const std::vector<DrawItem>& Items() const { return items; }
    const std::vector<ParticleItem>& Particles() const { return particles; }
    const std::vector<TextItem>& Texts() const { return texts; }
    std::string_view TextOf(const TextItem& item) const {
        return std::string_view(textChars).substr(item.textOffset, item.textLength);
    }

  private:
    std::vector<DrawItem> items;
    std::vector<ParticleItem> particles;
    std::vector<TextItem> texts;
    std::string textChars;
};

// Vertex of text and screen-space geometry.
struct SpriteVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

enum class HorizontalFillOrigin { Left, Right };
// Where a radial fill starts.
enum class RadialFillOrigin { Top, Right, Bottom, Left };

// The screen-space (UI) pass: pixels, origin at the top-left, y down, drawn after the
// cameras with alpha blending, as if in submission order. Each piece (a quad, a fill, a
// whole text) joins the latest batch of its texture that it may reach: it passes back over
// batches of other textures while it overlaps none of their pieces, so what it covers is
// blended in the same order and the picture is the one submission order gives. One draw
// call a batch.
class ScreenDrawList {
  public:
    // Pixel size the coordinates refer to (usually the screen's).
    int width = 0;
    int height = 0;
    // Batches a piece may pass over looking for its texture's.
    static constexpr std::size_t kLookBack = 16;

    void Clear();
    void AddQuad(const Rect& rect, glm::vec4 color);
    // `uv` is (u0, v0, u1, v1), v0 at the top of the rect.
    void AddSprite(const Rect& rect, const Texture* texture, glm::vec4 color,
                   glm::vec4 uv = glm::vec4(0, 0, 1, 1));
    // The left (or right) `amount` (0..1) of the rect, texture cropped to match.
    void AddHorizontalFill(const Rect& rect, float amount, glm::vec4 color,
                           HorizontalFillOrigin origin = HorizontalFillOrigin::Left,
                           const Texture* texture = nullptr);
    // A pie of `amount` (0..1) of a full turn around the rect's centre, starting at
    // `origin`, clipped to the rect, which shows the part `uv` of the texture.
    void AddRadialFill(const Rect& rect, float amount, glm::vec4 color,
                       RadialFillOrigin origin = RadialFillOrigin::Top, bool clockwise = true,
                       const Texture* texture = nullptr, glm::vec4 uv = glm::vec4(0, 0, 1, 1));
    // `position` is the anchor point (see TextStyle alignment/anchor), size in pixels.
    void AddText(const Font* font, std::string_view text, glm::vec2 position,
                 const TextStyle& style);
    // Covers the whole pass (the scene fader).
    void AddFullScreen(glm::vec4 color);

    struct Command {
        const Texture* texture = nullptr;
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
    };
    // The batches laid end to end, one command each (made when first asked for after a
    // change).
    const std::vector<SpriteVertex>& Vertices() const;
    const std::vector<Command>& Commands() const;
    bool Empty() const { return used == 0; }

  private:
    struct Batch {
        const Texture* texture = nullptr;
        std::vector<SpriteVertex> vertices;
        // Of each piece, and of them all.
        std::vector<Rect> pieces;
        Rect all;
    };
    void Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c);
    void QuadUv(const Rect& rect, glm::vec4 uv, glm::vec4 color);
    // Puts the piece made since the last one into its batch.
    void EndPiece(const Texture* texture);
    void Finish() const;

    std::vector<Batch> batches;
    std::size_t used = 0;
    std::vector<SpriteVertex> piece;
    mutable std::vector<SpriteVertex> vertices;
    mutable std::vector<Command> commands;
    mutable bool finished = true;
};

}  // namespace engine
