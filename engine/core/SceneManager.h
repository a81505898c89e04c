#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

// The familiar static face of the current engine's scene handling. Loads requested
// during a frame complete after LateUpdate of that frame.
class SceneManager {
  public:
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        Engine::Current().LoadScene(name, mode);
    }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        return Engine::Current().LoadScene(name, mode);
    }
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name) {
        return Engine::Current().UnloadScene(name);
    }
    static Scene* GetActiveScene() { return Engine::Current().activeScene(); }
    static bool SetActiveScene(Scene* scene) { return Engine::Current().SetActiveScene(scene); }
    static Scene* GetSceneByName(const std::string& name) {
        return Engine::Current().GetSceneByName(name);
    }
    static int sceneCount() { return Engine::Current().loadedSceneCount(); }
    static Event<Scene&, LoadSceneMode>& sceneLoaded() { return Engine::Current().sceneLoaded; }
};

}  // namespace engine
