/*
 * Covers the ways out of the game: opening web addresses, copying shared text to the clipboard and
 * telling the player so with a toast. IsWebUrl decides which addresses pass, and the openers are
 * checked to refuse the rest. Sharing goes from the sheet to the engine's clipboard, whose success
 * or failure picks the toast's words. Clipboard and current toast belong to one engine, which
 * nested engines bring out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/Toast.h"
#include "engine/platform/UrlOpener.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

TEST(WebUrls, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    // The address with a NUL is built with its length of 22, since without it the string would end
    // at the NUL and be a valid address. The last one is too long because of its prefix: the limit
    // is already used up by the letters.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://play.google.com/store/apps/details?id=com.tessvane.game", true},
        {"http://example.org/", true},
        {"https://example.org/a%20b#top", true},
        {"https://", false},
        {"https:///path", false},
        {"https://-rf/", false},
        {"ftp://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"HTTPS://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"", false},
        {"https://example.org/'$(reboot)'", false},
        {"https://example.org/<x>", false},
        {"https://example.org/\nsecond", false},
        {std::string("https://example.org/\0x", 22), false},
        {"https://example.org/" + std::string(kMaxUrlBytes, 'a'), false},
    };
    // Failure messages quote at most 60 bytes, which keeps the overlong address out of the log.
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(IsWebUrl(url), ok) << url.substr(0, 60);
}

TEST(WebUrls, TheRecordingOpenerRefusesWhatIsNotOne) {
    RecordingUrlOpener opener;
    EXPECT_TRUE(opener.Open("https://example.org/"));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.org/"});
    EXPECT_EQ(opener.refused, std::vector<std::string>{"file:///etc/passwd"});
}

// Tries only words that must be refused, so running the tests doesn't open a browser.
TEST(WebUrls, TheSystemOpenerStartsNothingForWhatIsNotOne) {
    SystemUrlOpener opener;
    EXPECT_FALSE(opener.Open("--version"));
    EXPECT_FALSE(opener.Open("/usr/bin/id"));
}

class ShareTest : public ::testing::Test {
  protected:
    // The engine in `t` already exists here, so the clipboard is installed in it and not left
    // without an owner.
    void SetUp() override { Clipboard::Set(clipboard); }
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    testing_support::TestEngine t;
};

// What a test installs ends with its engine: the next one starts with the local service.
TEST_F(ShareTest, TheInstalledServiceIsTheEnginesOwn) {
    EXPECT_EQ(&Clipboard::Get(), clipboard.get());
    {
        Engine next;
        EXPECT_NE(&Clipboard::Get(), clipboard.get());
        EXPECT_NE(dynamic_cast<SystemClipboard*>(&Clipboard::Get()), nullptr);
    }
    EXPECT_EQ(&Clipboard::Get(), clipboard.get());
}

TEST_F(ShareTest, TheTextAndTheLinkGoToTheClipboardWithAToast) {
    ClipboardShareSheet::Options o;
    o.toastSeconds = 1.5f;
    // A function and not fixed words, so the sheet can ask for them when it needs them.
    o.texts = [] { return ShareSheetTexts{"Copié", "Pas copié"}; };
    ClipboardShareSheet sheet(o);
    sheet.Share({"Mon record : 1 234", "https://tessvane.example/share", {10, 20}});
    EXPECT_EQ(clipboard->text, "Mon record : 1 234\nhttps://tessvane.example/share");
    ASSERT_NE(Toast::Current(), nullptr);
    EXPECT_EQ(Toast::Current()->text(), "Copié");
    // With 1.5 seconds to show, the toast is still there at 1.4 and gone at 1.6.
    t.StepSeconds(1.4f);
    EXPECT_NE(Toast::Current(), nullptr) << "still showing just before its time";
    t.StepSeconds(0.2f);
    EXPECT_EQ(Toast::Current(), nullptr) << "gone by itself";

    // Makes the copy fail, which must change the words and not suppress the toast.
    clipboard->accepts = false;
    sheet.Share({"again", "https://tessvane.example/share", {}});
    ASSERT_NE(Toast::Current(), nullptr);
    EXPECT_EQ(Toast::Current()->text(), "Pas copié") << "a failed copy is not reported as done";
}

TEST_F(ShareTest, ANewToastReplacesTheOneShowing) {
    Toast::Show("first");
    t.Step();
    Toast::Show("second");
    t.Step();
    EXPECT_EQ(Toast::Current()->text(), "second");
    // Current would hide a leftover, so the toasts are counted among the persistent scene's root
    // objects; the step before gives the replaced one time to go.
    int toasts = 0;
    for (GameObject* go : t.engine().persistentScene().GetRootGameObjects())
        toasts += go->name() == "Toast";
    EXPECT_EQ(toasts, 1);
}

// The inner engine starts with no toast and shows its own. Afterwards the same object must be
// current again, not merely one with equal text, hence the comparison of addresses.
TEST_F(ShareTest, AnotherEnginesToastLeavesThisOnesShowing) {
    Toast& mine = Toast::Show("mine");
    t.Step();
    {
        Engine next;
        EXPECT_EQ(Toast::Current(), nullptr);
        Toast::Show("theirs");
        EXPECT_EQ(Toast::Current()->text(), "theirs");
    }
    EXPECT_EQ(Toast::Current(), &mine);
    EXPECT_EQ(mine.text(), "mine");
}

// With no engine or window made here, the text must still read back as it was set.
TEST(SystemClipboardWithoutAWindow, KeepsTheTextInTheProcess) {
    SystemClipboard clipboard;
    EXPECT_TRUE(clipboard.SetText("copied"));
    EXPECT_EQ(clipboard.GetText(), "copied");
}

}  // namespace
