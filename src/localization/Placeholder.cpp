/*
 * Upper-cases the name for lookups among the translation map's upper-case keys, leaving Name as
 * written.
 */
#include "src/localization/Placeholder.h"

#include "src/localization/KeyCase.h"

namespace tessvane::localization {

std::string Placeholder::KeyName() const {
    return UpperCaseKey(Name);
}

}  // namespace tessvane::localization
