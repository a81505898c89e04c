#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {
class GameObject;
}

namespace tessvane::tween {

// The graphics on one object, looked up the first time they are asked for: a tweener's
// graphics are all added with its template, before its first tween plays.
class GraphicsOnObject {
  public:
    const std::vector<engine::Ref<engine::ui::Graphic>>& Of(engine::GameObject& object);

  private:
    std::vector<engine::Ref<engine::ui::Graphic>> graphics;
    bool collected = false;
};

}  // namespace tessvane::tween
