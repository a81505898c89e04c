#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;

// A prefab: a named function that fills a fresh root object
// with components and children. Instantiate runs it and only then wakes the tree up.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

GameObject& Instantiate(const Template& t, Transform* parent = nullptr);

// Instantiate and return the root's component of type T (nullptr, logged, if it has none).
template <class T>
T* InstantiateAs(const Template& t, Transform* parent = nullptr);

}  // namespace engine
