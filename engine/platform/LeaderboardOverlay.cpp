/*
 * Builds the leaderboard panel from code and reports once when it goes away. Open makes the root
 * object, stores the callback and has Build lay out veil, title, rows and close button from the
 * settings, which are read only then; later score changes do not reach an open panel. Close and
 * OnDestroy share the stored callback, and whichever runs first takes it.
 */
#include "engine/platform/LeaderboardOverlay.h"

#include <cstdio>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/OverlayLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr float kRowHeight = 46;
const Color kPanel(0.08f, 0.11f, 0.22f, 1);
const Color kAccent(0.98f, 0.72f, 0.18f, 1);
const Color kDim(0.78f, 0.83f, 0.96f, 0.85f);

}  // namespace

// Works in years that begin on 1 March, so the leap day falls at the end of a year and month
// lengths follow one formula. For 0 seconds: z is 719468, era 4, doe 135080, yoe 369, doy 306 and
// mp 10, which gives day 1, month 1 and year 369 + 1600 + 1, so 1970-01-01.
std::string LeaderboardOverlay::FormatDate(std::int64_t seconds) {
    // Days to a civil date (proleptic Gregorian), as in Howard Hinnant's date algorithms.
    std::int64_t z = (seconds >= 0 ? seconds : seconds - 86399) / 86400 + 719468;
    // An era is 400 years, or 146097 days. The shift for negative values makes the division round
    // down, as the one by 86400 above does: second -1 belongs to the day before 1970.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March as 0, so 10 and 11 are January and February, which belong to the next
    // calendar year; the line below adds it.
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day));
    return text;
}

LeaderboardOverlay& LeaderboardOverlay::Open(const Settings& settings, ClosedFn onClosed) {
    GameObject& root = overlay::Root("Leaderboard", kSortingOrder);
    auto& panel = root.AddComponent<LeaderboardOverlay>();
    panel.onClosed_ = std::move(onClosed);
    panel.Build(settings);
    return panel;
}

void LeaderboardOverlay::Build(const Settings& settings) {
    GameObject& root = gameObject();
    // Takes every tap meant for the screens below.
    overlay::Plate(root, "Veil", overlay::kFull, Color(0.02f, 0.03f, 0.09f, 0.8f)).raycastTarget =
        true;
    const std::size_t count = settings.scores.size();
    // An empty board still gets the height of one row, for its message. Three scores give 3 * 46 +
    // 250 = 388, none gives 296.
    const float listHeight = kRowHeight * static_cast<float>(count == 0 ? 1 : count);
    const float height = 120 + listHeight + 130;
    GameObject& panel =
        overlay::Plate(root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {480, height}}, kPanel)
            .gameObject();
    auto& title = overlay::Label(panel, "Title", {{0, 1}, {1, 1}, {0, -56}, {-40, 56}},
                                 settings.texts.title, 34, true);
    title.color = kAccent;
    if (count == 0) {
        overlay::Label(panel, "Empty", {{0, 1}, {1, 1}, {0, -120 - kRowHeight / 2}, {-40, 40}},
                       settings.texts.empty, 24)
            .color = kDim;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const LeaderboardScore& s = settings.scores[i];
        // The row's centre, below the 120 kept for the title: -143 for the first row, -189 for the
        // second. The empty message sits at -143 too.
        const float y = -120 - kRowHeight * (static_cast<float>(i) + 0.5f);
        GameObject& row = overlay::Child(panel, "Row", {{0, 1}, {1, 1}, {0, y}, {-48, kRowHeight}});
        Row r;
        r.rank = &overlay::Label(row, "Rank", {{0, 0}, {0, 1}, {28, 0}, {56, 0}},
                                 std::to_string(i + 1), 24, true);
        r.score = &overlay::Label(
            row, "Score", {{0.5f, 0}, {0.5f, 1}, {-64, 0}, {200, 0}},
            settings.formatScore ? settings.formatScore(s.value) : std::to_string(s.value), 26,
            true);
        r.score->alignment = ui::TextAnchor::MiddleRight;
        r.date = &overlay::Label(row, "Date", {{1, 0}, {1, 1}, {-80, 0}, {160, 0}},
                                 FormatDate(s.date), 22);
        r.date->color = kDim;
        if (i == 0)
            r.score->color = kAccent;
        rows_.push_back(r);
    }
    close_ = &overlay::Button(panel, "Close", {{0.5f, 0}, {0.5f, 0}, {0, 64}, {240, 72}}, kAccent,
                              settings.texts.close, 28);
    close_->onClick.Add([this] { Close(); });
}

ui::Button* LeaderboardOverlay::closeButton() const {
    return close_.get();
}

// Reads the labels themselves, so scores appear as formatScore wrote them. A row with an empty
// label reference is left out.
std::vector<std::string> LeaderboardOverlay::Lines() const {
    std::vector<std::string> lines;
    for (const Row& r : rows_) {
        if (r.rank && r.score && r.date)
            lines.push_back(r.rank->text + " " + r.score->text + " " + r.date->text);
    }
    return lines;
}

// Taking the callback out of onClosed_ before calling it leaves nothing for OnDestroy to call when
// the object is destroyed.
void LeaderboardOverlay::Close() {
    Destroy(gameObject());
    if (ClosedFn closed = std::exchange(onClosed_, nullptr))
        closed();
}

// Covers a panel that goes without its button being pressed; after Close the callback is already
// empty.
void LeaderboardOverlay::OnDestroy() {
    if (ClosedFn closed = std::exchange(onClosed_, nullptr))
        closed();
}

}  // namespace engine
