#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/tweening/Tween.h"
#include "src/flow/events/AbstractVariable.h"

namespace tessvane::track {

// General-purpose animators that templates use as they are: each starts its tween when
// its object first starts, and the tween dies with the object.

// Scrolls along world z at the scroll velocity (or ScrollSpeed without one).
class ObstacleScroller : public engine::Behaviour {
  public:
    static inline float ScrollSpeed = 10;
    flow::events::FloatVariable* ScrollVelocity = nullptr;
    bool inverse = false;
    bool Repeate = false;
    float moveZby = 200;

    void Start() override;
    engine::Sequence sequence;
};

// Sways along local x, endlessly.
class MoveSideToSideLocal : public engine::Behaviour {
  public:
    float duration = 1.5f;
    float moveXBy = 550;

    void Start() override;
    engine::Tweener tween;
};

// Advances `desplazamiento` along z every 5 / speed seconds, for ever.
class Mover : public engine::Behaviour {
  public:
    float speed = 10;
    float desplazamiento = 10;

    void Start() override;
    engine::Sequence sequence;
};

// The same move as Mover, once.
class MoverBy : public engine::Behaviour {
  public:
    float speed = 10;
    float desplazamiento = 10;

    void Start() override;
    engine::Sequence sequence;
};

// A steady spin: the angles are added every `duration` seconds.
class Rotator : public engine::Behaviour {
  public:
    float rotateX = 0;
    float rotateY = 0;
    float rotateZ = 0;
    float duration = 2;

    void Start() override;
    engine::Tweener tween;
};

// From one local scale to another, once or back and forth.
class ScaleFromTo : public engine::Behaviour {
  public:
    float duration = 1.5f;
    engine::Vector3 scaleFrom{1, 1, 1};
    engine::Vector3 scaleTo{1, 1, 1};
    bool loop = false;

    void Start() override;
    engine::Tweener tween;
};

// Moves by `moveBy`, jumping back `repeat` times (-1: for ever).
class ScrollRepeate : public engine::Behaviour {
  public:
    engine::Vector3 moveBy{0, 0, 0};
    float duration = 1;
    int repeat = -1;

    void Start() override;
    engine::Sequence sequence;
};

}  // namespace tessvane::track
