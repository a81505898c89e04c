/*
 * Builds the rating dialog on its own overlay canvas and reports one answer. Open stores the
 * callback before Build creates the widgets, and the three buttons all lead to Answer. Answer
 * closes the dialog and then passes the choice on, so the caller hears of it at most once.
 */
#include "engine/platform/RateDialog.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/OverlayLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
const Color kPanel(0.08f, 0.11f, 0.22f, 1);
const Color kAccent(0.98f, 0.72f, 0.18f, 1);
const Color kQuiet(0.27f, 0.31f, 0.44f, 1);
}  // namespace

RateDialog& RateDialog::Open(const RatePromptTexts& texts, AnsweredFn onAnswer) {
    GameObject& root = overlay::Root("RateDialog", kSortingOrder);
    auto& dialog = root.AddComponent<RateDialog>();
    dialog.onAnswer_ = std::move(onAnswer);
    dialog.Build(texts);
    return dialog;
}

void RateDialog::Build(const RatePromptTexts& texts) {
    GameObject& root = gameObject();
    // Plates let taps through by default; turning this on makes the veil stop them from reaching
    // what lies beneath.
    overlay::Plate(root, "Veil", overlay::kFull, Color(0.02f, 0.03f, 0.09f, 0.8f)).raycastTarget =
        true;
    GameObject& panel =
        overlay::Plate(root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {480, 580}}, kPanel)
            .gameObject();
    // The anchors span the panel's width, so the width here is relative to it: 480 - 48 leaves 432
    // for the title.
    overlay::Label(panel, "Title", {{0, 1}, {1, 1}, {0, -72}, {-48, 84}}, texts.title, 30, true)
        .color = kAccent;
    overlay::Label(panel, "Message", {{0, 1}, {1, 1}, {0, -196}, {-56, 150}}, texts.message, 24);
    rate_ = &overlay::Button(panel, "Rate", {{0.5f, 0}, {0.5f, 0}, {0, 230}, {360, 72}}, kAccent,
                             texts.rate, 28);
    later_ = &overlay::Button(panel, "Later", {{0.5f, 0}, {0.5f, 0}, {0, 142}, {360, 64}}, kQuiet,
                              texts.later, 26);
    never_ = &overlay::Button(panel, "Never", {{0.5f, 0}, {0.5f, 0}, {0, 62}, {360, 64}}, kQuiet,
                              texts.never, 26);
    // Capturing this is tied to the dialog's lifetime: the buttons sit under the same root object
    // as the dialog.
    rate_->onClick.Add([this] { Answer(RateChoice::Rated); });
    later_->onClick.Add([this] { Answer(RateChoice::Later); });
    never_->onClick.Add([this] { Answer(RateChoice::Never); });
}

ui::Button* RateDialog::rateButton() const {
    return rate_.get();
}
ui::Button* RateDialog::laterButton() const {
    return later_.get();
}
ui::Button* RateDialog::neverButton() const {
    return never_.get();
}

void RateDialog::Answer(RateChoice choice) {
    // A second press, or a direct call after a press, changes nothing.
    if (answered_)
        return;
    answered_ = true;
    Destroy(gameObject());
    // The callback is moved into a local first, so it stays alive while it runs and the member no
    // longer holds it. An empty callback is skipped.
    if (AnsweredFn answered = std::exchange(onAnswer_, nullptr))
        answered(choice);
}

}  // namespace engine
