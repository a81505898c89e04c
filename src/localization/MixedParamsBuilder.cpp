/*
 * Gathers named and positional values in one map held by shared pointer, so a copy of the builder
 * writes into the same map as the original.
 */
#include "src/localization/MixedParamsBuilder.h"

namespace tessvane::localization {

MixedParamsBuilder MixedParamsBuilder::NewInstance() {
    return MixedParamsBuilder();
}

MixedParamsBuilder& MixedParamsBuilder::SetNamedValue(const std::string& key,
                                                      const std::string& value) {
    map->Put(key, Value(value));
    return *this;
}

MixedParamsBuilder& MixedParamsBuilder::SetPositionalValues(
    const std::vector<std::string>& values) {
    // Positions count from 1, as in the texts: the values "a" and "b" go under "@%1" and "@%2".
    for (std::size_t i = 0; i < values.size(); ++i)
        map->Put(PositionKeyAt(static_cast<int>(i) + 1), Value(values[i]));
    return *this;
}

DefaultMixedParams MixedParamsBuilder::Build() const {
    return DefaultMixedParams(map);
}

std::string MixedParamsBuilder::PositionKeyAt(int i) {
    return "@%" + std::to_string(i);
}

}  // namespace tessvane::localization
