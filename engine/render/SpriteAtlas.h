#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

// Small pictures packed into shared pages, so that quads of different pictures on one page
// draw in one call. Each picture is ringed by copies of its edge texels: filtering at its
// rim reads what clamp-to-edge would, never a neighbour. Each page keeps a block of white
// for plain-colour quads, so they join the same batches. A page is kPageWidth wide and
// grows downwards as pictures arrive; a picture lies where it leaves the page lowest (a
// skyline). Main thread.
class SpriteAtlas {
  public:
    static constexpr int kPageWidth = 2048;
    // 2048 is the least any GLES 3 device (and WebGL2) can sample.
    static constexpr int kMaxPageHeight = 2048;
    static constexpr int kFirstPageHeight = 256;
    // Rows a page grows by at least (any height samples alike on GLES 3 and WebGL2).
    static constexpr int kGrowthStep = 128;
    static constexpr int kMaxPages = 4;
    static constexpr int kPadding = 2;

    // Where a picture lies: texels of its page, its padding left out.
    struct Region {
        int page = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // Copies a linear RGBA picture into a page. Nothing for one that cannot share a page: a
    // coverage or nearest-filtered texture, one larger than a page, or every page full.
    std::optional<Region> Add(const Texture& picture);
    // Forgets every picture and page.
    void Clear();

    int PageCount() const { return static_cast<int>(pages_.size()); }
    const Texture* Page(int page) const;
    // The region as (u0, v0, u1, v1) of its page, v0 at the top.
    glm::vec4 Uv(const Region& region) const;
    // A point of the page's white block, where bilinear filtering reads pure white.
    glm::vec4 WhiteUv(int page) const;

  private:
    // Free space from x to x + width starts at row y.
    struct Span {
        int x;
        int y;
        int width;
    };
    struct Sheet {
        TexturePtr texture;
        std::vector<Span> skyline;
    };
    // The top-left texel of a free w x h place on `page` (growing it when needed), or none.
    std::optional<glm::ivec2> Place(Sheet& page, int w, int h);
    void Grow(Sheet& page, int height);
    Sheet& NewPage();

    std::vector<Sheet> pages_;
};

}  // namespace engine
