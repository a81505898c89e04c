#include "src/flow/Launch.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Runner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/CrashReporting.h"
#include "engine/platform/LeaderboardOverlay.h"
#include "engine/platform/LocalGameServices.h"
#include "engine/platform/LocalRatePrompt.h"
#include "engine/platform/OverlayLayout.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/RewardedVideoService.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/UrlOpener.h"
#include "src/audio/SoundClips.h"
#include "src/audio/SoundManager.h"
#include "src/flow/Bot.h"
#include "src/flow/LaunchOptions.h"
#include "src/flow/Navigator.h"
#include "src/localization/ApplicationLanguage.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/LeaderboardsService.h"
#include "src/progression/PlayerData.h"
#include "src/progression/PlayerSettings.h"
#include "src/progression/SocialTexts.h"
#include "src/services/AdsFactory.h"
#include "src/services/Metrics.h"
#include "src/services/RemoteConfiguration.h"

namespace tessvane::flow {

namespace {

bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && out >= lo && out <= hi;
}

#if defined(__EMSCRIPTEN__)
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

// What one launch runs. In the browser it outlives Launch: the page's frames drive it.
struct Session {
    Session(engine::RunConfig config, std::unique_ptr<engine::Engine> world)
        : runner(std::move(config), std::move(world)) {}
    engine::Runner runner;
    std::unique_ptr<Bot> bot;
};

nlohmann::json Summary(const engine::Runner& runner, const Bot* bot) {
    nlohmann::json j;
    j["frames"] = runner.framesRun();
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    j["scene"] = active ? active->name() : "";
    Navigator* nav = Navigator::instance();
    State* top = nav ? nav->topState() : nullptr;
    j["state"] = top ? ToString(top->GetName()) : "";
    // The records as they are now; the defaults when the boot scene never ran.
    const progression::DataPersistence* persistence = progression::DataPersistence::Instance();
    const progression::PlayerData data =
        persistence ? persistence->Data() : progression::PlayerData();
    j["progress"] = {{"AccumulatedScore", data.AccumulatedScore},
                     {"ShotPowerLevel", data.ShotPowerLevel},
                     {"ShotSpeedLevel", data.ShotSpeedLevel},
                     {"HighScore", data.HighScore},
                     {"DeathsCount", data.DeathsCount}};
    const progression::PlayerSettings settings =
        persistence ? persistence->Settings() : progression::PlayerSettings();
    j["settings"] = {{"SoundEnabled", settings.SoundEnabled},
                     {"GraphicsQuality", settings.GraphicsQuality},
                     {"AppRated", settings.AppRated},
                     {"ApplicationVersion", settings.ApplicationVersion},
                     {"NoHdrQualityForced", settings.NoHdrQualityForced},
                     {"DeathsSinceLastUpgrade", settings.DeathsSinceLastUpgrade}};
    // The local board as the game services keep it (scores are sent in production only).
    j["leaderboard"] = nlohmann::json::array();
    if (const auto* local =
            dynamic_cast<const engine::LocalGameServices*>(&engine::GameServices::Get())) {
        for (const engine::LeaderboardScore& s :
             local->Scores(progression::LeaderboardsService::PointsLeaderboard))
            j["leaderboard"].push_back(
                {{"score", s.value}, {"date", engine::LeaderboardOverlay::FormatDate(s.date)}});
    }
    // Whether both files hold what is above: a failed write leaves them behind.
    j["saved"] = !persistence || persistence->IsEverythingSaved();
    j["runs"] = nlohmann::json::array();
    if (bot) {
        for (const Bot::RunRecord& r : bot->Runs()) {
            j["runs"].push_back({{"points", r.points},
                                 {"multiplier", r.multiplier},
                                 {"stage", r.stage},
                                 {"seconds", r.seconds}});
        }
    }
    return j;
}

constexpr int kExitNotSaved = 3;

// A launch whose progress or settings could not all be stored says so, whatever the
// build, and does not end as a success.
int ReportUnsaved(int code) {
    const progression::DataPersistence* persistence = progression::DataPersistence::Instance();
    if (!persistence || persistence->IsEverythingSaved())
        return code;
    if (const auto& problem = persistence->FirstSaveProblem()) {
        std::cerr << "tessvane: progress not saved: " << engine::Describe(problem->cause) << " ("
                  << problem->path << ")\n";
    }
    return code == 0 ? kExitNotSaved : code;
}

std::string KnownLanguages() {
    std::string list;
    for (const std::string& code : localization::ApplicationLanguage::KnownCodes())
        list += (list.empty() ? "" : ", ") + code;
    return list;
}

// Files the command line names that the game could not use, one line each.
std::vector<std::string> FilesProblems(const CommandLine& o,
                                       const engine::JsonFileRemoteSettings* remote) {
    std::vector<std::string> problems;
    if (remote) {
        for (const std::string& p : remote->problems())
            problems.push_back("--remote-settings: " + p);
    }
    if (!o.screenshot.empty()) {
        // Found now, not after the whole run when the frame is to be written.
        std::string folder = std::filesystem::path(o.screenshot).parent_path().string();
        if (folder.empty())
            folder = ".";
        const engine::FileStatus writable = engine::FileSystem::Get().CanCreateFilesIn(folder);
        if (writable.error() == engine::FileError::Missing)
            problems.push_back("--screenshot: no folder " + folder);
        else if (writable.error() == engine::FileError::NotADirectory)
            problems.push_back("--screenshot: " + folder + " is a file, not a folder");
        else if (!writable)
            problems.push_back("--screenshot: cannot write into " + folder + " (" +
                               std::string(engine::Describe(writable.error())) + ")");
    }
    return problems;
}

// A long bot session shows how far it is (development builds: it is a log line).
void TellRun(const Bot::RunRecord& r, std::size_t number, int runsToPlay) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
    engine::Log::Info("run " + std::to_string(number) +
                      (runsToPlay > 0 ? "/" + std::to_string(runsToPlay) : std::string()) + ": " +
                      std::to_string(r.points) + " points x" + std::to_string(r.multiplier) +
                      ", stage " + std::to_string(r.stage) + ", " + seconds + " s");
}

