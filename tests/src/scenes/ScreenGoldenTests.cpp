// Golden images of every screen, played in the shipped scenes and drawn offscreen: the
// loading screen, the menu, the upgrades pop-up, a run early and late, the dead menu and
// the game-over screen. Pinned: 540 x 960, the high graphics tier, English, no safe-area
// inset, seed and frame steps of the test engine; the autoplayer plays the run. Some of the
// game's state is still process-wide (the first-run flag, the launch options, the sound
// manager), and other tests change it: the screens are played in a process of their own, which
// the test starts (the same test, told so by TV_SCREEN_GOLDENS_CHILD).
//
// To regenerate the images after an intended change of look:
//   TV_UPDATE_GOLDEN=1 ./test_game --gtest_filter='ScreenGoldens.*'
// (tools/update-goldens.sh does so for both presets' builds), then look at every PNG in
// tests/src/scenes/golden and commit them. A mismatch leaves <name>.png.actual.png there.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/StandardSystems.h"
#include "engine/app/UiDrawing.h"
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/RewardedVideoService.h"
#include "engine/render/Font.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "src/flow/Bot.h"
#include "src/flow/DeadMenuWidget.h"
#include "src/flow/Game.h"
#include "src/flow/LaunchOptions.h"
#include "src/flow/MainMenu.h"
#include "src/flow/Navigator.h"
#include "src/flow/Popup.h"
#include "src/localization/ApplicationLanguage.h"
#include "src/localization/TranslatorProvider.h"
#include "src/quality/QualityTiers.h"
#include "src/scenes/SceneNames.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/engine/render/GoldenSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEngine.h"

#if defined(__SANITIZE_ADDRESS__)
// Drawing here starts Mesa's llvmpipe, whose shader JIT keeps what it compiled until exit
// (and SDL's video a D-Bus connection): the driver's, not ours, so suppressed by module.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\nleak:swrast_dri.so\nleak:libdbus-1.so\n";
}
#endif

using namespace tessvane;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr const char* kFolder = "tests/src/scenes/golden";
constexpr const char* kTest = "ScreenGoldens.EveryScreenLooksAsStored";
constexpr const char* kChildVariable = "TV_SCREEN_GOLDENS_CHILD";

bool InItsOwnProcess() {
    const char* v = std::getenv(kChildVariable);
    return v && *v;
}

