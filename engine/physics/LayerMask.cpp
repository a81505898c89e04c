/*
 * Translates between layer names and bit masks through one process-wide table, in which an empty
 * string marks an unnamed layer. The table gets its defaults on first use, and lookups, renames
 * and resets all share it. Masks hold layer numbers, so a rename leaves existing ones unchanged.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::array<std::string, LayerMask::kLayerCount> DefaultNames() {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Ground";
    n[9] = "Obstacles";
    n[10] = "Player";
    n[11] = "Shots";
    n[12] = "PowerUps";
    return n;
}

std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = DefaultNames();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed layer, 3 under the defaults.
    if (name.empty())
        return -1;
    const auto& names = Names();
    // If layers share a name, the lowest number wins.
    for (int i = 0; i < kLayerCount; ++i) {
        if (names[static_cast<std::size_t>(i)] == name)
            return i;
    }
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount)
        return none;
    return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // Layers 8 and 10 give 256 + 1024 = 1280. The shift is unsigned so that layer 31 can use
        // the top bit, which makes the returned int negative.
        if (layer >= 0)
            mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("LayerMask: no layer " + std::to_string(layer));
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() {
    Names() = DefaultNames();
}

}  // namespace engine
