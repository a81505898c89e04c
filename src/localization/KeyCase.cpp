/*
 * Works byte by byte, so the bytes of multi-byte UTF-8 characters pass through unchanged.
 */
#include "src/localization/KeyCase.h"

namespace tessvane::localization {

std::string UpperCaseKey(std::string_view key) {
    std::string upper(key);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace tessvane::localization
