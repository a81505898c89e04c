/*
 * Forwards each static call to one process-wide RandomStream, so an added or reordered draw shifts
 * the results of the later ones.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
// Starts from the stream's fixed default state: without InitState or setState, each run draws the
// same sequence.
RandomStream g_stream;
}

void Random::InitState(std::uint32_t seed) {
    g_stream.Seed(seed);
}
int Random::Range(int minInclusive, int maxExclusive) {
    return g_stream.Range(minInclusive, maxExclusive);
}
float Random::value() {
    return g_stream.value();
}
float Random::Range(float minInclusive, float maxInclusive) {
    return g_stream.Range(minInclusive, maxInclusive);
}
Vector3 Random::onUnitSphere() {
    return g_stream.onUnitSphere();
}
Vector3 Random::insideUnitSphere() {
    return g_stream.insideUnitSphere();
}
Vector2 Random::insideUnitCircle() {
    return g_stream.insideUnitCircle();
}
Random::State Random::state() {
    return g_stream.state();
}
void Random::setState(State s) {
    g_stream.setState(s);
}

}  // namespace engine
