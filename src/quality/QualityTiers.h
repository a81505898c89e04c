#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessvane::quality {

// The graphics tiers, saved as their number in the settings' GraphicsQuality.
enum class QualityTiers : std::int32_t {
    Low = 0,     // no bloom, no HDR
    Medium = 1,  // FastMobileBloom, HDR
    High = 2,    // the package bloom with its radius fitted to the screen, HDR
};

// "low", "medium", "high" (the command line's words); nothing for any other text.
std::optional<QualityTiers> QualityTierNamed(std::string_view name);
std::string_view NameOf(QualityTiers tier);

}  // namespace tessvane::quality
