/*
 * Keeps a tree of transforms whose world matrix and rotation are worked out on demand. Local
 * setters store their value and call MarkDirty, which flags the whole subtree; the next world read
 * goes through Recompute, which asks the parent for its own current values first. World setters
 * convert into the parent's space and end in the local ones. Changes to the tree's shape are
 * counted separately, up the chain of ancestors.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TransformWatcher.h"

namespace engine {

Transform::Transform() {}

Transform::~Transform() {
    if (watcher_)
        watcher_->Forget(watchTag_);
}

void Transform::MarkDirty() {
    dirty_ = true;
    ++changes_;
    NoticeChange();
    // The walk goes on through children that are already dirty, because their change counts must
    // still rise and their watchers must still hear of it.
    for (Transform* c : children_)
        c->MarkDirty();
}

void Transform::NotifyWatcher() {
    watcher_->List(watchTag_);
}

std::uint32_t Transform::changeCount() const {
    return changes_;
}

namespace {
std::uint64_t g_structureSerial = 0;
}  // namespace

std::uint64_t Transform::StructureSerial() {
    return g_structureSerial;
}

void Transform::TouchStructure() {
    ++g_structureSerial;
    for (Transform* t = this; t; t = t->parent_)
        ++t->structure_;
}

void Transform::Recompute() const {
    if (!dirty_)
        return;
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(Matrix4x4(1.0f), localScale_);
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        // Rotation is composed beside the matrix, so scale never has to be separated out of it.
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    Recompute();
    return world_;
}

Vector3 Transform::position() const {
    Recompute();
    return Vector3(world_[3]);
}

void Transform::setPosition(const Vector3& p) {
    setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    Recompute();
    return worldRotation_;
}

void Transform::setRotation(const Quaternion& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
    // A plain per-axis product up the chain; rotations between the levels are not taken into
    // account.
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.0f));
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    setRotation(math::LookRotation(target - position(), up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_)
        return;
    // Refuses a parent from its own subtree, since the loops that follow parent_ to the top would
    // never end on a cycle.
    if (newParent && (newParent == this || newParent->IsChildOf(*this)))
        return;
    // The world pose must be read before relinking; afterwards it would be computed from the new
    // parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (parent_) {
        // The old ancestors are counted while the link to them still stands; the later
        // TouchStructure walks the new chain.
        parent_->TouchStructure();
        std::erase(parent_->children_, this);
    }
    parent_ = newParent;
    if (parent_)
        parent_->children_.push_back(this);
    TouchStructure();
    if (worldPositionStays) {
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes 3. An
        // axis where the parent is 0 takes the world value undivided.
        localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
        MarkDirty();
        setRotation(wr);
        setPosition(wp);
    } else {
        MarkDirty();
    }
    gameObject().OnParentChanged();
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject().name() == name)
            return c;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other)
            return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    parent_->TouchStructure();
    auto& v = parent_->children_;
    std::erase(v, this);
    // Clamped after the removal, so the index refers to the remaining siblings: among three
    // children, 9 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

}  // namespace engine
