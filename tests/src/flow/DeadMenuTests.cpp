/*
 * Drives the menu shown after a death, with scripted ads and a recording analytics client, and
 * checks which offers appear, what is reported and which actions come out. Open shows the menu,
 * steps of the test engine play the appearances and the countdown, and Click raises a button's
 * event; Visible, ActionsOf and IndexOf then read what happened. Skipping runs the action passed
 * to Show, while continue and double score arrive on the stream that Show returns. The tests at
 * the end run the radial timer on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/StandardSystems.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/flow/DeadMenuWidget.h"
#include "src/scenes/DeadMenuTemplates.h"
#include "src/services/AdsService.h"
#include "src/services/Metrics.h"
#include "src/services/RewardedVideo.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace tessvane;
using engine::rx::Observable;
using engine::rx::Unit;
using flow::DeadMenuScreenAction;
using flow::DeadMenuWidget;
using services::Metrics;

const std::string kDouble = "rewardedVideoDoubleScore";
const std::string kSecond = "rewardedVideoSecondChance";

// Videos that become ready when told and end as the test says.
class ScriptedAds final : public services::AdsService {
  public:
    // Finished calls onStart and then onFinished, Skipped calls onStart and then onClosed, and
    // Failed calls onClosed with no start before it.
    enum class Outcome { Finished, Skipped, Failed };

    // The callbacks run inside this call, so a whole video has played by the time the click that
    // asked for it returns. That is why the tests can check the result without stepping a frame.
    void ShowRewardedVideo(const std::string& placementId, Action onStart, Action onFinished,
                           Action onClosed) override {
        shows.push_back(placementId);
        if (outcome == Outcome::Failed) {
            onClosed();
            return;
        }
        onStart();
        // Read after onStart, because the menu mutes the sound in answer to the start; read
        // earlier, it would still give the old volume.
        volumeDuringVideo = engine::AudioListener::Volume();
        if (outcome == Outcome::Finished)
            onFinished();
        else
            onClosed();
    }
    Observable<Unit> IsReady(const std::string& placementId) override {
        // The entry is made on first use, so a caller may wait for a placement before MakeReady
        // names it. Both then share the same subject, and a std::map keeps the reference valid
        // when more placements are added.
        Placement& p = placements[placementId];
        // A placement that is already ready answers on subscription. Without this branch a menu
        // opened after MakeReady would wait for an event that has passed.
        if (p.ready)
            return engine::rx::Return(Unit{});
        return p.becameReady.Take(1);
    }
    void MakeReady(const std::string& placementId) {
        Placement& p = placements[placementId];
        // The flag is set before the event goes out, so a listener that calls IsReady again from
        // its handler gets the immediate answer.
        p.ready = true;
        p.becameReady.OnNext();
    }

    Outcome outcome = Outcome::Finished;
    std::vector<std::string> shows;
    // Stays empty when no video has started, which tells a failed video from one that played at
    // volume 0.
    std::optional<float> volumeDuringVideo;

  private:
    struct Placement {
        bool ready = false;
        engine::rx::Subject<Unit> becameReady;
    };
    std::map<std::string, Placement> placements;
};

// Frames of 1/16 s: an offer appears in four frames, the countdown ends in eighty.
class DeadMenuTest : public ::testing::Test {
  protected:
    DeadMenuTest() : t(1.0f / 16.0f) {
        engine::InstallStandardSystems(t.engine());
        engine::ProductAnalyticsClient::Set(product);
        engine::AnalyticsService::Set(std::make_shared<engine::FakeAnalyticsService>());
        Metrics::Initialize(nullptr, "1.0.0", false);
        // A value other than 1 lets the tests tell a volume that was put back from one that was
        // merely set to full.
        engine::AudioListener::SetVolume(0.7f);
        menu = engine::InstantiateAs<DeadMenuWidget>(scenes::DeadMenuTemplate());
    }
    // Tests change the time scale and the volume through static calls, so both go back to 1 here
    // and cannot slow down or quieten a later test.
    ~DeadMenuTest() override {
        engine::Time::setTimeScale(1);
        engine::AudioListener::SetVolume(1);
    }

    // Opens the menu as the run controller does; the second-chance offer is taken up only
    // while `secondChanceLeft`, and once its video is ready.
    void Open(bool secondChanceLeft = true) {
        menu->Show(
                [this] { skipped.push_back(product->events.size()); },
                services::RewardedVideo(kDouble, ads),
                [this, secondChanceLeft](DeadMenuWidget::ShowItem showItem) {
                    // Returning without calling showItem leaves the second-chance offer hidden, as
                    // on a second death in the same run.
                    if (!secondChanceLeft)
                        return;
                    // showItem is called only after the readiness value arrives, and SelectMany
                    // then follows the stream it returns. Calling it directly would present an
                    // offer whose video cannot play yet.
                    subs.push_back(ads->IsReady(kSecond)
                                       .Take(1)
                                       .SelectMany([showItem](const Unit&) { return showItem(); })
                                       .Subscribe());
                })
            .Subscribe([this](DeadMenuScreenAction a) {
                actions.push_back(a);
                // Noted at the moment the action arrives, so a test can tell whether the menu had
                // closed before its listeners heard of it.
                menuActiveAtAction.push_back(menu->gameObject().activeSelf());
            });
    }
    // Whether each offer is on screen: skip, double score, second chance.
    std::vector<bool> Visible() const {
        return {menu->skipItem->IsVisible(), menu->doubleScoreItem->IsVisible(),
                menu->secondChanceItem->IsVisible()};
    }
    // Gives the action values in the order they were sent, so comparing the whole list also checks
    // that nothing was reported twice.
    std::vector<std::string> ActionsOf(const std::string& event) const {
        std::vector<std::string> out;
        for (const auto& e : product->events)
            if (e.name == event)
                for (const auto& [k, v] : e.properties)
                    if (k == "action")
                        out.push_back(std::get<std::string>(v));
        return out;
    }
    // Index of the first event of `event` with `action`, or -1.
    long IndexOf(const std::string& event, const std::string& action) const {
        // Counts the events of all names, not just the matching ones, so the index can be compared
        // with the totals kept in skipped.
        long i = 0;
        for (const auto& e : product->events) {
            if (e.name == event)
                for (const auto& [k, v] : e.properties)
                    if (k == "action" && std::get<std::string>(v) == action)
                        return i;
            ++i;
        }
        return -1;
    }
    // Raises the event directly, with no pointer involved, so it also reaches the button of an
    // offer that is not on screen.
    void Click(engine::Ref<engine::ui::Button>& b) { b->onClick.Raise(); }

    // Declared first, so it is built before the other members and destroyed after them.
    testing_support::TestEngine t;
    std::shared_ptr<engine::FakeProductAnalyticsClient> product =
        std::make_shared<engine::FakeProductAnalyticsClient>();
    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
    DeadMenuWidget* menu = nullptr;
    std::vector<std::size_t> skipped;  // events sent when the skip action ran
    std::vector<DeadMenuScreenAction> actions;
    std::vector<bool> menuActiveAtAction;
    std::vector<engine::rx::Subscription> subs;
};

TEST_F(DeadMenuTest, ClosedAtFirstThenOnlySkipWhenNoVideoIsReady) {
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->gameObject().activeSelf());
    Open();
    EXPECT_TRUE(menu->gameObject().activeSelf());
    // Nothing is visible before the appearance has played.
    EXPECT_EQ(Visible(), (std::vector<bool>{false, false, false}));
    // An appearance takes four frames, so five leave one to spare.
    t.Step(5);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(ActionsOf("game_second_chance").empty());
    EXPECT_TRUE(ActionsOf("game_double_score").empty());

    Click(menu->skipButton);
    ASSERT_EQ(skipped.size(), 1u);
    const long rejected = IndexOf("game_second_chance", "skipped");
    ASSERT_GE(rejected, 0);
    // skipped[0] is the number of events sent when the skip action ran. An event at index 2 was
    // sent before it only if that number is at least 3.
    EXPECT_LT(static_cast<std::size_t>(rejected), skipped[0]) << "reported before skipping";
    // Skipping is told through the action given to Show and does not appear on the stream.
    EXPECT_TRUE(actions.empty());
}

TEST_F(DeadMenuTest, OffersAppearOnlyOnceTheirVideosAreReady) {
    Open();
    t.Step(10);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));

    ads->MakeReady(kDouble);
    // Two of the four frames: the offer has begun to appear but does not count as visible. The
    // three steps that follow take it past the end.
    t.Step(2);
    EXPECT_FALSE(menu->doubleScoreItem->IsVisible()) << "still appearing";
    t.Step(3);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(ActionsOf("game_double_score"), std::vector<std::string>{"presented"});

    ads->MakeReady(kSecond);
    t.Step(5);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(ActionsOf("game_second_chance"), std::vector<std::string>{"presented"});
}

TEST_F(DeadMenuTest, ContinueClosesTheMenuFirstAndIsOfferedOncePerRun) {
    ads->MakeReady(kSecond);
    Open();
    t.Step(5);
    ASSERT_TRUE(menu->secondChanceItem->IsVisible());
    Click(menu->secondChanceButton);
    EXPECT_EQ(actions, std::vector<DeadMenuScreenAction>{DeadMenuScreenAction::Continue});
    // False here means that the menu was already inactive when Continue arrived, so the run
    // resumes with the menu out of the way.
    EXPECT_EQ(menuActiveAtAction, std::vector<bool>{false});
    EXPECT_EQ(ActionsOf("game_second_chance"), (std::vector<std::string>{"presented", "used"}));
    EXPECT_TRUE(skipped.empty());

    // The second death of the run: the run no longer takes up the offer. The earlier
    // subscriber keeps hearing the same stream.
    actions.clear();
    Open(false);
    t.Step(5);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    Click(menu->skipButton);
    EXPECT_EQ(skipped.size(), 1u);
    EXPECT_TRUE(actions.empty());
}

TEST_F(DeadMenuTest, TheSameStreamServesEveryShow) {
    ads->MakeReady(kSecond);
    Open();
    std::vector<DeadMenuScreenAction> early;
    // Subscribed during the first showing and kept through Hide and a second Open. Hearing the
    // later click shows that the menu does not make a new stream for each showing.
    subs.push_back(menu->Actions().Subscribe([&](DeadMenuScreenAction a) { early.push_back(a); }));
    menu->Hide().Subscribe();
    EXPECT_FALSE(menu->gameObject().activeSelf());
    EXPECT_EQ(Visible()[1], false);
    Open();
    t.Step(5);
    Click(menu->secondChanceButton);
    EXPECT_EQ(early, std::vector<DeadMenuScreenAction>{DeadMenuScreenAction::Continue});
}

// One way for a video to end: started says whether onStart runs, and doubleScores is the number of
// DoubleScore actions expected from the click.
struct VideoCase {
    const char* name;
    ScriptedAds::Outcome outcome;
    bool started;
    int doubleScores;
};

class DoubleScoreVideo : public DeadMenuTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(DoubleScoreVideo, EmitsOnlyWhenWatchedAndAlwaysRestoresTheVolume) {
    const VideoCase c = GetParam();
    // Must be set before the click, since the video runs to its end inside it.
    ads->outcome = c.outcome;
    ads->MakeReady(kDouble);
    ads->MakeReady(kSecond);
    Open();
    t.Step(5);
    ASSERT_EQ(Visible(), (std::vector<bool>{true, true, true}));

    Click(menu->doubleScoreButton);
    EXPECT_EQ(ads->shows, std::vector<std::string>{kDouble});
    EXPECT_EQ(static_cast<int>(actions.size()), c.doubleScores);
    if (c.doubleScores) {
        EXPECT_EQ(actions[0], DeadMenuScreenAction::DoubleScore);
    }
    // Expected for all three outcomes: a skipped video has to give the sound back just as a
    // finished one does, and a failed one must not leave it muted.
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.7f);
    EXPECT_FLOAT_EQ(DeadMenuWidget::savedAudioVolumeBeforeAd.Value(), 0.7f);
    if (c.started) {
        ASSERT_TRUE(ads->volumeDuringVideo);
        EXPECT_FLOAT_EQ(*ads->volumeDuringVideo, 0.0f);
        // Both video offers are gone for this death; skip remains.
        EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    } else {
        // A video that never started uses up nothing, so both offers stay and the player can still
        // choose.
        EXPECT_FALSE(ads->volumeDuringVideo);
        EXPECT_EQ(Visible(), (std::vector<bool>{true, true, true}));
    }
    EXPECT_TRUE(menu->gameObject().activeSelf()) << "the menu stays open";
    // The use is reported for the press itself, so it is expected for the skipped and the failed
    // video too.
    const long used = IndexOf("game_double_score", "used");
    EXPECT_GE(used, 0);
    EXPECT_TRUE(skipped.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, DoubleScoreVideo,
    ::testing::Values(VideoCase{"Finished", ScriptedAds::Outcome::Finished, true, 1},
                      VideoCase{"Skipped", ScriptedAds::Outcome::Skipped, true, 0},
                      VideoCase{"Failed", ScriptedAds::Outcome::Failed, false, 0}),
    testing_support::CaseName());

TEST_F(DeadMenuTest, TheDoubleScoreVideoEndsASecondChanceStillOnItsWayIn) {
    ads->MakeReady(kDouble);
    Open();
    t.Step(5);
    ASSERT_TRUE(menu->doubleScoreItem->IsVisible());
    ads->MakeReady(kSecond);
    // One frame of four, so the second chance is caught between being asked for and being
    // presented.
    t.Step(1);
    ASSERT_FALSE(menu->secondChanceItem->IsVisible()) << "still appearing";
    Click(menu->doubleScoreButton);
    // More than the four frames an appearance needs. If the video had left it running, the offer
    // would be visible by now and reported as presented.
    t.Step(10);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(ActionsOf("game_second_chance").empty()) << "never presented";
}

TEST_F(DeadMenuTest, CountdownEndsTheOfferOnUnscaledTimeUnderSlowMotion) {
    // At this scale a countdown on game time would last ten times as long, so the frame counts
    // below hold only for unscaled time.
    engine::Time::setTimeScale(0.1f);
    Open();
    // The offers appear at normal speed too.
    t.Step(5);
    EXPECT_TRUE(menu->skipItem->IsVisible());
    const float seconds = menu->timeOutSeconds;
    // A length of 5 s gives 5 * 16 = 80 frames. Five have already run, so 75 more reach frame 80
    // with the skip action still waiting, and two more go past the end.
    const int frames = static_cast<int>(seconds * 16);
    t.Step(frames - 5);
    EXPECT_TRUE(skipped.empty()) << "not before " << seconds << " s";
    t.Step(2);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(ActionsOf("game_second_chance"), std::vector<std::string>{"timed_up"});
    // Once only.
    t.Step(200);
    EXPECT_EQ(skipped.size(), 1u);
}

TEST_F(DeadMenuTest, SkippingStopsTheCountdown) {
    Open();
    t.Step(5);
    Click(menu->skipButton);
    // 200 frames are 12.5 s, well beyond the countdown, so one that was still running would have
    // skipped a second time and reported timed_up.
    t.Step(200);
    EXPECT_EQ(skipped.size(), 1u);
    EXPECT_EQ(ActionsOf("game_second_chance"), std::vector<std::string>{"skipped"});
}

TEST_F(DeadMenuTest, LaidOutForAPortraitScreenWithoutOverlaps) {
    // Centred rectangles on the 540 x 960 reference: x, y, half width, half height.
    struct Box {
        const char* name;
        float x, y, hw, hh;
    };
    std::vector<Box> boxes;
    auto add = [&](const char* name, engine::Component* c) {
        // A failed ASSERT in here leaves only the lambda, so the test goes on with the boxes added
        // so far.
        ASSERT_NE(c, nullptr) << name;
        auto* rect = c->gameObject().GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rect, nullptr) << name;
        // With the anchor in the middle, anchoredPosition is the offset from the centre of the
        // screen, and the limits below are half the reference size.
        EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.5f, 0.5f)) << name;
        const engine::Vector2 p = rect->anchoredPosition();
        const engine::Vector2 size = rect->sizeDelta();
        boxes.push_back({name, p.x, p.y, size.x / 2, size.y / 2});
    };
    add("timer", menu->timer.get());
    ASSERT_TRUE(menu->timer->secondsLabel);
    EXPECT_TRUE(menu->timer->secondsLabel->transform().IsChildOf(menu->timer->transform()))
        << "the seconds inside the ring";
    add("second chance", menu->secondChanceItem.get());
    add("double score", menu->doubleScoreItem.get());
    add("skip", menu->skipItem.get());
    for (const Box& b : boxes) {
        // A box 200 wide centred at x = 180 would reach 280 and stick out past 540 / 2 = 270.
        EXPECT_LE(std::abs(b.x) + b.hw, 270.0f) << b.name;
        EXPECT_LE(std::abs(b.y) + b.hh, 480.0f) << b.name;
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // Two boxes are apart when, on one axis at least, their centres are no closer than the
            // sum of their half sizes. With half heights 40 and 30, centres 70 apart just touch
            // and pass; at 69 they need to be apart sideways.
            const bool apart = std::abs(boxes[i].x - boxes[j].x) >= boxes[i].hw + boxes[j].hw ||
                               std::abs(boxes[i].y - boxes[j].y) >= boxes[i].hh + boxes[j].hh;
            EXPECT_TRUE(apart) << boxes[i].name << " and " << boxes[j].name;
        }
    // Top to bottom: the ring, continue, double score, skip.
    for (std::size_t i = 1; i < boxes.size(); ++i)
        EXPECT_LT(boxes[i].y, boxes[i - 1].y) << boxes[i].name;
}

TEST_F(DeadMenuTest, AVideoWithoutPlacementIsNeverOffered) {
    menu->Show([this] { skipped.push_back(0); }, services::RewardedVideo("", nullptr),
               [](DeadMenuWidget::ShowItem) {});
    t.Step(10);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
    // The offer is hidden, but its event is raised all the same: the press must show no video and
    // must leave skip working.
    Click(menu->doubleScoreButton);
    EXPECT_TRUE(ads->shows.empty());
    Click(menu->skipButton);
    EXPECT_EQ(skipped.size(), 1u);
}

TEST_F(DeadMenuTest, AnItemWithoutExitReportingCompletesAtOnceAndStaysHidden) {
    engine::GameObject& go = engine::GameObject::Create("Plain");
    engine::GameObject& bg = engine::GameObject::Create("Bg", go.transform());
    auto& anim = go.AddComponent<engine::Animator>();
    auto& item = go.AddComponent<flow::DeadMenuItem>();
    item.background = &bg;
    item.animator = &anim;
    item.Hide();
    int values = 0;
    bool completed = false;
    // No frame is stepped, so the value and the completion both have to come inside Subscribe. A
    // caller that chains on Show is thus not left waiting for an animation that never reports its
    // end.
    item.Show().Subscribe([&] { ++values; }, [&] { completed = true; });
    EXPECT_EQ(values, 1);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(bg.activeSelf());
}

class RadialTimerTest : public ::testing::Test {
  protected:
    // Steps of 0.25 s are exact in binary, which lets the tests compare lists of fill values with
    // plain equality.
    RadialTimerTest() : t(0.25f) {
        engine::InstallStandardSystems(t.engine());
        engine::GameObject& go = engine::GameObject::Create("Timer");
        ring =
            &engine::GameObject::Create("Ring", go.transform()).AddComponent<engine::ui::Image>();
        back =
            &engine::GameObject::Create("Back", go.transform()).AddComponent<engine::ui::Image>();
        timer = &go.AddComponent<flow::RadialTimer>();
        timer->loadingBar = ring;
        timer->loadingBarBackground = back;
    }
    ~RadialTimerTest() override { engine::Time::setTimeScale(1); }

    testing_support::TestEngine t;
    engine::ui::Image* ring = nullptr;
    engine::ui::Image* back = nullptr;
    flow::RadialTimer* timer = nullptr;
};

TEST_F(RadialTimerTest, ShowsTheRemainingFractionAndCountsTheFullLengthEachStart) {
    engine::Time::setTimeScale(0.1f);
    // The second round reuses the same timer, so anything left over from the first would show as a
    // fill below 1 at the start or as a shorter count.
    for (int round = 0; round < 2; ++round) {
        int calls = 0;
        timer->StartCounting(1.0f, [&] { ++calls; });
        EXPECT_FLOAT_EQ(ring->fillAmount, 1.0f);
        EXPECT_TRUE(ring->gameObject().activeSelf());
        std::vector<float> fills;
        for (int i = 0; i < 4; ++i) {
            t.Step();
            fills.push_back(ring->fillAmount);
            EXPECT_FLOAT_EQ(back->fillAmount, ring->fillAmount);
        }
        // Each step takes a quarter of the 1 s length. On scaled time the first step would leave
        // 0.975 instead of 0.75.
        EXPECT_EQ(fills, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f})) << "round " << round;
        // The fill reaches 0 on the fourth step, but the callback comes on the fifth, so the empty
        // ring is seen for one frame before it goes.
        EXPECT_EQ(calls, 0);
        t.Step();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(timer->Started());
        EXPECT_FALSE(ring->gameObject().activeSelf());
        EXPECT_FALSE(back->gameObject().activeSelf());
        t.Step(4);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(RadialTimerTest, ShowsTheWholeSecondsLeftInsideTheRingAtItsOwnPace) {
    auto& label =
        engine::GameObject::Create("Seconds", timer->transform()).AddComponent<engine::ui::Text>();
    timer->secondsLabel = &label;
    engine::Time::setTimeScale(0.1f);
    timer->StartCounting(2.0f, [] {});
    // Steps of 0.25 s of unscaled time: a figure holds until its whole second is gone.
    std::vector<std::string> shown{label.text};
    for (int i = 0; i < 8; ++i) {
        t.Step();
        shown.push_back(label.text);
    }
    // The seconds left are rounded up: 1.75, 1.5 and 1.25 show 2, exactly 1.0 shows 1, 0.25 still
    // shows 1, and 0 appears only when nothing is left.
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "2", "2", "2", "1", "1", "1", "1", "0"}));
    EXPECT_TRUE(label.gameObject().activeSelf());
    t.Step();
    EXPECT_FALSE(label.gameObject().activeSelf()) << "gone with the rings";
    timer->StartCounting(1.0f, [] {});
    EXPECT_EQ(label.text, "1") << "a new count starts from its own length";
    EXPECT_TRUE(label.gameObject().activeSelf());
}

TEST_F(RadialTimerTest, HideStopsTheCountAndHidesTheTimer) {
    int calls = 0;
    timer->StartCounting(0.5f, [&] { ++calls; });
    t.Step();
    timer->Hide();
    EXPECT_FALSE(timer->gameObject().activeSelf());
    EXPECT_FALSE(ring->gameObject().activeSelf());
    // Ten steps are 2.5 s, far beyond the 0.5 s asked for, so a count that Hide had merely covered
    // up would have called back.
    t.Step(10);
    EXPECT_EQ(calls, 0);
}

}  // namespace
