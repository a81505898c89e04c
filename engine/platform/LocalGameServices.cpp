/*
 * Keeps leaderboards as local JSON files and shows them in a LeaderboardOverlay. ReportScore needs
 * an earlier successful SignIn; it reads the whole board, adds the score, sorts, trims and writes
 * the whole file back. ReadScores is the one way in for file data, shared by reporting and
 * showing, and it checks every entry it keeps. Callbacks from SignIn and ReportScore run before
 * those calls return, while the one given to ShowLeaderboard normally waits until the panel goes.
 */
#include "engine/platform/LocalGameServices.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/LeaderboardOverlay.h"
#include "engine/platform/LocalJsonFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Time::UtcNow().time_since_epoch())
        .count();
}

// Best first. Two identical entries compare false both ways, which the sorts require of their
// ordering.
bool Better(const LeaderboardScore& a, const LeaderboardScore& b) {
    return a.value != b.value ? a.value > b.value : a.date < b.date;
}

// Reads one entry; nothing when it is not a pair of numbers in range.
std::optional<LeaderboardScore> Entry(const nlohmann::json& j) {
    if (!j.is_object())
        return std::nullopt;
    const auto score = j.find("score");
    const auto date = j.find("date");
    // The type is checked before the conversion: get would quietly cut 12.5 down to 12 and throw
    // on a string.
    if (score == j.end() || date == j.end() || !score->is_number_integer() ||
        !date->is_number_integer())
        return std::nullopt;
    // Unsigned values beyond int64 read as negative here, and are refused with them.
    const auto value = score->get<std::int64_t>();
    const auto when = date->get<std::int64_t>();
    if (value < 0 || value > LocalGameServices::kMaxScore || when < 0 ||
        when > LocalGameServices::kMaxDate)
        return std::nullopt;
    return LeaderboardScore{value, when};
}

}  // namespace

LocalGameServices::LocalGameServices() : LocalGameServices(Options{}) {}

LocalGameServices::LocalGameServices(Options options) : options_(std::move(options)) {
    // The upper bound matches what ReadScores looks at, so a board written here is never longer
    // than what is read back.
    options_.kept = std::clamp<std::size_t>(options_.kept, 1, kMaxEntries);
    // PathOf with an empty id gives "<folder>/.json"; cutting at the last slash leaves the folder,
    // whether it came from the options or the default.
    const std::string board = PathOf("");
    LocalJsonFile::RemoveLeftoversIn(board.substr(0, board.rfind('/')));
}