// The local game services, share sheet and prompts speak the player's language and click
// like the game's own buttons. A headless run has no desktop to open a browser on.
void InstallSocialServices(bool headless) {
    engine::LocalGameServices::Options board;
    board.texts = &progression::SocialTexts::Leaderboard;
    board.formatScore = &progression::SocialTexts::Score;
    engine::GameServices::Set(std::make_shared<engine::LocalGameServices>(board));
    engine::ClipboardShareSheet::Options sheet;
    sheet.texts = &progression::SocialTexts::ShareSheet;
    engine::ShareSheet::Set(std::make_shared<engine::ClipboardShareSheet>(sheet));
    engine::RatePrompt::Set(std::make_shared<engine::LocalRatePrompt>(
        engine::Application::persistentDataPath() + "/ratePrompt.json"));
    if (headless)
        engine::UrlOpener::Set(std::make_shared<engine::RecordingUrlOpener>());
    engine::overlay::SetOnPress(
        [] { audio::SoundManager::PlayEffect(audio::Clip(audio::kButtonClip)); });
}

// "top,bottom,left,right" in pixels of the game's screen; what is left must be a screen.
std::optional<engine::SafeAreaInsets> ParseSafeArea(const std::string& text, std::string& error) {
    long long values[4] = {};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = i < 3 ? text.find(',', start) : text.size();
        if (end == std::string::npos || (i == 3 && text.find(',', start) != std::string::npos)) {
            error = "--safe-area needs four numbers: top,bottom,left,right (pixels)";
            return std::nullopt;
        }
        if (!ParseInt(text.substr(start, end - start), 0, 100000, values[i])) {
            error =
                "--safe-area: not a number of pixels from 0: " + text.substr(start, end - start);
            return std::nullopt;
        }
        start = end + 1;
    }
    const engine::RunConfig screen;
    if (values[0] + values[1] >= screen.height || values[2] + values[3] >= screen.width) {
        error = "--safe-area: " + text + " leaves nothing of a " + std::to_string(screen.width) +
                " x " + std::to_string(screen.height) + " screen";
        return std::nullopt;
    }
    return engine::SafeAreaInsets{static_cast<int>(values[0]), static_cast<int>(values[1]),
                                  static_cast<int>(values[2]), static_cast<int>(values[3])};
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine o;
    auto value = [&](std::size_t& i, const std::string& name, std::string& out) -> bool {
        if (i + 1 >= args.size())
            return false;
        out = args[++i];
        (void)name;
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--production") {
            o.production = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames" || a == "--seed" || a == "--runs") {
            if (!value(i, a, v))
                return {std::nullopt, a + " needs a number"};
            const long long lo = a == "--seed" ? 0 : 1;
            const long long hi = a == "--seed" ? 4294967295LL : 100000000LL;
            if (!ParseInt(v, lo, hi, n))
                return {std::nullopt, a + ": not a valid number: " + v};
            if (a == "--frames")
                o.frames = static_cast<int>(n);
            if (a == "--runs")
                o.runs = static_cast<int>(n);
            if (a == "--seed")
                o.seed = static_cast<unsigned>(n);
        } else if (a == "--data-dir" || a == "--lang" || a == "--screenshot" ||
                   a == "--remote-settings") {
            if (!value(i, a, v) || v.empty())
                return {std::nullopt, a + " needs a value"};
            if (a == "--data-dir")
                o.dataDir = v;
            if (a == "--lang") {
                if (!localization::ApplicationLanguage::LanguageOf(v))
                    return {std::nullopt, "--lang: unknown language code: " + v +
                                              " (known: " + KnownLanguages() + ")"};
                o.lang = v;
            }
            if (a == "--screenshot")
                o.screenshot = v;
            if (a == "--remote-settings")
                o.remoteSettings = v;
        } else if (a == "--quality") {
            if (!value(i, a, v) || !quality::QualityTierNamed(v))
                return {std::nullopt, "--quality needs low, medium or high"};
            o.quality = quality::QualityTierNamed(v);
        } else if (a == "--safe-area") {
            if (!value(i, a, v))
                return {std::nullopt, "--safe-area needs top,bottom,left,right (pixels)"};
            std::string error;
            o.safeArea = ParseSafeArea(v, error);
            if (!o.safeArea)
                return {std::nullopt, error};
        } else if (a == "--ads") {
            if (!value(i, a, v) || !engine::ParseAdViewer(v))
                return {std::nullopt, "--ads needs finished, skipped, failed or unavailable"};
            o.ads = v;
        } else {
            return {std::nullopt, "unknown option: " + a};
        }
    }
    return {o, {}};
}

