/*
 * Keeps the current engine's tables from sprite id or name to texture, and answers with what to
 * draw. Register stores an entry and offers the picture to the atlas; Resolve turns an entry into
 * its atlas page and UVs, or its own texture if the atlas refused it. Both tables share one atlas,
 * so removals clear it once both are empty.
 */
#include "engine/render/SpriteTextures.h"

#include <map>
#include <optional>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

namespace {
// An empty region means the atlas took no copy; texture is held either way, for Find and for the
// comparison in Keep.
struct Entry {
    TexturePtr texture;
    std::optional<SpriteAtlas::Region> region;
};
struct Tables {
    std::unordered_map<int, Entry> byId;
    std::map<std::string, Entry, std::less<>> byName;
    SpriteAtlas atlas;
};
Tables& Get() {
    return Engine::CurrentServices().Get<Tables>();
}

// The same pointer returns early, so registering it again uses no more atlas space, and later
// edits to its pixels are not copied. A different texture gets a new region; the old one's space
// stays taken.
void Keep(Entry& entry, TexturePtr texture) {
    if (entry.texture == texture) {
        return;
    }
    entry.region = Get().atlas.Add(*texture);
    entry.texture = std::move(texture);
}

// The space of pictures gone is not reused one by one: the atlas starts afresh once the
// table is empty (a scene's or an engine's sprites all leave together).
void ClearAtlasWhenEmpty() {
    Tables& t = Get();
    if (t.byId.empty() && t.byName.empty()) {
        t.atlas.Clear();
    }
}

// Worked out afresh on each call, because a page's texture and UVs change when the page grows; a
// Picture should not be kept across a Register or Clear.
SpriteTextures::Picture PictureOf(const Entry& entry) {
    const SpriteAtlas& atlas = Get().atlas;
    if (entry.region) {
        return {atlas.Page(entry.region->page), atlas.Uv(*entry.region)};
    }
    return {entry.texture.get(), {0, 0, 1, 1}};
}
}  // namespace

void SpriteTextures::Register(int id, TexturePtr texture) {
    if (id == 0) {
        return;
    }
    if (texture) {
        // operator[] makes an empty entry for a new id, whose null texture Keep then sees as
        // different.
        Keep(Get().byId[id], std::move(texture));
    } else {
        Get().byId.erase(id);
        ClearAtlasWhenEmpty();
    }
}

void SpriteTextures::Register(const std::string& name, TexturePtr texture) {
    if (texture) {
        Keep(Get().byName[name], std::move(texture));
    } else if (auto it = Get().byName.find(name); it != Get().byName.end()) {
        Get().byName.erase(it);
        ClearAtlasWhenEmpty();
    }
}

const Texture* SpriteTextures::Find(int id) {
    if (id == 0) {
        return nullptr;
    }
    const auto it = Get().byId.find(id);
    return it == Get().byId.end() ? nullptr : it->second.texture.get();
}

const Texture* SpriteTextures::Find(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    const auto it = Get().byName.find(name);
    return it == Get().byName.end() ? nullptr : it->second.texture.get();
}

void SpriteTextures::Clear() {
    Get().byId.clear();
    Get().byName.clear();
    Get().atlas.Clear();
}

SpriteTextures::Picture SpriteTextures::Resolve(int id) {
    if (id == 0) {
        return {};
    }
    const auto it = Get().byId.find(id);
    return it == Get().byId.end() ? Picture{} : PictureOf(it->second);
}

SpriteTextures::Picture SpriteTextures::Resolve(std::string_view name) {
    if (name.empty()) {
        return {};
    }
    const auto it = Get().byName.find(name);
    return it == Get().byName.end() ? Picture{} : PictureOf(it->second);
}

// Page 0, once made, stays until the atlas is cleared.
SpriteTextures::Picture SpriteTextures::Plain() {
    const SpriteAtlas& atlas = Get().atlas;
    if (atlas.PageCount() == 0) {
        return {};
    }
    return {atlas.Page(0), atlas.WhiteUv(0)};
}

int SpriteTextures::AtlasPages() {
    return Get().atlas.PageCount();
}

}  // namespace engine
