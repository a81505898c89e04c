/*
 * Runs whole games through Runner and checks how many frames ran, how many were drawn and what the
 * last one looked like. Each test builds a config, makes the runner, adds a camera and some
 * observing component, calls Run and then reads the counters, the screenshot or values recorded by
 * the afterFrame hook. The headless tests come first, followed by the windowed ones on an
 * offscreen video driver. Picture checks are skipped where no graphics could be made, which is
 * known only after Run.
 */
#include "engine/app/Runner.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderable.h"
#include "tests/engine/app/OffscreenGl.h"

namespace engine {
namespace {

// Counts the frames that were drawn (a renderer is asked for its items once per camera).
class DrawCounter final : public Renderable {
  public:
    void Submit(CameraDrawList&, const CameraFrame&) override { ++draws; }
    int draws = 0;
};

class RunnerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Removing a file that is not there is no error, so tests that take no screenshot need no
        // case of their own.
        std::filesystem::remove(shot);
        // The screen size is static and the runs here set it to 90 x 160, so it is put back for
        // the tests that follow in this process.
        Screen::setSize(540, 960);
    }
    static RunConfig Headless(int frames) {
        RunConfig c;
        c.headless = true;
        c.frames = frames;
        c.width = 90;
        c.height = 160;
        return c;
    }
    // The process id keeps test processes that run at the same time from overwriting each other's
    // picture.
    const std::string shot = (std::filesystem::temp_directory_path() /
                              ("tv-runner-" + std::to_string(::getpid()) + ".png"))
                                 .string();
};

TEST_F(RunnerTest, HeadlessWithoutAScreenshotDrawsNothing) {
    // The runner is made before the objects, because it brings the engine they are created in.
    Runner runner(Headless(5));
    auto& counter = GameObject::Create("Counter").AddComponent<DrawCounter>();
    apptest::MakeCamera({0, 0, -10}, {1, 0, 0, 1});
    EXPECT_EQ(runner.Run(), 0);
    EXPECT_EQ(runner.framesRun(), 5);
    EXPECT_FALSE(runner.hasGraphics());
    EXPECT_TRUE(runner.render().isNull());
    EXPECT_EQ(counter.draws, 0);
    EXPECT_EQ(Screen::width(), 90) << "the game's own size";
}

// A launch makes its engine first and installs into it: the run is that engine's, with what
// was installed and the systems added, and the objects made before it still there.
TEST_F(RunnerTest, AnEngineMadeFirstIsTheOneRunWithWhatWasInstalledInIt) {
    struct Installed {
        int value = 0;
    };
    auto made = std::make_unique<Engine>();
    // Kept because the owning pointer is moved into the runner below, while the checks still
    // compare addresses with this engine.
    Engine* const first = made.get();
    made->services().Get<Installed>().value = 7;
    auto& counter = GameObject::Create("Counter").AddComponent<DrawCounter>();
    EXPECT_EQ(first->GetSystem<RenderSystem>(), nullptr) << "no systems before the run";
    Runner runner(Headless(3), std::move(made));
    EXPECT_EQ(&runner.engine(), first);
    EXPECT_EQ(&Engine::Current(), first);
    EXPECT_EQ(first->GetSystem<RenderSystem>(), &runner.render());
    EXPECT_EQ(Engine::CurrentServices().Get<Installed>().value, 7);
    apptest::MakeCamera({0, 0, -10}, {1, 0, 0, 1});
    EXPECT_EQ(runner.Run(), 0);
    EXPECT_EQ(runner.framesRun(), 3);
    EXPECT_EQ(counter.gameObject().scene(), first->activeScene());
    EXPECT_EQ(Time::frameCount(), 3);
}

// Asks to quit in its third Update.
class Quitter final : public Behaviour {
  public:
    void Update() override {
        // The comparison is with exactly 3, so the request is made once. The frame that makes it
        // still completes and is counted, which gives 3 frames out of the 10 allowed.
        if (++updates == 3)
            Application::Quit();
    }
    int updates = 0;
};

TEST_F(RunnerTest, AQuitRequestEndsTheRunAfterThatFrameAndNextRunStartsAfresh) {
    Application::Quit();  // left over from before: a new run does not stop for it
    Runner runner(Headless(10));
    auto& quitter = GameObject::Create("Quitter").AddComponent<Quitter>();
    EXPECT_EQ(runner.Run(), 0);
    EXPECT_EQ(runner.framesRun(), 3);
    EXPECT_EQ(quitter.updates, 3);
    // The request is process-wide state and would otherwise stay set after this test.
    Application::ClearQuitRequest();
}

TEST_F(RunnerTest, AHeadlessScreenshotIsTheLastFrameAndOnlyThatOneIsDrawn) {
    RunConfig config = Headless(3);
    config.screenshot = shot;
    Runner runner(config);
    auto& counter = GameObject::Create("Counter").AddComponent<DrawCounter>();
    // A transparent clear colour still makes an opaque picture.
    apptest::MakeCamera({0, 0, -10}, {0, 0.5f, 1, 0});
    ASSERT_EQ(runner.Run(), 0);
    if (!runner.hasGraphics()) {
        GTEST_SKIP() << "no offscreen GL here";
    }
    // With a fixed frame count the last frame is known in advance, so the two before it are not
    // drawn.
    EXPECT_EQ(counter.draws, 1);
    const auto img = ReadPng(shot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 90);
    EXPECT_EQ(img->height, 160);
    // The green channel is 0.5 * 255 = 127.5, stored as 128, and the alpha is 255 although the
    // camera clears with 0.
    EXPECT_EQ(img->At(45, 80), glm::u8vec4(0, 128, 255, 255));
}

