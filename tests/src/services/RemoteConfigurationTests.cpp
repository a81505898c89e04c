#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/RemoteSettings.h"
#include "src/services/RemoteConfiguration.h"

using tessvane::services::RemoteConfiguration;

namespace {

TEST(RemoteConfiguration, DefaultsWithoutValuesAndLaterUpdates) {
    auto fake = std::make_shared<engine::FakeRemoteSettings>();
    engine::RemoteSettings::Set(fake);
    RemoteConfiguration::Initialize();
    EXPECT_TRUE(RemoteConfiguration::BackgroundEnabled());
    EXPECT_TRUE(RemoteConfiguration::BackgroundBakeMeshesEnabled());
    EXPECT_FALSE(RemoteConfiguration::BackgroundStaticBatchEnabled());

    fake->values["background_enabled"] = "false";
    EXPECT_TRUE(RemoteConfiguration::BackgroundEnabled()) << "read only on a refresh";
    fake->Publish();
    EXPECT_FALSE(RemoteConfiguration::BackgroundEnabled());

    RemoteConfiguration::Initialize();  // a reload of the main scene
    EXPECT_EQ(fake->Updated.Count(), 1u) << "one subscription however many start-ups";
    engine::RemoteSettings::Set(nullptr);
}

}  // namespace
