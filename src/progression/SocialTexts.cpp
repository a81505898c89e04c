/*
 * Fills the engine's text structures for the leaderboard and the share sheet by looking up
 * translation keys. Each call translates afresh and nothing is cached, so a new call is needed to
 * pick up another language.
 */
#include "src/progression/SocialTexts.h"

#include "src/localization/TranslatorProvider.h"
#include "src/progression/ScoreUtil.h"

namespace tessvane::progression {

using localization::TranslatorProvider;

engine::LeaderboardTexts SocialTexts::Leaderboard() {
    engine::LeaderboardTexts texts;
    texts.title = TranslatorProvider::Translate("leaderboard_title");
    texts.empty = TranslatorProvider::Translate("leaderboard_empty");
    texts.close = TranslatorProvider::Translate("close");
    return texts;
}

engine::ShareSheetTexts SocialTexts::ShareSheet() {
    engine::ShareSheetTexts texts;
    texts.copied = TranslatorProvider::Translate("share_copied");
    texts.notCopied = TranslatorProvider::Translate("share_not_copied");
    return texts;
}

// Goes through ScoreUtil, so that leaderboard scores share its number format.
std::string SocialTexts::Score(std::int64_t score) {
    return ScoreUtil::FormatNumber(static_cast<long long>(score));
}

}  // namespace tessvane::progression
