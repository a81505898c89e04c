// The game's side of the platform's social services: signing in and the leaderboard, the
// share link, the rate prompt's words and the store page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/GameServices.h"
#include "engine/platform/RatePrompt.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/UrlOpener.h"
#include "src/localization/TranslatorProvider.h"
#include "src/progression/AppRater.h"
#include "src/progression/AppRaterTexts.h"
#include "src/progression/AppRating.h"
#include "src/progression/AppSharer.h"
#include "src/progression/LeaderboardsService.h"
#include "src/progression/SocialLinks.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;
using progression::LeaderboardsService;

namespace {

// The fake services count sign-ins and record the boards shown and the scores reported. Its flags
// available, signInSucceeds and reportSucceeds let a test choose how the platform answers.
class Leaderboards : public ::testing::Test {
  protected:
    // The fake is installed here, after the member t has built its engine and before the test body
    // asks for the leaderboard service.
    void SetUp() override { engine::GameServices::Set(services); }
    std::shared_ptr<engine::FakeGameServices> services =
        std::make_shared<engine::FakeGameServices>();
    testing_support::TestEngine t;
};

TEST_F(Leaderboards, BeforeAnySignInAttemptTheViewIsNotAvailable) {
    LeaderboardsService& board = LeaderboardsService::Instance();
    // The press must not start a sign-in of its own either, which is why the sign-in count is
    // checked as well as the list of boards.
    board.ShowLeaderboards();
    EXPECT_TRUE(services->shown.empty());
    EXPECT_EQ(services->signIns, 0) << "availability is only known after an attempt";
}

TEST_F(Leaderboards, SignedOutAPressSignsInAndOpensNothingTheNextPressOpens) {
    LeaderboardsService& board = LeaderboardsService::Instance();
    std::vector<bool> statuses;
    board.WhenAuthenticationStatusChanges()
        .Subscribe([&](bool s) { statuses.push_back(s); })
        .Dispose();
    // A failed attempt is enough to make the service available while the player stays signed out.
    // That is the state in which a press on the leaderboard button signs in.
    services->signInSucceeds = false;
    board.Authenticate();
    EXPECT_TRUE(board.IsAvailable());
    EXPECT_FALSE(board.IsAuthenticated());
    services->signInSucceeds = true;
    board.ShowLeaderboards();
    // One sign-in came from Authenticate and one from the press.
    EXPECT_EQ(services->signIns, 2);
    EXPECT_TRUE(services->shown.empty()) << "the press that signs in opens nothing";
    EXPECT_TRUE(board.IsAuthenticated());
    EXPECT_TRUE(board.WhenAuthenticationStatusChanges().Value());
    // The player is signed in now, so the same call opens the board instead of signing in.
    board.ShowLeaderboards();
    ASSERT_EQ(services->shown.size(), 1u);
    EXPECT_EQ(services->shown[0].first, "points_leaderboard");
    EXPECT_EQ(services->shown[0].second, engine::LeaderboardTimeScope::AllTime);
    board.Authenticate();
    EXPECT_EQ(services->signIns, 2) << "already signed in: no second sign-in";
}

TEST_F(Leaderboards, WithoutGameServicesNothingSignsInOrOpens) {
    // The platform reports no game services, so Authenticate has to give up before it reaches the
    // sign-in call, and the count stays at 0.
    services->available = false;
    LeaderboardsService& board = LeaderboardsService::Instance();
    board.Authenticate();
    board.ShowLeaderboards();
    EXPECT_EQ(services->signIns, 0);
    EXPECT_TRUE(services->shown.empty());
}

TEST_F(Leaderboards, EveryScoreIsReportedAsItIs) {
    LeaderboardsService& board = LeaderboardsService::Instance();
    board.Authenticate();
    board.SendHighScore(900);
    board.SendHighScore(12);
    // The report of 40 fails, yet it must appear in the list exactly once: a retry would add a
    // second entry.
    services->reportSucceeds = false;
    board.SendHighScore(40);
    // The order matters too: 12 follows 900 and is sent even though it is lower.
    const std::vector<std::pair<std::string, std::int64_t>> expected{
        {"points_leaderboard", 900}, {"points_leaderboard", 12}, {"points_leaderboard", 40}};
    EXPECT_EQ(services->reports, expected) << "scores below the best too; no retries";
}

// Instance is looked up anew for every check, because it depends on the current engine. The inner
// engine starts with no attempt made, and when it is gone the first engine's service is found
// still signed in.
TEST_F(Leaderboards, EachEngineHasItsOwnSignIn) {
    LeaderboardsService::Instance().Authenticate();
    ASSERT_TRUE(LeaderboardsService::Instance().IsAuthenticated());
    {
        engine::Engine next;
        EXPECT_FALSE(LeaderboardsService::Instance().IsAuthenticated());
        EXPECT_FALSE(LeaderboardsService::Instance().IsAvailable());
    }
    EXPECT_TRUE(LeaderboardsService::Instance().IsAuthenticated());
}

// Each row gives a file's text, the two addresses that should result and the number of problems
// noted. An address that is refused comes out empty, and the other one is still kept.
TEST(SocialLinksFile, OnlyWebAddressesAreKept) {
    struct Case {
        const char* name;
        std::string text;
        std::string share;
        std::string store;
        std::size_t problems;
    };
    // In the accepted row, {0} in the pattern is replaced by the application id. The id with &, =
    // and a space is refused because it would alter the query, and the row with no members counts
    // one problem for each of the three.
    const std::vector<Case> cases = {
        {"shipped shape",
         R"({"shareUrl": "https://a.example/share", "storePagePattern":
            "https://store.example/details?id={0}", "applicationId": "com.x.y"})",
         "https://a.example/share", "https://store.example/details?id=com.x.y", 0},
        {"not web addresses",
         R"({"shareUrl": "file:///etc/passwd", "storePagePattern": "market://details?id={0}",
            "applicationId": "com.x.y"})",
         "", "", 2},
        {"an id that would change the address",
         R"({"shareUrl": "https://a.example/share", "storePagePattern":
            "https://store.example/details?id={0}", "applicationId": "x&y=1 --flag"})",
         "https://a.example/share", "", 1},
        {"a pattern with no place for the id",
         R"({"shareUrl": "https://a.example/share", "storePagePattern": "https://store.example/",
            "applicationId": "com.x.y"})",
         "https://a.example/share", "", 1},
        {"missing members", "{}", "", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const progression::SocialLinks links = progression::SocialLinks::FromText(c.text);
        EXPECT_EQ(links.shareUrl, c.share);
        EXPECT_EQ(links.storePage, c.store);
        EXPECT_EQ(links.problems.size(), c.problems);
    }
}

