/*
 * Sets up an engine with a physics world for tests and supplies boxes, movement and a record of
 * trigger events. A test creates objects through PhysicsFixture, attaches StepMover or TriggerLog
 * where needed, and steps the engine through the fixture. Trigger hooks then append lines to the
 * fixture's shared log, in the order they run, for the test to compare.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestEngine.h"

namespace physics_tests {

using namespace engine;

// One fixed step per frame, so frame and step numbers agree.
constexpr float kStep = 0.02f;

// Writes "<object> enter|exit <other> @<step>" for every trigger hook it receives.
struct TriggerLog : Behaviour {
    // Must be set before the first hook runs, since Record uses it unchecked; PhysicsFixture::Log
    // does so.
    std::vector<std::string>* out = nullptr;
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        Record("enter", other);
        // Called after recording, so the entry's line precedes any that the callback causes.
        if (onEnter)
            onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { Record("exit", other); }
    void Record(const char* what, Collider& other) {
        const PhysicsWorld* w = PhysicsWorld::Current();
        out->push_back(gameObject().name() + " " + what + " " + other.gameObject().name() + " @" +
                       std::to_string(w ? w->stepCount() : -1));
    }
};

// Moves its object each fixed step to start + perStep * stepNumber.
struct StepMover : Behaviour {
    enum class Mode { Transform, MovePosition };
    Mode mode = Mode::Transform;
    Vector3 start{0, 0, 0};
    Vector3 perStep{0, 0, 0};
    int steps = 0;
    bool moving = true;
    void FixedUpdate() override {
        if (!moving)
            return;
        // Counted before use, so the first step already moves: from z -2 at 0.5 a step, it lands
        // on -1.5. Setting steps to 0 replays the path.
        ++steps;
        const Vector3 p = start + perStep * static_cast<float>(steps);
        // This mode needs a Rigidbody on the same object.
        if (mode == Mode::MovePosition)
            gameObject().GetComponent<Rigidbody>()->MovePosition(p);
        else
            transform().setPosition(p);
    }
};

class PhysicsFixture {
  public:
    PhysicsFixture() : world(InstallPhysics(t.engine())) {}

    GameObject& Box(const std::string& name, const Vector3& pos, const Vector3& size = {1, 1, 1},
                    bool trigger = false, int layer = 0) {
        GameObject& go = GameObject::Create(name);
        go.setLayer(layer);
        go.transform().setPosition(pos);
        auto& box = go.AddComponent<BoxCollider>();
        box.setSize(size);
        box.setIsTrigger(trigger);
        return go;
    }
    TriggerLog& Log(GameObject& go) {
        auto& l = go.AddComponent<TriggerLog>();
        l.out = &log;
        return l;
    }

    // Declared first so it outlives the engine: teardown may still log exits.
    std::vector<std::string> log;
    // Members initialise in declaration order, so t must stay above world, whose initialiser calls
    // t.engine().
    testing_support::TestEngine t{kStep};
    PhysicsWorld& world;
};

}  // namespace physics_tests
