/*
 * Checks when the rate prompt asks for a review, what it keeps between launches and how it copes
 * with a damaged counter file. The fixture swaps in an in-memory file system and a recording URL
 * opener, so a launch is just a new LocalRatePrompt reading the same file. AskForReview counts a
 * game over and opens a dialog once the rules and the delegate agree; the answer then sets the
 * next count at which to ask, or ends the asking. Counters pass from launch to launch through the
 * file alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/platform/LocalRatePrompt.h"
#include "engine/platform/RateDialog.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

const std::string kPath = "/data/ratePrompt.json";

// Plays the game's side: `allow` can veto a dialog that is due, `before` counts the calls made
// just ahead of one, and the French words are set inside that call to check that texts may still
// change so late.
class Delegate final : public RatePromptDelegate {
  public:
    bool CanShowRateMyAppDialog() override { return allow; }
    void OnBeforeShowingRateMyAppDialog() override {
        ++before;
        if (prompt)
            prompt->SetTexts({"Titre", "Message", "Noter", "Plus tard", "Jamais"});
    }
    bool allow = true;
    int before = 0;
    // Not owned. Launch points it at the newest prompt, so it is stale from that prompt's
    // destruction until the next Launch. It stays null when a test builds its own prompt, and the
    // texts are then left alone.
    RatePrompt* prompt = nullptr;
};

class RatePromptTest : public ::testing::Test {
  protected:
    // Runs after the members are built, so the engine in `t` already exists when the opener is
    // installed.
    void SetUp() override {
        FileSystem::Set(&files);
        Application::setPersistentDataPath("/data");
        UrlOpener::Set(urls);
    }
    // A launch: a new prompt over the same data folder, with its delegate.
    std::unique_ptr<LocalRatePrompt> Launch() {
        auto prompt = std::make_unique<LocalRatePrompt>(kPath);
        delegate->prompt = prompt.get();
        prompt->SetDelegate(delegate);
        prompt->SetStorePage("https://store.example/app?id=1");
        return prompt;
    }
    // Installed by address, so it has to outlive the engine: members are destroyed in reverse
    // order, `t` first and `files` last.
    MemoryFileSystem files;
    std::shared_ptr<RecordingUrlOpener> urls = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
    testing_support::TestEngine t;
};

// One session of the script: 'L' a launch, 'G' a game over; `answer` is what the player
// presses whenever the dialog shows (None: it is left open until the next game over,
// then closed unanswered).
struct RuleCase {
    const char* name;
    std::string script;
    RateChoice answer;
    // The game overs (counted from 1 over the whole script) at which the dialog showed.
    std::vector<int> shownAt;
};

TEST_F(RatePromptTest, RulesAsATableOfCases) {
    const std::string three = "LLL";
    const std::string twenty(20, 'G');
    const std::string thirty(30, 'G');
    // The rules need three launches and a game-over count that has reached the next asking point,
    // 5 at the start. "Later" moves that point ten on from the dialog: 5, 15, 25, and thirty game
    // overs stop short of 35. In the case with early game overs, six pass in the first launch
    // without a dialog, and the seventh shows one because the third launch has been reached by
    // then.
    const std::vector<RuleCase> cases = {
        {"two launches are not enough", "LL" + twenty, RateChoice::Later, {}},
        {"third launch, fifth game over", three + twenty, RateChoice::Never, {5}},
        {"four game overs are not enough", three + "GGGG", RateChoice::Later, {}},
        {"after later, ten game overs on", three + thirty, RateChoice::Later, {5, 15, 25}},
        {"after rate, never again", three + thirty, RateChoice::Rated, {5}},
        {"after never, never again", three + thirty + "L" + thirty, RateChoice::Never, {5}},
        {"game overs before the third launch count",
         "L" + std::string(6, 'G') + "LLG",
         RateChoice::Later,
         {7}},
        {"the answer outlives the launch",
         three + "GGGGG" + "L" + std::string(15, 'G'),
         RateChoice::Later,
         {5, 15}},
        {"unanswered, it asks again at the next game over",
         three + "GGGGGG",
         RateChoice::None,
         {5, 6}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty disk makes each case start from zero launches; the counters of the previous
        // case would otherwise be read back.
        files.files.clear();
        urls->opened.clear();
        std::unique_ptr<LocalRatePrompt> prompt;
        std::vector<int> shown;
        int gameOvers = 0;
        // A script has to begin with 'L', since a game over uses the prompt without checking that
        // there is one.
        for (const char step : c.script) {
            if (step == 'L') {
                // The old prompt goes before the new one reads the file, as in a real restart;
                // plain assignment would build the new one while the old still lived.
                prompt.reset();
                prompt = Launch();
                continue;
            }
            ++gameOvers;
            if (RateDialog* open = prompt->dialog()) {
                // Left unanswered: the player went on playing with it open.
                Destroy(open->gameObject());
                // Lets the destroyed dialog go before the next request, so that a dialog found
                // below is a new one.
                t.Step();
            }
            prompt->AskForReview();
            if (RateDialog* dialog = prompt->dialog()) {
                shown.push_back(gameOvers);
                if (c.answer != RateChoice::None)
                    dialog->Answer(c.answer);
                // An answered dialog is gone by the next game over. With None it stays open and is
                // met by the check at the top of the loop.
                t.Step();
            }
        }
        EXPECT_EQ(shown, c.shownAt);
        // The store page opens once for "rate" and not at all for the other answers, however often
        // the dialog showed.
        EXPECT_EQ(urls->opened.size(), c.answer == RateChoice::Rated ? 1u : 0u);
    }
}

TEST_F(RatePromptTest, TheDelegateMayHoldItBackAndSetsTheWordsBeforeItShows) {
    auto prompt = Launch();
    // This prompt is dropped at once, but its launch stays counted in the file, which makes the
    // next one the third.
    Launch();
    prompt = Launch();
    for (int i = 0; i < 4; ++i)
        prompt->AskForReview();
    // Four game overs are one short of the first asking point, so the next request is due and only
    // the delegate stops it.
    delegate->allow = false;
    prompt->AskForReview();
    EXPECT_EQ(prompt->dialog(), nullptr);
    EXPECT_EQ(delegate->before, 0);
    delegate->allow = true;
    // A veto is not an answer: had it counted as "later", the asking point would have moved on and
    // this request would show nothing.
    prompt->AskForReview();
    ASSERT_NE(prompt->dialog(), nullptr);
    EXPECT_EQ(delegate->before, 1);
    EXPECT_EQ(prompt->Texts().rate, "Noter");
    // Raised through the button and not through Answer, so the link from button to answer is
    // covered as well.
    prompt->dialog()->rateButton()->onClick.Raise();
    EXPECT_EQ(urls->opened, std::vector<std::string>{"https://store.example/app?id=1"});
    EXPECT_EQ(prompt->State().choice, RateChoice::Rated);
}

// Without a path there is nothing to load or save. The state reads launches, game overs, next
// asking point and answer: five game overs reach the point, but a single launch is too few for a
// dialog.
TEST_F(RatePromptTest, WithNoFileTheCountersLastAsLongAsThePrompt) {
    LocalRatePrompt prompt;
    prompt.SetDelegate(delegate);
    for (int i = 0; i < 5; ++i)
        prompt.AskForReview();
    EXPECT_EQ(prompt.State(), (RatePromptState{1, 5, 5, RateChoice::None}));
    EXPECT_TRUE(files.files.empty()) << "nothing written anywhere";
}

// One launch and no game over would fail both rules, yet the dialog opens.
TEST_F(RatePromptTest, AskingNowShowsWhateverTheRules) {
    auto prompt = Launch();
    prompt->AskForReviewNow();
    EXPECT_NE(prompt->dialog(), nullptr);
    EXPECT_EQ(prompt->State().launches, 1);
}

TEST_F(RatePromptTest, CountersReadBackAreCheckedAndABrokenFileKeptAside) {
    struct Case {
        const char* name;
        std::string file;
        RatePromptState expected;  // after this launch was counted
        bool setAside;
    };
    // Launch adds one to whatever was read, so 4 becomes 5, and -7 is first raised to 0 and then
    // becomes 1. A file that can't be used as a whole gives the fresh state {1, 0, 5, None} and is
    // moved aside, whereas an odd value inside a sound file is repaired in place.
    const std::vector<Case> cases = {
        {"as saved",
         R"({"launches": 4, "gameOvers": 12, "nextAt": 20, "choice": "later"})",
         {5, 12, 20, RateChoice::Later},
         false},
        {"below zero and beyond the bound are clamped",
         R"({"launches": -7, "gameOvers": 99999999999, "nextAt": 18446744073709551615,
            "choice": "rated"})",
         {1, RatePromptRules::MaxCount, RatePromptRules::MaxCount, RateChoice::Rated},
         false},
        {"an unknown answer is none",
         R"({"launches": 1, "gameOvers": 1, "nextAt": 5, "choice": "maybe"})",
         {2, 1, 5, RateChoice::None},
         false},
        {"not JSON", "{\"launches\": ", {1, 0, 5, RateChoice::None}, true},
        {"a counter that is not a number",
         R"({"launches": "3", "gameOvers": 1, "nextAt": 5, "choice": "none"})",
         {1, 0, 5, RateChoice::None},
         true},
        {"too large",
         std::string(LocalRatePrompt::kMaxFileBytes + 1, ' '),
         {1, 0, 5, RateChoice::None},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.files.clear();
        files.files[kPath] = {c.file.begin(), c.file.end()};
        auto prompt = Launch();
        EXPECT_EQ(prompt->State(), c.expected);
        // Has to stop the test on failure: the lookup below uses operator[], which would quietly
        // add an empty entry for a missing file.
        ASSERT_EQ(files.files.count(kPath + ".unreadable-1"), c.setAside ? 1u : 0u);
        if (c.setAside) {
            EXPECT_EQ(files.files[kPath + ".unreadable-1"],
                      std::vector<std::uint8_t>(c.file.begin(), c.file.end()));
        }
    }
}

// A file that can't be opened may still hold good counters, so unlike a damaged one it is neither
// moved nor overwritten. Counting starts afresh in memory, and six more requests add no second
// error.
TEST_F(RatePromptTest, AFileThatCannotBeOpenedIsLeftAloneAndSaidOnce) {
    const std::string saved =
        R"({"launches": 4, "gameOvers": 12, "nextAt": 20, "choice": "later"})";
    files.files[kPath] = {saved.begin(), saved.end()};
    files.readFailures[kPath] = FileError::PermissionDenied;
    auto prompt = Launch();
    EXPECT_EQ(prompt->State(), (RatePromptState{1, 0, 5, RateChoice::None}))
        << "counted again, in memory";
    for (int i = 0; i < 6; ++i)
        prompt->AskForReview();
    EXPECT_EQ(prompt->State().gameOvers, 6);
    EXPECT_EQ(files.files.size(), 1u) << "nothing moved aside or written beside it";
    EXPECT_EQ(files.files[kPath], std::vector<std::uint8_t>(saved.begin(), saved.end()));
    ASSERT_EQ(t.errors.size(), 1u) << "the cause once";
    EXPECT_NE(t.errors[0].find("permission denied"), std::string::npos) << t.errors[0];
}

TEST_F(RatePromptTest, AWriteKilledHalfWayLeavesNothingBehindTheNextStart) {
    const std::string saved =
        R"({"launches": 4, "gameOvers": 12, "nextAt": 20, "choice": "later"})";
    files.files[kPath] = {saved.begin(), saved.end()};
    // A lone brace stands for the cut-off write. The launch has to remove it and still count on
    // from the intact file, 4 to 5.
    files.files[FileSystem::TemporaryPath(kPath)] = {'{'};
    auto prompt = Launch();
    EXPECT_EQ(files.List("/data"), std::vector<std::string>{"ratePrompt.json"});
    EXPECT_EQ(prompt->State().launches, 5);
}

}  // namespace