void PrintUsage(std::ostream& out) {
    out << "Usage: tessvane [options]\n"
           "  --headless          no window and no audio; prints a JSON summary at the end\n"
           "  --frames N          stop after N frames\n"
           "  --seed N            seed for the random numbers (same seed, same game)\n"
           "  --data-dir DIR      where progress and settings are saved\n"
           "  --lang CODE         language instead of the system's (en, es, fr, ja, zh_CN, ...)\n"
           "  --screenshot FILE   write a PNG of the last frame\n"
           "  --remote-settings F a JSON file of remote switches, read again when it changes\n"
           "  --ads OUTCOME       how rewarded videos end: finished (headless default),\n"
           "                      skipped, failed or unavailable\n"
           "  --quality TIER      draw only this graphics tier: low, medium or high\n"
           "  --safe-area T,B,L,R pixels a notch or rounded corners cover at each edge\n"
           "  --autoplay          a bot plays\n"
           "  --runs N            with --autoplay: stop after N runs\n"
           "  --production        behave as a production build (no logs)\n"
           "  --help              this text\n"
           "Exit status: 0 when all went well, 2 for a wrong command line, 3 when the\n"
           "progress or the settings could not be saved.\n";
}

int Launch(const CommandLine& o, const std::function<void()>& registerScenes) {
    engine::Application::setDevelopmentBuild(TV_DEVELOPMENT && !o.production);
    // Production builds write nothing at all, from the first line on.
    engine::Log::SetEnabled(engine::Application::isDevelopmentBuild());
    // The engine comes first, so every service installed from here on is its own; it opens
    // no window until the run starts, so a launch refused below shows nothing.
    auto world = std::make_unique<engine::Engine>();
    std::shared_ptr<engine::JsonFileRemoteSettings> remote;
    if (!o.remoteSettings.empty()) {
        remote = std::make_shared<engine::JsonFileRemoteSettings>(o.remoteSettings);
        engine::RemoteSettings::Set(remote);
        // Read now as the game reads it, so a wrong value stops the launch, not just a switch.
        services::RemoteConfiguration::HandleRemoteUpdate();
    }
    if (const auto problems = FilesProblems(o, remote.get()); !problems.empty()) {
        for (const std::string& problem : problems)
            std::cerr << "tessvane: " << problem << "\n";
        return 2;
    }
    // A file that goes wrong during play is told like the problems above, whatever the build.
    if (remote)
        remote->tell = [](const std::string& line) {
            std::cerr << "tessvane: --remote-settings: " << line << "\n";
        };
    engine::Application::setVersion("1.0.0");
    engine::Application::setPersistentDataPath(
        o.dataDir.empty() ? engine::Application::DefaultDataPath() : o.dataDir);
    engine::FileSystem::Get().CreateDirectories(engine::Application::persistentDataPath());
    // --lang stands in for the device's language, so the game reads it the one way.
    const auto asked = localization::ApplicationLanguage::LanguageOf(o.lang);
    engine::Application::setSystemLanguage(asked ? *asked
                                                 : engine::Application::DetectSystemLanguage());
    // The analytics logs and crash reports live in the data folder. Reports of earlier runs
    // are logged now; a crash from here on leaves one.
    const std::string& dataDir = engine::Application::persistentDataPath();
    engine::ProductAnalyticsClient::Set(
        std::make_shared<engine::LocalProductAnalyticsClient>(dataDir));
    engine::AnalyticsService::Set(std::make_shared<engine::LocalAnalyticsService>(dataDir));
    engine::LocalCrashReporting::Options crashOptions;
    crashOptions.appName = "Tessvane";
    crashOptions.version = engine::Application::version();
    crashOptions.development = engine::Application::isDevelopmentBuild();
    auto crashReporting = std::make_shared<engine::LocalCrashReporting>(dataDir, crashOptions);
    crashReporting->Start();
    engine::CrashReporting::Set(crashReporting);
    LaunchOptions& launchOptions = LaunchOptions::Current();
    launchOptions.seed = o.seed.value_or(0);
    launchOptions.quality = o.quality;
    engine::Random::InitState(launchOptions.seed);

    // Headless runs and the bot have nobody to watch the videos: they end as scripted.
    engine::SimulatedAdNetwork::Options ads;
    ads.texts = &services::AdsFactory::VideoTexts;
    if (auto viewer = engine::ParseAdViewer(o.ads))
        ads.viewer = *viewer;
    else if (o.headless || o.autoplay)
        ads.viewer = engine::AdViewer::Finished;
    engine::RewardedVideoService::Set(std::make_shared<engine::SimulatedAdNetwork>(ads));

    engine::RunConfig config;
    // Given in pixels of the game's screen at its first size, whatever size it takes later.
    engine::Screen::setSafeAreaInsets(o.safeArea.value_or(engine::SafeAreaInsets{}), config.width,
                                      config.height);
    config.headless = o.headless;
    config.frames = o.frames;
    // A bot asked for a number of runs plays until they are done, within an hour of play.
    if (o.autoplay && o.runs >= 0 && o.frames < 0)
        config.frames = 60 * 60 * 60;
    config.screenshot = o.screenshot;
    // A bot's game replays the headless one for its seed, in a window or a page too.
    config.fixedStep = o.autoplay;
    auto session = std::make_unique<Session>(config, std::move(world));
    engine::Runner& runner = session->runner;
    InstallSocialServices(o.headless);
    if (const engine::AudioSystem* audio = engine::AudioSystem::Current();
        audio && !audio->deviceProblem().empty())
        std::cerr << "tessvane: sound is off: " << audio->deviceProblem() << "\n";

    registerScenes();
    engine::SceneManager::LoadScene("Boot");

    if (o.autoplay) {
        session->bot = std::make_unique<Bot>(o.runs, launchOptions.seed);
        runner.afterFrame = [s = session.get(), runs = o.runs, told = std::size_t{0}]() mutable {
            const bool more = s->bot->Step();
            for (; told < s->bot->Runs().size(); ++told)
                TellRun(s->bot->Runs()[told], told + 1, runs);
            return more;
        };
    }
    runner.describe = [s = session.get()] { return Summary(s->runner, s->bot.get()).dump(); };
    // The page has no exit status to read: its summary is the console's last line.
    const bool printSummary = o.headless || kBrowser;
    runner.finished = [s = session.get(), printSummary, crashReporting](int) {
        // The run is over: what the services batched reaches the disk, the signals go back.
        services::Metrics::Flush();
        engine::ProductAnalyticsClient::FlushInstalled();
        engine::AnalyticsService::FlushInstalled();
        crashReporting->Stop();
        if (printSummary)
            std::cout << Summary(s->runner, s->bot.get()).dump() << std::endl;
    };

    int code = runner.Run();
    if (!kBrowser)
        code = ReportUnsaved(code);
    if (kBrowser) {
        // The page's animation frames play the game from here on, for as long as it is open.
        static std::unique_ptr<Session> kept;
        kept = std::move(session);
    }
    return code;
}

}  // namespace tessvane::flow