// PathOf pastes the id into a path unchecked, so this test must come first. With no slash or dot
// allowed, an id cannot name a file outside the folder.
bool LocalGameServices::IsLeaderboardId(std::string_view id) {
    if (id.empty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

std::string LocalGameServices::PathOf(const std::string& leaderboardId) const {
    const std::string folder = options_.folder.empty()
                                   ? Application::persistentDataPath() + "/leaderboards"
                                   : options_.folder;
    return folder + "/" + leaderboardId + ".json";
}

void LocalGameServices::SignIn(Done done) {
    signedIn_ = options_.available;
    if (done)
        done(signedIn_, signedIn_ ? "" : "game services are not available");
}

std::string LocalGameServices::LocalPlayerDescription() const {
    return signedIn_ ? "local player, boards in " + PathOf("") : "nobody signed in";
}

std::vector<LeaderboardScore> LocalGameServices::Scores(const std::string& leaderboardId) const {
    bool leftAlone = false;
    return ReadScores(leaderboardId, leftAlone);
}

// Sets leftAlone to true but never resets it, so the caller starts it at false. An empty result
// may mean a bad id, a missing file, a refused one or a board without valid entries; only the
// unopenable file is told apart, because ReportScore must not write over it.
std::vector<LeaderboardScore> LocalGameServices::ReadScores(const std::string& leaderboardId,
                                                            bool& leftAlone) const {
    std::vector<LeaderboardScore> scores;
    if (!IsLeaderboardId(leaderboardId))
        return scores;
    const std::string path = PathOf(leaderboardId);
    LocalJsonFile file = LocalJsonFile::Read(path, kMaxFileBytes);
    if (file.status == LocalJsonFile::Status::LeftAlone) {
        leftAlone = true;
        // insert reports true only the first time a path is added, which limits the log to one
        // line per board for this object.
        if (toldLeftAlone_.insert(path).second)
            Log::Error("Leaderboard file cannot be opened, playing on without it: " + file.problem);
        return scores;
    }
    if (file.status == LocalJsonFile::Status::Refused) {
        Log::Warning("Leaderboard file refused, starting it again: " + file.problem);
        return scores;
    }
    if (file.status == LocalJsonFile::Status::Missing)
        return scores;
    const auto list = file.value.is_object() ? file.value.find("scores") : file.value.end();
    if (!file.value.is_object() || list == file.value.end() || !list->is_array()) {
        // The file was read as JSON but has the wrong shape, so it is set aside here, and the text
        // that returns goes into the log.
        Log::Warning("Leaderboard file refused, starting it again: " +
                     LocalJsonFile::SetAside(path, path + ": not an object with \"scores\""));
        return scores;
    }
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < list->size() && i < kMaxEntries; ++i) {
        if (auto entry = Entry((*list)[i]))
            scores.push_back(*entry);
        else
            ++dropped;
    }
    // Counts bad entries among those looked at plus all beyond the limit: 103 entries with 2 bad
    // ones among the first 100 are logged as 5.
    if (dropped > 0 || list->size() > kMaxEntries)
        Log::Warning(path + ": " +
                     std::to_string(dropped +
                                    (list->size() > kMaxEntries ? list->size() - kMaxEntries : 0)) +
                     " entries out of range or beyond the first " + std::to_string(kMaxEntries) +
                     " left out");
    // The file's order is not relied on. Sorting has to come before the cut, or a better score
    // further down could be lost.
    std::sort(scores.begin(), scores.end(), Better);
    if (scores.size() > options_.kept)
        scores.resize(options_.kept);
    return scores;
}

void LocalGameServices::ReportScore(const std::string& leaderboardId, std::int64_t score,
                                    Done done) {
    auto fail = [&](const std::string& error) {
        if (done)
            done(false, error);
    };
    if (!signedIn_)
        return fail("not signed in");
    if (!IsLeaderboardId(leaderboardId))
        return fail("not a leaderboard id: " + leaderboardId.substr(0, 80));
    if (score < 0 || score > kMaxScore)
        return fail("score out of range: " + std::to_string(score));
    bool leftAlone = false;
    std::vector<LeaderboardScore> scores = ReadScores(leaderboardId, leftAlone);
    if (leftAlone)
        return fail("cannot open " + PathOf(leaderboardId));
    // Held to the range Entry accepts; with a device clock set outside it, the entry would be
    // dropped at the next read.
    scores.push_back({score, std::clamp<std::int64_t>(NowSeconds(), 0, kMaxDate)});
    // The new score was added last and the sort is stable, so it lands behind an older entry with
    // the same score and second.
    std::stable_sort(scores.begin(), scores.end(), Better);
    // With 10 kept, an eleventh score pushes out the lowest, which may be the new one; the report
    // still succeeds.
    if (scores.size() > options_.kept)
        scores.resize(options_.kept);
    nlohmann::json list = nlohmann::json::array();
    for (const LeaderboardScore& s : scores)
        list.push_back({{"score", s.value}, {"date", s.date}});
    if (!LocalJsonFile::Write(PathOf(leaderboardId), {{"scores", list}}))
        return fail("could not write " + PathOf(leaderboardId));
    if (done)
        done(true, "");
}

void LocalGameServices::ShowLeaderboard(const std::string& leaderboardId,
                                        LeaderboardTimeScope scope, Dismissed dismissed) {
    // One panel at a time: a second request is answered at once with an error, and the open panel
    // keeps its own callback.
    if (overlay_) {
        if (dismissed)
            dismissed("the leaderboard is already showing");
        return;
    }
    LeaderboardOverlay::Settings settings;
    // Showing does not need a sign-in, and an invalid id simply gives an empty board.
    settings.scores = Scores(leaderboardId);
    if (scope != LeaderboardTimeScope::AllTime) {
        // The windows roll back from now rather than following the calendar: Today means the last
        // 86400 seconds, so at 1000000 entries dated before 913600 go. Only the kept best scores
        // are filtered.
        const std::int64_t since =
            NowSeconds() - (scope == LeaderboardTimeScope::Today ? 86400 : 7 * 86400);
        std::erase_if(settings.scores,
                      [since](const LeaderboardScore& s) { return s.date < since; });
    }
    settings.texts = options_.texts ? options_.texts() : LeaderboardTexts{};
    settings.formatScore = options_.formatScore;
    // The panel calls this once, from Close or OnDestroy, and the empty text tells the caller it
    // closed normally.
    overlay_ = &LeaderboardOverlay::Open(settings, [dismissed = std::move(dismissed)] {
        if (dismissed)
            dismissed("");
    });
}

LeaderboardOverlay* LocalGameServices::overlay() const {
    return overlay_.get();
}

}  // namespace engine
