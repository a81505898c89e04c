#include "engine/render/SpriteTextures.h"

#include <map>
#include <unordered_map>

namespace engine {

namespace {
struct Tables {
    std::unordered_map<int, TexturePtr> byId;
    std::map<std::string, TexturePtr, std::less<>> byName;
};
Tables& Get() {
    static Tables tables;
    return tables;
}
}  // namespace

void SpriteTextures::Register(int id, TexturePtr texture) {
    if (id == 0) {
        return;
    }
    if (texture) {
        Get().byId[id] = std::move(texture);
    } else {
        Get().byId.erase(id);
    }
}

void SpriteTextures::Register(const std::string& name, TexturePtr texture) {
    if (texture) {
        Get().byName[name] = std::move(texture);
    } else if (auto it = Get().byName.find(name); it != Get().byName.end()) {
        Get().byName.erase(it);
    }
}

const Texture* SpriteTextures::Find(int id) {
    if (id == 0) {
        return nullptr;
    }
    const auto it = Get().byId.find(id);
    return it == Get().byId.end() ? nullptr : it->second.get();
}

const Texture* SpriteTextures::Find(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    const auto it = Get().byName.find(name);
    return it == Get().byName.end() ? nullptr : it->second.get();
}

void SpriteTextures::Clear() {
    Get().byId.clear();
    Get().byName.clear();
}

}  // namespace engine
