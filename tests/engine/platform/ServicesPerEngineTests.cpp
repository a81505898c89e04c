#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

template <class S, class F, class L>
struct Kind {
    using Service = S;
    using Fake = F;
    using Local = L;
};

using Kinds =
    ::testing::Types<Kind<CloudKeyValueStore, FakeCloudKeyValueStore, LocalCloudKeyValueStore>>;

template <class K>
class PlatformServicePerEngine : public ::testing::Test {};
TYPED_TEST_SUITE(PlatformServicePerEngine, Kinds);

TYPED_TEST(PlatformServicePerEngine, EachEngineHasItsOwnAndItEndsWithIt) {
    using Service = typename TypeParam::Service;
    std::weak_ptr<typename TypeParam::Fake> installed;
    {
        testing_support::TestEngine t;
        auto fake = std::make_shared<typename TypeParam::Fake>();
        installed = fake;
        Service::Set(fake);
        EXPECT_EQ(&Service::Get(), fake.get());
        {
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

}  // namespace
