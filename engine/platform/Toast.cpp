/*
 * Puts one short message on an overlay and takes it away when its time is up. Show destroys the
 * toast the current engine still refers to, builds a plate and a label, and keeps the new toast in
 * a per-engine slot that Current reads. From then on Update counts unscaled time, sets the group's
 * alpha and destroys the object at the end.
 */
#include "engine/platform/Toast.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/OverlayLayout.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
struct ShowingToast {
    Ref<Toast> toast;
};

Ref<Toast>& Showing() {
    return Engine::CurrentServices().Get<ShowingToast>().toast;
}
const std::string kNoText;
}  // namespace

Toast& Toast::Show(const std::string& text, float seconds) {
    if (Toast* old = Showing().get())
        Destroy(old->gameObject());
    GameObject& root = overlay::Root("Toast", kSortingOrder);
    auto& toast = root.AddComponent<Toast>();
    // A time shorter than the fade is raised to it, so 0.1 becomes 0.3 and the fade still starts
    // from full alpha.
    toast.seconds_ = std::max(kFadeSeconds, seconds);
    auto& group = root.AddComponent<ui::CanvasGroup>();
    group.blocksRaycasts = false;
    group.interactable = false;
    toast.group_ = &group;
    ui::Image& plate = overlay::Plate(root, "Plate", {{0.5f, 0}, {0.5f, 0}, {0, 230}, {460, 64}},
                                      Color(0.05f, 0.06f, 0.12f, 0.92f));
    auto& label =
        overlay::Label(plate.gameObject(), "Text", {{0, 0}, {1, 1}, {0, 0}, {-24, 0}}, text, 24);
    toast.label_ = &label;
    Showing() = &toast;
    return toast;
}

Toast* Toast::Current() {
    return Showing().get();
}

const std::string& Toast::text() const {
    return label_ ? label_->text : kNoText;
}

void Toast::Update() {
    elapsed_ += Time::unscaledDeltaTime();
    const float left = seconds_ - elapsed_;
    // For a 2 second toast alpha stays 1 until 1.7 seconds have passed; at 1.85 the remaining 0.15
    // gives 0.5.
    if (group_)
        group_->alpha = std::clamp(left / kFadeSeconds, 0.0f, 1.0f);
    if (left <= 0)
        Destroy(gameObject());
}

}  // namespace engine
