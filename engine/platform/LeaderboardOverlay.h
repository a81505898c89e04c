#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/LocalGameServices.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace engine {

// The local leaderboard's panel: its best scores with their dates over a veil that takes
// every tap, and a close button. It lives on an object kept across scene loads.
class LeaderboardOverlay final : public Behaviour {
  public:
    static constexpr int kSortingOrder = 31500;

    struct Settings {
        std::vector<LeaderboardScore> scores;
        LeaderboardTexts texts;
        std::function<std::string(std::int64_t)> formatScore;
    };
    // Called once when the panel goes, by its button or with the program.
    using ClosedFn = std::function<void()>;

    static LeaderboardOverlay& Open(const Settings& settings, ClosedFn onClosed);

    // What the close button does.
    void Close();

    ui::Button* closeButton() const;
    // One line per score, best first: rank, score and date.
    std::vector<std::string> Lines() const;

    // "2025-01-31", the UTC day of `seconds` since 1970.
    static std::string FormatDate(std::int64_t seconds);

    void OnDestroy() override;

  private:
    void Build(const Settings& settings);

    struct Row {
        Ref<ui::Text> rank, score, date;
    };
    std::vector<Row> rows_;
    Ref<ui::Button> close_;
    ClosedFn onClosed_;
};

}  // namespace engine
