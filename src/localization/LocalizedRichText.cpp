/*
 * Start writes the translation into the object's TextMesh, and does nothing when there is none.
 */
#include "src/localization/LocalizedRichText.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"

namespace tessvane::localization {

void LocalizedRichText::Start() {
    if (auto* text = gameObject().GetComponent<engine::TextMesh>())
        text->text = GetLocalizedText();
}

}  // namespace tessvane::localization
