#pragma once

#include <string>
#include <string_view>

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace tessvane::progression {

class ScoreCounter;

// Every number the player sees goes through here, in one of two compact forms:
// the full form abbreviates from 10000 up (12.35K, 1.23M), the short form from 1000
// up (1.3K). Decimals are rounded half away from zero; the separator is always '.'.
class ScoreUtil {
  public:
    static constexpr std::string_view NUMBER_FORMAT = "0.##";
    static constexpr std::string_view SHORT_FORMAT = "0.#";
    static constexpr std::string_view K_STR = "K";
    static constexpr std::string_view M_STR = "M";
    static constexpr std::string_view SHARP_STR = "#";
    static constexpr std::string_view ZERO = "0";
    static constexpr std::string_view DOT = ".";

    static std::string FormatNumber(int num);
    // Taken as a 32-bit integer (wrapping), like every other score.
    static std::string FormatNumber(long long num);
    static std::string FormatNumber(long num) { return FormatNumber(static_cast<long long>(num)); }
    static std::string ShortFormatNumber(int num);

    // The counter on the label's object, added if it has none.
    static ScoreCounter& GetOrCreateScoreCounter(engine::ui::Text& labelToUpdate);
    // Sets what the object's counter shows, without counting.
    static ScoreCounter& InitScore(engine::GameObject& object, int value);
    static ScoreCounter& InitScore(engine::ui::Text& label, int value);
    // Counts the label from the value it shows to `newScore`; at each step its text is
    // `pattern` with every "{0}" replaced by the step's value in the full (or short) form.
    static void UpdateLabelWithCounter(engine::ui::Text& label, int newScore,
                                       std::string_view pattern);
    static void UpdateLabelWithShortFormatCounter(engine::ui::Text& label, int newScore,
                                                  std::string_view pattern);

  private:
    static std::string FormatNumber(int num, int minToConvert, std::string_view format);
    static std::string trimRightZeros(std::string number);
    static void UpdateLabel(engine::ui::Text& label, int newScore, std::string_view pattern,
                            std::string (*format)(int));
};

}  // namespace tessvane::progression
