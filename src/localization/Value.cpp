/*
 * Builds a double's text with std::to_chars, which ignores the locale: 0.5 gives "0.5" and 2.0
 * gives "2".
 */
#include "src/localization/Value.h"

#include <charconv>
#include <cmath>

namespace tessvane::localization {

Value::Value(double d) {
    // Left to to_chars, these would read "nan" and "inf".
    if (std::isnan(d)) {
        text = "NaN";
        return;
    }
    if (std::isinf(d)) {
        text = d > 0 ? "Infinity" : "-Infinity";
        return;
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    text.assign(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace tessvane::localization
