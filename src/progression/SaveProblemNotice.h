#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace tessvane::progression {

// Tells the player, once per launch, that the progress is not being saved and why: a
// banner across the top of the screen for a few seconds of real time, which taps pass
// through. It waits for the first problem DataPersistence finds, for the translator (the
// words are the player's language) and for `canShow` (the game's own screens are up,
// not a loading screen), and lives on an object kept across loads.
class SaveProblemNotice final : public engine::Behaviour {
  public:
    static constexpr float VisibleSeconds = 6.0f;
    static constexpr std::string_view MessageId = "save_failed";

    engine::Ref<engine::GameObject> banner;  // hidden until there is something to say
    engine::Ref<engine::ui::Text> label;
    // Empty: as soon as there is something to say.
    std::function<bool()> canShow;

    void Update() override;

    bool HasShown() const { return shown; }
    bool IsShowing() const;
    // The translation key of the cause.
    static std::string_view CauseId(engine::FileError cause);

  private:
    bool shown = false;
    float visibleFor = 0;
};

}  // namespace tessvane::progression
