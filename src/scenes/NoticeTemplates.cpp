/*
 * Builds the save-problem banner on first request and returns the same object afterwards. Its
 * reference sits in a slot of the engine's current services, which is looked up before anything is
 * made. The build nests a canvas root, a safe area, a plate and its text, then hands the banner
 * and label to the notice component on the root.
 */
#include "src/scenes/NoticeTemplates.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "src/progression/SaveProblemNotice.h"
#include "src/quality/SafeAreaFixer.h"
#include "src/scenes/SceneNames.h"
#include "src/scenes/UiLayout.h"

namespace tessvane::scenes {

namespace {
// Above every screen, under the rewarded video's overlay.
constexpr int kNoticeSortingOrder = 31000;
struct MadeNotice {
    engine::Ref<progression::SaveProblemNotice> notice;
};

}  // namespace

progression::SaveProblemNotice& SaveProblemNoticeObject() {
    // A reference to the slot, not a copy: the assignment at the end must reach the services, or
    // the next call would build a second banner.
    engine::Ref<progression::SaveProblemNotice>& made =
        engine::Engine::CurrentServices().Get<MadeNotice>().notice;
    if (progression::SaveProblemNotice* existing = made.get())
        return *existing;

    engine::GameObject& root = engine::GameObject::Create("SaveProblemNotice");
    engine::DontDestroyOnLoad(root);
    root.AddComponent<engine::ui::Canvas>().sortingOrder = kNoticeSortingOrder;
    auto& notice = root.AddComponent<progression::SaveProblemNotice>();
    // Not on the loading screens, which hand over to the menu within a few seconds.
    notice.canShow = [] {
        // With no active scene this answers false instead of following a null pointer.
        const engine::Scene* active = engine::SceneManager::GetActiveScene();
        return active && active->name() == MainScene;
    };

    // The banner hangs from the top of what a notch leaves.
    engine::GameObject& safeArea = ui_layout::Child("SafeArea", root);
    ui_layout::FullScreen(safeArea);
    safeArea.AddComponent<quality::SafeAreaFixer>();
    engine::GameObject& banner = ui_layout::Child("Banner", safeArea);
    ui_layout::Rect(banner, {0, 1}, {1, 1}, {-24, 104}, {0, -70});
    auto& plate = banner.AddComponent<engine::ui::Image>();
    plate.color = engine::Color(0.45f, 0.08f, 0.1f, 0.92f);
    plate.raycastTarget = false;
    engine::GameObject& text = ui_layout::Child("Message", banner);
    ui_layout::Rect(text, {0, 0}, {1, 1}, {-28, -16}, {0, 0});
    ui_layout::Shadowed(ui_layout::TextOn(text, "", 22, true)).wrap = true;
    // Only the banner starts hidden; the root, which carries the notice component, is left active.
    banner.SetActive(false);

    notice.banner = &banner;
    notice.label = text.GetComponent<engine::ui::Text>();
    made = &notice;
    return notice;
}

}  // namespace tessvane::scenes