// This reads the real links through the same accessors the game uses, so a mistake in the shipped
// file fails here and not only on a device.
TEST(SocialLinksFile, TheShippedOneHasBothAddresses) {
    EXPECT_TRUE(progression::SocialLinks::Get().problems.empty());
    EXPECT_TRUE(engine::IsWebUrl(progression::AppSharer::Url()));
    EXPECT_TRUE(engine::IsWebUrl(progression::AppRating().url));
}

// Replaces the share sheet, the URL opener and the rate prompt with recording doubles, so nothing
// leaves the test and each request can be inspected.
class Social : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ShareSheet::Set(sheet);
        engine::UrlOpener::Set(urls);
        engine::RatePrompt::Set(prompt);
    }

    // Notes what the game asks of the prompt.
    class Prompt final : public engine::RatePrompt {
      public:
        // The delegate is held weakly, as the interface passes it, so the prompt does not keep the
        // rater alive. A test has to hold the rater itself.
        void SetDelegate(std::weak_ptr<engine::RatePromptDelegate> d) override { delegate = d; }
        void SetTexts(const engine::RatePromptTexts& t) override { texts = t; }
        void SetStorePage(const std::string& url) override { storePage = url; }
        // The two kinds of request are counted apart, so that one forwarded as the other would be
        // noticed.
        void AskForReview() override { ++asks; }
        void AskForReviewNow() override { ++asksNow; }
        std::weak_ptr<engine::RatePromptDelegate> delegate;
        engine::RatePromptTexts texts;
        std::string storePage;
        int asks = 0;
        int asksNow = 0;
    };

    std::shared_ptr<engine::FakeShareSheet> sheet = std::make_shared<engine::FakeShareSheet>();
    std::shared_ptr<engine::RecordingUrlOpener> urls =
        std::make_shared<engine::RecordingUrlOpener>();
    std::shared_ptr<Prompt> prompt = std::make_shared<Prompt>();
    testing_support::TestEngine t;
};

// The link travels in its own field and is not appended to the text.
TEST_F(Social, SharingSendsTheTextWithTheShareLink) {
    progression::AppSharer().ShareUrl("My best: 12");
    ASSERT_EQ(sheet->shares.size(), 1u);
    EXPECT_EQ(sheet->shares[0].text, "My best: 12");
    EXPECT_EQ(sheet->shares[0].url, progression::SocialLinks::Get().shareUrl);
}

TEST_F(Social, TheRaterIsThePromptsDelegateAndGivesItTheTranslatedWords) {
    // The language is chosen before the texts are built and read, so the prompt must receive
    // French words.
    localization::TranslatorProvider::ChangeConfiguredLanguage("fr");
    // Create is expected to register the rater with the prompt and to pass on the store page. Both
    // are checked before anything else is called.
    auto rater = progression::AppRater::Create(std::make_shared<progression::AppRaterTexts>(
        localization::TranslatorProvider::GetTranslator()));
    EXPECT_EQ(prompt->delegate.lock(), rater);
    EXPECT_EQ(prompt->storePage, progression::AppRating().url);
    ASSERT_TRUE(rater->CanShowRateMyAppDialog());
    // The words are handed over in this call, just before the dialog would show, so the text
    // checks have to come after it.
    rater->OnBeforeShowingRateMyAppDialog();
    const auto translate = [](const char* key) {
        return localization::TranslatorProvider::Translate(key);
    };
    EXPECT_EQ(prompt->texts.title, translate("rate_title"));
    EXPECT_EQ(prompt->texts.message, translate("rate_message"));
    EXPECT_EQ(prompt->texts.rate, translate("rate_accept"));
    EXPECT_EQ(prompt->texts.later, translate("rate_later"));
    EXPECT_EQ(prompt->texts.never, translate("rate_cancel"));
    // The checks above compare with the same translator, and would also pass if both sides
    // returned the same wrong word. This literal proves that the French table was used.
    EXPECT_EQ(prompt->texts.later, "Plus tard");
    rater->AskForReview();
    rater->AskForReviewNow();
    EXPECT_EQ(prompt->asks, 1);
    EXPECT_EQ(prompt->asksNow, 1);
}

TEST_F(Social, RatingOpensTheStorePageAndNothingWithoutOne) {
    progression::AppRating rating;
    rating.Rate();
    EXPECT_EQ(urls->opened, std::vector<std::string>{progression::SocialLinks::Get().storePage});
    // Only this object's address is cleared. With it empty, Rate must open nothing, so the list
    // keeps its single entry from the first call.
    rating.url.clear();
    rating.Rate();
    EXPECT_EQ(urls->opened.size(), 1u);
}

}  // namespace
