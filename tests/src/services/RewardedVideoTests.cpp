/*
 * Checks a RewardedVideo built without a service: it never reports ready, and a request to show
 * goes straight to the cancel callback.
 */
#include <gtest/gtest.h>

#include "engine/rx/RxSystem.h"
#include "src/services/RewardedVideo.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(RewardedVideo, WithoutAServiceItIsNeverReadyAndShowingCancels) {
    testing_support::TestEngine t;
    engine::rx::Install(t.engine());
    tessvane::services::RewardedVideo none("", nullptr);
    int ready = 0, started = 0, finished = 0, cancelled = 0;
    none.IsReady().Subscribe([&](engine::rx::Unit) { ++ready; });
    none.Show([&] { ++started; }, [&] { ++finished; }, [&] { ++cancelled; });
    // Sixty frames give a late or repeated callback the chance to show up in the counts.
    t.Step(60);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(started + finished, 0);
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
