#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A named node of a scene: a Transform and any number of components. Owned by its scene.
class GameObject final : public Object {
  public:
    // Creates an object in the active scene (or in the persistent one if none is loaded).
    static GameObject& Create(std::string name = "GameObject");
    // Creates an object as a child of `parent`, in the parent's scene.
    static GameObject& Create(std::string name, Transform& parent);

    ~GameObject() override;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), Component::HooksOf<T>());
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyed_)
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <class T>
    T& GetOrAddComponent() {
        if (T* t = GetComponent<T>())
            return *t;
        return AddComponent<T>();
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (c->destroyed_)
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_) {
            if (T* t = GetComponent<T>())
                return t;
        }
        for (Transform* child : transform_->children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            GetComponents(out);
        for (Transform* child : transform_->children()) {
            child->gameObject().GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent()) {
            if (T* c = t->gameObject().template GetComponent<T>())
                return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // True while a template or scene builder is still making this object's tree.
    bool isConstructing() const { return constructing_; }

  private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c, unsigned hooks);
    void OnParentChanged();
    // Recomputes activeInHierarchy and applies it to components, parents first on
    // enable and children first on disable. `force` refreshes even without a change.
    void RefreshHierarchy(bool force = false);
    void MoveToScene(Scene* scene);
    void CollectSubtree(std::vector<GameObject*>& out);

    Transform* transform_ = nullptr;  // always components_[0]
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;
    bool destroyQueued_ = false;
    bool destroying_ = false;
    std::size_t sceneIndex_ = 0;
};

}  // namespace engine
