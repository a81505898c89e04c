#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/SlotRef.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,           // mass * distance / time^2, over the step
    Acceleration,    // distance / time^2, over the step, whatever the mass
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, whatever the mass
};

// Axes a body may not move along or turn about (world axes), as bit flags.
enum RigidbodyConstraints : unsigned {
    kConstraintsNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

// A simulated body. Its shape is made of the solid colliders on its object and on
// children without a Rigidbody of their own; its trigger colliders stay separate volumes
// that follow it.
//  - Dynamic (default): gravity and forces move it; after each step its pose is written to
//    the Transform. Setting the Transform teleports it (velocity kept).
//  - Kinematic: it goes where its Transform (or MovePosition) puts it, pushes dynamic
//    bodies and enters triggers; forces do nothing.
// Forces and impulses added between steps are applied at the next step. The centre of mass
// is the object's origin.
class Rigidbody : public Component {
  public:
    ~Rigidbody() override;

    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    float mass() const { return mass_; }
    void setMass(float mass);
    // Linear and angular damping per second (0 and 0.05 by default).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    unsigned constraints() const { return constraints_; }
    void setConstraints(unsigned constraints);

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vector3& w);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    // Where the body is in the simulation (the Transform's pose until the first step).
    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body there at the next step; the Transform follows at that step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    bool IsSleeping() const;
    void WakeUp();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    // Its Bullet body, once the world has made one.
    btRigidBody* Body() const;
    physics_detail::SlotRef slot_;
    PhysicsWorld* world_ = nullptr;

    bool isKinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    unsigned constraints_ = kConstraintsNone;

    // Kept here until the next step applies them (the body may not exist yet).
    Vector3 pendingForce_{0, 0, 0};         // newtons, over the step
    Vector3 pendingAcceleration_{0, 0, 0};  // over the step
    Vector3 pendingVelocityChange_{0, 0, 0};
    Vector3 storedVelocity_{0, 0, 0};
    Vector3 storedAngularVelocity_{0, 0, 0};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0, 0, 0};
    Quaternion moveRotation_{1, 0, 0, 0};
};

}  // namespace engine
