#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {

// Components that declare one per-frame hook, in the order they were enabled. Removal
// leaves a hole, closed after the next walk (or when an addition finds no room), so many
// removals in a frame cost one pass, not one each.
class BehaviourList {
  public:
    explicit BehaviourList(int slot) : slot_(slot) {}
    void Add(Component* c);
    void Remove(Component* c);
    // A component with this hook was made or is gone. The list keeps room for twice the
    // ones alive (the holes a walk leaves, then the ones enabled during it), so enabling a
    // pooled instance never grows it.
    void Made();
    void Gone();
    template <class F>
    void ForEach(F&& f) {
        ++walking_;
        const std::size_t n = items_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (Component* c = items_[i])
                f(*c);
        }
        --walking_;
        Compact();
    }
    std::size_t size() const { return items_.size() - holes_; }

  private:
    void Compact();
    std::vector<Component*> items_;
    std::size_t holes_ = 0;
    std::size_t made_ = 0;
    int walking_ = 0;
    int slot_;
};

// Progress of a scene load or unload that completes later in the frame loop.
class AsyncOperation {
  public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    Event<> completed;

  private:
    friend class Engine;
    bool done_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

// The world: scenes, the per-frame lists, the systems and the frame itself. One is
// current at a time; the static facades (Time, SceneManager, Destroy) use it.
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Runs one frame of `unscaledDelta` seconds (see ARCHITECTURE.md "One frame").
    void Frame(float unscaledDelta);

    // Systems are owned and run in the order added.
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systemsByType_[std::type_index(typeid(T))] = s.get();
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    TimeState& time() { return time_; }

    // What the game keeps per engine (see Services.h); they end after the scenes.
    Services& services() { return services_; }
    // The current engine's services; with no engine (a tool, a fuzz target), the
    // process's own set.
    static Services& CurrentServices();
    // The process's own set, whichever engine is current. While an engine runs it should
    // hold nothing: a service there was installed before the engine meant to hold it.
    static Services& ServicesWithoutEngine();

    // Scenes. The builders are the current engine's: a new engine knows no scene.
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool IsSceneRegistered(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadScene(const std::string& name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> UnloadScene(const std::string& name);
    Scene* activeScene() const { return active_.get(); }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(const std::string& name) const;
    Scene& persistentScene() { return *persistent_; }
    int loadedSceneCount() const;
    std::vector<Scene*> loadedScenes() const;
    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent);
    void Destroy(GameObject& go);
    void Destroy(Component& c);
    void DestroyImmediate(GameObject& go);
    void DontDestroyOnLoad(GameObject& go);
    GameObject& Instantiate(const Template& t, Transform* parent);
    // Builds objects in construction mode: nothing wakes until the outermost build ends.
    void BeginConstruction();
    void EndConstruction();

    // One immediate-mode GUI pass over every enabled OnGUI component. The frame runs
    // `guiPassesPerFrame` of them (layout and repaint).
    void RunGuiPass();
    int guiPassesPerFrame = 2;

    std::size_t updateCount() const { return update_.size(); }

  private:
    friend class Component;
    friend class GameObject;

    void Register(Component& c);
    void Unregister(Component& c);
    void ComponentMade(const Component& c);
    void ComponentGone(const Component& c);
    template <class F>
    void ForHookedLists(const Component& c, F&& f);
    void QueueStart(Component& c);
    void RunStarts();
    void FixedSteps();
    void ProcessSceneRequests();
    void ProcessDestroys();
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void UnloadNow(Scene& scene);
    Scene& CreationScene();

    TimeState time_;
    Services services_;
    float fixedAccumulator_ = 0;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;

    BehaviourList fixed_{0}, update_{1}, late_{2}, gui_{3};
    std::vector<Ref<Component>> startQueue_;
    // Components alive (Transforms aside): the start queue keeps room for all of them.
    std::size_t componentsMade_ = 0;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Ref<Scene> active_;
    std::vector<Scene*> buildingScene_;

    struct SceneRequest {
        std::string name;
        LoadSceneMode mode;
        bool unload;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<SceneRequest> sceneRequests_;

    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;

    int constructionDepth_ = 0;
    std::vector<Ref<GameObject>> constructed_;
    Engine* previous_ = nullptr;
};

// The familiar free functions.
inline void Destroy(GameObject& go) {
    Engine::Current().Destroy(go);
}
inline void Destroy(Component& c) {
    Engine::Current().Destroy(c);
}
inline void DestroyImmediate(GameObject& go) {
    Engine::Current().DestroyImmediate(go);
}
inline void DontDestroyOnLoad(GameObject& go) {
    Engine::Current().DontDestroyOnLoad(go);
}

template <class T>
T* InstantiateAs(const Template& t, Transform* parent) {
    GameObject& go = Instantiate(t, parent);
    return go.GetComponent<T>();
}

}  // namespace engine
