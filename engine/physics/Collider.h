#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ray.h"
#include "engine/physics/AABB.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SlotRef.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A physics shape on a GameObject. Its world pose follows the object's Transform (or its
// Rigidbody's simulation).
//
// Triggers, as game developers know them: a pair of overlapping colliders of which at least
// one is a trigger produces OnTriggerEnter once when they start to overlap and
// OnTriggerExit once when they stop, delivered after the physics step that saw the change.
// Each side hears of it: the collider's own `triggerEntered`/`triggerExited` event, then
// OnTriggerEnter/OnTriggerExit on every enabled component of the collider's object and
// (when different) of its attached rigidbody's object. A pair needs no rigidbody: colliders
// moved by their Transform or by tweens enter triggers too. Faces that only touch count as
// overlapping. Two solid colliders touch (contacts, resting, pushing) and raise no trigger
// events. Colliders of the same rigidbody never interact. Only boxes are simulated.
//
// Disabling a collider or deactivating its object while it overlaps something: the other
// side gets its exit with the events of the next physics step; the disabled side hears
// nothing. Destroying it: the other side gets its exit at once, during the destruction,
// while there is still a collider to pass. Objects whose destruction was asked for get no
// more callbacks.
class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);

    // The nearest enabled Rigidbody on this object or a parent; none for a bare collider.
    Rigidbody* attachedRigidbody() const;

    // World-space axis-aligned bounds of the shape as the Transform places it now.
    virtual AABB bounds() const = 0;

    // Casts a ray against this collider alone (layers and triggers do not matter). A ray
    // that starts inside the shape does not hit it.
    virtual std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const = 0;

    Event<Collider&> triggerEntered;
    Event<Collider&> triggerExited;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    // Shape parameters changed: the world picks them up before its next step or query.
    void MarkShapeChanged();

  private:
    friend class PhysicsWorld;
    physics_detail::SlotRef slot_;
    PhysicsWorld* world_ = nullptr;
    bool isTrigger_ = false;
};

}  // namespace engine
