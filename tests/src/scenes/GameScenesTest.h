#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/StandardSystems.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "src/scenes/SceneNames.h"
#include "tests/support/TestEngine.h"

namespace testing_support {

// The game's scenes on a fresh engine with the standard systems, and its data folder in
// memory: the boot scene and the menus save, which must not reach the real disk.
class GameScenesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileSystem::Set(&files);
        engine::Application::setPersistentDataPath("/data");
        engine::InstallStandardSystems(t.engine());
        tessvane::scenes::RegisterScenes();
    }

    // Every scene loaded from now on, by name, into `loads`.
    void RecordSceneLoads() {
        t.engine().sceneLoaded.Add(
            [this](engine::Scene& s, engine::LoadSceneMode) { loads.push_back(s.name()); });
    }

    engine::MemoryFileSystem files;
    TestEngine t;
    std::vector<std::string> loads;
};

}  // namespace testing_support
