#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace engine {

// The standard easing equations, under the names game developers know. `Unset` means
// "use the manager's default" (OutQuad unless changed); `Custom` is a user curve.
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Custom,
};

// A custom curve: maps progress in [0, 1] to eased progress.
using EaseFunction = std::function<float(float)>;

namespace easing {
constexpr float kDefaultOvershoot = 1.70158f;  // Back: about 10% overshoot
constexpr float kDefaultAmplitude = 1.0f;      // Elastic
constexpr float kDefaultPeriod = 0.3f;         // Elastic, as a fraction of the duration

// Eased progress of `t` in [0, 1]. `overshootOrAmplitude` is the overshoot of the Back
// eases and the amplitude of the Elastic ones; `period` is the Elastic period (0 means
// the default). Unset and Custom evaluate as Linear here.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot,
               float period = 0.0f);

// "OutQuad", "outquad", "Ease.OutQuad" and "out_quad" all name OutQuad. Unset and Custom
// have no name to parse.
std::optional<Ease> Parse(std::string_view name);
std::string_view Name(Ease ease);
}  // namespace easing

}  // namespace engine
