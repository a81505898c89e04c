// The autoplayer counts runs: one per game-over screen it meets, however the allocator
// places the screen each reload makes; it taps only upgrade buttons that can buy.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/rx/RxSystem.h"
#include "engine/tweening/TweenSystem.h"
#include "src/flow/Bot.h"
#include "src/flow/GameOver.h"
#include "src/flow/Navigator.h"
#include "src/progression/UpgradePrices.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;

namespace {

TEST(Bot, CountsOneRunPerGameOverScreen) {
    for (int screens : {1, 2, 5}) {
        testing_support::TestEngine t;
        engine::InstallInput(t.engine());
        engine::rx::Install(t.engine());
        engine::InstallTweening(t.engine());
        flow::Bot bot(-1, 3);
        for (int i = 0; i < screens; ++i) {
            // What each reload of the main scene brings: a navigator on a fresh game-over
            // screen. The one before is freed first, so its storage is there to reuse.
            engine::GameObject& screen = engine::GameObject::Create("GameOver");
            screen.SetActive(false);
            auto& over = screen.AddComponent<flow::GameOver>();
            engine::GameObject& holder = engine::GameObject::Create("Navigator");
            holder.SetActive(false);
            holder.AddComponent<flow::Navigator>().States = {&over};
            holder.SetActive(true);
            ASSERT_EQ(flow::Navigator::instance()->topState(), &over);
            // Less than the bot waits before it plays again.
            for (int frame = 0; frame < 10; ++frame) {
                t.Step();
                bot.Step();
            }
            engine::Destroy(holder);
            engine::Destroy(screen);
            t.Step();
        }
        EXPECT_EQ(bot.Runs().size(), static_cast<std::size_t>(screens)) << screens << " screens";
    }
}

TEST(Bot, TapsOnlyAnUpgradeTheBalancePays) {
    using Choice = flow::Bot::UpgradeChoice;
    constexpr int top = progression::UpgradePrices::OutOfReach;
    struct Case {
        int balance, power, speed;
        Choice expected;
    };
    const Case cases[] = {
        {100, 40, 60, Choice::Power},
        {100, 60, 40, Choice::Speed},
        {100, 50, 50, Choice::Power},
        {50, 40, 60, Choice::Power},
        {50, 60, 40, Choice::Speed},
        {30, 40, 60, Choice::None},
        {0, 0, 5, Choice::Power},
        // The top level: its price is never paid, even by the largest balance.
        {top, top, top, Choice::None},
        {top, top, 10, Choice::Speed},
        {top, 10, top, Choice::Power},
        {5, top, 10, Choice::None},
        // A price out of range buys nothing either.
        {100, -1, 60, Choice::Speed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flow::Bot::UpgradeToBuy(c.balance, c.power, c.speed), c.expected)
            << c.balance << ": " << c.power << " / " << c.speed;
    }
}

}  // namespace
