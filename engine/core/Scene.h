#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: the objects it owns. Unloading destroys them all at once.
class Scene final : public Object {
  public:
    explicit Scene(std::string name);
    ~Scene() override;

    bool isLoaded() const { return loaded_; }
    std::size_t objectCount() const { return objects_.size(); }
    std::vector<GameObject*> GetRootGameObjects() const;
    // First object with that name anywhere in the scene.
    GameObject* Find(std::string_view name) const;

  private:
    friend class Engine;
    friend class GameObject;
    void Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject& go);

    std::vector<std::unique_ptr<GameObject>> objects_;
    bool loaded_ = false;
    bool persistent_ = false;
};

}  // namespace engine
