/*
 * Converts tiers to their lower-case words and back; the match is exact, so "High" names no tier.
 */
#include "src/quality/QualityTiers.h"

namespace tessvane::quality {

std::optional<QualityTiers> QualityTierNamed(std::string_view name) {
    if (name == "low")
        return QualityTiers::Low;
    if (name == "medium")
        return QualityTiers::Medium;
    if (name == "high")
        return QualityTiers::High;
    return std::nullopt;
}

std::string_view NameOf(QualityTiers tier) {
    switch (tier) {
        case QualityTiers::Low:
            return "low";
        case QualityTiers::Medium:
            return "medium";
        case QualityTiers::High:
            return "high";
    }
    // Reached by a number outside the enum; "high" agrees with SetQuality, which treats unknown
    // numbers as High.
    return "high";
}

}  // namespace tessvane::quality
