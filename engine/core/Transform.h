#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Position, rotation and scale in a parent's space. World values are cached and
// recomputed lazily after a change of this transform or of any parent.
class TransformWatcher;

class Transform final : public Component {
  public:
    Transform();
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(math::Euler(degrees)); }

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return math::ToEuler(rotation()); }
    void setEulerAngles(const Vector3& degrees) { setRotation(math::Euler(degrees)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const {
        return glm::inverse(rotation()) * d;
    }

    void Translate(const Vector3& delta) { setPosition(position() + delta); }
    void Rotate(const Vector3& eulerDegrees) {
        setLocalRotation(localRotation_ * math::Euler(eulerDegrees));
    }
    void LookAt(const Vector3& target, const Vector3& up = Vector3(0, 1, 0));

    Transform* parent() const { return parent_; }
    // Keeps the world pose when `worldPositionStays`, otherwise keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Room for `count` children, so a parent that takes back what it made (a pool's) never
    // grows its list later.
    void ReserveChildren(std::size_t count) {
        if (count > children_.capacity())
            children_.reserve(std::max(count, children_.capacity() * 2));
    }
    // First direct child with that name.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;
    Transform& root();
    void SetSiblingIndex(int index);
    int GetSiblingIndex() const;

    // Bumped on every change of the world pose; physics uses it to resync colliders.
    std::uint32_t changeCount() const;
    // Bumped here and in every ancestor whenever the tree below changes shape: a child
    // added, removed or moved among its siblings, a component added or destroyed. Walks
    // over a subtree cache what they find and rebuild when this moves.
    std::uint64_t structureVersion() const { return structure_; }
    // The same for every tree at once.
    static std::uint64_t StructureSerial();
    // Marks this node and its ancestors changed.
    void TouchStructure();

  private:
    friend class GameObject;
    friend class Engine;
    friend class TransformWatcher;
    void MarkDirty();
    void Recompute() const;
    // Its watcher hears of a change (once until it looks).
    void NoticeChange() {
        if (watcher_ && !watchListed_)
            NotifyWatcher();
    }
    void NotifyWatcher();

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 world_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    std::uint32_t changes_ = 0;
    std::uint64_t structure_ = 0;
    TransformWatcher* watcher_ = nullptr;
    std::uint32_t watchTag_ = 0;
    bool watchListed_ = false;
};

}  // namespace engine
