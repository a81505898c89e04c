/*
 * Checks how a score label counts towards a new value, frame by frame. The fixture fixes the frame
 * length, so the values shown and the frames they appear on can be written down in advance. The
 * tests on the counter itself pass CountTo a callback that records each value, then step the
 * engine and compare the lists. The last test goes through ScoreUtil instead, which attaches a
 * counter to a text label and formats what it shows.
 */
#include "src/progression/ScoreCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Text.h"
#include "src/progression/ScoreUtil.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using tessvane::progression::ScoreCounter;
using tessvane::progression::ScoreUtil;

namespace {

// Frames of an eighth of a second: a 0.5 s count shows a new value every second frame,
// at a quarter of the way each time.
class Counting : public ::testing::Test {
  protected:
    Counting() : t(0.125f) { rx::Install(t.engine()); }
    ScoreCounter& Counter() { return GameObject::Create("label").AddComponent<ScoreCounter>(); }
    testing_support::TestEngine t;
};

// Two frames last 0.25 s, half of a 0.5 s count, so 0 to 100 shows 0, 50 and 100, and then 100
// once more two frames later.
TEST_F(Counting, CountsToTheTargetEverySecondFrameThenShowsTheTargetOnceMore) {
    struct Case {
        int from;
        int to;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {0, 100, {0, 50, 100, 100}}, {100, 40, {100, 70, 40, 40}},
        {-10, 11, {-10, 0, 11, 11}},  // 0.5 (toward zero)
        {7, 7, {7, 7, 7, 7}},        {0, 2000000000, {0, 1000000000, 2000000000, 2000000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        ScoreCounter& counter = Counter();
        counter.InitScore(c.from);
        std::vector<int> shown;
        std::vector<int> shownAtFrame;
        counter.CountTo(c.to, [&](int v) {
            shown.push_back(v);
            // The frame number is kept beside each value so that the spacing can be checked as
            // well as the order.
            shownAtFrame.push_back(t.engine().time().frameCount);
        });
        // The count is over before ten frames have passed. The remaining frames would reveal a
        // value too many.
        t.Step(10);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(counter.score, c.to);
        // This must stop the test on failure, because the next lines index up to the fourth entry.
        ASSERT_EQ(shownAtFrame.size(), 4u);
        EXPECT_EQ(shownAtFrame[2] - shownAtFrame[1], 2);
        EXPECT_EQ(shownAtFrame[3] - shownAtFrame[2], 2);
    }
}

TEST_F(Counting, ANewCountStartsFromWhatIsShownAndEndsTheOldOne) {
    ScoreCounter& counter = Counter();
    std::vector<int> first;
    std::vector<int> second;
    counter.CountTo(100, [&](int v) { first.push_back(v); });
    t.Step(2);
    // The old count had reached 50. Over 1 s, two frames are a quarter of the way, 12.5 points:
    // 37.5 is cut to 37, then 25, then 12.5 is cut to 12, then 0 twice.
    counter.CountTo(
        0, [&](int v) { second.push_back(v); }, 1.0f);
    EXPECT_EQ(counter.duration, 1.0f);
    t.Step(20);
    EXPECT_EQ(first, (std::vector<int>{0, 50}));
    EXPECT_EQ(second, (std::vector<int>{50, 37, 25, 12, 0, 0}));
}

TEST_F(Counting, DisablingStopsTheCountWhereItIs) {
    ScoreCounter& counter = Counter();
    std::vector<int> shown;
    counter.CountTo(100, [&](int v) { shown.push_back(v); });
    t.Step(2);
    // The score has to stay at the 50 last shown; disabling must not finish the count by jumping
    // to 100.
    counter.setEnabled(false);
    t.Step(10);
    EXPECT_EQ(shown, (std::vector<int>{0, 50}));
    EXPECT_EQ(counter.score, 50);
}

TEST_F(Counting, AHiddenLabelJumpsToTheTarget) {
    ScoreCounter& counter = Counter();
    // The object is inactive before CountTo is called, and no step follows, so the target must
    // arrive within the call itself.
    counter.gameObject().SetActive(false);
    std::vector<int> shown;
    counter.CountTo(300, [&](int v) { shown.push_back(v); });
    EXPECT_EQ(shown, std::vector<int>{300});
    EXPECT_EQ(counter.score, 300);
    EXPECT_TRUE(t.errors.empty());
}

TEST_F(Counting, LabelsFollowThePatternInTheFullOrShortForm) {
    struct Case {
        bool shortForm;
        int from;
        int to;
        const char* pattern;
        std::vector<std::string> texts;  // as they change
    };
    // The middle entries are halfway values: 9000 to 12000 passes 10500, shown as 10.5K, and 0 to
    // 2500 passes 1250, which the short form rounds to 1.3K. Every {0} in a pattern is replaced.
    const Case cases[] = {
        {false, 0, 20000, "{0}", {"0", "10K", "20K"}},
        {false, 9000, 12000, "+{0}", {"+9000", "+10.5K", "+12K"}},
        {true, 0, 2500, "{0} HP", {"0 HP", "1.3K HP", "2.5K HP"}},
        {true, 0, 2, "{0}/{0}", {"0/0", "1/1", "2/2"}},
        {false, 0, 10, "no number", {"no number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        ui::Text& label = GameObject::Create("label").AddComponent<ui::Text>();
        EXPECT_EQ(&ScoreUtil::InitScore(label, c.from), &ScoreUtil::GetOrCreateScoreCounter(label));
        if (c.shortForm)
            ScoreUtil::UpdateLabelWithShortFormatCounter(label, c.to, c.pattern);
        else
            ScoreUtil::UpdateLabelWithCounter(label, c.to, c.pattern);
        // The list starts with the text as it stands right after the call, so the starting value
        // must be written before the first step. Only changes are added, which is why the repeated
        // target does not appear.
        std::vector<std::string> texts{label.text};
        for (int frame = 0; frame < 10; ++frame) {
            t.Step();
            if (texts.back() != label.text)
                texts.push_back(label.text);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(ScoreUtil::GetOrCreateScoreCounter(label).score, c.to);
        // Several calls have asked for this label's counter by now, and all of them must have
        // shared a single component.
        std::vector<ScoreCounter*> counters;
        label.gameObject().GetComponents(counters);
        EXPECT_EQ(counters.size(), 1u);
    }
}

}  // namespace
