/*
 * Tests the rewarded video service against a fake SDK: waiting for a video to load, showing it,
 * sharing the service through the factory, and the command-line switch for the outcome. The
 * readiness tests step an engine by fixed frames, mark a placement as ready in the fake at a
 * chosen moment, and then compare the emissions and the SDK's check count with the poll times. A
 * placement's load slot holds its latest request, which decides who is stopped when one of several
 * requests completes. The show tests record the callbacks in the order they run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/RewardedVideoService.h"
#include "engine/rx/Rx.h"
#include "src/flow/Launch.h"
#include "src/services/AdsFactory.h"
#include "src/services/NetworkAdsService.h"
#include "src/services/RewardedVideo.h"
#include "tests/support/TestEngine.h"

using engine::FakeRewardedVideoService;
using engine::ShowResult;
using tessvane::services::AdsFactory;
using tessvane::services::AdsIds;
using tessvane::services::NetworkAdsService;
using tessvane::services::RewardedVideo;

namespace {

// Both strings must equal the placement ids that AdsFactory binds its videos to; the test of the
// shared service compares them.
const std::string kSecondChance = "rewardedVideoSecondChance";
const std::string kDoubleScore = "rewardedVideoDoubleScore";

// Frames of 0.05 s: one readiness poll every ten frames at normal speed.
class AdsTest : public ::testing::Test {
  protected:
    // The reactive streams are installed on the engine before a test can make a service and ask it
    // for readiness.
    AdsTest() : t(0.05f) { engine::rx::Install(t.engine()); }
    ~AdsTest() override {
        // One test takes the network away; putting it back here keeps that from reaching a later
        // test, even when an expectation has failed.
        engine::Application::setInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    // How many times a stream has emitted so far.
    std::shared_ptr<int> Count(const engine::rx::Observable<engine::rx::Unit>& o) {
        // The callback and the test share the counter, so it stays valid for as long as either
        // holds it.
        auto n = std::make_shared<int>(0);
        subs.push_back(o.Subscribe([n] { ++*n; }));
        return n;
    }
    float GameTime() { return t.engine().time().time; }

    testing_support::TestEngine t;
    std::shared_ptr<FakeRewardedVideoService> sdk = std::make_shared<FakeRewardedVideoService>();
    // Declared last, so it is destroyed first: the subscriptions are released while the engine and
    // the SDK still exist.
    std::vector<engine::rx::Subscription> subs;
};

TEST_F(AdsTest, ConstructionInitialisesASupportedDeviceOnly) {
    NetworkAdsService service("1234567", true, sdk);
    EXPECT_EQ(sdk->initializeCalls, 1);
    EXPECT_EQ(sdk->gameId, "1234567");
    EXPECT_TRUE(sdk->testMode);
    EXPECT_TRUE(NetworkAdsService::TestingMode);

    auto unsupported = std::make_shared<FakeRewardedVideoService>();
    unsupported->supported = false;
    NetworkAdsService other("1234567", false, unsupported);
    EXPECT_EQ(unsupported->initializeCalls, 0);
    // The flag follows the latest service made, even one that skipped initialisation because the
    // device is unsupported.
    EXPECT_FALSE(NetworkAdsService::TestingMode);
}

struct PollCase {
    float timeScale;
    int notReadyPolls;  // polls that find nothing before the video loads
};

class IsReadyPolling : public AdsTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(IsReadyPolling, EmitsOnceAtTheFirstPollThatFindsItReadyThenStops) {
    const PollCase c = GetParam();
    engine::Time::setTimeScale(c.timeScale);
    NetworkAdsService service("1234567", true, sdk);
    const float start = GameTime();
    auto emitted = Count(service.IsReady(kSecondChance));
    // Stops on the very frame of the last poll that found nothing, so the next one is a whole
    // interval away. With notReadyPolls at 0 no frame runs, and the video is ready before the
    // first poll.
    while (sdk->readyChecks < c.notReadyPolls)
        t.Step();
    EXPECT_EQ(*emitted, 0);
    EXPECT_NEAR(GameTime() - start, 0.5f * c.notReadyPolls, 1e-3f)
        << "polls every 0.5 s of game time";
    sdk->readyPlacements.insert(kSecondChance);

    // Game time per frame shrinks with the time scale: 0.5 / 0.05 gives 10 frames at normal speed,
    // 0.5 / 0.005 gives 100 at a scale of 0.1. Adding 0.5 before the cast rounds to the nearest
    // whole number, so a quotient just under 10 does not become 9.
    const int framesPerPoll = static_cast<int>(0.5f / (0.05f * c.timeScale) + 0.5f);
    // Runs up to one frame short of the poll; the single step after it must then bring the value.
    // Together they pin the poll to its exact frame.
    t.Step(framesPerPoll - 1);
    EXPECT_EQ(*emitted, 0) << "not before the next poll";
    t.Step();
    EXPECT_EQ(*emitted, 1);
    EXPECT_EQ(sdk->readyChecks, c.notReadyPolls + 1);
    t.Step(framesPerPoll * 4);
    EXPECT_EQ(*emitted, 1) << "one value only";
    EXPECT_EQ(sdk->readyChecks, c.notReadyPolls + 1) << "polling stopped";
    EXPECT_EQ(service.PollingCount(), 0u);
    EXPECT_FALSE(service.HasLoadSlot(kSecondChance));
}

// Ready before the first poll, ready after three empty ones, and slow motion, where the interval
// must stretch with game time.
INSTANTIATE_TEST_SUITE_P(Cases, IsReadyPolling,
                         ::testing::Values(PollCase{1.0f, 0}, PollCase{1.0f, 3},
                                           PollCase{0.1f, 2}));

TEST_F(AdsTest, AVideoThatNeverLoadsKeepsPollingAndNeverEmits) {
    NetworkAdsService service("1234567", true, sdk);
    auto emitted = Count(service.IsReady(kDoubleScore));
    t.Step(200);  // 10 s
    EXPECT_EQ(*emitted, 0);
    // 200 frames of 0.05 s hold twenty intervals of 0.5 s, with one check in each.
    EXPECT_EQ(sdk->readyChecks, 20);
    EXPECT_EQ(service.PollingCount(), 1u);
}

TEST_F(AdsTest, ASecondRequestTakesTheSlotWithoutStoppingTheFirst) {
    NetworkAdsService service("1234567", true, sdk);
    auto first = Count(service.IsReady(kSecondChance));
    auto second = Count(service.IsReady(kSecondChance));
    EXPECT_EQ(service.PollingCount(), 2u) << "the first request still polls";
    EXPECT_TRUE(service.HasLoadSlot(kSecondChance));
    t.Step(30);
    // 30 frames are 1.5 s, which is three polls for each of the two requests.
    EXPECT_EQ(sdk->readyChecks, 6) << "both poll";

    sdk->readyPlacements.insert(kSecondChance);
    t.Step(10);
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*second, 1);
    EXPECT_EQ(service.PollingCount(), 0u);
    t.Step(40);
    // The sum catches a second emission from either request: both have completed, so 2 s more must
    // add nothing.
    EXPECT_EQ(*first + *second, 2);
}

// The early request completes while the slot holds the late one. That stops the late one's
// polling, so it must be given its value at the same moment or it would wait for ever.
TEST_F(AdsTest, TheSlotsRequestIsToldWhenAnotherCompletionStopsItsPolling) {
    NetworkAdsService service("1234567", true, sdk);
    auto early = Count(service.IsReady(kSecondChance));  // polls at 0.5, 1.0, ...
    t.Step(5);
    auto late = Count(service.IsReady(kSecondChance));  // polls at 0.75, 1.25, ...
    t.Step(11);  // 0.8 s: loaded after both requests' first polls
    // Two by now: the early request's check at 0.5 s and the late one's at 0.75 s. The early one's
    // at 1.0 s will be the third.
    const int checks = sdk->readyChecks;
    sdk->readyPlacements.insert(kSecondChance);
    t.Step(4);  // 1.0 s: the early request's poll finds it
    EXPECT_EQ(*early, 1);
    EXPECT_EQ(*late, 1) << "stopped by the early one, but not left waiting";
    EXPECT_EQ(sdk->readyChecks, checks + 1) << "the late request's polling was stopped";
    t.Step(20);
    EXPECT_EQ(*late, 1);
    EXPECT_EQ(service.PollingCount(), 0u);
}

// The reverse of the case above: the request that completes is the one in the slot, so there is no
// other to stop or tell. The early one goes on polling and finds the video itself at 1.0 s.
TEST_F(AdsTest, ALaterRequestCompletingFirstStopsOnlyItself) {
    NetworkAdsService service("1234567", true, sdk);
    auto early = Count(service.IsReady(kDoubleScore));  // polls at 0.5, 1.0, ...
    t.Step(5);
    auto late = Count(service.IsReady(kDoubleScore));  // polls at 0.75, 1.25, ...
    t.Step(6);                                         // 0.55 s: past the early first poll
    sdk->readyPlacements.insert(kDoubleScore);
    t.Step(4);  // 0.75 s: the late request's poll finds it
    EXPECT_EQ(*late, 1);
    EXPECT_EQ(*early, 0) << "the slot held the late request itself";
    EXPECT_EQ(service.PollingCount(), 1u);
    t.Step(5);  // 1.0 s: the early request's own next poll
    EXPECT_EQ(*early, 1);
    EXPECT_EQ(service.PollingCount(), 0u);
}

TEST_F(AdsTest, PlacementsHaveTheirOwnSlots) {
    NetworkAdsService service("1234567", true, sdk);
    auto second = Count(service.IsReady(kSecondChance));
    auto dbl = Count(service.IsReady(kDoubleScore));
    EXPECT_TRUE(service.HasLoadSlot(kSecondChance));
    EXPECT_TRUE(service.HasLoadSlot(kDoubleScore));
    sdk->readyPlacements.insert(kDoubleScore);
    t.Step(10);
    EXPECT_EQ(*dbl, 1);
    EXPECT_EQ(*second, 0);
    EXPECT_TRUE(service.HasLoadSlot(kSecondChance)) << "untouched by the other placement";
    EXPECT_EQ(service.PollingCount(), 1u);
}

// One result from the SDK and the callbacks it must lead to, in order.
struct ShowCase {
    ShowResult result;
    std::vector<std::string> calls;
};

class ShowOutcomes : public AdsTest, public ::testing::WithParamInterface<ShowCase> {};

// The fake delivers its result within the call unless told otherwise, so the whole sequence can be
// compared without stepping a frame.
TEST_P(ShowOutcomes, OnlyFinishedRewards) {
    NetworkAdsService service("1234567", true, sdk);
    sdk->outcome = GetParam().result;
    std::vector<std::string> calls;
    service.ShowRewardedVideo(
        kDoubleScore, [&] { calls.push_back("start"); }, [&] { calls.push_back("finish"); },
        [&] { calls.push_back("cancel"); });
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(sdk->shows, std::vector<std::string>{kDoubleScore});
}

// A failed show ends like a skipped one: the start callback has already run, and the cancel
// callback closes it without a reward.
INSTANTIATE_TEST_SUITE_P(Cases, ShowOutcomes,
                         ::testing::Values(ShowCase{ShowResult::Finished, {"start", "finish"}},
                                           ShowCase{ShowResult::Skipped, {"start", "cancel"}},
                                           ShowCase{ShowResult::Failed, {"start", "cancel"}}));

TEST_F(AdsTest, WithoutInternetOnlyTheCloseCallbackRuns) {
    NetworkAdsService service("1234567", true, sdk);
    engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
    std::vector<std::string> calls;
    service.ShowRewardedVideo(
        kSecondChance, [&] { calls.push_back("start"); }, [&] { calls.push_back("finish"); },
        [&] { calls.push_back("close"); });
    // Unlike a failed show, this one does not even run the start callback, so code that relies on
    // start to prepare something must cope with a close alone.
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    EXPECT_TRUE(sdk->shows.empty()) << "the network is never asked";
}

TEST_F(AdsTest, AResultArrivingLaterReachesTheCallbacksOfItsShow) {
    NetworkAdsService service("1234567", true, sdk);
    // Holds the result back until Complete is called, as when a player is still watching.
    sdk->deliverAtOnce = false;
    std::vector<std::string> calls;
    service.ShowRewardedVideo(
        kSecondChance, [&] { calls.push_back("start"); }, [&] { calls.push_back("finish"); },
        [&] { calls.push_back("cancel"); });
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    t.Step(100);
    sdk->Complete(ShowResult::Finished);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(AdsTest, RewardedVideosAreBoundToTheirPlacementsOnTheSharedService) {
    auto service = std::make_shared<NetworkAdsService>("1234567", true, sdk);
    // Must come before the videos are requested, so that they work on this service and its fake
    // SDK.
    AdsFactory::SetAdsService(service);
    RewardedVideo second = AdsFactory::SecondChanceRewardedVideo();
    RewardedVideo dbl = AdsFactory::DoubleScoreRewardedVideo();
    EXPECT_EQ(second.PlacementId(), kSecondChance);
    EXPECT_EQ(dbl.PlacementId(), kDoubleScore);

    sdk->readyPlacements.insert(kDoubleScore);
    auto secondReady = Count(second.IsReady());
    auto dblReady = Count(dbl.IsReady());
    t.Step(10);
    // Half a second is one poll for each video; only the placement marked as ready may emit,
    // though both go through one service.
    EXPECT_EQ(*secondReady, 0);
    EXPECT_EQ(*dblReady, 1);

    int finished = 0;
    dbl.Show([] {}, [&] { ++finished; }, [] {});
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(sdk->shows, std::vector<std::string>{kDoubleScore});
}

TEST_F(AdsTest, TheFactoryMakesOneServiceInTestModeInDevelopmentBuilds) {
    // Saved and put back at the end, so that later tests see the build kind they started with. The
    // checks between are EXPECTs, which do not leave the test early on a failure.
    const bool wasDevelopment = engine::Application::isDevelopmentBuild();
    engine::Application::setDevelopmentBuild(true);
    engine::RewardedVideoService::Set(sdk);
    auto service = AdsFactory::AdsService();
    EXPECT_EQ(AdsFactory::AdsService(), service) << "one per engine";
    AdsFactory::SecondChanceRewardedVideo();
    AdsFactory::DoubleScoreRewardedVideo();
    // Asking for the service twice and for both videos must still initialise the SDK only once.
    EXPECT_EQ(sdk->initializeCalls, 1);
    EXPECT_EQ(sdk->gameId, std::string(AdsIds::GameId));
    EXPECT_EQ(sdk->gameId.size(), 7u);
    EXPECT_TRUE(sdk->testMode);
    {
        // While this second engine exists it is the current one, so the factory has no service for
        // it yet. Once it is gone, the outer engine and its first service are current again.
        engine::Engine next;
        EXPECT_NE(AdsFactory::AdsService(), service) << "a new engine makes its own";
    }
    EXPECT_EQ(AdsFactory::AdsService(), service);
    engine::Application::setDevelopmentBuild(wasDevelopment);
}

TEST(AdsLifetime, TheProcessWideServiceOutlivesTheEngineItPolledOn) {
    auto sdk = std::make_shared<FakeRewardedVideoService>();
    // An optional lets the test choose when the service is destroyed, here after the engine's
    // block has ended.
    std::optional<NetworkAdsService> service;
    service.emplace("1234567", true, sdk);
    int emitted = 0;
    {
        testing_support::TestEngine t(0.05f);
        engine::rx::Install(t.engine());
        service->IsReady(kSecondChance).Subscribe([&] { ++emitted; });
        // One second, so the service has really polled on this engine and its request is still
        // waiting when the engine goes.
        t.Step(20);
    }
    EXPECT_EQ(emitted, 0);
    service.reset();  // at exit, after the last engine
    // The check is that the line before it returns: destroying the service must not touch the
    // engine that has ended.
    SUCCEED();
}

// The word is kept as written. Without the switch it stays empty, while an unknown word or a
// missing one makes the whole parse give no options.
TEST(AdsCommandLine, TheOutcomeSwitchTakesOneOfFourWords) {
    using tessvane::flow::ParseCommandLine;
    for (const char* word : {"finished", "skipped", "failed", "unavailable"}) {
        const auto parsed = ParseCommandLine({"--headless", "--ads", word});
        // An ASSERT, because the next line reads through the optional and must not run when it is
        // empty.
        ASSERT_TRUE(parsed.options) << word;
        EXPECT_EQ(parsed.options->ads, word);
    }
    EXPECT_TRUE(ParseCommandLine({"--headless"}).options->ads.empty());
    EXPECT_FALSE(ParseCommandLine({"--ads", "watched"}).options);
    EXPECT_FALSE(ParseCommandLine({"--ads"}).options);
}

}  // namespace
