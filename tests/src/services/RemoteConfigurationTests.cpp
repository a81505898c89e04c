/*
 * Checks how RemoteConfiguration's switches follow the remote settings service of the current
 * engine. Initialize subscribes to that service's Updated signal, and the switches change when the
 * service publishes, not when its values do. The tests watch the subscriber count and the switches
 * while services are replaced and engines are nested. Both the switches and the subscription
 * belong to one engine, so Set and Initialize have to run while that engine is current.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>

#include "engine/platform/RemoteSettings.h"
#include "src/services/RemoteConfiguration.h"
#include "tests/support/TestEngine.h"

using tessvane::services::RemoteConfiguration;

namespace {

TEST(RemoteConfiguration, DefaultsWithoutValuesAndLaterUpdates) {
    testing_support::TestEngine t;
    auto fake = std::make_shared<engine::FakeRemoteSettings>();
    engine::RemoteSettings::Set(fake);
    RemoteConfiguration::Initialize();
    // With no values published, the first two switches default to on and static batching to off.
    EXPECT_TRUE(RemoteConfiguration::BackgroundEnabled());
    EXPECT_TRUE(RemoteConfiguration::BackgroundBakeMeshesEnabled());
    EXPECT_FALSE(RemoteConfiguration::BackgroundStaticBatchEnabled());

    fake->values["background_enabled"] = "false";
    EXPECT_TRUE(RemoteConfiguration::BackgroundEnabled()) << "read only on a refresh";
    fake->Publish();
    EXPECT_FALSE(RemoteConfiguration::BackgroundEnabled());

    RemoteConfiguration::Initialize();  // a reload of the main scene
    EXPECT_EQ(fake->Updated.Count(), 1u) << "one subscription however many start-ups";
}

// Guards against recognising a service by its address alone: a new service at the old address
// would look already subscribed and its updates would be lost.
TEST(RemoteConfiguration, AServiceMadeWhereTheLastOneWasFreedIsSubscribedToo) {
    testing_support::TestEngine t;
    // Both services in one storage: the second sits exactly where the first one was.
    alignas(engine::FakeRemoteSettings) std::byte storage[sizeof(engine::FakeRemoteSettings)];
    // Builds the service inside the local buffer. The deleter only runs the destructor, because
    // the memory is not from the heap and must not be freed.
    auto make = [&storage] {
        return std::shared_ptr<engine::FakeRemoteSettings>(
            new (storage) engine::FakeRemoteSettings(),
            [](engine::FakeRemoteSettings* s) { s->~FakeRemoteSettings(); });
    };
    auto first = make();
    engine::RemoteSettings::Set(first);
    RemoteConfiguration::Initialize();
    ASSERT_EQ(first->Updated.Count(), 1u);
    // The engine's reference goes first, so the reset below releases the last one and the buffer
    // is free for the second service.
    engine::RemoteSettings::Set(nullptr);
    first.reset();

    auto second = make();
    // The rest proves nothing unless the address really is reused, so this is checked first.
    ASSERT_EQ(static_cast<void*>(second.get()), static_cast<void*>(storage));
    engine::RemoteSettings::Set(second);
    RemoteConfiguration::Initialize();
    EXPECT_EQ(second->Updated.Count(), 1u);
    second->values["background_enabled"] = "false";
    second->Publish();
    EXPECT_FALSE(RemoteConfiguration::BackgroundEnabled())
        << "the new service's refresh was missed";

    // One that replaces a live service takes the subscription over.
    auto third = std::make_shared<engine::FakeRemoteSettings>();
    // The test still holds the second service, so its subscriber count can be read after the
    // replacement.
    engine::RemoteSettings::Set(third);
    RemoteConfiguration::Initialize();
    EXPECT_EQ(second->Updated.Count(), 0u);
    EXPECT_EQ(third->Updated.Count(), 1u);
    engine::RemoteSettings::Set(nullptr);
    second.reset();
}

// The switches and their link to the service are the engine's: a new engine has read
// nothing, and the link ends with its engine.
TEST(RemoteConfiguration, EachEngineHasItsOwnSwitches) {
    // Created outside the engine's scope so it can be asked for its subscribers once that engine
    // is gone.
    auto fake = std::make_shared<engine::FakeRemoteSettings>();
    {
        testing_support::TestEngine t;
        engine::RemoteSettings::Set(fake);
        RemoteConfiguration::Initialize();
        ASSERT_TRUE(RemoteConfiguration::BackgroundEnabled());
        {
            testing_support::TestEngine inner;
            // False here means nothing was read: after Initialize the default would be true.
            EXPECT_FALSE(RemoteConfiguration::BackgroundEnabled()) << "not read in this engine";
        }
        EXPECT_TRUE(RemoteConfiguration::BackgroundEnabled());
        fake->values["background_enabled"] = "false";
        fake->Publish();
        EXPECT_FALSE(RemoteConfiguration::BackgroundEnabled());
    }
    EXPECT_EQ(fake->Updated.Count(), 0u) << "the link outlived its engine";
}

// Settings installed in an inner engine are that engine's: the outer engine keeps its own
// service and link, and the inner ones end with their engine.
TEST(RemoteConfiguration, AnInnerEnginesSettingsLeaveTheOuterOnesAlone) {
    testing_support::TestEngine t;
    auto outer = std::make_shared<engine::FakeRemoteSettings>();
    engine::RemoteSettings::Set(outer);
    RemoteConfiguration::Initialize();
    // A weak pointer observes without owning, so it expires at the end of the block unless
    // something still holds the inner settings.
    std::weak_ptr<engine::FakeRemoteSettings> innerSeen;
    {
        testing_support::TestEngine inner;
        auto settings = std::make_shared<engine::FakeRemoteSettings>();
        settings->values["background_enabled"] = "false";
        innerSeen = settings;
        engine::RemoteSettings::Set(settings);
        RemoteConfiguration::Initialize();
        EXPECT_FALSE(RemoteConfiguration::BackgroundEnabled());
        EXPECT_EQ(outer->Updated.Count(), 1u) << "the outer engine's link was taken over";
    }
    EXPECT_TRUE(innerSeen.expired()) << "the inner engine's settings outlived it";
    // With the inner engine gone, the current service is the outer one again, and no new
    // Initialize is needed for its refresh to arrive.
    EXPECT_EQ(&engine::RemoteSettings::Get(), outer.get());
    EXPECT_TRUE(RemoteConfiguration::BackgroundEnabled());
    outer->values["background_enabled"] = "false";
    outer->Publish();
    EXPECT_FALSE(RemoteConfiguration::BackgroundEnabled()) << "the outer refresh was missed";
}

}  // namespace
