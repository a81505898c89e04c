/*
 * Packs pictures into shared RGBA pages with a skyline: a left-to-right list of spans giving the
 * first free row under each stretch of the width. Add tries the existing pages in order, then a
 * new one; Place picks the spot and updates the skyline, calling Grow when the page is too short.
 * Add then copies the picture with its border. Growing swaps in a new, taller texture, so texture
 * pointers and UVs taken earlier go out of date, while a Region stays valid until Clear.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace engine {

namespace {

constexpr int kWhiteBlock = 4;

// Byte offset of an RGBA texel; Offset(0, h) is thus also the byte size of a page h rows tall.
std::size_t Offset(int x, int y) {
    return (static_cast<std::size_t>(y) * SpriteAtlas::kPageWidth + static_cast<std::size_t>(x)) *
           4;
}

}  // namespace

std::optional<SpriteAtlas::Region> SpriteAtlas::Add(const Texture& picture) {
    if (picture.IsCoverage() || picture.Filter() != TextureFilter::Linear) {
        return std::nullopt;
    }
    const int w = picture.Width();
    const int h = picture.Height();
    const int p = kPadding;
    if (w + 2 * p > kPageWidth || h + 2 * p > kMaxPageHeight) {
        return std::nullopt;
    }
    std::optional<glm::ivec2> at;
    std::size_t index = 0;
    // index advances before at is tested, so it ends one past the page that took the picture;
    // hence the index - 1 below.
    for (; index < pages_.size() && !at; ++index) {
        at = Place(pages_[index], w + 2 * p, h + 2 * p);
    }
    if (!at) {
        if (pages_.size() >= kMaxPages) {
            return std::nullopt;
        }
        at = Place(NewPage(), w + 2 * p, h + 2 * p);
        index = pages_.size();
    }
    if (!at) {
        return std::nullopt;
    }
    Sheet& page = pages_[index - 1];
    // Fetched after Place, which may have replaced the page's texture.
    std::vector<std::uint8_t>& px = page.texture->EditPixels();
    const std::uint8_t* src = picture.Pixels().data();
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    // Rows outside the picture repeat its nearest row: at height 10, rows -2 and -1 copy row 0,
    // rows 10 and 11 copy row 9.
    for (int row = -p; row < h + p; ++row) {
        const std::uint8_t* line =
            src + static_cast<std::size_t>(std::clamp(row, 0, h - 1)) * rowBytes;
        std::uint8_t* dst = &px[Offset(at->x, at->y + p + row)];
        for (int k = 0; k < p; ++k) {
            std::memcpy(dst + k * 4, line, 4);
            std::memcpy(dst + (p + w + k) * 4, line + rowBytes - 4, 4);
        }
        std::memcpy(dst + p * 4, line, rowBytes);
    }
    return Region{static_cast<int>(index - 1), at->x + p, at->y + p, w, h};
}

void SpriteAtlas::Clear() {
    pages_.clear();
}

const Texture* SpriteAtlas::Page(int page) const {
    if (page < 0 || page >= PageCount()) {
        return nullptr;
    }
    return pages_[static_cast<std::size_t>(page)].texture.get();
}

// Divides by the page's present height, so v changes when the page grows: row 128 is 0.5 on a page
// of 256 rows and 0.333 on one of 384.
glm::vec4 SpriteAtlas::Uv(const Region& r) const {
    const Texture* t = Page(r.page);
    if (!t) {
        return {0, 0, 1, 1};
    }
    const auto w = static_cast<float>(t->Width());
    const auto h = static_cast<float>(t->Height());
    return {static_cast<float>(r.x) / w, static_cast<float>(r.y) / h,
            static_cast<float>(r.x + r.width) / w, static_cast<float>(r.y + r.height) / h};
}

glm::vec4 SpriteAtlas::WhiteUv(int page) const {
    const Texture* t = Page(page);
    if (!t) {
        return {0, 0, 1, 1};
    }
    // The block's centre: the four texels around it are all white.
    const float u = static_cast<float>(kWhiteBlock / 2) / static_cast<float>(t->Width());
    const float v = static_cast<float>(kWhiteBlock / 2) / static_cast<float>(t->Height());
    // Both corners are one point, so a quad of any size samples the same white.
    return {u, v, u, v};
}

std::optional<glm::ivec2> SpriteAtlas::Place(Sheet& page, int w, int h) {
    std::vector<Span>& sky = page.skyline;
    int bestY = INT_MAX;
    std::size_t best = sky.size();
    for (std::size_t i = 0; i < sky.size() && sky[i].x + w <= kPageWidth; ++i) {
        // The spans cover the page's width, so the ones under [x, x + w) are all there.
        int y = 0;
        for (std::size_t j = i, covered = 0; covered < static_cast<std::size_t>(w); ++j) {
            y = std::max(y, sky[j].y);
            covered += static_cast<std::size_t>(sky[j].width);
        }
        // The strict comparison keeps the leftmost of equally high places.
        if (y + h <= kMaxPageHeight && y < bestY) {
            bestY = y;
            best = i;
        }
    }
    if (best == sky.size()) {
        return std::nullopt;
    }
    const int x = sky[best].x;
    if (bestY + h > page.texture->Height()) {
        // Rounded up to whole steps: 300 rows needed gives (300 + 127) / 128 * 128 = 384.
        const int needed = bestY + h;
        Grow(page,
             std::min((needed + kGrowthStep - 1) / kGrowthStep * kGrowthStep, kMaxPageHeight));
    }
    // The new span covers [x, x + w); what lay under it goes or is cut.
    sky.insert(sky.begin() + static_cast<std::ptrdiff_t>(best), Span{x, bestY + h, w});
    const int end = x + w;
    // With w 100 over spans of 60 and 80, the first is erased and the second loses 40 on its left,
    // keeping 40.
    for (std::size_t k = best + 1; k < sky.size() && sky[k].x < end;) {
        const int cut = end - sky[k].x;
        if (cut >= sky[k].width) {
            sky.erase(sky.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        sky[k].x += cut;
        sky[k].width -= cut;
        break;
    }
    // Joins neighbours of equal height; k stays put after a join so that a longer run collapses
    // too.
    for (std::size_t k = 0; k + 1 < sky.size();) {
        if (sky[k].y == sky[k + 1].y) {
            sky[k].width += sky[k + 1].width;
            sky.erase(sky.begin() + static_cast<std::ptrdiff_t>(k + 1));
        } else {
            ++k;
        }
    }
    return glm::ivec2(x, bestY);
}

// height must be at least the present height, or the copy would overrun px.
void SpriteAtlas::Grow(Sheet& page, int height) {
    // Rows run top down, so the pictures already placed keep their texels.
    std::vector<std::uint8_t> px(Offset(0, height), 0);
    const std::vector<std::uint8_t>& old = page.texture->Pixels();
    std::copy(old.begin(), old.end(), px.begin());
    page.texture = std::make_shared<Texture>(kPageWidth, height, std::move(px));
}

SpriteAtlas::Sheet& SpriteAtlas::NewPage() {
    Sheet& page = pages_.emplace_back();
    page.texture = std::make_shared<Texture>(
        kPageWidth, kFirstPageHeight, std::vector<std::uint8_t>(Offset(0, kFirstPageHeight), 0));
    page.skyline.push_back(Span{0, 0, kPageWidth});
    // The first place on an untouched skyline is (0, 0), where WhiteUv expects the block.
    const std::optional<glm::ivec2> white = Place(page, kWhiteBlock, kWhiteBlock);
    std::vector<std::uint8_t>& px = page.texture->EditPixels();
    for (int y = 0; y < kWhiteBlock; ++y) {
        std::fill_n(px.begin() + static_cast<std::ptrdiff_t>(Offset(white->x, white->y + y)),
                    kWhiteBlock * 4, std::uint8_t{255});
    }
    return page;
}

}  // namespace engine
