#pragma once

#include "src/localization/LocalizedTextBehaviour.h"

namespace tessvane::localization {

// Writes the translation of `Id` into the mesh text on its object when it starts.
class LocalizedRichText final : public LocalizedTextBehaviour {
  public:
    void Start() override;
};

}  // namespace tessvane::localization
