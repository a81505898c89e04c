#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "src/flow/events/AbstractVariable.h"
#include "src/track/pools/GameObjectPool.h"

namespace tessvane::track::pools {

// A shared data asset holding a pool, for scenes that want to hand one around.
class GameObjectPoolVariable
    : public flow::events::AbstractVariable<std::shared_ptr<GameObjectPool<engine::Component>>> {
    using AbstractVariable::AbstractVariable;
};

}  // namespace tessvane::track::pools
