#pragma once

#include "src/localization/LocalizedTextBehaviour.h"

namespace tessvane::localization {

// Writes the translation of `Id` into the UI text on its object when it starts.
class LocalizedText final : public LocalizedTextBehaviour {
  public:
    void Start() override;
    // What Start does; throws InvalidLocalizedText, naming the object, when it has no text.
    void Apply();
};

}  // namespace tessvane::localization
