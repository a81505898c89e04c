// The main menu as the loader builds it: the settings widget in its content, the menu's way
// out waiting for the widget's, and the screens kept clear of a notch.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "src/flow/Loader.h"
#include "src/flow/MainMenu.h"
#include "src/flow/Navigator.h"
#include "src/flow/State.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"
#include "src/quality/QualityConfigurer.h"
#include "src/quality/SettingsWidget.h"
#include "src/scenes/SceneNames.h"
#include "tests/src/scenes/GameScenesTest.h"

using namespace tessvane;

namespace {

class MenuSettings : public testing_support::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        LoadMenu();
    }
    // A fresh load of the main scene, as every restart makes it.
    void LoadMenu() {
        engine::SceneManager::LoadScene(scenes::MainScene);
        t.Step(2);
        flow::Navigator* nav = flow::Navigator::instance();
        menu = nav ? dynamic_cast<flow::MainMenu*>(nav->topState()) : nullptr;
        ASSERT_NE(menu, nullptr);
        widget = menu->SettingsWidget();
        ASSERT_NE(widget, nullptr);
    }
    void TearDown() override {
        engine::Screen::setSafeAreaInsets({});
        GameScenesTest::TearDown();
    }
    // Frames from the switch to the run until the menu's object is inactive, and the
    // frame the widget went.
    struct Gone {
        int widget = -1;
        int menu = -1;
    };
    Gone LeaveForTheRun() {
        flow::Navigator::instance()->SwitchState(flow::GameState::Game);
        Gone gone;
        for (int frame = 0; frame < 600 && gone.menu < 0; ++frame) {
            t.Step();
            if (gone.widget < 0 && !widget->gameObject().activeSelf())
                gone.widget = frame;
            if (!menu->gameObject().activeSelf())
                gone.menu = frame;
        }
        return gone;
    }

    flow::MainMenu* menu = nullptr;
    quality::SettingsWidget* widget = nullptr;
};

TEST_F(MenuSettings, TheWidgetSitsInTheMenusContentWithTheLoadersConfigurer) {
    EXPECT_TRUE(widget->transform().IsChildOf(menu->ContentTransform()));
    flow::Loader* loader = nullptr;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        if (!loader)
            loader = root->GetComponent<flow::Loader>();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(loader->QualityConfigurer(), nullptr);
    // No tier saved: the widget has applied Medium through the loader's configurer.
    EXPECT_EQ(loader->QualityConfigurer()->AppliedTier(), quality::QualityTiers::Medium);
    EXPECT_EQ(loader->QualityConfigurer()->MainCamera(), engine::Camera::main());
}

TEST_F(MenuSettings, TheMenuGoesOnceBothItsOwnWayOutAndTheWidgetsHavePlayed) {
    // A way out four times as slow as the menu's keeps the menu up until it ends.
    widget->animator->speed = 0.25f;
    const Gone slowWidget = LeaveForTheRun();
    ASSERT_GE(slowWidget.widget, 0);
    EXPECT_EQ(slowWidget.menu, slowWidget.widget) << "the menu goes with the widget";

    LoadMenu();
    const Gone usual = LeaveForTheRun();
    ASSERT_GE(usual.menu, 0);
    EXPECT_LT(usual.menu, slowWidget.menu) << "the menu waited for the slow widget";
    EXPECT_GE(usual.menu, usual.widget);

    // A slow menu: the widget has long gone, the menu waits for its own way out.
    LoadMenu();
    menu->animator->speed = 0.25f;
    const Gone slowMenu = LeaveForTheRun();
    EXPECT_LT(slowMenu.widget, slowMenu.menu);
    EXPECT_GT(slowMenu.menu, usual.menu);
}

// Every screen's panel stands inside the safe area; a screen without a notch is whole. The
// menu and the run keep their bottom edge at the screen's, where "Slide to Start" stands
// above the craft.
TEST_F(MenuSettings, EveryScreenKeepsClearOfANotchAndTheBarBelow) {
    struct Case {
        const char* name;
        engine::SafeAreaInsets insets;
        float bottom, top;
    };
    // Of 540 x 960.
    const Case cases[] = {{"no notch", {}, 0, 1},
                          {"notch and home bar", {96, 48, 0, 0}, 0.05f, 0.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Screen::setSafeAreaInsets(c.insets);
        LoadMenu();
        // The stats panel stands where the craft shows, inside the fitted menu.
        player::PlayerCharacter* craft = menu->player ? menu->player->get() : nullptr;
        ASSERT_NE(craft, nullptr);
        const engine::Vector3 v =
            engine::Camera::main()->WorldToViewportPoint(craft->transform().position());
        const auto* menuRect = menu->gameObject().GetComponent<engine::ui::RectTransform>();
        const engine::Vector2 shown =
            menuRect->anchorMin() +
            menu->stats->anchorMin() * (menuRect->anchorMax() - menuRect->anchorMin());
        EXPECT_NEAR(shown.x, v.x, 1e-4f);
        EXPECT_NEAR(shown.y, v.y, 1e-4f);
        flow::Navigator* nav = flow::Navigator::instance();
        const struct {
            flow::GameState state;
            float bottom;
        } screens[] = {{flow::GameState::Loadout, 0},
                       {flow::GameState::Game, 0},
                       {flow::GameState::GameOver, c.bottom}};
        for (const auto& expected : screens) {
            flow::State* screen = nav->FindState(expected.state);
            ASSERT_NE(screen, nullptr);
            // Each as it shows: started once it is first active.
            screen->gameObject().SetActive(true);
            t.Step();
            auto* rect = screen->gameObject().GetComponent<engine::ui::RectTransform>();
            ASSERT_NE(rect, nullptr);
            SCOPED_TRACE(screen->gameObject().name());
            EXPECT_NEAR(rect->anchorMin().x, 0, 1e-5f);
            EXPECT_NEAR(rect->anchorMin().y, expected.bottom, 1e-5f);
            EXPECT_NEAR(rect->anchorMax().x, 1, 1e-5f);
            EXPECT_NEAR(rect->anchorMax().y, c.top, 1e-5f);
        }
    }
}

}  // namespace
