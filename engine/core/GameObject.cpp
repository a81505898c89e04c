/*
 * Keeps an object's components, active state and scene in step with its place in the Transform
 * tree. The hierarchy's active flag is cached: SetActive and a new parent lead to
 * RefreshHierarchy, which recomputes it and passes it down.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name) {
    setName(std::move(name));
    // Not done through Attach, which already needs transform_.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->isTransform_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    return Engine::Current().CreateObject(std::move(name), nullptr);
}

GameObject& GameObject::Create(std::string name, Transform& parent) {
    return Engine::Current().CreateObject(std::move(name), &parent);
}

void GameObject::Attach(std::unique_ptr<Component> c, unsigned hooks) {
    Component& ref = *c;
    ref.gameObject_ = this;
    ref.hooks_ = hooks;
    Engine::Current().ComponentMade(ref);
    // Must be in the list before Refresh, since a component being woken may look itself or its
    // siblings up. `ref` survives the move, because only the pointer changes hands.
    components_.push_back(std::move(c));
    transform_->TouchStructure();
    ref.Refresh();
}

void GameObject::setLayer(int l) {
    if (l == layer_)
        return;
    layer_ = l;
    // What watches the Transform (the physics' filters) reads the layer too.
    transform_->NoticeChange();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    RefreshHierarchy();
}

void GameObject::RefreshHierarchy(bool force) {
    const Transform* p = transform_->parent();
    // Reads the parent's cached flag, so the parent must be up to date first. An unchanged result
    // ends the walk, as the children depend on nothing else above them.
    const bool want = activeSelf_ && !destroying_ && (!p || p->gameObject_->activeInHierarchy_);
    if (want == activeInHierarchy_ && !force)
        return;
    activeInHierarchy_ = want;
    // Components may add components or children while being woken; walk by index.
    if (want) {
        for (std::size_t i = 0; i < components_.size(); ++i)
            components_[i]->Refresh();
        for (std::size_t i = 0; i < transform_->children().size(); ++i) {
            transform_->children()[i]->gameObject_->RefreshHierarchy(force);
        }
    } else {
        for (std::size_t i = 0; i < transform_->children().size(); ++i) {
            transform_->children()[i]->gameObject_->RefreshHierarchy(force);
        }
        // Reverse of the waking order: three components go 2, 1, 0.
        for (std::size_t i = components_.size(); i-- > 0;)
            components_[i]->Refresh();
    }
}

void GameObject::OnParentChanged() {
    const Transform* p = transform_->parent();
    Scene* target = p ? p->gameObject_->scene_ : scene_;
    // The scene changes before the refresh, so components wake in their new one. A root stays
    // where it is.
    if (target && target != scene_)
        MoveToScene(target);
    RefreshHierarchy();
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* c : transform_->children())
        c->gameObject_->CollectSubtree(out);
}

void GameObject::MoveToScene(Scene* target) {
    std::vector<GameObject*> subtree;
    // Collected before any object changes owner. Release gives up ownership and Adopt takes it
    // over.
    CollectSubtree(subtree);
    for (GameObject* go : subtree) {
        if (go->scene_ == target)
            continue;
        target->Adopt(go->scene_->Release(*go));
    }
}

}  // namespace engine
