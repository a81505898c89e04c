/*
 * Owns a scene's objects and stores in each its index in the list, so that Release needs no
 * search. Adopt and Release both keep that index equal to the object's position.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name) {
    setName(std::move(name));
}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_) {
        if (!go->transform().parent())
            out.push_back(go.get());
    }
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& go : objects_) {
        if (go->name() == name)
            return go.get();
    }
    return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->scene_ = this;
    go->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject& go) {
    // The object must belong to this scene, since its index is used without a check.
    const std::size_t i = go.sceneIndex_;
    std::unique_ptr<GameObject> out = std::move(objects_[i]);
    // The last object fills the gap, so releasing A from [A, B, C] leaves [C, B]: removal takes
    // constant time but changes the order that Find walks.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    out->scene_ = nullptr;
    return out;
}

}  // namespace engine
