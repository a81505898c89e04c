/*
 * Drives the simulated ad network through loading, showing and ending a video, then checks the
 * fake used by other tests and the swapping of the engine's service. Initialize starts the load
 * delay, IsReady reports when it has passed, and Show either fails before it returns or puts up an
 * overlay. The overlay counts down on unscaled time and reports through the callback once, as
 * finished or skipped. Loading tests move a clock of their own, while overlay tests step a
 * TestEngine running in slow motion.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/RewardedVideoOverlay.h"
#include "engine/platform/RewardedVideoService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

const std::string kPlacement = "rewardedVideoSecondChance";

// Results as the network delivered them.
struct Results {
    std::vector<ShowResult> got;
    // The callback keeps a pointer to this object, which must therefore stay where it is for as
    // long as a show may still report.
    RewardedVideoService::ResultCallback Callback() {
        return [this](ShowResult r) { got.push_back(r); };
    }
};

// Restores the connection from its destructor, so a case that cuts it doesn't affect later tests,
// even when a check ends the test early.
class ReachabilityGuard {
  public:
    ~ReachabilityGuard() {
        Application::setInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    }
};

// Words match exactly and in lower case; anything else, the empty word included, gives nullopt and
// not a default viewer.
TEST(AdViewerWords, CommandLineWords) {
    EXPECT_EQ(ParseAdViewer("finished"), AdViewer::Finished);
    EXPECT_EQ(ParseAdViewer("skipped"), AdViewer::Skipped);
    EXPECT_EQ(ParseAdViewer("failed"), AdViewer::Failed);
    EXPECT_EQ(ParseAdViewer("unavailable"), AdViewer::Unavailable);
    EXPECT_EQ(ParseAdViewer("Finished"), std::nullopt);
    EXPECT_EQ(ParseAdViewer(""), std::nullopt);
}

// ---- loading, on a clock the test sets ----

class SimulatedLoading : public ::testing::Test {
  protected:
    // The network reads time through a lambda bound to this fixture, so assigning `now` moves its
    // clock with no engine frame needed.
    SimulatedAdNetwork Make(AdViewer viewer = AdViewer::Player, bool supported = true) {
        SimulatedAdNetwork::Options o;
        o.loadDelaySeconds = 1.5f;
        o.viewer = viewer;
        o.supported = supported;
        o.clock = [this] { return now; };
        return SimulatedAdNetwork(o);
    }
    // Starts away from zero so that a delay wrongly measured from zero shows up: with 1.5 seconds
    // to load, the placement is ready at 11.5 and not yet at 11.49.
    double now = 10;
};

TEST_F(SimulatedLoading, APlacementIsReadyOneLoadDelayAfterInitialisation) {
    SimulatedAdNetwork net = Make();
    EXPECT_FALSE(net.IsReady(kPlacement)) << "nothing loads before initialisation";
    net.Initialize("1234567", true);
    EXPECT_TRUE(net.IsInitialized());
    EXPECT_EQ(net.gameId(), "1234567");
    EXPECT_TRUE(net.testMode());
    now = 11.49;
    EXPECT_FALSE(net.IsReady(kPlacement));
    now = 11.5;
    EXPECT_TRUE(net.IsReady(kPlacement));
    EXPECT_TRUE(net.IsReady("rewardedVideoDoubleScore")) << "every placement loads";
}

// The two differ in how they stay empty: an unsupported network doesn't even become initialised,
// while an unavailable one accepts the call but has no video, however late it gets.
TEST_F(SimulatedLoading, UnsupportedOrUnavailableNeverLoads) {
    SimulatedAdNetwork unsupported = Make(AdViewer::Player, false);
    unsupported.Initialize("1234567", false);
    EXPECT_FALSE(unsupported.IsInitialized());
    SimulatedAdNetwork unavailable = Make(AdViewer::Unavailable);
    unavailable.Initialize("1234567", false);
    now = 1000;
    EXPECT_FALSE(unsupported.IsReady(kPlacement));
    EXPECT_FALSE(unavailable.IsReady(kPlacement));
}

// ---- shows that fail at once ----

struct FailCase {
    const char* what;
    AdViewer viewer;
    bool initialise;
    bool reachable;
    // Loading takes 1.5 seconds, so 5 rules it out as the cause and 1 makes it the cause.
    double at;  // seconds after initialisation
};

class ImmediateFailure : public SimulatedLoading, public ::testing::WithParamInterface<FailCase> {};

// Each case breaks one condition and leaves the others good, so the failure can be put down to it.
// No frame is stepped after Show, which proves that the result came from inside the call.
TEST_P(ImmediateFailure, FailsInsideShowWithNoOverlay) {
    const FailCase& c = GetParam();
    ReachabilityGuard guard;
    testing_support::TestEngine t;
    SimulatedAdNetwork net = Make(c.viewer);
    if (c.initialise)
        net.Initialize("1234567", false);
    now += c.at;
    Application::setInternetReachability(c.reachable
                                             ? NetworkReachability::ReachableViaCarrierDataNetwork
                                             : NetworkReachability::NotReachable);
    Results r;
    net.Show(kPlacement, r.Callback());
    EXPECT_EQ(r.got, std::vector<ShowResult>{ShowResult::Failed}) << c.what;
    EXPECT_FALSE(net.isShowing()) << c.what;
    EXPECT_EQ(net.overlay(), nullptr) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImmediateFailure,
    ::testing::Values(FailCase{"no internet", AdViewer::Player, true, false, 5},
                      FailCase{"not initialised", AdViewer::Player, false, true, 5},
                      FailCase{"not loaded yet", AdViewer::Player, true, true, 1},
                      FailCase{"scripted failure", AdViewer::Failed, true, true, 5},
                      FailCase{"never available", AdViewer::Unavailable, true, true, 5}));

// ---- the overlay, on the engine's unscaled clock while the game runs at 0.1 ----

class OverlayTest : public ::testing::Test {
  protected:
    // At a tenth of normal speed, a countdown on game time would need fifty seconds for a
    // five-second video, so using the wrong clock can't go unnoticed.
    void SetUp() override {
        Screen::setSize(540, 960);
        Time::setTimeScale(0.1f);
    }
    // Builds the network and steps through its one-second load, so a test can call Show straight
    // away. Another call replaces the network and leaves earlier references dangling.
    SimulatedAdNetwork& Net(AdViewer viewer = AdViewer::Player) {
        SimulatedAdNetwork::Options o;
        o.loadDelaySeconds = 1.0f;
        o.videoSeconds = 5.0f;
        o.viewer = viewer;
        o.scriptedSkipSeconds = 1.0f;
        net.emplace(o);
        net->Initialize("1234567", true);
        t.StepSeconds(1.0f);
        EXPECT_TRUE(net->IsReady(kPlacement));
        return *net;
    }
    float Unscaled() { return t.engine().time().unscaledTime; }

    testing_support::TestEngine t;
    std::optional<SimulatedAdNetwork> net;
    // Destroyed before `net` and `t`, so a test may end with a video still up only because an
    // overlay ended with its engine reports nothing.
    Results r;
};

TEST_F(OverlayTest, CountsDownOnUnscaledTimeAndFinishes) {
    SimulatedAdNetwork& n = Net();
    n.Show(kPlacement, r.Callback());
    ASSERT_NE(n.overlay(), nullptr);
    EXPECT_TRUE(n.isShowing());
    EXPECT_FALSE(n.IsReady(kPlacement)) << "the video on screen is used up";
    EXPECT_EQ(n.overlay()->countdownLabel()->text, "5");
    EXPECT_TRUE(n.overlay()->settings().testMode);

    // Both clocks are read at the start because they drift apart: four unscaled seconds are 0.4 of
    // game time, and they fill 4/5 of the bar.
    const float start = Unscaled();
    const float gameStart = t.engine().time().time;
    t.StepSeconds(4.0f);
    ASSERT_NE(n.overlay(), nullptr);
    EXPECT_TRUE(r.got.empty());
    EXPECT_EQ(n.overlay()->countdownLabel()->text, "1");
    EXPECT_NEAR(n.overlay()->progressBar()->fillAmount, 0.8f, 0.01f);
    EXPECT_NEAR(t.engine().time().time - gameStart, 0.4f, 1e-3f) << "the game is in slow motion";

    // A frame is a sixtieth of a second, so the last second takes sixty steps: after 59 nothing is
    // reported, and the next one ends the video.
    t.Step(59);
    EXPECT_TRUE(r.got.empty()) << "a frame before the end";
    t.Step();
    EXPECT_EQ(r.got, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_NEAR(Unscaled() - start, 5.0f, 1e-3f);
    // The result comes a frame before the overlay is gone, hence the extra step.
    t.Step();
    EXPECT_EQ(n.overlay(), nullptr);
    EXPECT_FALSE(n.isShowing());

    // The next video loads from the end of this one.
    t.StepSeconds(0.9f);
    EXPECT_FALSE(n.IsReady(kPlacement));
    t.StepSeconds(0.1f);
    EXPECT_TRUE(n.IsReady(kPlacement));
}

TEST_F(OverlayTest, TheCloseButtonSkipsEarly) {
    SimulatedAdNetwork& n = Net();
    // ProcessPointer is called on it by hand, so the tap takes the same hit test as a real one
    // instead of calling the button directly.
    auto& es = GameObject::Create("EventSystem").AddComponent<ui::EventSystem>();
    n.Show(kPlacement, r.Callback());
    t.StepSeconds(2.0f);
    ASSERT_NE(n.overlay(), nullptr);

    Vector3 corners[4];
    n.overlay()->closeButton()->gameObject().GetComponent<ui::RectTransform>()->GetWorldCorners(
        corners);
    ui::UiPointerState tap;
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre of the button.
    tap.position = Vector2((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    tap.origin = ui::PointerOrigin::BottomLeft;
    // Press and release in a single pointer state make a whole click in one call.
    tap.down = tap.held = tap.up = true;
    es.ProcessPointer(tap);

    EXPECT_EQ(r.got, std::vector<ShowResult>{ShowResult::Skipped});
    t.Step();
    EXPECT_EQ(n.overlay(), nullptr);
    // Runs past the five-second end of the video, where a countdown still alive would report
    // Finished as a second result.
    t.StepSeconds(5.0f);
    EXPECT_EQ(r.got.size(), 1u) << "one result per show";
}

// The game's canvas has a high sorting order and an image over the whole screen, so the point in
// the middle would hit it first if the overlay were not sorted above.
TEST_F(OverlayTest, CoversEveryOtherCanvas) {
    SimulatedAdNetwork& n = Net();
    GameObject& game = GameObject::Create("GameCanvas");
    game.AddComponent<ui::Canvas>().sortingOrder = 100;
    GameObject& item = GameObject::Create("Item", game.transform());
    item.AddComponent<ui::RectTransform>().setSizeDelta({540, 960});
    item.AddComponent<ui::Image>();
    n.Show(kPlacement, r.Callback());
    std::vector<ui::RaycastResult> hits;
    ui::EventSystem::RaycastAll({270, 480}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name(), "Backdrop");
}

// No input is given: the viewer closes the video itself after one second, with nothing reported
// just before.
TEST_F(OverlayTest, AScriptedViewerSkipsAfterItsDelay) {
    SimulatedAdNetwork& n = Net(AdViewer::Skipped);
    n.Show(kPlacement, r.Callback());
    t.StepSeconds(0.95f);
    EXPECT_TRUE(r.got.empty());
    t.StepSeconds(0.05f);
    EXPECT_EQ(r.got, std::vector<ShowResult>{ShowResult::Skipped});
}

TEST_F(OverlayTest, AScriptedViewerWatchesToTheEnd) {
    SimulatedAdNetwork& n = Net(AdViewer::Finished);
    n.Show(kPlacement, r.Callback());
    t.StepSeconds(4.9f);
    EXPECT_TRUE(r.got.empty());
    t.StepSeconds(0.1f);
    EXPECT_EQ(r.got, std::vector<ShowResult>{ShowResult::Finished});
}

// The refused show reports to its own callback and leaves the first one running, without a result
// so far.
TEST_F(OverlayTest, ASecondShowWhileOneIsOnScreenFails) {
    SimulatedAdNetwork& n = Net();
    n.Show(kPlacement, r.Callback());
    Results second;
    n.Show("rewardedVideoDoubleScore", second.Callback());
    EXPECT_EQ(second.got, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_TRUE(r.got.empty());
}

// The network is declared outside the engine's block, so the engine goes first with the video
// still up. A zero load delay allows Show right after Initialize, with no frame in between.
TEST(OverlayTeardown, AnOverlayEndedWithTheEngineReportsNothing) {
    Results r;
    SimulatedAdNetwork::Options o;
    o.loadDelaySeconds = 0;
    SimulatedAdNetwork net(o);
    {
        testing_support::TestEngine t;
        net.Initialize("1234567", false);
        net.Show(kPlacement, r.Callback());
        ASSERT_TRUE(net.isShowing());
    }
    EXPECT_TRUE(r.got.empty()) << "no game code runs while the engine goes away";
    EXPECT_FALSE(net.isShowing());
}

// The reverse order: the network is destroyed while its overlay is up. The overlay must need
// nothing from it to finish, and `r` outlives the delivery.
TEST(OverlayTeardown, AnOverlayOutlivingItsNetworkStillDelivers) {
    testing_support::TestEngine t;
    Results r;
    {
        SimulatedAdNetwork::Options o;
        o.loadDelaySeconds = 0;
        o.videoSeconds = 0.5f;
        SimulatedAdNetwork net(o);
        net.Initialize("1234567", false);
        net.Show(kPlacement, r.Callback());
    }
    t.StepSeconds(0.5f);
    EXPECT_EQ(r.got, std::vector<ShowResult>{ShowResult::Finished});
}

// ---- the fake ----

TEST(FakeRewardedVideo, ReadinessAndOutcomesAsSet) {
    FakeRewardedVideoService fake;
    fake.Initialize("7654321", true);
    EXPECT_EQ(fake.initializeCalls, 1);
    EXPECT_FALSE(fake.IsReady(kPlacement));
    fake.readyPlacements.insert(kPlacement);
    EXPECT_TRUE(fake.IsReady(kPlacement));
    EXPECT_EQ(fake.readyChecks, 2);

    Results r;
    fake.outcome = ShowResult::Skipped;
    fake.Show(kPlacement, r.Callback());
    EXPECT_EQ(r.got, std::vector<ShowResult>{ShowResult::Skipped});

    fake.deliverAtOnce = false;
    fake.Show(kPlacement, r.Callback());
    EXPECT_TRUE(fake.HasPendingShow());
    EXPECT_EQ(r.got.size(), 1u);
    EXPECT_TRUE(fake.Complete(ShowResult::Finished));
    EXPECT_FALSE(fake.Complete(ShowResult::Finished)) << "nothing pending any more";
    EXPECT_EQ(r.got, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));
    EXPECT_EQ(fake.shows, (std::vector<std::string>{kPlacement, kPlacement}));
}

TEST(RewardedVideoService, TheEnginesServiceCanBeReplaced) {
    testing_support::TestEngine t;
    auto fake = std::make_shared<FakeRewardedVideoService>();
    RewardedVideoService::Set(fake);
    EXPECT_EQ(&RewardedVideoService::Get(), fake.get());
    // Null removes the fake, and the next Get supplies the default service.
    RewardedVideoService::Set(nullptr);
    EXPECT_NE(dynamic_cast<SimulatedAdNetwork*>(&RewardedVideoService::Get()), nullptr)
        << "a simulated network by default";
}

}  // namespace