// Runs this test again in a fresh process; its result is this one's.
void RunInAProcessOfItsOwn() {
    testing_support::ScopedEnv child(kChildVariable, "1");
    const std::string errors = (std::filesystem::temp_directory_path() /
                                ("tessvane-screen-goldens-" + std::to_string(getpid()) + ".txt"))
                                   .string();
    auto process = testing_support::ChildProcess::Start(
        {"/proc/self/exe", std::string("--gtest_filter=") + kTest}, errors, true);
    ASSERT_TRUE(process) << "could not start the test's own process";
    std::string output;
    const std::optional<int> code = process->Wait(600, &output);
    std::filesystem::remove(errors);
    ASSERT_TRUE(code) << "the screens took more than ten minutes";
    EXPECT_EQ(*code, 0) << output;
    if (*code == 0 && output.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << output.substr(output.find("[ RUN      ]"));
}

class ScreenGoldens : public engine::test::GlFixture {
  protected:
    void SetUp() override {
        if (!InItsOwnProcess())
            return;
        GlFixture::SetUp();
        if (IsSkipped())
            return;
        // The faces are read from the disk once, before the game's files go to memory.
        ASSERT_TRUE(engine::Font::Default(false));
        ASSERT_TRUE(engine::Font::Default(true));
        engine::Application::setPersistentDataPath("/data");
        engine::Application::setSystemLanguage(
            *localization::ApplicationLanguage::LanguageOf("en"));
        engine::Screen::setSafeAreaInsets(engine::SafeAreaInsets{});

        t = std::make_unique<testing_support::TestEngine>();
        // Installed in the engine, as a launch does: the game's files in memory, videos
        // watched to the end, the high tier pinned (no remote switches: the defaults).
        engine::FileSystem::Set(&files);
        engine::SimulatedAdNetwork::Options ads;
        ads.viewer = engine::AdViewer::Finished;
        engine::RewardedVideoService::Set(std::make_shared<engine::SimulatedAdNetwork>(ads));
        flow::LaunchOptions::Current().quality = quality::QualityTiers::High;
        engine::Screen::setSize(kWidth, kHeight);
        engine::InstallStandardSystems(t->engine());
        auto ui = engine::InstallUiDrawing(t->engine());
        auto gl = std::make_unique<engine::GlRenderer>(*context);
        target = gl->CreateRenderTarget(kWidth, kHeight, engine::RenderTargetFormat::RGBA8, true);
        render = &engine::InstallRender(t->engine(), std::move(gl));
        render->SetReferenceResolution(kWidth, kHeight);
        render->AddScreenLayer(std::move(ui));
        render->SetOutput(0, 0, target.get());
        // Only the photographed frames are drawn.
        render->renderingEnabled = false;
        scenes::RegisterScenes();
    }
    void TearDown() override {
        if (!t)
            return;
        t.reset();
        target.reset();
        engine::Screen::setSize(kWidth, kHeight);
    }

    flow::State* Top() const {
        flow::Navigator* nav = flow::Navigator::instance();
        return nav ? nav->topState() : nullptr;
    }
    bool At(flow::GameState state) const { return Top() && Top()->GetName() == state; }
    template <typename F>
    bool StepUntil(F done, int limit, flow::Bot* bot = nullptr) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            t->Step();
            if (bot)
                bot->Step();
        }
        return done();
    }
    // Draws one more frame and compares it with the stored image `name`.png.
    void Photograph(const std::string& name) {
        SCOPED_TRACE(name);
        render->renderingEnabled = true;
        t->Step();
        render->renderingEnabled = false;
        // What each screen costs to draw, for whoever changes its look.
        std::printf("%s: %d draw calls, %d of them the screen pass's\n", name.c_str(),
                    render->stats().drawCalls, render->stats().screenDrawCalls);
        engine::Image image;
        ASSERT_TRUE(render->ReadFrame(image));
        // What the screen shows is opaque, whatever alpha the cameras cleared to.
        for (std::size_t i = 3; i < image.pixels.size(); i += 4)
            image.pixels[i] = 255;
        // The stored images are on the disk; the game's files stay in memory.
        engine::FileSystem::Set(nullptr);
        engine::test::ExpectMatchesGolden(image, name + ".png", kFolder);
        engine::FileSystem::Set(&files);
    }
    flow::Game* Run() const { return dynamic_cast<flow::Game*>(Top()); }
    bool DeadMenuOpen() const {
        flow::Game* game = Run();
        return game && game->deadMenu && game->deadMenu->gameObject().activeInHierarchy();
    }

    engine::MemoryFileSystem files;
    std::unique_ptr<testing_support::TestEngine> t;
    std::unique_ptr<engine::RenderTarget> target;
    engine::RenderSystem* render = nullptr;
};

TEST_F(ScreenGoldens, EveryScreenLooksAsStored) {
    if (!InItsOwnProcess()) {
        RunInAProcessOfItsOwn();
        return;
    }
    engine::SceneManager::LoadScene(scenes::BootScene);
    ASSERT_TRUE(StepUntil(
        [] {
            auto* loading = engine::SceneManager::GetSceneByName(scenes::LoadingScene);
            return loading && loading->isLoaded();
        },
        1200));
    // A second into the loading screen: its title, the first phase of the bar, a hint.
    t->StepSeconds(1.0f);
    Photograph("loading");

    ASSERT_TRUE(StepUntil([&] { return At(flow::GameState::Loadout); }, 1200));
    // The menu settled, "Slide to Start" in its loop.
    t->StepSeconds(2.0f);
    Photograph("menu");

    auto* menu = dynamic_cast<flow::MainMenu*>(Top());
    ASSERT_NE(menu, nullptr);
    menu->OpenUpgrades();
    t->StepSeconds(1.0f);
    Photograph("popup");
    menu->upgradesPopup->greyVeil->onClick.Raise();
    t->StepSeconds(1.0f);

    flow::Bot bot(1, 7);
    ASSERT_TRUE(StepUntil([&] { return At(flow::GameState::Game); }, 600, &bot));
    ASSERT_TRUE(StepUntil([&] { return Run()->RunClock() >= 1.5f; }, 600, &bot));
    Photograph("run-early");
    ASSERT_TRUE(
        StepUntil([&] { return DeadMenuOpen() || Run()->RunClock() >= 12.0f; }, 60 * 60, &bot));
    ASSERT_FALSE(DeadMenuOpen()) << "the bot lasts twelve seconds";
    Photograph("run-late");

    ASSERT_TRUE(StepUntil([&] { return DeadMenuOpen(); }, 60 * 600, &bot));
    // The crash's slow motion under the offers, once they have popped in.
    t->StepSeconds(3.0f);
    Photograph("dead-menu");

    Run()->deadMenu->skipButton->onClick.Raise();
    ASSERT_TRUE(StepUntil([&] { return At(flow::GameState::GameOver); }, 600));
    // The "+N" counted into the balance.
    t->StepSeconds(3.5f);
    Photograph("game-over");
}

}  // namespace
