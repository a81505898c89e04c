/*
 * Proves that platform services belong to the engine that is current when they are installed. The
 * typed tests run the same steps for each listed service: install a fake, nest a second engine,
 * and see the fake return and then end with its owner. Installing with no engine has to be
 * reported by the next TestEngine, so that nothing leaks from test to test.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "engine/platform/CrashReporting.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/RewardedVideoService.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Ties a service to the fake a test installs and to the type Get gives when none is installed. For
// RemoteSettings both are the fake, so there only the comparison of addresses tells the two apart.
template <class S, class F, class L>
struct Kind {
    using Service = S;
    using Fake = F;
    using Local = L;
};

using Kinds = ::testing::Types<
    Kind<ProductAnalyticsClient, FakeProductAnalyticsClient, LocalProductAnalyticsClient>,
    Kind<AnalyticsService, FakeAnalyticsService, LocalAnalyticsService>,
    Kind<CloudKeyValueStore, FakeCloudKeyValueStore, LocalCloudKeyValueStore>,
    Kind<RemoteSettings, FakeRemoteSettings, FakeRemoteSettings>,
    Kind<RewardedVideoService, FakeRewardedVideoService, SimulatedAdNetwork>,
    Kind<CrashReporting, FakeCrashReporting, LocalCrashReporting>>;

template <class K>
class PlatformServicePerEngine : public ::testing::Test {};
TYPED_TEST_SUITE(PlatformServicePerEngine, Kinds);

TYPED_TEST(PlatformServicePerEngine, EachEngineHasItsOwnAndItEndsWithIt) {
    using Service = typename TypeParam::Service;
    // Weak, so that it doesn't keep the fake alive itself. The local shared pointer goes before
    // `t`, which leaves the engine as the last expected owner.
    std::weak_ptr<typename TypeParam::Fake> installed;
    {
        testing_support::TestEngine t;
        auto fake = std::make_shared<typename TypeParam::Fake>();
        installed = fake;
        Service::Set(fake);
        EXPECT_EQ(&Service::Get(), fake.get());
        {
            // Is the current engine until its block ends, after which Get must find the outer
            // engine's fake again.
            Engine next;
            EXPECT_NE(&Service::Get(), fake.get()) << "a new engine starts with none installed";
            EXPECT_NE(dynamic_cast<typename TypeParam::Local*>(&Service::Get()), nullptr);
        }
        EXPECT_EQ(&Service::Get(), fake.get()) << "the inner engine took the outer one's";
    }
    EXPECT_TRUE(installed.expired()) << "the engine's service outlived it";
    EXPECT_EQ(Engine::ServicesWithoutEngine().Count(), 0u);
}

TYPED_TEST(PlatformServicePerEngine, OneInstalledBeforeTheTestEngineFailsTheTest) {
    using Service = typename TypeParam::Service;
    // Passes only if the block yields exactly one non-fatal failure containing this text, so the
    // expected complaint doesn't fail the test itself.
    EXPECT_NONFATAL_FAILURE(
        {
            Service::Set(std::make_shared<typename TypeParam::Fake>());
            testing_support::TestEngine t;
        },
        "made with no engine");
    EXPECT_EQ(Engine::ServicesWithoutEngine().Count(), 0u) << "left for the next test";
}

TEST(PlatformServicePerEngine, TheCheckNamesTheType) {
    EXPECT_NONFATAL_FAILURE(
        {
            CloudKeyValueStore::Set(std::make_shared<FakeCloudKeyValueStore>());
            testing_support::TestEngine t;
        },
        "engine::CloudKeyValueStore");
}

// Get supplies a service when none is installed, so a flush going through it would create one just
// to flush it. The count shows that nothing was made; with fakes installed, each is flushed once.
TEST(PlatformServicePerEngine, FlushingWhatIsInstalledMakesNothing) {
    testing_support::TestEngine t;
    const std::size_t before = t.engine().services().Count();
    ProductAnalyticsClient::FlushInstalled();
    AnalyticsService::FlushInstalled();
    EXPECT_EQ(t.engine().services().Count(), before);

    auto product = std::make_shared<FakeProductAnalyticsClient>();
    auto service = std::make_shared<FakeAnalyticsService>();
    ProductAnalyticsClient::Set(product);
    AnalyticsService::Set(service);
    ProductAnalyticsClient::FlushInstalled();
    AnalyticsService::FlushInstalled();
    EXPECT_EQ(product->flushes, 1);
    EXPECT_EQ(service->flushes, 1);
}

}  // namespace
