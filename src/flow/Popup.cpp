#include "src/flow/Popup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "src/progression/UpgradesWidget.h"

namespace tessvane::flow {

void Popup::Start() {
    Hide();
    if (greyVeil)
        veilHandler = greyVeil->onClick.Add([this] { Hide(); });
}

void Popup::Show() {
    // Enabling the panel refreshes its balance and prices.
    if (upgradesWidget)
        upgradesWidget->gameObject().SetActive(true);
    if (greyVeil)
        greyVeil->gameObject().SetActive(true);
}

bool Popup::IsShown() const {
    return upgradesWidget && upgradesWidget->gameObject().activeSelf();
}

void Popup::Hide() {
    if (upgradesWidget)
        upgradesWidget->gameObject().SetActive(false);
    if (greyVeil)
        greyVeil->gameObject().SetActive(false);
}

}  // namespace tessvane::flow
