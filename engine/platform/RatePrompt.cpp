/*
 * Forwards access to the shared rate prompt to a ServiceSlot whose local type is LocalRatePrompt,
 * for both Get and Set.
 */
#include "engine/platform/RatePrompt.h"

#include <utility>

#include "engine/platform/LocalRatePrompt.h"
#include "engine/platform/ServiceSlot.h"

namespace engine {

RatePrompt& RatePrompt::Get() {
    return ServiceSlot<RatePrompt, LocalRatePrompt>::Get();
}

void RatePrompt::Set(std::shared_ptr<RatePrompt> prompt) {
    ServiceSlot<RatePrompt, LocalRatePrompt>::Set(std::move(prompt));
}

}  // namespace engine
