#include <gtest/gtest.h>

#include "engine/core/FileSystem.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "engine/platform/RemoteSettings.h"

using namespace engine;

namespace {

class PlatformFiles : public ::testing::Test {
  protected:
    void SetUp() override { FileSystem::Set(&fs); }
    void TearDown() override { FileSystem::Set(nullptr); }
    MemoryFileSystem fs;
};

TEST_F(PlatformFiles, CloudStoreKeepsValuesAcrossInstances) {
    LocalCloudKeyValueStore a("/d/cloud/local.json");
    a.Initialize();
    EXPECT_FALSE(a.GetString("game/save"));
    a.SetString("game/save", "{\"HighScore\":5}");
    ASSERT_TRUE(a.Synchronize());
    LocalCloudKeyValueStore b("/d/cloud/local.json");
    b.Initialize();
    EXPECT_EQ(b.GetString("game/save"), "{\"HighScore\":5}");
}

TEST_F(PlatformFiles, ExternalWriteRaisesTheChangedKeysOnly) {
    LocalCloudKeyValueStore mine("/d/c.json");
    mine.Initialize();
    mine.SetString("game/save", "1");
    mine.SetString("other", "x");
    mine.Synchronize();
    std::vector<std::string> changed;
    int raised = 0;
    mine.Changed.Add([&](CloudChangeReason, const std::vector<std::string>& keys) {
        ++raised;
        changed = keys;
    });
    mine.Poll();
    EXPECT_EQ(raised, 0) << "our own write is not an outside change";
    fs.WriteTextAtomic("/d/c.json", R"({"game/save":"2","other":"x"})");
    mine.Poll();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(changed, std::vector<std::string>{"game/save"});
    EXPECT_EQ(mine.GetString("game/save"), "2");
}

TEST_F(PlatformFiles, BrokenCloudFileReadsAsEmpty) {
    fs.WriteTextAtomic("/d/c.json", "not json");
    LocalCloudKeyValueStore s("/d/c.json");
    EXPECT_TRUE(s.Initialize());
    EXPECT_FALSE(s.GetString("game/save"));
}

TEST_F(PlatformFiles, FailedCloudWriteIsReported) {
    LocalCloudKeyValueStore s("/d/c.json");
    s.Initialize();
    s.SetString("k", "v");
    fs.failWrites = true;
    EXPECT_FALSE(s.Synchronize());
    fs.failWrites = false;
    EXPECT_TRUE(s.Synchronize()) << "the change stayed pending";
    EXPECT_TRUE(fs.Exists("/d/c.json"));
}

TEST_F(PlatformFiles, RemoteSettingsDefaultsAndRefresh) {
    JsonFileRemoteSettings none("/d/remote.json");
    EXPECT_TRUE(none.GetBool("background_enabled", true));
    EXPECT_FALSE(none.GetBool("background_static_batch_enabled", false));

    fs.WriteTextAtomic("/d/remote.json", R"({"background_enabled":false,"n":3,"s":"x","f":1.5})");
    JsonFileRemoteSettings rs("/d/remote.json");
    EXPECT_FALSE(rs.GetBool("background_enabled", true));
    EXPECT_EQ(rs.GetInt("n", 0), 3);
    EXPECT_EQ(rs.GetString("s", ""), "x");
    EXPECT_FLOAT_EQ(rs.GetFloat("f", 0), 1.5f);
    EXPECT_TRUE(rs.GetBool("n", true)) << "a value of another type takes the default";
    int updates = 0;
    rs.Updated.Add([&] { ++updates; });
    rs.Poll();
    EXPECT_EQ(updates, 0);
    fs.WriteTextAtomic("/d/remote.json", R"({"background_enabled":true})");
    rs.Poll();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(rs.GetBool("background_enabled", false));
}

}  // namespace
