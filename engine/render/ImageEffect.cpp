/*
 * Reads and writes an effect's tuning values by name, through the getter and setter functions in
 * its parameter table.
 */
#include "engine/render/ImageEffect.h"

#include <cmath>

namespace engine {

namespace {
const ImageEffectParameter* FindParameter(const ImageEffect& effect, std::string_view name) {
    for (const ImageEffectParameter& p : effect.Parameters()) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}
}  // namespace

bool ImageEffect::SetParameter(std::string_view name, float value) {
    const ImageEffectParameter* p = FindParameter(*this, name);
    // NaN has to be stopped here: std::clamp would let it through to the integer cast in
    // CountParameter's setter.
    if (!p || !std::isfinite(value))
        return false;
    p->set(*this, value);
    return true;
}

std::optional<float> ImageEffect::GetParameter(std::string_view name) const {
    if (const ImageEffectParameter* p = FindParameter(*this, name))
        return p->get(*this);
    return std::nullopt;
}

}  // namespace engine
