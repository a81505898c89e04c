/*
 * Moves the panel between hidden, shown and closing, with the panel object's own active flag
 * telling shown from hidden. The button handlers call Hide, which either closes at once or sets
 * `closing` and leaves Update to finish when the clip stops. Show may come in the middle of a
 * close and cancels it.
 */
#include "src/flow/Popup.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "src/progression/UpgradesWidget.h"

namespace tessvane::flow {

void Popup::Start() {
    SetShown(false);
    if (greyVeil)
        veilHandler = greyVeil->onClick.Add([this] { Hide(); });
    if (closeButton)
        closeHandler = closeButton->onClick.Add([this] { Hide(); });
}

void Popup::Update() {
    // A close clip that has gone away counts as finished, so the panel cannot stay stuck half
    // closed.
    if (closing && !(closeAnimation && closeAnimation->isPlaying()))
        Close();
}

void Popup::Show() {
    closing = false;
    if (closeAnimation)
        closeAnimation->Stop();
    // Enabling the panel refreshes its balance and prices.
    SetShown(true);
    if (openAnimation)
        openAnimation->Play();
}

bool Popup::IsShown() const {
    return upgradesWidget && upgradesWidget->gameObject().activeSelf();
}

void Popup::Hide() {
    if (closing || !IsShown())
        return;
    if (openAnimation)
        openAnimation->Stop();
    // With no clip running there is nothing for Update to wait on, so the panel closes within this
    // call.
    if (!closeAnimation || !closeAnimation->Play()) {
        Close();
        return;
    }
    closing = true;
    if (group)
        group->interactable = false;
}

void Popup::Close() {
    closing = false;
    SetShown(false);
}

void Popup::SetShown(bool shown) {
    if (group)
        group->interactable = shown;
    if (upgradesWidget)
        upgradesWidget->gameObject().SetActive(shown);
    if (greyVeil)
        greyVeil->gameObject().SetActive(shown);
}

}  // namespace tessvane::flow
