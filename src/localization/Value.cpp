#include "src/localization/Value.h"

#include <charconv>
#include <cmath>

namespace tessvane::localization {

Value::Value(double d) {
    if (std::isnan(d)) {
        text_ = "NaN";
        return;
    }
    if (std::isinf(d)) {
        text_ = d > 0 ? "Infinity" : "-Infinity";
        return;
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    text_.assign(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace tessvane::localization
