#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 named layers of the project, and masks made of them. Names are process-wide
// settings the game names before it uses them; which layers interact is a per-world setting
// (Physics::IgnoreLayerCollision).
class LayerMask {
  public:
    static constexpr int kLayerCount = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    // Mask of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }

    // Renames a layer (an empty name frees it). Out-of-range layers are logged and ignored.
    static void SetLayerName(int layer, std::string name);
    // Back to the defaults: Default 0, TransparentFX 1, Ignore Raycast 2, Water 4, UI 5,
    // Ground 8, Obstacles 9, Player 10, Shots 11, PowerUps 12.
    static void ResetLayerNames();
};

}  // namespace engine
