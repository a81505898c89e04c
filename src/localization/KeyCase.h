#pragma once

#include <string>
#include <string_view>

namespace tessvane::localization {

// Keys are compared in upper case. Only ASCII letters change: keys are identifiers, and a
// rule that depended on the player's locale would make the same table mean different things.
std::string UpperCaseKey(std::string_view key);

}  // namespace tessvane::localization