TEST_F(RunnerTest, ARunStoppedEarlyStillPhotographsItsLastFrame) {
    RunConfig config = Headless(100);
    config.screenshot = shot;
    Runner runner(config);
    auto& counter = GameObject::Create("Counter").AddComponent<DrawCounter>();
    apptest::MakeCamera({0, 0, -10}, {0, 1, 0, 1});
    // Returning false ends the run. The count already includes the frame just finished, so the
    // hook returns true after frames 1 to 3 and false after frame 4.
    runner.afterFrame = [&] { return runner.framesRun() < 4; };
    ASSERT_EQ(runner.Run(), 0);
    EXPECT_EQ(runner.framesRun(), 4);
    if (!runner.hasGraphics()) {
        GTEST_SKIP() << "no offscreen GL here";
    }
    EXPECT_EQ(counter.draws, 4) << "any frame could have been the last";
    const auto img = ReadPng(shot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->At(10, 10), glm::u8vec4(0, 255, 0, 255));
}

// The windowed loop on SDL's offscreen video driver: a real window and context, no display.
class WindowedRunnerTest : public RunnerTest {
  protected:
    // Must happen before a test makes its runner, which is when the driver's name can first
    // matter. An existing value is overwritten.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    static RunConfig Windowed(int frames) {
        RunConfig c = Headless(frames);
        c.headless = false;
        c.vsync = false;
        return c;
    }
};

TEST_F(WindowedRunnerTest, DrawsEveryFrameAndPhotographsTheLastBeforePresentingIt) {
    RunConfig config = Windowed(3);
    config.screenshot = shot;
    Runner runner(config);
    auto& counter = GameObject::Create("Counter").AddComponent<DrawCounter>();
    apptest::MakeCamera({0, 0, -10}, {1, 0.5f, 0, 1});
    // The code is kept and checked after the skip, because a machine without a GL window may make
    // Run itself fail.
    const int code = runner.Run();
    if (!runner.hasGraphics()) {
        GTEST_SKIP() << "no GL window here";
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(counter.draws, 3);
    const auto img = ReadPng(shot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 90);
    EXPECT_EQ(img->At(45, 80), glm::u8vec4(255, 128, 0, 255));
}

TEST_F(WindowedRunnerTest, TimeStandsStillOutOfFocus) {
    // With -1 the config sets no frame limit, so it is the hook that ends the run, after 8 frames.
    Runner runner(Windowed(-1));
    std::vector<float> times;
    runner.afterFrame = [&] {
        times.push_back(Time::time());
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(runner.window());
        // An event pushed after a frame is handled by the next one: focus is lost for frames 3 to
        // 5 and is back from frame 6.
        if (runner.framesRun() == 2) {
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&e);
        }
        if (runner.framesRun() == 5) {
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            SDL_PushEvent(&e);
        }
        return runner.framesRun() < 8;
    };
    if (runner.Run() != 0 || !runner.hasGraphics()) {
        GTEST_SKIP() << "no GL window here";
    }
    // Entry i belongs to frame i + 1. Entries 2, 3 and 4 are the frames out of focus and must hold
    // one time, while entries 5 and 6 are the first two after focus returns and must differ.
    ASSERT_EQ(times.size(), 8u);
    EXPECT_GT(times[1], times[0]);
    EXPECT_EQ(times[3], times[2]);
    EXPECT_EQ(times[4], times[2]);
    EXPECT_GT(times[6], times[5]) << "running again";
    EXPECT_TRUE(Application::isFocused());
}

TEST_F(WindowedRunnerTest, AWideWindowLetterboxesAndPointersLandInTheGame) {
    Runner runner(Windowed(-1));
    Vector3 seen{-1, -1, -1};
    bool pressed = false;
    runner.afterFrame = [&] {
        const int frame = runner.framesRun();
        // Resized well before the click at frame 3, so that the letterbox has been worked out by
        // the time the pointer position is converted.
        if (frame == 1) {
            SDL_SetWindowSize(runner.window(), 320, 160);
        }
        if (frame == 3) {
            // The game's centre: the middle of the window, 115 units in from its edge.
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.windowID = SDL_GetWindowID(runner.window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = SDL_PRESSED;
            // At a height of 160 the game keeps its 90 pixels of width, leaving (320 - 90) / 2 =
            // 115 on either side. The click is therefore 20 pixels into the game.
            e.button.x = 115 + 20;
            e.button.y = 40;
            SDL_PushEvent(&e);
        }
        // Read right after the frame that handled the click.
        if (frame == 4) {
            pressed = Input::GetMouseButton(0);
            seen = Input::mousePosition();
        }
        return frame < 5;
    };
    if (runner.Run() != 0 || !runner.hasGraphics()) {
        GTEST_SKIP() << "no GL window here";
    }
    const GameArea& area = runner.render().gameArea();
    EXPECT_EQ(area.outputWidth, 320);
    EXPECT_EQ(area.width, 90);
    EXPECT_EQ(area.x, 115);
    EXPECT_EQ(Screen::width(), 90);
    EXPECT_EQ(Screen::height(), 160);
    EXPECT_TRUE(pressed);
    // Game pixels, origin bottom-left.
    EXPECT_NEAR(seen.x, 20, 0.5f);
    // The window counts y from the top, so 40 there is 160 - 40 = 120 from the bottom.
    EXPECT_NEAR(seen.y, 120, 0.5f);
}

}  // namespace
}  // namespace engine
