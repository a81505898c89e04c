#include "src/localization/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "src/localization/InvalidLocalizedText.h"

namespace tessvane::localization {

void LocalizedText::Start() {
    // A template mistake must not stop the game: the error is the log's, as any failure.
    try {
        Apply();
    } catch (const InvalidLocalizedText& e) {
        engine::Log::Error(e.what());
    }
}

void LocalizedText::Apply() {
    auto* text = gameObject().GetComponent<engine::ui::Text>();
    if (!text)
        throw InvalidLocalizedText(gameObject().name() + " does not have a Text component");
    text->text = GetLocalizedText();
}

}  // namespace tessvane::localization
