// The player is told once, in their language, that the progress is not being saved.

#include "src/progression/SaveProblemNotice.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/StandardSystems.h"
#include "engine/core/Application.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/localization/TranslatorProvider.h"
#include "src/scenes/NoticeTemplates.h"
#include "tests/src/progression/PersistenceFixture.h"

namespace tessvane::progression {
namespace {

using localization::TranslatorProvider;

// The inherited fixture provides the engine t, the files double, Create and Restart. This class
// adds the standard systems, a fixed language and a gate that decides when the notice may appear.
class SaveNotice : public testing::PersistenceTest {
  protected:
    // Prepare is kept apart from SetUp because a test that calls Restart in a loop has to repeat
    // it for every new engine.
    void SetUp() override {
        PersistenceTest::SetUp();
        Prepare();
    }
    // The engine's systems and the English table: a new engine has neither.
    void Prepare() {
        engine::InstallStandardSystems(t->engine());
        TranslatorProvider::ChangeConfiguredLanguage("en");
    }
    void TearDown() override {
        // The insets are static state of Screen, so those set by the notch test would otherwise
        // carry over into the next test.
        engine::Screen::setSafeAreaInsets({});
        PersistenceTest::TearDown();
    }
    SaveProblemNotice& Notice() {
        SaveProblemNotice& n = scenes::SaveProblemNoticeObject();
        // The callback reads screensUp when it is called, not when it is set. A test can therefore
        // fetch the notice first and open the gate later.
        n.canShow = [this] { return screensUp; };
        return n;
    }
    bool screensUp = false;
};

// Constructing next makes it the current engine, so the accessor hands out another object. When
// next is destroyed at the end of the block, the first engine is current again and its notice is
// found unchanged.
TEST_F(SaveNotice, EachEngineHasItsOwn) {
    SaveProblemNotice& mine = Notice();
    {
        engine::Engine next;
        SaveProblemNotice& theirs = scenes::SaveProblemNoticeObject();
        EXPECT_NE(&theirs, &mine) << "not the other engine's object";
        EXPECT_EQ(&scenes::SaveProblemNoticeObject(), &theirs);
    }
    EXPECT_EQ(&scenes::SaveProblemNoticeObject(), &mine);
}

// The banner hangs from the top of the safe area: below a notch, not behind it.
TEST_F(SaveNotice, TheBannerStandsClearOfANotch) {
    // On a screen 960 high, the 96 at the top is a tenth and gives an upper anchor of 0.9. The 48
    // at the bottom is a twentieth and gives a lower anchor of 0.05.
    engine::Screen::setSafeAreaInsets({96, 48, 0, 0}, 540, 960);
    SaveProblemNotice& notice = Notice();
    t->Step();
    // screensUp is still false here, so the banner and its panel must exist before the notice is
    // allowed to show.
    ASSERT_NE(notice.banner.get(), nullptr);
    engine::Transform* panel = notice.banner->transform().parent();
    ASSERT_NE(panel, nullptr);
    const auto* rect = panel->gameObject().GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_NEAR(rect->anchorMin().y, 0.05f, 1e-5f);
    EXPECT_NEAR(rect->anchorMax().y, 0.9f, 1e-5f);
}

// Each cause gets a restarted engine, because a notice that has been shown once stays silent for
// the rest of that engine's life.
TEST_F(SaveNotice, SaysOnceWhyTheProgressIsNotSaved) {
    const struct {
        engine::FileError cause;
        const char* text;
    } cases[] = {
        {engine::FileError::NoSpace, "Your progress is not being saved: the disk is full."},
        {engine::FileError::PermissionDenied,
         "Your progress is not being saved: permission denied."},
        {engine::FileError::NotADirectory,
         "Your progress is not being saved: the data folder is a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Restart();
        Prepare();
        screensUp = false;
        // The failure is armed before Create, since nothing else in the round writes before the
        // notice is expected.
        files.mem.failWrites = true;
        files.mem.writeFailure = c.cause;
        DataPersistence& dp = Create();
        SaveProblemNotice& notice = Notice();
        // The problem exists during these 30 frames, but the closed gate holds the notice back. It
        // has to wait rather than be lost, as the next step shows.
        t->Step(30);
        EXPECT_FALSE(notice.IsShowing()) << "not over a loading screen";

        screensUp = true;
        t->Step();
        ASSERT_TRUE(notice.IsShowing());
        EXPECT_EQ(notice.label->text, c.text);
        // The two steps straddle the end of the visible time: 0.1 s before it the notice is still
        // up, and 0.1 s after it the notice is gone.
        t->StepSeconds(SaveProblemNotice::VisibleSeconds - 0.1f);
        EXPECT_TRUE(notice.IsShowing());
        t->StepSeconds(0.2f);
        EXPECT_FALSE(notice.IsShowing());

        // Later failures, of this file or another, are not told again.
        dp.AccumulateScore(10);
        // A different cause is used so that the last check can tell the first problem from a later
        // one: FirstSaveProblem must still hold the cause of this round.
        files.mem.writeFailure = engine::FileError::ReadOnly;
        dp.ToggleSound(false);
        t->Step(10);
        EXPECT_FALSE(notice.IsShowing());
        EXPECT_EQ(dp.FirstSaveProblem()->cause, c.cause);
    }
}

TEST_F(SaveNotice, SaysNothingWhenEverythingIsSaved) {
    DataPersistence& dp = Create();
    SaveProblemNotice& notice = Notice();
    screensUp = true;
    dp.AccumulateScore(10);
    t->Step(60);
    EXPECT_FALSE(notice.IsShowing());
    // IsShowing alone would also be false for a notice that had appeared and gone again within the
    // 60 frames, so HasShown is checked too.
    EXPECT_FALSE(notice.HasShown());
}

// Every cause, in every shipped language, fits the banner.
TEST_F(SaveNotice, EveryMessageFitsTheBannerInEveryLanguage) {
    files.mem.failWrites = true;
    Create();
    SaveProblemNotice& notice = Notice();
    screensUp = true;
    t->Step();
    ASSERT_TRUE(notice.IsShowing());
    const engine::ui::Text& label = *notice.label;
    // The box is read after a step with the notice showing, so that it has the size the player
    // sees.
    const engine::Rect box = label.gameObject().GetComponent<engine::ui::RectTransform>()->rect();
    // The fonts (and the glyph check of each table) read the program's own files; the
    // data folder is done with.
    engine::FileSystem::Set(nullptr);
    const engine::FontPtr font = engine::Font::Default(label.bold);
    ASSERT_TRUE(font);
    std::string wrapped;
    for (const char* code :
         {"de", "en", "es", "fr", "it", "ja", "ko", "nl", "pl", "pt", "ru", "tr", "zh_CN"}) {
        TranslatorProvider::ChangeConfiguredLanguage(code);
        // Without this check, a code that was not accepted would leave another language active,
        // and its texts would be measured under the wrong name.
        ASSERT_EQ(TranslatorProvider::Language(), code);
        for (engine::FileError cause :
             {engine::FileError::PermissionDenied, engine::FileError::NotADirectory,
              engine::FileError::NoSpace, engine::FileError::ReadOnly, engine::FileError::Missing,
              engine::FileError::Other}) {
            // The cause is translated first and then placed into the translated message, so the
            // measured text is the whole sentence.
            const std::string causeText =
                TranslatorProvider::Translate(SaveProblemNotice::CauseId(cause));
            const std::string text =
                TranslatorProvider::TranslateByPosition(SaveProblemNotice::MessageId, {causeText});
            SCOPED_TRACE(std::string(code) + ": " + text);
            EXPECT_EQ(text.find("SAVE_"), std::string::npos) << "a key shown as itself";
            // The text is wrapped at the label's own font size and width, and the wrapped result
            // is measured. A longer translation mostly shows up as extra lines, which the height
            // check catches.
            font->Wrap(text, label.fontSize, box.width, wrapped);
            const auto size = font->Measure(wrapped, label.fontSize);
            EXPECT_LE(size.x, box.width + 0.5f);
            EXPECT_LE(size.y, box.height + 0.5f);
        }
    }
}

}  // namespace
}  // namespace tessvane::progression
