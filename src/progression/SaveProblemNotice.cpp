/*
 * Shows the save-failure banner once and hides it again after its time is up. Update has two
 * phases split by `shown`: before it is set, each frame tests whether there is a problem and the
 * words can be shown; afterwards it only runs the timer.
 */
#include "src/progression/SaveProblemNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "src/localization/TranslatorProvider.h"
#include "src/progression/DataPersistence.h"

namespace tessvane::progression {

// Errors without a case of their own share the general cause text.
std::string_view SaveProblemNotice::CauseId(engine::FileError cause) {
    switch (cause) {
        case engine::FileError::PermissionDenied:
            return "save_cause_permission";
        case engine::FileError::NotADirectory:
            return "save_cause_not_a_folder";
        case engine::FileError::NoSpace:
            return "save_cause_disk_full";
        case engine::FileError::ReadOnly:
            return "save_cause_read_only";
        case engine::FileError::Missing:
            return "save_cause_no_folder";
        default:
            return "save_cause_other";
    }
}

bool SaveProblemNotice::IsShowing() const {
    engine::GameObject* b = banner.get();
    return b && b->activeSelf();
}

void SaveProblemNotice::Update() {
    if (shown) {
        // If the banner is missing or already hidden, the timer stops and nothing brings it back.
        if (!IsShowing())
            return;
        visibleFor += engine::Time::unscaledDeltaTime();
        if (visibleFor >= VisibleSeconds)
            banner->SetActive(false);
        return;
    }
    const DataPersistence* persistence = DataPersistence::Instance();
    // `canShow` comes last, so it is asked only once there is a problem to report and a translator
    // to word it.
    if (!persistence || !persistence->FirstSaveProblem() ||
        !localization::TranslatorProvider::Initialized() || (canShow && !canShow())) {
        return;
    }
    shown = true;
    using localization::TranslatorProvider;
    const std::string cause =
        TranslatorProvider::Translate(CauseId(persistence->FirstSaveProblem()->cause));
    // The text is set before the banner is activated, so it never appears with old words.
    if (engine::ui::Text* text = label.get())
        text->text = TranslatorProvider::TranslateByPosition(MessageId, {cause});
    if (engine::GameObject* b = banner.get())
        b->SetActive(true);
}

}  // namespace tessvane::progression
