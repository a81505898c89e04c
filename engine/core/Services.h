#pragma once

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// What a game keeps once per engine rather than once per process: each service is made
// on first request and ends with the engine that holds it, the last made first, after the
// engine's scenes are gone. A new engine (each test's) starts with none, so nothing of an
// earlier one leaks into it and nothing needs resetting by hand.
class Services {
  public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services() { Clear(); }

    // The engine's T, made (default-constructed) on first request.
    template <class T>
    T& Get() {
        if (T* found = Find<T>())
            return *found;
        return Emplace<T>();
    }

    // The engine's T, or null when none was made.
    template <class T>
    T* Find() const {
        for (const Slot& slot : slots) {
            if (slot.key == Key<T>())
                return static_cast<T*>(slot.value.get());
        }
        return nullptr;
    }

    // Makes the engine's T from `args`, ending the one there was.
    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        Remove<T>();
        auto value = std::make_shared<T>(std::forward<Args>(args)...);
        T& made = *value;
        slots.push_back({Key<T>(), typeid(T).name(), std::move(value)});
        return made;
    }

    template <class T>
    void Remove() {
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            if (it->key == Key<T>()) {
                // Out of the list first: a service's end may ask for another.
                std::shared_ptr<void> ending = std::move(it->value);
                slots.erase(it);
                return;
            }
        }
    }

    // Ends every service, the last made first.
    void Clear() {
        while (!slots.empty()) {
            std::shared_ptr<void> ending = std::move(slots.back().value);
            slots.pop_back();
        }
    }

    std::size_t Count() const { return slots.size(); }
    // The types held, as the compiler names them (std::type_info::name), oldest first.
    std::vector<const char*> TypeNames() const {
        std::vector<const char*> names;
        names.reserve(slots.size());
        for (const Slot& slot : slots)
            names.push_back(slot.typeName);
        return names;
    }

  private:
    struct Slot {
        const void* key;
        const char* typeName;
        std::shared_ptr<void> value;
    };

    // One address per type, the same in every translation unit.
    template <class T>
    static const void* Key() {
        static const char key = 0;
        return &key;
    }

    std::vector<Slot> slots;
};

}  // namespace engine
